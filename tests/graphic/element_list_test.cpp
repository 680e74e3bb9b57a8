// The graphic view's model: fit, picking, list texts, origin shift, adding and removing, and the
// drawing routine on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw/recording_canvas.h"
#include "graphic/graphic_drawing.h"

namespace z9::graphic {
namespace {

Element point(double x, double y) {
    // A point element uses only slot 0.
    Element e;
    e.type = ElementType::Point;
    e.x[0] = x;
    e.y[0] = y;
    return e;
}

Element circle(double x, double y, double r) {
    // For an element, value is the radius.
    Element e;
    e.type = ElementType::Circle;
    e.x[0] = x;
    e.y[0] = y;
    e.value = r;
    return e;
}

Element line(PointF a, PointF b) {
    // value is the line's length, which rowText prints after 長=.
    Element e;
    e.type = ElementType::Line;
    e.setPoint(0, a);
    e.setPoint(1, b);
    e.value = std::hypot(b.x - a.x, b.y - a.y);
    return e;
}

MeasureRecord record(int k, int id, PointF p0, double v1 = 1000.0) {
    // Slot 1 is 100 µm right of p0, and slot 2 is 300 µm right of and 400 µm above p0. value1
    // defaults to 1000.
    MeasureRecord r = MeasureRecord::zero();
    r.kind = k;
    r.id = id;
    r.x[0] = p0.x;
    r.y[0] = p0.y;
    r.x[1] = p0.x + 100;
    r.y[1] = p0.y;
    r.x[2] = p0.x + 300;
    r.y[2] = p0.y + 400;
    r.value1 = v1;
    return r;
}

void append(MeasureList& list, const MeasureRecord& r) {
    // Fills the list's next slot, then commits it, the same pair of calls the views' rebuilds read
    // from.
    list.nextSlot() = r;
    list.appendRecord();
}

TEST(ElementListFit, OnePointFitsTheFourMicrometreSquare) {
    // Judging by the checks below, fit() uses a 680 by 590 pixel picture. The point becomes a 4 µm
    // square, 998..1002 by 1998..2002.
    ElementList l;
    l.append(point(1000, 2000));
    l.fit();
    ASSERT_TRUE(l.fitted());
    const double m = 0.057626923298565 * 4.0;  // the height's margin wins on a square
    const double s = std::min(680.0 / (4 + m), 590.0 / (4 + m));
    EXPECT_DOUBLE_EQ(l.view().scale, s);
    // x0 is the left edge and y0 the top edge in micrometres. Y grows upwards in the model, so the
    // top is the largest y plus half the margin.
    EXPECT_DOUBLE_EQ(l.view().x0, 998.0 - m / 2);
    EXPECT_DOUBLE_EQ(l.view().y0, 2002.0 + m / 2);
}

TEST(ElementListFit, BoxHoldsCirclesWithTheirRadiusAndKeepsTheAspect) {
    ElementList l;
    l.append(circle(0, 0, 1000));
    l.append(point(10000, 0));
    l.fit();
    // Box x -1000..10000, y -1000..1000: the width's margin decides.
    const double m = 0.05 * 11000;
    // The box is 11000 by 2000 µm and the margin is 550. That gives min(680/11550, 590/2550),
    // which is about 0.0589 pixel per µm. x0 = -1275 and y0 = 1275.
    EXPECT_DOUBLE_EQ(l.view().scale, std::min(680 / (11000 + m), 590 / (2000 + m)));
    EXPECT_DOUBLE_EQ(l.view().x0, -1000 - m / 2);
    EXPECT_DOUBLE_EQ(l.view().y0, 1000 + m / 2);
    // Every figure lies inside the picture.
    const PointF left = l.view().pixel({-1000, 0}), right = l.view().pixel({10000, 0});
    EXPECT_GT(left.x, 0);
    EXPECT_LT(right.x, 680);
}

TEST(ElementListFit, NothingToDrawKeepsTheViewUnfitted) {
    MeasureList list;
    append(list, record(21, 1, {0, 0}));  // a line width: no figure
    ElementList l;
    // The record gives no element and is counted in skipped(). With nothing to fit, fitted() stays
    // false.
    l.rebuild(list);
    EXPECT_TRUE(l.empty());
    EXPECT_FALSE(l.fitted());
    EXPECT_EQ(l.skipped(), 1);
}

TEST(ElementListPick, CircleWinsInsideItselfAndTheFirstWinsTies) {
    ElementList l;
    l.append(point(0, 0));
    l.append(circle(5000, 5000, 4000));
    l.append(point(10000, 10000));
    l.fit();
    // Beside the first point, still inside the circle: the circle.
    const PointF near0 = l.view().pixel({1500, 1500});
    // pick takes pixel coordinates and returns the index of the element it chooses.
    EXPECT_EQ(l.pick(near0.x, near0.y), 1);
    // Far outside the circle, at the last point.
    const PointF at2 = l.view().pixel({10000, 10000});
    EXPECT_EQ(l.pick(at2.x, at2.y), 2);

    // Equal distances go to the lower index. An empty list returns -1.
    ElementList twins;  // two identical lines: the first one
    twins.append(line({0, 0}, {1000, 0}));
    twins.append(line({0, 0}, {1000, 0}));
    twins.fit();
    const PointF mid = twins.view().pixel({500, 0});
    EXPECT_EQ(twins.pick(mid.x, mid.y), 0);
    EXPECT_EQ(ElementList{}.pick(10, 10), -1);
}

TEST(ElementListPick, DistancesFollowTheFigures) {
    ElementList l;
    // The perpendicular runs from the point (5000, 4000) to its foot (5000, 0).
    Element ptl;  // point-to-line: line along X, point above it
    ptl.type = ElementType::PointToLine;
    ptl.setPoint(0, {0, 0});
    ptl.setPoint(1, {10000, 0});
    ptl.setPoint(2, {5000, 4000});
    l.append(ptl);
    l.fit();
    // On the perpendicular: 0; on the line far from the foot: the distance to the perpendicular.
    const PointF onPerp = l.view().pixel({5000, 2000});
    EXPECT_NEAR(l.pickDistance(0, onPerp.x, onPerp.y), 0.0, 1e-9);
    const PointF onLine = l.view().pixel({1000, 0});
    // pickDistance is in pixels: 4000 µm times the scale. The 1.5 tolerance allows for pixel
    // rounding of the clicked position. The point (1000, 0) lies on the base line, yet the
    // distance is measured to the perpendicular.
    EXPECT_NEAR(l.pickDistance(0, onLine.x, onLine.y), 4000 * l.view().scale, 1.5);
}

TEST(ElementListTexts, EveryTypeHasItsListLine) {
    // Rows are numbered from 1. Lengths and coordinates are divided by the unit and printed with
    // three decimals. Lengths are padded to seven characters, as in "  1.234".
    ElementList l;
    l.append(point(1234.5, -20));
    l.append(line({0, 0}, {3000, 4000}));
    l.append(circle(1000, 2000, 500));
    Element arc;
    arc.type = ElementType::Arc;
    // An arc row shows its radius and centre, which is point 3; the other points are not needed
    // for the text.
    arc.setPoint(3, {7000, 8000});
    arc.value = 250;
    l.append(arc);
    Element rect;
    rect.type = ElementType::Rectangle;
    rect.setPoint(0, {0, 0});
    rect.setPoint(1, {4000, 0});
    rect.setPoint(2, {4000, 2000});
    rect.setPoint(3, {0, 2000});
    l.append(rect);
    Element cross;
    cross.type = ElementType::Intersection;
    cross.setPoint(2, {1500, 2500});
    cross.value = 90.5;
    l.append(cross);
    Element dim;
    dim.type = ElementType::Dimension;
    dim.setPoint(0, {1000, 1000});
    dim.setPoint(1, {3000, 1000});
    dim.value = 2000;
    l.append(dim);
    Element ptl;
    ptl.type = ElementType::PointToLine;
    ptl.value = 12345.6;
    l.append(ptl);

    // The dimension element is listed with the same line text as a plain line, using its two
    // points and its value.
    const std::vector<std::string> mm = {
        "1點 = (  1.234, -0.020)",  // 1.2345 rounds to even in binary: 1.234
        "2線 長=  5.000,點1(0.000,0.000),點2(3.000,4.000)",
        "3圓 r=  0.500,圓心(1.000,2.000)",
        "4弧 r=  0.250,圓心(7.000,8.000)",
        "5矩形 L=  4.000,W=  2.000",
        "6交點 (  1.500,  2.500),角度= 90.500 度",
        "7線 長=  2.000,點1(1.000,1.000),點2(3.000,1.000)",
        "8點到線 距離= 12.346",
    };
    for (int i = 0; i < l.count(); ++i) EXPECT_EQ(l.rowText(i, 1000.0), mm[static_cast<std::size_t>(i)]);
    EXPECT_EQ(l.rowText(5, 25400.0), "6交點 (  0.059,  0.098),角度= 90.500 度");  // angles stay degrees
    // At 1 µm per unit, 500.000 fills the seven characters with no padding. The centre coordinates
    // are printed without a width.
    EXPECT_EQ(l.rowText(2, 1.0), "3圓 r=500.000,圓心(1000.000,2000.000)");
    EXPECT_EQ(ElementList::headerText(1000.0), "Unit = mm");
    EXPECT_EQ(ElementList::headerText(1.0), "Unit = um");
    EXPECT_EQ(ElementList::headerText(25400.0), "Unit = inch");
    EXPECT_EQ(ElementList::headerText(25.4), "Unit = mil");
}

class ElementListEdits : public ::testing::Test {
protected:
    void SetUp() override {
        // Five records with ids 1 to 5 at (1000i, 500i). Even i are kind 101 circles and odd i are
        // kind 41 points. Element i comes from record id i+1.
        for (int i = 0; i < 5; ++i) append(list, record(i % 2 ? 41 : 101, i + 1, {1000.0 * i, 500.0 * i}));
        view.rebuild(list);
    }
    MeasureList list;
    ElementList view;
};

TEST_F(ElementListEdits, ShiftSurvivesRebuildAddsUpAndRevertsToTheOriginal) {
    const Element before = view.at(2);
    view.setOrigin(10000, 5000);
    EXPECT_TRUE(view.shiftActive());
    EXPECT_DOUBLE_EQ(view.at(2).x[0], before.x[0] - 10000);
    view.rebuild(list);  // a rebuild keeps the shift
    EXPECT_DOUBLE_EQ(view.at(2).x[0], before.x[0] - 10000);
    // setOrigin subtracts from every element and adds to shift(): 10000 − 2000 = 8000 and 5000 +
    // 1000 = 6000.
    view.setOrigin(-2000, 1000);  // a second shift adds to the first
    EXPECT_DOUBLE_EQ(view.shift().x, 8000);
    EXPECT_DOUBLE_EQ(view.shift().y, 6000);
    EXPECT_DOUBLE_EQ(view.at(2).y[0], before.y[0] - 6000);
    // addRecords takes 1-based record positions: 1..1 appends list.at(0) as element 5.
    view.addRecords(list, 1, 1);  // added elements are shifted like the rest
    EXPECT_DOUBLE_EQ(view.at(5).x[0], list.at(0).x[0] - 8000);
    // revert restores all four points of every element exactly and clears the shift.
    view.revert();
    EXPECT_FALSE(view.shiftActive());
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(view.at(2).x[static_cast<std::size_t>(i)], before.x[static_cast<std::size_t>(i)]);
        EXPECT_DOUBLE_EQ(view.at(2).y[static_cast<std::size_t>(i)], before.y[static_cast<std::size_t>(i)]);
    }
}

TEST_F(ElementListEdits, RemovingElementsLeavesTheRecordsAndRenumbers) {
    view.select(4);
    // removeElements takes 1-based rows: 2..3 removes the elements of ids 2 and 3. The remaining
    // ids are 1, 4 and 5, so row 2 now shows id 4, which is a point.
    view.removeElements(2, 3);
    ASSERT_EQ(view.count(), 3);
    // Removing elements never touches the measure list, which keeps all five records.
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(view.at(1).recordId, 4);
    EXPECT_EQ(view.selected(), 2);  // the selection follows its element
    EXPECT_EQ(view.rowText(1, 1000.0).rfind("2點", 0), 0u);
    view.removeElements(1, 3);
    EXPECT_TRUE(view.empty());
    // Once the selected element is gone, the selection is -1.
    EXPECT_EQ(view.selected(), -1);
}

TEST_F(ElementListEdits, RecordsAreFoundByIdAndAGoneRecordByNone) {
    EXPECT_EQ(view.recordPosition(list, 3), 3);
    // Deleting the first record and compacting moves every later record up one place. A record
    // that no longer exists gives -1.
    ASSERT_TRUE(list.markDeleted(0, nullptr));
    list.compact();
    EXPECT_EQ(view.recordPosition(list, 3), 2);  // moved up by one
    EXPECT_EQ(view.recordPosition(list, 0), -1);  // gone
}

TEST(ElementListRanges, DialogValuesAreMadeValid) {
    struct Case {
        int first, last, count, wantFirst, wantLast;
    };
    // The table matches clamping last into 1..count first, and then first into 1..last. For
    // example, {4, 2, 5}: last stays 2, and first is cut from 4 down to 2. A count of 0 leaves no
    // valid range and returns none.
    for (const Case& c : std::vector<Case>{{1, 5, 5, 1, 5}, {0, 3, 5, 1, 3}, {-4, 3, 5, 1, 3}, {4, 2, 5, 2, 2},
                                           {2, 9, 5, 2, 5}, {7, 9, 5, 5, 5}, {1, 0, 5, 1, 1}}) {
        const auto r = clampRange(c.first, c.last, c.count);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, c.wantFirst) << c.first << "-" << c.last;
        EXPECT_EQ(r->last, c.wantLast) << c.first << "-" << c.last;
    }
    EXPECT_FALSE(clampRange(1, 1, 0));
}

