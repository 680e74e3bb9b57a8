// The automatic kinds with prepared detection results: slots, computations, target memory, moves
// and failed detections.
#include <gtest/gtest.h>

#include "procedure_fakes.h"
#include "shell/texts.h"

namespace z9::measure::test {
namespace {

// The target tuple lands in slot 4 field by field: its first value in aidSize2, the third in x,
// the fourth in aidRotation and the fifth in y. The panel shows µm as mm to four places, so 1000
// reads 1.0000.
TEST(AutoCircle, OpensOnlyWhenFoundAndStoresOnTheFirstOk) {
    Rig rig;
    rig.det.target = {1, 0, 0.5, 0.785, 1.0};
    rig.det.circles = {circleAt(1000, 2000, 800)};
    ASSERT_TRUE(rig.proc.start("miACircleCD"));
    ASSERT_TRUE(rig.proc.isOpen());
    EXPECT_TRUE(rig.proc.panel().retryEnabled);
    EXPECT_EQ(rig.proc.panel().result, " X = 1.0000  , Y = 2.0000 , D = 0.8000");
    // Z is set after start but before OK, so the stored Z comes from the position at OK, not at
    // detection.
    rig.ctx.position.z = 7;
    rig.proc.ok();
    ASSERT_EQ(rig.store.stored.size(), 1u);
    const auto& r = rig.last();
    EXPECT_EQ(r.kind, 1);
    EXPECT_DOUBLE_EQ(r.x[0], 1000);
    EXPECT_DOUBLE_EQ(r.z[0], 7);
    EXPECT_DOUBLE_EQ(r.value1, 800);
    EXPECT_DOUBLE_EQ(r.x[4], 0.5);    // target radius (mm)
    EXPECT_DOUBLE_EQ(r.y[4], 1.0);    // target extent
    EXPECT_DOUBLE_EQ(r.aidRotation[4], 0.785);
    EXPECT_EQ(r.aidSize2[4], 1);      // polarity

    // With no circle listed, start still returns true but the panel stays closed, while the
    // store's kind is already 1.
    Rig none;
    EXPECT_TRUE(none.proc.start("miACircleCD"));
    EXPECT_FALSE(none.proc.isOpen());
    EXPECT_EQ(none.store.kind, 1);
}

TEST(AutoCircle, FailedRetryShowsTheMessageAndOkTriesAgain) {
    Rig rig;
    rig.det.circles = {circleAt(0, 0, 100)};
    rig.proc.start("miACircleCD");
    // The retry replaces the found circle with nothing, so the block is empty by the OK below.
    rig.proc.retry();  // nothing found this time
    ASSERT_EQ(rig.ctx.scripted.messages.size(), 1u);
    EXPECT_EQ(rig.ctx.scripted.messages[0], text(6002));
    rig.proc.ok();  // the block is empty: the OK searches again and fails again
    EXPECT_EQ(rig.ctx.scripted.messages.size(), 2u);
    EXPECT_TRUE(rig.store.stored.empty());
    EXPECT_TRUE(rig.proc.isOpen());
    // Once a circle is listed again, the next OK finds and stores it without a retry.
    rig.det.circles = {circleAt(5, 6, 100)};
    rig.proc.ok();
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.last().y[0], 6);
}

// One item with its expected value1 and slot 0 X and Y.
struct TwoCircleCase {
    const char* item;
    double value;
    double x0, y0;
};

class TwoCircles : public ::testing::TestWithParam<TwoCircleCase> {};

TEST_P(TwoCircles, SecondOkComputesAndStores) {
    const auto& c = GetParam();
    Rig rig;
    rig.det.circles = {circleAt(0, 1000, 10000)};
    ASSERT_TRUE(rig.proc.start(c.item));
    rig.proc.ok();
    // After the first circle the panel asks with prompt 6060 and the block is emptied, so the
    // second OK must detect anew; recomputeLevels stays true until the record is stored.
    EXPECT_EQ(rig.proc.panel().promptId, 6060);
    EXPECT_TRUE(rig.proc.recomputeLevels());
    EXPECT_TRUE(rig.proc.autoResult().empty());
    rig.det.circles = {circleAt(20000, 4000, 6000)};
    rig.proc.ok();  // runs the automatic circle itself
    ASSERT_EQ(rig.store.stored.size(), 1u);
    // Centre distance √(20000² + 3000²) = 20223.748…, midpoint (10000, 2500). X alone gives 20000
    // at (10000, 1000), the first Y; Y alone gives 3000 at (0, 2500); farthest and nearest add and
    // subtract (10000 + 6000) / 2 = 8000.
    EXPECT_NEAR(rig.last().value1, c.value, 1e-9);
    EXPECT_NEAR(rig.last().x[0], c.x0, 1e-9);
    EXPECT_NEAR(rig.last().y[0], c.y0, 1e-9);
    EXPECT_FALSE(rig.proc.recomputeLevels());
}

// centres (0, 1 mm) and (20 mm, 4 mm), diameters 10 and 6 mm; centre distance 20.2237 mm
INSTANTIATE_TEST_SUITE_P(Table, TwoCircles,
                         ::testing::Values(TwoCircleCase{"miATwoPoint", 20223.748416156685, 10000, 2500},
                                           TwoCircleCase{"miAX_DistOfTwoCenter", 20000, 10000, 1000},
                                           TwoCircleCase{"miAY_DistOfTwoCenter", 3000, 0, 2500},
                                           TwoCircleCase{"miAMaxDistOfTwoCircle", 28223.748416156685, 10000, 2500},
                                           TwoCircleCase{"miAMinDistOfTwoCircle", 12223.748416156685, 10000, 2500}));

// Centres 6000 apart with radii 5000 and 3000: 6000 − 8000 = −2000, and slot 3 keeps both
// diameters.
TEST(TwoCircles, OverlappingCirclesGiveANegativeSmallestDistance) {
    Rig rig;
    rig.det.circles = {circleAt(0, 0, 10000), circleAt(6000, 0, 6000)};
    rig.proc.start("miAMinDistOfTwoCircle");
    rig.proc.ok();
    rig.proc.ok();
    EXPECT_DOUBLE_EQ(rig.last().value1, -2000);
    EXPECT_DOUBLE_EQ(rig.last().x[3], 10000);
    EXPECT_DOUBLE_EQ(rig.last().y[3], 6000);
}

TEST(AutoCircle3P, ThreeEdgePointsMakeACircleAndAFailureKeepsTheStep) {
    Rig rig;
    rig.ctx.cam = CcdCalibration::from(200, 200);
    rig.proc.start("miACircleOfMultiPoint");
    // The start switches the aid to the window.
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Rectangle);
    // With no edge points listed, the OK shows one message and slot 1 stays empty, so the step
    // does not advance.
    rig.proc.ok();  // no edge found
    EXPECT_EQ(rig.ctx.scripted.messages.size(), 1u);
    EXPECT_EQ(rig.proc.work().x[1], kEmptySlot);
    rig.det.edgePoints = {pointAt(0, 1000), pointAt(1000, 0), pointAt(0, -1000)};
    rig.proc.ok();
    EXPECT_EQ(rig.proc.panel().promptId, 6057);
    rig.proc.ok();
    rig.proc.ok();
    // Points (0, 1000), (1000, 0) and (0, −1000) lie on a circle of radius 1000 about the origin:
    // diameter 2000, and the aid radius 200 px is 1 mm at 200 px/mm.
    EXPECT_DOUBLE_EQ(rig.proc.work().value1, 2000);
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Circle);
    EXPECT_EQ(rig.ctx.aidState.circleR, 200);
    // The third point computes and moves once but stores nothing; only the next OK stores.
    ASSERT_EQ(rig.ctx.moves.size(), 1u);
    rig.proc.ok();
    EXPECT_EQ(rig.store.stored.size(), 1u);
}

