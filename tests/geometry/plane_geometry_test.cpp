// Plane geometry of the geometry library: table cases per operation, under the library's operation
// names and the modern ones; the drawing helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

#include "draw/recording_canvas.h"
#include "geometry/geometry_drawing.h"
#include "geometry/plane_geometry.h"
#include "geometry/rectangle5.h"

using namespace z9;

TEST(PlaneGeometry, Ftoi45RoundsHalvesAwayFromZeroAndClamps) {
    const struct {
        double v;
        int want;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {1.5, 2}, {-0.5, -1}, {-1.5, -2}, {-2.49, -2}, {1e12, INT_MAX}, {-1e12, INT_MIN}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(ftoi45(c.v), c.want) << c.v;
}

TEST(PlaneGeometry, DistancesFeetAndHeights) {
    EXPECT_DOUBLE_EQ(Distance3P({0, 0}, {10, 0}, {3, -4}), 4.0);
    EXPECT_DOUBLE_EQ(Distance3P({1, 1}, {1, 1}, {4, 5}), 5.0);  // degenerate line: distance to the point
    double x, y;
    OnePointToOneLine({0, 0}, {10, 10}, {10, 0}, x, y);
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 5.0);
    EXPECT_DOUBLE_EQ(GetHeightOnOneLine3P(5, 0, 0, 0, 10, 10, 0, 20), 15.0);
    EXPECT_DOUBLE_EQ(GetHeightOnOneLine3P(5, 5, 1, 1, 7, 1, 1, 9), 7.0);
    EXPECT_DOUBLE_EQ(CloseLineSec({0, 0}, {10, 0}, {13, 4}), 5.0);  // beyond the end: to the end point
    EXPECT_DOUBLE_EQ(CloseLineSec({0, 0}, {10, 0}, {5, -2}), 2.0);
}

TEST(PlaneGeometry, AnglesRoundTrip) {
    const struct {
        PointF b;
        double want;
    } cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, -1e-12}, 360 - 5.7e-11}, {{0, 0}, 0}};
    for (const auto& c : cases) {
        const double a = AngleBetweenOneLineAndX_Axis({0, 0}, c.b);
        EXPECT_NEAR(a, c.want, 1e-9);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 360.0);
    }
    for (double ang : {0.0, 33.0, 135.0, 250.0, 359.0}) {
        double x, y;
        XandYforLongAndAngle(7.0, ang, x, y);
        EXPECT_NEAR(AngleBetweenOneLineAndX_Axis({0, 0}, {x, y}), ang, 1e-9);
        EXPECT_NEAR(std::hypot(x, y), 7.0, 1e-12);
    }
}

TEST(PlaneGeometry, RotationsTurnCounterClockwise) {
    double x = 2, y = 1;
    AngleReturn(1, 1, 90, x, y);  // Y up: (1, 0) offset turns to (0, 1)
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 2.0, 1e-12);
    int px = 110, py = 100;
    RotationPointRatio(px, py, 100, 100, 90, 1.0, 1.0);  // on screen (Y down) counter-clockwise: up
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 90);
    px = 110;
    py = 100;
    RotationPointRatio(px, py, 100, 100, 90, 2.0, 1.0);  // 10 px across are 5 true units: 5 px up
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 95);
    double ax, ay, bx, by;
    Rotation90A({0, 0}, {2, 2}, ax, ay, bx, by);
    EXPECT_NEAR(std::min(ax, bx), 0.0, 1e-12);
    EXPECT_NEAR(std::max(ax, bx), 2.0, 1e-12);
    EXPECT_NEAR(ax + ay, 2.0, 1e-12);
    EXPECT_NEAR(bx + by, 2.0, 1e-12);
}

TEST(PlaneGeometry, ExtensionsOfLines) {
    int x, y;
    ExtendLine(0, 0, 10, 0, x, y, 5);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 0);
    ExtendLine(0, 0, 10, 0, x, y, -4);
    EXPECT_EQ(x, 6);
    ExtendLine(3, 3, 3, 3, x, y, 9);  // no direction: stays at P2
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
    double fx, fy;
    ExtendLineCoord({0, 0}, {3, 4}, fx, fy, 5);
    EXPECT_DOUBLE_EQ(fx, 6.0);
    EXPECT_DOUBLE_EQ(fy, 8.0);
    double x1 = 0, y1 = 0, x2 = 10, y2 = 0;
    LongLine(x1, y1, x2, y2, 200);
    EXPECT_DOUBLE_EQ(x1, -200.0);
    EXPECT_DOUBLE_EQ(x2, 210.0);
}

TEST(PlaneGeometry, CircleThroughThreePoints) {
    double cx, cy, r;
    ASSERT_TRUE(ArcBy3P({5, 0}, {0, 5}, {-5, 0}, cx, cy, r));
    EXPECT_NEAR(cx, 0.0, 1e-12);
    EXPECT_NEAR(cy, 0.0, 1e-12);
    EXPECT_NEAR(r, 5.0, 1e-12);
    // Far from the origin the offsets keep the result exact.
    ASSERT_TRUE(ArcBy3P({1e6 + 5, 1e6}, {1e6, 1e6 + 5}, {1e6 - 5, 1e6}, cx, cy, r));
    EXPECT_NEAR(r, 5.0, 1e-9);
    EXPECT_FALSE(ArcBy3P({0, 0}, {1, 1}, {2, 2}, cx, cy, r));
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(ArcBy3P({1, 1}, {1, 1}, {2, 2}, cx, cy, r));
    // Aspect pair: an ellipse with x radius 2·5 is a circle of radius 5 in true scale.
    ASSERT_TRUE(ArcBy3P_Ratio({110, 50}, {100, 55}, {90, 50}, cx, cy, r, 2.0, 1.0));
    EXPECT_NEAR(cx, 100.0, 1e-9);
    EXPECT_NEAR(cy, 50.0, 1e-9);
    EXPECT_NEAR(r, 5.0, 1e-9);
}

