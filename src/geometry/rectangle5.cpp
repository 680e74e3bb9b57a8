#include "geometry/rectangle5.h"

#include "geometry/plane.h"

namespace z9 {

std::optional<FivePointRectangle> rectangleFromFivePoints(PointF p1, PointF p2, PointF p3, PointF p4, PointF p5) {
    if (distance(p1, p2) == 0.0 || distanceToLine(p1, p2, p3) == 0.0) return std::nullopt;
    FivePointRectangle r;
    auto& C = r.corners;
    C[0] = footOnLine(p1, p2, p5);
    C[1] = footOnLine(p1, p2, p3);
    C[2] = footOnLine(C[1], p3, p4);
    if (distance(C[2], p4) == 0.0) return std::nullopt;
    C[3] = footOnLine(C[2], p4, p5);
    r.centre = {(C[0].x + C[1].x + C[2].x + C[3].x) / 4.0, (C[0].y + C[1].y + C[2].y + C[3].y) / 4.0};
    // Corners counted from the lowest one; the reference side is the lower of its two sides.
    const int k = smallestOf({C[0].y, C[1].y, C[2].y, C[3].y});
    const PointF& c0 = C[k];
    const PointF& c1 = C[(k + 1) % 4];
    const PointF& c2 = C[(k + 2) % 4];
    const PointF& c3 = C[(k + 3) % 4];
    const double s01 = (distance(c0, c1) + distance(c2, c3)) / 2.0;
    const double s12 = (distance(c1, c2) + distance(c3, c0)) / 2.0;
    PointF first, second;  // the reference side as named
    if (c1.y >= c3.y) {
        r.length = s12;
        r.width = s01;
        first = c1;
        second = c2;
    } else {
        r.length = s01;
        r.width = s12;
        first = c0;
        second = c1;
    }
    // From the corner with the smaller X to the one with the larger X; on equal X from the second
    // named corner to the first.
    r.angle = first.x < second.x ? directionDeg(first, second) : directionDeg(second, first);
    return r;
}

}  // namespace z9