TEST(AutoArc, RetryFindsOkStoresAndMoves) {
    Rig rig;
    AutoResult arc = circleAt(3000, 4000, 1500);
    // The grab position differs from the centre so the test can tell them apart: it lands in slot
    // 1 and its Z in slot 0.
    arc.grabPosition = {2900, 3900, 12};
    rig.det.arcs = {arc};
    rig.proc.start("miAArc");
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Arc);
    rig.proc.retry();
    // The arc panel shows the radius as r, not a diameter.
    EXPECT_EQ(rig.proc.panel().result, " X = 3.0000  , Y = 4.0000 , r = 1.5000");
    rig.proc.ok();
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.last().x[1], 2900);
    EXPECT_DOUBLE_EQ(rig.last().z[0], 12);
    EXPECT_DOUBLE_EQ(rig.last().value1, 1500);
    // After storing, the aid becomes a circle and the one recorded move goes to X 3000, the arc
    // centre.
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Circle);
    ASSERT_EQ(rig.ctx.moves.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.ctx.moves[0].x, 3000);

    Rig failed;
    failed.proc.start("miAArc");
    failed.proc.ok();  // no arc: nothing stored, no move to the empty value
    EXPECT_TRUE(failed.store.stored.empty());
    EXPECT_TRUE(failed.ctx.moves.empty());
    EXPECT_EQ(failed.ctx.scripted.messages.size(), 1u);
}