TEST(ArcAngles, RunCounterClockwiseWhicheverWayThePointsWereTaken) {
    Element a;
    a.type = ElementType::Arc;
    a.setPoint(3, {0, 0});
    a.value = 1000;
    a.setPoint(0, {1000, 0});  // 0°
    a.setPoint(1, {0, 1000});  // 90°
    a.setPoint(2, {-1000, 0}); // 180°: counter-clockwise
    // arcAngles returns start and end so that the arc runs counter-clockwise from start to end,
    // through the middle point.
    ArcAngles ccw = arcAngles(a);
    EXPECT_DOUBLE_EQ(ccw.start, 0);
    EXPECT_DOUBLE_EQ(ccw.end, 180);
    std::swap(a.x[0], a.x[2]);  // the same arc taken clockwise
    std::swap(a.y[0], a.y[2]);
    const ArcAngles cw = arcAngles(a);
    EXPECT_DOUBLE_EQ(cw.start, 0);
    EXPECT_DOUBLE_EQ(cw.end, 180);
    EXPECT_DOUBLE_EQ(a.x[0], -1000);  // the element itself is left as it is
    // The lower half: 180° -> 270° -> 360°.
    a.setPoint(0, {-1000, 0});
    a.setPoint(1, {0, -1000});
    a.setPoint(2, {1000, 0});
    ccw = arcAngles(a);
    // The end is reported within 0..360, so the lower half from 180° ends at 0 rather than 360.
    EXPECT_DOUBLE_EQ(ccw.start, 180);
    EXPECT_DOUBLE_EQ(ccw.end, 0);
}

