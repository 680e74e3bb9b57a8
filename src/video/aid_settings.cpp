/*
 * Operations on the measuring-aid settings. Each control or key handler changes only the fields of
 * the current shape. Rotation is held as text: rotation() parses it, and stepRotation and
 * editRotation write it back through rotationToText or cleanRotationText. Sizes may go negative
 * until clampSizes zeroes them. Several rectangle operations fold s into ex and ey so that the
 * half width 2·s + ex and the half height s + ey keep their values.
 */
#include "video/aid_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/units.h"
#include "shell/c_numbers.h"

namespace z9 {

double AidSettings::rotation() const {
    double v = 0;
    // Text that does not parse counts as 0 degrees.
    return parseNumber(rotationText, v) ? v : 0.0;
}

void AidSettings::clampSizes() {
    for (int* v : {&circleR, &squareH, &rectS, &rectEx, &rectEy, &arcR, &arcW, &arcS}) *v = std::max(*v, 0);
}

void AidSettings::stepShapeSize(bool up) {
    const int d = up ? 1 : -1;
    switch (shape) {
    // No lower bound here; clampSizes deals with negative sizes before drawing.
    case AidShape::Circle: circleR += d; break;
    case AidShape::Square: squareH += d; break;
    case AidShape::Rectangle: rectS += d; break;
    case AidShape::Arc: arcR += d; break;
    }
}

void AidSettings::dragProgressBarX(int mouseY) {
    if (mouseY <= 0) return;
    // Mouse y 100 gives 270; y above 370 gives a negative size. y ≤ 0 is ignored.
    const int value = 370 - mouseY;
    switch (shape) {
    case AidShape::Circle: circleR = value; break;
    case AidShape::Square: squareH = value; break;
    case AidShape::Rectangle:
        // s moves into ey first, so the half height is kept (s 5, ey 20 → ey 25, s 0); the half
        // width then becomes value.
        rectEy += rectS;
        rectS = 0;
        rectEx = value;
        break;
    case AidShape::Arc: arcS = value; break;
    }
}

void AidSettings::dragProgressBar(int mouseY) {
    if (mouseY <= 0) return;
    const int value = 280 - mouseY;
    switch (shape) {
    case AidShape::Circle: circleR = value; break;
    case AidShape::Square: squareH = value; break;
    case AidShape::Rectangle:
        // 2·s moves into ex, so the half width is kept (s 5, ex 40 → ex 50); the half height then
        // becomes value.
        rectEx += 2 * rectS;
        rectS = 0;
        rectEy = value;
        break;
    case AidShape::Arc: arcW = value; break;
    }
}

bool AidSettings::stepRectEx(bool up) {
    if (shape != AidShape::Rectangle) return false;
    rectEx += up ? 1 : -1;
    return true;
}

bool AidSettings::stepRectEy(bool up) {
    if (shape != AidShape::Rectangle) return false;
    rectEy += up ? 1 : -1;
    return true;
}

bool AidSettings::swapRectSides() {
    if (shape != AidShape::Rectangle) return false;
    // Both halves are read before s is cleared: s 5, ex 40, ey 20 gives a 50, b 25, then ex 25, ey
    // 50.
    const int a = rectHalfWidth(), b = rectHalfHeight();
    rectS = 0;
    rectEx = b;
    rectEy = a;
    return true;
}

std::string rotationToText(double degrees) {
    char b[32];
    const CNumbers cNumbers;
    // Printed with six decimals, then trailing zeros and the point are cut: 12.300000 → "12.3",
    // 5.000000 → "5", and −0.000000 → "−0" → "0".
    std::snprintf(b, sizeof b, "%.6f", degrees);
    std::string s = b;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

void AidSettings::stepRotation(bool up) {
    double v = rotation() + (up ? 0.1 : -0.1);
    // The angle wraps around: 0 down gives −0.1 → 359.9, and 359.95 up gives 360.05 → 0.05.
    if (v < 0) v += 360.0;
    if (v >= 360.0) v -= 360.0;
    // Steps of 0.1 must not collect binary remainders: keep what the text can show.
    v = std::round(v * 1e6) / 1e6;
    // Rounding can bring a value just below 360 up to 360.0, which wraps to 0.
    if (v >= 360.0) v = 0.0;
    rotationText = rotationToText(v);
}

std::string cleanRotationText(const std::string& typed) {
    // A typed value outside (0, 360) is refused as a whole ("-5" is not 5).
    double raw = 0;
    // The whole typed value is checked before filtering, so "−5" or "400" becomes "0" instead of
    // having its digits kept.
    if (parseNumber(typed, raw) && (raw <= 0.0 || raw >= 360.0)) return "0";
    std::string s;
    bool point = false;
    for (char c : typed) {
        // Digits and the first point are kept, everything else is dropped, and collection stops at
        // 7 characters: "123.4567" → "123.456".
        if (c >= '0' && c <= '9') s.push_back(c);
        else if (c == '.' && !point) {
            s.push_back(c);
            point = true;
        }
        if (s.size() >= 7) break;
    }
    double v = 0;
    // Nothing usable left, or a value of 0 such as "0.0", also gives "0".
    if (!parseNumber(s, v) || v <= 0.0 || v >= 360.0) return "0";
    return s;
}

void AidSettings::editRotation(const std::string& typed) { rotationText = cleanRotationText(typed); }

void AidSettings::keySizeStep(bool larger) {
    switch (shape) {
    case AidShape::Circle: circleR += larger ? 1 : -1; break;
    case AidShape::Square: squareH += larger ? 1 : -1; break;
    case AidShape::Rectangle:
        if (larger) {
            ++rectS;
        } else {
            // Shrinking folds s into ex and ey, then takes one off each: s 2, ex 40, ey 20 → ex
            // 44, ey 22 → 43 and 21, so each half shrinks by 1.
            rectEx += 2 * rectS;
            rectEy += rectS;
            rectS = 0;
            --rectEx;
            --rectEy;
        }
        break;
    case AidShape::Arc:
        if (larger) arcR += 10;
        else if (arcR > arcS / M_PI + 10) arcR -= 10;
        break;
    }
}

Color paletteColour(const std::string& name) {
    struct Entry {
        const char* name;
        Color c;
    };
    static const Entry table[] = {
        {"PanelWhite", {255, 255, 255}}, {"PanelBlack", {0, 0, 0}},      {"PanelRed", {255, 0, 0}},
        {"PanelBlue", {0, 0, 255}},      {"PanelPurple", {128, 0, 128}}, {"PanelGreen", {0, 128, 0}},
        {"PanelOlive", {128, 128, 0}},   {"PanelMaroon", {128, 0, 0}},   {"PanelNavy", {0, 0, 128}},
        {"PanelTeal", {0, 128, 128}},    {"PanelGray", {128, 128, 128}}, {"PanelSilver", {192, 192, 192}},
        {"PanelLime", {0, 255, 0}},      {"PanelYellow", {255, 255, 0}},
        {"PanelFuchsia", {0, 0, 128}},  // the panel itself is navy
        {"PanelAqua", {0, 255, 255}},
    };
    // Names must match exactly, case included; any other name returns a default Color.
    for (const auto& e : table)
        if (name == e.name) return e.c;
    return {};
}

}  // namespace z9
