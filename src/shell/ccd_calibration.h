#pragma once
// Camera magnification: how many frame pixels one millimetre on the stage covers, per frame axis,
// the factors derived from it that the coordinate model, the overlay and the measurements use, and
// "CCDCalibration.dat" in the home folder that keeps it between runs.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/line_reader.h"

namespace z9 {

class OperatorHost;

struct CcdCalibration {
    static constexpr double kDefaultShowFactor = 139.089;

    double calX = 1.0;          // "CCDCalibrationX:", pixels per millimetre along frame X
    double calY = 1.0;          // "CCDCalibrationY:", pixels per millimetre along frame Y
    double showFactor = kDefaultShowFactor;  // "CCDCalibrationShow:", divisor of the lens display

    // Derived by derive(): µm per pixel, aspect factors, ratio and mean magnification.
    double umPerPixelX = 1000.0;
    double umPerPixelY = 1000.0;
    double kx = 1.0;
    double ky = 1.0;
    double ratio = 1.0;          // calX / calY
    double magnification = 1.0;  // √(calX·calY), stored in data files as "CCDCalibrationAvg:"

    // A derived calibration of the given values; a zero showFactor keeps the default.
    static CcdCalibration from(double calX, double calY, double showFactor = kDefaultShowFactor);

    // Recomputes the derived values from calX and calY.
    void derive();
    // Mean of the two µm-per-pixel values: the factor for radii and lengths measured in the frame.
    double meanUmPerPixel() const { return (umPerPixelX + umPerPixelY) / 2.0; }
    // Text of the magnification label: "%3.1lf(%2.1lf)" with M × 0.3125 and M / showFactor.
    std::string magnificationLabel() const;
    // True when both values are exactly 1.0 (no usable calibration).
    bool isDefault() const { return calX == 1.0 && calY == 1.0; }
};

inline constexpr const char* kCcdCalibrationFileName = "CCDCalibration.dat";
inline constexpr const char* kCcdCalibrationMissingMessage =
    "Can't open CCD calibration file or it's wrong. Please do it again.";
inline constexpr const char* kCcdCalibrationWriteMessage = "Can't open CCDCalibration data file.";

// Reads the three keys until "#END" and derives. A missing file, a zero, negative or non-finite value,
// an X/Y ratio above 2 or a refused line (shell/line_reader.h, returned in `refused`) gives 1.0 for
// both (isDefault()). Returns false when the values were reset that way; the caller then shows
// kCcdCalibrationMissingMessage. `error` of the file reader tells why, naming the file.
bool parseCcdCalibration(std::string_view text, CcdCalibration& out, std::optional<LineError>* refused = nullptr);
bool readCcdCalibration(const std::filesystem::path& path, CcdCalibration& out, std::string* error = nullptr);

std::string formatCcdCalibration(const CcdCalibration& cal);
// Writes the file atomically; on failure shows the message through `host` and returns false.
bool writeCcdCalibration(const std::filesystem::path& path, const CcdCalibration& cal, OperatorHost* host);

}  // namespace z9
