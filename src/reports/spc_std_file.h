#pragma once
// The SPC standard file (*.std): one line per table row, five quoted fields — row number, name,
// standard value, upper limit, lower limit, numbers in the display unit with the current decimals —
// then a line "END". Names are written in the machine's code page where it has them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/spc_sample.h"
#include "shell/line_reader.h"
#include "shell/units.h"

namespace z9::reports {

// Rows a file may hold; a file with more is refused at the first row beyond.
inline constexpr int kMaxSpcStdRows = 10000;

// Tells whether a characteristic's numbers are angles (written and read unscaled).
using SpcAngleTest = std::function<bool(std::string_view name)>;

std::string spcStdFileText(const std::vector<SpcStandardRow>& rows, const DisplayState& display,
                           const SpcAngleTest& isAngle);

struct SpcStdRead {
    std::vector<SpcStandardRow> rows;  // the rows read before any refusal
    std::optional<LineError> error;    // the refused line; empty when the whole file was read
};

// Reads rows up to a line beginning "END". A line without five quoted fields, an unterminated quote,
// a value that is no finite number, too many rows or a missing "END" is refused at its line.
SpcStdRead readSpcStdText(std::string_view text, const DisplayState& display, const SpcAngleTest& isAngle);

}  // namespace z9::reports
