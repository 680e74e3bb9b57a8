// The manual kinds: points from the crosshair, computations, moves and degenerate figures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "procedure_fakes.h"

namespace z9::measure::test {
namespace {

struct Case {
    const char* item;
    std::vector<WorkPoint> points;
    double value1;
    double value2;
    WorkPoint result;  // slot 0
    bool moves;
};

class ManualKind : public ::testing::TestWithParam<Case> {};

TEST_P(ManualKind, ComputesShowsAndStoresOnTheNextPress) {
    const Case& c = GetParam();
    Rig rig;
    rig.ctx.type = 6;
    ASSERT_TRUE(rig.proc.start(c.item));
    for (const auto& p : c.points) rig.pressAt(p.x, p.y, p.z);
    ASSERT_TRUE(rig.store.stored.empty()) << "stored before the confirmation";
    EXPECT_FALSE(rig.proc.panel().result.empty());
    const auto& w = rig.proc.work();
    EXPECT_NEAR(w.value1, c.value1, 1e-6);
    EXPECT_NEAR(w.value2, c.value2, 1e-6);
    EXPECT_NEAR(w.x[0], c.result.x, 1e-6);
    EXPECT_NEAR(w.y[0], c.result.y, 1e-6);
    EXPECT_NEAR(w.z[0], c.result.z, 1e-6);
    if (c.moves) {
        ASSERT_EQ(rig.ctx.moves.size(), 1u);
        EXPECT_NEAR(rig.ctx.moves[0].x, c.result.x, 1e-6);
        EXPECT_NEAR(rig.ctx.moves[0].y, c.result.y, 1e-6);
        ASSERT_EQ(rig.ctx.zMoves.size(), 1u);  // type 6 has a driven Z
    } else {
        EXPECT_TRUE(rig.ctx.moves.empty());
    }
    rig.pressAt(0, 0);
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_NEAR(rig.last().value1, c.value1, 1e-6);
    EXPECT_FALSE(rig.proc.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManualKind,
    ::testing::Values(
        // distances: midpoint; X distance keeps Y1, Y distance keeps X1
        Case{"miHTwoPoint", {{0, 0, 1}, {3000, 4000, 2}}, 5000, 0, {1500, 2000, 2}, false},
        Case{"miHXTwoPoint", {{1000, 500, 0}, {4000, 2500, 0}}, 3000, 0, {2500, 500, 0}, false},
        Case{"miHYTwoPoint", {{1000, 500, 0}, {4000, 2500, 0}}, 2000, 0, {1000, 1500, 0}, false},
        // circle through (0,1000), (1000,0), (0,-1000): centre (0,0), D 2000
        Case{"miHCircle3P", {{0, 1000, 5}, {1000, 0, 5}, {0, -1000, 5}}, 2000, 0, {0, 0, 5}, true},
        // arc over a quarter: R 1000, angle 90° between P1 and P3
        Case{"miHArcBy3P", {{1000, 0, 0}, {707.1067811865476, 707.1067811865476, 0}, {0, 1000, 0}}, 1000, 90, {0, 0, 0}, true},
        // point (500, 300) to the line y = 0 through (0,0,0) and (1000,0,100): foot (500, 0), Z 50
        Case{"miH1PTo1Line", {{500, 300, 0}, {0, 0, 0}, {1000, 0, 100}}, 300, 0, {500, 0, 50}, true},
        // lines y = 0 and y = 200 (slightly unequal distances of P1, P2 to line 2)
        Case{"miHLineToLine", {{0, 0, 0}, {1000, 10, 0}, {0, 200, 0}, {1000, 200, 0}}, 195, 0, {500, 102.5, 0}, true},
        // angle: arm (1000,0), vertex (0,0), arm (0,1000)
        Case{"miHAngle", {{1000, 0, 0}, {0, 0, 0}, {0, 1000, 0}}, 90, 0, {0, 0, 0}, true},
        // lines y = x and y = -x + 2000 cross at (1000, 1000) at 90°
        Case{"miHTwoLinesCross", {{0, 0, 0}, {500, 500, 0}, {0, 2000, 0}, {500, 1500, 0}}, 90, 0, {1000, 1000, 0}, true},
        // parallel lines: intersection (0, 0), angle 0
        Case{"miHTwoLinesCross", {{0, 0, 0}, {1000, 0, 0}, {0, 500, 0}, {1000, 500, 0}}, 0, 0, {0, 0, 0}, true},
        // height keeps its sign
        Case{"miHHeight", {{100, 100, 500}, {200, 300, 120}}, -380, 0, {200, 300, 120}, false}),
    [](const auto& info) { return std::string(info.param.item + 2) + std::to_string(info.index); });

TEST(ManualAngle, FillsSlotsOneZeroThreeAndLeavesTwo) {
    Rig rig;
    rig.proc.start("miHAngle");
    rig.pressAt(1000, 0);
    EXPECT_EQ(rig.proc.work().x[0], kEmptySlot);
    rig.pressAt(0, 0);
    rig.pressAt(0, 1000);
    const auto& w = rig.proc.work();
    EXPECT_DOUBLE_EQ(w.x[1], 1000);
    EXPECT_DOUBLE_EQ(w.y[3], 1000);
    EXPECT_DOUBLE_EQ(w.x[2], 0);
    EXPECT_DOUBLE_EQ(w.y[2], 0);
}

TEST(ManualDegenerate, AngleWithAZeroSideKeepsThePointsAndStoresWithoutResult) {
    Rig rig;
    rig.proc.start("miHAngle");
    rig.pressAt(1000, 0);
    rig.pressAt(1000, 0);  // vertex on the arm point
    rig.pressAt(0, 1000);
    EXPECT_EQ(rig.proc.panel().promptId, 6045);
    EXPECT_DOUBLE_EQ(rig.proc.work().value1, 0);
    EXPECT_TRUE(rig.ctx.moves.empty());
    rig.pressAt(0, 0);
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.last().value1, 0);
}

TEST(ManualDegenerate, CollinearThreePointsAreRefusedAndTheThirdPointIsTakenAgain) {
    for (const char* item : {"miHCircle3P", "miHArcBy3P"}) {
        Rig rig;
        rig.proc.start(item);
        rig.pressAt(0, 0);
        rig.pressAt(1000, 1000);
        rig.pressAt(2000, 2000);  // on the same line
        EXPECT_EQ(rig.proc.panel().promptId, 6045) << item;
        EXPECT_TRUE(rig.proc.isOpen());
        EXPECT_EQ(rig.proc.work().x[3], kEmptySlot);
        EXPECT_TRUE(rig.ctx.moves.empty());
        rig.pressAt(2000, 0);  // a good third point
        EXPECT_TRUE(rig.store.stored.empty());
        EXPECT_GT(rig.proc.work().value1, 0) << item;
        rig.pressAt(0, 0);
        EXPECT_EQ(rig.store.stored.size(), 1u);
    }
}

TEST(ManualCircle3P, SetsTheAidCircleToTheFoundSize) {
    Rig rig;
    rig.ctx.cam = CcdCalibration::from(200, 200);
    rig.proc.start("miHCircle3P");
    rig.pressAt(0, 1000);
    rig.pressAt(1000, 0);
    rig.pressAt(0, -1000);
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Circle);
    EXPECT_EQ(rig.ctx.aidState.circleR, 200);  // 1 mm at 200 px/mm
    EXPECT_EQ(rig.proc.panel().result, " X = 0.0000  , Y = 0.0000 , D = 2.0000");
}

TEST(ManualRectByAid, StoresTheAidSizesOnTheFirstPress) {
    Rig rig;
    rig.ctx.cam = CcdCalibration::from(200, 100);
    rig.ctx.aidState.rectS = 5;
    rig.ctx.aidState.rectEx = 30;
    rig.ctx.aidState.rectEy = 15;
    rig.proc.start("miHRect");
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Rectangle);
    rig.pressAt(10, 20);
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.last().value1, 400.0);  // 2·40 px at 5 µm/px
    EXPECT_DOUBLE_EQ(rig.last().value2, 400.0);  // 2·20 px at 10 µm/px
    EXPECT_DOUBLE_EQ(rig.last().x[0], 10);
}

