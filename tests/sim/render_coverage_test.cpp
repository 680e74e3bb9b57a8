// Exact pixel coverage: the shapes' areas summed over pixels equal their true areas, and single
// pixels against brute-force sampling.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/render_coverage.h"

using namespace z9::sim;

// The expected values fit the area of the unit disc with u ≤ x and v ≤ y: (0, 0) keeps one quarter
// (π/4), (1, 1) keeps the whole disc (π), one bound at 1 keeps half, and a bound at or below −1
// leaves nothing.
TEST(RenderCoverage, QuadrantAreaOfUnitDisc) {
    EXPECT_NEAR(unitDiscQuadrantArea(1, 1), M_PI, 1e-12);
    EXPECT_NEAR(unitDiscQuadrantArea(0, 1), M_PI / 2, 1e-12);
    EXPECT_NEAR(unitDiscQuadrantArea(0, 0), M_PI / 4, 1e-12);
    EXPECT_NEAR(unitDiscQuadrantArea(1, 0), M_PI / 2, 1e-12);
    EXPECT_EQ(unitDiscQuadrantArea(-1, 0.5), 0.0);
    EXPECT_EQ(unitDiscQuadrantArea(0.3, -2), 0.0);
}

TEST(RenderCoverage, EllipseRectMatchesSampling) {
    struct Case {
        double cx, cy, rx, ry, x0, y0;
    };
    // The third case covers its pixel fully: the pixel's corner (0.5, 0.5) gives 0.4167² + 0.625²
    // ≈ 0.56 ≤ 1, so the area is 1. The fourth holds a whole disc of area π·0.09 ≈ 0.283 inside
    // one pixel.
    const Case cases[] = {{0.3, -0.2, 3.7, 3.7, 2.5, 1.5}, {10.1, 5.4, 12.5, 6.25, 19.5, 8.5},
                          {0, 0, 1.2, 0.8, -0.5, -0.5},   {0, 0, 0.3, 0.3, -0.5, -0.5},
                          {2.25, 1.0, 2.0, 3.0, 3.5, 0.5}};
    for (const auto& c : cases) {
        const double exact = ellipseRectArea(c.cx, c.cy, c.rx, c.ry, c.x0, c.y0, c.x0 + 1, c.y0 + 1);
        // The pixel has area 1, so the hit fraction of 800 × 800 = 640000 samples estimates the
        // covered area directly.
        const int n = 800;
        int hits = 0;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                // Samples sit at the cell centres, (b + 0.5) / n, so no sample falls on a pixel
                // edge.
                const double x = c.x0 + (b + 0.5) / n, y = c.y0 + (a + 0.5) / n;
                // Scaling by the radii maps the ellipse onto the unit disc, so the inside test
                // becomes u² + v² ≤ 1.
                const double u = (x - c.cx) / c.rx, v = (y - c.cy) / c.ry;
                hits += u * u + v * v <= 1 ? 1 : 0;
            }
        EXPECT_NEAR(exact, hits / double(n * n), 2e-4) << c.cx << " " << c.cy;
    }
}

TEST(RenderCoverage, PixelSumsGiveTheArea) {
    // Disc of radius 7.3 at a sub-pixel position.
    double sum = 0;
    for (int j = -10; j <= 10; ++j)
        for (int i = -10; i <= 10; ++i) sum += ellipseRectArea(0.37, -0.21, 7.3, 7.3, i - 0.5, j - 0.5, i + 0.5, j + 0.5);
    EXPECT_NEAR(sum, M_PI * 7.3 * 7.3, 1e-9);
    // A turned square of side 5.
    const double a = 0.4;
    Vec2 pts[4];
    for (int k = 0; k < 4; ++k) {
        const double t = a + k * M_PI / 2;
        // The corners lie 2.5·√2 ≈ 3.54 from the centre (0.2, −0.3), half the diagonal of a side-5
        // square, a quarter turn apart starting at 0.4 rad.
        pts[k] = {0.2 + 2.5 * std::sqrt(2.0) * std::cos(t), -0.3 + 2.5 * std::sqrt(2.0) * std::sin(t)};
    }
    const auto poly = ConvexPolygon::fromCorners(pts, 4);
    double psum = 0;
    for (int j = -6; j <= 6; ++j)
        for (int i = -6; i <= 6; ++i) psum += convexPixelCoverage(poly, i, j);
    EXPECT_NEAR(psum, 25.0, 1e-9);
}

TEST(RenderCoverage, HalfPlaneCutsAPixel) {
    ConvexPolygon p;
    p.addHalfPlane({1, 0}, 0.25);  // x ≤ 0.25
    // Pixel (0, 0) spans −0.5…0.5, so x ≤ 0.25 keeps 0.75 of its width.
    EXPECT_NEAR(convexPixelCoverage(p, 0, 0), 0.75, 1e-12);
    ConvexPolygon q;
    // The normal is not unit length, but with offset 0 the line x + y = 0 still halves the pixel
    // by symmetry.
    q.addHalfPlane({1, 1}, 0.0);  // the diagonal through the centre
    EXPECT_NEAR(convexPixelCoverage(q, 0, 0), 0.5, 1e-12);
}
