// Frame analysis: thresholds, threshold walks, the straight-edge scan and the pixel conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/rendered_frame.h"
#include "measure/edge_scan.h"
#include "measure/frame_convert.h"
#include "measure/frame_levels.h"
#include "measure/frame_points.h"
#include "measure/threshold_walk.h"

using namespace z9;
using namespace z9::measure;

TEST(FrameLevels, AutomaticLevelsAndClicksKeepWhiteAboveBlack) {
    GrayImage g(704, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 704; ++x) g.at(x, y) = x < 300 ? 40 : 200;
    const AutoLevels l = automaticLevels(g);
    EXPECT_EQ(l.black, 122);  // m = 120
    EXPECT_EQ(l.white, 158);  // (120 + 200) / 2 − 2
    GrayImage flat(704, 480);
    flat.pixels.assign(flat.pixels.size(), 90);
    GrayState s;
    applyAutomaticLevels(s, flat);
    EXPECT_EQ(s.black, 92);
    EXPECT_EQ(s.white, 88);  // a flat frame leaves white below black …
    clickWhite(s);
    EXPECT_TRUE(s.whiteActive);
    EXPECT_EQ(s.black, 87);  // … until a click restores the order
    s = {50, 60, true};
    clickBlack(s);
    EXPECT_FALSE(s.whiteActive);
    EXPECT_EQ(s.white, 61);
    s = {0, 0, false};
    clickWhite(s);
    EXPECT_LT(s.black, s.white);
    s = {255, 255, false};
    clickBlack(s);
    EXPECT_LT(s.black, s.white);
    const struct {
        const char* text;
        int want;
    } texts[] = {{"120", 120}, {"999", 255}, {"-5", 0}, {"abc", 0}, {" 17x", 17}, {"", 0}};
    for (const auto& t : texts) EXPECT_EQ(levelFromText(t.text), t.want) << t.text;
}

TEST(ThresholdWalk, RunsBordersAndNotFound) {
    GrayImage g(20, 20);
    g.pixels.assign(400, 200);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (y < 5 || y >= 15 || x < 4 || x >= 16) g.at(x, y) = 20;
    const WalkRule dark = walkRule(150, 60, 150);  // own threshold = white: look for a dark run
    EXPECT_TRUE(dark.dark);
    // Every walk returns the last bright pixel before the dark run: the bright block is 4 … 15
    // across and 5 … 14 down, measured the same way from both sides.
    EXPECT_EQ(walkUp(g, 10, 10, dark), 5);
    EXPECT_EQ(walkDown(g, 10, 10, 20, dark), 14);
    EXPECT_EQ(walkLeft(g, 10, 10, dark), 4);
    EXPECT_EQ(walkRight(g, 10, 10, dark), 15);
    GrayImage bright(20, 20);
    bright.pixels.assign(400, 200);
    EXPECT_EQ(walkUp(bright, 10, 10, dark), 0);
    EXPECT_EQ(walkDown(bright, 10, 10, 20, dark), 0);
    EXPECT_EQ(walkLeft(bright, 10, 10, dark), 0);
    EXPECT_EQ(walkRight(bright, 10, 10, dark), 20);
    EXPECT_EQ(walkDown(g, 10, 10, 16, dark), 0);  // the run does not fit before the end row
    EXPECT_EQ(walkUp(g, 99, 10, dark), 0);          // outside: nothing read
    const WalkRule brightRun = walkRule(60, 150, 150);
    EXPECT_FALSE(brightRun.dark);
    EXPECT_EQ(walkRight(g, 10, 1, brightRun), 3);
}

namespace {
WindowImage windowOf(int w, int h, const std::function<int(int, int)>& gray) {
    WindowImage img;
    img.window = {100, 50, w, h};
    img.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) img.pixels[static_cast<std::size_t>(r) * w + c] = static_cast<std::uint8_t>(gray(c, r));
    return img;
}
}  // namespace

TEST(StraightEdgeScan, RowScanModesAndTieToTheLeft) {
    // A vertical step between columns 19 and 20 of a 60 × 30 window; a second, equal step at 40
    // ties and loses to the one nearer the left side.
    const auto w = windowOf(60, 30, [](int c, int) { return c < 20 ? 30 : (c < 40 ? 130 : 230); });
    EXPECT_EQ(windowOrientation(w), 1);
    EdgeScan s;
    ASSERT_TRUE(straightEdgeScanRows(w, kScanEdgePoint, s));
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.points[0].x, 100 + 20);
    EXPECT_EQ(s.points[0].y, 50 + 14);  // one run over all 30 rows: middle row 29 / 2
    ASSERT_TRUE(straightEdgeScanRows(w, kScanLine, s));
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.points[0].y, 50 + 5);   // K = 30 / 6
    EXPECT_EQ(s.points[1].y, 50 + 25);  // L = 30 · 5 / 6
    ASSERT_TRUE(straightEdgeScanRows(w, kScanThreePoints, s));
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.points[1].y, 50 + 15);
}

