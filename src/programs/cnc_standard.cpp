/*
 * Handles CNC standard files and compares measured holes with them. readStdFile() parses a text
 * file into CncStdEntry values in micrometres, and stdFileText() writes one from a MeasureList
 * through a GridModel. Comparison::build() pairs the records with the standard entries by index
 * and maps each record's name to a tool tolerance. row() then derives deviations and out-of-limit
 * flags, and the reports and comparisonCells() read from it. printChecks() covers what printing
 * needs; appendReportFile() adds a report to a file, rewriting it as a whole.
 */
#include "programs/cnc_standard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "data/big5.h"
#include "data/grid_model.h"
#include "programs/cnc_tools.h"
#include "programs/import_common.h"
#include "shell/atomic_file.h"
#include "shell/c_numbers.h"

namespace z9::programs {
namespace {

// A value on a limit passes, whatever the last bit of its subtraction.
constexpr double kLimitSlack = 1e-6;  // µm

// Both limits are widened by kLimitSlack, so with up = 5 a deviation of 5.0000001 still passes
// while 5.00001 is out.
bool beyond(double d, double up, double low) { return d > up + kLimitSlack || d < low - kLimitSlack; }

// Formats into a fixed 512-byte buffer; snprintf cuts longer output at 511 bytes.
std::string format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// The number after `key` up to the next blank; false when it does not read or lies beyond 10⁹ µm.
bool keyedNumber(std::string_view line, std::size_t at, double factor, double& out) {
    // The number runs from `at` to the first space or tab. The value is scaled to micrometres,
    // e.g. "1.5" with factor 1000 gives 1500; `out` is set even when the range check then fails.
    std::size_t e = at;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
    double v = 0;
    if (!parseWholeNumber(line.substr(at, e - at), v)) return false;
    out = v * factor;
    return importableValue(out);
}

}  // namespace

// The name ends at the first zero byte, or at the end of the array when there is none.
std::string_view CncStdEntry::toolName() const { return {tool.data(), ::strnlen(tool.data(), tool.size())}; }

// Keeps only the part before the first blank. The array is cleared first, so a refused name leaves
// it empty; a name as long as the array is refused because the terminating zero must fit.
bool CncStdEntry::setTool(std::string_view name) {
    const std::size_t blank = name.find_first_of(" \t");
    if (blank != std::string_view::npos) name = name.substr(0, blank);
    tool.fill('\0');
    if (name.size() >= tool.size()) return false;
    std::memcpy(tool.data(), name.data(), name.size());
    return true;
}

// One entry per record, taken from the record's first point and value1, with its name as the tool.
void CncStandardList::rebuild(const MeasureList& list) {
    entries.assign(static_cast<std::size_t>(list.count()), CncStdEntry{});
    for (int i = 0; i < list.count(); ++i) {
        const MeasureRecord& r = list.at(i);
        CncStdEntry& e = entries[static_cast<std::size_t>(i)];
        e.x = r.x[0];
        e.y = r.y[0];
        e.diameter = r.value1;
        e.setTool(r.nameBytes());
    }
}

// After this call, low <= up holds for the X,Y limits and for every tool, whatever order the user
// entered them in.
void CncTolerance::normalise() {
    if (xyLow > xyUp) std::swap(xyLow, xyUp);
    for (ToolTolerance& t : tools)
        if (t.low > t.up) std::swap(t.low, t.up);
}

// Adds one tolerance per distinct tool name, in order of first appearance, with the nominal
// diameter of that first entry. The views in `seen` point into standards.entries, which is not
// changed during the loop.
void CncTolerance::toolsFrom(const CncStandardList& standards) {
    tools.clear();
    std::unordered_set<std::string_view> seen;
    for (const CncStdEntry& e : standards.entries)
        if (seen.insert(e.toolName()).second)
            tools.push_back({std::string(e.toolName()), e.diameter, kDefaultDiameterTolerance, -kDefaultDiameterTolerance});
    // A stable sort keeps tools with the same toolNumber() in first-seen order.
    std::stable_sort(tools.begin(), tools.end(),
                     [](const ToolTolerance& a, const ToolTolerance& b) { return toolNumber(a.tool) < toolNumber(b.tool); });
}

// Returns the display's decimals, but never fewer than a per-unit minimum: 4 for mm, 1 for um, 5
// for inch, 2 for mil.
int stdFileDecimals(const DisplayState& display) {
    int least = 4;
    switch (display.unit()) {
    case Unit::Millimetre: least = 4; break;
    case Unit::Micrometre: least = 1; break;
    case Unit::Inch: least = 5; break;
    case Unit::Mil: least = 2; break;
    }
    return std::max(display.decimals, least);
}

// Builds the text from the grid's cell texts, so the numbers come out formatted as the grid shows
// them, with the decimals raised by stdFileDecimals().
std::string stdFileText(const MeasureList& list, const DisplayState& display) {
    DisplayState shown = display;
    shown.gridViewMode = 0;
    shown.decimals = stdFileDecimals(display);
    // The grid only reads the records here.
    GridModel grid(const_cast<MeasureList&>(list), shown);
    // The "Unit =" line is the one readStdFile() searches for to pick its factor.
    std::string out = "ZETA900 CNC Standard File.\nUnit = " + shown.unitName() + "\n\n";
    out.reserve(out.size() + static_cast<std::size_t>(list.count()) * 120);
    const CNumbers cNumbers;
    // Texts as the files hold them (Big5): the kind names once per kind, the names as stored.
    std::unordered_map<int, std::string> kindNames;
    // Grid rows are 1-based, so record i is row i + 1.
    for (int i = 0; i < list.count(); ++i) {
        const int row = i + 1;
        const MeasureRecord& r = list.at(i);
        auto kn = kindNames.find(r.kind);
        // The kind text is converted with textForFile() only the first time each kind appears and
        // reused after that.
        if (kn == kindNames.end()) kn = kindNames.emplace(r.kind, textForFile(grid.cellText(row, 1))).first;
        // Each line holds the row number padded to five digits (e.g. 00007), the kind, X:, Y:, the
        // fourth grid column and R: followed by the stored name.
        out += format("%05d  %-16s  X:%-12s  Y:%-12s  %-20s  R:%-20s", row, kn->second.c_str(),
                      grid.cellText(row, 2).c_str(), grid.cellText(row, 3).c_str(), grid.cellText(row, 4).c_str(),
                      std::string(r.nameBytes()).c_str());
        out += '\n';
    }
    return out;
}

// Returns the first error with its line number; `out` changes only when the whole text reads.
std::optional<LineError> readStdFile(std::string_view text, CncStandardList& out) {
    LineReader lines(text);
    std::string_view line;
    double factor = 0;
    // The first pass looks only for the "Unit =" line; anything before it is skipped, and "#END"
    // before it ends the search.
    while (lines.next(line)) {
        if (line.rfind("#END", 0) == 0) break;
        if (line.rfind("Unit =", 0) != 0) continue;
        // Each factor converts to micrometres. The tests run in order, so a line containing both
        // "mm" and "um" counts as mm.
        if (line.find("mm") != std::string_view::npos) factor = 1000.0;
        else if (line.find("um") != std::string_view::npos) factor = 1.0;
        else if (line.find("inch") != std::string_view::npos) factor = 25400.0;
        else if (line.find("mil") != std::string_view::npos) factor = 25.4;
        if (factor == 0) return LineError{lines.number(), kStdUnitMessage};
        break;
    }
    if (lines.error()) return *lines.error();
    // Reached when no unit line was found before the end of the text or "#END".
    if (factor == 0) return LineError{lines.number(), kStdUnitMessage};

    // An entry may span several lines: X:, Y: and D: are collected in cur until a line with R:
    // closes it.
    std::vector<CncStdEntry> entries;
    CncStdEntry cur{};
    bool haveX = false, haveY = false;
    const CNumbers cNumbers;
    while (lines.next(line)) {
        const int n = lines.number();
        if (line.rfind("#END", 0) == 0) break;
        // Everything from the last "R:" on is the name, so the value keys are searched only before
        // it.
        const std::size_t r = line.rfind("R:");
        const std::size_t limit = r == std::string_view::npos ? line.size() : r;
        const std::string_view values = line.substr(0, limit);
        if (const std::size_t p = values.find("X:"); p != std::string_view::npos) {
            if (!keyedNumber(values, p + 2, factor, cur.x)) return LineError{n, "X: is not a number within 10^9 um"};
            haveX = true;
        }
        std::size_t yAt = values.find("Y:");
        if (yAt != std::string_view::npos) {
            if (!keyedNumber(values, yAt + 2, factor, cur.y)) return LineError{n, "Y: is not a number within 10^9 um"};
            haveY = true;
        }
        // D: is searched from the Y: position when Y: is on the line, so a D: earlier on that line
        // is ignored.
        if (const std::size_t p = values.find("D:", yAt == std::string_view::npos ? 0 : yAt); p != std::string_view::npos)
            if (!keyedNumber(values, p + 2, factor, cur.diameter)) return LineError{n, "D: is not a number within 10^9 um"};
        // A line without R: only adds values to the open entry.
        if (r == std::string_view::npos) continue;
        // D: is optional and stays at its default when absent, but X: and Y: must have appeared
        // since the last entry.
        if (!haveX || !haveY) return LineError{n, "the entry has no X: or no Y:"};
        std::string_view name = line.substr(r + 2);
        const std::size_t blank = name.find_first_of(" \t");
        if (blank != std::string_view::npos) name = name.substr(0, blank);
        if (!cur.setTool(name)) return LineError{n, "the tool name is longer than 23 bytes"};
        entries.push_back(cur);
        // The next entry starts empty, so values never carry over from one entry to the next.
        cur = CncStdEntry{};
        haveX = haveY = false;
    }
    if (lines.error()) return *lines.error();
    out.entries = std::move(entries);
    return std::nullopt;
}

// Returns an error text, or nullopt on success. The list and standards are held by pointer, so
// both must outlive the Comparison and keep their counts.
std::optional<std::string> Comparison::build(const MeasureList& list, const CncStandardList& standards,
                                             const CncTolerance& tol) {
    if (list.count() == 0) return std::string("There is no measurement data.");
    if (list.count() != standards.count()) return std::string(kStdMismatchMessage);
    list_ = &list;
    std_ = &standards;
    tol_ = tol;
    tol_.normalise();
    std::unordered_map<std::string, int> byTool;
    // emplace keeps the first index when a tool name repeats.
    for (std::size_t t = 0; t < tol_.tools.size(); ++t) byTool.emplace(tol_.tools[t].tool, static_cast<int>(t));
    // -1 marks a record whose name matches no tool; row() then uses the default tolerance for it.
    toolOfRecord_.assign(static_cast<std::size_t>(list.count()), -1);
    if (!byTool.empty())
        for (int i = 0; i < list.count(); ++i) {
            auto it = byTool.find(list.at(i).nameText());
            if (it != byTool.end()) toolOfRecord_[static_cast<std::size_t>(i)] = it->second;
        }
    return std::nullopt;
}

// Records and entries are paired by index, which build() made possible by checking that the counts
// are equal.
ComparisonRow Comparison::row(int i) const {
    const MeasureRecord& r = list_->at(i);
    const CncStdEntry& e = std_->entries[static_cast<std::size_t>(i)];
    ComparisonRow c{};
    c.stdX = e.x;
    c.stdY = e.y;
    c.stdD = e.diameter;
    c.x = r.x[0];
    c.y = r.y[0];
    c.d = r.value1;
    // A deviation is actual minus standard, e.g. stdX = 1000 and x = 1003 give dx = 3, which is
    // not out with limits of +5 / -5.
    c.dx = c.x - c.stdX;
    c.dy = c.y - c.stdY;
    c.dd = c.d - c.stdD;
    const int t = toolOfRecord_[static_cast<std::size_t>(i)];
    c.up = t < 0 ? kDefaultDiameterTolerance : tol_.tools[static_cast<std::size_t>(t)].up;
    c.low = t < 0 ? -kDefaultDiameterTolerance : tol_.tools[static_cast<std::size_t>(t)].low;
    c.outX = beyond(c.dx, tol_.xyUp, tol_.xyLow);
    c.outY = beyond(c.dy, tol_.xyUp, tol_.xyLow);
    c.outD = beyond(c.dd, c.up, c.low);
    return c;
}

// Counts the rows that row(i).ok() rejects; each row is recomputed for this.
int Comparison::ngCount() const {
    int ng = 0;
    for (int i = 0; i < count(); ++i) ng += !row(i).ok();
    return ng;
}

// Cell 0 is the 1-based hole number; cells 1 to 11 are the values in the order of the report
// columns, each converted by display.toDisplay().
std::array<std::string, 12> comparisonCells(const Comparison& c, int i, const DisplayState& display) {
    const ComparisonRow r = c.row(i);
    const double v[11] = {r.stdX, r.stdY, r.stdD, r.x, r.y, r.d, r.dx, r.dy, r.dd, r.up, r.low};
    std::array<std::string, 12> cells;
    cells[0] = std::to_string(i + 1);
    for (int k = 0; k < 11; ++k) cells[static_cast<std::size_t>(k + 1)] = display.toDisplay(v[k]);
    return cells;
}

namespace {

// The limits are stored in micrometres and divided by unitFactor for display.
std::string toleranceLine(const Comparison& c, const DisplayState& d) {
    return format("X,Y TOLERANCE : %+5.3lf / %+5.3lf\n", c.tolerance().xyUp / d.unitFactor,
                  c.tolerance().xyLow / d.unitFactor);
}

}  // namespace

// One line per hole, with the widths matched to the column header lines above.
std::string dataComparisonReport(const Comparison& c, const DisplayState& d) {
    const CNumbers cNumbers;
    std::string out = "CNC Report (DIA and X,Y Coord)\nUnit = " + d.unitName() + "\n\n";
    out += toleranceLine(c, d);
    out += "               Standard                        Actual                   Deviation             DIA TOL.\n";
    out += "Hole     X         Y        DIA        X         Y        DIA       X        Y       DIA      UP    Low\n";
    out += "==== ============================= ============================= ========================== =============\n";
    out.reserve(out.size() + static_cast<std::size_t>(c.count()) * 110 + 220);
    for (int i = 0; i < c.count(); ++i) {
        const auto s = comparisonCells(c, i, d);
        out += format("%04d %9s %9s %9s %9s %9s %9s %8s %8s %8s %6s %6s\n", i + 1, s[1].c_str(), s[2].c_str(),
                      s[3].c_str(), s[4].c_str(), s[5].c_str(), s[6].c_str(), s[7].c_str(), s[8].c_str(),
                      s[9].c_str(), s[10].c_str(), s[11].c_str());
    }
    out += "=========================================================================================================\n\n\n";
    return out;
}

// Values are divided by unitFactor, so with f = 1000 a dx of 1500 prints as 1.500.
std::string xyCoordReport(const Comparison& c, const DisplayState& d) {
    const CNumbers cNumbers;
    const double f = d.unitFactor;
    const CncTolerance& t = c.tolerance();
    // Prints how far beyond the limit a deviation lies, e.g. dev = 7 and xyUp = 5 with f = 1000
    // print 0.002; within the limits it prints blanks.
    auto outAmount = [&](double dev) -> std::string {
        if (dev > t.xyUp + kLimitSlack) return format("%6.3lf", (dev - t.xyUp) / f);
        if (dev < t.xyLow - kLimitSlack) return format("%6.3lf", (dev - t.xyLow) / f);
        return "       ";
    };
    std::string out = "X,Y Coord Report\nUnit = " + d.unitName() + "\n";
    out += toleranceLine(c, d);
    out += "\n";
    out += "                    X - AXIS                               Y - AXIS\n";
    out += " NO.    SPEC.   MEASURED  DEVIATION   OUT      SPEC.   MEASURED  DEVIATION   OUT\n";
    out += "===== =====================================  =====================================\n";
    out.reserve(out.size() + static_cast<std::size_t>(c.count()) * 90 + 200);
    for (int i = 0; i < c.count(); ++i) {
        const ComparisonRow r = c.row(i);
        out += format("%5d %9.3lf %9.3lf %9.3lf %7s  %9.3lf %9.3lf %9.3lf %7s\n", i + 1, r.stdX / f, r.x / f, r.dx / f,
                      outAmount(r.dx).c_str(), r.stdY / f, r.y / f, r.dy / f, outAmount(r.dy).c_str());
    }
    out += "==================================================================================\n\n\n";
    return out;
}

// Appending means reading the existing file, adding the text and rewriting the whole file, so a
// failed write leaves the old report as it was.
bool appendReportFile(const std::filesystem::path& path, std::string_view text, std::string* error) {
    std::string content;
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, is treated as empty; one larger
    // than kMaxTextFileBytes stops the append.
    if (std::filesystem::exists(path, ec) && !readFileLimited(path, content, kMaxTextFileBytes, error)) return false;
    content.append(text);
    return writeFileAtomic(path, content, error);
}

// The checks run in a fixed order and only the first failure is reported; nullopt means printing
// may go ahead.
std::optional<std::string> printChecks(const MeasureList& list, const CncStandardList& standards,
                                       const CncTolerance& tol) {
    if (list.count() == 0) return std::string("There is no data in measured area.");
    if (tol.tools.empty()) return std::string("Please set tool's tolerance first.");
    if (list.count() != standards.count()) return std::string(kStdMismatchMessage);
    // Each record's name must equal its standard entry's tool name, byte for byte, at the same
    // index.
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i).nameBytes() != standards.entries[static_cast<std::size_t>(i)].toolName())
            return std::string(kStdMismatchMessage);
    // Equal X,Y limits are refused.
    if (tol.xyUp == tol.xyLow) return std::string("Tolerance are wrong.");
    return std::nullopt;
}

}  // namespace z9::programs
