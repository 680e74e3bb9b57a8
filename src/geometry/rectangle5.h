#pragma once
// The rectangle of five points: two on its first side and one on each of the other three, taken in
// order round the rectangle.
#include <array>
#include <optional>

#include "draw/point.h"

namespace z9 {

struct FivePointRectangle {
    std::array<PointF, 4> corners;
    PointF centre;
    double length = 0.0;
    double width = 0.0;
    double angle = 0.0;  // direction of the reference side, degrees [0, 360)
};

// Empty when the points give no rectangle (the first side has no direction, or a point lies on the
// side before it).
std::optional<FivePointRectangle> rectangleFromFivePoints(PointF p1, PointF p2, PointF p3, PointF p4, PointF p5);

}  // namespace z9
