#pragma once
// The light adjuster panel as core state: turns bar positions and button clicks into requested
// levels and sends them with SetLights; only the touched light changes. The window shows the bars
// and buttons from ControllerLink::lights and the state here.
#include <array>

namespace z9 {

class ControllerLink;

class LightPanel {
public:
    static constexpr int kBarHeight = 85;  // pixels of the level formula

    explicit LightPanel(ControllerLink& link);

    // pbLightMouseMove: only while the left button is held.
    bool topBarMouseMove(int y, bool leftButtonDown);
    // cbtInnerClick: toggles outer/inner; returns the level the bar shows now. Nothing is sent.
    int innerClick();
    // btTopLightFullClick: 255 or 0 alternately for the chosen level.
    bool topFullClick();
    // cbt1Click for section button `index` 0–7 (cbt1…cbt8).
    bool sectionClick(int index);
    // pb_cbt7MouseMove.
    bool bottomBarMouseMove(int y, bool leftButtonDown);
    // btDownLightFullClick.
    bool bottomFullClick();

    // Level of a bar at mouse row y: min + (85 − y)·(max − min)/85, truncated and clamped.
    static int barLevel(int y, int min, int max);

    int sectionTag(int index) const { return sectionTags_[static_cast<std::size_t>(index)]; }
    int topFullTag() const { return topFullTag_; }
    int bottomFullTag() const { return bottomFullTag_; }
    // Level the top bar shows (the outer or the inner level).
    int topBarLevel() const;

private:
    bool sendTop(int level);
    bool sendBottom(int level);
    ControllerLink& link_;
    std::array<int, 8> sectionTags_{1, 2, 4, 8, 16, 32, 64, 128};
    int topFullTag_ = 0;
    int bottomFullTag_ = 0;
};

}  // namespace z9
