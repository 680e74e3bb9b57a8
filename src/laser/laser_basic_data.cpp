/*
 * Reads and writes the laser basic data as "Key: value" lines. Each key is tied to a BasicData
 * field through one table, and both the reader and the writer walk that table. The reader fills a
 * copy and assigns it to the caller's data only after the whole text has parsed, so a refused file
 * leaves the data unchanged. The writer emits every key in table order, then "#END".
 * parseStrictNumber uses the reader's number rule for values typed into the dialog.
 */
#include "laser/laser_basic_data.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/c_numbers.h"
#include "shell/line_reader.h"

namespace z9::laser {

namespace {

// One key: the line prefix, colon included, and a pointer to the BasicData member it sets, so one
// loop serves every field.
struct Key {
    const char* name;
    double BasicData::*field;
};
// The written file lists the lines in this order. Reading matches by prefix, and with the colon no
// key is a prefix of another.
constexpr Key kKeys[] = {
    {"LaserBase:", &BasicData::base},
    {"LaserSoild:", &BasicData::soild},
    {"LaserTolerance:", &BasicData::tolerance},
    {"LaserCompensationHigh:", &BasicData::compensationHigh},
    {"LaserCompensation:", &BasicData::compensation},
    {"LaserSetVar:", &BasicData::setVar},
    {"LaserFaultCalibration:", &BasicData::faultCalibration},
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Takes one decimal number after trimming blanks and tabs, with an optional leading '+' stripped
// because from_chars refuses it. Empty text, trailing characters or a non-finite result give
// nothing: " +0.05 " gives 0.05, "0.05mm" gives nothing.
std::optional<double> number(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

bool readBasicData(const std::filesystem::path& path, BasicData& data, std::string* error) {
    std::error_code ec;
    // A missing file counts as success and leaves `data` as it was.
    if (!std::filesystem::exists(path, ec)) return true;
    std::string text;
    if (!readTextFile(path, text, error, 1u << 20)) return false;
    BasicData out = data;
    LineReader lines(text);
    std::string_view line;
    auto refuse = [&](int n, const std::string& why) {
        if (error) *error = lineErrorText(path, LineError{n, why});
        return false;
    };
    while (lines.next(line)) {
        const auto t = trim(line);
        // Reading stops at "#END", so nothing after it is checked. Blank lines and other '#' lines
        // are skipped.
        if (t.rfind("#END", 0) == 0) break;
        if (t.empty() || t.front() == '#') continue;
        bool known = false;
        for (const auto& k : kKeys) {
            const std::string_view name = k.name;
            if (t.rfind(name, 0) != 0) continue;
            known = true;
            const auto v = number(t.substr(name.size()));
            // A known key with no number, or with more than one word after it, refuses the whole
            // file at this line.
            if (!v) return refuse(lines.number(), std::string("\"") + k.name + "\" needs one number");
            out.*k.field = *v;
            break;
        }
        // Any line that is not a comment and not a known key refuses the file. Only its first 40
        // characters are quoted in the error.
        if (!known) return refuse(lines.number(), "unknown line \"" + std::string(t.substr(0, 40)) + "\"");
    }
    if (lines.error()) return refuse(lines.error()->line, lines.error()->reason);
    data = out;
    return true;
}

std::string basicDataText(const BasicData& data) {
    // Keeps the decimal point as "." while this object lives, so the "%f" below cannot write a
    // comma.
    const CNumbers cNumbers;  // "." whatever the desktop locale
    std::string s;
    char buf[128];
    for (const auto& k : kKeys) {
        // "%f" writes six decimals, so setVar 0.05 becomes "LaserSetVar: 0.050000".
        std::snprintf(buf, sizeof buf, "%s %f\n", k.name, data.*k.field);
        s += buf;
    }
    s += "#END\n";
    return s;
}

bool writeBasicData(const std::filesystem::path& path, const BasicData& data, std::string* error) {
    return writeFileAtomic(path, basicDataText(data), error);
}

// Same rule as the file reader: one plain number with blanks around it allowed. `nonNegative`
// refuses any value below zero.
std::optional<double> parseStrictNumber(const std::string& text, bool nonNegative) {
    auto v = number(text);
    if (!v) return std::nullopt;
    if (nonNegative && *v < 0) return std::nullopt;
    return v;
}

}  // namespace z9::laser