// A rectangle 4 mm × 2 mm centred at (cx, cy), turned by `deg`; points on its sides.
std::vector<WorkPoint> rectanglePoints(double cx, double cy, double deg) {
    const double a = deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    auto at = [&](double u, double v) { return WorkPoint{cx + u * c - v * s, cy + u * s + v * c, 0}; };
    // side 1 (bottom, v = -1000) twice, side 2 (right, u = 2000), side 3 (top), side 4 (left)
    return {at(-1500, -1000), at(1000, -1000), at(2000, 300), at(500, 1000), at(-2000, -200)};
}

TEST(ManualRect5P, FindsCentreSizesAndTurnsTheAid) {
    for (double deg : {0.0, 10.0, -20.0}) {
        Rig rig;
        rig.ctx.cam = CcdCalibration::from(200, 200);
        rig.proc.start("miHRect5P");
        for (const auto& p : rectanglePoints(5000, 3000, deg)) rig.pressAt(p.x, p.y);
        const auto& w = rig.proc.work();
        EXPECT_NEAR(w.x[0], 5000, 1e-6) << deg;
        EXPECT_NEAR(w.y[0], 3000, 1e-6) << deg;
        EXPECT_NEAR(w.value1, 4000, 1e-6) << deg;
        EXPECT_NEAR(w.value2, 2000, 1e-6) << deg;
        EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Rectangle);
        EXPECT_EQ(rig.ctx.aidState.rectEx, 400);
        EXPECT_EQ(rig.ctx.aidState.rectEy, 200);
        double rotation = 0;
        ASSERT_TRUE(parseNumber(rig.ctx.aidState.rotationText, rotation));
        EXPECT_NEAR(std::fmod(rotation + deg, 360.0), 0.0, 1e-3) << deg;
        EXPECT_EQ(rig.proc.panel().result.rfind("X = 5.0000 , Y = 3.0000 , L = 4.0000 , W = 2.0000", 0), 0u);
        rig.pressAt(0, 0);
        EXPECT_EQ(rig.store.stored.size(), 1u);
    }
}

