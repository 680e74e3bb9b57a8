// The kind rules on records: every kind's result from its stored points (and, where the kind uses
// them, the detection block and the aid), the helper slots it clears, and the figures that give
// no result.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "measure/kind_rules.h"
#include "procedure_fakes.h"

namespace z9::measure {
namespace {

// One stored point for a test record: i picks the slot, and x, y and z go into that slot of the
// record's three coordinate arrays.
struct Slot {
    int i;
    double x, y, z;
};

// One row of the kind table: the record's kind and filled slots, the expected value1, value2 and
// slot 0, and an optional hook that edits the rule input before the rule runs, for kinds that read
// the aid, the camera or the detection block.
struct Case {
    const char* what;
    int kind;
    std::vector<Slot> slots;
    double value1, value2;
    WorkPoint result;                      // slot 0
    std::vector<int> cleared = {};         // slots whose X, Y and Z the rule sets to 0
    // Left empty, the hook is skipped and the case runs on the default input built in the test
    // body.
    std::function<void(KindRuleInput&)> input = nullptr;
};

// A record of `kind` with the given points in its slots.
MeasureRecord recordOf(int kind, const std::vector<Slot>& slots) {
    // Starting from the zero record means every slot not listed keeps what zero() gives; a slot
    // listed twice keeps its last values.
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind;
    for (const Slot& s : slots) {
        r.x[s.i] = s.x;
        r.y[s.i] = s.y;
        r.z[s.i] = s.z;
    }
    return r;
}

// Worked expectations: the aid circle gives 2 · 50 px / 200 px/mm = 0.5 mm = 500. The farthest and
// nearest edges add and subtract (200 + 400) / 2 = 300 to the 5000 centre distance, so slot 3
// carries the two diameters. Height is 175 − 300 = −125. Manual line to line averages 500 and 490
// to 495, and its slot 0 is the mean of all four points, e.g. Z (1 + 2 + 3 + 4) / 4 = 2.5. The
// five-point rectangle has side y = 5 and point 4 at y = 25 (width 20), and ends at x 10 and 50
// (length 40, centre 30, 15).
const Case kCases[] = {
    // circles
    {"aid circle 50 px at 5 µm/px", kind::ManualCircle, {{0, 7, 8, 9}}, 500, 0, {7, 8, 9},
     {}, [](KindRuleInput& in) { in.aid.circleR = 50; }},
    {"three-point circle", kind::ManualCircle3P, {{1, 0, 1000, 1}, {2, 1000, 0, 2}, {3, 0, -1000, 3}}, 2000, 0, {0, 0, 3}},
    {"automatic three-point circle", kind::AutoCircle3P, {{1, 5000, 6000, 0}, {2, 6000, 5000, 0}, {3, 5000, 4000, 0}}, 2000, 0, {5000, 5000, 0}},
    {"three-point arc: radius and opening", kind::ManualArc3P, {{1, 1000, 0, 0}, {2, 707.1067811865476, 707.1067811865476, 0}, {3, 0, 1000, 0}}, 1000, 90, {0, 0, 0}},
    {"two circles", kind::AutoTwoPoint, {{1, 0, 0, 1}, {2, 3000, 4000, 5}, {3, 200, 400, 0}}, 5000, 0, {1500, 2000, 5}},
    {"two circles, X", kind::AutoTwoPointX, {{1, 1000, 500, 0}, {2, 4000, 2500, 0}}, 3000, 0, {2500, 500, 0}},
    {"two circles, Y", kind::AutoTwoPointY, {{1, 1000, 500, 0}, {2, 4000, 2500, 0}}, 2000, 0, {1000, 1500, 0}},
    {"two circles, farthest edges", kind::AutoMaxDistTwoCircle, {{1, 0, 0, 0}, {2, 3000, 4000, 0}, {3, 200, 400, 0}}, 5300, 0, {1500, 2000, 0}},
    {"two circles, nearest edges", kind::AutoMinDistTwoCircle, {{1, 0, 0, 0}, {2, 3000, 4000, 0}, {3, 200, 400, 0}}, 4700, 0, {1500, 2000, 0}},
    // two points and heights
    {"two points at the second Z", kind::ManualTwoPoint, {{1, 0, 0, 1}, {2, 3000, 4000, 2}}, 5000, 0, {1500, 2000, 2}},
    {"two edge points at the mean Z", kind::AutoTwoSidePoint, {{1, 0, 0, 1}, {2, 3000, 4000, 2}}, 5000, 0, {1500, 2000, 1.5}},
    {"two edge points, Y", kind::AutoTwoSidePointY, {{1, 1000, 500, 0}, {2, 4000, 2500, 0}}, 2000, 0, {1000, 1500, 0}},
    {"height difference", kind::ManualHeight, {{1, 10, 20, 300}, {2, 40, 50, 175}}, -125, 0, {40, 50, 175}},
    // points and lines
    {"point to line, line 2-3", kind::ManualPointToLine, {{1, 500, 700, 0}, {2, 0, 0, 10}, {3, 1000, 0, 20}}, 700, 0, {500, 0, 15}},
    {"automatic point to line, line 3-2", kind::AutoPointToLine, {{1, 500, -700, 0}, {2, 0, 0, 10}, {3, 1000, 0, 20}}, 700, 0, {500, 0, 15}},
    {"point to origin", kind::AutoPointToOrigin, {{1, 3000, 4000, 7}, {2, 0, 0, 0}}, 5000, 0, {1500, 2000, 7}},
    {"line edge to origin: Z of point 4", kind::AutoLineEdgeToOrigin, {{1, 0, 0, 0}, {2, -100, 300, 1}, {3, 100, 300, 2}, {4, 0, 300, 8}}, 300, 0, {0, 300, 8}},
    {"line to line: points 1, 2 against line 4-3", kind::ManualLineToLine, {{1, 0, 0, 1}, {2, 1000, 10, 2}, {3, 0, 500, 3}, {4, 1000, 500, 4}}, 495, 0, {500, 252.5, 2.5}},
    {"automatic line to line: points 3, 4 against line 1-2", kind::AutoLineToLine, {{1, 0, 0, 0}, {2, 1000, 0, 0}, {3, 0, 500, 0}, {4, 1000, 510, 0}, {5, 9, 9, 0}}, 505, 0, {500, 252.5, 0},
     {5}},
    {"two stripe centre lines", kind::AutoTwoLineCentre, {{1, 500, 100, 2}, {2, 500, 900, 4}, {3, 0, 100, 0}, {4, 1000, 100, 0}}, 800, 0, {500, 500, 3},
     {3, 4}, [](KindRuleInput& in) { in.detection = test::stripe(0, 1000, 800, 1000); }},
    {"stripe centre line to an edge", kind::AutoLineCentreToSide, {{1, 500, 100, 2}, {2, 500, 600, 4}, {3, 0, 100, 0}, {4, 1000, 100, 0}}, 500, 0, {500, 350, 3},
     {3, 4}, [](KindRuleInput& in) {
         // The edge runs along y = 600, level with slot 2, so 500 is its gap from the centre line
         // at y = 100, and slot 0 sits halfway at y = 350.
         in.detection.e1 = {0, 600, 0};
         in.detection.e2 = {1000, 600, 0};
     }},
    {"line width: the stripe of the detection", kind::AutoLineWidth, {}, 200, 0, {500, 300, 0},
     {}, [](KindRuleInput& in) { in.detection = test::stripe(0, 1000, 200, 400); }},
    {"board edge: midpoint of the edge points", kind::AutoBoardEdge, {{1, 0, 0, 6}, {2, 1000, 400, 6}}, 0, 0, {500, 200, 6}},
    // angles and crossings
    {"angle at the vertex in slot 0", kind::ManualAngle, {{1, 1000, 0, 0}, {0, 0, 0, 0}, {3, 0, 1000, 0}}, 90, 0, {0, 0, 0}},
    {"two lines crossing: angle from point 1 to point 3", kind::ManualTwoLinesCross, {{1, -1000, 0, 0}, {2, 1000, 0, 0}, {3, -1000, 1000, 0}, {4, 1000, -1000, 7}}, 45, 0, {0, 0, 7}},
    {"two edge lines crossing: angle from point 1 to point 4", kind::AutoTwoLineAngle, {{1, -1000, 0, 0}, {2, 1000, 0, 0}, {3, -1000, 1000, 0}, {4, 1000, -1000, 7}}, 135, 0, {0, 0, 7}},
    {"two edges: the second from the detection", kind::AutoTwoLineAngle2P, {{1, 0, 0, 0}, {2, 9, 9, 3}, {3, -1000, 0, 0}, {4, 1000, 0, 0}}, 90, 0, {0, 0, 3},
     {3, 4}, [](KindRuleInput& in) {
         // The detection's edge is the vertical line x = 0; it crosses the slot 3–4 line y = 0 at
         // the origin at 90°, and Z 3 comes from slot 2.
         in.detection.e1 = {0, 1000, 0};
         in.detection.e2 = {0, -500, 0};
     }},
    // rectangles
    {"aid rectangle 2·(2s + ex) by 2·(s + ey) px", kind::ManualRect, {{0, 1, 2, 3}}, 500, 600, {1, 2, 3},
     {}, [](KindRuleInput& in) {
         // Camera 200 px/mm across and 100 px/mm down: 2 · (2 · 5 + 40) = 100 px across is 0.5 mm
         // = 500, and 2 · (5 + 25) = 60 px down is 0.6 mm = 600.
         in.camera = CcdCalibration::from(200, 100);
         in.aid.rectS = 5;
         in.aid.rectEx = 40;
         in.aid.rectEy = 25;
     }},
    {"five-point rectangle", kind::ManualRect5P, {{1, 15, 5, 0}, {2, 30, 5, 0}, {3, 50, 12, 0}, {4, 35, 25, 0}, {5, 10, 9, 4}}, 40, 20, {30, 15, 4}},
    {"rectangle of two stripe traces", kind::AutoRectangle, {}, 1000, 400, {500, 200, 0},
     {}, [](KindRuleInput& in) {
         // The four pairs trace x = 0, x = 1000, y = 0 and y = 400, giving 1000 by 400 with its
         // centre at (500, 200).
         in.detection.a1 = {0, 0, 0};
         in.detection.a2 = {0, 400, 0};
         in.detection.b1 = {1000, 0, 0};
         in.detection.b2 = {1000, 400, 0};
         in.detection.c1 = {0, 0, 0};
         in.detection.c2 = {1000, 0, 0};
         in.detection.d1 = {0, 400, 0};
         in.detection.d2 = {1000, 400, 0};
     }},
};

// Each case gets a fresh record and a default input at 200 px/mm on both axes; the ASSERT on found
// ends the whole test at the first kind that fails, so later cases do not run.
TEST(KindRules, EveryKindFromItsPoints) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MeasureRecord r = recordOf(c.kind, c.slots);
        KindRuleInput in{CcdCalibration::from(200, 200), AidSettings{}, AutoResult{}};
        if (c.input) c.input(in);
        const KindRuleOutput out = applyKindRule(r, in);
        ASSERT_TRUE(out.found);
        EXPECT_NEAR(r.value1, c.value1, 1e-6);
        EXPECT_NEAR(r.value2, c.value2, 1e-6);
        EXPECT_NEAR(r.x[0], c.result.x, 1e-6);
        EXPECT_NEAR(r.y[0], c.result.y, 1e-6);
        EXPECT_NEAR(r.z[0], c.result.z, 1e-6);
        // A cleared slot must hold exactly 0 in all three coordinates, not just a value near it.
        for (int i : c.cleared) EXPECT_TRUE(r.x[i] == 0.0 && r.y[i] == 0.0 && r.z[i] == 0.0) << "slot " << i;
    }
}

