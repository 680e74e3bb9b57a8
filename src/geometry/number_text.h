#pragma once
// Number texts: drill-file coordinates and fixed-decimal formatting.
#include <string>
#include <string_view>

namespace z9 {

// Coordinate in micrometres of a drill-file number text (without its axis letter).
// unit: 0 mm, 1 inch. zero: 0 leading zeros left out (the digits count from the right),
// 1 trailing zeros left out (the digits count from the left and are padded to the full width),
// 2 the text carries its decimal point (a text with "." is always read as a plain number).
// format: 0 "00.000", 1 "00.0000", 2 "000.00", 3 "000.000", 4 "000.0000" (integer and decimal digits).
// A text without digits gives 0.
double CNCXYPos(std::string_view text, int unit, int zero, int format);
// v as text with `decimals` decimals (0-15), "-0" shown as "0".
void ftoa_Decimal(std::string& out, double v, int decimals);

}  // namespace z9
