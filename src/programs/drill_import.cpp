/*
 * Turns drill-program text into hole records. A Reader carries the state that lasts across lines:
 * the current kind, the tool label, the absolute or incremental mode, the last hole position and
 * the set of labels used. It appends one record per hole line. readDrillFile first scans a header
 * for "#" settings and G90/G91 until M48 or the first hole or tool line, then reads the body with
 * the resulting modes; readDrillFileN has no header and treats every line with both X and Y as an
 * absolute hole. Both stop at the first refused line and report its number.
 */
#include "programs/drill_import.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "geometry/number_text.h"
#include "programs/import_common.h"
#include "shell/c_numbers.h"

namespace z9::programs {
namespace {

// Integer and decimal digit counts per format index 0–4, matching "00.000" … "000.0000". Their sum
// is the most digits a trailing-zeros number may have, e.g. format 1 allows 2 + 4 = 6.
constexpr int kIntDigits[5] = {2, 2, 3, 3, 3};
constexpr int kDecDigits[5] = {3, 4, 2, 3, 4};

bool contains(std::string_view line, std::string_view word) { return line.find(word) != std::string_view::npos; }

// Signs and points count as number characters so that axisNumber sees the whole run and can refuse
// forms such as "1-2".
bool numberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+'; }

// An axis letter counts only when a number starts right after it (";TYPE=PLATED" holds a Y that is
// no coordinate). Returns the position after the letter, or npos.
std::size_t axisAt(std::string_view line, char axis) {
    // Only the first occurrence of the letter is tried; when no number follows it, later
    // occurrences are not looked at.
    std::size_t p = line.find(axis);
    if (p == std::string_view::npos || p + 1 >= line.size() || !numberChar(line[p + 1])) return std::string_view::npos;
    return p + 1;
}

// The number text after an axis: the run of digits, signs and points. Refused when longer than 31
// characters or not one signed decimal number.
bool axisNumber(std::string_view line, std::size_t from, std::string_view& text, std::string& why) {
    std::size_t end = from;
    while (end < line.size() && numberChar(line[end])) ++end;
    text = line.substr(from, end - from);
    if (text.size() > kMaxDrillNumber) {
        why = "the number \"" + std::string(text.substr(0, 40)) + "\" is longer than 31 characters";
        return false;
    }
    // Accepted shape: an optional leading sign, then digits with at most one point anywhere; "-.5"
    // and "12." pass, "+", "." and "1.2.3" do not.
    std::size_t i = 0, digits = 0, points = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') ++digits;
        else if (text[i] == '.' && points == 0) ++points;
        else break;
    }
    if (i != text.size() || digits == 0) {
        why = "\"" + std::string(text) + "\" is not a number";
        return false;
    }
    return true;
}

// The label of a "T" line: "T" and the digits right after the first "T"; false when none follow.
bool toolLabel(std::string_view line, std::string& label) {
    // Only the first T is tried, so in ";TYPE=PLATED" the T is followed by Y and no label results.
    const std::size_t t = line.find('T');
    if (t == std::string_view::npos) return false;
    std::size_t e = t + 1;
    while (e < line.size() && line[e] >= '0' && line[e] <= '9') ++e;
    if (e == t + 1) return false;
    label.assign(line.substr(t, e - t));
    return true;
}

struct Reader {
    Reader(DrillSettings& settings, MeasureList& list, DrillInfo& i) : s(settings), holes(list), info(i) {}
    DrillSettings& s;
    MeasureList& holes;
    DrillInfo& info;
    // readDrillFile switches kind with M30/M31. label is the current tool name given to each new
    // hole.
    int kind = 1;
    std::string label;
    bool incremental = false;
    // Position of the last appended hole. It fills an omitted axis and is the base for incremental
    // coordinates.
    double lastX = 0.0, lastY = 0.0;
    std::unordered_set<std::string> tools;

