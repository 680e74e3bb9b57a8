// The automatic kinds: points come from edge detections in a grabbed frame, already converted to
// workpiece micrometres by the detector. The results come from the kind rules
// (measure/kind_rules.h).
#include "measure/procedure.h"
#include "measure/procedure_text.h"
#include "shell/texts.h"

namespace z9::measure {

namespace {
// Prompt set when the three-point rule finds no circle; slot 3 is primed again so that point can
// be taken once more.
constexpr int kDegenerate = 6045;
// Prompt set by runLineEdge after it has switched the aid to an unrotated rectangle, asking for a
// window before any edge is detected.
constexpr int kSelectWindow = 6108;
// Seed passed to lineCentre as its start position.
constexpr int kSeedX = 352, kSeedY = 240;

// Keeps a detected plane point and gives it the height the caller read with currentZ.
WorkPoint withZ(const WorkPoint& p, double z) { return {p.x, p.y, z}; }
}  // namespace

// --- detections as the kinds use them ---------------------------------------------------------

bool MeasureProcedure::runAutoCircle() {
    // Clearing first means a failed detection leaves no stale fields; setEmpty then marks the
    // result empty, so the next OK runs a fresh detection instead of taking it.
    auto_.clear();
    if (!detector_.autoCircle(auto_)) {
        auto_.setEmpty();
        return false;
    }
    // The panel text comes from the Diameter template, filled in order with the centre x, the
    // centre y and the detected value.
    panel_.result = fillTemplate(result_text::Diameter, {len(auto_.x), len(auto_.y), len(auto_.value)});
    return true;
}

// Always succeeds: a pending detection is kept as it is, and otherwise rerunLinePointOrCrosshair
// supplies either an edge point or the crosshair point.
bool MeasureProcedure::runLinePointOrCrosshair() {
    if (auto_.empty()) rerunLinePointOrCrosshair();
    return true;
}

// Unlike runLinePointOrCrosshair, this always detects anew, so Retry replaces any pending point.
void MeasureProcedure::rerunLinePointOrCrosshair() {
    auto_.clear();
    if (!detector_.linePoint(auto_, true)) {
        // no edge found: the crosshair position serves as the point
        const WorkPoint p = currentPoint();
        // Cleared again so that no partial detection fields sit beside the crosshair coordinates.
        auto_.clear();
        auto_.x = p.x;
        auto_.y = p.y;
    }
}

// Three outcomes: -1 when the aid was not a rectangle (aid replaced, prompt set, nothing
// detected), 0 when the detection fails, 1 when an edge is found; callers return silently on -1
// and show the failure only on 0.
int MeasureProcedure::runLineEdge(bool move) {
    AidSettings aid = ctx_.aid();
    if (aid.shape != AidShape::Rectangle) {
        aid.shape = AidShape::Rectangle;
        aid.rotationText = "0";
        ctx_.setAid(aid);
        setPrompt(kSelectWindow);
        auto_.setEmpty();
        return -1;
    }
    auto_.clear();
    if (!detector_.lineEdge(auto_, move)) {
        auto_.setEmpty();
        return 0;
    }
    return 1;
}

// Runs a stripe centre detection starting at the fixed seed; `move` is passed through to the
// detector.
bool MeasureProcedure::runLineCentre(bool move) {
    auto_.clear();
    if (!detector_.lineCentre(auto_, kSeedX, kSeedY, move, true)) {
        auto_.setEmpty();
        return false;
    }
    return true;
}

// Consumes the pending detection: its x and y take the current Z, and auto_ is marked empty so the
// next OK detects again.
WorkPoint MeasureProcedure::takeAutoPoint() {
    WorkPoint p{auto_.x, auto_.y, currentZ()};
    auto_.setEmpty();
    return p;
}

// Packs the detector's remembered circle target into one slot: radius into x, extent into y, area
// into aidRotation, type index into aidSize1 and polarity into aidSize2; the circle kinds use
// slots 4 and 5.
void MeasureProcedure::storeTarget(int slot) {
    const CircleTarget t = detector_.circleTarget();
    work_.x[slot] = t.radiusMm;
    work_.y[slot] = t.extentMm;
    work_.aidRotation[slot] = t.areaMm2;
    work_.aidSize1[slot] = t.typeIndex;
    work_.aidSize2[slot] = t.polarity;
}

// --- OK and Retry ----------------------------------------------------------------------------

void MeasureProcedure::stepAuto() {
    // OK handler: each automatic kind has its own step function, and kinds that share a procedure
    // share a function with a flag.
    switch (kind_) {
    case kind::AutoCircle: autoCircleKind(); break;
    case kind::AutoTwoPoint:
    case kind::AutoTwoPointX:
    case kind::AutoTwoPointY:
    case kind::AutoMaxDistTwoCircle:
    case kind::AutoMinDistTwoCircle: autoTwoCircles(); break;
    case kind::AutoCircle3P: autoCircle3P(); break;
    case kind::AutoArc: autoArcKind(); break;
    case kind::AutoPointToLine: autoPointToLine(); break;
    case kind::AutoLineToLine: autoLineToLine(false); break;
    case kind::AutoTwoLineAngle: autoLineToLine(true); break;
    case kind::AutoTwoSidePoint:
    case kind::AutoTwoSidePointX:
    case kind::AutoTwoSidePointY: autoTwoSidePoints(); break;
    case kind::AutoLineWidth: autoLineWidth(); break;
    case kind::AutoTwoLineCentre: autoTwoLineCentres(false); break;
    case kind::AutoLineCentreToSide: autoTwoLineCentres(true); break;
    case kind::AutoPointToOrigin: autoPointToOrigin(); break;
    case kind::AutoLineEdgeToOrigin: autoLineToOrigin(false); break;
    case kind::AutoLineCentreToOrigin: autoLineToOrigin(true); break;
    case kind::AutoTwoLineAngle2P: autoTwoEdgesAngle(); break;
    case kind::AutoBoardEdge: autoBoardEdge(); break;
    case kind::AutoRectangle: autoRectangle(); break;
    default: break;
    }
}

// Retry handler: repeats the detection for the current kind without storing a point, and shows the
// failure when nothing is found.
void MeasureProcedure::retryAuto() {
    switch (kind_) {
    case kind::AutoCircle:
    case kind::AutoTwoPoint:
    case kind::AutoTwoPointX:
    case kind::AutoTwoPointY:
    case kind::AutoMaxDistTwoCircle:
    case kind::AutoMinDistTwoCircle:
        if (!runAutoCircle()) showFailure();
        break;
    case kind::AutoCircle3P:
        auto_.clear();
        if (!detector_.edgePoint(auto_)) {
            auto_.setEmpty();
            showFailure();
        }
        break;
    case kind::AutoArc:
        if (!runAutoArc()) showFailure();
        break;
    case kind::AutoPointToLine:
    case kind::AutoPointToOrigin:
        // The point kinds follow the aid shape: a circle aid detects a circle centre, any other
        // aid an edge point or the crosshair.
        if (ctx_.aid().shape == AidShape::Circle) {
            if (!runAutoCircle()) showFailure();
        } else {
            rerunLinePointOrCrosshair();
        }
        break;
    case kind::AutoLineToLine:
    case kind::AutoTwoSidePoint:
    case kind::AutoTwoSidePointX:
    case kind::AutoTwoSidePointY:
    case kind::AutoTwoLineAngle: rerunLinePointOrCrosshair(); break;
    case kind::AutoLineWidth:
        if (!runLineWidth()) showFailure();
        break;
    case kind::AutoTwoLineCentre:
    case kind::AutoLineCentreToOrigin:
        if (!runLineCentre(false)) showFailure();
        break;
    case kind::AutoLineCentreToSide:
        // While the panel colour is Start the stripe centre is detected again; otherwise the edge
        // is. A -1 from runLineEdge (aid switched) is not shown as a failure.
        if (panel_.colour == panel_colour::Start) {
            if (!runLineCentre(false)) showFailure();
        } else if (runLineEdge(false) == 0) {
            showFailure();
        }
        break;
    case kind::AutoLineEdgeToOrigin:
    case kind::AutoTwoLineAngle2P:
        if (runLineEdge(false) == 0) showFailure();
        break;
    case kind::AutoRectangle:
        if (!runRectangle()) showFailure();
        break;
    case kind::AutoBoardEdge:
        if (!runBoardEdge()) showFailure();
        break;
    default: break;
    }
}

// 1: circle centre and diameter, stored on the first OK.
void MeasureProcedure::autoCircleKind() {
    // The first OK uses a detection already pending from Retry, or runs one. A lensCentre hook
    // that accepts the circle takes it over: the panel closes and nothing is stored.
    if (auto_.empty() && !runAutoCircle()) return showFailure();
    if (lensCentre && lensCentre(auto_)) {
        closePanel();
        return ctx_.refreshView();
    }
    // The diameter is read before takeAutoPoint marks the detection empty.
    const double d = auto_.value;
    setPoint(0, takeAutoPoint());
    work_.value1 = d;
    storeTarget(4);
    snapshot(0);
    finish();
}

// 11–15: two automatic circles.
void MeasureProcedure::autoTwoCircles() {
    // Slots 1 and 2 take the two centres; when both are filled, firstEmpty gives -1 and OK only
    // finishes.
    const int s = firstEmpty({1, 2});
    if (s < 0) return finish();
    if (auto_.empty() && !runAutoCircle()) return showFailure();
    const double d = auto_.value;
    // Only the maximum and minimum distance kinds keep the diameters, the first in x[3] and the
    // second in y[3], for the rule.
    const bool withDiameters = kind_ == kind::AutoMaxDistTwoCircle || kind_ == kind::AutoMinDistTwoCircle;
    setPoint(s, takeAutoPoint());
    if (s == 1) {
        storeTarget(4);
        if (withDiameters) work_.x[3] = d;
        // After the first centre the procedure waits for the second. The target is kept in slot 4
        // and recomputeLevels_ is set before the view is refreshed.
        pointTaken(1, 2, 6060);
        recomputeLevels_ = true;
        ctx_.refreshView();
        return;
    }
    // Slot 2 is snapshotted before the second target goes into slot 5 and the rule runs.
    snapshot(2);
    storeTarget(5);
    if (withDiameters) work_.y[3] = d;
    applyRule();
    snapshot(0);
    finish();
}

// 2: circle through three automatic edge points.
void MeasureProcedure::autoCircle3P() {
    // Three edge points in slots 1 to 3; each OK takes the pending point or detects one with
    // edgePoint.
    const int s = firstEmpty({1, 2, 3});
    if (s < 0) return finish();
    if (auto_.empty()) {
        auto_.clear();
        if (!detector_.edgePoint(auto_)) {
            auto_.setEmpty();
            return showFailure();
        }
    }
    setPoint(s, takeAutoPoint());
    if (s == 1) return pointTaken(1, 2, 6057);
    if (s == 2) return pointTaken(2, 3, 6058);
    const KindRuleOutput rule = applyRule();
    // When the rule finds no circle the third point is reopened and nothing is shown; rule.aid is
    // read only after a found result.
    if (!rule.found) {
        prime(3);
        setPrompt(kDegenerate);
        return;
    }
    pointTaken(3, -1, 6059);
    showXYValue(result_text::Diameter, len(work_.value1));
    // The aid becomes the one the rule produced for the fitted circle.
    ctx_.setAid(*rule.aid);
    snapshot(0);
    moveToResult();
}

// 3: automatic arc; stores on the OK after a found arc.
bool MeasureProcedure::runAutoArc() {
    auto_.clear();
    if (!detector_.autoArc(auto_)) {
        auto_.setEmpty();
        return false;
    }
    // The arc centre goes to slot 0 with the Z of the grab position, and the grab x and y go to
    // slot 1.
    setPoint(0, {auto_.x, auto_.y, auto_.grabPosition.z});
    work_.x[1] = auto_.grabPosition.x;
    work_.y[1] = auto_.grabPosition.y;
    work_.value1 = auto_.value;
    showXYValue(result_text::Radius, len(work_.value1));
    setColourForPoints(1);
    return true;
}

// slotEmpty(0) tells the two OKs apart: the first runs and shows the arc, the second stores it.
// After finishing, the aid is switched to a circle.
void MeasureProcedure::autoArcKind() {
    // A failed arc is not stored (the record would keep the empty value as its centre).
    if (slotEmpty(0) && !runAutoArc()) return showFailure();
    snapshot(0);
    storeTarget(4);
    finish();
    AidSettings aid = ctx_.aid();
    aid.shape = AidShape::Circle;
    ctx_.setAid(aid);
    moveToResult();
}

// 16: a point (circle centre or edge point), then two points of a line.
void MeasureProcedure::autoPointToLine() {
    // Slot 1 is the point, either a circle centre (circle aid) or an edge point; slots 2 and 3 are
    // the two line points.
    const int s = firstEmpty({1, 2, 3});
    if (s < 0) return finish();
    if (s == 1) {
        if (ctx_.aid().shape == AidShape::Circle) {
            if (auto_.empty() && !runAutoCircle()) return showFailure();
            setPoint(1, takeAutoPoint());
            storeTarget(4);
            pointTaken(1, 2, 6061);
            AidSettings aid = ctx_.aid();
            aid.shape = AidShape::Rectangle;
            // Once the circle centre is taken, the aid switches to a rectangle for the line points
            // that follow.
            ctx_.setAid(aid);
        } else {
            runLinePointOrCrosshair();
            setPoint(1, takeAutoPoint());
            // In the edge-point branch x[4] is set to 1.0, where the circle branch stores the
            // target radius through storeTarget(4).
            work_.x[4] = 1.0;
            pointTaken(1, 2, 6061);
        }
        return;
    }
    runLinePointOrCrosshair();
    setPoint(s, takeAutoPoint());
    if (s == 2) return pointTaken(2, 3, 6062);
    pointTaken(3, -1, 6063);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Length, len(work_.value1));
    moveToResult();
}

