/*
 * Runs the straight-edge scan in the aid window of a gray frame, then turns pixel results of the
 * edge, line, stripe, rectangle, circle and arc detections into workpiece µm in an AutoResult.
 * Each fill clears the block, converts every pixel through pixelToWorkpiece with the same
 * conversion, and records the grab position with z 0.
 */
#include "measure/frame_points.h"

#include "geometry/plane.h"

namespace z9::measure {

bool edgePointInFrame(const GrayImage& g, const AidSettings& aid, PointF& p, std::string* reason) {
    EdgeScan scan;
    if (!straightEdgeScan(g, aidWindow(aid), kScanEdgePoint, scan, reason)) return false;
    // points[0] is read only after the scan has reported success.
    p = scan.points[0];
    return true;
}

bool lineInFrame(const GrayImage& g, const AidSettings& aid, PointF& p1, PointF& p2, std::string* reason) {
    EdgeScan scan;
    if (!straightEdgeScan(g, aidWindow(aid), kScanLine, scan, reason)) return false;
    p1 = scan.points[0];
    p2 = scan.points[1];
    return true;
}

namespace {
WorkPoint conv(PointF p, const PixelConversion& c) { return pixelToWorkpiece(p.x, p.y, c); }
WorkPoint midOf(const WorkPoint& a, const WorkPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }
PointF g2(const WorkPoint& p) { return {p.x, p.y}; }
}  // namespace

void fillEdgePoint(AutoResult& out, PointF p, const PixelConversion& c) {
    out.clear();
    const WorkPoint w = conv(p, c);
    out.x = w.x;
    out.y = w.y;
    out.grabPosition = {c.x0, c.y0, 0.0};
}

void fillLinePoints(AutoResult& out, PointF p1, PointF p2, const PixelConversion& c) {
    out.clear();
    out.e1 = conv(p1, c);
    out.e2 = conv(p2, c);
    out.mid = midOf(out.e1, out.e2);
    out.x = out.mid.x;
    out.y = out.mid.y;
    out.grabPosition = {c.x0, c.y0, 0.0};
}

void fillLineCentre(AutoResult& out, const LineCentreResult& r, const PixelConversion& c) {
    out.clear();
    out.a1 = conv(r.edges.a1, c);
    out.a2 = conv(r.edges.a2, c);
    out.b1 = conv(r.edges.b1, c);
    out.b2 = conv(r.edges.b2, c);
    out.m1 = midOf(out.a1, out.b1);
    out.m2 = midOf(out.a2, out.b2);
    // c is the plain mean of the four edge points with z 0, while m1 and m2 pair the first and the
    // second points of the two edges.
    out.c = {(out.a1.x + out.a2.x + out.b1.x + out.b2.x) / 4, (out.a1.y + out.a2.y + out.b1.y + out.b2.y) / 4, 0.0};
    out.x = out.a1.x;
    out.y = out.a1.y;
    // Distances are taken after conversion, so the width is in µm and already reflects the
    // rotation; e.g. B1 and B2 lying 48 and 52 µm from line A1 A2 give 50.
    out.value = (distanceToLine(g2(out.a1), g2(out.a2), g2(out.b1)) + distanceToLine(g2(out.a1), g2(out.a2), g2(out.b2))) / 2.0;
    out.grabPosition = {c.x0, c.y0, 0.0};
}

void fillRectangle(AutoResult& out, const RectangleResult& r, const PixelConversion& c) {
    out.clear();
    out.a1 = conv(r.ab.a1, c);
    out.a2 = conv(r.ab.a2, c);
    out.b1 = conv(r.ab.b1, c);
    out.b2 = conv(r.ab.b2, c);
    out.c1 = conv(r.cd.a1, c);
    out.c2 = conv(r.cd.a2, c);
    out.d1 = conv(r.cd.b1, c);
    out.d2 = conv(r.cd.b2, c);
    out.x = out.a1.x;
    out.y = out.a1.y;
    out.grabPosition = {c.x0, c.y0, 0.0};
}

void fillCircle(AutoResult& out, const CircleFound& f, const PixelConversion& c) {
    out.clear();
    const WorkPoint w = conv({f.x, f.y}, c);
    out.x = w.x;
    out.y = w.y;
    // The sum of the µm per pixel in x and y times the pixel radius, which equals the mean scale
    // times the diameter. E.g. calX = calY = 200 gives 5 + 5 = 10 µm, so r = 20 px gives 200 µm.
    out.value = (1000.0 / c.calX + 1000.0 / c.calY) * f.r;
    out.grabPosition = {c.x0, c.y0, 0.0};
}

void fillArc(AutoResult& out, const ArcCircle& a, const PixelConversion& c) {
    out.clear();
    const WorkPoint w = conv({a.cx, a.cy}, c);
    out.x = w.x;
    out.y = w.y;
    // The same scale halved gives the radius; with the numbers above, 100 µm.
    out.value = (1000.0 / c.calX + 1000.0 / c.calY) * a.r / 2.0;
    out.grabPosition = {c.x0, c.y0, 0.0};
}

}  // namespace z9::measure
