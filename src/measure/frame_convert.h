#pragma once
// Pixel to workpiece: the stage offset of a frame pixel from the crosshair pixel (351, 239), turned
// into the workpiece frame and added to the position read just before the grab.
#include "draw/image.h"
#include "measure/procedure_types.h"

namespace z9::measure {

struct PixelConversion {
    double calX = 200.0, calY = 200.0;  // pixels per millimetre
    double rotationDeg = 0.0;           // workpiece alignment angle θ (the offset turns by −θ)
    double x0 = 0.0, y0 = 0.0;          // workpiece position at the grab (µm)
};
// X = X0 + dx', Y = Y0 + dy' with dx = (x − 351)·1000 ÷ CalX, dy = −(y − 239)·1000 ÷ CalY turned by −θ.
WorkPoint pixelToWorkpiece(double x, double y, const PixelConversion& c, double z = 0.0);

}  // namespace z9::measure
