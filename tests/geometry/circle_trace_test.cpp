// Region tracing, circle fits and gray levels of the geometry library on rendered frames with
// known truth and on exact point sets.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/circle_fit.h"
#include "geometry/circle_rl.h"
#include "geometry/gray_levels.h"
#include "geometry/region_trace.h"
#include "geometry/rendered_frame.h"

using namespace z9;

namespace {
// Levels between the two plateaus of the frame (as the automatic levels would give).
void levels(const GrayImage& g, int& black, int& white) {
    int a, b;
    AutoGetGL(g, a, b);
    const int m = (a + b) / 2;
    black = m + 2;
    white = (m + a) / 2 - 2;
}
}  // namespace

TEST(GrayLevels, CharacteristicLevelsAndOrientation) {
    GrayImage g(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) g.at(x, y) = x < 30 ? 20 : 200;
    int a, b;
    ASSERT_TRUE(AutoGetGL(g, a, b));
    EXPECT_EQ(a, 200);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(CheckScanHorV4P(g.pixels, 704, 480, 0, 0, 100, 50), 1);  // the gray changes along the rows
    GrayImage t(50, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x) t.at(x, y) = y < 60 ? 20 : 200;
    EXPECT_EQ(CheckScanHorV4P(t.pixels, 704, 480, 0, 0, 50, 100), 0);
    GrayImage flat(10, 10);
    flat.pixels.assign(100, 77);
    ASSERT_TRUE(AutoGetGL(flat, a, b));
    EXPECT_EQ(a, 77);
    EXPECT_EQ(b, 77);
    EXPECT_FALSE(AutoGetGL(std::span<const std::uint8_t>(flat.pixels.data(), 50), 10, 10, a, b));  // buffer too small
}

TEST(CircleFit, RobustFitIgnoresForeignPoints) {
    std::vector<PointF> pts;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * std::numbers::pi * i / 200;
        double r = 50.0;
        if (i < 30) r += 4.0 + (i % 5);  // 15 % of the rim pushed out by a burr
        pts.push_back({300.25 + r * std::cos(a), 200.5 + r * std::sin(a)});
    }
    Circle start;
    ASSERT_TRUE(fitCircleConsensus(pts, 1.0, start));
    RobustFit fit;
    ASSERT_TRUE(fitCircleRobust(pts, start, fit));
    EXPECT_NEAR(fit.circle.cx, 300.25, 1e-9);
    EXPECT_NEAR(fit.circle.cy, 200.5, 1e-9);
    EXPECT_NEAR(fit.circle.r, 50.0, 1e-9);
    EXPECT_EQ(fit.inliers, 170);
    Circle alg;
    ASSERT_TRUE(fitCircleAlgebraic(std::span(pts).subspan(30), alg));
    EXPECT_NEAR(alg.r, 50.0, 1e-9);
    const std::vector<PointF> line{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(fitCircleAlgebraic(line, alg));
}

TEST(RegionTrace, TracesTheHoleAtTheSeedAndFitsIt) {
    const auto f = testframe::render(testframe::hole(352.3, 239.6, 40.0));
    int black, white;
    levels(f.gray, black, white);
    ScdPair scd;
    int first, last, pol = -1;
    ASSERT_TRUE(GetCircleRLData(f.gray, 704, 480, 352, 240, scd, first, last, black, white, pol, 1));
    EXPECT_EQ(pol, 0);  // a dark hole under the top light
    EXPECT_NEAR(first, 200, 1);
    EXPECT_NEAR(last, 279, 1);
    int minCol, maxCol, cx, cy, r;
    long long sx, sy, area;
    double x, y, rr;
    CalCircleRLData(scd, first, last, minCol, maxCol, cx, cy, r, sx, sy, area, x, y, rr);
    EXPECT_NEAR(double(area), std::numbers::pi * 1600, 120);
    EXPECT_EQ(cx, 352);
    EXPECT_EQ(r, 40);
    EXPECT_NEAR(x, f.truth[0].cx, 0.3);
    EXPECT_NEAR(rr, 40.0, 0.3);
    std::array<double, 2> xr{};
    double yc = 0;
    ASSERT_TRUE(CalRLDataGetCircleOK(scd, first, last, xr, yc, 1.0, 1.0));
    EXPECT_NEAR(xr[0], f.truth[0].cx, 0.03);
    EXPECT_NEAR(yc, f.truth[0].cy, 0.03);
    EXPECT_NEAR(xr[1], f.truth[0].rx, 0.03);
}

