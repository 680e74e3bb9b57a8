/*
 * Stateless plane geometry on PointF. Most functions reduce to a projection parameter t, a cross
 * product or atan2, and each guards its degenerate input with a fixed fallback instead of dividing
 * by zero. The fallbacks are a, b, 0, (0, 0) or an empty optional. Angles come in and go out in
 * degrees and are converted to radians only around the trigonometric calls.
 */
#include "geometry/plane.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace z9 {
namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kDegPerRad = 57.29577951308232;
}  // namespace

int ftoi45(double v) {
    // NaN is the only value unequal to itself. The limits are checked on the rounded double, where
    // INT_MAX and INT_MIN are exact, so the cast never sees an out-of-range value.
    if (!(v == v)) return 0;
    const double r = std::round(v);
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

int smallestOf(const std::array<double, 4>& v) {
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (v[i] < v[best]) best = i;
    return best;
}

double distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

double distanceToLine(PointF a, PointF b, PointF p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
    // The cross product of ab and ap is twice the triangle's area, so dividing it by the length of
    // ab gives the height of p over ab.
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / len;
}

PointF footOnLine(PointF a, PointF b, PointF p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) return a;
    // t is p's projection along ab in units of ab: 0 at a, 1 at b, and outside [0, 1] beyond the
    // ends.
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
    return {a.x + t * dx, a.y + t * dy};
}

double distanceToSegment(PointF a, PointF b, PointF p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    // Clamping t to [0, 1] replaces the foot with the nearer end when it falls outside the
    // segment.
    const double t = std::clamp(l2 == 0.0 ? 0.0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

double heightOnLine(PointF at, PointF a, double za, PointF b, double zb) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) return za;
    const double t = ((at.x - a.x) * dx + (at.y - a.y) * dy) / l2;
    // t is not clamped, so heights beyond a or b are extrapolated along the same slope.
    return za + t * (zb - za);
}

double directionDeg(PointF a, PointF b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0.0 && dy == 0.0) return 0.0;
    double d = std::atan2(dy, dx) / kDeg;
    // atan2 gives (-180, 180], so b = (0, -1) from the origin gives -90, stored as 270. The second
    // check catches a tiny negative angle that rounds to 360 after the addition.
    if (d < 0.0) d += 360.0;
    if (d >= 360.0) d -= 360.0;
    return d;
}

PointF polarPoint(double len, double angleDeg) { return {len * std::cos(angleDeg * kDeg), len * std::sin(angleDeg * kDeg)}; }

PointF rotateAbout(PointF p, PointF c, double angleDeg) {
    const double cs = std::cos(angleDeg * kDeg), sn = std::sin(angleDeg * kDeg);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

PointF extendBeyond(PointF a, PointF b, double len) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l = std::hypot(dx, dy);
    if (l == 0.0) return b;
    return {b.x + dx / l * len, b.y + dy / l * len};
}

void lengthenSegment(PointF& a, PointF& b, double len) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l = std::hypot(dx, dy);
    if (l == 0.0) return;
    const double ux = dx / l * len, uy = dy / l * len;
    a = {a.x - ux, a.y - uy};
    b = {b.x + ux, b.y + uy};
}

PointF intersectLines(PointF p1, PointF p2, PointF p3, PointF p4) {
    const double X1 = p1.x, Y1 = p1.y, X2 = p2.x, Y2 = p2.y;
    const double X3 = p3.x, Y3 = p3.y, X4 = p4.x, Y4 = p4.y;
    const double D = (X4 - X3) * (Y2 - Y1) - (X2 - X1) * (Y4 - Y3);
    // D is the cross product of the two directions and is zero exactly when they are parallel.
    if (D == 0.0) return {0.0, 0.0};
    const double cx = (Y3 * X4 * (X2 - X1) - Y4 * X3 * (X2 - X1) - Y1 * X2 * (X4 - X3) + Y2 * X1 * (X4 - X3)) / D;
    const double cy = (Y3 * X4 * (Y2 - Y1) - Y4 * X3 * (Y2 - Y1) + Y2 * X1 * (Y4 - Y3) - Y1 * X2 * (Y4 - Y3)) / D;
    return {cx, cy};
}

std::optional<double> lawOfCosines(double a, double b, double c) {
    if (a == 0.0 || b == 0.0 || c == 0.0) return std::nullopt;
    // Rounding may push the cosine just outside [-1, 1].
    const double v = std::clamp((b * b + c * c - a * a) / (2.0 * b * c), -1.0, 1.0);
    return std::acos(v) * kDegPerRad;
}

std::optional<Circle> circleThrough(PointF p1, PointF p2, PointF p3) {
    // Offsets from p1 keep the arithmetic well conditioned far from the origin.
    const double bx = p2.x - p1.x, by = p2.y - p1.y;
    const double qx = p3.x - p1.x, qy = p3.y - p1.y;
    // d is twice the cross product of the offsets and is zero for collinear points. The test is
    // relative to scale, so it does not depend on units. Example: p1 (0, 0), p2 (2, 0), p3 (0, 2)
    // give d = 8, u = (1, 1) and radius √2.
    const double d = 2.0 * (bx * qy - by * qx);
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    const double scale = b2 + q2;
    if (scale == 0.0 || std::fabs(d) <= 1e-12 * scale) return std::nullopt;
    const double ux = (qy * b2 - by * q2) / d;
    const double uy = (bx * q2 - qx * b2) / d;
    return Circle{p1.x + ux, p1.y + uy, std::hypot(ux, uy)};
}

std::array<PointF, 2> squareCorners(PointF p, PointF c) {
    const double mx = (p.x + c.x) / 2.0, my = (p.y + c.y) / 2.0;
    const double vx = p.x - mx, vy = p.y - my;
    // Turning v = p - m by +90 degrees gives (-vy, vx). Example: p (2, 0), c (0, 0) give m (1, 0),
    // v (1, 0) and corners (1, 1) and (1, -1).
    return {PointF{mx - vy, my + vx}, PointF{mx + vy, my - vx}};
}

ArrowHead arrowHead(PointF from, PointF toward, double len1, double barbDeg, double len2) {
    double ang = 0.0;
    if (toward.x != from.x || toward.y != from.y) ang = std::atan2(toward.y - from.y, toward.x - from.x);
    ArrowHead a;
    a.tip = {from.x + len1 * std::cos(ang), from.y + len1 * std::sin(ang)};
    // The barbs open around the reverse direction, one on each side at barbDeg.
    const double back = ang + std::numbers::pi;
    a.barb1 = {a.tip.x + len2 * std::cos(back + barbDeg * kDeg), a.tip.y + len2 * std::sin(back + barbDeg * kDeg)};
    a.barb2 = {a.tip.x + len2 * std::cos(back - barbDeg * kDeg), a.tip.y + len2 * std::sin(back - barbDeg * kDeg)};
    return a;
}

}  // namespace z9
