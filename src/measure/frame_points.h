#pragma once
// The automatic point operations on a grabbed frame, in frame pixels, and their conversion into
// the automatic result block: edge point (mode 4), line point / line edge / board edge (mode 1),
// line centre, line width and rectangle. The caller grabs, reads the position (X0, Y0 in the
// conversion), draws, moves and refreshes the view.
#include <string>

#include "draw/image.h"
#include "draw/point.h"
#include "measure/auto_arc.h"
#include "measure/auto_circle.h"
#include "measure/edge_scan.h"
#include "measure/frame_convert.h"
#include "measure/procedure_types.h"
#include "measure/trace_stripe.h"
#include "video/aid_settings.h"

namespace z9::measure {

// The scan window of the rectangle aid, centred on (352, 240).
inline ScanWindow aidWindow(const AidSettings& aid) { return scanWindow(aid.rectS, aid.rectEx, aid.rectEy); }

// Edge point: one point of a straight edge in the aid window (mode 4).
bool edgePointInFrame(const GrayImage& g, const AidSettings& aid, PointF& p, std::string* reason = nullptr);
// Line point, line edge and board edge: two points of a straight edge in the aid window (mode 1).
bool lineInFrame(const GrayImage& g, const AidSettings& aid, PointF& p1, PointF& p2, std::string* reason = nullptr);

// Conversions into the block (workpiece µm with the position at the grab, Z left 0).
void fillEdgePoint(AutoResult& out, PointF p, const PixelConversion& c);
// x, y = midpoint of the two points; e1, e2 the points; mid the midpoint.
void fillLinePoints(AutoResult& out, PointF p1, PointF p2, const PixelConversion& c);
// a1, a2, b1, b2, m1, m2, c; x, y = a1; value = the line width in µm (mean of the distances of B1
// and B2 from the line A1 A2, taken in workpiece coordinates).
void fillLineCentre(AutoResult& out, const LineCentreResult& r, const PixelConversion& c);
// a1, a2, b1, b2 (left and right edges), c1, c2, d1, d2 (top and bottom); x, y = a1.
void fillRectangle(AutoResult& out, const RectangleResult& r, const PixelConversion& c);
// x, y = centre, value = diameter D = (upx + upy) × radius, in µm.
void fillCircle(AutoResult& out, const CircleFound& f, const PixelConversion& c);
// x, y = centre, value = radius (upx + upy) × radius ÷ 2, in µm.
void fillArc(AutoResult& out, const ArcCircle& a, const PixelConversion& c);

}  // namespace z9::measure
