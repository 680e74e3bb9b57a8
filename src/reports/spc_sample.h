#pragma once
// The sample of one characteristic and the standard table the SPC chart takes its limits from.
//
// A record's name is cut into words at ",", at '"' and at every blank or control character; a word
// keeps at most nine characters. A characteristic is one such word: a record belongs to it when one
// of its words equals the characteristic (so "A1" does not take "A10" or "XA1"). Which value the
// sample takes follows the characteristic's letters: an "X" (either case) the X position, else a "Y"
// the Y position, else a "W" the second result value, else the first. Lengths are kept in µm and
// angles in degrees; the display unit only enters when a value is shown or typed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/measure_list.h"
#include "reports/spc_statistics.h"

namespace z9::reports {

inline constexpr int kSpcWordChars = 9;

// The words of a stored (Big5) name, each as UTF-8 text.
std::vector<std::string> spcNameWords(std::string_view nameBytes);

enum class SpcValue { X, Y, Value2, Value1 };
SpcValue spcValueOf(std::string_view characteristic);

// True when the characteristic's values are angles (never scaled by the display unit): the first
// record that belongs to it is an angle kind and the characteristic takes its first value.
bool spcIsAngle(const MeasureList& list, std::string_view characteristic);

// The values of the characteristic in list order (µm, or degrees for angles).
std::vector<double> spcSample(const MeasureList& list, std::string_view characteristic);

// One row of the standard table: values in µm (degrees for an angle characteristic).
struct SpcStandardRow {
    std::string name;
    double standard = 0.0;
    double upper = 0.0;   // upper limit (not a tolerance)
    double lower = 0.0;   // lower limit
};

// Tolerance used for a limit when the record gives none (µm; degrees/1000 for angles).
inline constexpr double kSpcDefaultTolUm = 10.0;

// The table as the standard dialog builds it from the list: one row per word not yet in the table,
// with the record's nominal (or its first value when the nominal is 0) and the limits nominal + upper
// tolerance and nominal + lower tolerance (a tolerance of 0 gives ±10 µm).
std::vector<SpcStandardRow> buildSpcStandardTable(const MeasureList& list);

// The row of the characteristic; nullptr when the table has none.
const SpcStandardRow* findSpcRow(const std::vector<SpcStandardRow>& rows, std::string_view name);

// What the chart of a characteristic is computed from: its values and its row's limits in the display
// unit (`unitFactor` µm per unit; angles as they are). Nothing when the table has no such row.
struct SpcInput {
    std::vector<double> values;
    SpcLimits limits;
};
std::optional<SpcInput> spcInput(const MeasureList& list, const std::vector<SpcStandardRow>& rows,
                                 std::string_view name, double unitFactor);

}  // namespace z9::reports
