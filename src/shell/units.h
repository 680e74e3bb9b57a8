#pragma once
// Display units, decimals and number formatting. Everything is stored in micrometres (angles in
// degrees); the display unit only matters when a value is shown or typed.
#include <string>
#include <string_view>

namespace z9 {

enum class Unit { Millimetre, Micrometre, Inch, Mil };

struct DisplayState {
    double unitFactor = 1000.0;  // µm per display unit
    int decimals = 3;            // 0–7 from the menu
    int gridViewMode = 0;        // 0 coordinates, 1 nominal and tolerances

    void setUnit(Unit u);
    Unit unit() const;
    // "mm", "um", "inch" or "mil": the caption of the panel `Unit` beside the grid.
    std::string unitName() const;

    // formatValue(decimals, µm / unitFactor): every length shown.
    std::string toDisplay(double micrometres) const;
    // A typed text times unitFactor; a text that is no number gives 0.
    double fromDisplay(std::string_view text) const;
    // "Unit = mm" etc.; empty for an unknown factor.
    std::string unitHeader() const;
};

double unitFactorOf(Unit u);
// Parses "mm", "um", "inch", "mil"; false for anything else.
bool parseUnit(std::string_view name, Unit& out);

// Prints `value` in fixed notation with `decimals` (clamped into 0–10) digits after the point.
std::string formatValue(int decimals, double value);

// A decimal number read as the C library's "%lf" would: leading blanks skipped, the longest number
// prefix taken; false (and 0) when the text does not start with a number.
bool parseNumber(std::string_view text, double& out);

// A typed field read strictly: blanks around it and a leading '+' allowed, otherwise the whole text
// must be one finite number (one whole number). False for anything else.
bool parseWholeNumber(std::string_view text, double& out);
bool parseWholeInt(std::string_view text, int& out);
// The text without leading and trailing blanks and tabs.
std::string_view trimBlanks(std::string_view text);

}  // namespace z9