TEST(AutoPointToLine, CircleAidTakesACircleCentreThenSwitchesToTheWindow) {
    Rig rig;
    rig.ctx.aidState.shape = AidShape::Circle;
    rig.det.target = {0, 0, 0.25, 0, 0};
    rig.proc.start("miADistOfOnePointAndOneLineAuto");
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Circle);  // this item leaves the aid alone
    rig.det.circles = {circleAt(500, 300, 100)};
    rig.proc.ok();
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Rectangle);
    // aidShape 0 in slot 1 marks a point taken with the circle aid; slot 4 X takes the target's
    // third value.
    EXPECT_EQ(rig.proc.work().aidShape[1], 0);  // taken with the circle aid
    EXPECT_DOUBLE_EQ(rig.proc.work().x[4], 0.25);
    rig.det.linePoints = {pointAt(0, 0)};
    rig.proc.ok();
    // The crosshair at (1000, 0) gives the second line point; line y = 0 against the circle centre
    // (500, 300) gives distance 300 and foot (500, 0).
    rig.ctx.position = {1000, 0, 0};  // no edge: the crosshair serves
    rig.proc.ok();
    EXPECT_DOUBLE_EQ(rig.proc.work().value1, 300);
    EXPECT_DOUBLE_EQ(rig.proc.work().x[0], 500);
    EXPECT_DOUBLE_EQ(rig.proc.work().y[0], 0);
    EXPECT_EQ(rig.ctx.moves.size(), 1u);
    EXPECT_TRUE(rig.ctx.scripted.messages.empty());
}

TEST(AutoPointToLine, WindowAidMarksSlotFour) {
    Rig rig;
    rig.ctx.aidState.shape = AidShape::Rectangle;
    rig.det.linePoints = {pointAt(500, 300), pointAt(0, 0), pointAt(1000, 0)};
    rig.proc.start("miADistOfOnePointAndOneLineAuto");
    rig.proc.ok();
    // With the window aid, slot 4 X holds 1 instead of a target value.
    EXPECT_DOUBLE_EQ(rig.proc.work().x[4], 1.0);
}

TEST(AutoLines, LineToLineAndTheirAngle) {
    Rig rig;
    rig.det.linePoints = {pointAt(0, 0), pointAt(1000, 0), pointAt(0, 200), pointAt(1000, 210)};
    rig.proc.start("miADistOfTwoLineAuto");
    // Four OKs take four points; line y = 0 against the line from (0, 200) to (1000, 210) gives
    // distances 200 and 210, averaging 205.
    for (int i = 0; i < 4; ++i) rig.proc.ok();
    EXPECT_DOUBLE_EQ(rig.proc.work().value1, 205);
    EXPECT_DOUBLE_EQ(rig.proc.work().x[5], 0);
    // Computing this item moves nothing; the fifth OK stores.
    EXPECT_TRUE(rig.ctx.moves.empty());
    rig.proc.ok();
    EXPECT_EQ(rig.store.stored.size(), 1u);

    Rig angle;
    // Lines y = x and y = 2000 − x cross at right angles at (1000, 1000).
    angle.det.linePoints = {pointAt(0, 0), pointAt(500, 500), pointAt(2000, 0), pointAt(1500, 500)};
    angle.proc.start("miAAngleAndCrossOfTwoLineAuto");
    for (int i = 0; i < 4; ++i) angle.proc.ok();
    EXPECT_NEAR(angle.proc.work().value1, 90, 1e-9);
    EXPECT_NEAR(angle.proc.work().x[0], 1000, 1e-9);
    EXPECT_NEAR(angle.proc.work().y[0], 1000, 1e-9);
    EXPECT_EQ(angle.proc.panel().promptId, 6095);
    EXPECT_EQ(angle.ctx.moves.size(), 1u);
}