// Figures with no defined result: collinear or coincident points, an angle arm of length zero, and
// a rectangle whose first side has two equal points.
TEST(KindRules, FiguresWithoutAResultLeaveTheRecordAlone) {
    const struct {
        const char* what;
        int kind;
        std::vector<Slot> slots;
    } cases[] = {
        {"collinear circle points", kind::ManualCircle3P, {{1, 0, 0, 0}, {2, 1, 1, 0}, {3, 2, 2, 0}}},
        {"coincident arc points", kind::ManualArc3P, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 2, 2, 0}}},
        {"automatic circle on one line", kind::AutoCircle3P, {{1, 0, 5, 0}, {2, 1, 5, 0}, {3, 2, 5, 0}}},
        {"angle with an arm of length 0", kind::ManualAngle, {{1, 0, 0, 0}, {0, 0, 0, 0}, {3, 5, 5, 0}}},
        {"rectangle side 1 without direction", kind::ManualRect5P, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 5, 5, 0}, {4, 0, 9, 0}, {5, -2, 3, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeasureRecord r = recordOf(c.kind, c.slots);
        // value1 gets a nonzero mark so any write by the rule shows up; the copy below fixes the
        // state to compare against.
        r.value1 = 1.25;
        const MeasureRecord before = r;
        // The input is built as in the table test: 200 px/mm camera, default aid, empty detection
        // block.
        const KindRuleOutput out = applyKindRule(r, {CcdCalibration::from(200, 200), AidSettings{}, AutoResult{}});
        EXPECT_FALSE(out.found);
        // A figure with no result also yields no aid size.
        EXPECT_FALSE(out.aid);
        EXPECT_EQ(r.value1, before.value1);
        EXPECT_EQ(r.x, before.x);
        EXPECT_EQ(r.y, before.y);
    }
}

