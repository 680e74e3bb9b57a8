#pragma once
// Camera magnification: how many frame pixels one millimetre on the stage covers, per frame axis,
// and the factors derived from it that the coordinate model, the overlay and the measurements use.
#include <string>

#include "shell/ccd_calibration_file.h"

namespace z9 {

struct CcdCalibration {
    double calX = 1.0;          // "CCDCalibrationX:", pixels per millimetre along frame X
    double calY = 1.0;          // "CCDCalibrationY:", pixels per millimetre along frame Y
    double showFactor = 139.089;  // "CCDCalibrationShow:", divisor of the lens display

    // Derived by derive(): µm per pixel, aspect factors, ratio and mean magnification.
    double umPerPixelX = 1000.0;
    double umPerPixelY = 1000.0;
    double kx = 1.0;
    double ky = 1.0;
    double ratio = 1.0;          // calX / calY
    double magnification = 1.0;  // √(calX·calY), stored in data files as "CCDCalibrationAvg:"

    // Recomputes the derived values from calX and calY.
    void derive();
    // Mean of the two µm-per-pixel values: the factor for radii and lengths measured in the frame.
    double meanUmPerPixel() const { return (umPerPixelX + umPerPixelY) / 2.0; }
    // Text of the magnification label: "%3.1lf(%2.1lf)" with M × 0.3125 and M / showFactor.
    std::string magnificationLabel() const;
    // True when both values are exactly 1.0 (no usable calibration).
    bool isDefault() const { return calX == 1.0 && calY == 1.0; }
};

// The derived calibration of the values read from "CCDCalibration.dat" (shell/ccd_calibration_file.h).
CcdCalibration ccdCalibrationFrom(const CcdCalibrationValues& values);
CcdCalibrationValues ccdCalibrationValues(const CcdCalibration& cal);

}  // namespace z9
