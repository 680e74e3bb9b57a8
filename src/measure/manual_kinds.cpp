// The manual kinds: every point is the crosshair position (the current workpiece position).
#include <cmath>
#include <initializer_list>

#include "measure/procedure.h"
#include "measure/procedure_geometry.h"
#include "measure/procedure_text.h"
#include "shell/texts.h"

namespace z9::measure {

namespace {
constexpr int kDegenerate = 6045;

// The first slot of `order` that still holds the empty value; -1 when all are taken.
template <typename Rec>
int firstEmpty(const Rec& w, std::initializer_list<int> order) {
    for (int s : order)
        if (w.x[s] == kEmptySlot && w.y[s] == kEmptySlot) return s;
    return -1;
}

std::string formatRotation(double angle) {
    double r = 360.0 - angle;
    if (r >= 360.0) r -= 360.0;
    if (r < 0.0) r += 360.0;
    return formatValue(3, r);
}
}  // namespace

void MeasureProcedure::stepManual() {
    switch (kind_) {
    case kind::ManualCircle: manualCircleByAid(); break;
    case kind::ManualCircle3P: manualCircle3P(false); break;
    case kind::ManualArc3P: manualCircle3P(true); break;
    case kind::ManualTwoPoint:
    case kind::ManualTwoPointX:
    case kind::ManualTwoPointY: manualTwoPoint(); break;
    case kind::ManualPointToLine: manualPointToLine(); break;
    case kind::ManualLineToLine: manualLineToLine(); break;
    case kind::ManualAngle: manualAngle(); break;
    case kind::ManualRect: manualRectByAid(); break;
    case kind::ManualRect5P: manualRect5P(); break;
    case kind::ManualTwoLinesCross: manualTwoLinesCross(); break;
    case kind::ManualHeight: manualHeight(); break;
    default: break;
    }
}

// 101: one press takes the centre; the diameter is the aid circle's.
void MeasureProcedure::manualCircleByAid() {
    setPoint(0, currentPoint());
    const WorkPoint scale = ctx_.currentScalePosition();
    work_.x[5] = scale.x;
    work_.y[5] = scale.y;
    work_.z[5] = work_.z[0];
    const CameraFactors cam = ctx_.camera();
    work_.value1 = ctx_.aid().r * (cam.upx() + cam.upy());
    snapshot(0);
    finish();
}

// 131: one press takes the centre; length and width are the rectangle aid's full sizes.
void MeasureProcedure::manualRectByAid() {
    setPoint(0, currentPoint());
    const CameraFactors cam = ctx_.camera();
    const AidState a = ctx_.aid();
    work_.value1 = 2.0 * (2 * a.s + a.ex) * 1000.0 / cam.calX;
    work_.value2 = 2.0 * (a.s + a.ey) * 1000.0 / cam.calY;
    snapshot(0);
    finish();
}

// 102 three-point circle, 103 three-point arc.
void MeasureProcedure::manualCircle3P(bool arc) {
    const int s = firstEmpty(work_, {1, 2, 3});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6073);
    if (s == 2) return pointTaken(2, 3, 6074);

    const Pt p1 = xy(point(1)), p2 = xy(point(2)), p3 = xy(point(3));
    const auto c = circleThrough(p1, p2, p3);
    if (!c) {
        // No circle through collinear points: the third point is taken again.
        prime(3);
        setPrompt(kDegenerate);
        return;
    }
    pointTaken(3, -1, arc ? 6264 : 6075);
    work_.x[0] = c->x;
    work_.y[0] = c->y;
    work_.z[0] = currentZ();
    const CameraFactors cam = ctx_.camera();
    const double radius = dist(*c, p3);
    AidState aid = ctx_.aid();
    if (!arc) {
        work_.value1 = 2.0 * radius;
        showXYValue(result_text::Diameter, len(work_.value1));
        aid.r = ftoi45(work_.value1 * 0.00025 * (cam.calX + cam.calY));
    } else {
        work_.value1 = radius;
        const auto a = lawOfCosines(dist(p1, p3), dist(*c, p3), dist(*c, p1));
        if (!a) return setPrompt(kDegenerate);
        work_.value2 = *a;
        panel_.result = fillTemplate(result_text::Arc3P, {len(work_.x[0]), len(work_.y[0]), len(radius), ang(*a)});
        aid.r = ftoi45(radius * 0.0005 * (cam.calX + cam.calY));
    }
    aid.shape = AidState::Circle;
    ctx_.setAid(aid);
    moveToResult();
}

// 111 distance, 113 X distance, 114 Y distance of two points.
void MeasureProcedure::manualTwoPoint() {
    const int s = firstEmpty(work_, {1, 2});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6077);
    pointTaken(2, -1, 6078);
    const int axis = kind_ == kind::ManualTwoPoint ? 0 : (kind_ == kind::ManualTwoPointX ? 1 : 2);
    storeTwoPointDistance(axis, currentZ());
}

