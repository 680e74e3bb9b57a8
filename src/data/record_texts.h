#pragma once
// The texts a record shows: its kind's name in the grid (relation kinds with the numbers of the
// records they refer to) and its result text ("D:1.000", "L:2.500,W:1.200", "A:45.000" ...).
#include <optional>
#include <string>

#include "data/record.h"
#include "shell/units.h"

namespace z9 {

// A length in the display unit, or an angle (degrees, never scaled) for the angle kinds.
std::string formatResult(const DisplayState& display, double value, bool angle);

// The result text of the grid's column 4, or nothing for the kinds without one (41, 220, 250 and
// unknown kinds). `reportStyle` gives the report's labels, which read "R:%s" for the automatic arc.
std::optional<std::string> resultText(const MeasureRecord& r, const DisplayState& display, bool reportStyle = false);

// The kind name with its last three characters removed, for a relation kind followed by the two
// record numbers and ")"; positions are 1-based, 0 for a reference not found.
std::string relationName(int kind, int firstPosition, int secondPosition);

}  // namespace z9
