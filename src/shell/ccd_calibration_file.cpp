/*
 * Reads and writes the calibration file as plain X, Y and show values without derived factors.
 * parseCcdCalibration splits the text at '\n' itself, takes the three keys until "#END" and resets
 * X and Y to 1.0 when they are unusable. readCcdCalibration wraps it with a size-limited file
 * read, and formatCcdCalibration writes the text parseCcdCalibration reads back.
 */
#include "shell/ccd_calibration_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/atomic_file.h"
#include "shell/operator_host.h"

namespace z9 {

namespace {

// True on a key match even if the value is unparsable, so the caller's || chain stops there; a bad
// or non-finite value keeps the field unchanged.
bool readValue(std::string_view line, std::string_view key, double& field) {
    if (line.substr(0, key.size()) != key) return false;
    // At most 64 characters after the key are copied for strtod.
    std::string t(line.substr(key.size(), 64));
    char* e = nullptr;
    double v = std::strtod(t.c_str(), &e);
    if (e != t.c_str() && std::isfinite(v)) field = v;
    return true;
}

}  // namespace

bool parseCcdCalibration(std::string_view text, CcdCalibrationValues& out) {
    CcdCalibrationValues v;
    // Zero starts make a missing X or Y key fail the check below.
    v.calX = 0.0;
    v.calY = 0.0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Past the last line this lands one beyond the size, which ends the loop.
        pos = end + 1;
        if (line.substr(0, 4) == "#END") break;
        readValue(line, "CCDCalibrationX:", v.calX) || readValue(line, "CCDCalibrationY:", v.calY) ||
            readValue(line, "CCDCalibrationShow:", v.show);
    }
    // On a reset only X and Y become 1.0; the show value read from the file is kept.
    out = v;
    const bool usable = v.calX > 0.0 && v.calY > 0.0 && v.calX / v.calY <= 2.0 && v.calY / v.calX <= 2.0;
    if (!usable) {
        out.calX = 1.0;
        out.calY = 1.0;
        return false;
    }
    return true;
}

bool readCcdCalibration(const std::filesystem::path& path, CcdCalibrationValues& out) {
    std::string text;
    // A missing or oversized file gives the struct defaults: 1.0 for both axes and the default
    // show factor.
    if (!readFileLimited(path, text, 64 * 1024)) {
        out = CcdCalibrationValues{};
        return false;
    }
    return parseCcdCalibration(text, out);
}

std::string formatCcdCalibration(const CcdCalibrationValues& v) {
    // The comment line is "#CCD 倍率" in the machine's Big5 encoding.
    std::string out = "#CCD \xAD\xBF\xB2\x76\n";
    char buf[400];
    std::snprintf(buf, sizeof buf, "CCDCalibrationX: %f\n", v.calX);
    out += buf;
    std::snprintf(buf, sizeof buf, "CCDCalibrationY: %f\n", v.calY);
    out += buf;
    std::snprintf(buf, sizeof buf, "CCDCalibrationShow: %f\n", v.show);
    out += buf;
    out += "#END\n";
    return out;
}

bool writeCcdCalibration(const std::filesystem::path& path, const CcdCalibrationValues& v, OperatorHost* host) {
    if (!writeFileAtomic(path, formatCcdCalibration(v))) {
        if (host) host->showMessage(kCcdCalibrationWriteMessage);
        return false;
    }
    return true;
}

}  // namespace z9