TEST(KindRules, ResultsSizeTheAid) {
    // Unequal axes make the circle aid use their mean: (200 + 100) / 2 = 150 px/mm.
    const CcdCalibration cam = CcdCalibration::from(200, 100);
    AidSettings start;
    // The pen width is set so the test can check that the aid keeps it while its shape and size
    // are replaced.
    start.penWidth = 3;  // kept
    start.shape = AidShape::Square;
    // A circle of 1 mm diameter: radius 0.5 mm at the mean 150 px/mm.
    MeasureRecord c = MeasureRecord::zero();
    c.kind = kind::ManualCircle3P;
    // Three points on a circle of radius 500 µm about the origin; 0.5 mm at 150 px/mm gives the
    // expected 75 px.
    c.x[1] = 0, c.y[1] = 500, c.x[2] = 500, c.y[2] = 0, c.x[3] = 0, c.y[3] = -500;
    auto out = applyKindRule(c, {cam, start, {}});
    ASSERT_TRUE(out.aid);
    EXPECT_EQ(out.aid->shape, AidShape::Circle);
    EXPECT_EQ(out.aid->circleR, 75);
    EXPECT_EQ(out.aid->penWidth, 3);
    // The five-point rectangle of 4000 x 2000 µm turned by 30°: its reference side is then the
    // short one (direction 300°); half sizes in pixels and the clockwise turn in the rotation text.
    MeasureRecord q = MeasureRecord::zero();
    q.kind = kind::ManualRect5P;
    const double a = 30.0 * std::acos(-1.0) / 180.0;
    // Counterclockwise turn by a about the origin.
    auto turn = [a](double x, double y) { return std::pair{x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)}; };
    const double pts[5][2] = {{15, 5}, {30, 5}, {50, 12}, {35, 25}, {10, 9}};
    // The table's 40 by 20 rectangle, scaled by 100 into slots 1 to 5, becomes 4000 by 2000 µm
    // before the turn.
    for (int i = 0; i < 5; ++i) std::tie(q.x[i + 1], q.y[i + 1]) = turn(pts[i][0] * 100, pts[i][1] * 100);
    out = applyKindRule(q, {cam, start, {}});
    ASSERT_TRUE(out.aid);
    EXPECT_EQ(out.aid->shape, AidShape::Rectangle);
    EXPECT_EQ(out.aid->rectS, 0);
    EXPECT_EQ(out.aid->rectEx, 200);  // length 2000 µm × 0.0005 × 200 px/mm
    EXPECT_EQ(out.aid->rectEy, 200);  // width 4000 µm × 0.0005 × 100 px/mm
    // The rotation is expected as text with three decimals.
    EXPECT_EQ(out.aid->rotationText, "60.000");
}

}  // namespace
}  // namespace z9::measure