TEST(RegionTrace, RefusesWhatIsNoClosedRegion) {
    const auto f = testframe::render(testframe::hole(352, 240, 30.0));
    int black, white;
    levels(f.gray, black, white);
    ScdPair scd;
    int first, last, pol = -1;
    EXPECT_FALSE(GetCircleRLData(f.gray, 704, 480, 100, 100, scd, first, last, black, white, pol, 1));  // background
    pol = -1;
    EXPECT_FALSE(GetCircleRLData(f.gray, 704, 480, 704, 240, scd, first, last, black, white, pol, 1));  // outside
    pol = -1;
    EXPECT_FALSE(GetCircleRLData(f.gray, 704, 480, 0, 0, scd, first, last, black, white, pol, 1));  // corner seed
    GrayImage flat(704, 480);
    flat.pixels.assign(flat.pixels.size(), 90);
    pol = -1;
    EXPECT_FALSE(GetCircleRLData(flat, 704, 480, 352, 240, scd, first, last, 92, 88, pol, 1));
    GrayImage line(704, 480);
    for (int x = 300; x < 400; ++x) line.at(x, 240) = 200;  // a region one row high
    pol = -1;
    EXPECT_FALSE(GetCircleRLData(line, 704, 480, 352, 240, scd, first, last, 100, 150, pol, 1));
    GrayImage wrong(100, 100);
    pol = -1;
    EXPECT_FALSE(GetCircleRLData(wrong, 704, 480, 50, 50, scd, first, last, 100, 150, pol, 1));
}

TEST(RegionTrace, RunsEndAtTheFirstPixelOutOfTheClass) {
    // A wide band of one class with one pixel of the other in the seed's row, near and far from
    // the seed on either side (runs are crossed many pixels a step), under both polarities; the
    // band reaching the frame's border is no closed region.
    struct Case {
        int blocker;  // column of the foreign pixel in the seed's row, -1 none
        int left, right;
    };
    const Case cases[] = {{-1, 3, 196}, {99, 100, 196}, {85, 86, 196}, {84, 85, 196}, {83, 84, 196}, {67, 68, 196},
                          {4, 5, 196}, {3, 4, 196}, {101, 3, 100}, {116, 3, 115}, {117, 3, 116}, {118, 3, 117},
                          {195, 3, 194}, {196, 3, 195}};
    for (const bool bright : {false, true}) {
        const std::uint8_t in = bright ? 200 : 20, out = bright ? 20 : 200;
        for (const auto& k : cases) {
            GrayImage g(200, 40);
            g.pixels.assign(g.pixels.size(), out);
            for (int y = 10; y < 30; ++y)
                for (int x = 3; x <= 196; ++x) g.at(x, y) = in;
            if (k.blocker >= 0) g.at(k.blocker, 20) = out;
            ScdPair scd;
            int first, last, pol = -1;
            ASSERT_TRUE(GetCircleRLData(g, 200, 40, 100, 20, scd, first, last, 50, 150, pol, 1)) << k.blocker;
            EXPECT_EQ(pol, bright ? 1 : 0);
            EXPECT_EQ(scd.left[20], k.left) << "blocker " << k.blocker << (bright ? " bright" : " dark");
            EXPECT_EQ(scd.right[20], k.right) << "blocker " << k.blocker << (bright ? " bright" : " dark");
            EXPECT_EQ(scd.left[19], 3);
            EXPECT_EQ(scd.right[21], 196);
        }
        for (const int edge : {0, 199}) {
            GrayImage g(200, 40);
            g.pixels.assign(g.pixels.size(), out);
            for (int y = 10; y < 30; ++y)
                for (int x = std::min(edge, 100); x <= std::max(edge, 100); ++x) g.at(x, y) = in;
            ScdPair scd;
            int first, last, pol = -1;
            EXPECT_FALSE(GetCircleRLData(g, 200, 40, 100, 20, scd, first, last, 50, 150, pol, 1)) << edge;
        }
    }
}

