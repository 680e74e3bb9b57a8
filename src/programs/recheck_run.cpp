/*
 * Runs the re-check of a measurement list on the machine. run() walks the records from a position,
 * drives the stage to each stored point through arrive(), and measures again with the detector or,
 * for manual kinds, with the operator's confirmation. The kind rule derives the result, and the
 * record is written back only if the list's version did not change meanwhile. Relation records are
 * recomputed from the records they refer to; kinds without a routine are only driven to. The
 * fields active_, stopRequested_, breakMessage_ and overTolerance_ carry the run's state; goTo and
 * appendPartCopy work outside a run.
 */
#include "programs/recheck_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

#include "data/relations.h"
#include "link/link_state.h"
#include "measure/kind_rules.h"
#include "shell/texts.h"

namespace z9::programs {

namespace {

using measure::AutoResult;
using measure::CircleTarget;
using measure::LightLevels;
using measure::WorkPoint;
using Clock = std::chrono::steady_clock;

// Number of the text shown for an empty list; a blank text falls back to an English message.
constexpr int kNoData = 6011;
// goTo waits for standstill at most 20 × 200 ms = 4 s before it moves.
constexpr int kStandstillReads = 20;
constexpr int kStandstillPeriodMs = 200;
// goTo treats a stage within 4 µm of a record's slot 0 in both X and Y as already there and moves
// on to the next record.
constexpr double kAlreadyThereUm = 4.0;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

bool arrived(int moveResult) { return moveResult == kMoveDone || moveResult == kMoveNothingToDo; }

// Output longer than the 256-byte buffer is cut off by snprintf.
std::string format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Kinds whose result is a hole's centre (judged against --xy-tol).
bool isHoleKind(int k) {
    return k == kind::AutoCircle || k == kind::AutoCircle3P || k == kind::ManualCircle || k == kind::ManualCircle3P;
}

// The points a manual kind takes, in the order the measuring procedure takes them.
std::vector<int> manualSlots(int k) {
    switch (k) {
    case kind::ManualCircle:
    case kind::ManualRect: return {0};
    case kind::ManualCircle3P:
    case kind::ManualArc3P:
    case kind::ManualPointToLine: return {1, 2, 3};
    case kind::ManualTwoPoint:
    case kind::ManualTwoPointX:
    case kind::ManualTwoPointY:
    case kind::ManualHeight: return {1, 2};
    case kind::ManualLineToLine:
    case kind::ManualTwoLinesCross: return {1, 2, 3, 4};
    case kind::ManualAngle: return {1, 0, 3};
    case kind::ManualRect5P: return {1, 2, 3, 4, 5};
    default: return {};
    }
}

// The kinds the run measures again (the others are only driven to).
bool hasRoutine(int k) {
    // The kinds listed by number have a routine; any other kind has one only when manualSlots
    // gives it points.
    switch (k) {
    case 1: case 2: case 3: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19:
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 31: case 41: case 42: case 43: return true;
    default: return !manualSlots(k).empty();
    }
}

// Automatic-circle settings set `set` (0 or 1) kept in element 4 + set.
CircleTarget circleSet(const MeasureRecord& r, int set) {
    // Set 0 lives in element 4 and set 1 in element 5, in the coordinate and aid fields of those
    // slots; storeCircleSet writes the same fields back.
    const auto e = static_cast<std::size_t>(4 + set);
    CircleTarget t;
    t.radiusMm = r.x[e];
    t.extentMm = r.y[e];
    t.areaMm2 = r.aidRotation[e];
    t.typeIndex = r.aidSize1[e];
    t.polarity = r.aidSize2[e];
    // A set never stored (a program written by an import) remembers no target.
    if (!(t.radiusMm > 0.0) || t.radiusMm == kEmptySlot) t.polarity = -1;
    return t;
}

void storeCircleSet(MeasureRecord& r, int set, const CircleTarget& t) {
    const auto e = static_cast<std::size_t>(4 + set);
    r.x[e] = t.radiusMm;
    r.y[e] = t.extentMm;
    r.aidRotation[e] = t.areaMm2;
    r.aidSize1[e] = t.typeIndex;
    r.aidSize2[e] = t.polarity;
}

void setPoint(MeasureRecord& r, int slot, const WorkPoint& p) {
    const auto i = static_cast<std::size_t>(slot);
    r.x[i] = p.x;
    r.y[i] = p.y;
    r.z[i] = p.z;
}

}  // namespace

// Says so once per object: said_ stays set, so later batches print nothing; positions are shown
// 1-based.
void NoLabels::printLabels(int first, int last) {
    if (said_) return;
    said_ = true;
    host_.setStatusPanel(6, format("Labels for NO.%d-%d: no label printer is set up", first + 1, last + 1));
}

bool NoRealign::autoRunOriginData() {
    host_.showMessage("Automatic re-alignment is not available in this version; the run was not started.");
    return false;
}

int RecheckSummary::count(Outcome o) const {
    return static_cast<int>(std::count_if(results.begin(), results.end(), [o](const RecordResult& r) { return r.outcome == o; }));
}

// A position counts as real unless it is non-finite, has both coordinates at kEmptySlot, or is
// exactly (0, 0).
bool realPosition(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (x == kEmptySlot && y == kEmptySlot) return false;
    return !(x == 0.0 && y == 0.0);
}

// Both tolerances are added to nominal, so a lower tolerance is given negative: nominal 10 with
// +0.1 and −0.1 accepts 9.9 to 10.1.
bool outsideTolerance(const MeasureRecord& r) {
    const double v = r.value1;
    return v > r.nominal + r.upperTol || v < r.nominal + r.lowerTol;
}

// The active state is set on entry and cleared on every way out.
struct RecheckRun::Scope {
    // Also clears a stop left over from an earlier run, so stopRequested_ reflects only the
    // current one.
    explicit Scope(RecheckRun& run) : r(run) {
        r.active_ = true;
        r.stopRequested_ = false;
    }
    // Runs on every return from run() after the Scope is made, the break paths included, so the
    // host hears runEnded.
    ~Scope() {
        r.active_ = false;
        r.host_.runEnded();
    }
    RecheckRun& r;
};

RecheckRun::RecheckRun(MeasureList& list, measure::MeasureContext& machine, measure::AutoDetector& detector,
                       RecheckHost& host, bool& active)
    : list_(list), machine_(machine), detector_(detector), host_(host), active_(active), noLabels_(machine.host()) {}

// --- waits and moves ---------------------------------------------------------------------------

void RecheckRun::waitMs(int ms, RecordTimes& t) {
    // The time measured around the host's delay is added to the record's waits.
    if (ms <= 0) return;
    const auto t0 = Clock::now();
    machine_.host().delayMs(ms);
    t.waits += msSince(t0);
}

// Polls every 10 ms until the host reports no homing or the program is terminating.
void RecheckRun::waitForHoming() {
    OperatorHost& h = machine_.host();
    while (host_.homing() && !h.terminating()) h.delayMs(10);
}

void RecheckRun::stopWith(const std::string& message) {
    breakMessage_ = message;
    machine_.host().showMessage(message);
}

int RecheckRun::moveTo(double x, double y, double z, bool withZ) {
    // A move refused because the position did not come in time (a busy computer) or whose end report
    // was lost is sent again, at most twice; a write failure or a time-out message is final.
    int r = kMoveRefused;
    // Example: two refused attempts and a done third give done; three refused give kMoveRefused. Z
    // is moved only after XY arrived and only when withZ is set.
    for (int attempt = 0; attempt < 3 && !machine_.host().terminating(); ++attempt) {
        waitForHoming();
        r = machine_.moveToXY(x, y);
        if (r != kMoveRefused && r != kMoveReadFailed) break;
    }
    if (!arrived(r)) return r;
    if (withZ) {
        waitForHoming();
        r = machine_.moveToZ(z);
    }
    return r;
}

// The aid is applied first; the lights are sent only when a level differs, and a failed send is
// tried once more. The result tells whether the lights went out; arrive ignores it.
bool RecheckRun::applySlotSettings(const MeasureRecord& w, int slot) {
    const auto i = static_cast<std::size_t>(slot);
    machine_.setAid(measure::slotAid(w, slot, machine_.aid(), machine_.camera().magnification));
    host_.aidApplied();
    // A negative level (−3) leaves that light as it is.
    const LightLevels now = machine_.currentLights();
    // Example: stored −3 with the light now at 40 keeps 40; stored 55 asks for 55.
    auto level = [](std::int16_t stored, int current) { return stored >= 0 ? static_cast<int>(stored) : current; };
    const LightLevels want{level(w.topLight[i], now.top), level(w.sectionLight[i], now.section),
                           level(w.lightAux[i], now.inner), level(w.bottomLight[i], now.bottom)};
    if (want.top == now.top && want.section == now.section && want.inner == now.inner && want.bottom == now.bottom)
        return true;
    return host_.sendLights(want) || host_.sendLights(want);
}

RecheckRun::Visit RecheckRun::arrive(const MeasureRecord& w, int slot, bool settle, RecordTimes& t) {
    const auto i = static_cast<std::size_t>(slot);
    const double x = w.x[i], y = w.y[i], z = w.z[i];
    // Machine types 6 and above move Z; below that Z is neither checked nor moved.
    const bool withZ = settings.machineType >= 6;
    if (x == kEmptySlot && y == kEmptySlot) return Visit::NotFound;  // a point never taken
    // A point outside the travel breaks off the whole run, with its message shown at once.
    if (!std::isfinite(x) || !std::isfinite(y) || (withZ && !std::isfinite(z)) || !host_.withinTravel(x, y, withZ ? z : 0.0)) {
        stopWith(format("Go to fail: NO.%d point %d (%.3f, %.3f) is outside the travel of the stage", w.id, slot, x, y));
        return Visit::MoveFailed;
    }
    const auto t0 = Clock::now();
    applySlotSettings(w, slot);
    const int moved = moveTo(x, y, z, withZ);
    t.moves += msSince(t0);
    if (!arrived(moved)) {
        // A message already set by stopWith is kept; otherwise a generic one is stored for the
        // summary.
        if (breakMessage_.empty()) breakMessage_ = format("Go to fail: NO.%d point %d was not reached", w.id, slot);
        return Visit::MoveFailed;
    }
    // Only visits that ask to settle wait settings.delayMs and then for any homing.
    if (settle) {
        waitMs(settings.delayMs, t);
        waitForHoming();
    }
    return Visit::Done;
}

// Besides the measured X and Y, Z comes from the stage, and the aid, magnification and lights in
// use are stored with the slot for applySlotSettings to use on the next visit.
void RecheckRun::storeSlot(MeasureRecord& w, int slot, double x, double y) {
    const auto i = static_cast<std::size_t>(slot);
    w.x[i] = x;
    w.y[i] = y;
    w.z[i] = machine_.currentPosition().z;
    measure::storeSlotSettings(w, slot, machine_.aid(), machine_.camera().magnification, machine_.currentLights());
}

// --- the kinds ------------------------------------------------------------------------------

RecheckRun::Visit RecheckRun::circleAt(MeasureRecord& w, int slot, int set, AutoResult& out, RecordTimes& t) {
    // Only the single-circle kind waits to settle; the circles of the two-point kinds are taken
    // without the delay.
    const bool settle = w.kind == kind::AutoCircle;
    if (Visit v = arrive(w, slot, settle, t); v != Visit::Done) return v;
    const auto t0 = Clock::now();
    host_.loadCircleSettings(circleSet(w, set));
    bool found = false;
    for (int run = 0; run < 2; ++run) {  // the second result counts
        out.clear();
        found = detector_.autoCircle(out);
    }
    t.compute += msSince(t0);
    if (!found) return Visit::NotFound;
    storeSlot(w, slot, out.x, out.y);
    // The detector's target after the search replaces the stored set, so the next run starts from
    // it.
    storeCircleSet(w, set, detector_.circleTarget());
    return Visit::Done;
}

RecheckRun::Visit RecheckRun::automaticKind(MeasureRecord& w, RecordTimes& t) {
    const int k = w.kind;
    AutoResult det;
    // Times fn into t.compute and turns its result into Done or NotFound.
    auto compute = [&](auto&& fn) {
        const auto t0 = Clock::now();
        const bool ok = fn();
        t.compute += msSince(t0);
        return ok ? Visit::Done : Visit::NotFound;
    };
    // Tested before each slot, so a stop asked for during one slot ends the kind at the next.
    auto between = [&]() { return stopRequested_ ? Visit::Stop : Visit::Done; };
    // A line point; with no edge found the crosshair position serves, as when the kind is measured.
    auto linePointAt = [&](int slot) {
        if (Visit v = arrive(w, slot, false, t); v != Visit::Done) return v;
        return compute([&] {
            det.clear();
            if (detector_.linePoint(det, true)) {
                storeSlot(w, slot, det.x, det.y);
            } else {
                const WorkPoint p = machine_.currentPosition();
                storeSlot(w, slot, p.x, p.y);
            }
            return true;
        });
    };
    // In single mode the operator confirms after each slot: Stop ends the run, Cancel fails the
    // record, Retry measures the slot once more without asking again.
    auto visit = [&](std::initializer_list<int> slots, auto&& each) {
        for (int s : slots) {
            if (Visit v = between(); v != Visit::Done) return v;
            if (Visit v = each(s); v != Visit::Done) return v;
            if (settings.single) {
                const Confirm c = host_.confirmMeasurement(w);
                if (c == Confirm::Stop) return requestStop(), Visit::Stop;
                if (c == Confirm::Cancel) return Visit::NotFound;
                if (c == Confirm::Retry) {
                    if (Visit v = each(s); v != Visit::Done) return v;
                }
            }
        }
        return Visit::Done;
    };
    // detection is filled in by rule() when it is used, after the slots were measured.
    measure::KindRuleInput in{machine_.camera(), machine_.aid(), {}};
    auto rule = [&] {
        in.aid = machine_.aid();
        in.detection = det;
        return measure::applyKindRule(w, in).found ? Visit::Done : Visit::NotFound;
    };

    switch (k) {
    case kind::AutoCircle: {
        Visit v = visit({0}, [&](int s) { return circleAt(w, s, 0, det, t); });
        // The diameter (det.value) of the slot-0 circle becomes the result.
        if (v == Visit::Done) w.value1 = det.value;
        return v;
    }
    case kind::AutoCircle3P: {
        Visit v = visit({1, 2, 3}, [&](int s) {
            if (Visit a = arrive(w, s, false, t); a != Visit::Done) return a;
            return compute([&] {
                det.clear();
                if (!detector_.edgePoint(det)) return false;
                storeSlot(w, s, det.x, det.y);
                return true;
            });
        });
        // Once all three edge points are stored, rule() derives the result.
        return v == Visit::Done ? rule() : v;
    }
    case kind::AutoArc:
        return visit({0}, [&](int s) {
            if (Visit a = arrive(w, s, true, t); a != Visit::Done) return a;
            host_.loadCircleSettings(circleSet(w, 0));
            return compute([&] {
                bool found = false;
                for (int run = 0; run < 2; ++run) {
                    det.clear();
                    found = detector_.autoArc(det);
                }
                if (!found) return false;
                storeSlot(w, 0, det.x, det.y);
                // Besides the centre, the position where the image was grabbed is kept: its Z in
                // slot 0, its X and Y in slot 1.
                w.z[0] = det.grabPosition.z;
                w.x[1] = det.grabPosition.x;
                w.y[1] = det.grabPosition.y;
                w.value1 = det.value;
                storeCircleSet(w, 0, detector_.circleTarget());
                return true;
            });
        });
    case kind::AutoTwoPoint:
    case kind::AutoTwoPointX:
    case kind::AutoTwoPointY:
    case kind::AutoMaxDistTwoCircle:
    case kind::AutoMinDistTwoCircle: {
        Visit v = visit({1, 2}, [&](int s) {
            // Slot 1 uses circle set 0 and slot 2 uses set 1; the two diameters are kept in x[3]
            // and y[3].
            Visit c = circleAt(w, s, s - 1, det, t);
            if (c == Visit::Done) (s == 1 ? w.x[3] : w.y[3]) = det.value;
            return c;
        });
        return v == Visit::Done ? rule() : v;
    }
    case kind::AutoPointToLine:
    case kind::AutoPointToOrigin: {
        // aidShape[1] == 0 makes slot 1 a circle; any other shape takes it as a line point.
        const bool circle = w.aidShape[1] == 0;
        Visit v = visit({1}, [&](int s) { return circle ? circleAt(w, s, 0, det, t) : linePointAt(s); });
        if (v == Visit::Done && k == kind::AutoPointToLine) v = visit({2, 3}, linePointAt);
        if (v != Visit::Done) return v;
        // The origin kind measures against (0, 0) in slot 2.
        if (k == kind::AutoPointToOrigin) w.x[2] = w.y[2] = 0.0;
        return rule();
    }
    case kind::AutoLineToLine:
    case kind::AutoTwoLineAngle: {
        Visit v = k == kind::AutoLineToLine ? visit({1, 2, 3, 4}, linePointAt) : visit({1, 2}, linePointAt);
        return v == Visit::Done ? rule() : v;
    }
    case kind::AutoTwoSidePoint:
    case kind::AutoTwoSidePointX:
    case kind::AutoTwoSidePointY: {
        Visit v = visit({1, 2}, linePointAt);
        return v == Visit::Done ? rule() : v;
    }
    case kind::AutoLineWidth: {
        Visit v = visit({0}, [&](int s) {
            if (Visit a = arrive(w, s, false, t); a != Visit::Done) return a;
            return compute([&] {
                det.clear();
                if (!detector_.lineCentre(det, 352, 240, true, true)) return false;
                in.aid = machine_.aid();
                in.detection = det;
                // storeSlot then re-stores slot 0's X and Y as the rule left them, adding the
                // stage's Z and the current settings.
                measure::applyKindRule(w, in);
                storeSlot(w, 0, w.x[0], w.y[0]);
                return true;
            });
        });
        return v;
    }
    case kind::AutoTwoLineCentre:
    case kind::AutoLineCentreToSide: {
        // The second line's result is kept apart from det, which holds slot 1's, and becomes det
        // before the rule.
        AutoResult second;
        Visit v = visit({1, 2}, [&](int s) {
            if (Visit a = arrive(w, s, false, t); a != Visit::Done) return a;
            return compute([&] {
                const double z = machine_.currentPosition().z;
                if (s == 1) {
                    det.clear();
                    if (!detector_.lineCentre(det, 352, 240, false, true)) return false;
                    // Slot 1 takes the detection's centre point, slots 3 and 4 its m1 and m2
                    // points at the stage's Z.
                    storeSlot(w, 1, det.c.x, det.c.y);
                    setPoint(w, 3, {det.m1.x, det.m1.y, z});
                    setPoint(w, 4, {det.m2.x, det.m2.y, z});
                    return true;
                }
                second.clear();
                if (k == kind::AutoTwoLineCentre) {
                    if (!detector_.lineCentre(second, 352, 240, false, true)) return false;
                    storeSlot(w, 2, second.c.x, second.c.y);
                } else {
                    if (!detector_.lineEdge(second, false)) return false;
                    storeSlot(w, 2, second.mid.x, second.mid.y);
                }
                return true;
            });
        });
        if (v != Visit::Done) return v;
        det = second;
        return rule();
    }
    case kind::AutoLineEdgeToOrigin:
    case kind::AutoLineCentreToOrigin: {
        // Measured where the line was found (slot 4), the origin point in slot 1.
        Visit v = visit({4}, [&](int s) {
            if (Visit a = arrive(w, s, false, t); a != Visit::Done) return a;
            return compute([&] {
                det.clear();
                const double z = machine_.currentPosition().z;
                if (k == kind::AutoLineEdgeToOrigin) {
                    if (!detector_.lineEdge(det, false)) return false;
                    setPoint(w, 2, {det.e1.x, det.e1.y, z});
                    setPoint(w, 3, {det.e2.x, det.e2.y, z});
                    storeSlot(w, 4, det.mid.x, det.mid.y);
                } else {
                    if (!detector_.lineCentre(det, 352, 240, false, true)) return false;
                    setPoint(w, 2, {det.m1.x, det.m1.y, z});
                    setPoint(w, 3, {det.m2.x, det.m2.y, z});
                    storeSlot(w, 4, det.c.x, det.c.y);
                }
                // Slot 1 is zeroed as the origin point.
                setPoint(w, 1, {});
                return true;
            });
        });
        return v == Visit::Done ? rule() : v;
    }
    case kind::AutoTwoLineAngle2P: {
        Visit v = visit({1, 2}, [&](int s) {
            if (Visit a = arrive(w, s, false, t); a != Visit::Done) return a;
            return compute([&] {
                AutoResult e;
                if (!detector_.lineEdge(e, false)) return false;
                const double z = machine_.currentPosition().z;
                if (s == 1) {
                    // The first edge's two ends go to slots 3 and 4; each slot keeps its edge's
                    // midpoint, and det ends holding the second edge.
                    setPoint(w, 3, {e.e1.x, e.e1.y, z});
                    setPoint(w, 4, {e.e2.x, e.e2.y, z});
                }
                storeSlot(w, s, e.mid.x, e.mid.y);
                det = e;
                return true;
            });
        });
        return v == Visit::Done ? rule() : v;
    }
    case kind::AutoRectangle: {
        Visit v = visit({0}, [&](int s) {
            if (Visit a = arrive(w, s, false, t); a != Visit::Done) return a;
            return compute([&] {
                det.clear();
                if (!detector_.rectangle(det)) return false;
                in.aid = machine_.aid();
                in.detection = det;
                const measure::KindRuleOutput out = measure::applyKindRule(w, in);
                if (!out.found) return false;
                // An aid returned by the rule is applied before the slot is stored, so storeSlot
                // records it.
                if (out.aid) machine_.setAid(*out.aid);
                storeSlot(w, 0, w.x[0], w.y[0]);
                return true;
            });
        });
        return v;
    }
    case kind::AutoBoardEdge: {
        Visit v = visit({0}, [&](int s) {
            if (Visit a = arrive(w, s, false, t); a != Visit::Done) return a;
            return compute([&] {
                det.clear();
                if (!detector_.linePoint(det, true)) return false;
                const double z = machine_.currentPosition().z;
                // The board edge's two ends go to slots 1 and 2 before the rule runs; slot 0 is
                // re-stored as the rule left it.
                setPoint(w, 1, {det.e1.x, det.e1.y, z});
                setPoint(w, 2, {det.e2.x, det.e2.y, z});
                in.detection = det;
                measure::applyKindRule(w, in);
                storeSlot(w, 0, w.x[0], w.y[0]);
                return true;
            });
        });
        return v;
    }
    default: break;
    }
    // Kinds without a case here fail as not found.
    return Visit::NotFound;
}

RecheckRun::Visit RecheckRun::manualKind(MeasureRecord& w, RecordTimes& t) {
    for (int s : manualSlots(w.kind)) {
        if (stopRequested_) return Visit::Stop;
        // A Retry drives to the same slot and asks again; the loop is left only on Stop, Cancel or
        // an accepting answer.
        for (;;) {
            if (Visit v = arrive(w, s, false, t); v != Visit::Done) return v;
            const Confirm c = host_.confirmPoint(w, s);
            if (c == Confirm::Stop) {
                requestStop();
                return Visit::Stop;
            }
            if (c == Confirm::Cancel) return Visit::NotFound;
            if (c == Confirm::Retry) continue;
            const WorkPoint p = machine_.currentPosition();
            storeSlot(w, s, p.x, p.y);
            // A manual circle also keeps the scale position in slot 5, with the Z of slot 0.
            if (w.kind == kind::ManualCircle) {
                const WorkPoint scale = machine_.currentScalePosition();
                w.x[5] = scale.x;
                w.y[5] = scale.y;
                w.z[5] = w.z[0];
            }
            break;
        }
    }
    // The rule runs once every slot was confirmed; its time counts as compute.
    const auto t0 = Clock::now();
    const measure::KindRuleInput in{machine_.camera(), machine_.aid(), {}};
    const bool found = measure::applyKindRule(w, in).found;
    t.compute += msSince(t0);
    return found ? Visit::Done : Visit::NotFound;
}

RecheckRun::Visit RecheckRun::recheckRecord(MeasureRecord& w, RecordTimes& t) {
    return kind::isManual(w.kind) ? manualKind(w, t) : automaticKind(w, t);
}

// --- the run --------------------------------------------------------------------------------

RecheckSummary RecheckRun::run(int from) {
    RecheckSummary sum;
    if (active_) return sum;  // a second start inside a run is ignored
    OperatorHost& h = machine_.host();
    // Types 0–3 are refused before any run state is set.
    if (settings.machineType <= 3) {
        sum.message = format("The run needs a motorised stage (machine type %d).", settings.machineType);
        return sum;
    }
    if (list_.empty()) {
        sum.message = text(kNoData);
        if (sum.message.empty()) sum.message = "No measurement data.";
        h.showMessage(sum.message);
        return sum;
    }
    // From here on every return passes Scope's destructor.
    Scope scope(*this);
    breakMessage_.clear();
    sum.started = true;
    // from is clamped into 0..count; from = count gives an empty run that still counts as passing
    // the end.
    from = std::clamp(from, 0, list_.count());
    sum.total = list_.count() - from;
    const auto runStart = Clock::now();
    RecordTimes startWait;
    // One delay before the first record, counted in no record's times.
    waitMs(settings.delayMs, startWait);

    // The id index is rebuilt only when the list's version changed since it was made.
    std::optional<IdIndex> ids;
    std::uint64_t idsVersion = 0;
    const int range = std::max(1, settings.errorPrintOutRange);
    LabelHook& labelHook = labels ? *labels : noLabels_;

    int position = from;
    for (; position < list_.count(); ++position) {
        RecordTimes times;
        host_.markRecord(position);
        waitMs(settings.delayMs, times);
        if (stopRequested_ || h.terminating()) {
            sum.stopped = true;
            break;
        }
        // The record is worked on as a copy; before keeps the stored state for the hole-position
        // test and for kinds that are only driven to.
        MeasureRecord work = list_.at(position);
        const MeasureRecord before = work;
        host_.showKind(work.kind);
        // Version at the start of the record; a change by the end means the list was edited during
        // the measuring, and the copy is not written back.
        const std::uint64_t version = list_.version();

        Outcome outcome = Outcome::Ok;
        Visit v = Visit::Done;
        bool measured = true;
        // Only relation kinds from RelTwoPoint to RelPoint2CCut are recomputed; other relation
        // kinds go on to the tests below.
        if (kind::isRelation(work.kind) && work.kind >= kind::RelTwoPoint && work.kind <= kind::RelPoint2CCut) {
            // Recomputed from the records it refers to (already re-checked when they come first).
            if (!ids || idsVersion != list_.version()) {
                ids.emplace(list_);
                idsVersion = list_.version();
            }
            MeasureList& l = list_;
            // computeRelation writes into the list itself; the result is read back into work.
            if (!computeRelation(l, position, &*ids)) measured = false;
            work = list_.at(position);
        } else if (hasRoutine(work.kind)) {
            v = recheckRecord(work, times);
        } else {
            // A kind without a routine: the stage is only driven to slot 0 with its settings applied,
            // when slot 0 holds a real position.
            measured = false;
            if (realPosition(work.x[0], work.y[0])) v = arrive(work, 0, false, times);
            // The drive changes nothing in the record: work goes back to before and measured stays
            // false, so the outcome is Unchanged.
            work = before;
        }
        // A failed move ends the run at once, with the message left by arrive or stopWith.
        if (v == Visit::MoveFailed) {
            sum.brokeOff = true;
            sum.message = breakMessage_;
            break;
        }
        if (v == Visit::Stop) {
            sum.stopped = true;
            break;
        }
        // A record not found is not written back; with judging on it counts as over tolerance for
        // the label batch.
        if (v == Visit::NotFound) {
            outcome = Outcome::Failed;
            h.setStatusPanel(6, format("NO.%d not found", position + 1));
            if (settings.judge) {
                overTolerance_ = true;
                host_.judged(position, true);
            }
        } else if (!measured) {
            outcome = Outcome::Unchanged;
        } else {
            if (list_.version() != version) {
                sum.brokeOff = true;
                sum.message = "The list was changed; the run stopped.";
                h.showMessage(sum.message);
                break;
            }
            list_.at(position) = work;
            host_.recordChanged(position);
            if (settings.judge) {
                if (work.excluded) {
                    outcome = Outcome::Excluded;
                    host_.judged(position, false);
                } else {
                    bool bad = outsideTolerance(work);
                    // Hole kinds are also bad when the new centre moved more than xyTolerance from
                    // the stored one in X or Y, e.g. a shift of 25 in X against a tolerance of 20.
                    if (settings.xyTolerance > 0.0 && isHoleKind(work.kind))
                        bad = bad || std::fabs(work.x[0] - before.x[0]) > settings.xyTolerance ||
                              std::fabs(work.y[0] - before.y[0]) > settings.xyTolerance;
                    outcome = bad ? Outcome::Ng : Outcome::Ok;
                    host_.judged(position, bad);
                    if (bad) overTolerance_ = true;
                }
            } else if (work.excluded) {
                outcome = Outcome::Excluded;
            }
        }
        sum.results.push_back({position, outcome});
        const bool bad = outcome == Outcome::Ng || outcome == Outcome::Failed;
        // The stop asked for here ends the loop at the check after the progress report, past this
        // record.
        if (bad && settings.judge && settings.stopOnOverTolerance) {
            requestStop();
            h.showMessage("Over Tolerance");
            host_.markRecord(position);
        }
        // Label batch: the last `range` records once a bad one was seen among them.
        if (settings.judge && settings.errorPrintOut && overTolerance_ && (position + 1) % range == 0) {
            // Example: range 5 at position 9 prints labels for positions 5 to 9 (NO.6-10); the
            // flag is cleared only when a batch is printed.
            labelHook.printLabels(position - range + 1, position);
            overTolerance_ = false;
        }
        sum.times.push_back(times);
        const int done = position - from + 1;
        // Remaining time from the mean so far: 10 s for 4 of 10 records gives 2.5 s each and 15 s
        // left.
        const double mean = std::chrono::duration<double>(Clock::now() - runStart).count() / done;
        host_.progress(done, sum.total, mean * (sum.total - done));
        h.pumpEvents();
        if (stopRequested_) {
            sum.stopped = true;
            // The record just done counts as passed, so position points past it.
            ++position;
            break;
        }
    }
    // passedEnd holds only for a run that reached the end of the list without a stop or a break.
    sum.passedEnd = !sum.brokeOff && !sum.stopped && position >= list_.count();
    if (sum.passedEnd && settings.gotoWorkStart) {
        const bool withZ = settings.machineType >= 6;
        const double x = settings.workStartX, y = settings.workStartY, z = settings.workStartZ;
        // The work-start position is tested like any point; outside the travel no move is made and
        // nothing is reported.
        if (std::isfinite(x) && std::isfinite(y) && host_.withinTravel(x, y, withZ ? z : 0.0)) moveTo(x, y, z, withZ);
    }
    sum.seconds = std::chrono::duration<double>(Clock::now() - runStart).count();
    return sum;
}

// --- Go To and Auto Measure -------------------------------------------------------------------

int RecheckRun::goTo(int position) {
    // Refused during a run, on machine types below 4 and on the empty row past the last record;
    // returns the position moved to, or −1.
    if (settings.machineType < 4 || active_) return -1;
    if (position < 0 || position >= list_.count()) return -1;  // the empty last row
    const WorkPoint p = machine_.currentPosition();
    const MeasureRecord* r = &list_.at(position);
    // Example: at (1000, 2000) with record 3 at (1002, 1999) the move goes to record 4; the last
    // record is never passed over.
    if (std::fabs(p.x - r->x[0]) < kAlreadyThereUm && std::fabs(p.y - r->y[0]) < kAlreadyThereUm &&
        position < list_.count() - 1) {
        ++position;
        r = &list_.at(position);
        host_.markRecord(position);
    }
    if (!realPosition(r->x[0], r->y[0])) return -1;
    // Standstill: two successive readings alike.
    OperatorHost& h = machine_.host();
    WorkPoint last = machine_.currentPosition();
    // The loop ends early at the first pair of identical readings.
    for (int i = 0; i < kStandstillReads && !h.terminating(); ++i) {
        h.delayMs(kStandstillPeriodMs);
        const WorkPoint now = machine_.currentPosition();
        if (now.x == last.x && now.y == last.y && now.z == last.z) break;
        last = now;
    }
    RecordTimes t;
    const MeasureRecord target = *r;
    const bool withZ = settings.machineType >= 6;
    // The position is tested against the travel before any setting is applied.
    if (!std::isfinite(target.x[0]) || !std::isfinite(target.y[0]) ||
        !host_.withinTravel(target.x[0], target.y[0], withZ ? target.z[0] : 0.0))
        return -1;
    applySlotSettings(target, 0);
    const int moved = moveTo(target.x[0], target.y[0], target.z[0], withZ);
    host_.markRecord(position);
    return arrived(moved) ? position : -1;
}

int RecheckRun::appendPartCopy(MeasureList& list, OperatorHost* host) {
    // A list without a part size takes the whole list as one part and keeps that size.
    if (list.recordsPerPart <= 0) list.recordsPerPart = list.count();
    const int n = std::min(list.recordsPerPart, list.count());
    if (n <= 0) {
        if (host) host->showMessage(text(kNoData).empty() ? "No measurement data." : text(kNoData));
        return -1;
    }
    const int first = list.count();
    const int firstId = list.nextId;
    list.reserveRecords(first + n);
    // Old id → new id of the copies, by id (relation references are 16-bit ids).
    constexpr int kMaxReference = 32767;
    // Indexed by old id 0..32767; 0 means no copy of that id was made yet.
    std::vector<int> newId(static_cast<std::size_t>(kMaxReference) + 1, 0);
    for (int i = 0; i < n; ++i) {
        // Copied straight into the next free slot (appendRecord keeps one ready).
        MeasureRecord& c = list.nextSlot();
        c = list.at(i);
        const int oldId = c.id;
        c.id = list.nextId;
        if (oldId > 0 && oldId <= kMaxReference) newId[static_cast<std::size_t>(oldId)] = c.id;
        // Relation records hold their references in topLight[1..]; a reference is rewritten only
        // when its id was met among the records copied before it, otherwise it stays as it is.
        if (kind::isRelation(c.kind)) {
            for (std::size_t e = 1; e < static_cast<std::size_t>(kSlots); ++e) {
                const int ref = c.topLight[e];
                if (ref > 0 && newId[static_cast<std::size_t>(ref)] != 0)
                    c.topLight[e] = static_cast<std::int16_t>(newId[static_cast<std::size_t>(ref)]);
            }
        }
        // On a failed append the ready slot is cleared and the list cut back to its length and
        // next id before the copy, so no partial part remains.
        if (!list.appendRecord(host)) {
            list.nextSlot().clear();
            list.truncate(first, firstId);
            return -1;
        }
    }
    // Position of the first copy.
    return first;
}

}  // namespace z9::programs
