// The scene renderer: pixel convention, exact coverage, lights, determinism and the truth query.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/render.h"

using namespace z9::sim;

namespace {

double grayAt(const z9::Image24& img, int x, int y) {
    const auto* p = img.row(y) + 3 * x;
    return (2.0 * p[2] + 4.0 * p[1] + p[0]) / 7.0;
}

Scene oneHole(double d = 0.5) {
    return parseScene(R"({"camera": {"px_per_mm": [100, 100], "blur_px": 0, "noise": 0},
                          "features": [{"type": "dot", "x": 10.0, "y": 20.0, "d": )" +
                          std::to_string(d) + "}]}",
                      "test");
}

}  // namespace

TEST(Render, FeatureUnderTheCrosshairWhenTheStageStandsOnIt) {
    const Scene s = oneHole();
    StageView v;
    v.xMm = 10.0;
    v.yMm = 20.0;
    const auto img = renderFrame(s, v, 1);
    ASSERT_EQ(img.width, 704);
    ASSERT_EQ(img.height, 480);
    // Intensity-weighted centroid above the background: exactly the crosshair pixel.
    const double bg = grayAt(img, 0, 0);
    double m = 0, mx = 0, my = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 704; ++x) {
            const double w = grayAt(img, x, y) - bg;
            m += w;
            mx += w * x;
            my += w * y;
        }
    EXPECT_NEAR(mx / m, 351.0, 0.01);
    EXPECT_NEAR(my / m, 239.0, 0.01);
    // A stage 1 mm further in +X and +Y moves the feature 100 px left and 100 px down.
    v.xMm = 11.0;
    v.yMm = 21.0;
    const auto t = truthInView(s, v);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_DOUBLE_EQ(t[0].cx, 251.0);
    EXPECT_DOUBLE_EQ(t[0].cy, 339.0);
    EXPECT_DOUBLE_EQ(t[0].rx, 25.0);
}

TEST(Render, EdgePixelsCarryTheExactArea) {
    // Without blur and noise the coverage-weighted sum over the frame is the disc's area.
    const Scene s = oneHole(0.4567);
    StageView v;
    v.xMm = 10.0031;
    v.yMm = 19.9972;
    const auto img = renderFrame(s, v, 1);
    const double bg = grayAt(img, 0, 0), fg = grayAt(img, 351, 239);
    double area = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 704; ++x) area += (grayAt(img, x, y) - bg) / (fg - bg);
    const double r = 0.4567 / 2 * 100;
    EXPECT_NEAR(area, M_PI * r * r, 0.002 * M_PI * r * r);
}

TEST(Render, SameSeedSameFrameOtherSeedOtherNoise) {
    Scene s = oneHole();
    s.camera.noise = 3.0;
    StageView v{10, 20, 0, 0, 0, {}};
    EXPECT_EQ(renderFrame(s, v, 5).bgr, renderFrame(s, v, 5).bgr);
    EXPECT_NE(renderFrame(s, v, 5).bgr, renderFrame(s, v, 6).bgr);
}

TEST(Render, LightsBackLitHoleTopLitCopperAndLightsNotFitted) {
    const Scene s = parseScene(R"({"camera": {"px_per_mm": [100, 100], "blur_px": 0, "noise": 0},
        "features": [{"type": "hole", "x": 0, "y": 0, "d": 1.0}, {"type": "pad", "x": 2, "y": 0, "w": 1, "h": 1}]})",
                               "test");
    StageView v;  // all lights not fitted: the scene's default illumination (top light)
    const auto dflt = renderFrame(s, v, 1);
    const double hole = grayAt(dflt, 351, 239), pad = grayAt(dflt, 551, 239), board = grayAt(dflt, 450, 100);
    EXPECT_LT(hole, board);
    EXPECT_GT(pad, board + 50);
    // Bottom light only: the hole shines, board and copper stay dark.
    v.lights = {0, 0, 0, 255};
    const auto back = renderFrame(s, v, 1);
    EXPECT_GT(grayAt(back, 351, 239), 200);
    EXPECT_LT(grayAt(back, 551, 239), 30);
    EXPECT_LT(grayAt(back, 450, 100), 30);
    // Switch-only bottom light: odd is on, even is off.
    v.lights = {0, 0, 0, 301};
    EXPECT_GT(grayAt(renderFrame(s, v, 1), 351, 239), 200);
    v.lights = {0, 0, 0, 300};
    EXPECT_LT(grayAt(renderFrame(s, v, 1), 351, 239), 30);
    // A fitted top light at 0 darkens; a not-fitted one keeps the default picture.
    v.lights = {0, -1, -1, -1};
    EXPECT_LT(grayAt(renderFrame(s, v, 1), 551, 239), pad / 4);
    v.lights = {-1, -1, -1, -1};
    EXPECT_EQ(renderFrame(s, v, 1).bgr, dflt.bgr);
    // Light sections brighten the board.
    v.lights = {-1, -1, 0xFF, -1};
    EXPECT_GT(grayAt(renderFrame(s, v, 1), 450, 100), board + 20);
}

