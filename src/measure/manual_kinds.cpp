// The manual kinds: every point is the crosshair position (the current workpiece position). The
// results come from the kind rules (measure/kind_rules.h).
#include "measure/procedure.h"
#include "measure/procedure_text.h"
#include "shell/texts.h"

namespace z9::measure {

namespace {
constexpr int kDegenerate = 6045;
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
    applyRule();
    snapshot(0);
    finish();
}

// 131: one press takes the centre; length and width are the rectangle aid's full sizes.
void MeasureProcedure::manualRectByAid() {
    setPoint(0, currentPoint());
    applyRule();
    snapshot(0);
    finish();
}

// 102 three-point circle, 103 three-point arc.
void MeasureProcedure::manualCircle3P(bool arc) {
    const int s = firstEmpty({1, 2, 3});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6073);
    if (s == 2) return pointTaken(2, 3, 6074);

    const KindRuleOutput rule = applyRule();
    if (!rule.found) {
        // No circle through collinear points: the third point is taken again.
        prime(3);
        setPrompt(kDegenerate);
        return;
    }
    pointTaken(3, -1, arc ? 6264 : 6075);
    if (!arc)
        showXYValue(result_text::Diameter, len(work_.value1));
    else
        panel_.result = fillTemplate(result_text::Arc3P,
                                     {len(work_.x[0]), len(work_.y[0]), len(work_.value1), ang(work_.value2)});
    ctx_.setAid(*rule.aid);
    snapshot(0);
    moveToResult();
}

// 111 distance, 113 X distance, 114 Y distance of two points.
void MeasureProcedure::manualTwoPoint() {
    const int s = firstEmpty({1, 2});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6077);
    pointTaken(2, -1, 6078);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Length, len(work_.value1));
}

// 112: the point first, then two points of the line.
void MeasureProcedure::manualPointToLine() {
    const int s = firstEmpty({1, 2, 3});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6097);
    if (s == 2) return pointTaken(2, 3, 6098);
    pointTaken(3, -1, 6063);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Length, len(work_.value1));
    moveToResult();
}

// 117: two points on each line.
void MeasureProcedure::manualLineToLine() {
    const int s = firstEmpty({1, 2, 3, 4});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    static constexpr int kPrompts[5] = {0, 6092, 6093, 6094, 6067};
    if (s < 4) return pointTaken(s, s + 1, kPrompts[s]);
    pointTaken(4, -1, kPrompts[4]);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Length, len(work_.value1));
    moveToResult();
}

// 121: arm point → slot 1, vertex → slot 0, arm point → slot 3.
void MeasureProcedure::manualAngle() {
    const int s = firstEmpty({1, 0, 3});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 0, 6080);
    if (s == 0) return pointTaken(0, 3, 6081);
    pointTaken(3, -1, 6082);
    if (!applyRule().found) return setPrompt(kDegenerate);
    showXYValue(result_text::Angle, ang(work_.value1));
    moveToResult();
}

// 132: two points on side 1, one on each of the sides 2, 3 and 4.
void MeasureProcedure::manualRect5P() {
    const int s = firstEmpty({1, 2, 3, 4, 5});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    static constexpr int kPrompts[6] = {0, 6086, 6087, 6088, 6089, 6090};
    if (s < 5) return pointTaken(s, s + 1, kPrompts[s]);
    const KindRuleOutput rule = applyRule();
    if (!rule.found) {
        prime(5);
        setPrompt(kDegenerate);
        return;
    }
    pointTaken(5, -1, kPrompts[5]);
    ctx_.setAid(*rule.aid);
    snapshot(0);
    panel_.result = fillTemplate(result_text::Rectangle,
                                 {len(work_.x[0]), len(work_.y[0]), len(work_.value1), len(work_.value2)});
    moveToResult();
}

// 141: two points on each line; intersection and the angle between them.
void MeasureProcedure::manualTwoLinesCross() {
    const int s = firstEmpty({1, 2, 3, 4});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    static constexpr int kPrompts[5] = {0, 6092, 6093, 6094, 6095};
    if (s < 4) return pointTaken(s, s + 1, kPrompts[s]);
    pointTaken(4, -1, kPrompts[4]);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Crossing, ang(work_.value1));
    moveToResult();
}

// 160: height difference of two points.
void MeasureProcedure::manualHeight() {
    const int s = firstEmpty({1, 2});
    if (s < 0) return finish();
    setPoint(s, currentPoint());
    if (s == 1) return pointTaken(1, 2, 6077);
    pointTaken(2, -1, 6263);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Height, len(work_.value1));
}

}  // namespace z9::measure