// 17 line to line, 42 angle and intersection: two edge points on each line.
void MeasureProcedure::autoLineToLine(bool angle) {
    // Four points, two per line; kPrompts is indexed by slot, and entry 0 is never used.
    const int s = firstEmpty({1, 2, 3, 4});
    if (s < 0) return finish();
    runLinePointOrCrosshair();
    setPoint(s, takeAutoPoint());
    static constexpr int kPrompts[5] = {0, 6064, 6065, 6066, 6067};
    if (s < 4) return pointTaken(s, s + 1, kPrompts[s]);
    pointTaken(4, -1, angle ? 6095 : 6067);
    applyRule();
    snapshot(0);
    // The line-to-line kind returns here without moving to the result; only the angle kind shows
    // the crossing angle and moves.
    if (!angle) return showXYValue(result_text::Length, len(work_.value1));
    showXYValue(result_text::Crossing, ang(work_.value1));
    moveToResult();
}

// 18 distance, 19 X distance, 20 Y distance of two edge points.
void MeasureProcedure::autoTwoSidePoints() {
    // Two edge points in slots 1 and 2; the X and Y variants differ only in the rule.
    const int s = firstEmpty({1, 2});
    if (s < 0) return finish();
    runLinePointOrCrosshair();
    setPoint(s, takeAutoPoint());
    if (s == 1) return pointTaken(1, 2, 6065);
    pointTaken(2, -1, 6067);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Length, len(work_.value1));
}