TEST(AutoLines, TwoSidePointDistances) {
    struct C {
        const char* item;
        double value, x0, y0;
    };
    // Points (0, 0) and (3000, 4000): full distance 5000 at the midpoint; X gives 3000 at (1500,
    // 0) and Y gives 4000 at (0, 2000), halving only along the measured axis.
    for (const C& c : {C{"miA_Dist_2P_LineSide", 5000, 1500, 2000}, C{"miAX_Dist_2P_LineSide", 3000, 1500, 0},
                       C{"miAY_Dist_2P_LineSide", 4000, 0, 2000}}) {
        Rig rig;
        rig.det.linePoints = {pointAt(0, 0), pointAt(3000, 4000)};
        rig.proc.start(c.item);
        rig.proc.ok();
        rig.proc.ok();
        EXPECT_DOUBLE_EQ(rig.proc.work().value1, c.value) << c.item;
        EXPECT_DOUBLE_EQ(rig.proc.work().x[0], c.x0) << c.item;
        EXPECT_DOUBLE_EQ(rig.proc.work().y[0], c.y0) << c.item;
    }
}

TEST(AutoStripes, LineWidthThenStore) {
    Rig rig;
    // A stripe from y 400 to 600: width 200, centre Y 500, shown as W 0.2000 mm; the first OK
    // computes, the second stores and moves.
    rig.det.lineCentres = {stripe(-1000, 1000, 400, 600)};
    rig.proc.start("miALineW");
    rig.proc.ok();
    EXPECT_DOUBLE_EQ(rig.proc.work().value1, 200);
    EXPECT_DOUBLE_EQ(rig.proc.work().y[0], 500);
    EXPECT_EQ(rig.proc.panel().result, " X = 0.0000  , Y = 0.5000 , W = 0.2000");
    EXPECT_TRUE(rig.store.stored.empty());
    rig.proc.ok();
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_EQ(rig.ctx.moves.size(), 1u);

    Rig failed;
    failed.proc.start("miALineW");
    failed.proc.ok();
    EXPECT_EQ(failed.ctx.scripted.messages.size(), 1u);
    // A failed detection leaves slot 0 at the empty marker.
    EXPECT_EQ(failed.proc.work().x[0], kEmptySlot);
}

TEST(AutoStripes, DistanceOfTwoCentreLinesAndCentreLineToEdge) {
    Rig rig;
    // Centre lines at y 500 and 1500 lie 1000 apart, slot 0 halfway at 1000, and slots 3 and 4 end
    // cleared.
    rig.det.lineCentres = {stripe(-1000, 1000, 400, 600), stripe(-1000, 1000, 1400, 1600)};
    rig.proc.start("miADist_2LineCenter");
    rig.proc.ok();
    rig.proc.ok();
    const auto& w = rig.proc.work();
    EXPECT_DOUBLE_EQ(w.value1, 1000);
    EXPECT_DOUBLE_EQ(w.y[0], 1000);
    EXPECT_DOUBLE_EQ(w.x[3], 0);
    EXPECT_DOUBLE_EQ(w.x[4], 0);
    EXPECT_EQ(rig.proc.panel().promptId, 6170);

    Rig edge;
    edge.ctx.aidState.shape = AidShape::Rectangle;
    edge.det.lineCentres = {stripe(-1000, 1000, 400, 600)};
    // Centre line y 500 against the edge at y 2000 gives 1500.
    edge.det.lineEdges = {edgeOf({-500, 2000, 0}, {500, 2000, 0})};
    edge.proc.start("miADist_LineCenterToSide");
    edge.proc.ok();
    edge.proc.ok();
    EXPECT_DOUBLE_EQ(edge.proc.work().value1, 1500);
    EXPECT_EQ(edge.proc.panel().promptId, 6171);
}

