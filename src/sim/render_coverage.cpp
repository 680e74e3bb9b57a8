/*
 * Computes exact overlap areas between pixel squares and two kinds of shape. Axis-parallel
 * ellipses are reduced to the unit disc and measured with a closed-form quadrant area combined by
 * inclusion–exclusion. Convex regions are held as half-planes and measured by clipping the square,
 * then taking the shoelace area. A ConvexPolygon is built once, from corners or half-planes, and
 * is then read by convexRectArea for each pixel.
 */
#include "sim/render_coverage.h"

#include <algorithm>
#include <cmath>

namespace z9::sim {

namespace {

// ∫ √(1 − t²) dt from 0 to t, for t in [−1, 1].
inline double halfChordIntegral(double t) {
    t = std::clamp(t, -1.0, 1.0);
    return 0.5 * (t * std::sqrt(std::max(0.0, 1.0 - t * t)) + std::asin(t));
}

}  // namespace

// The disc is summed as vertical columns: column X spans [−h(X), h(X)], with h(X) = √(1 − X²), and
// counts only its part below y. For x = y = 0 only the middle term runs, with s = 1, giving 0 −
// halfChordIntegral(−1) = π/4, a quarter disc.
double unitDiscQuadrantArea(double x, double y) {
    if (x <= -1.0 || y <= -1.0) return 0.0;
    const double xe = std::min(x, 1.0);
    if (y >= 1.0) return 2.0 * (halfChordIntegral(xe) - halfChordIntegral(-1.0));
    // Columns |X| ≤ s reach from −h(X) up to y; beyond s the column lies wholly below y (y > 0) or
    // wholly above it (y < 0).
    const double s = std::sqrt(1.0 - y * y);
    double area = 0.0;
    if (y > 0.0) {
        const double b = std::min(xe, -s);
        if (b > -1.0) area += 2.0 * (halfChordIntegral(b) - halfChordIntegral(-1.0));
    }
    {
        const double b = std::min(xe, s);
        if (b > -s) area += y * (b + s) + halfChordIntegral(b) - halfChordIntegral(-s);
    }
    if (y > 0.0 && xe > s) area += 2.0 * (halfChordIntegral(xe) - halfChordIntegral(s));
    return area;
}

double ellipseRectArea(double cx, double cy, double rx, double ry, double x0, double y0, double x1, double y1) {
    const double u0 = (x0 - cx) / rx, u1 = (x1 - cx) / rx;
    const double v0 = (y0 - cy) / ry, v1 = (y1 - cy) / ry;
    // Inclusion–exclusion of four quadrants gives the unit-disc area inside the scaled rectangle,
    // and rx·ry scales it back. A rectangle holding the whole ellipse therefore yields π·rx·ry.
    // The max clears small negative rounding.
    const double a = unitDiscQuadrantArea(u1, v1) - unitDiscQuadrantArea(u0, v1) - unitDiscQuadrantArea(u1, v0) +
                     unitDiscQuadrantArea(u0, v0);
    return std::max(0.0, a * rx * ry);
}

ConvexPolygon ConvexPolygon::fromCorners(const Vec2* pts, std::size_t n) {
    ConvexPolygon p;
    n = std::min(n, kMax);
    double twiceArea = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec2 a = pts[k], b = pts[(k + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    const double sign = twiceArea >= 0 ? 1.0 : -1.0;  // counter-clockwise in a y-up sense when positive
    for (std::size_t k = 0; k < n; ++k) {
        p.corners[k] = pts[k];
        const Vec2 a = pts[k], b = pts[(k + 1) % n];
        // Turning the edge vector by −90° gives the outward normal for a positive winding; the
        // sign flips it for the other winding.
        double nx = (b.y - a.y) * sign, ny = -(b.x - a.x) * sign;
        const double len = std::hypot(nx, ny);
        if (len <= 0) continue;
        nx /= len;
        ny /= len;
        p.normals[p.planes] = {nx, ny};
        p.offsets[p.planes] = nx * a.x + ny * a.y;
        ++p.planes;
    }
    p.count = n;
    return p;
}

void ConvexPolygon::addHalfPlane(Vec2 n, double offset) {
    if (planes >= kMax) return;
    const double len = std::hypot(n.x, n.y);
    if (len <= 0) return;
    normals[planes] = {n.x / len, n.y / len};
    // Dividing the offset by the same length keeps n·p ≤ offset equivalent to the half-plane that
    // was given.
    offsets[planes] = offset / len;
    ++planes;
}

double convexRectArea(const ConvexPolygon& poly, double x0, double y0, double x1, double y1) {
    // Sutherland–Hodgman: clip the rectangle by each half-plane, then the shoelace area.
    constexpr std::size_t kCap = 4 + ConvexPolygon::kMax + 2;
    // Clipping a convex polygon by one half-plane adds at most one vertex, so the square plus kMax
    // planes stays within 4 + kMax points.
    std::array<Vec2, kCap> a{}, b{};
    std::size_t na = 4;
    a[0] = {x0, y0};
    a[1] = {x1, y0};
    a[2] = {x1, y1};
    a[3] = {x0, y1};
    for (std::size_t k = 0; k < poly.planes && na > 0; ++k) {
        const Vec2 n = poly.normals[k];
        const double c = poly.offsets[k];
        std::size_t nb = 0;
        for (std::size_t i = 0; i < na; ++i) {
            const Vec2 p = a[i], q = a[(i + 1) % na];
            const double dp = n.x * p.x + n.y * p.y - c, dq = n.x * q.x + n.y * q.y - c;
            if (dp <= 0) {
                if (nb < kCap) b[nb++] = p;
            }
            // Only a strict sign change adds a crossing point; a vertex lying exactly on the line
            // is kept by the test above instead.
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
                const double t = dp / (dp - dq);
                if (nb < kCap) b[nb++] = {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
            }
        }
        a = b;
        na = nb;
    }
    double twice = 0.0;
    for (std::size_t i = 0; i < na; ++i) {
        const Vec2 p = a[i], q = a[(i + 1) % na];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) * 0.5;
}

double convexPixelCoverage(const ConvexPolygon& poly, int i, int j) {
    return std::clamp(convexRectArea(poly, i - 0.5, j - 0.5, i + 0.5, j + 0.5), 0.0, 1.0);
}

}  // namespace z9::sim
