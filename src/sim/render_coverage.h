#pragma once
// Exact area coverage of pixel squares by the shapes of the scene renderer. Pixel (i, j) is the
// square [i − 0.5, i + 0.5] × [j − 0.5, j + 0.5]. All results are fractions 0–1 of a pixel.
#include <array>
#include <cstddef>

namespace z9::sim {

struct Vec2 {
    double x = 0, y = 0;
};

// Area of the unit disc inside the quadrant {X ≤ x, Y ≤ y} (closed form).
double unitDiscQuadrantArea(double x, double y);

// Area of the axis-parallel ellipse (cx, cy, rx, ry) inside the rectangle [x0, x1] × [y0, y1].
double ellipseRectArea(double cx, double cy, double rx, double ry, double x0, double y0, double x1, double y1);

// A convex polygon as the intersection of half-planes n·p ≤ c (n of unit length), plus its corners.
struct ConvexPolygon {
    static constexpr std::size_t kMax = 8;
    std::array<Vec2, kMax> corners{};
    std::size_t count = 0;
    std::array<Vec2, kMax> normals{};   // outward unit normals, one per edge
    std::array<double, kMax> offsets{};  // n·p ≤ offset inside
    std::size_t planes = 0;

    // Builds from corners in either winding order (at most kMax).
    static ConvexPolygon fromCorners(const Vec2* pts, std::size_t n);
    // Adds a half-plane without corners (board edges: the region is unbounded).
    void addHalfPlane(Vec2 outwardNormal, double offset);
};

// Coverage of pixel (i, j) by the convex region: exact, via clipping the pixel square.
double convexPixelCoverage(const ConvexPolygon& poly, int i, int j);

// Area of the square [x0, x1] × [y0, y1] on the inner side of every half-plane of `poly`.
double convexRectArea(const ConvexPolygon& poly, double x0, double y0, double x1, double y1);

}  // namespace z9::sim