TEST(ManualRect5P, LengthIsTheSideNearerToTheXAxis) {
    // 2 mm wide, 4 mm tall: the length is the horizontal side
    Rig rig;
    rig.proc.start("miHRect5P");
    for (const auto& p : std::vector<WorkPoint>{{-500, -2000}, {500, -2000}, {1000, 0}, {0, 2000}, {-1000, 1000}})
        rig.pressAt(p.x, p.y);
    EXPECT_NEAR(rig.proc.work().value1, 2000, 1e-6);
    EXPECT_NEAR(rig.proc.work().value2, 4000, 1e-6);

    // 4 × 2 mm turned by 30°: the short side (at 300°) lies nearer to the X axis, so it is the length
    Rig turned;
    turned.proc.start("miHRect5P");
    for (const auto& p : rectanglePoints(0, 0, 30)) turned.pressAt(p.x, p.y);
    EXPECT_NEAR(turned.proc.work().value1, 2000, 1e-6);
    EXPECT_NEAR(turned.proc.work().value2, 4000, 1e-6);
    EXPECT_EQ(turned.ctx.aidState.rotationText, "60.000");
}

TEST(ManualRect5P, PointOnTheFirstSideIsRefused) {
    Rig rig;
    rig.proc.start("miHRect5P");
    for (const auto& p : std::vector<WorkPoint>{{0, 0}, {1000, 0}, {2000, 0}, {0, 2000}, {-1000, 1000}})
        rig.pressAt(p.x, p.y);
    EXPECT_EQ(rig.proc.panel().promptId, 6045);
    EXPECT_EQ(rig.proc.work().x[5], kEmptySlot);
    EXPECT_TRUE(rig.proc.isOpen());
}

}  // namespace
}  // namespace z9::measure::test