TEST(AutoOrigin, PointEdgeAndCentreLineToOrigin) {
    Rig point;
    point.ctx.aidState.shape = AidShape::Rectangle;
    point.det.linePoints = {pointAt(3000, 4000)};
    point.proc.start("miADist_PointToOrigin");
    point.proc.ok();
    // Point (3000, 4000) lies 5000 from the origin; slot 0 is halfway and slot 2 holds the origin.
    EXPECT_DOUBLE_EQ(point.proc.work().value1, 5000);
    EXPECT_DOUBLE_EQ(point.proc.work().x[0], 1500);
    EXPECT_DOUBLE_EQ(point.proc.work().x[2], 0);
    point.proc.ok();
    EXPECT_EQ(point.store.stored.size(), 1u);

    Rig edge;  // aid is a circle: the line edge switches it to the window first
    edge.ctx.aidState.shape = AidShape::Circle;
    edge.det.lineEdges = {edgeOf({-1000, 3000, 0}, {1000, 3000, 0})};
    edge.proc.start("miADist_LineEdgeToOrigin");
    EXPECT_EQ(edge.ctx.aidState.shape, AidShape::Rectangle);  // set by the start table
    edge.proc.ok();
    // The edge along y = 3000 lies 3000 from the origin, and slot 1 holds the origin.
    EXPECT_DOUBLE_EQ(edge.proc.work().value1, 3000);
    EXPECT_DOUBLE_EQ(edge.proc.work().y[0], 3000);
    EXPECT_DOUBLE_EQ(edge.proc.work().x[1], 0);
    EXPECT_EQ(edge.ctx.moves.size(), 1u);

    Rig centre;
    centre.det.lineCentres = {stripe(-1000, 1000, -2100, -1900)};
    centre.proc.start("miADist_LineCenterToOrigin");
    centre.proc.ok();
    // A centre line at y = −2000 still gives the positive distance 2000.
    EXPECT_DOUBLE_EQ(centre.proc.work().value1, 2000);
}

TEST(AutoEdges, LineEdgeWithoutTheWindowSwitchesTheAidAndTakesNothing) {
    Rig rig;
    rig.proc.start("miAAngleAndCrossOfTwoLine_2P");
    AidSettings a = rig.ctx.aidState;
    a.shape = AidShape::Circle;
    // The aid is set to a circle after start, overriding what the start chose.
    rig.ctx.setAid(a);
    rig.proc.ok();
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Rectangle);
    EXPECT_EQ(rig.proc.panel().promptId, 6108);
    EXPECT_EQ(rig.proc.work().x[1], kEmptySlot);
    // The detection is never called and no message appears: the OK only switches the aid and
    // prompts with 6108.
    EXPECT_EQ(rig.det.calls, 0);
    EXPECT_TRUE(rig.ctx.scripted.messages.empty());
}