// 21: width of a stripe.
bool MeasureProcedure::runLineWidth() {
    // The stripe detection runs with move set to true, and the rule turns it into the width before
    // slot 0 gets the current Z.
    if (!runLineCentre(true)) return false;
    applyRule();
    work_.z[0] = currentZ();
    showXYValue(result_text::Width, len(work_.value1));
    setColourForPoints(1);
    return true;
}

// The first OK detects and shows the width; the second (slot 0 filled) moves to the result and
// stores it.
void MeasureProcedure::autoLineWidth() {
    if (slotEmpty(0)) {
        if (!runLineWidth()) showFailure();
        return;
    }
    moveToResult();
    snapshot(0);
    finish();
}

// 22 distance of two stripe centre lines, 23 stripe centre line to an edge.
void MeasureProcedure::autoTwoLineCentres(bool secondIsEdge) {
    // The first stripe puts its centre point in slot 1 and its two centre-line points m1 and m2 in
    // slots 3 and 4. The second OK puts either the second stripe's centre or the edge midpoint
    // into slot 2.
    const int s = firstEmpty({1, 2});
    if (s < 0) return finish();
    const double z = currentZ();
    if (s == 1) {
        if (auto_.empty() && !runLineCentre(false)) return showFailure();
        setPoint(1, withZ(auto_.c, z));
        setPoint(3, withZ(auto_.m1, z));
        setPoint(4, withZ(auto_.m2, z));
        auto_.setEmpty();
        return pointTaken(1, 2, 6065);
    }
    if (!secondIsEdge) {
        if (auto_.empty() && !runLineCentre(false)) return showFailure();
        setPoint(2, withZ(auto_.c, z));
    } else {
        if (auto_.empty()) {
            int found = runLineEdge(false);
            // -1 means the aid was just switched to a rectangle and the user must place a window,
            // so nothing is stored and no failure is shown.
            if (found < 0) return;
            if (found == 0) return showFailure();
        }
        setPoint(2, withZ(auto_.mid, z));
    }
    auto_.setEmpty();
    pointTaken(2, -1, secondIsEdge ? 6171 : 6170);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Length, len(work_.value1));
}

