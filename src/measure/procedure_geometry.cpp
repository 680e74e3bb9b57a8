/*
 * Provides the plane geometry that the measuring procedure uses, mostly as thin wrappers that
 * adapt `Pt` to the geometry library's `GeoPoint` interface. Line intersection, the law of cosines
 * and the five-point rectangle are computed here. Degenerate input gives an empty optional, except
 * for the line intersection, which returns the origin.
 */
#include "measure/procedure_geometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/plane_geometry.h"

namespace z9::measure {

namespace {
constexpr double kDegPerRad = 57.29577951308232;
}

namespace {
GeoPoint g(Pt p) { return {p.x, p.y}; }
}  // namespace

double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

double distanceToLine(Pt a, Pt b, Pt p) { return Distance3P(g(a), g(b), g(p)); }

Pt footOnLine(Pt a, Pt b, Pt p) {
    Pt f;
    OnePointToOneLine(g(a), g(b), g(p), f.x, f.y);
    return f;
}

double heightOnLine(double x, double y, const WorkPoint& a, const WorkPoint& b) {
    return GetHeightOnOneLine3P(x, y, a.x, a.y, a.z, b.x, b.y, b.z);
}

double angleToXAxis(Pt a, Pt b) { return AngleBetweenOneLineAndX_Axis(g(a), g(b)); }

int ftoi45(double v) { return z9::ftoi45(v); }

int smallestOf(const std::array<double, 4>& v) { return GetSmallOne(v[0], v[1], v[2], v[3]); }

std::optional<Pt> circleThrough(Pt p1, Pt p2, Pt p3) {
    Pt c;
    double r = 0.0;
    if (!ArcBy3P(g(p1), g(p2), g(p3), c.x, c.y, r)) return std::nullopt;
    return c;
}

Pt intersectLines(Pt p1, Pt p2, Pt p3, Pt p4) {
    const double X1 = p1.x, Y1 = p1.y, X2 = p2.x, Y2 = p2.y;
    const double X3 = p3.x, Y3 = p3.y, X4 = p4.x, Y4 = p4.y;
    double D = (X4 - X3) * (Y2 - Y1) - (X2 - X1) * (Y4 - Y3);
    // For parallel or coincident lines the determinant is zero, and the origin is returned instead
    // of a failure.
    if (D == 0.0) return {0.0, 0.0};
    double cx = (Y3 * X4 * (X2 - X1) - Y4 * X3 * (X2 - X1) - Y1 * X2 * (X4 - X3) + Y2 * X1 * (X4 - X3)) / D;
    double cy = (Y3 * X4 * (Y2 - Y1) - Y4 * X3 * (Y2 - Y1) + Y2 * X1 * (Y4 - Y3) - Y1 * X2 * (Y4 - Y3)) / D;
    return {cx, cy};
}

std::optional<double> lawOfCosines(double a, double b, double c) {
    // Any zero side gives no angle. Otherwise the result is the angle in degrees opposite side
    // `a`.
    if (a == 0.0 || b == 0.0 || c == 0.0) return std::nullopt;
    double v = (b * b + c * c - a * a) / (2.0 * b * c);
    v = std::clamp(v, -1.0, 1.0);  // rounding may push it just outside
    return std::acos(v) * kDegPerRad;
}

std::optional<FivePointRectangle> rectangleFromFivePoints(Pt p1, Pt p2, Pt p3, Pt p4, Pt p5) {
    // This fails when p1 and p2 coincide or when p3 lies on their line, since no perpendicular
    // side can be built.
    if (dist(p1, p2) == 0.0 || distanceToLine(p1, p2, p3) == 0.0) return std::nullopt;
    FivePointRectangle r;
    auto& C = r.corners;
    // The p1–p2 line is the first side. The feet of p5 and p3 on it are two corners, and each
    // later corner is a foot on the line through the previous corner and the next point.
    C[0] = footOnLine(p1, p2, p5);
    C[1] = footOnLine(p1, p2, p3);
    C[2] = footOnLine(C[1], p3, p4);
    if (dist(C[2], p4) == 0.0) return std::nullopt;
    C[3] = footOnLine(C[2], p4, p5);
    r.centre = {(C[0].x + C[1].x + C[2].x + C[3].x) / 4.0, (C[0].y + C[1].y + C[2].y + C[3].y) / 4.0};
    // The corners are walked starting from the one with the smallest y, so the side averages do
    // not depend on point order.
    int k = smallestOf({C[0].y, C[1].y, C[2].y, C[3].y});
    const Pt& c0 = C[k];
    const Pt& c1 = C[(k + 1) % 4];
    const Pt& c2 = C[(k + 2) % 4];
    const Pt& c3 = C[(k + 3) % 4];
    // Opposite sides are averaged, so a slightly skewed quadrilateral still gives one length and
    // one width.
    double s01 = (dist(c0, c1) + dist(c2, c3)) / 2.0;
    double s12 = (dist(c1, c2) + dist(c3, c0)) / 2.0;
    Pt first, second;  // the reference side as named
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
    // The angle is always taken from the end with the smaller x toward the larger. Equal x uses
    // the same order as the second branch.
    if (first.x < second.x)
        r.angle = angleToXAxis(first, second);
    else if (second.x < first.x)
        r.angle = angleToXAxis(second, first);
    else
        r.angle = angleToXAxis(second, first);
    return r;
}

}  // namespace z9::measure
