#pragma once
// The few plane-geometry operations the measurement data needs (distances to lines, feet, angles,
// extensions). They follow the conventions of the geometry library: points in µm, angles in degrees
// measured counter-clockwise from +X, directions in [0, 360).
#include <cmath>

namespace z9::plane {

struct Pt {
    double x = 0.0, y = 0.0;
};

inline double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance (>= 0) of p3 from the line p1p2; the distance to p1 when p1 and p2 coincide.
inline double distance3P(Pt p1, Pt p2, Pt p3) {
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    double len = std::hypot(dx, dy);
    if (len == 0.0) return dist(p1, p3);
    return std::fabs(dx * (p3.y - p1.y) - dy * (p3.x - p1.x)) / len;
}

// Foot of p3 on the line p1p2; p1 when p1 and p2 coincide.
inline Pt onePointToOneLine(Pt p1, Pt p2, Pt p3) {
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) return p1;
    double t = ((p3.x - p1.x) * dx + (p3.y - p1.y) * dy) / l2;
    return {p1.x + t * dx, p1.y + t * dy};
}

// Z of the 3-D line through (xa, ya, za) and (xb, yb, zb) above (x0, y0).
inline double heightOnOneLine3P(double x0, double y0, double xa, double ya, double za, double xb, double yb,
                                double zb) {
    double dx = xb - xa, dy = yb - ya;
    double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) return za;
    double t = ((x0 - xa) * dx + (y0 - ya) * dy) / l2;
    return za + t * (zb - za);
}

inline constexpr double kPi = 3.14159265358979323846;

// Direction of p1 -> p2 against +X in degrees, [0, 360); 0 when the points coincide.
inline double angleBetweenOneLineAndXAxis(Pt p1, Pt p2) {
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    if (dx == 0.0 && dy == 0.0) return 0.0;
    double a = std::atan2(dy, dx) * 180.0 / kPi;
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
}

// The point at `len` in direction `angle` (degrees) from the origin.
inline Pt xAndYForLongAndAngle(double len, double angle) {
    double r = angle * kPi / 180.0;
    return {len * std::cos(r), len * std::sin(r)};
}

// The point on p1 -> p2 at distance `len` beyond p2 (negative: back toward p1); p2 itself when the
// two points coincide and no direction exists.
inline Pt extendLineCoord(Pt p1, Pt p2, double len) {
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    double l = std::hypot(dx, dy);
    if (l == 0.0) return p2;
    return {p2.x + dx / l * len, p2.y + dy / l * len};
}

// Turns p about c by `angle` degrees: distance and direction from the centre, then the new point at
// the same distance in the direction angle + direction.
inline Pt rotateAbout(Pt p, Pt c, double angle) {
    double d = dist(p, c);
    double phi = angleBetweenOneLineAndXAxis(c, p);
    Pt q = xAndYForLongAndAngle(d, angle + phi);
    return {q.x + c.x, q.y + c.y};
}

}  // namespace z9::plane
