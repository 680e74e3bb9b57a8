/*
 * Reads, derives, formats and writes the camera calibration. parseCcdCalibration splits the text
 * with LineReader, takes three keys up to "#END", checks the values and builds the result through
 * CcdCalibration::from, which calls derive() for the scale factors. readCcdCalibration adds the
 * file read and an error text, and formatCcdCalibration and writeCcdCalibration produce the text
 * parseCcdCalibration reads back. Every conversion runs under CNumbers, so the decimal point is
 * "." under any locale.
 */
#include "shell/ccd_calibration.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/atomic_file.h"
#include "shell/line_reader.h"
#include "shell/operator_host.h"
#include "shell/c_numbers.h"

namespace z9 {

namespace {

// Returns true whenever the key matches, even when the value does not parse, so the || chain in
// the parser stops at the first matching key; an unparsable or non-finite value leaves `field` as
// it was.
bool readValue(std::string_view line, std::string_view key, double& field) {
    if (line.substr(0, key.size()) != key) return false;
    std::string t(line.substr(key.size()));  // whole: "%f" writes a large value with all its digits
    char* e = nullptr;
    const CNumbers cNumbers;
    double v = std::strtod(t.c_str(), &e);
    if (e != t.c_str() && std::isfinite(v)) field = v;
    return true;
}

}  // namespace

CcdCalibration CcdCalibration::from(double calX, double calY, double showFactor) {
    CcdCalibration cal;
    cal.calX = calX;
    cal.calY = calY;
    // A zero showFactor keeps the member's default.
    if (showFactor != 0.0) cal.showFactor = showFactor;
    cal.derive();
    return cal;
}

void CcdCalibration::derive() {
    // Example: calX 200, calY 100 give 5 and 10 µm per pixel; g = √50 ≈ 7.071, so kx ≈ 1.414 and
    // ky ≈ 0.707, ratio 2, magnification √20000 ≈ 141.42.
    umPerPixelX = calX != 0.0 ? 1000.0 / calX : 0.0;
    umPerPixelY = calY != 0.0 ? 1000.0 / calY : 0.0;
    // A zero scale on either axis gives no aspect correction instead of dividing by zero.
    if (umPerPixelX == 0.0 || umPerPixelY == 0.0) {
        kx = ky = 1.0;
    } else {
        const double g = std::sqrt(umPerPixelX * umPerPixelY);
        kx = g / umPerPixelX;
        ky = g / umPerPixelY;
    }
    ratio = calY != 0.0 ? calX / calY : 0.0;
    magnification = std::sqrt(std::fabs(calX * calY));
}

std::string CcdCalibration::magnificationLabel() const {
    char buf[64];
    // A zero showFactor shows 0 instead of dividing by zero.
    const double shown = showFactor != 0.0 ? magnification / showFactor : 0.0;
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, "%3.1f(%2.1f)", magnification * 0.3125, shown);
    return buf;
}

bool parseCcdCalibration(std::string_view text, CcdCalibration& out, std::optional<LineError>* refused) {
    // X and Y start at 0 so a file missing either key counts as unusable.
    double calX = 0.0, calY = 0.0, show = CcdCalibration::kDefaultShowFactor;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.substr(0, 4) == "#END") break;
        readValue(line, "CCDCalibrationX:", calX) || readValue(line, "CCDCalibrationY:", calY) ||
            readValue(line, "CCDCalibrationShow:", show);
    }
    if (refused) *refused = lines.error();
    // The file holds six decimals: a value that would be written as 0.000000 counts as 0 (a show
    // factor of 0 means the default one, a magnification of 0 is not usable).
    constexpr double kSmallestWritten = 0.0000005;
    if (std::fabs(show) < kSmallestWritten) show = 0.0;
    // Example: calX 300, calY 100 give a ratio of 3, so both reset to 1.0 while the read show
    // factor is kept.
    const bool usable = !lines.error() && calX >= kSmallestWritten && calY >= kSmallestWritten &&
                        calX / calY <= 2.0 && calY / calX <= 2.0;
    out = usable ? CcdCalibration::from(calX, calY, show) : CcdCalibration::from(1.0, 1.0, show);
    return usable;
}

bool readCcdCalibration(const std::filesystem::path& path, CcdCalibration& out, std::string* error) {
    std::string text;
    if (!readTextFile(path, text, error, 64 * 1024)) {
        out = CcdCalibration::from(1.0, 1.0);
        return false;
    }
    std::optional<LineError> refused;
    const bool usable = parseCcdCalibration(text, out, &refused);
    // Success leaves an empty error; a refused line takes precedence over the generic "no usable
    // calibration".
    if (error) *error = refused ? lineErrorText(path, *refused) : usable ? "" : path.string() + ": no usable calibration";
    return usable;
}

std::string formatCcdCalibration(const CcdCalibration& cal) {
    // The comment line is "#CCD 倍率" in the machine's Big5 encoding.
    std::string out = "#CCD \xAD\xBF\xB2\x76\n";
    char buf[400];
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, "CCDCalibrationX: %f\n", cal.calX);
    out += buf;
    std::snprintf(buf, sizeof buf, "CCDCalibrationY: %f\n", cal.calY);
    out += buf;
    std::snprintf(buf, sizeof buf, "CCDCalibrationShow: %f\n", cal.showFactor);
    out += buf;
    out += "#END\n";
    return out;
}

bool writeCcdCalibration(const std::filesystem::path& path, const CcdCalibration& cal, OperatorHost* host) {
    if (!writeFileAtomic(path, formatCcdCalibration(cal))) {
        if (host) host->showMessage(kCcdCalibrationWriteMessage);
        return false;
    }
    return true;
}

}  // namespace z9