TEST(GraphicDrawing, RepaintsFromTheModelWithTheSelectionInRed) {
    ElementList l;
    l.append(circle(0, 0, 1000));
    l.append(line({0, 0}, {3000, 0}));
    l.append(point(3000, 3000));
    l.fit();
    l.select(1);
    RecordingCanvas c(680, 590);
    // Drawn into the recording canvas, whose ops list the calls as text in order.
    drawElements(c, l);
    ASSERT_FALSE(c.ops.empty());
    EXPECT_EQ(c.count("rect 0 0 680 590"), 1);  // white ground first
    EXPECT_EQ(c.count("ellipse"), 1);
    // Without showNum, no text is drawn.
    EXPECT_EQ(c.count("text"), 0);
    // The red pen comes last, for the selected line.
    int lastRed = -1, lastLine = -1;
    for (int i = 0; i < static_cast<int>(c.ops.size()); ++i) {
        if (c.ops[static_cast<std::size_t>(i)].rfind("pen 255,0,0", 0) == 0) lastRed = i;
        if (c.ops[static_cast<std::size_t>(i)].rfind("line", 0) == 0) lastLine = i;
    }
    // lastRed > 0 shows the red pen is not the first op. The selected line is drawn after the pen
    // is switched.
    EXPECT_GT(lastRed, 0);
    EXPECT_GT(lastLine, lastRed);

    l.showNum = true;
    l.showPoint = true;
    RecordingCanvas d(680, 590);
    drawElements(d, l);
    EXPECT_EQ(d.count("text"), 3);
    const PointF centre = l.view().pixel({0, 0});
    // The number label is drawn 2 pixels right of and 2 pixels below the circle centre's pixel,
    // and reads "1" for the first element.
    EXPECT_EQ(d.count("text " + std::to_string(int(centre.x) + 2) + " " + std::to_string(int(centre.y) + 2) + " 1"), 1);
    // Crosses: circle centre 2 lines, line ends 4, point 2, plus the line itself.
    EXPECT_EQ(d.count("line"), 9);
}

