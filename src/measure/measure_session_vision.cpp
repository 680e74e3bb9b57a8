/*
 * Connects the session's pixel-finder callbacks to the frame-analysis routines, all working on the
 * gray image held in a shared `VisionState`. `bindVisionFinders` puts one lambda into each finder
 * slot. Each lambda refuses to run without a non-empty image, calls one analysis routine and
 * writes the found geometry through its out-parameters. On success it may also write gray levels,
 * aid settings or on-screen marks back to the machine and detector. The anonymous helpers show
 * selected failure texts, turn traced rows into outline polylines and hold feedback on the live
 * picture. `levelsAfterGrab` re-derives the thresholds after a grab when the procedure allows it.
 */
#include "measure/measure_session_vision.h"

#include <algorithm>
#include <string>
#include <vector>

#include "measure/auto_arc.h"
#include "measure/frame_levels.h"
#include "measure/frame_points.h"
#include "measure/trace_stripe.h"

namespace z9::measure {

namespace {
// The finders' fixed failure texts that the operator sees; other reasons stay silent.
void showReason(MeasureSession& s, const std::string& reason) {
    // Only these two exact texts reach the host; any other reason, including an empty one, is
    // dropped without a message.
    if (reason == "Scan fail_OY." || reason == "Scan area is wrong.") s.machine.host().showMessage(reason);
}

// The traced edge of rows first..last of a region: its left and its right side.
void addRegionOutline(std::vector<std::vector<PointF>>& out, const ScdPair& scd, int first, int last) {
    // The row span is clamped to 0..kScdSize-1, so first=-3, last=2 gives rows 0..2, with three
    // points on each side.
    first = std::max(first, 0);
    last = std::min(last, kScdSize - 1);
    // A reversed span, or one lying wholly outside the table, adds no polylines at all.
    if (last < first) return;
    std::vector<PointF> left, right;
    for (int y = first; y <= last; ++y) {
        // Each point is (edge column, row), so both polylines run from the top row downward.
        left.push_back({double(scd.left[std::size_t(y)]), double(y)});
        right.push_back({double(scd.right[std::size_t(y)]), double(y)});
    }
    out.push_back(std::move(left));
    out.push_back(std::move(right));
}

// Shows the finder's feedback on the live picture and holds it there for `ms`.
void holdFeedback(MeasureSession& s, int ms) {
    // Off the video tab nothing is painted and there is no delay, so the finder returns at once.
    if (!s.machine.videoTabActive()) return;
    s.machine.refreshView();
    // Pumping events lets the refreshed view actually paint before the delay blocks the thread.
    s.machine.host().pumpEvents();
    s.machine.host().delayMs(ms);
}

// The straight-edge scan in the aid window; on the video page its window, painted by the edge
// table, is held on the live picture for the scan's pause and then taken off again.
bool scanWithFeedback(MeasureSession& s, const GrayImage& gray, int mode, EdgeScan& scan) {
    const ScanWindow window = aidWindow(s.machine.aid());
    // A failed scan leaves the detector's marks exactly as they were.
    if (!straightEdgeScan(gray, window, mode, scan)) return false;
    FoundMarks& marks = s.detector.marks;
    // For an edge point both ends are points[0], giving a zero-length segment; a line scan uses
    // both found points.
    marks.segments = {scan.points[0], scan.points[mode == kScanEdgePoint ? 0 : 1]};
    if (!s.machine.videoTabActive()) return true;
    // The window feedback exists only while the view is held; it is cleared at the end so later
    // repaints no longer show it.
    marks.window = scanWindowFeedback(scan, window);
    marks.windowLeft = window.left;
    marks.windowTop = window.top;
    holdFeedback(s, kWindowFeedbackMs);
    marks.window = {};
    return true;
}
}  // namespace

void bindVisionFinders(MeasureSession& session, std::shared_ptr<VisionState> vision) {
    // The lambdas keep the session by raw pointer, so the session must outlive every bound finder.
    MeasureSession* s = &session;
    PixelFinders& f = session.detector.finders;

    f.circle = [s, vision](PixelCircle& c) {
        // Without an image (a null pointer or an empty image), the finder fails without touching
        // `c`.
        if (!vision->gray || vision->gray->empty()) return false;
        const CcdCalibration& cal = s->machine.calibration();
        GrayState g = s->machine.gray();
        CircleSearch search{g.black, g.white, cal.kx, cal.ky, cal.ratio};
        CircleFound found;
        std::string reason;
        if (!automaticCircle(*vision->gray, vision->circleType, search, vision->target, vision->minScanR,
                             cal.magnification, found, &reason)) {
            showReason(*s, reason);
            return false;
        }
        // The found polarity chooses which threshold is active, and this is written to the
        // machine; `MeasureProcedure::ok` later records that active threshold.
        setActiveFromPolarity(g, found.polarity);
        s->machine.setGray(g);
        // The outline starts empty and only non-filled circles get polylines.
        c = {found.x, found.y, found.r, {}};
        if (!found.drawFilled) {
            if (!found.quarters.empty()) {
                // `quarterRange` holds one first/last row pair per quarter, and the loop stops
                // when either list runs out. For example, 4 quarters with 6 range values draws 3
                // quarters, each as two polylines.
                for (std::size_t q = 0; q < found.quarters.size() && 2 * q + 1 < found.quarterRange.size(); ++q)
                    addRegionOutline(c.outline, found.quarters[q], found.quarterRange[2 * q], found.quarterRange[2 * q + 1]);
            } else {
                addRegionOutline(c.outline, found.scd, found.first, found.last);
            }
        }
        return true;
    };
    // Returns whatever target the shared state holds at call time, not a copy taken at binding.
    f.target = [vision] { return vision->target; };

    f.edgePoint = [s, vision](PointF& p) {
        if (!vision->gray || vision->gray->empty()) return false;
        EdgeScan scan;
        if (!scanWithFeedback(*s, *vision->gray, kScanEdgePoint, scan)) return false;
        p = scan.points[0];
        return true;
    };
    f.straightEdge = [s, vision](PointF& p1, PointF& p2) {
        if (!vision->gray || vision->gray->empty()) return false;
        EdgeScan scan;
        if (!scanWithFeedback(*s, *vision->gray, kScanLine, scan)) return false;
        p1 = scan.points[0];
        p2 = scan.points[1];
        return true;
    };
    f.stripe = [s, vision](int seedX, int seedY, std::array<PointF, 4>& px) {
        if (!vision->gray || vision->gray->empty()) return false;
        LineCentreResult r;
        // The centre search is seeded at the given pixel inside the aid window; on failure,
        // neither the gray levels nor the marks change.
        if (!lineCentre(*vision->gray, seedX, seedY, aidWindow(s->machine.aid()), r)) return false;
        s->machine.setGray(r.levels);
        // The four edge points are copied in the order a1, a2, b1, b2.
        px = {PointF{r.edges.a1.x, r.edges.a1.y}, PointF{r.edges.a2.x, r.edges.a2.y},
              PointF{r.edges.b1.x, r.edges.b1.y}, PointF{r.edges.b2.x, r.edges.b2.y}};
        // Every traced column (row) from one edge to the other, in the overlay pen colour.
        FoundMarks& marks = s->detector.marks;
        marks.traceColour = s->machine.aid().penColour;
        const StripeTrace& t = r.trace;
        // The index starts at max(start, 0) and stops at `end` or the shorter edge list. For
        // example, start=-2, end=3 with ten samples traces indices 0..3 and appends eight points.
        for (int a = std::max(t.start, 0); a <= t.end && a < int(t.e1.size()) && a < int(t.e2.size()); ++a) {
            const double e1 = t.e1[std::size_t(a)], e2 = t.e2[std::size_t(a)];
            // In a column trace the index is x and the edges are y; in a row trace it is the other
            // way round.
            if (t.byColumns) marks.traced.insert(marks.traced.end(), {PointF{double(a), e1}, PointF{double(a), e2}});
            else marks.traced.insert(marks.traced.end(), {PointF{e1, double(a)}, PointF{e2, double(a)}});
        }
        // Only row-by-row traces are held on screen; column traces return without a pause.
        if (!t.byColumns) holdFeedback(*s, kTraceFeedbackMs);  // a row-by-row trace stays a moment
        return true;
    };
    f.rectangle = [s, vision](std::array<PointF, 8>& px) {
        if (!vision->gray || vision->gray->empty()) return false;
        const AidSettings aid = s->machine.aid();
        GrayState levels = s->machine.gray();
        RectangleResult r;
        // The rectangle is searched around the fixed scan centre, with full sizes twice the aid's
        // half sizes. `levels` is filled by the search and reaches the machine only on success.
        if (!rectangleInFrame(*vision->gray, kScanCentreX, kScanCentreY, 2 * aid.rectHalfWidth(),
                              2 * aid.rectHalfHeight(), levels, r))
            return false;
        s->machine.setGray(levels);
        auto pt = [](PointF g) { return PointF{g.x, g.y}; };
        // The eight points are the ab pair's a1, a2, b1, b2 followed by the cd pair's a1, a2, b1,
        // b2.
        px = {pt(r.ab.a1), pt(r.ab.a2), pt(r.ab.b1), pt(r.ab.b2), pt(r.cd.a1), pt(r.cd.a2), pt(r.cd.b1), pt(r.cd.b2)};
        return true;
    };
    f.arc = [s, vision](PixelCircle& c) {
        if (!vision->gray || vision->gray->empty()) return false;
        AidSettings aid = s->machine.aid();
        const CcdCalibration& cal = s->machine.calibration();
        ArcAid arcAid{aid.arcR, aid.arcW, aid.arcS, aid.rotation(), cal.kx, cal.ky};
        ArcScan scan;
        ArcCircle circle;
        std::string reason;
        const bool ok = automaticArc(*vision->gray, arcAid, scan, circle, &reason);
        // This runs before the success check, so an adjusted half length reaches the aid settings
        // even when no arc was found; a zero S changes nothing.
        if (scan.S != 0 && scan.S != aid.arcS) {  // a half arc length above 351 is cut
            aid.arcS = scan.S;
            s->machine.setAid(aid);
        }
        if (!ok) {
            showReason(*s, reason);
            return false;
        }
        // Only the centre and radius are set; the outline stays default-constructed.
        c = {circle.cx, circle.cy, circle.r};
        return true;
    };
}

void levelsAfterGrab(MeasureSession& session, const VisionState& vision, const GrayImage& image) {
    // With automatic levels off, the thresholds are left entirely to the operator.
    if (!vision.autoLevels) return;
    auto& p = session.procedure;
    // While the panel is open the levels are kept unless the procedure requested a recompute; with
    // the panel closed they are always recomputed.
    if (p.isOpen() && !p.recomputeLevels()) return;
    GrayState g = session.machine.gray();
    applyAutomaticLevels(g, image);
    session.machine.setGray(g);
    // The request is consumed by this one recompute, so the next grab with the panel open keeps
    // the levels again.
    p.clearRecomputeLevels();
}

}  // namespace z9::measure