TEST(StraightEdgeScan, RepairsRowsOffTheEdge) {
    std::vector<int> e(30, 0);
    for (int r = 0; r < 30; ++r) e[r] = 20 + r / 3;  // a slanted edge
    e[25] = 55;  // dust below the best run
    e[2] = 3;    // and above it
    EdgeScan s;
    ASSERT_TRUE(edgeTableScan(e, 3, 60, s, nullptr));
    EXPECT_EQ(s.edges[25], 28);  // between rows 24 (28) and 26 (28)
    EXPECT_EQ(s.edges[2], 21);   // halfway between rows 3 (21) and 1 (20): 20.5 rounds up
    for (int r = 0; r < 30; ++r) EXPECT_LE(std::abs(s.edges[r] - (20 + r / 3)), 1) << r;
}

TEST(StraightEdgeScan, SmallWindowsAreRefusedAndWideOnesKeepTheirPositions) {
    const auto tiny = windowOf(60, 4, [](int c, int) { return c < 20 ? 30 : 230; });
    EdgeScan s;
    std::string why;
    EXPECT_FALSE(straightEdgeScanRows(tiny, kScanLine, s, &why));
    EXPECT_FALSE(why.empty());
    const auto narrow = windowOf(6, 60, [](int, int r) { return r < 20 ? 30 : 230; });
    EXPECT_FALSE(straightEdgeScanColumns(narrow, kScanLine, s, &why));
    // A 600-pixel window: the edge at column 400 is kept (it does not fit a byte).
    const auto wide = windowOf(600, 20, [](int c, int) { return c < 400 ? 30 : 230; });
    ASSERT_TRUE(straightEdgeScanRows(wide, kScanEdgePoint, s));
    EXPECT_EQ(s.points[0].x, 100 + 400);
    GrayImage frame(704, 480);
    EXPECT_FALSE(straightEdgeScan(frame, ScanWindow{650, 10, 100, 40}, kScanLine, s, &why));  // outside the frame
}

TEST(StraightEdgeScan, BoardEdgeOnARenderedFrame) {
    // Board edge from (100, −) to (100, +) with the board on its left: the edge is the pixel column
    // x = 351 + (100.05 − 100) · 200 = 361 seen in a window across it.
    const auto f = testframe::render(R"({"type":"edge","x1":100.05,"y1":70,"x2":100.05,"y2":90})");
    AidSettings aid;
    aid.rectS = 0;
    aid.rectEx = 40;
    aid.rectEy = 30;
    PointF p1, p2;
    ASSERT_TRUE(lineInFrame(f.gray, aid, p1, p2));
    EXPECT_NEAR(p1.x, 361.0, 1.0);
    EXPECT_NEAR(p2.x, 361.0, 1.0);
    EXPECT_LT(p1.y, p2.y);
    PointF e;
    ASSERT_TRUE(edgePointInFrame(f.gray, aid, e));
    EXPECT_NEAR(e.x, 361.0, 1.0);
    AutoResult out;
    fillLinePoints(out, p1, p2, PixelConversion{200, 200, 0, 5000, 7000});
    EXPECT_NEAR(out.x, 5000 + (std::round(p1.x) - 351) * 5.0, 5.0);
    EXPECT_NEAR(out.mid.y, 7000 - ((p1.y + p2.y) / 2 - 239) * 5.0, 1e-9);
}

TEST(PixelConversion, OffsetsTurnIntoTheWorkpiece) {
    PixelConversion c{200, 250, 0, 1000, 2000};
    WorkPoint p = pixelToWorkpiece(351, 239, c);
    EXPECT_DOUBLE_EQ(p.x, 1000);
    EXPECT_DOUBLE_EQ(p.y, 2000);
    p = pixelToWorkpiece(451, 139, c);  // 100 px right, 100 px up
    EXPECT_DOUBLE_EQ(p.x, 1500);
    EXPECT_DOUBLE_EQ(p.y, 2400);
    c = {200, 200, 90, 0, 0};  // the workpiece turned by 90°: the offset turns back by −90°
    p = pixelToWorkpiece(451, 239, c);
    EXPECT_NEAR(p.x, 0.0, 1e-9);
    EXPECT_NEAR(p.y, -500.0, 1e-9);
}
