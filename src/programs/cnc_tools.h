#pragma once
// The tool table of a drill import: one row per tool label of the holes, a diameter typed or read from
// a tool file (.too), applied to every hole of that tool.
//
//   auto rows = toolRowsOf(list);                 // sorted labels, empty diameters
//   readToolFile(text, rows);                     // fills diameters of known labels
//   if (auto why = applyToolTable(rows, display.unitFactor, list)) show(*why);   // nothing applied
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/measure_list.h"
#include "shell/line_reader.h"

namespace z9::programs {

struct ToolRow {
    std::string tool;      // column "Tools"
    std::string diameter;  // column "Diameter", in the display unit, as typed or read
};

// Every distinct name of the list once, sorted by the number after its first character (equal numbers
// keep their order of appearance).
std::vector<ToolRow> toolRowsOf(const MeasureList& list);

// Sorts labels as toolRowsOf does: the integer after the first character (0 when none).
int toolNumber(std::string_view label);

// Reads a tool file into `rows`: lines beginning "T"; the label is "T" and the digits after it; the
// diameter is the run of digits and "." after "DIA=", or after the first "C" that a digit or "." follows
// (that one wins). Diameters go to the rows whose tool equals the label; other labels are ignored.
// Returns the number of rows filled, or a refused line.
std::optional<LineError> readToolFile(std::string_view text, std::vector<ToolRow>& rows, int* filled = nullptr);

// The dialog's OK: every row is checked first (a diameter that is not a number refuses the whole
// table: `Row %d: "%s" is not a number.`, rows numbered from 1); then every record whose name equals
// the row's tool (blanks removed) gets diameter × unitFactor µm. An empty diameter leaves the records.
// Returns the refusal, or nothing when applied.
std::optional<std::string> applyToolTable(const std::vector<ToolRow>& rows, double unitFactor, MeasureList& list,
                                          int* recordsChanged = nullptr);

}  // namespace z9::programs