TEST(RegionTrace, ScreeningSetsAsideTheRowsOfABurr) {
    // A bright chrome dot over the left rim of a dark hole.
    const auto f = testframe::render(testframe::hole(352, 240, 50.0) + "," + testframe::hole(302, 240, 8.0, "dot"));
    int black, white;
    levels(f.gray, black, white);
    ScdPair scd;
    int first, last, pol = -1;
    ASSERT_TRUE(GetCircleRLData(f.gray, 704, 480, 352, 240, scd, first, last, black, white, pol, 1));
    CheckCircleRLData(scd, first, last, 352, 240, 50, 50, 1.0);
    int leftAside = 0, rightAside = 0;
    for (int y = first; y <= last; ++y) {
        leftAside += scd.screened[y] & 1;
        rightAside += (scd.screened[y] >> 1) & 1;
    }
    EXPECT_GE(leftAside, 8);
    EXPECT_EQ(rightAside, 0);
    std::array<double, 2> xr{};
    double yc = 0;
    ASSERT_TRUE(CalRLDataGetCircleOK(scd, first, last, xr, yc, 1.0, 1.0));
    EXPECT_NEAR(xr[0], 352.0, 0.1);
    EXPECT_NEAR(yc, 240.0, 0.1);
    EXPECT_NEAR(xr[1], 50.0, 0.1);
}

TEST(RegionTrace, FourExtremePointsOfAQuarter) {
    // Bottom-right quarter of a disc of radius 60 centred at (300, 200).
    GrayImage g(704, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 704; ++x)
            g.at(x, y) = (x >= 300 && y >= 200 && std::hypot(x - 300, y - 200) <= 60) ? 220 : 30;
    ScdPair scd;
    int first, last, pol = -1;
    ASSERT_TRUE(GetCircleRLData(g, 704, 480, 320, 220, scd, first, last, 100, 150, pol, 1));
    std::array<double, 4> xs{}, ys{};
    ASSERT_TRUE(CalRLDataGet4P(scd, first, last, xs, ys, 0, 1.0, 1.0));
    EXPECT_NEAR(xs[0], 300, 1.5);  // E0, E1: the ends of the arc
    EXPECT_NEAR(ys[0], 260, 1.5);
    EXPECT_NEAR(xs[1], 360, 1.5);
    EXPECT_NEAR(ys[1], 200, 1.5);
    EXPECT_NEAR(xs[2], 300, 1.5);  // E2: the corner
    EXPECT_NEAR(ys[2], 200, 1.5);
    // E3: the arc point farthest from the chord (the distance is flat there: anywhere near the middle).
    EXPECT_NEAR(std::hypot(xs[3] - 300, ys[3] - 200), 60.0, 1.5);
    EXPECT_NEAR(std::atan2(ys[3] - 200, xs[3] - 300), std::numbers::pi / 4, 0.2);
}

TEST(RegionTrace, RingOutlineAroundTheHole) {
    const auto f = testframe::render(
        R"({"type":"ring","x":)" + std::to_string(testframe::mmX(352)) + R"(,"y":)" + std::to_string(testframe::mmY(240)) +
        R"(,"d":0.6,"d_inner":0.3})");
    int black, white;
    levels(f.gray, black, white);
    std::vector<std::uint8_t> mark;
    int pol = -1;
    ASSERT_TRUE(GetHomoCircleData(f.gray, 704, 480, 352, 240, mark, black, white, pol));
    ScdPair scd;
    int first, last, ring;
    ASSERT_TRUE(PutRingDataToSCDRLData(mark, 704, 480, scd, first, last, ring));
    EXPECT_EQ(ring, 2);
    EXPECT_NEAR(last - first, 120, 2);  // the outer diameter 0.6 mm = 120 px
    std::vector<std::uint8_t> empty(704 * 480, 0);
    EXPECT_FALSE(PutRingDataToSCDRLData(empty, 704, 480, scd, first, last, ring));
    EXPECT_FALSE(PutRingDataToSCDRLData(std::span(empty).subspan(0, 100), 704, 480, scd, first, last, ring));
}
