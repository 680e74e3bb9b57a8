/*
 * Computes the alignment angle of two machine points under the horizontal or vertical rule, checks
 * and converts the operator's typed angle, and reads and writes the original-data file. One table,
 * kOgdKeys, drives both directions of the file. parseOriginalData looks up each line's key in it
 * and stores the value through its member pointers. formatOriginalData walks it in order, so a
 * written file carries all 13 keys. The marker line sets the rule and is handled outside the
 * table.
 */
#include "coords/alignment_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "shell/atomic_file.h"
#include "shell/c_numbers.h"
#include "shell/line_reader.h"
#include "shell/operator_host.h"

namespace z9 {

// Under the horizontal rule the result is atan(dy/dx): p1 (0,0) and p2 (2,1) give atan(0.5) ≈
// 0.464. Under the vertical rule dx is divided by the negated y difference: p1 (0,0) and p2 (1,2)
// give atan(-0.5) ≈ -0.464. The general case stays within (-π/2, π/2); only the axis-parallel
// cases reach 3π/2.
double alignmentAngle(AlignmentRule rule, PlanePoint p1, PlanePoint p2) {
    const double pi = std::numbers::pi;
    // Equal points are caught first because both formulas below would divide zero by zero.
    if (p1.x == p2.x && p1.y == p2.y) return 0.0;
    if (rule == AlignmentRule::Horizontal) {
        if (p1.x == p2.x) return p2.y > p1.y ? pi / 2.0 : 3.0 * pi / 2.0;
        return std::atan((p1.y - p2.y) / (p1.x - p2.x));
    }
    if (p1.y == p2.y) return p2.x > p1.x ? pi / 2.0 : 3.0 * pi / 2.0;
    return std::atan((p1.x - p2.x) / (p2.y - p1.y));
}

// strtod skips leading blanks, and only spaces and tabs may follow the number, so "45 " is taken
// but "45deg" is not. An empty text gives nullopt because strtod consumes nothing.
std::optional<double> parseAngleInput(std::string_view text) {
    std::string t(text);
    const CNumbers cNumbers;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6) return std::nullopt;
    return v;
}

// Examples: 270 gives 90, 90 gives -90, -200 gives -160. At the bounds, 180 gives -180 and -180
// gives 180.
double angleInputTurn(double e) {
    if (e > 180.0) return 360.0 - e;
    if (e >= -180.0) return -e;
    return -(e + 360.0);
}

namespace {

// Each entry sets one path: plain for a field of OriginalDataFile itself, or point plus field for
// a member of first or second, with the other pointers null.
struct OgdKey {
    const char* name;
    double OriginalDataFile::*plain;
    AlignmentPoint OriginalDataFile::*point;
    double AlignmentPoint::*field;
};

// The 13 value keys in file order. Longer keys that share a start with shorter ones come first in
// matching (see keyOf), so "HorzLXR" is never read as "HorzLX".
const OgdKey kOgdKeys[] = {
    {"OriginalData_ZeroX:", &OriginalDataFile::zeroX, nullptr, nullptr},
    {"OriginalData_ZeroY:", &OriginalDataFile::zeroY, nullptr, nullptr},
    {"OriginalData_ZeroZ:", &OriginalDataFile::zeroZ, nullptr, nullptr},
    {"OriginalData_HorzLX:", nullptr, &OriginalDataFile::first, &AlignmentPoint::machineX},
    {"OriginalData_HorzLY:", nullptr, &OriginalDataFile::first, &AlignmentPoint::machineY},
    {"OriginalData_HorzLZ:", nullptr, &OriginalDataFile::first, &AlignmentPoint::workZ},
    {"OriginalData_HorzLXR:", nullptr, &OriginalDataFile::first, &AlignmentPoint::scaleX},
    {"OriginalData_HorzLYR:", nullptr, &OriginalDataFile::first, &AlignmentPoint::scaleY},
    {"OriginalData_HorzRX:", nullptr, &OriginalDataFile::second, &AlignmentPoint::machineX},
    {"OriginalData_HorzRY:", nullptr, &OriginalDataFile::second, &AlignmentPoint::machineY},
    {"OriginalData_HorzRZ:", nullptr, &OriginalDataFile::second, &AlignmentPoint::workZ},
    {"OriginalData_HorzRXR:", nullptr, &OriginalDataFile::second, &AlignmentPoint::scaleX},
    {"OriginalData_HorzRYR:", nullptr, &OriginalDataFile::second, &AlignmentPoint::scaleY},
};
// Must equal the number of entries in kOgdKeys; it sizes seen and bounds keyOf and the
// completeness checks.
constexpr int kOgdKeyCount = 13;
constexpr std::string_view kMarkerKey = "OriginalData_Marker:";

int keyOf(std::string_view line) {
    // Keys end with ':', so a whole-key prefix match is exact.
    for (int i = 0; i < kOgdKeyCount; ++i) {
        const std::string_view k = kOgdKeys[i].name;
        if (line.substr(0, k.size()) == k) return i;
    }
    return -1;
}

}  // namespace

