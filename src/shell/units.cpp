/*
 * Converts between micrometres, the internal length unit, and four display units. Each unit's
 * factor is the number of micrometres per display unit. DisplayState keeps only that factor and
 * derives its Unit, name and report header by comparing it exactly with the four constants.
 * toDisplay divides by the factor and formats the result; fromDisplay parses text and multiplies
 * by the factor.
 */
#include "shell/units.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/c_numbers.h"

namespace z9 {

// Example: Inch gives 25400, so 25400 µm shows as 1 inch. A value outside the four enumerators
// gets the millimetre factor.
double unitFactorOf(Unit u) {
    switch (u) {
        case Unit::Millimetre: return 1000.0;
        case Unit::Micrometre: return 1.0;
        case Unit::Inch: return 25400.0;
        case Unit::Mil: return 25.4;
    }
    return 1000.0;
}

bool parseUnit(std::string_view name, Unit& out) {
    if (name == "mm") out = Unit::Millimetre;
    else if (name == "um") out = Unit::Micrometre;
    else if (name == "inch") out = Unit::Inch;
    else if (name == "mil") out = Unit::Mil;
    else return false;
    return true;
}

void DisplayState::setUnit(Unit u) { unitFactor = unitFactorOf(u); }

// The comparison is exact. A factor equal to none of the four reads as millimetres here, while
// unitHeader gives an empty string for it.
Unit DisplayState::unit() const {
    if (unitFactor == 1.0) return Unit::Micrometre;
    if (unitFactor == 25400.0) return Unit::Inch;
    if (unitFactor == 25.4) return Unit::Mil;
    return Unit::Millimetre;
}

std::string DisplayState::unitName() const {
    switch (unit()) {
        case Unit::Millimetre: return "mm";
        case Unit::Micrometre: return "um";
        case Unit::Inch: return "inch";
        case Unit::Mil: return "mil";
    }
    return "mm";
}

std::string formatValue(int decimals, double value) {
    // Decimals are clamped to 0–10. A result too long for the 400-byte buffer, as "%f" can give
    // for a very large value, is formatted again into a string of exact size.
    if (decimals < 0) decimals = 0;
    if (decimals > 10) decimals = 10;
    char buf[400];
    const CNumbers cNumbers;
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

bool parseNumber(std::string_view text, double& out) {
    std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    const CNumbers cNumbers;
    // strtod takes the longest leading number and ignores the rest, so "1.5mm" gives 1.5. Text
    // with no number gives 0 and false.
    double v = std::strtod(begin, &end);
    if (end == begin) {
        out = 0.0;
        return false;
    }
    out = v;
    return true;
}

std::string DisplayState::toDisplay(double micrometres) const { return formatValue(decimals, micrometres / unitFactor); }

// Unreadable text becomes 0 µm. Example: "1.5" with the millimetre factor gives 1500.
double DisplayState::fromDisplay(std::string_view text) const {
    double v = 0.0;
    parseNumber(text, v);
    return v * unitFactor;
}

std::string DisplayState::unitHeader() const {
    if (unitFactor == 25400.0) return "Unit = inch";
    if (unitFactor == 1000.0) return "Unit = mm";
    if (unitFactor == 1.0) return "Unit = um";
    if (unitFactor == 25.4) return "Unit = mil";
    return {};
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

namespace {
template <typename T>
bool parseWhole(std::string_view s, T& v) {
    s = trimBlanks(s);
    // from_chars refuses a leading '+', so one is removed first. The whole trimmed text must then
    // be consumed.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size();
}
}  // namespace

// Also refuses "inf" and "nan", which from_chars accepts for doubles.
bool parseWholeNumber(std::string_view text, double& out) { return parseWhole(text, out) && std::isfinite(out); }
bool parseWholeInt(std::string_view text, int& out) { return parseWhole(text, out); }

}  // namespace z9
