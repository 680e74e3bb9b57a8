/*
 * Writes and reads the text files of the stage error compensation: the main and band files of an
 * axis, the squareness file and glass-ruler standards. Every reader loads the whole file through
 * readTextFile with a size cap, walks it with LineReader, and reports a refused line as
 * "file:line: reason" through lineErrorText. Numbers go through strictNumber, so trailing text or
 * a non-finite value is refused wherever a value is required. separateGlassStandard chains
 * readGlassStandard, GlassStandard::at and glassStandardText, then writes the result through
 * writeFileAtomic.
 */
#include "coords/compensation_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "shell/atomic_file.h"
#include "shell/line_reader.h"

namespace z9 {

namespace {

// 4 << 20 is 4,194,304, the size limit handed to readTextFile for every file read here.
constexpr std::size_t kMaxFile = 4u << 20;

// snprintf cuts a result longer than the buffer at its size rather than writing past it.
std::string fmt(const char* f, double v) {
    char b[96];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string fmtInt(const char* f, int v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// A whole number or a finite real, nothing after it but blanks.
bool strictNumber(const std::string& s, double& v) {
    // strtod skips leading blanks and reads as much as forms a number, so "12.5  " passes, while
    // "12.5mm", an empty string and an overflowing "1e999" (infinite after strtod) are refused.
    const char* begin = s.c_str();
    char* end = nullptr;
    v = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0' && std::isfinite(v);
}

}  // namespace

// Two header comment lines, the point count, the band count taken from the vector's size, then one
// line per band in %f form (150000 becomes "CompensationSection: 150000.000000"), closed by
// "#END", where the loaders stop reading.
std::string compensationMainText(int points, const std::vector<double>& bandsUm) {
    std::string s =
        "#It's an Dori Zampensation Main Data File. It was made by VORTANE DORI ZA., LTD.\n"
        "#It's very important for ZETA900 system. Please don't change or delete it.\n";
    s += fmtInt("TotalPoint: %d\n", points);
    s += fmtInt("TotalSect: %d\n", static_cast<int>(bandsUm.size()));
    s += "#CompensationSectionPoint\n";
    for (double b : bandsUm) s += fmt("CompensationSection: %f\n", b);
    return s + "#END\n";
}

// Marks are written as interleaved EachValueACS and RealValueACS pairs; the loop stops at the
// shorter list, and readBandFile separates the two kinds again into their own lists.
std::string compensationBandText(int intervalMm, const std::vector<double>& rawUm, const std::vector<double>& trueUm) {
    std::string s = "#It's an Dori Zampensation Value File. It was made by VORTANE DORI ZA., LTD.\n";
    s += fmtInt("TotalACS: %d\n", static_cast<int>(rawUm.size()));
    s += fmtInt("IntervalACS: %d\n", intervalMm);
    s += "#CompensationValue\n";
    for (std::size_t i = 0; i < rawUm.size() && i < trueUm.size(); ++i) {
        s += fmt("EachValueACS: %f\n", rawUm[i]);
        s += fmt("RealValueACS: %f\n", trueUm[i]);
    }
    return s + "#END\n";
}

// Reads up to "#END", skipping comment lines and unknown keys; out is cleared first, and TotalACS
// is optional: declared stays −1 when absent and is compared with the values only when present.
bool readBandFile(const std::filesystem::path& file, BandFile& out, std::string* error) {
    out = BandFile{};
    auto fail = [&](int line, const std::string& why) {
        if (error) *error = line > 0 ? lineErrorText(file, LineError{line, why}) : file.string() + ": " + why;
        return false;
    };
    std::string content;
    if (!readTextFile(file, content, error, kMaxFile)) return false;
    LineReader lines(content);
    std::string_view line;
    int declared = -1;
    while (lines.next(line)) {
        if (line.rfind("#END", 0) == 0) break;
        std::istringstream ls{std::string(line)};
        std::string key, rest;
        if (!(ls >> key) || key[0] == '#') continue;
        std::getline(ls, rest);
        double v = 0;
        const bool number = strictNumber(rest, v);
        if (key == "TotalACS:" || key == "IntervalACS:") {
            // Counts accept 0 to 100000 and are truncated to int, so "12.7" is stored as 12; the
            // conditional picks which variable receives it.
            if (!number || v < 0 || v > 100000) return fail(lines.number(), key + " needs a count");
            (key == "TotalACS:" ? declared : out.intervalMm) = static_cast<int>(v);
        } else if (key == "EachValueACS:" || key == "RealValueACS:") {
            if (!number) return fail(lines.number(), key + " is not a finite number");
            auto& list = key == "EachValueACS:" ? out.raw : out.truth;
            // Each list must rise strictly: 1.0 followed by 1.0 is refused. The size cap is
            // checked after the push, so the 100001st value refuses the file.
            if (!list.empty() && !(v > list.back())) return fail(lines.number(), key + " values do not ascend");
            list.push_back(v);
            if (list.size() > 100000) return fail(lines.number(), "too many values");
        }
    }
    // A line that LineReader itself refused is reported with its own line number and reason.
    if (lines.error()) return fail(lines.error()->line, lines.error()->reason);
    // The two lists must be equal and non-empty; 5 raw with 4 true values fail here, before the
    // TotalACS comparison.
    if (out.raw.empty() || out.raw.size() != out.truth.size())
        return fail(0, "the numbers of raw and true values disagree or are zero");
    if (declared >= 0 && declared != static_cast<int>(out.raw.size()))
        return fail(0, "TotalACS does not match the values");
    out.points = static_cast<int>(out.raw.size());
    return true;
}

// --- squareness ---------------------------------------------------------------------------------

std::string squarenessText(double rad) {
    // The angle is stored in units of 1e-7 rad: 0.0001 rad is written as "RightAngleCompen:
    // 1000.000000", and readSquarenessFile multiplies by 1e-7 to get it back.
    return "#It's an Dori Zampensation Right Angle Data File. It was made by VORTANE DORI ZA., LTD.\n"
           "#It's very important for ZETA900 system. Please don't change or delete it.\n" +
           fmt("RightAngleCompen: %lf\n", rad * 1e7) + "#END\n";
}

bool writeSquarenessFile(const std::filesystem::path& file, double rad, std::string* error) {
    if (!writeFileAtomic(file, squarenessText(rad), error)) {
        // The wrapped message keeps the reason from writeFileAtomic in parentheses.
        if (error) *error = "Can't open Dori Zampensation Right Angle file. (" + *error + ")";
        return false;
    }
    return true;
}

std::optional<double> readSquarenessFile(const std::filesystem::path& file, std::string* message) {
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, returns nullopt with message
    // untouched, which loadSquareness takes as nothing to report.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::string content, why;
    if (!readTextFile(file, content, &why, kMaxFile)) {
        if (message) *message = why;
        return std::nullopt;
    }
    LineReader lines(content);
    std::string_view line;
    while (lines.next(line)) {
        // Only the first RightAngleCompen line counts, and this reader does not stop at "#END"; 17
        // is the length of the key with its colon.
        if (line.rfind("RightAngleCompen:", 0) != 0) continue;
        double v = 0;
        if (!strictNumber(std::string(line.substr(17)), v)) {
            if (message) *message = lineErrorText(file, {lines.number(), "the squareness is not a number; ignored"});
            return std::nullopt;
        }
        const double rad = v * 1e-7;
        // The limit applies after scaling: a stored 100000 is exactly 0.01 rad and accepted,
        // 100001 is refused.
        if (std::abs(rad) > kMaxSquarenessRad) {
            if (message) *message = lineErrorText(file, {lines.number(), "the squareness exceeds 0.01 rad; ignored"});
            return std::nullopt;
        }
        return rad;
    }
    // Without a usable line, the message names the refusal from LineReader when there is one,
    // otherwise the missing key.
    if (message)
        *message = lines.error() ? lineErrorText(file, *lines.error())
                                 : file.string() + ": no RightAngleCompen line; ignored";
    return std::nullopt;
}

// --- glass-ruler standards ----------------------------------------------------------------------

std::optional<double> GlassStandard::at(double nominal) const {
    // Linear search with a 1e-6 mm tolerance, so a double such as 20.0 computed by a caller
    // matches the stored int 20.
    for (std::size_t i = 0; i < nominalMm.size(); ++i)
        if (std::abs(nominalMm[i] - nominal) < 1e-6) return trueMm[i];
    return std::nullopt;
}

// Loads all entries or none: refuse resets out, so a bad line after 39 good marks drops those 39
// too.
StandardLoad readGlassStandard(const std::filesystem::path& file, GlassStandard& out) {
    out = GlassStandard{};
    StandardLoad r;
    std::string content;
    if (!readTextFile(file, content, &r.detail, kMaxFile)) {
        r.textId = 6047;
        return r;
    }
    auto refuse = [&](int line, const std::string& why) {
        r.textId = 6048;
        r.detail = lineErrorText(file, {line, why});
        out = GlassStandard{};
        return r;
    };
    LineReader lines(content);
    std::string_view line;
    while (lines.next(line)) {
        if (line.rfind("#END", 0) == 0) break;
        if (line.rfind("STDGlassRuler:", 0) != 0) continue;
        std::istringstream ls{std::string(line.substr(14))};
        std::string nominalText, trueText, extra;
        ls >> nominalText >> trueText;
        double nominal = 0, truth = 0;
        // Exactly two numbers must follow the key; a third token refuses the line.
        if (!strictNumber(nominalText, nominal) || !strictNumber(trueText, truth) || (ls >> extra))
            return refuse(lines.number(), "the mark needs a nominal and a true position");
        // The magnitude bound keeps the later cast to int in range.
        if (nominal != std::floor(nominal) || std::abs(nominal) > 100000)
            return refuse(lines.number(), "the nominal position is not a whole number of mm");
        if (!out.nominalMm.empty() && nominal <= out.nominalMm.back())
            return refuse(lines.number(), "the nominal positions do not ascend");
        // The count is checked before the push, so 151 entries are accepted and a 152nd is
        // refused.
        if (static_cast<int>(out.size()) >= kMaxRulerPoints)
            return refuse(lines.number(), "more than 151 marks");
        out.nominalMm.push_back(static_cast<int>(nominal));
        out.trueMm.push_back(truth);
    }
    if (lines.error()) return refuse(lines.error()->line, lines.error()->reason);
    // A file without any entry before "#END" is reported as not a standard file, with no line
    // number.
    if (out.size() == 0) {
        r.textId = 6048;
        r.detail = file.string() + ": no STDGlassRuler line";
        return r;
    }
    r.ok = true;
    return r;
}

std::string glassStandardText(const GlassStandard& s) {
    std::string t;
    char b[96];
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Fixed widths give "STDGlassRuler:   10   10.000512" for mark 10 at 10.000512 mm; no
        // header lines are written, and readGlassStandard reads this layout back.
        std::snprintf(b, sizeof b, "STDGlassRuler:%5d%12.6lf\n", s.nominalMm[i], s.trueMm[i]);
        t += b;
    }
    return t + "#END\n";
}

bool separateGlassStandard(const std::filesystem::path& source, int startMm, const std::string& suffix,
                           std::filesystem::path* written, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // All checks and the load of the source run before anything is written, and the first one that
    // fails supplies the error.
    if (source.empty()) return fail("Must have a file name !");
    if (suffix.empty()) return fail("Must have a file name ! (the suffix of the new file is empty)");
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) return fail("Glass standard file doesn't exist !");
    if (startMm < 0 || startMm % 10 != 0) return fail("The start mark must be a multiple of 10 mm.");
    GlassStandard old;
    const auto load = readGlassStandard(source, old);
    if (!load.ok) return fail("Can't Load Glass standard file ! " + load.detail);
    const auto base = old.at(startMm);
    // Without the start mark in the source there is no offset to subtract.
    if (!base) return fail("The standard has no mark at " + std::to_string(startMm) + " mm.");
    GlassStandard out;
    // Marks k = 0 to 60 give nominal 0 to 600 mm, and gaps in the source are skipped. Start 20
    // with source marks 0 to 100 in steps of 10 yields nominal 0 to 80, the first true value being
    // old(20) − old(20) = 0.
    for (int k = 0; k <= 60; ++k) {
        const auto v = old.at(startMm + k * 10.0);
        if (!v) continue;
        out.nominalMm.push_back(k * 10);
        out.trueMm.push_back(*v - *base);
    }
    // Source "STD.TXT" with suffix "_B" becomes "STD_B.TXT" in the same folder.
    std::filesystem::path target = source;
    target.replace_extension();
    target += suffix + ".TXT";
    // equivalent compares the files themselves, so another spelling of the source path is caught;
    // a target that does not exist yet compares false and the write goes ahead.
    if (std::filesystem::equivalent(target, source, ec)) return fail("The new file would replace its source.");
    std::string why;
    if (!writeFileAtomic(target, glassStandardText(out), &why)) return fail("Can't open CheckLine.TXT file. " + why);
    if (written) *written = target;
    return true;
}

}  // namespace z9