bool parseOriginalData(std::string_view text, const std::string& source, const OriginalDataFile& base,
                       OriginalDataFile& out, std::string* error) {
    // Missing keys keep base's values, but the rule is reset so a file without a marker reads as
    // horizontal whatever base held. out is assigned only on success, so a refused file leaves it
    // untouched.
    OriginalDataFile d = base;
    d.rule = AlignmentRule::Horizontal;
    LineReader lines(text);
    std::string_view line;
    bool header = false, ended = false;
    int found = 0;
    bool seen[kOgdKeyCount] = {};
    auto refuse = [&](const std::string& why) {
        if (error) *error = source + ":" + std::to_string(lines.number()) + ": " + why;
        return false;
    };
    const CNumbers cNumbers;
    // Lines that match no key, such as comments or blank lines, are skipped. A repeated key keeps
    // its last value but counts once.
    while (lines.next(line)) {
        if (lines.number() == 1 && line == kOgdHeader) {
            header = true;
            continue;
        }
        if (line.substr(0, 4) == "#END") {
            ended = true;
            break;
        }
        const bool marker = line.substr(0, kMarkerKey.size()) == kMarkerKey;
        const int k = marker ? -1 : keyOf(line);
        if (!marker && k < 0) continue;
        const std::string_view name = marker ? kMarkerKey : std::string_view(kOgdKeys[k].name);
        // strtod skips the blanks after the key; any text after the number is ignored.
        std::string v(line.substr(name.size()));
        char* end = nullptr;
        const double value = std::strtod(v.c_str(), &end);
        if (end == v.c_str()) return refuse(std::string(name) + " holds no number");
        if (!std::isfinite(value)) return refuse(std::string(name) + " is not a finite number");
        if (marker) {
            // The marker is parsed as a number, so "2.0" is accepted but 1.5 is refused.
            if (value != 1.0 && value != 2.0) return refuse("OriginalData_Marker: must be 1 or 2");
            d.rule = static_cast<AlignmentRule>(static_cast<int>(value));
            continue;
        }
        const OgdKey& key = kOgdKeys[k];
        if (key.plain) d.*key.plain = value;
        else (d.*key.point).*key.field = value;
        if (!seen[k]) ++found;
        seen[k] = true;
    }
    if (lines.error()) {
        if (error) *error = lineErrorText(source, *lines.error());
        return false;
    }
    // With all 13 keys neither the header nor "#END" is needed. With fewer, both are, and each
    // missing key keeps base's value.
    if (!header && found < kOgdKeyCount) {
        if (error) *error = source + ": not an original-data file (no header and " + std::to_string(found) + " of 13 keys)";
        return false;
    }
    if (!ended && found < kOgdKeyCount) {
        if (error) *error = source + ": the file ends before \"#END\"";
        return false;
    }
    out = d;
    return true;
}

bool readOriginalData(const std::filesystem::path& path, const OriginalDataFile& base, OriginalDataFile& out,
                      std::string* error) {
    std::string text;
    if (!readTextFile(path, text, error, 64 * 1024)) return false;
    return parseOriginalData(text, path.string(), base, out, error);
}

// Values are printed with %f, six decimals, e.g. 12.5 becomes "OriginalData_ZeroX: 12.500000". The
// header comes first, so parseOriginalData accepts the result.
std::string formatOriginalData(const OriginalDataFile& d) {
    std::string out = std::string(kOgdHeader) + "\n";
    char buf[512];
    const CNumbers cNumbers;
    for (const OgdKey& k : kOgdKeys) {
        const double v = k.plain ? d.*k.plain : (d.*k.point).*k.field;
        std::snprintf(buf, sizeof buf, "%s %f\n", k.name, v);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "%s %d\n", std::string(kMarkerKey).c_str(), static_cast<int>(d.rule));
    out += buf;
    out += "#END\n";
    return out;
}

bool writeOriginalData(const std::filesystem::path& path, const OriginalDataFile& data, OperatorHost* host) {
    if (!writeFileAtomic(path, formatOriginalData(data))) {
        if (host) host->showMessage(kOgdWriteMessage);
        return false;
    }
    return true;
}

}  // namespace z9
