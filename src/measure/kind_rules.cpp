#include "measure/kind_rules.h"

#include <algorithm>
#include <cmath>

#include "geometry/plane.h"
#include "geometry/rectangle5.h"
#include "shell/units.h"

namespace z9::measure {

namespace {

using std::size_t;

PointF at(const MeasureRecord& r, int slot) { return {r.x[static_cast<size_t>(slot)], r.y[static_cast<size_t>(slot)]}; }
PointF xy(const WorkPoint& p) { return {p.x, p.y}; }

void setXY(MeasureRecord& r, int slot, PointF p) {
    r.x[static_cast<size_t>(slot)] = p.x;
    r.y[static_cast<size_t>(slot)] = p.y;
}

void clearSlot(MeasureRecord& r, int slot) {
    r.x[static_cast<size_t>(slot)] = 0.0;
    r.y[static_cast<size_t>(slot)] = 0.0;
    r.z[static_cast<size_t>(slot)] = 0.0;
}

double meanOf4(const std::array<double, 6>& v) { return (v[1] + v[2] + v[3] + v[4]) / 4.0; }

// Two points on each line (slots 1-4): the mean distance of points p and q from the line a-b, and
// slot 0 at the mean of the four points.
void fourPointLines(MeasureRecord& r, int a, int b, int p, int q) {
    r.value1 = (distanceToLine(at(r, a), at(r, b), at(r, p)) + distanceToLine(at(r, a), at(r, b), at(r, q))) / 2.0;
    r.x[0] = meanOf4(r.x);
    r.y[0] = meanOf4(r.y);
    r.z[0] = meanOf4(r.z);
}

// Distance of slots 1 and 2 (axis 0), or its X (1) or Y (2) part with the result point on the
// first point's other axis; slot 0 is their midpoint at height z.
void twoPointDistance(MeasureRecord& r, int axis, double z) {
    const PointF p1 = at(r, 1), p2 = at(r, 2);
    r.x[0] = (p1.x + p2.x) / 2.0;
    r.y[0] = (p1.y + p2.y) / 2.0;
    r.z[0] = z;
    if (axis == 0) {
        r.value1 = distance(p1, p2);
    } else if (axis == 1) {
        r.value1 = std::fabs(p1.x - p2.x);
        r.y[0] = p1.y;
    } else {
        r.value1 = std::fabs(p1.y - p2.y);
        r.x[0] = p1.x;
    }
}

// The point p against the line ab: distance, foot in slot 0 and the line's height there.
void pointToLine(MeasureRecord& r, int a, int b, PointF p) {
    const PointF pa = at(r, a), pb = at(r, b);
    r.value1 = distanceToLine(pa, pb, p);
    const PointF f = footOnLine(pa, pb, p);
    setXY(r, 0, f);
    r.z[0] = heightOnLine(f, pa, r.z[static_cast<size_t>(a)], pb, r.z[static_cast<size_t>(b)]);
}

// Crossing c of two lines and the angle at c between a (on the first) and b (on the second).
void crossing(MeasureRecord& r, PointF c, PointF a, PointF b, double z) {
    setXY(r, 0, c);
    r.z[0] = z;
    r.value1 = lawOfCosines(distance(a, b), distance(c, b), distance(c, a)).value_or(0.0);
}

// Slot 0 and the mean distance of q1 and q2 from the line m1 m2 (two stripe centre lines, or a
// centre line and an edge).
void lineToLine(MeasureRecord& r, PointF m1, PointF m2, PointF q1, PointF q2) {
    r.value1 = (distanceToLine(m1, m2, q1) + distanceToLine(m1, m2, q2)) / 2.0;
    r.x[0] = (m1.x + m2.x + q1.x + q2.x) / 4.0;
    r.y[0] = (m1.y + m2.y + q1.y + q2.y) / 4.0;
}

AidSettings circleAid(AidSettings aid, int radius) {
    aid.shape = AidShape::Circle;
    aid.circleR = radius;
    return aid;
}

AidSettings rectangleAid(AidSettings aid, const CcdCalibration& cam, double length, double width, double angle) {
    aid.shape = AidShape::Rectangle;
    aid.rectS = 0;
    aid.rectEx = ftoi45(length * 0.0005 * cam.calX);
    aid.rectEy = ftoi45(width * 0.0005 * cam.calY);
    aid.rotationText = aidRotationText(angle);
    return aid;
}

// 2, 102, 103: circle through slots 1-3.
KindRuleOutput circle3P(MeasureRecord& r, const KindRuleInput& in) {
    const PointF p1 = at(r, 1), p2 = at(r, 2), p3 = at(r, 3);
    const auto c = circleThrough(p1, p2, p3);
    if (!c) return {false, {}};
    const PointF centre{c->cx, c->cy};
    const double radius = distance(centre, p3);
    const CcdCalibration& cam = in.camera;
    KindRuleOutput out;
    if (r.kind == kind::ManualArc3P) {
        const auto angle = lawOfCosines(distance(p1, p3), distance(centre, p3), distance(centre, p1));
        if (!angle) return {false, {}};
        r.value1 = radius;
        r.value2 = *angle;
        out.aid = circleAid(in.aid, ftoi45(radius * 0.0005 * (cam.calX + cam.calY)));
    } else {
        r.value1 = 2.0 * radius;
        out.aid = circleAid(in.aid, ftoi45(r.value1 * 0.00025 * (cam.calX + cam.calY)));
    }
    setXY(r, 0, centre);
    r.z[0] = r.z[3];
    return out;
}

// 11-15: two automatic circles in slots 1 and 2, their diameters in x[3], y[3].
void twoCircles(MeasureRecord& r) {
    twoPointDistance(r, r.kind == kind::AutoTwoPointX ? 1 : (r.kind == kind::AutoTwoPointY ? 2 : 0), r.z[2]);
    const double dc = distance(at(r, 1), at(r, 2));
    if (r.kind == kind::AutoMaxDistTwoCircle) r.value1 = dc + (r.x[3] + r.y[3]) / 2.0;
    if (r.kind == kind::AutoMinDistTwoCircle) r.value1 = dc - (r.x[3] + r.y[3]) / 2.0;
}

// 31: rectangle from the two stripe traces of the detection (left/right edges a, b; top/bottom c, d).
KindRuleOutput rectangleOfStripes(MeasureRecord& r, const KindRuleInput& in) {
    const AutoResult& d = in.detection;
    const PointF a1 = xy(d.a1), a2 = xy(d.a2), b1 = xy(d.b1), b2 = xy(d.b2);
    const PointF c1 = xy(d.c1), c2 = xy(d.c2), d1 = xy(d.d1), d2 = xy(d.d2);
    const double length = (distanceToLine(a1, a2, b1) + distanceToLine(a1, a2, b2)) / 2.0;
    const double width = (distanceToLine(c1, c2, d1) + distanceToLine(c1, c2, d2)) / 2.0;
    const PointF k1 = footOnLine(d1, d2, a2);
    const PointF k2 = footOnLine(d1, d2, b2);
    const PointF k3 = footOnLine(c1, c2, k1);
    const PointF k4 = footOnLine(c1, c2, k2);
    r.x[0] = (k1.x + k2.x + k3.x + k4.x) / 4.0;
    r.y[0] = (k1.y + k2.y + k3.y + k4.y) / 4.0;
    r.value1 = length;
    r.value2 = width;
    return {true, rectangleAid(in.aid, in.camera, length, width, directionDeg(k1, k2))};
}

// 132: two points on side 1 (slots 1, 2), one on each further side (slots 3, 4, 5).
KindRuleOutput rectangleOf5Points(MeasureRecord& r, const KindRuleInput& in) {
    const auto rect = rectangleFromFivePoints(at(r, 1), at(r, 2), at(r, 3), at(r, 4), at(r, 5));
    if (!rect) return {false, {}};
    setXY(r, 0, rect->centre);
    r.z[0] = r.z[5];
    r.value1 = rect->length;
    r.value2 = rect->width;
    return {true, rectangleAid(in.aid, in.camera, rect->length, rect->width, rect->angle)};
}

}  // namespace

void storeSlotSettings(MeasureRecord& r, int slot, const AidSettings& a, double m, const LightLevels& l) {
    const auto i = static_cast<size_t>(slot);
    auto conv = [m](int px) -> std::int32_t {
        if (!(m > 0.0)) return 0;
        return static_cast<std::int32_t>(std::trunc(std::max(px, 0) / m * 1000000.0));
    };
    switch (a.shape) {
    case AidShape::Circle:
        r.aidShape[i] = 0;
        r.aidSize1[i] = r.aidSize2[i] = conv(a.circleR);
        break;
    case AidShape::Square:
        r.aidShape[i] = 1;
        r.aidSize1[i] = r.aidSize2[i] = conv(a.squareH);
        break;
    case AidShape::Rectangle:
        r.aidShape[i] = 2;
        r.aidSize1[i] = conv(a.rectHalfWidth());
        r.aidSize2[i] = conv(a.rectHalfHeight());
        break;
    case AidShape::Arc:  // the third size takes the place of the shape index
        r.aidShape[i] = conv(a.arcR);
        r.aidSize1[i] = conv(a.arcS);
        r.aidSize2[i] = conv(a.arcW);
        break;
    }
    r.aidRotation[i] = a.rotation();
    r.sectionLight[i] = static_cast<std::int16_t>(l.section);
    r.topLight[i] = static_cast<std::int16_t>(l.top);
    r.lightAux[i] = static_cast<std::int16_t>(l.inner);
    r.bottomLight[i] = static_cast<std::int16_t>(l.bottom);
}

AidSettings slotAid(const MeasureRecord& r, int slot, AidSettings aid, double m) {
    const auto i = static_cast<size_t>(slot);
    auto px = [m](std::int32_t stored) { return m > 0.0 ? ftoi45(std::max(stored, 0) * m / 1000000.0) : 0; };
    const std::int32_t shape = r.aidShape[i];
    if (shape == 0) {
        aid.shape = AidShape::Circle;
        aid.circleR = px(r.aidSize1[i]);
    } else if (shape == 1) {
        aid.shape = AidShape::Square;
        aid.squareH = px(r.aidSize1[i]);
    } else if (shape == 2) {
        aid.shape = AidShape::Rectangle;
        aid.rectS = 0;
        aid.rectEx = px(r.aidSize1[i]);
        aid.rectEy = px(r.aidSize2[i]);
    } else {
        aid.shape = AidShape::Arc;
        aid.arcR = px(shape);
        aid.arcS = px(r.aidSize1[i]);
        aid.arcW = px(r.aidSize2[i]);
    }
    aid.rotationText = rotationToText(r.aidRotation[i]);
    return aid;
}

std::string aidRotationText(double angle) {
    double r = 360.0 - angle;
    if (r >= 360.0) r -= 360.0;
    if (r < 0.0) r += 360.0;
    return formatValue(3, r);
}

KindRuleOutput applyKindRule(MeasureRecord& r, const KindRuleInput& in) {
    const CcdCalibration& cam = in.camera;
    const AutoResult& det = in.detection;
    switch (r.kind) {
    // --- circles
    case kind::ManualCircle:  // the aid circle's diameter at the crosshair
        r.value1 = in.aid.circleR * (cam.umPerPixelX + cam.umPerPixelY);
        return {};
    case kind::AutoCircle3P:
    case kind::ManualCircle3P:
    case kind::ManualArc3P: return circle3P(r, in);
    case kind::AutoTwoPoint:
    case kind::AutoTwoPointX:
    case kind::AutoTwoPointY:
    case kind::AutoMaxDistTwoCircle:
    case kind::AutoMinDistTwoCircle: twoCircles(r); return {};

    // --- two points
    case kind::ManualTwoPoint: twoPointDistance(r, 0, r.z[2]); return {};
    case kind::ManualTwoPointX: twoPointDistance(r, 1, r.z[2]); return {};
    case kind::ManualTwoPointY: twoPointDistance(r, 2, r.z[2]); return {};
    case kind::AutoTwoSidePoint: twoPointDistance(r, 0, (r.z[1] + r.z[2]) / 2.0); return {};
    case kind::AutoTwoSidePointX: twoPointDistance(r, 1, (r.z[1] + r.z[2]) / 2.0); return {};
    case kind::AutoTwoSidePointY: twoPointDistance(r, 2, (r.z[1] + r.z[2]) / 2.0); return {};
    case kind::ManualHeight:  // the second point and the height difference
        setXY(r, 0, at(r, 2));
        r.z[0] = r.z[2];
        r.value1 = r.z[2] - r.z[1];
        return {};

    // --- points and lines
    case kind::ManualPointToLine: pointToLine(r, 2, 3, at(r, 1)); return {};
    case kind::AutoPointToLine: pointToLine(r, 3, 2, at(r, 1)); return {};
    case kind::AutoPointToOrigin:  // slot 2 holds the origin
        r.x[0] = r.x[1] / 2.0;
        r.y[0] = r.y[1] / 2.0;
        r.z[0] = r.z[1];
        r.value1 = std::hypot(r.x[1], r.y[1]);
        return {};
    case kind::AutoLineEdgeToOrigin:
    case kind::AutoLineCentreToOrigin: {  // the line through slots 3 and 2 against the origin in slot 1
        const double z = r.z[4];
        pointToLine(r, 3, 2, at(r, 1));
        r.z[0] = z;
        return {};
    }
    case kind::ManualLineToLine: fourPointLines(r, 4, 3, 1, 2); return {};
    case kind::AutoLineToLine:
        fourPointLines(r, 1, 2, 3, 4);
        r.x[5] = r.y[5] = 0.0;
        return {};
    case kind::AutoTwoLineCentre:  // centre line (slots 3, 4) against the second stripe's centre line
    case kind::AutoLineCentreToSide: {  // … or against the edge
        const bool edge = r.kind == kind::AutoLineCentreToSide;
        lineToLine(r, at(r, 3), at(r, 4), xy(edge ? det.e1 : det.m1), xy(edge ? det.e2 : det.m2));
        r.z[0] = (r.z[1] + r.z[2]) / 2.0;
        clearSlot(r, 3);
        clearSlot(r, 4);
        r.x[5] = r.y[5] = 0.0;
        return {};
    }
    case kind::AutoLineWidth: {  // the stripe of the detection
        const PointF a1 = xy(det.a1), a2 = xy(det.a2);
        r.value1 = (distanceToLine(a1, a2, xy(det.b1)) + distanceToLine(a1, a2, xy(det.b2))) / 2.0;
        setXY(r, 0, xy(det.c));
        return {};
    }
    case kind::AutoBoardEdge:  // the midpoint of the edge points in slots 1 and 2
        r.x[0] = (r.x[1] + r.x[2]) / 2;
        r.y[0] = (r.y[1] + r.y[2]) / 2;
        r.z[0] = r.z[1];
        return {};

    // --- angles and crossings
    case kind::ManualAngle: {  // arm points in slots 1 and 3, the vertex in slot 0
        const PointF p1 = at(r, 1), v = at(r, 0), p3 = at(r, 3);
        const auto a = lawOfCosines(distance(p1, p3), distance(v, p3), distance(v, p1));
        if (!a) return {false, {}};
        r.value1 = *a;
        return {};
    }
    case kind::ManualTwoLinesCross:
        crossing(r, intersectLines(at(r, 1), at(r, 2), at(r, 3), at(r, 4)), at(r, 1), at(r, 3), r.z[4]);
        return {};
    case kind::AutoTwoLineAngle:
        crossing(r, intersectLines(at(r, 1), at(r, 2), at(r, 3), at(r, 4)), at(r, 1), at(r, 4), r.z[4]);
        return {};
    case kind::AutoTwoLineAngle2P: {  // the first edge in slots 3 and 4, the second from the detection
        const PointF e1 = at(r, 3), e2 = at(r, 4), f1 = xy(det.e1), f2 = xy(det.e2);
        crossing(r, intersectLines(e1, e2, f1, f2), e1, f2, r.z[2]);
        clearSlot(r, 3);
        clearSlot(r, 4);
        return {};
    }

    // --- rectangles
    case kind::ManualRect: {  // the rectangle aid's full sizes at the crosshair
        const AidSettings& a = in.aid;
        r.value1 = 2.0 * (2 * a.rectS + a.rectEx) * 1000.0 / cam.calX;
        r.value2 = 2.0 * (a.rectS + a.rectEy) * 1000.0 / cam.calY;
        return {};
    }
    case kind::ManualRect5P: return rectangleOf5Points(r, in);
    case kind::AutoRectangle: return rectangleOfStripes(r, in);

    default:  // 1 circle, 3 arc: the detection's values are the result
        return {};
    }
}

}  // namespace z9::measure
