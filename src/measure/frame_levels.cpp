/*
 * Sets and edits the black and white gray thresholds of GrayState. Automatic values come from the
 * image's characteristic levels, typed text is parsed and clamped, and clicks select the active
 * threshold while keeping black below white.
 */
#include "measure/frame_levels.h"

#include <algorithm>
#include <charconv>

#include "geometry/gray_levels.h"

namespace z9::measure {

AutoLevels automaticLevels(const GrayImage& gray) {
    AutoLevels l;
    int a = 0, b = 0;
    AutoGetGL(gray, a, b);
    // E.g. a = 200, b = 40: m = 120, black = 122, white = (120 + 200) ÷ 2 − 2 = 158.
    const int m = (a + b) / 2;
    l.black = m + 2;
    l.white = (m + a) / 2 - 2;
    l.bright = a;
    l.dark = b;
    return l;
}

void applyAutomaticLevels(GrayState& state, const GrayImage& gray) {
    const AutoLevels l = automaticLevels(gray);
    state.black = l.black;
    state.white = l.white;
}

int levelFromText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    long long v = 0;
    const bool neg = !text.empty() && text.front() == '-';
    if (neg || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
    std::size_t digits = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') break;
        // Once v reaches 100000 it stops growing, so long digit runs cannot overflow and still
        // clamp to 255.
        if (v < 100000) v = v * 10 + (ch - '0');
        ++digits;
    }
    if (digits == 0) return 0;
    if (neg) v = -v;
    return static_cast<int>(std::clamp<long long>(v, 0, 255));
}

void clickWhite(GrayState& s) {
    s.whiteActive = true;
    if (s.black >= s.white) s.black = s.white - 1;
    if (s.black < 0) {  // white at 0: keep the order by raising white
        s.black = 0;
        s.white = 1;
    }
}

void clickBlack(GrayState& s) {
    s.whiteActive = false;
    if (s.white <= s.black) s.white = s.black + 1;
    // When black is 255 the pair becomes 254 and 255, so white stays above black.
    if (s.white > 255) {
        s.white = 255;
        s.black = 254;
    }
}

void setActiveFromPolarity(GrayState& s, int polarity) { s.whiteActive = polarity == 1; }

}  // namespace z9::measure