// 24: distance of a point (circle centre or edge point) from the workpiece origin.
void MeasureProcedure::autoPointToOrigin() {
    // Slot 2 is set to the workpiece origin (0, 0) before the point is taken into slot 1.
    const int s = firstEmpty({1});
    if (s < 0) return finish();
    work_.x[2] = 0.0;
    work_.y[2] = 0.0;
    if (ctx_.aid().shape == AidShape::Circle) {
        if (auto_.empty() && !runAutoCircle()) return showFailure();
        setPoint(1, takeAutoPoint());
        storeTarget(4);
    } else {
        runLinePointOrCrosshair();
        setPoint(1, takeAutoPoint());
    }
    pointTaken(1, -1, 6083);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Length, len(work_.value1));
}

// 25 line edge to origin, 26 stripe centre line to origin.
void MeasureProcedure::autoLineToOrigin(bool centre) {
    // Both variants fill slots 2 to 4 from one detection: edge ends e1, e2 and midpoint, or
    // centre-line points m1, m2 and centre. Slot 1 is reset to a default point.
    const int s = firstEmpty({1});
    if (s < 0) return finish();
    const double z = currentZ();
    if (!centre) {
        if (auto_.empty()) {
            int found = runLineEdge(false);
            if (found < 0) return;
            if (found == 0) return showFailure();
        }
        setPoint(2, withZ(auto_.e1, z));
        setPoint(3, withZ(auto_.e2, z));
        setPoint(4, withZ(auto_.mid, z));
    } else {
        if (auto_.empty() && !runLineCentre(false)) return showFailure();
        setPoint(2, withZ(auto_.m1, z));
        setPoint(3, withZ(auto_.m2, z));
        setPoint(4, withZ(auto_.c, z));
    }
    auto_.setEmpty();
    setPoint(1, {});
    pointTaken(1, -1, 6083);
    // Slots 0, 2, 3 and 4 are snapshotted before the rule runs, which differs from the other
    // kinds, where the rule runs first.
    for (int i : {0, 2, 3, 4}) snapshot(i);
    applyRule();
    showXYValue(result_text::Length, len(work_.value1));
    moveToResult();
}

