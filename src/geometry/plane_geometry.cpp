/*
 * Exposes the plane.h functions under the machine library's names and calling conventions. Each
 * wrapper unpacks its arguments into PointF, calls one plane.h function and writes the result back
 * through references. The integer variants round each coordinate with ftoi45, and the aspect-ratio
 * variants divide by kx, ky before the geometry. None of them keeps state.
 */
#include "geometry/plane_geometry.h"

namespace z9 {

double Distance3P(PointF p1, PointF p2, PointF p3) { return distanceToLine(p1, p2, p3); }

void OnePointToOneLine(PointF p1, PointF p2, PointF p3, double& x, double& y) {
    const PointF f = footOnLine(p1, p2, p3);
    x = f.x;
    y = f.y;
}

double GetHeightOnOneLine3P(double x0, double y0, double xa, double ya, double za, double xb, double yb, double zb) {
    return heightOnLine({x0, y0}, {xa, ya}, za, {xb, yb}, zb);
}

double AngleBetweenOneLineAndX_Axis(PointF p1, PointF p2) { return directionDeg(p1, p2); }

void XandYforLongAndAngle(double len, double angle, double& x, double& y) {
    const PointF p = polarPoint(len, angle);
    x = p.x;
    y = p.y;
}

void AngleReturn(double cx, double cy, double angle, double& x, double& y) {
    const PointF p = rotateAbout({x, y}, {cx, cy}, angle);
    x = p.x;
    y = p.y;
}

void RotationPointRatio(int& x, int& y, int cx, int cy, double angle, double kx, double ky) {
    // Non-positive aspect factors are taken as 1, so the division below never uses zero.
    if (kx <= 0.0) kx = 1.0;
    if (ky <= 0.0) ky = 1.0;
    // Pixel Y grows downward: counter-clockwise on screen is clockwise in the Y-up frame.
    const PointF t = rotateAbout({(x - cx) / kx, (y - cy) / ky}, {0.0, 0.0}, -angle);
    // Example: aspect 1, angle 90 and pixel offset (10, 0). Turning by -90 in the Y-up frame gives
    // (0, -10), so y becomes cy - 10, above the centre on screen.
    x = cx + ftoi45(t.x * kx);
    y = cy + ftoi45(t.y * ky);
}

void Rotation90A(PointF p, PointF c, double& ax, double& ay, double& bx, double& by) {
    const auto corners = squareCorners(p, c);
    ax = corners[0].x;
    ay = corners[0].y;
    bx = corners[1].x;
    by = corners[1].y;
}

void ExtendLine(int x1, int y1, int x2, int y2, int& x, int& y, double len) {
    const PointF p = extendBeyond({double(x1), double(y1)}, {double(x2), double(y2)}, len);
    // Each coordinate is rounded on its own, so the result may be up to half a pixel off the exact
    // line in each axis.
    x = ftoi45(p.x);
    y = ftoi45(p.y);
}

void ExtendLineCoord(PointF p1, PointF p2, double& x, double& y, double len) {
    const PointF p = extendBeyond(p1, p2, len);
    x = p.x;
    y = p.y;
}

void LongLine(double& x1, double& y1, double& x2, double& y2, double len) {
    PointF a{x1, y1}, b{x2, y2};
    lengthenSegment(a, b, len);
    x1 = a.x;
    y1 = a.y;
    x2 = b.x;
    y2 = b.y;
}

double CloseLineSec(PointF p1, PointF p2, PointF p3) { return distanceToSegment(p1, p2, p3); }

bool ArcBy3P(PointF p1, PointF p2, PointF p3, double& cx, double& cy, double& r) {
    const auto c = circleThrough(p1, p2, p3);
    cx = c ? c->cx : 0.0;
    cy = c ? c->cy : 0.0;
    r = c ? c->r : 0.0;
    return c.has_value();
}

bool ArcBy3P_Ratio(PointF p1, PointF p2, PointF p3, double& cx, double& cy, double& r, double kx, double ky) {
    if (kx <= 0.0) kx = 1.0;
    if (ky <= 0.0) ky = 1.0;
    const bool ok = ArcBy3P({p1.x / kx, p1.y / ky}, {p2.x / kx, p2.y / ky}, {p3.x / kx, p3.y / ky}, cx, cy, r);
    // Only the centre is scaled back, and the radius stays in the divided units. A failed fit
    // leaves (0, 0, 0), because zero times any factor stays zero.
    cx *= kx;
    cy *= ky;
    return ok;
}

int GetSmallOne(double a, double b, double c, double d) { return smallestOf({a, b, c, d}); }

void Arrow(PointF p, double& tipX, double& tipY, double len1, double barbDeg, double len2, double& b1x, double& b1y,
           double& b2x, double& b2y) {
    // tipX, tipY come in as the point the arrow aims at and go out as its tip.
    const ArrowHead a = arrowHead(p, {tipX, tipY}, len1, barbDeg, len2);
    tipX = a.tip.x;
    tipY = a.tip.y;
    b1x = a.barb1.x;
    b1y = a.barb1.y;
    b2x = a.barb2.x;
    b2y = a.barb2.y;
}

}  // namespace z9
