/*
 * Turns drill-file coordinate texts into micrometres and prints doubles with a fixed number of
 * decimals. Both functions work on one text at a time and keep no state.
 */
#include "geometry/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/c_numbers.h"

namespace z9 {

double CNCXYPos(std::string_view text, int unit, int zero, int format) {
    static constexpr int kIntDigits[5] = {2, 2, 3, 3, 3};
    static constexpr int kDecDigits[5] = {3, 4, 2, 3, 4};
    // Formats outside 0-4 fall back to format 0, so the digit tables are never read out of range.
    if (format < 0 || format > 4) format = 0;
    const double unitUm = unit == 1 ? 25400.0 : 1000.0;
    bool negative = false;
    std::string digits;
    bool hasPoint = false;
    for (char ch : text) {
        // A minus anywhere in the text makes the value negative. Any other character that is not a
        // digit or the point is skipped.
        if (ch == '-') negative = true;
        else if (ch == '.') hasPoint = true;
        else if (ch >= '0' && ch <= '9') digits += ch;
    }
    if (digits.empty()) return 0.0;
    double value = 0.0;
    // Only digits and the point reach strtod, so the sign is applied once, below.
    if (zero == 2 || hasPoint) {
        std::string plain;
        for (char ch : text)
            if ((ch >= '0' && ch <= '9') || ch == '.') plain += ch;
        const CNumbers cNumbers;
        value = std::strtod(plain.c_str(), nullptr);
    } else {
        const int dec = kDecDigits[format];
        const int width = kIntDigits[format] + dec;
        // Format 0 with trailing zeros left out pads "1234" to "12340", which reads as 12.340 and
        // gives 12340 um in mm. With leading zeros left out, the same digits give 1.234, or 1234
        // um.
        if (zero == 1)
            while (static_cast<int>(digits.size()) < width) digits += '0';
        double whole = 0.0;
        for (char ch : digits) whole = whole * 10.0 + (ch - '0');
        value = whole / std::pow(10.0, dec);
    }
    if (negative) value = -value;
    return value * unitUm;
}

void ftoa_Decimal(std::string& out, double v, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    char buf[64];
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    out = buf;
    // "-0.000" reads as a sign error in a report: show it as zero.
    bool allZero = true;
    for (char ch : out)
        if (ch >= '1' && ch <= '9') allZero = false;
    if (allZero && !out.empty() && out[0] == '-') out.erase(0, 1);
}

}  // namespace z9
