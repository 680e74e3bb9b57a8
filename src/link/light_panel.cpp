/*
 * Turns light-panel input into SetLights calls on the ControllerLink. Every light that is not
 * touched is passed at its stored level, so setLights sends only the changed one. The panel keeps
 * its own toggle tags for the two full buttons and the eight section buttons. The levels
 * themselves live in ControllerLink::lights, and setLights updates them when its write succeeds.
 */
#include "link/light_panel.h"

#include <algorithm>

#include "link/controller_link.h"

namespace z9 {

LightPanel::LightPanel(ControllerLink& link) : link_(link) {}

int LightPanel::barLevel(int y, int min, int max) {
    // Row 0 gives max and row 85 gives min. For example, min 0, max 255 and y 40 give 0 +
    // 45·255/85 = 135. Rows outside 0–85 are clamped, and the clamp also holds when min exceeds
    // max.
    const int level = min + (kBarHeight - y) * (max - min) / kBarHeight;
    return std::clamp(level, std::min(min, max), std::max(min, max));
}

int LightPanel::topBarLevel() const { return link_.lights.innerChosen ? link_.lights.inner : link_.lights.top; }

bool LightPanel::sendTop(int level) {
    const LightState& l = link_.lights;
    if (l.innerChosen) return link_.setLights(l.top, l.sections, level, l.bottom);
    return link_.setLights(level, l.sections, l.inner, l.bottom);
}

bool LightPanel::sendBottom(int level) {
    const LightState& l = link_.lights;
    return link_.setLights(l.top, l.sections, l.inner, level);
}

bool LightPanel::topBarMouseMove(int y, bool leftButtonDown) {
    if (!leftButtonDown) return false;
    return sendTop(barLevel(y, link_.settings.topLightMin, link_.settings.topLightMax));
}

int LightPanel::innerClick() {
    link_.lights.innerChosen = !link_.lights.innerChosen;
    return topBarLevel();
}

bool LightPanel::topFullClick() {
    // Alternates between 1 and 0, so the first click sends 255 and the next sends 0.
    topFullTag_ = topFullTag_ == 0 ? 1 : 0;
    return sendTop(topFullTag_ == 1 ? 255 : 0);
}

bool LightPanel::sectionClick(int index) {
    if (index < 0 || index > 7) return false;
    link_.lights.innerChosen = false;  // cbtInner back to silver, the bar shows the top level
    // The tag's parity holds each button's state. For section 2, tag 2 ORs bit 2 in and becomes 3;
    // tag 3 XORs bit 2 out and goes back to 2. Section 1 runs the other way: tag 1 sets bit 1 and
    // drops to 0, and tag 0 toggles it and returns to 1.
    const int d = sectionTags_[static_cast<std::size_t>(index)];
    const int m = link_.lights.sections;
    int mask;
    if (d % 2 == 1) mask = d == 1 ? (m | d) : (m ^ (d - 1));
    else mask = d == 0 ? (m ^ 1) : (m | d);
    const LightState& l = link_.lights;
    if (!link_.setLights(l.top, mask, l.inner, l.bottom)) return false;
    // The tag moves only when setLights succeeded, so a refused or failed send leaves the button's
    // state as it was.
    sectionTags_[static_cast<std::size_t>(index)] += d % 2 == 1 ? -1 : 1;
    return true;
}

bool LightPanel::bottomBarMouseMove(int y, bool leftButtonDown) {
    if (!leftButtonDown) return false;
    const LightState& l = link_.lights;
    // Below 300 the bar sets a level. A switch-only light instead steps its value by one on each
    // move event, wrapping from 801 to 300, so each event flips it between on (odd) and off
    // (even).
    if (l.bottom < 300) return sendBottom(barLevel(y, link_.settings.downLightMin, link_.settings.downLightMax));
    int request = l.bottom + 1;
    if (request > 801) request = 300;
    return sendBottom(request);
}

bool LightPanel::bottomFullClick() {
    bottomFullTag_ = bottomFullTag_ == 0 ? 1 : 0;
    return sendBottom(bottomFullTag_ == 1 ? 255 : 0);
}

}  // namespace z9
