/*
 * Turns the two pixels-per-millimetre values into derived factors and a label, and converts to and
 * from the values of the calibration file.
 */
#include "coords/ccd_calibration.h"

#include <cmath>
#include <cstdio>

namespace z9 {

// Example: calX 200 and calY 100 give 5 and 10 µm per pixel, g = √50 ≈ 7.07, kx ≈ 1.41, ky ≈ 0.71,
// ratio 2 and magnification ≈ 141.4. A zero value gives 0 µm per pixel and unit aspect factors.
void CcdCalibration::derive() {
    umPerPixelX = calX != 0.0 ? 1000.0 / calX : 0.0;
    umPerPixelY = calY != 0.0 ? 1000.0 / calY : 0.0;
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
    const double shown = showFactor != 0.0 ? magnification / showFactor : 0.0;
    std::snprintf(buf, sizeof buf, "%3.1f(%2.1f)", magnification * 0.3125, shown);
    return buf;
}

CcdCalibration ccdCalibrationFrom(const CcdCalibrationValues& values) {
    CcdCalibration cal;
    cal.calX = values.calX;
    cal.calY = values.calY;
    // A zero show value keeps the default divisor.
    if (values.show != 0.0) cal.showFactor = values.show;
    cal.derive();
    return cal;
}

CcdCalibrationValues ccdCalibrationValues(const CcdCalibration& cal) {
    CcdCalibrationValues v;
    v.calX = cal.calX;
    v.calY = cal.calY;
    v.show = cal.showFactor;
    return v;
}

}  // namespace z9