// 112: the point first, then two points of the line.
void MeasureProcedure::manualPointToLine() {
    const int s = firstEmpty(work_, {1, 2, 3});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6097);
    if (s == 2) return pointTaken(2, 3, 6098);
    pointTaken(3, -1, 6063);
    const Pt p1 = xy(point(1)), p2 = xy(point(2)), p3 = xy(point(3));
    work_.value1 = distanceToLine(p2, p3, p1);
    const Pt f = footOnLine(p2, p3, p1);
    work_.x[0] = f.x;
    work_.y[0] = f.y;
    work_.z[0] = heightOnLine(f.x, f.y, point(2), point(3));
    showXYValue(result_text::Length, len(work_.value1));
    moveToResult();
}

// 117: two points on each line.
void MeasureProcedure::manualLineToLine() {
    const int s = firstEmpty(work_, {1, 2, 3, 4});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    static constexpr int kPrompts[5] = {0, 6092, 6093, 6094, 6067};
    if (s < 4) return pointTaken(s, s + 1, kPrompts[s]);
    pointTaken(4, -1, kPrompts[4]);
    const Pt p1 = xy(point(1)), p2 = xy(point(2)), p3 = xy(point(3)), p4 = xy(point(4));
    work_.value1 = (distanceToLine(p4, p3, p1) + distanceToLine(p4, p3, p2)) / 2.0;
    work_.x[0] = (work_.x[1] + work_.x[2] + work_.x[3] + work_.x[4]) / 4.0;
    work_.y[0] = (work_.y[1] + work_.y[2] + work_.y[3] + work_.y[4]) / 4.0;
    work_.z[0] = (work_.z[1] + work_.z[2] + work_.z[3] + work_.z[4]) / 4.0;
    showXYValue(result_text::Length, len(work_.value1));
    moveToResult();
}

// 121: arm point → slot 1, vertex → slot 0, arm point → slot 3.
void MeasureProcedure::manualAngle() {
    const int s = firstEmpty(work_, {1, 0, 3});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 0, 6080);
    if (s == 0) return pointTaken(0, 3, 6081);
    pointTaken(3, -1, 6082);
    const Pt p1 = xy(point(1)), v = xy(point(0)), p3 = xy(point(3));
    const auto a = lawOfCosines(dist(p1, p3), dist(v, p3), dist(v, p1));
    if (!a) return setPrompt(kDegenerate);
    work_.value1 = *a;
    showXYValue(result_text::Angle, ang(*a));
    moveToResult();
}

// 132: two points on side 1, one on each of the sides 2, 3 and 4.
void MeasureProcedure::manualRect5P() {
    const int s = firstEmpty(work_, {1, 2, 3, 4, 5});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    static constexpr int kPrompts[6] = {0, 6086, 6087, 6088, 6089, 6090};
    if (s < 5) return pointTaken(s, s + 1, kPrompts[s]);
    const auto r = rectangleFromFivePoints(xy(point(1)), xy(point(2)), xy(point(3)), xy(point(4)), xy(point(5)));
    if (!r) {
        prime(5);
        setPrompt(kDegenerate);
        return;
    }
    pointTaken(5, -1, kPrompts[5]);
    work_.x[0] = r->centre.x;
    work_.y[0] = r->centre.y;
    work_.z[0] = currentZ();
    work_.value1 = r->length;
    work_.value2 = r->width;
    const CameraFactors cam = ctx_.camera();
    AidState aid = ctx_.aid();
    aid.shape = AidState::Rectangle;
    aid.s = 0;
    aid.ex = ftoi45(r->length * 0.0005 * cam.calX);
    aid.ey = ftoi45(r->width * 0.0005 * cam.calY);
    aid.rotation = formatRotation(r->angle);
    ctx_.setAid(aid);
    snapshot(0);
    panel_.result = fillTemplate(result_text::Rectangle, {len(work_.x[0]), len(work_.y[0]), len(r->length), len(r->width)});
    moveToResult();
}

// 141: two points on each line; intersection and the angle between them.
void MeasureProcedure::manualTwoLinesCross() {
    const int s = firstEmpty(work_, {1, 2, 3, 4});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    static constexpr int kPrompts[5] = {0, 6092, 6093, 6094, 6095};
    if (s < 4) return pointTaken(s, s + 1, kPrompts[s]);
    pointTaken(4, -1, kPrompts[4]);
    const Pt p1 = xy(point(1)), p2 = xy(point(2)), p3 = xy(point(3)), p4 = xy(point(4));
    storeCrossing(intersectLines(p1, p2, p3, p4), p1, p3);
}

// 160: height difference of two points.
void MeasureProcedure::manualHeight() {
    const int s = firstEmpty(work_, {1, 2});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6077);
    pointTaken(2, -1, 6263);
    setPoint(0, point(2));
    work_.value1 = work_.z[2] - work_.z[1];
    showXYValue(result_text::Height, len(work_.value1));
}

}  // namespace z9::measure
