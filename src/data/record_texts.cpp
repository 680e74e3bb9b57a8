/*
 * Produces the texts a record shows: values as lengths in the display unit or as degrees, a
 * labelled result text chosen by the kind's result category, and relation names built from a
 * trimmed kind name and two record numbers.
 */
#include "data/record_texts.h"

#include <cstdio>

#include "data/kinds.h"

namespace z9 {

std::string formatResult(const DisplayState& display, double value, bool angle) {
    return angle ? formatValue(display.decimals, value) : display.toDisplay(value);
}

std::optional<std::string> resultText(const MeasureRecord& r, const DisplayState& d, bool reportStyle) {
    auto len = [&](double v) { return d.toDisplay(v); };
    auto deg = [&](double v) { return formatValue(d.decimals, v); };
    switch (resultTextOf(r.kind)) {
        case ResultText::None: return std::nullopt;
        case ResultText::Diameter: return "D:" + len(r.value1);
        // Only this label depends on reportStyle; every other label is the same in the grid and
        // the report.
        case ResultText::SmallRadius: return (reportStyle ? "R:" : "r:") + len(r.value1);
        case ResultText::Length: return "L:" + len(r.value1);
        case ResultText::Width: return "W:" + len(r.value1);
        case ResultText::LengthWidth: return "L:" + len(r.value1) + ",W:" + len(r.value2);
        case ResultText::Angle: return "A:" + deg(r.value1);
        case ResultText::RadiusAngle: return "R:" + len(r.value1) + ", A:" + deg(r.value2);
        case ResultText::Height: return "H:" + len(r.value1);
    }
    return std::nullopt;
}

namespace {
// Drops the last `n` characters of a UTF-8 text (not bytes: a Chinese name loses whole characters).
std::string dropLastChars(std::string s, int n) {
    while (n-- > 0 && !s.empty()) {
        std::size_t i = s.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
        s.resize(i);
    }
    return s;
}
}  // namespace

std::string relationName(int kind, int firstPosition, int secondPosition) {
    char tail[40];
    std::snprintf(tail, sizeof tail, "%d,%d)", firstPosition, secondPosition);
    // For example, positions 3 and 7 append "3,7)" to the trimmed kind name.
    return dropLastChars(kindName(kind), 3) + tail;
}

}  // namespace z9
