/*
 * Binds the measuring procedure to the program's real objects. ListMeasureStore commits the
 * working record into the measurement list, and MachineMeasureContext reads lights and the aid and
 * moves through the binding and the optional controller link. Each FrameDetector detection clears
 * the marks, reads the position, grabs a frame, runs one pixel finder and converts the found
 * pixels into workpiece micrometres with the position read before that grab. The circle and arc
 * detections also rewrite the aid's circle radius through setAid, which tells the surroundings the
 * aid changed.
 */
#include "measure/measure_session.h"

#include <cmath>

#include "link/controller_link.h"

namespace z9::measure {

void ListMeasureStore::commitWorkRecord(const MeasureRecord& work) {
    list_.workRecord = work;
    int row = around_.selectedRow();
    // With no grid selection the record goes after the last one: a list of 7 records gives row 8.
    if (row <= 0) row = list_.count() + 1;
    const int position = list_.commitWorkRecord(row, around_.recheckChecked(), &host_);
    // Only a non-negative position is reported to the surroundings; a negative one leaves them
    // untouched.
    if (position >= 0) around_.recordStored(position);
}

LightLevels MachineMeasureContext::currentLights() const {
    const LightState& l = b_.lights;
    return {l.top, l.sections, l.inner, l.bottom};
}

void MachineMeasureContext::setAid(const AidSettings& a) {
    b_.aid = a;
    // The aid is stored before the surroundings are told, so the aid controls read the new values.
    b_.around.aidChanged();
}

// Without a link every move gives 0, the refused result.
int MachineMeasureContext::moveToXY(double x, double y) { return b_.link ? b_.link->moveToXY(x, y) : 0; }

int MachineMeasureContext::moveToZ(double z) { return b_.link ? b_.link->moveToZ(z) : 0; }

bool MachineMeasureContext::readPosition() {
    ControllerLink* link = b_.link;
    // Without a link the position last converted is used as it stands, so it counts as fresh.
    if (!link) return true;
    OperatorHost& host = b_.host;
    // The position must be known before a frame is converted: try until it comes or the program
    // ends, at most 20 times (10 s). A reply that came too late (a busy computer) is asked for again
    // at once; the pause is for a controller that does not answer.
    for (int attempt = 0; attempt < 20; ++attempt) {
        host.pumpEvents();
        if (link->readPosition() || link->readPosition()) return true;
        // Returning false here stops the caller before it grabs, so no frame is converted with a
        // stale position.
        if (host.terminating()) return false;
        host.delayMs(500);
    }
    return false;
}

// --- FrameDetector ---------------------------------------------------------------------------

WorkPoint FrameDetector::toWorkpiece(PointF px, const WorkPoint& at) const {
    // The pixel's offset from the calibration is turned into workpiece axes and added to the grab
    // position; Z stays at the grab's Z.
    const XY d = CoordinateModel::frameOffset(px.x, px.y, machine_.calibration());
    const XY r = machine_.coords().rotateToWorkpiece(d.x, d.y);
    return {at.x + r.x, at.y + r.y, at.z};
}

Image24 scanWindowFeedback(const EdgeScan& scan, const ScanWindow& window) {
    Image24 img(window.width, window.height);
    const int lines = scan.rowScan ? window.height : window.width;
    // The edge table needs one entry per row for a row scan, or per column otherwise; a shorter
    // table or an empty window gives an empty image.
    if (window.width <= 0 || window.height <= 0 || int(scan.edges.size()) < lines) return {};
    auto paint = [&img](int x, int y, bool before) {
        std::uint8_t* p = img.row(y) + 3 * static_cast<std::size_t>(x);
        p[0] = before ? 0 : 255;  // blue, green, red
        p[1] = 0;
        p[2] = before ? 255 : 0;
    };
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const int edge = scan.edges[std::size_t(scan.rowScan ? y : x)];
            // For a row scan with edges[2] = 5, pixels x 0–4 of row 2 are painted red and the rest
            // of that row blue.
            paint(x, y, (scan.rowScan ? x : y) < edge);
        }
    return img;
}

