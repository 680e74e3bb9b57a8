/*
 * Turns one frame pixel into a workpiece point: its offset from the crosshair in µm with the image
 * y flipped, turned by −θ, added to the grab position.
 */
#include "measure/frame_convert.h"

#include <cmath>
#include <numbers>

namespace z9::measure {

WorkPoint pixelToWorkpiece(double x, double y, const PixelConversion& c, double z) {
    const double dx = (x - z9::kCrossX) * 1000.0 / c.calX;
    const double dy = -(y - z9::kCrossY) * 1000.0 / c.calY;
    const double t = c.rotationDeg * std::numbers::pi / 180.0;
    const double wx = dx * std::cos(t) + dy * std::sin(t);
    const double wy = -dx * std::sin(t) + dy * std::cos(t);
    return {c.x0 + wx, c.y0 + wy, z};
}

}  // namespace z9::measure
