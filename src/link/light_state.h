#pragma once
// The light levels last sent, and which lights are fitted. A level is 0 for off and 1–255
// otherwise; a switch-only bottom light holds 300 or more (odd: on, even: off).
namespace z9 {

struct LightState {
    bool topFitted = false;       // "Top_Light:" not negative
    bool sectionsFitted = false;  // "Light_Section:" not negative
    bool bottomFitted = false;    // "Down_Light:" not negative
    bool bottomSwitchOnly = false;  // "Down_Light:" 300 or more

    int top = 0;       // top (outer) level
    int inner = 0;     // inner top level
    int sections = 0;  // section mask, bit k = section k+1
    int bottom = 0;    // bottom level (or 300+ for a switch-only light)

    bool innerChosen = false;  // cbtInner: the top bar sets the inner level

    // Sets the fitted flags and levels from the configured values of the three keys.
    void configure(int topLight, int lightSection, int downLight) {
        topFitted = topLight >= 0;
        sectionsFitted = lightSection >= 0;
        bottomFitted = downLight >= 0;
        bottomSwitchOnly = downLight >= 300;
        top = topLight;
        sections = lightSection;
        bottom = downLight;
    }
};

}  // namespace z9
