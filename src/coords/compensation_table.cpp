/*
 * Holds the per-band raw-to-true position tables of one axis and loads them from a main file plus
 * one band file per band. CompensationTable stores all bands back to back in two flat vectors,
 * points entries per band; bandFor picks a band by nearest band position, and lookup or
 * inverseLookup interpolate inside it, returning the input unchanged while the table is inactive.
 * loadCompensationTable deactivates the table first and calls set only after every file passed its
 * checks, so a refused load leaves it inactive.
 */
#include "coords/compensation_table.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string_view>

#include "shell/atomic_file.h"
#include "shell/line_reader.h"
#include "shell/units.h"

namespace z9 {

bool CompensationTable::set(std::vector<double> bands, int points, std::vector<double> raw,
                            std::vector<double> truth) {
    // Cleared first so a rejected set leaves the table inactive rather than holding its old data.
    active_ = false;
    const std::size_t m = bands.size();
    // raw needs points values per band: 3 bands of 5 points need exactly 15 raw and 15 true
    // values.
    if (m == 0 || points <= 0 || raw.size() != m * static_cast<std::size_t>(points) || truth.size() != raw.size())
        return false;
    bands_ = std::move(bands);
    points_ = points;
    raw_ = std::move(raw);
    true_ = std::move(truth);
    active_ = true;
    return true;
}

int CompensationTable::bandFor(double v) const {
    const int m = bandCount();
    // Band borders lie midway between band positions: with bands 0, 100000 and 200000, v below
    // 50000 gives 0, from 50000 to below 150000 gives 1, anything else 2; with no bands the result
    // is 0.
    for (int i = 0; i + 1 < m; ++i)
        if ((bands_[i] + bands_[i + 1]) / 2.0 > v) return i;
    return m > 0 ? m - 1 : 0;
}

double CompensationTable::interpolate(double x, const double* from, const double* to, int n) {
    // At or below the first table point the value passes through; above the last it shifts by the
    // last correction, so with last raw 100 and true 100.002, x 105 gives 105.002.
    if (x <= from[0]) return x;
    if (x > from[n - 1]) return x - from[n - 1] + to[n - 1];
    for (int k = 0; k < n; ++k) {
        if (x == from[k]) return to[k];
        // Linear between neighbours: raw 10 and 20 with true 10.004 and 20.010 turn x 15 into
        // 10.004 + 0.5 × 10.006 = 15.007.
        if (k + 1 < n && from[k] < x && x < from[k + 1])
            return to[k] + (x - from[k]) / (from[k + 1] - from[k]) * (to[k + 1] - to[k]);
    }
    return x;  // table points not ascending around x: leave it uncorrected
}

double CompensationTable::lookup(double x, int b) const {
    if (!active_ || points_ <= 0) return x;
    // A band number out of range clamps to the first or last band instead of failing.
    if (b < 0) b = 0;
    if (b >= bandCount()) b = bandCount() - 1;
    const std::size_t off = static_cast<std::size_t>(b) * points_;
    return interpolate(x, raw_.data() + off, true_.data() + off, points_);
}

double CompensationTable::inverseLookup(double x, int b) const {
    if (!active_ || points_ <= 0) return x;
    if (b < 0) b = 0;
    if (b >= bandCount()) b = bandCount() - 1;
    const std::size_t off = static_cast<std::size_t>(b) * points_;
    // Swapping the two lists inverts the mapping, taking a true position back to a raw one.
    return interpolate(x, true_.data() + off, raw_.data() + off, points_);
}

std::filesystem::path bandFileName(const std::filesystem::path& mainFile, double bandUm) {
    char ext[40];
    // The extension is the band position in mm rounded to a whole number: main file "ACSDataX.TXT"
    // with band 150000 µm gives "ACSDataX.150".
    std::snprintf(ext, sizeof ext, ".%.0f", bandUm / 1000.0);
    std::filesystem::path p = mainFile;
    p.replace_extension(ext);
    return p;
}

namespace {

// Splits a text file into "key value" pairs until "#END"; the value is parsed as a number.
struct KeyValue {
    std::string key;
    double value = 0.0;
    bool hasValue = false;
    int line = 0;
};

// A refused line (shell/line_reader.h) ends the reading and is left in `refused`.
std::vector<KeyValue> readKeyValues(const std::string& content, std::optional<LineError>& refused) {
    std::vector<KeyValue> out;
    LineReader lines(content);
    std::string_view line;
    while (lines.next(line)) {
        if (line.rfind("#END", 0) == 0) break;
        std::istringstream ls{std::string(line)};
        KeyValue kv;
        // Blank lines are skipped; a key without a number is still kept with hasValue false, and
        // the callers ignore it.
        if (!(ls >> kv.key)) continue;
        std::string rest;
        std::getline(ls, rest);
        kv.hasValue = parseNumber(rest, kv.value);
        kv.line = lines.number();
        out.push_back(kv);
    }
    refused = lines.error();
    return out;
}

constexpr std::size_t kMaxFile = 4u << 20;
constexpr int kMaxPoints = 100000;
constexpr int kMaxBands = 1000;

}  // namespace

CompensationLoad loadCompensationTable(const std::filesystem::path& mainFile, CompensationTable& table) {
    CompensationLoad result;
    table.deactivate();
    std::error_code ec;
    // A missing main file is not an error: the result stays unloaded with textId 0, and the table
    // stays inactive.
    if (!std::filesystem::exists(mainFile, ec)) return result;
    std::string content;
    if (!readFileLimited(mainFile, content, kMaxFile)) {
        result.textId = 6035;
        result.detail = mainFile.string();
        return result;
    }
    int points = 0;
    int sections = 0;
    std::vector<double> bands;
    std::optional<LineError> refused;
    const auto mainValues = readKeyValues(content, refused);
    if (refused) {
        result.textId = 6036;
        result.detail = lineErrorText(mainFile, *refused);
        return result;
    }
    for (const auto& kv : mainValues) {
        if (!kv.hasValue) continue;
        // Counts outside the limits are refused below; a huge value must not reach the conversion.
        if (kv.key == "TotalPoint:") points = kv.value >= 0 && kv.value <= kMaxPoints ? static_cast<int>(kv.value) : -1;
        else if (kv.key == "TotalSect:") sections = kv.value >= 0 && kv.value <= kMaxBands ? static_cast<int>(kv.value) : -1;
        else if (kv.key == "CompensationSection:" && bands.size() < static_cast<std::size_t>(kMaxBands))
            bands.push_back(kv.value);
    }
    // The −1 set above for a count out of range also fails here.
    if (points <= 0 || points > kMaxPoints || sections <= 0 || sections > kMaxBands) {
        result.textId = 6036;
        result.detail = mainFile.string();
        return result;
    }
    // Band entries beyond TotalSect are dropped before the ascending check, and fewer entries than
    // declared are refused below.
    if (static_cast<int>(bands.size()) > sections) bands.resize(sections);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (!std::isfinite(bands[i]) || (i > 0 && !(bands[i] > bands[i - 1]))) {
            result.textId = 6036;
            result.detail = mainFile.string() + ": the band positions are not finite and ascending";
            return result;
        }
    }
    if (static_cast<int>(bands.size()) < sections) {
        result.textId = 6036;
        result.detail = mainFile.string();
        return result;
    }
    std::vector<double> raw, truth;
    // Every band contributes exactly points values, so the room for all bands is reserved at once.
    raw.reserve(static_cast<std::size_t>(points) * bands.size());
    truth.reserve(raw.capacity());
    for (double band : bands) {
        const auto bandFile = bandFileName(mainFile, band);
        std::string bandText;
        // A missing or unreadable file for any one band refuses the whole table.
        if (!std::filesystem::exists(bandFile, ec) || !readFileLimited(bandFile, bandText, kMaxFile)) {
            result.textId = 6035;
            result.detail = bandFile.string();
            return result;
        }
        std::vector<double> r, t;
        bool tooMany = false;
        const auto bandValues = readKeyValues(bandText, refused);
        if (refused) {
            result.textId = 6036;
            result.detail = lineErrorText(bandFile, *refused);
            return result;
        }
        for (const auto& kv : bandValues) {
            if (!kv.hasValue) continue;
            if ((kv.key == "EachValueACS:" || kv.key == "RealValueACS:") && !std::isfinite(kv.value)) {
                // An overflowing number ("1e999") would make every lookup infinite.
                result.textId = 6036;
                result.detail = lineErrorText(bandFile, LineError{kv.line, kv.key + " is not a finite number"});
                return result;
            }
            if (kv.key == "EachValueACS:") {
                // Values beyond points are only flagged, so no band list grows past points, and
                // the band is refused after the loop.
                if (static_cast<int>(r.size()) >= points) tooMany = true;
                else r.push_back(kv.value);
            } else if (kv.key == "RealValueACS:") {
                if (static_cast<int>(t.size()) >= points) tooMany = true;
                else t.push_back(kv.value);
            }
        }
        // Both lists must hold exactly points values.
        if (tooMany || r.empty() || t.empty() || static_cast<int>(r.size()) != points ||
            static_cast<int>(t.size()) != points) {
            result.textId = 6036;
            result.detail = bandFile.string();
            return result;
        }
        // The lookups walk the marks in order: positions that do not ascend would be skipped.
        for (int k = 1; k < points; ++k) {
            if (!(r[k] > r[k - 1]) || !(t[k] > t[k - 1])) {
                result.textId = 6036;
                result.detail = bandFile.string() + ": the positions do not ascend at mark " + std::to_string(k);
                return result;
            }
        }
        // Appending in band order keeps band b at offset b × points, where lookup expects it.
        raw.insert(raw.end(), r.begin(), r.end());
        truth.insert(truth.end(), t.begin(), t.end());
    }
    // set repeats the size checks; if it refuses, the table stays inactive and the main file is
    // reported.
    if (!table.set(std::move(bands), points, std::move(raw), std::move(truth))) {
        result.textId = 6036;
        result.detail = mainFile.string();
        return result;
    }
    result.loaded = true;
    return result;
}

}  // namespace z9