TEST(GraphicDrawing, PageFrameFitsTheViewWithItsAspect) {
    // The view is 680 by 590. 6800 wide would allow a factor of 10, but 2950/590 = 5, so the
    // smaller factor 5 wins. The picture is 3400 wide and centred: originX = 1700.
    const DrawFrame f = pageFrame(6800, 2950);  // half as high as the width asks
    EXPECT_DOUBLE_EQ(f.factor, 5.0);
    EXPECT_DOUBLE_EQ(f.originX, (6800 - 3400) / 2.0);
    EXPECT_DOUBLE_EQ(f.originY, 0.0);
    ElementList l;
    l.append(line({0, 0}, {1000, 1000}));
    l.fit();
    RecordingCanvas c(6800, 2950);
    drawElements(c, l, f);
    EXPECT_EQ(c.count("rect"), 0);  // paper needs no ground
    const PointF a = l.view().exact({0, 0}), b = l.view().exact({1000, 1000});
    char want[128];
    // Coordinates are the view's unrounded pixels times the factor, plus the frame origin, printed
    // with %g.
    std::snprintf(want, sizeof want, "line %g %g %g %g", f.originX + a.x * 5, a.y * 5, f.originX + b.x * 5, b.y * 5);
    EXPECT_EQ(c.count(want), 1) << want;
}

}  // namespace
}  // namespace z9::graphic
