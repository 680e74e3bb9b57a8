#pragma once
// CNC standards: the nominal position and diameter of every hole, the tolerances they are judged by,
// the comparison of measured holes with them and its two text reports.
//
// The standard list runs parallel to the measurement list (entry i belongs to record i). It is
// rebuilt from the records whenever a list is loaded and after the tool table's OK, or read from a
// standard file (.STD) that an accepted measurement wrote.
//
//   CncStandardList std;  std.rebuild(station.list);
//   writeFileAtomic(path, stdFileText(list, display));
//   CncTolerance tol;  ...
//   Comparison cmp;  if (auto why = cmp.build(list, std, tol)) show(*why);
//   cmp.row(i), cmp.ngCount(), dataComparisonReport(cmp, display), xyCoordReport(cmp, display)
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/measure_list.h"
#include "shell/line_reader.h"
#include "shell/units.h"

namespace z9::programs {

// One 64-byte entry of the standard list.
struct CncStdEntry {
    double x;         // standard X, µm
    double y;         // standard Y, µm
    double devX;      // X deviation in the display unit, written by the hole X-R chart
    double devY;
    double diameter;  // standard diameter, µm
    std::array<char, 24> tool;  // tool name up to the first blank, zero-terminated

    std::string_view toolName() const;
    // False when the name does not fit (more than 23 bytes); the name is cut at its first blank.
    bool setTool(std::string_view name);
};
static_assert(sizeof(CncStdEntry) == 64);
static_assert(offsetof(CncStdEntry, diameter) == 32);
static_assert(offsetof(CncStdEntry, tool) == 40);

class CncStandardList {
public:
    std::vector<CncStdEntry> entries;

    int count() const { return static_cast<int>(entries.size()); }
    // One entry per record in order: x[0], y[0], value1 and the name.
    void rebuild(const MeasureList& list);
};

// Tolerance of one tool's diameter (the tolerance dialog's tool grid), µm.
struct ToolTolerance {
    std::string tool;
    double diameter = 0.0;
    double up = 100.0;
    double low = -100.0;
};

inline constexpr double kDefaultXyTolerance = 10.0;     // µm, up and −low
inline constexpr double kDefaultDiameterTolerance = 100.0;  // µm, for a hole whose tool has no row

struct CncTolerance {
    double xyUp = kDefaultXyTolerance;
    double xyLow = -kDefaultXyTolerance;
    std::vector<ToolTolerance> tools;
    std::string stdFile;  // EditSTDFile

    // A low limit above the up limit is taken the other way round.
    void normalise();
    // The tool rows of a standard list: every distinct tool once, sorted by the number after its first
    // character, with the list's diameter and ±100 µm.
    void toolsFrom(const CncStandardList& standards);
};

// --- standard files ---

// The decimals a standard file is written with: the display's, but at least enough for 0.1 µm
// (mm 4, µm 1, inch 5, mil 2).
int stdFileDecimals(const DisplayState& display);

// The standard file of `list` as the grid shows it in view 0 (positions), in the display's unit. No
// record is touched.
std::string stdFileText(const MeasureList& list, const DisplayState& display);

// Reads a standard file into `out` (replaced only when the whole file reads). Refusals: no unit line
// ("File or Unit is wrong."), a number that does not read or lies beyond 10⁹ µm, an entry ("R:")
// without X: or Y:, a tool name over 23 bytes.
std::optional<LineError> readStdFile(std::string_view text, CncStandardList& out);

inline constexpr const char* kStdUnitMessage = "File or Unit is wrong.";
inline constexpr const char* kStdMismatchMessage = "Measured data do not match the standard data.";

// --- comparison ---

struct ComparisonRow {
    double stdX, stdY, stdD;   // µm
    double x, y, d;            // measured
    double dx, dy, dd;         // measured − standard
    double up, low;            // diameter tolerance of the row
    bool outX, outY, outD;     // beyond its limits (a value on a limit passes)
    bool ok() const { return !outX && !outY && !outD; }
};

class Comparison {
public:
    // Checks the counts ("Measured data do not match the standard data.", "There is no measurement
    // data.") and prepares the rows; the lists must outlive the comparison and stay unchanged.
    std::optional<std::string> build(const MeasureList& list, const CncStandardList& standards, const CncTolerance& tol);

    int count() const { return list_ ? list_->count() : 0; }
    // Row i (from 0), computed on demand.
    ComparisonRow row(int i) const;
    const CncTolerance& tolerance() const { return tol_; }
    // Holes with a deviation beyond its limits.
    int ngCount() const;

private:
    const MeasureList* list_ = nullptr;
    const CncStandardList* std_ = nullptr;
    CncTolerance tol_;
    std::vector<int> toolOfRecord_;  // row of tol_.tools per record, −1 for the default
};

// The twelve cell texts of grid row i + 1 of the comparison dialog (number, standard X Y DIA, measured
// X Y DIA, deviation X Y DIA, up, low) in the display unit.
std::array<std::string, 12> comparisonCells(const Comparison& c, int i, const DisplayState& display);

// The "Save" report (DIA and X,Y) and the "Save X,Y" report.
std::string dataComparisonReport(const Comparison& c, const DisplayState& display);
std::string xyCoordReport(const Comparison& c, const DisplayState& display);

// Appends `text` to a report file: the old content is read, the new one written atomically.
bool appendReportFile(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// btPrint's checks before the hole report is printed; the message of the first that fails.
std::optional<std::string> printChecks(const MeasureList& list, const CncStandardList& standards,
                                       const CncTolerance& tol);

}  // namespace z9::programs