// 43: angle and intersection of two straight edges.
void MeasureProcedure::autoTwoEdgesAngle() {
    // Each OK needs one edge detection. The first edge's ends go to slots 3 and 4 and its midpoint
    // to slot 1; the second edge gives only its midpoint, in slot 2.
    const int s = firstEmpty({1, 2});
    if (s < 0) return finish();
    if (auto_.empty()) {
        int found = runLineEdge(false);
        if (found < 0) return;
        if (found == 0) return showFailure();
    }
    const double z = currentZ();
    if (s == 1) {
        setPoint(3, withZ(auto_.e1, z));
        setPoint(4, withZ(auto_.e2, z));
        setPoint(1, withZ(auto_.mid, z));
        auto_.setEmpty();
        return pointTaken(1, 2, 6065);
    }
    setPoint(2, withZ(auto_.mid, z));
    auto_.setEmpty();
    pointTaken(2, -1, 6082);
    applyRule();
    snapshot(0);
    showXYValue(result_text::Crossing, ang(work_.value1));
    moveToResult();
}

// 41: board edge.
bool MeasureProcedure::runBoardEdge() {
    // The board edge comes from linePoint, whose e1 and e2 become slots 1 and 2 at the current Z.
    auto_.clear();
    if (!detector_.linePoint(auto_, true)) {
        auto_.setEmpty();
        return false;
    }
    const double z = currentZ();
    setPoint(1, withZ(auto_.e1, z));
    setPoint(2, withZ(auto_.e2, z));
    applyRule();
    ctx_.refreshView();
    showXY(result_text::BoardEdge);
    setColourForPoints(1);
    return true;
}

void MeasureProcedure::autoBoardEdge() {
    if (slotEmpty(0)) {
        if (!runBoardEdge()) showFailure();
        return;
    }
    moveToResult();
    snapshot(0);
    finish();
}

// 31: rectangle from the two stripe traces.
bool MeasureProcedure::runRectangle() {
    // A single detection gives the rectangle; the panel shows x[0], y[0], value1 and value2
    // through the Rectangle template, and the aid is replaced by the rule's.
    auto_.clear();
    if (!detector_.rectangle(auto_)) {
        auto_.setEmpty();
        return false;
    }
    const KindRuleOutput rule = applyRule();
    work_.z[0] = currentZ();
    panel_.result = fillTemplate(result_text::Rectangle,
                                 {len(work_.x[0]), len(work_.y[0]), len(work_.value1), len(work_.value2)});
    ctx_.setAid(*rule.aid);
    snapshot(0);
    setColourForPoints(1);
    moveToResult();
    return true;
}

// The first OK detects and stores the rectangle; a second OK with slot 0 filled only finishes.
void MeasureProcedure::autoRectangle() {
    if (slotEmpty(0)) {
        if (!runRectangle()) showFailure();
        return;
    }
    finish();
}

}  // namespace z9::measure