TEST(Render, DefocusBlursAwayFromTheFocusPlane) {
    const Scene s = oneHole(1.0);
    StageView v{10, 20, 0, 0, 0, {}};
    const auto sharp = renderFrame(s, v, 1);
    v.zMm = 0.5;  // 20 px/mm of defocus: sigma 10 px
    const auto soft = renderFrame(s, v, 1);
    // The edge at x = 351 + 50 spreads: the pixel just outside gains light.
    EXPECT_LT(grayAt(sharp, 404, 239), grayAt(soft, 404, 239) - 5);
}

TEST(Render, TruthListsWhatIsInViewWithItsGeometry) {
    const Scene s = parseScene(R"({"camera": {"px_per_mm": [200, 100]},
        "features": [
          {"type": "ring", "x": 0, "y": 0, "d": 1.0, "d_inner": 0.5},
          {"type": "hole", "x": 50, "y": 0, "d": 1.0},
          {"type": "pad", "x": 1, "y": 1, "w": 0.2, "h": 0.4},
          {"type": "edge", "x1": -1, "y1": -10, "x2": -1, "y2": 10},
          {"type": "hole", "x": 0, "y": 0, "d": 0.2, "grid": [2, 1, 0.5, 0]}
        ]})",
                               "t");
    StageView v;
    const auto t = truthInView(s, v);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].line(), "ring 0 351.0000 239.0000 100.0000 50.0000 50.0000 25.0000");
    EXPECT_EQ(t[1].kind, "pad");
    ASSERT_EQ(t[1].corners.size(), 4u);
    EXPECT_DOUBLE_EQ(t[1].corners[0].x, 351 + 0.9 * 200);
    EXPECT_DOUBLE_EQ(t[1].corners[0].y, 239 - 0.8 * 100);
    EXPECT_EQ(t[2].line(), "edge 3 151.0000 479.5000 151.0000 -0.5000");
    EXPECT_EQ(t[3].line(), "hole 4 351.0000 239.0000 20.0000 10.0000");
    EXPECT_EQ(t[4].line(), "hole 4.1 451.0000 239.0000 20.0000 10.0000");
}

TEST(Render, BoardLiesLeftOfItsEdgesAndRulerMarksEveryPitch) {
    const Scene s = parseScene(R"({"camera": {"px_per_mm": [100, 100], "blur_px": 0, "noise": 0},
        "features": [
          {"type": "edge", "x1": 0, "y1": 0, "x2": 10, "y2": 0},
          {"type": "ruler", "x": -3, "y": -1.5, "length": 20, "w": 1.0, "mark_long": 0.6}
        ]})",
                               "t");
    StageView v;
    v.lights = {0, 0, 0, 255};
    const auto img = renderFrame(s, v, 1);
    EXPECT_LT(grayAt(img, 351, 200), 30);   // y > 0: board, opaque
    EXPECT_GT(grayAt(img, 351, 300), 200);  // y < 0: stage glass, lit from below
    // Marks of the ruler (chrome, dark against the back light) at x = −3 + k mm.
    const auto t = truthInView(s, v);
    int marks = 0;
    for (const auto& i : t) marks += i.kind == "ruler_mark" ? 1 : 0;
    EXPECT_EQ(marks, 7);  // k = 0 … 6 lie within x = −3.5 … 3.5 mm
    EXPECT_LT(grayAt(img, 51, 239 + 195), 60);  // mark 0 (long) at x = −3 mm
}
