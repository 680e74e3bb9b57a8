/*
 * Stands in for the machine, the detector and the measurement list so that a MeasureProcedure can
 * be driven without hardware. FakeContext answers each query from plain fields the test sets, and
 * it records each XY and Z move instead of carrying it out. FakeDetector hands out prepared
 * AutoResult values from one queue per detection kind, and FakeStore keeps each committed record
 * in a vector. Rig owns one of each and builds the procedure over them, so a test sets ctx fields,
 * fills det queues, presses with pressAt and reads store.stored. The inline helpers at the end
 * build AutoResult values for circles, points, edges and stripes.
 */
#pragma once
// Fakes of the machine, the detections and the list for the procedure tests.
#include <deque>
#include <string>
#include <vector>

#include "measure/measure_context.h"
#include "measure/procedure.h"
#include "shell/scripted_host.h"

namespace z9::measure::test {

struct FakeContext : MeasureContext {
    ScriptedHost scripted;
    DisplayState shown;
    bool videoTab = true;
    // The machine type defaults to 4, which is among the types miHHeight refuses to start on; a
    // test that needs a driven Z sets it to 6.
    int type = 4;
    WorkPoint position;
    WorkPoint scale;
    LightLevels lights;
    AidSettings aidState;
    CcdCalibration cam;
    GrayState grayState;
    std::vector<WorkPoint> moves;
    std::vector<double> zMoves;
    int refreshes = 0;

    // Four decimals make the panel results read as " X = 2.5000 ...".
    FakeContext() { shown.decimals = 4; }
    OperatorHost& host() override { return scripted; }
    const DisplayState& display() const override { return shown; }
    bool videoTabActive() const override { return videoTab; }
    int machineType() const override { return type; }
    WorkPoint currentPosition() override { return position; }
    WorkPoint currentScalePosition() override { return scale; }
    LightLevels currentLights() const override { return lights; }
    AidSettings aid() const override { return aidState; }
    void setAid(const AidSettings& a) override { aidState = a; }
    CcdCalibration camera() const override { return cam; }
    GrayState gray() const override { return grayState; }
    // Moves are only recorded and always return 4; the crosshair position stays wherever the test
    // last put it.
    int moveToXY(double x, double y) override {
        moves.push_back({x, y, 0});
        return 4;
    }
    int moveToZ(double z) override {
        zMoves.push_back(z);
        return 4;
    }
    void refreshView() override { ++refreshes; }
};

// Each detection takes the next prepared result of its kind; an exhausted queue is a failure.
struct FakeDetector : AutoDetector {
    std::deque<AutoResult> circles, edgePoints, linePoints, lineEdges, lineCentres, rectangles, arcs;
    CircleTarget target;
    int grabs = 0;
    int calls = 0;
    std::function<void()> duringDetection;  // runs inside each detection (re-entry tests)

    // An empty queue returns false and leaves out untouched, so a detection the test did not
    // prepare fails instead of reusing an earlier result.
    static bool take(std::deque<AutoResult>& q, AutoResult& out) {
        if (q.empty()) return false;
        out = q.front();
        q.pop_front();
        return true;
    }
    // The call is counted and the hook runs before the result is taken, so a hook that presses
    // ok() or retry() does so while the detection is still in progress.
    bool run(std::deque<AutoResult>& q, AutoResult& out) {
        ++calls;
        if (duringDetection) duringDetection();
        return take(q, out);
    }
    void grabFrame() override { ++grabs; }
    bool autoCircle(AutoResult& out) override { return run(circles, out); }
    bool edgePoint(AutoResult& out) override { return run(edgePoints, out); }
    bool linePoint(AutoResult& out, bool) override { return run(linePoints, out); }
    bool lineEdge(AutoResult& out, bool) override { return run(lineEdges, out); }
    bool lineCentre(AutoResult& out, int, int, bool, bool) override { return run(lineCentres, out); }
    bool rectangle(AutoResult& out) override { return run(rectangles, out); }
    bool autoArc(AutoResult& out) override { return run(arcs, out); }
    CircleTarget circleTarget() const override { return target; }
};

struct FakeStore : MeasureStore {
    int kind = 1;
    std::vector<MeasureRecord> stored;
    void setCurrentKind(int k) override { kind = k; }
    int currentKind() const override { return kind; }
    void commitWorkRecord(const MeasureRecord& work) override { stored.push_back(work); }
};

struct Rig {
    FakeContext ctx;
    FakeDetector det;
    FakeStore store;
    // Declared after ctx, det and store, so those members are already constructed when the
    // procedure is built over them.
    MeasureProcedure proc{ctx, det, store};

    // Moves the crosshair to (x, y, z) and presses OK.
    void pressAt(double x, double y, double z = 0.0) {
        // Only the crosshair position changes; the scale position keeps whatever the test set.
        ctx.position = {x, y, z};
        proc.ok();
    }
    const MeasureRecord& last() const { return store.stored.back(); }
};

inline AutoResult circleAt(double x, double y, double d) {
    AutoResult r;
    r.x = x;
    r.y = y;
    r.value = d;
    return r;
}

inline AutoResult pointAt(double x, double y) {
    AutoResult r;
    r.x = x;
    r.y = y;
    return r;
}

inline AutoResult edgeOf(WorkPoint e1, WorkPoint e2) {
    AutoResult r;
    r.e1 = e1;
    r.e2 = e2;
    // Both mid and x/y are the midpoint of the two edge points; for example, e1 (0, 0) and e2
    // (1000, 200) give (500, 100).
    r.mid = {(e1.x + e2.x) / 2, (e1.y + e2.y) / 2, 0};
    r.x = r.mid.x;
    r.y = r.mid.y;
    return r;
}

// A horizontal stripe between y = yLow and y = yHigh from x0 to x1.
inline AutoResult stripe(double x0, double x1, double yLow, double yHigh) {
    // The a points lie on the upper line, the b points on the lower line and the m points on the
    // centre line, and x/y is the first upper point; for example, stripe(0, 1000, 100, 300) gives
    // m1 (0, 200), c (500, 200) and x/y (0, 300).
    AutoResult r;
    r.a1 = {x0, yHigh, 0};
    r.a2 = {x1, yHigh, 0};
    r.b1 = {x0, yLow, 0};
    r.b2 = {x1, yLow, 0};
    r.m1 = {x0, (yLow + yHigh) / 2, 0};
    r.m2 = {x1, (yLow + yHigh) / 2, 0};
    r.c = {(x0 + x1) / 2, (yLow + yHigh) / 2, 0};
    r.x = r.a1.x;
    r.y = r.a1.y;
    return r;
}

}  // namespace z9::measure::test
