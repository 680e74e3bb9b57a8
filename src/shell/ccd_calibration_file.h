#pragma once
// The camera magnification kept between runs: "CCDCalibration.dat" in the home folder with the
// pixels per millimetre in X and Y and the magnification shown to the operator.
#include <filesystem>
#include <string>
#include <string_view>

namespace z9 {

class OperatorHost;

struct CcdCalibrationValues {
    double calX = 1.0;  // pixels per millimetre
    double calY = 1.0;
    double show = 139.089;  // "CCDCalibrationShow:": divisor of the lens display
};

inline constexpr const char* kCcdCalibrationFileName = "CCDCalibration.dat";
inline constexpr const char* kCcdCalibrationMissingMessage =
    "Can't open CCD calibration file or it's wrong. Please do it again.";
inline constexpr const char* kCcdCalibrationWriteMessage = "Can't open CCDCalibration data file.";

// Reads the three keys until "#END". A missing file, a zero, negative or non-finite value or an
// X/Y ratio above 2 gives 1.0 for both. Returns false when the values were reset that way.
bool parseCcdCalibration(std::string_view text, CcdCalibrationValues& out);
bool readCcdCalibration(const std::filesystem::path& path, CcdCalibrationValues& out);

std::string formatCcdCalibration(const CcdCalibrationValues& v);
// Writes the file atomically; on failure shows the message through `host` and returns false.
bool writeCcdCalibration(const std::filesystem::path& path, const CcdCalibrationValues& v, OperatorHost* host);

}  // namespace z9