TEST(AutoEdges, AngleAndIntersectionOfTwoEdges) {
    Rig rig;
    rig.det.lineEdges = {edgeOf({0, 0, 0}, {1000, 0, 0}), edgeOf({2000, 1000, 0}, {2000, 2000, 0})};
    rig.proc.start("miAAngleAndCrossOfTwoLine_2P");
    rig.proc.ok();
    // The first edge (0, 0)–(1000, 0) is held in slots 3 and 4 until the second edge arrives.
    EXPECT_DOUBLE_EQ(rig.proc.work().x[3], 0);
    EXPECT_DOUBLE_EQ(rig.proc.work().x[4], 1000);
    rig.proc.ok();
    const auto& w = rig.proc.work();
    // Edge y = 0 and the vertical x = 2000 cross at (2000, 0) at 90°; slots 3 and 4 are cleared,
    // and slot 2 takes the second edge's midpoint (2000, 1500).
    EXPECT_NEAR(w.x[0], 2000, 1e-9);
    EXPECT_NEAR(w.y[0], 0, 1e-9);
    EXPECT_NEAR(w.value1, 90, 1e-9);
    EXPECT_DOUBLE_EQ(w.x[3], 0);
    EXPECT_DOUBLE_EQ(w.x[4], 0);
    EXPECT_DOUBLE_EQ(w.x[2], 2000);
    EXPECT_DOUBLE_EQ(w.y[2], 1500);

    Rig parallel;
    parallel.det.lineEdges = {edgeOf({0, 0, 0}, {1000, 0, 0}), edgeOf({0, 500, 0}, {1000, 500, 0})};
    parallel.proc.start("miAAngleAndCrossOfTwoLine_2P");
    parallel.proc.ok();
    parallel.proc.ok();
    // Parallel edges have no crossing, so slot 0 stays at 0.
    EXPECT_DOUBLE_EQ(parallel.proc.work().x[0], 0);
    EXPECT_DOUBLE_EQ(parallel.proc.work().y[0], 0);
}

TEST(AutoBoardEdgeAndRectangle, FirstOkMeasuresSecondStores) {
    Rig board;
    board.det.linePoints = {edgeOf({100, 0, 0}, {100, 1000, 0})};
    board.proc.start("miALineS");
    board.proc.ok();
    // Edge (100, 0)–(100, 1000): slot 0 is its midpoint and slot 2 Y its second end.
    EXPECT_DOUBLE_EQ(board.proc.work().x[0], 100);
    EXPECT_DOUBLE_EQ(board.proc.work().y[0], 500);
    EXPECT_DOUBLE_EQ(board.proc.work().y[2], 1000);
    EXPECT_EQ(board.proc.panel().result, " X = 0.1000  , Y = 0.5000 ");
    board.proc.ok();
    ASSERT_EQ(board.store.stored.size(), 1u);
    EXPECT_EQ(board.ctx.moves.size(), 1u);

    Rig rect;
    rect.ctx.cam = CcdCalibration::from(200, 200);
    AutoResult r;
    r.a1 = {-2000, -500, 0};  // left edge x = -2000
    r.a2 = {-2000, 500, 0};
    r.b1 = {2000, -500, 0};   // right edge x = 2000
    r.b2 = {2000, 500, 0};
    r.c1 = {-1000, 1000, 0};  // top edge y = 1000
    r.c2 = {1000, 1000, 0};
    r.d1 = {-1000, -1000, 0}; // bottom edge y = -1000
    r.d2 = {1000, -1000, 0};
    // x and y are set to a1 so the expected centre (0, 0) shows the result comes from the four
    // edges, not from these fields.
    r.x = r.a1.x;
    r.y = r.a1.y;
    rect.det.rectangles = {r};
    rect.proc.start("miARectangle");
    // The start grabs once, before any OK.
    EXPECT_EQ(rect.det.grabs, 1);
    rect.proc.ok();
    const auto& w = rect.proc.work();
    EXPECT_DOUBLE_EQ(w.value1, 4000);
    EXPECT_DOUBLE_EQ(w.value2, 2000);
    EXPECT_DOUBLE_EQ(w.x[0], 0);
    EXPECT_DOUBLE_EQ(w.y[0], 0);
    // Half sizes at 200 px/mm: 2 mm gives 400 px and 1 mm gives 200 px; this panel text has no
    // leading space.
    EXPECT_EQ(rect.ctx.aidState.rectEx, 400);
    EXPECT_EQ(rect.ctx.aidState.rectEy, 200);
    EXPECT_EQ(rect.ctx.aidState.rotationText, "0.000");
    EXPECT_EQ(rect.proc.panel().result, "X = 0.0000 , Y = 0.0000 , L = 4.0000 , W = 2.0000");
    rect.proc.ok();
    EXPECT_EQ(rect.store.stored.size(), 1u);
}

}  // namespace
}  // namespace z9::measure::test