    // One coordinate of a hole line; false with `why` for a refused number.
    bool coordinate(std::string_view line, char axis, double last, double& out, std::string& why) {
        const std::size_t at = axisAt(line, axis);
        if (at == std::string_view::npos) {
            // An axis missing from the line keeps the previous hole's value, so "X1200" alone
            // moves only X.
            out = last;
            return true;
        }
        std::string_view text;
        if (!axisNumber(line, at, text, why)) return false;
        // A point anywhere switches to the decimal form for the rest of the file. Because s refers
        // to the caller's DrillSettings, the switch also stays for later imports.
        if (s.zeros != DrillZeros::Point && contains(text, ".")) s.zeros = DrillZeros::Point;
        if (s.zeros == DrillZeros::Trailing) {
            // Only digits count, not the sign or point: in format 0, "-123456" has 6 digits and is
            // refused because 2 + 3 = 5.
            int digits = 0;
            for (char c : text) digits += c >= '0' && c <= '9';
            const int width = kIntDigits[s.format] + kDecDigits[s.format];
            if (digits > width) {
                why = "\"" + std::string(text) + "\" has more digits than the format's " + std::to_string(width);
                return false;
            }
        }
        double v = CNCXYPos(text, s.unit, static_cast<int>(s.zeros), s.format);
        // The first hole is always taken as absolute; later ones add the previous hole's position.
        if (incremental && holes.count() > 0) v += last;
        if (!importableValue(v)) {
            why = std::string(1, axis) + " lies beyond 10^9 um";
            return false;
        }
        out = v;
        return true;
    }

    bool appendHole(double x, double y) {
        MeasureRecord& r = holes.nextSlot();
        r = importRecord();
        r.kind = kind;
        setImportName(r, label);
        r.x[0] = x;
        r.y[0] = y;
        r.id = holes.nextId;
        // lastX/lastY and the tool set change only once the record has been appended.
        if (!holes.appendRecord()) return false;
        lastX = x;
        lastY = y;
        tools.insert(label);
        return true;
    }

    std::optional<LineError> refuse(int line, std::string why) { return LineError{line, std::move(why)}; }
};

void settingLine(std::string_view line, DrillSettings& s) {
    // Only the first matching word applies, in this order, so "#inch" sets the unit and never
    // reaches the "inc" test. A line holding both "mm" and "LZ" changes only the unit.
    if (contains(line, "inch")) s.unit = 1;
    else if (contains(line, "mm")) s.unit = 0;
    else if (contains(line, "abs")) s.incremental = false;
    else if (contains(line, "inc")) s.incremental = true;
    else if (contains(line, "FZ")) s.zeros = DrillZeros::Leading;
    else if (contains(line, "LZ")) s.zeros = DrillZeros::Trailing;
}

std::optional<LineError> lineRefusal(const LineReader& lines) {
    if (lines.error()) return *lines.error();
    return std::nullopt;
}

}  // namespace

std::string_view unitWord(int unit) { return unit == 0 ? "mm" : "inch"; }
std::string_view zerosWord(DrillZeros z) {
    return z == DrillZeros::Leading ? "lead" : z == DrillZeros::Trailing ? "trail" : "point";
}

