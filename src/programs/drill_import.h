#pragma once
// Drill files (the hole lists of CNC drilling programs) read into hole records: the general reader
// with its "#" setting lines, tool changes and absolute or incremental coordinates, and the reader of
// the numbered-line drill file whose labels carry "(N".
//
//   DrillSettings s;                       // the settings of the Load CNC dialog; kept between imports
//   MeasureList holes;  DrillInfo info;
//   if (auto e = readDrillFile(text, s, holes, info)) report(lineErrorText(path, *e));
//   else swap holes into the list in use.
//
// Every hole becomes a record of kind 1 (automatic) or 101 (by hand) with its position in slot 0, the
// current tool label as its name and all light levels left unchanged (−3). Keyword tests are
// case-sensitive substring searches, as the drilling programs write them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/measure_list.h"
#include "shell/line_reader.h"

namespace z9::programs {

enum class DrillZeros { Leading = 0, Trailing = 1, Point = 2 };  // rgCompenZero

struct DrillSettings {
    int unit = 1;                          // rgUnit: 0 mm, 1 inch
    DrillZeros zeros = DrillZeros::Leading;
    bool incremental = false;              // rgCoord
    int format = 0;                        // rgType 0–4: "00.000", "00.0000", "000.00", "000.000", "000.0000"
    bool manual = false;                   // rgAuto: holes of kind 101 instead of 1
};

struct DrillInfo {
    int holes = 0;
    int tools = 0;                        // distinct labels among the holes
    std::vector<std::string> notes;       // things the operator should know ("file:line: …" without the file)
};

// The longest number text after an axis letter.
inline constexpr std::size_t kMaxDrillNumber = 31;

// The general reader (Load CNC). "#" setting lines of the header and a switch to the decimal form
// change `settings` (they stay for the next import); G90/G91 switch absolute/incremental for the rest
// of the file. Fills `holes` (which must be empty); a refusal names the line.
std::optional<LineError> readDrillFile(std::string_view text, DrillSettings& settings, MeasureList& holes,
                                       DrillInfo& info);

// The numbered-line reader (Load CNC File (N)): "(N" lines are labels, a line with X and Y is a hole,
// coordinates always absolute; decimal numbers with the decimal form, else converted with the
// dialog's settings.
std::optional<LineError> readDrillFileN(std::string_view text, const DrillSettings& settings, MeasureList& holes,
                                        DrillInfo& info);

// "mm"/"inch", "lead"/"trail"/"point", "abs"/"inc" as the command line and the reports write them.
std::string_view unitWord(int unit);
std::string_view zerosWord(DrillZeros z);

}  // namespace z9::programs
