/*
 * Checks calibration pairs, reads the scale keys of a named calibration file and writes one.
 * parseCcdFile gathers key values line by line and refuses at the first bad value. Only then does
 * it pass the pair through calibrationProblem, the same check writeNamedCcd makes before writing.
 * The three message functions fetch numbered texts.
 */
#include "coords/ccd_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/atomic_file.h"
#include "shell/c_numbers.h"
#include "shell/line_reader.h"
#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9 {

std::string ccdSaveFailedMessage() { return text(6600); }
std::string ccdNotCalibrationMessage() { return text(6601); }
std::string ccdUnreadableMessage() { return text(6602); }

namespace {

// The value after `key`, as "%s %lf" reads it; nullopt when the line holds no number there.
std::optional<double> valueAfter(std::string_view line, std::size_t keyLength) {
    std::string t(line.substr(keyLength));
    const CNumbers cNumbers;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return std::nullopt;
    return v;
}

bool startsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

}  // namespace

std::optional<std::string> calibrationProblem(double calX, double calY) {
    if (!std::isfinite(calX) || !std::isfinite(calY)) return "the magnification is not a finite number";
    if (!(calX > 0.0) || !(calY > 0.0)) return "the magnification must be greater than 0";
    // Example: 300 and 100 give a ratio of 3 and are refused; 200 and 100, exactly 2, are taken.
    // Both values are positive by now, so neither division is by zero.
    if (calX / calY > 2.0 || calY / calX > 2.0) return "CalX and CalY differ by more than a factor of 2";
    return std::nullopt;
}

CcdFileRead parseCcdFile(std::string_view text, const std::string& source) {
    CcdFileRead r;
    // Every early return keeps NotCalibration; only a complete, checked pair reaches Loaded.
    r.status = CcdFileStatus::NotCalibration;
    std::optional<double> x, y;
    LineReader lines(text);
    std::string_view line;
    auto refuse = [&](const std::string& why) {
        r.reason = source + ":" + std::to_string(lines.number()) + ": " + why;
        return r;
    };
    while (lines.next(line)) {
        if (startsWith(line, "#END")) break;
        struct Key {
            std::string_view name;
            std::optional<double>* slot;
        };
        // Declared per line, so showFactor changes only on a "CCDCalibrationShow:" line. The last
        // such line wins, as does the last X or Y line.
        std::optional<double> show;
        const Key keys[] = {{"CCDCalibrationX:", &x}, {"CCDCalibrationY:", &y}, {"CCDCalibrationShow:", &show}};
        // The first key a line starts with takes the line; the remaining keys are not tried.
        for (const Key& k : keys) {
            if (!startsWith(line, k.name)) continue;
            const auto v = valueAfter(line, k.name.size());
            if (!v) return refuse(std::string(k.name) + " holds no number");
            if (!std::isfinite(*v)) return refuse(std::string(k.name) + " is not a finite number");
            if (!(*v > 0.0)) return refuse(std::string(k.name) + " must be greater than 0");
            *k.slot = *v;
            break;
        }
        if (show) r.values.showFactor = show;
    }
    if (lines.error()) {
        r.reason = lineErrorText(source, *lines.error());
        return r;
    }
    // When both keys are missing, X is the one named.
    if (!x || !y) {
        r.reason = source + ": " + (!x ? "CCDCalibrationX:" : "CCDCalibrationY:") + " is missing";
        return r;
    }
    if (auto why = calibrationProblem(*x, *y)) {
        r.reason = source + ": " + *why;
        return r;
    }
    r.values.calX = *x;
    r.values.calY = *y;
    r.status = CcdFileStatus::Loaded;
    return r;
}

CcdFileRead readCcdFile(const std::filesystem::path& path) {
    std::string text, error;
    // exists gets an error_code so a failed check answers false rather than throwing, and the
    // reason then says "no such file".
    if (!readTextFile(path, text, &error, 64 * 1024)) {
        CcdFileRead r;
        r.status = CcdFileStatus::Unreadable;
        std::error_code ec;
        r.reason = path.string() + (std::filesystem::exists(path, ec) ? ": cannot be read" : ": no such file");
        return r;
    }
    return parseCcdFile(text, path.string());
}

std::string formatNamedCcd(double calX, double calY) {
    std::string out = "#CCD \xAD\xBF\xB2\x76\n";  // "#CCD 倍率" in Big5
    char buf[400];
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, "CCDCalibrationX: %f\nCCDCalibrationY: %f\n#END\n", calX, calY);
    return out + buf;
}

bool writeNamedCcd(const std::filesystem::path& path, double calX, double calY, OperatorHost* host) {
    // Refused values and a failed write show the same message; refused values are never written.
    if (calibrationProblem(calX, calY) || !writeFileAtomic(path, formatNamedCcd(calX, calY))) {
        if (host) host->showMessage(ccdSaveFailedMessage());
        return false;
    }
    return true;
}

}  // namespace z9