std::optional<LineError> readDrillFile(std::string_view text, DrillSettings& s, MeasureList& holes, DrillInfo& info) {
    // An out-of-range format falls back to 0, and the reset stays in the caller's settings.
    if (s.format < 0 || s.format > 4) s.format = 0;
    reserveForLines(text, holes, 1);
    Reader rd(s, holes, info);
    rd.kind = s.manual ? 101 : 1;
    LineReader lines(text);
    std::string_view line;
    // Set when the header loop stopped on a line that belongs to the body, so the body loop starts
    // with that line instead of reading the next.
    bool handOver = false;
    int coordSwitch = -1;  // G90 (0) or G91 (1) met in the header
    // Header: settings until M48, a coordinate line or a tool line.
    while (lines.next(line)) {
        if (contains(line, "#")) settingLine(line, s);
        if (contains(line, "G91")) coordSwitch = 1;
        // Tested after G91, so a line holding both ends absolute.
        if (contains(line, "G90")) coordSwitch = 0;
        // The M48 line itself is consumed. A T anywhere, even inside a word, or a "(N" also ends
        // the header; that line is handed over.
        if (contains(line, "M48")) break;
        const bool xy = axisAt(line, 'X') != std::string_view::npos && axisAt(line, 'Y') != std::string_view::npos;
        if (xy || contains(line, "T") || contains(line, "(N")) {
            handOver = true;
            break;
        }
    }
    if (auto e = lineRefusal(lines)) return e;
    // A G90/G91 seen in the header overrides the dialog's setting; s.incremental itself is left as
    // it was.
    rd.incremental = coordSwitch < 0 ? s.incremental : coordSwitch == 1;
    // The unit after the header settings, used only to compare with METRIC/INCH lines for the
    // notes.
    const int unitInUse = s.unit;
    std::string why;
    bool more = handOver || lines.next(line);
    while (more) {
        const int n = lines.number();
        // M30 switches to kind 101 and M31 back to 1, both for the hole on the same line and for
        // those after it.
        if (contains(line, "M30")) rd.kind = 101;
        if (contains(line, "M31")) rd.kind = 1;
        if (contains(line, "G91")) rd.incremental = true;
        if (contains(line, "G90")) rd.incremental = false;
        // The dialect's unit words come after M48 and change nothing; a mismatch is worth a note.
        if (line.rfind("METRIC", 0) == 0 && unitInUse != 0)
            info.notes.push_back(std::to_string(n) + ": the file says METRIC, read as inch as set");
        else if (line.rfind("INCH", 0) == 0 && unitInUse != 1)
            info.notes.push_back(std::to_string(n) + ": the file says INCH, read as mm as set");
        // A T with digits sets the label, and a line with no T at all but with "(N" becomes the
        // label whole. Otherwise the previous label stays.
        if (!toolLabel(line, rd.label) && !contains(line, "T") && contains(line, "(N")) rd.label.assign(line);
        const bool hasX = axisAt(line, 'X') != std::string_view::npos;
        const bool hasY = axisAt(line, 'Y') != std::string_view::npos;
        if (hasX || hasY) {
            double x = 0, y = 0;
            // X is read before Y, and either refusal leaves its reason in why for line n.
            if (!rd.coordinate(line, 'X', rd.lastX, x, why) || !rd.coordinate(line, 'Y', rd.lastY, y, why))
                return rd.refuse(n, why);
            if (!rd.appendHole(x, y)) return rd.refuse(n, "out of memory");
        }
        more = lines.next(line);
    }
    if (auto e = lineRefusal(lines)) return e;
    info.holes = holes.count();
    info.tools = static_cast<int>(rd.tools.size());
    return std::nullopt;
}

std::optional<LineError> readDrillFileN(std::string_view text, const DrillSettings& settings, MeasureList& holes,
                                        DrillInfo& info) {
    // A copy, so nothing this reader does reaches the caller's settings.
    DrillSettings s = settings;
    if (s.format < 0 || s.format > 4) s.format = 0;
    reserveForLines(text, holes, 1);
    Reader rd(s, holes, info);
    rd.kind = s.manual ? 101 : 1;
    LineReader lines(text);
    std::string_view line;
    std::string why;
    while (lines.next(line)) {
        const int n = lines.number();
        // The label is set before the hole test, so a line holding both "(N" and X/Y labels its
        // own hole.
        if (contains(line, "(N")) rd.label.assign(line);
        const std::size_t ax = axisAt(line, 'X'), ay = axisAt(line, 'Y');
        // A line with only one axis is skipped, since absolute coordinates need both.
        if (ax == std::string_view::npos || ay == std::string_view::npos) continue;
        double v[2];
        const std::size_t at[2] = {ax, ay};
        for (int i = 0; i < 2; ++i) {
            std::string_view num;
            if (!axisNumber(line, at[i], num, why)) return rd.refuse(n, why);
            if (s.zeros == DrillZeros::Point) {
                const CNumbers c;
                // Decimal numbers are read in the set unit and scaled to µm: "1.5" gives 38100 in
                // inch and 1500 in mm.
                v[i] = std::strtod(std::string(num).c_str(), nullptr) * (s.unit == 1 ? 25400.0 : 1000.0);
            } else {
                v[i] = CNCXYPos(num, s.unit, static_cast<int>(s.zeros), s.format);
            }
            // "XY"[i] gives the letter of the axis being read.
            if (!importableValue(v[i])) return rd.refuse(n, std::string(1, "XY"[i]) + " lies beyond 10^9 um");
        }
        if (!rd.appendHole(v[0], v[1])) return rd.refuse(n, "out of memory");
    }
    if (auto e = lineRefusal(lines)) return e;
    info.holes = holes.count();
    info.tools = static_cast<int>(rd.tools.size());
    return std::nullopt;
}

}  // namespace z9::programs