void drawFoundMarks(Canvas& canvas, const FoundMarks& marks, double kx, double ky) {
    Pen pen;
    if (!marks.window.empty())
        canvas.image(marks.windowLeft, marks.windowTop, marks.windowLeft + marks.window.width,
                     marks.windowTop + marks.window.height, marks.window);
    if (!marks.outline.empty() || !marks.traced.empty()) {
        pen.color = marks.traceColour;
        pen.width = 1.0;
        canvas.setPen(pen);
        for (const auto& line : marks.outline)
            if (line.size() > 1) canvas.polyline(line);
        // Traced points are taken in pairs; an odd last point is not drawn.
        for (std::size_t i = 0; i + 1 < marks.traced.size(); i += 2)
            canvas.line(marks.traced[i].x, marks.traced[i].y, marks.traced[i + 1].x, marks.traced[i + 1].y);
    }
    pen.color = {0, 255, 0};
    pen.width = 1.0;
    canvas.setPen(pen);
    canvas.setBrush(Brush{});
    if (marks.circle) {
        const PixelCircle& c = marks.found;
        // The radius is scaled separately along each axis, so the circle follows the aspect pair
        // kx, ky.
        const double rx = c.radius * kx, ry = c.radius * ky;
        canvas.ellipse(c.cx - rx, c.cy - ry, c.cx + rx, c.cy + ry);
        canvas.line(c.cx - 4, c.cy, c.cx + 4, c.cy);
        canvas.line(c.cx, c.cy - 4, c.cx, c.cy + 4);
    }
    // edgePoint stores its point twice, so a single point is drawn as a zero-length line with a
    // cross.
    for (std::size_t i = 0; i + 1 < marks.segments.size(); i += 2) {
        const PointF a = marks.segments[i], b = marks.segments[i + 1];
        canvas.line(a.x, a.y, b.x, b.y);
        for (const PointF& p : {a, b}) {
            canvas.line(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
            canvas.line(p.x - 3, p.y + 3, p.x + 3, p.y - 3);
        }
    }
}

bool FrameDetector::readAndGrab(WorkPoint& at) {
    marks.clear();
    // The marks are cleared first, so a failed detection leaves no old marks on the picture.
    if (!machine_.readPosition()) return false;
    at = machine_.currentPosition();
    return machine_.surroundings().grabFrame();
}

void FrameDetector::grabFrame() { machine_.surroundings().grabFrame(); }

bool FrameDetector::autoCircle(AutoResult& out) {
    out.clear();
    WorkPoint at;
    PixelCircle c;
    // An unbound finder counts as nothing found; the finder does not run when the grab failed.
    if (!readAndGrab(at) || !finders.circle || !finders.circle(c)) return false;
    // The true circle and the ring are shown as the circle found, the others as their traced edge.
    marks.circle = c.outline.empty();
    marks.outline = c.outline;
    marks.traceColour = machine_.aid().penColour;
    marks.found = c;
    const WorkPoint centre = toWorkpiece({c.cx, c.cy}, at);
    const CcdCalibration& cal = machine_.calibration();
    out.x = centre.x;
    out.y = centre.y;
    // The sum of both scales times the radius gives the diameter: with 2 µm per pixel on each axis
    // and r = 50 px, value = 200 µm.
    out.value = (cal.umPerPixelX + cal.umPerPixelY) * c.radius;
    out.grabPosition = at;
    AidSettings aid = machine_.aid();
    // The pixel radius is rounded to the nearest integer here; autoArc truncates it instead.
    aid.circleR = static_cast<int>(std::lround(c.radius));
    aid.shape = AidShape::Circle;
    aid.rotationText = "0";
    machine_.setAid(aid);
    // When the move does not give result 1, the view is redrawn here instead.
    if (machine_.moveToXY(centre.x, centre.y) != 1) machine_.refreshView();
    return true;
}

bool FrameDetector::edgePoint(AutoResult& out) {
    out.clear();
    WorkPoint at;
    PointF p;
    if (!readAndGrab(at) || !finders.edgePoint || !finders.edgePoint(p)) return false;
    marks.segments = {p, p};
    const WorkPoint w = toWorkpiece(p, at);
    out.x = w.x;
    out.y = w.y;
    out.grabPosition = at;
    machine_.refreshView();
    return true;
}

bool FrameDetector::straightEdge(AutoResult& out, bool move) {
    out.clear();
    WorkPoint at;
    PointF p1, p2;
    if (!readAndGrab(at) || !finders.straightEdge || !finders.straightEdge(p1, p2)) return false;
    marks.segments = {p1, p2};
    out.e1 = toWorkpiece(p1, at);
    out.e2 = toWorkpiece(p2, at);
    // The midpoint is taken in pixels and then converted like both end points.
    out.mid = toWorkpiece({(p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0}, at);
    out.x = out.mid.x;
    out.y = out.mid.y;
    out.grabPosition = at;
    if (move) {
        if (machine_.moveToXY(out.x, out.y) != 1) machine_.refreshView();
    }
    return true;
}

bool FrameDetector::linePoint(AutoResult& out, bool move) { return straightEdge(out, move); }

bool FrameDetector::lineEdge(AutoResult& out, bool move) {
    if (!straightEdge(out, move)) return false;
    machine_.refreshView();
    return true;
}

bool FrameDetector::lineCentre(AutoResult& out, int seedX, int seedY, bool move, bool draw) {
    out.clear();
    WorkPoint at;
    std::array<PointF, 4> px{};
    if (!readAndGrab(at) || !finders.stripe || !finders.stripe(seedX, seedY, px)) return false;
    marks.segments = {px[0], px[1], px[2], px[3]};
    out.a1 = toWorkpiece(px[0], at);
    out.a2 = toWorkpiece(px[1], at);
    out.b1 = toWorkpiece(px[2], at);
    out.b2 = toWorkpiece(px[3], at);
    auto mid = [](const WorkPoint& a, const WorkPoint& b) {
        return WorkPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
    };
    out.m1 = mid(out.a1, out.b1);
    out.m2 = mid(out.a2, out.b2);
    // The centre is the mean of the four stripe points, placed at the grab's Z.
    out.c = {(out.a1.x + out.a2.x + out.b1.x + out.b2.x) / 4.0, (out.a1.y + out.a2.y + out.b1.y + out.b2.y) / 4.0,
             at.z};
    out.x = out.a1.x;
    out.y = out.a1.y;
    out.grabPosition = at;
    // The move result is not checked here; the view is redrawn in every case.
    if (move) machine_.moveToXY(out.c.x, out.c.y);
    machine_.refreshView();
    return true;
}

bool FrameDetector::rectangle(AutoResult& out) {
    out.clear();
    WorkPoint at;
    std::array<PointF, 8> px{};
    if (!readAndGrab(at) || !finders.rectangle || !finders.rectangle(px)) return false;
    // The eight points are drawn in pairs as four edges: A1–A2, B1–B2, C1–C2 and D1–D2.
    marks.segments.assign(px.begin(), px.end());
    WorkPoint* dst[8] = {&out.a1, &out.a2, &out.b1, &out.b2, &out.c1, &out.c2, &out.d1, &out.d2};
    for (int i = 0; i < 8; ++i) *dst[i] = toWorkpiece(px[static_cast<std::size_t>(i)], at);
    out.x = out.a1.x;
    out.y = out.a1.y;
    out.grabPosition = at;
    return true;
}

bool FrameDetector::autoArc(AutoResult& out) {
    out.clear();
    WorkPoint at;
    PixelCircle c;
    if (!readAndGrab(at) || !finders.arc || !finders.arc(c)) return false;
    marks.circle = true;
    marks.found = c;
    const WorkPoint centre = toWorkpiece({c.cx, c.cy}, at);
    const CcdCalibration& cal = machine_.calibration();
    out.x = centre.x;
    out.y = centre.y;
    // This is half the autoCircle formula, so it gives the radius: 2 µm per pixel and r = 50 px
    // give 100 µm.
    out.value = (cal.umPerPixelX + cal.umPerPixelY) * c.radius / 2.0;
    out.grabPosition = at;
    AidSettings aid = machine_.aid();
    // Only the radius changes; the aid's shape and rotation stay as they were.
    aid.circleR = static_cast<int>(std::trunc(c.radius));
    machine_.setAid(aid);
    return true;
}

}  // namespace z9::measure