TEST(PlaneGeometry, SmallestAndArrow) {
    EXPECT_EQ(GetSmallOne(3, 1, 2, 1), 1);
    EXPECT_EQ(GetSmallOne(-1, 0, 0, 0), 0);
    EXPECT_EQ(GetSmallOne(5, 5, 5, 4), 3);
    double tx = 10, ty = 0, b1x, b1y, b2x, b2y;
    Arrow({0, 0}, tx, ty, 4, 45, 2, b1x, b1y, b2x, b2y);
    EXPECT_DOUBLE_EQ(tx, 4.0);
    EXPECT_NEAR(ty, 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(b1x - tx, b1y - ty), 2.0, 1e-12);
    EXPECT_NEAR(b1x, 4.0 - std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(b1y, -b2y, 1e-12);
}

TEST(PlaneGeometry, CrossingsAndTriangleAngles) {
    const struct {
        PointF p1, p2, p3, p4, want;
    } crossings[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, {5, 0}},
        {{0, 0}, {1, 1}, {0, 4}, {4, 0}, {2, 2}},
        {{-3, 7}, {-3, 9}, {1, 1}, {2, 1}, {-3, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}},  // parallel
    };
    for (const auto& c : crossings) {
        const PointF x = intersectLines(c.p1, c.p2, c.p3, c.p4);
        EXPECT_NEAR(x.x, c.want.x, 1e-12);
        EXPECT_NEAR(x.y, c.want.y, 1e-12);
    }
    const struct {
        double a, b, c;
        std::optional<double> want;
    } triangles[] = {
        {5, 3, 4, 90.0}, {1, 1, 1, 60.0}, {2, 1, 1, 180.0}, {0, 1, 1, std::nullopt},
        {2.0000000001, 1, 1, 180.0},  // rounding beyond a straight angle
        {1, 0, 1, std::nullopt},
    };
    for (const auto& t : triangles) {
        const auto a = lawOfCosines(t.a, t.b, t.c);
        ASSERT_EQ(a.has_value(), t.want.has_value()) << t.a;
        if (a) EXPECT_NEAR(*a, *t.want, 1e-6) << t.a;
    }
}

TEST(PlaneGeometry, RectangleFromFivePoints) {
    // 40 x 20 rectangle, lower left corner (10, 5): two points on the bottom, then right, top, left.
    auto r = rectangleFromFivePoints({15, 5}, {30, 5}, {50, 12}, {35, 25}, {10, 9});
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->centre.x, 30.0, 1e-12);
    EXPECT_NEAR(r->centre.y, 15.0, 1e-12);
    EXPECT_NEAR(r->length, 40.0, 1e-12);
    EXPECT_NEAR(r->width, 20.0, 1e-12);
    EXPECT_NEAR(r->angle, 0.0, 1e-12);
    // Turned by 30 degrees about the origin: the lowest corner's higher neighbour (the lower right
    // corner) now starts the reference side, the short right side, named from its left end.
    auto turn = [](PointF p) { return rotateAbout(p, {0, 0}, 30.0); };
    r = rectangleFromFivePoints(turn({15, 5}), turn({30, 5}), turn({50, 12}), turn({35, 25}), turn({10, 9}));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->centre.x, turn({30, 15}).x, 1e-9);
    EXPECT_NEAR(r->length, 20.0, 1e-9);
    EXPECT_NEAR(r->width, 40.0, 1e-9);
    EXPECT_NEAR(r->angle, 300.0, 1e-9);
    EXPECT_FALSE(rectangleFromFivePoints({1, 1}, {1, 1}, {5, 5}, {0, 9}, {-2, 3}));  // side 1 without direction
    EXPECT_FALSE(rectangleFromFivePoints({0, 0}, {10, 0}, {20, 0}, {5, 9}, {-2, 3}));  // point 3 on side 1
}

TEST(GeometryDrawing, CirclesInTheGivenColourTrueToTheAspectPair) {
    RecordingCanvas c;
    DrawCircle_Fill(c, 100, 50, 20, colorFromWindowsValue(65280), 0, 1.5, 1.0);
    EXPECT_EQ(c.pen.color, (Color{0, 255, 0}));
    EXPECT_EQ(c.pen.width, 1.0);
    EXPECT_EQ(c.count("ellipse 70 30 130 70"), 1);
    EXPECT_EQ(c.count("line 95 50 105 50"), 1);
    // Windows colour values 0x00BBGGRR both ways.
    for (unsigned v : {0u, 255u, 65280u, 8454016u, 16777215u}) EXPECT_EQ(windowsValue(colorFromWindowsValue(v)), v);
    EXPECT_EQ(colorFromWindowsValue(0x123456u), (Color{0x56, 0x34, 0x12}));
}
