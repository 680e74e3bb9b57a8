// The re-check run on fakes: the start checks, the records rebuilt from new points, the judgement,
// the label batches, every way the run stops early, Go To and Auto Measure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "measure/procedure_fakes.h"
#include "programs/recheck_run.h"

namespace z9::programs {
namespace {

using measure::AutoResult;
using measure::LightLevels;
using measure::WorkPoint;
using measure::test::circleAt;
using measure::test::FakeContext;
using measure::test::FakeDetector;
using measure::test::pointAt;

// The machine: a move lands where it was sent (the position follows), unless a move is told to fail.
struct Machine : FakeContext {
    // The index counts every XY move, including refused ones. It is checked before the refusal
    // count, so -1 never fires, because moveCalls starts at 0 and only grows.
    int failMoveNo = -1;  // the n-th XY move (0-based) fails
    // Returned only after the position has been updated, so a run that reads the position after a
    // successful move sees the target.
    int moveResult = 4;
    int moveCalls = 0;
    // Each refused call returns 0 and leaves the position where it was. The count drops by one per
    // call, so a value of 2 refuses exactly the next two moves.
    int refusals = 0;     // the next moves refused (a late position on a busy computer)
    // The base call runs first, so every attempt lands in the base's moves list, whether it fails,
    // is refused or succeeds. RefusedMoveSentAgainAtMostTwice counts these attempts.
    int moveToXY(double x, double y) override {
        FakeContext::moveToXY(x, y);
        if (moveCalls++ == failMoveNo) return 2;  // the command could not be written
        if (refusals > 0) {
            --refusals;
            return 0;
        }
        position.x = x;
        position.y = y;
        return moveResult;
    }
    // Z moves never fail here. The position's z follows at once, and the base call is what the
    // tests see in zMoves.
    int moveToZ(double z) override {
        FakeContext::moveToZ(z);
        position.z = z;
        return 4;
    }
};

// Stands in for the run's host. It records every callback in the order the run makes it, and it
// answers sendLights and confirmPoint from scripted queues that fall back to success once they are
// empty.
struct Host : RecheckHost {
    std::deque<bool> lightResults;  // answers of sendLights in order; empty: true
    std::vector<LightLevels> lightsSent;
    std::deque<Confirm> confirms;   // answers of confirmPoint; empty: Ok
    std::vector<int> confirmedSlots;
    // Runs before the scripted answer is taken, so the run sees the moved position when it reads
    // it after an Ok. It needs machine to be set, which Rig's constructor does.
    std::function<void(Machine&)> atConfirm;  // moves the crosshair onto the feature
    Machine* machine = nullptr;
    std::vector<std::pair<int, bool>> judgements;
    std::vector<int> marks;
    std::vector<int> changed;
    std::vector<std::string> progressTexts;
    int ended = 0;

    bool sendLights(const LightLevels& l) override {
        lightsSent.push_back(l);
        if (lightResults.empty()) return true;
        const bool r = lightResults.front();
        lightResults.pop_front();
        return r;
    }
    // Each call, Retry included, appends the slot. A Retry followed by Ok therefore leaves two
    // entries.
    Confirm confirmPoint(const MeasureRecord&, int slot) override {
        confirmedSlots.push_back(slot);
        if (atConfirm) atConfirm(*machine);
        if (confirms.empty()) return Confirm::Ok;
        const Confirm c = confirms.front();
        confirms.pop_front();
        return c;
    }
    void markRecord(int p) override { marks.push_back(p); }
    void recordChanged(int p) override { changed.push_back(p); }
    void judged(int p, bool bad) override { judgements.emplace_back(p, bad); }
    // The third argument is ignored. Each call becomes a text such as "2/3", so the tests can
    // check both the order and the total.
    void progress(int done, int total, double) override {
        progressTexts.push_back(std::to_string(done) + "/" + std::to_string(total));
    }
    void runEnded() override { ++ended; }
};

struct Labels : LabelHook {
    std::vector<std::pair<int, int>> printed;
    void printLabels(int first, int last) override { printed.emplace_back(first, last); }
};

// value1 and nominal both start at d, so a record the run leaves alone still judges inside its
// band. The default band is d-10 to d+10.
MeasureRecord circleRecord(int id, double x, double y, double d, double upper = 10.0, double lower = -10.0) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind::AutoCircle;
    r.id = id;
    r.x[0] = x;
    r.y[0] = y;
    r.value1 = d;
    r.nominal = d;
    r.upperTol = upper;
    r.lowerTol = lower;
    // -3 in every light slot means the run keeps the machine's current level for that light (see
    // LightsAppliedWithTwoTries).
    for (int i = 0; i < kSlots; ++i) r.topLight[i] = r.sectionLight[i] = r.lightAux[i] = r.bottomLight[i] = -3;
    return r;
}

// Every member that run takes by reference is declared above it. They are therefore built before
// run and outlive it.
struct Rig {
    MeasureList list;
    Machine machine;
    FakeDetector detector;
    Host host;
    Labels labels;
    bool active = false;
    RecheckRun run{list, machine, detector, host, active};

    // With machine type 4 the run starts (type 3 is refused) but does not drive Z. A delay of 0
    // keeps the tests fast.
    Rig() {
        host.machine = &machine;
        run.settings.machineType = 4;
        run.settings.delayMs = 0;
        run.labels = &labels;
    }
    // Fills the list's next free slot, then appends it. Records therefore take indices 0, 1, 2… in
    // the order they are added.
    void add(const MeasureRecord& r) {
        list.nextSlot() = r;
        list.appendRecord();
    }
    // Each automatic circle runs twice; the second result counts.
    void circleFound(double x, double y, double d) {
        // The detector hands out circles in order. The first, empty circle is used up by the first
        // of the two detections, and the second is the one the record keeps.
        detector.circles.push_back(circleAt(0, 0, 0));
        detector.circles.push_back(circleAt(x, y, d));
    }
};

// Nominal 1000 with the default ±10: 990 and 1010 sit on the limits and are inside, while a step
// of 0.0001 past either limit is outside.
TEST(RecheckJudgement, BoundsPass) {
    struct Case {
        double value;
        bool outside;
    } cases[] = {{1000.0, false}, {1010.0, false}, {990.0, false}, {1010.0001, true}, {989.9999, true}};
    for (const Case& c : cases) {
        MeasureRecord r = circleRecord(1, 1, 1, 1000.0);
        r.value1 = c.value;
        EXPECT_EQ(outsideTolerance(r), c.outside) << c.value;
    }
}

// Trace: record 1 finds 510 = 500 + 10 and stays Ok, record 2 finds 510.5 and is Ng, record 3
// finds 495 and is Ok. The single Ng makes overTolerance true.
TEST(RecheckRun, CirclesRebuiltAndJudged) {
    Rig g;
    g.add(circleRecord(1, 1000, 2000, 500));
    g.add(circleRecord(2, 3000, 2000, 500));
    g.add(circleRecord(3, 5000, 2000, 500));
    g.circleFound(1001, 2002, 510.0);      // exactly nominal + upperTol: passes
    g.circleFound(3000, 1999, 510.5);      // over
    g.circleFound(4999, 2001, 495.0);
    g.machine.position.z = 77.0;
    const RecheckSummary s = g.run.run(0);
    ASSERT_TRUE(s.started);
    EXPECT_TRUE(s.passedEnd);
    ASSERT_EQ(s.results.size(), 3u);
    EXPECT_EQ(s.results[0].outcome, Outcome::Ok);
    EXPECT_EQ(s.results[1].outcome, Outcome::Ng);
    EXPECT_EQ(s.results[2].outcome, Outcome::Ok);
    EXPECT_DOUBLE_EQ(g.list.at(0).x[0], 1001);
    EXPECT_DOUBLE_EQ(g.list.at(0).y[0], 2002);
    EXPECT_DOUBLE_EQ(g.list.at(0).value1, 510.0);
    EXPECT_DOUBLE_EQ(g.list.at(0).z[0], 77.0);  // the current Z is stored on a machine without Z
    EXPECT_TRUE(g.machine.zMoves.empty());      // … and not driven
    // There is one move per record, and it goes to the stored point, not to where the circle is
    // later found: moves[1] is 3000, not the 3000/1999 found.
    ASSERT_EQ(g.machine.moves.size(), 3u);
    EXPECT_DOUBLE_EQ(g.machine.moves[1].x, 3000);
    EXPECT_TRUE(g.run.overTolerance());
    EXPECT_EQ(g.host.judgements, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}}));
    EXPECT_EQ(g.host.progressTexts, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
    // The active flag is cleared and runEnded called exactly once, even though one record failed
    // its judgement.
    EXPECT_FALSE(g.active);
    EXPECT_EQ(g.host.ended, 1);
}

// Each case has exactly one reason to refuse: a machine type below 4, no records, or active
// already set.
TEST(RecheckRun, StartChecks) {
    struct Case {
        const char* what;
        int machineType;
        bool empty;
        bool nested;
    } cases[] = {{"manual stage", 3, false, false}, {"empty list", 4, true, false}, {"nested start", 4, false, true}};
    for (const Case& c : cases) {
        Rig g;
        g.run.settings.machineType = c.machineType;
        if (!c.empty) g.add(circleRecord(1, 1000, 1000, 500));
        g.active = c.nested;
        const RecheckSummary s = g.run.run(0);
        EXPECT_FALSE(s.started) << c.what;
        EXPECT_TRUE(g.machine.moves.empty()) << c.what;
        EXPECT_EQ(g.active, c.nested) << c.what;  // a refused start leaves the state as it was
    }
}

// The detector hook starts a second run during the first detection. inner is preset to started =
// true, so a false afterwards shows the nested call returned a refused summary, while the outer
// run still finishes its one record.
TEST(RecheckRun, NestedStartInsideARunIsIgnored) {
    Rig g;
    g.add(circleRecord(1, 1000, 1000, 500));
    g.circleFound(1000, 1000, 500);
    RecheckSummary inner;
    inner.started = true;
    g.detector.duringDetection = [&] {
        if (g.detector.calls == 1) inner = g.run.run(0);
    };
    const RecheckSummary s = g.run.run(0);
    EXPECT_TRUE(s.started);
    EXPECT_FALSE(inner.started);
    EXPECT_EQ(s.results.size(), 1u);
}

// errorPrintOutRange 5: one bad record among the first five prints labels 1–5 after the fifth.
TEST(RecheckRun, LabelBatches) {
    struct Case {
        int badRecord;  // -1 none
        std::vector<std::pair<int, int>> printed;
    } cases[] = {{2, {{0, 4}}}, {-1, {}}, {6, {{5, 9}}}};
    for (const Case& c : cases) {
        Rig g;
        g.run.settings.errorPrintOut = true;
        g.run.settings.errorPrintOutRange = 5;
        // Records stand 1000 apart in X, and each one finds its circle exactly on its stored
        // point.
        for (int i = 0; i < 11; ++i) {
            g.add(circleRecord(i + 1, 1000.0 * (i + 1), 1000, 500));
            g.circleFound(1000.0 * (i + 1), 1000, i == c.badRecord ? 600 : 500);
        }
        g.run.run(0);
        EXPECT_EQ(g.labels.printed, c.printed) << c.badRecord;
    }
}

// The record stays whole whenever its points could not all be taken.
TEST(RecheckRun, UnfinishedRecordsStayUnchanged) {
    // reached says whether the second record got an entry in results. brokeOff and stopped are the
    // two early ends, and passedEnd must be true only when neither happened.
    struct Case {
        const char* what;
        std::function<void(Rig&)> setUp;
        Outcome outcome;   // of the second record (when reached)
        bool reached;
        bool brokeOff;
        bool stopped;
    };
    const std::vector<Case> cases = {
        {"point not found",
         [](Rig& g) { g.detector.edgePoints = {pointAt(1000, 2100), pointAt(1100, 2000)}; },
         Outcome::Failed, true, false, false},
        {"move failed at the second point",
         [](Rig& g) {
             // The third XY move fails: move 0 goes to record 1, so this hits the three-point
             // record partway through its points. The run breaks off, and the second record gets
             // no result.
             g.machine.failMoveNo = 2;
             g.detector.edgePoints = {pointAt(1000, 2100)};
         },
         Outcome::Failed, false, true, false},
        {"stop between the second and third point",
         [](Rig& g) {
             g.detector.edgePoints = {pointAt(1000, 2100), pointAt(1100, 2000), pointAt(900, 2000)};
             // Detections 1 and 2 belong to the first record's double circle run, so call 4 is the
             // three-point record's second edge point. The stop is asked there, and the third
             // point is never taken.
             g.detector.duringDetection = [&g] {
                 if (g.detector.calls == 4) g.run.requestStop();
             };
         },
         Outcome::Failed, false, false, true},
        {"the list changed during the record",
         [](Rig& g) {
             g.detector.edgePoints = {pointAt(1000, 2100), pointAt(1100, 2000), pointAt(900, 2000)};
             // The list is touched during the first edge point (call 3). A change to the list
             // mid-record breaks the run off rather than writing into a list that has moved.
             g.detector.duringDetection = [&g] {
                 if (g.detector.calls == 3) g.list.touch();
             };
         },
         Outcome::Failed, false, true, false},
    };
    for (const Case& c : cases) {
        Rig g;
        g.add(circleRecord(1, 500, 500, 100));
        g.circleFound(500, 500, 100);
        // The three-point record starts from zero() and keeps the point and its three edge points
        // in x/y[0..3], so the later memcmp can compare it byte for byte.
        MeasureRecord three = MeasureRecord::zero();
        three.kind = kind::AutoCircle3P;
        three.id = 2;
        three.x = {1000, 1000, 1100, 900, 0, 0};
        three.y = {2000, 2100, 2000, 2000, 0, 0};
        three.value1 = three.nominal = 200;
        g.add(three);
        c.setUp(g);
        const RecheckSummary s = g.run.run(0);
        EXPECT_EQ(s.brokeOff, c.brokeOff) << c.what;
        EXPECT_EQ(s.stopped, c.stopped) << c.what;
        EXPECT_EQ(s.passedEnd, !c.brokeOff && !c.stopped) << c.what;
        // The whole record must be exactly as added, with no partial points written back,
        // whichever way the record ended.
        EXPECT_EQ(std::memcmp(&g.list.at(1), &three, sizeof three), 0) << c.what;
        ASSERT_EQ(s.results.size(), c.reached ? 2u : 1u) << c.what;
        if (c.reached) {
            EXPECT_EQ(s.results[1].outcome, c.outcome) << c.what;
        }
        EXPECT_FALSE(g.active) << c.what;
    }
}

// Without a prepared circle the detector finds nothing. The record is reported Failed and judged
// bad, which also sets overTolerance even though no value left its band.
TEST(RecheckRun, NotFoundIsMarked) {
    Rig g;
    g.add(circleRecord(1, 500, 500, 100));
    const RecheckSummary s = g.run.run(0);  // no circle prepared: nothing found
    ASSERT_EQ(s.results.size(), 1u);
    EXPECT_EQ(s.results[0].outcome, Outcome::Failed);
    EXPECT_EQ(g.machine.scripted.statusPanels[6], "NO.1 not found");
    EXPECT_EQ(g.host.judgements, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_TRUE(g.run.overTolerance());
    // The stored value stays at 100, because a failed detection writes nothing back.
    EXPECT_DOUBLE_EQ(g.list.at(0).value1, 100);
}

// The second record finds 900 against 500 ±10. The run shows "Over Tolerance", marks index 1 and
// stops before the third record, which leaves two results.
TEST(RecheckRun, StopOnOverTolerance) {
    Rig g;
    g.run.settings.stopOnOverTolerance = true;
    for (int i = 0; i < 3; ++i) g.add(circleRecord(i + 1, 1000.0 * (i + 1), 1000, 500));
    g.circleFound(1000, 1000, 500);
    g.circleFound(2000, 1000, 900);
    g.circleFound(3000, 1000, 500);
    const RecheckSummary s = g.run.run(0);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.results.size(), 2u);
    EXPECT_EQ(g.machine.scripted.messages, (std::vector<std::string>{"Over Tolerance"}));
    EXPECT_EQ(g.host.marks.back(), 1);
}

// For a relation, topLight[1] and topLight[2] hold the ids of the records it refers to. Found
// circles at x 1000 and 5000 give a distance of 4000, which is outside 3000 ±100, hence Ng.
TEST(RecheckRun, RelationsFollowTheirReferences) {
    Rig g;
    g.add(circleRecord(1, 1000, 1000, 500));
    g.add(circleRecord(2, 4000, 1000, 500));
    MeasureRecord rel = MeasureRecord::zero();
    rel.kind = kind::RelTwoPoint;
    rel.id = 3;
    rel.topLight[1] = 1;
    rel.topLight[2] = 2;
    rel.nominal = 3000;
    rel.upperTol = 100;
    rel.lowerTol = -100;
    g.add(rel);
    // Refers to id 41, which no record has. The relation is left Unchanged, with its value of 1234
    // kept.
    MeasureRecord orphan = rel;
    orphan.id = 4;
    orphan.topLight[1] = 41;
    orphan.value1 = 1234;
    g.add(orphan);
    g.circleFound(1000, 1000, 500);
    g.circleFound(5000, 1000, 500);
    const RecheckSummary s = g.run.run(0);
    ASSERT_EQ(s.results.size(), 4u);
    EXPECT_NEAR(g.list.at(2).value1, 4000, 1e-9);
    EXPECT_EQ(s.results[2].outcome, Outcome::Ng);
    EXPECT_EQ(s.results[3].outcome, Outcome::Unchanged);
    EXPECT_DOUBLE_EQ(g.list.at(3).value1, 1234);
    // Only the two circles cause moves; relations visit no point.
    EXPECT_EQ(g.machine.moves.size(), 2u);  // relations visit no point
}

// Starting at count() means there is no record to measure. With gotoWorkStart the run makes just
// the one move to 111/222 and still counts as passing the end.
TEST(RecheckRun, EmptyLastRowDrivesToWorkingStart) {
    Rig g;
    g.run.settings.gotoWorkStart = true;
    g.run.settings.workStartX = 111;
    g.run.settings.workStartY = 222;
    g.add(circleRecord(1, 1000, 1000, 500));
    const RecheckSummary s = g.run.run(g.list.count());
    EXPECT_TRUE(s.passedEnd);
    EXPECT_TRUE(s.results.empty());
    ASSERT_EQ(g.machine.moves.size(), 1u);
    EXPECT_DOUBLE_EQ(g.machine.moves[0].x, 111);
    EXPECT_DOUBLE_EQ(g.machine.moves[0].y, 222);
}

// Types 6 and 7 drive Z to the stored 350 and keep it. Types 4 and 5 leave Z alone and store the
// current 10 instead.
TEST(RecheckRun, ZDrivenFromMachineTypeSix) {
    for (int type : {4, 5, 6, 7}) {
        Rig g;
        g.run.settings.machineType = type;
        MeasureRecord r = circleRecord(1, 1000, 1000, 500);
        r.z[0] = 350;
        g.add(r);
        g.machine.position.z = 10;
        g.circleFound(1000, 1000, 500);
        g.run.run(0);
        EXPECT_EQ(g.machine.zMoves.size(), type >= 6 ? 1u : 0u) << type;
        EXPECT_DOUBLE_EQ(g.list.at(0).z[0], type >= 6 ? 350 : 10) << type;
    }
}

// A NaN or infinite X on record 2 is refused before any move. Only record 1's move happens, the
// run breaks off with a message, and record 3 is never reached.
TEST(RecheckRun, TargetsRefusedBeforeTheMove) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Rig g;
        g.add(circleRecord(1, 1000, 1000, 500));
        g.add(circleRecord(2, bad, 1000, 500));
        g.add(circleRecord(3, 3000, 1000, 500));
        g.circleFound(1000, 1000, 500);
        const RecheckSummary s = g.run.run(0);
        EXPECT_TRUE(s.brokeOff);
        EXPECT_EQ(g.machine.moves.size(), 1u);
        EXPECT_EQ(s.results.size(), 1u);
        EXPECT_FALSE(s.message.empty());
    }
}

// A refused move is sent again at most twice. With 0 refusals there is 1 move, 2 refusals give 3
// moves and then success, and 3 refusals give 3 moves and a break-off, with the record's 500 left
// in place.
TEST(RecheckRun, RefusedMoveSentAgainAtMostTwice) {
    struct Case {
        int refusals;
        bool brokeOff;
        std::size_t moves;
    } cases[] = {{0, false, 1}, {2, false, 3}, {3, true, 3}};
    for (const Case& c : cases) {
        Rig g;
        g.add(circleRecord(1, 1000, 1000, 500));
        g.circleFound(1000, 1000, 500);
        g.machine.refusals = c.refusals;
        const RecheckSummary s = g.run.run(0);
        EXPECT_EQ(s.brokeOff, c.brokeOff) << c.refusals;
        EXPECT_EQ(g.machine.moves.size(), c.moves) << c.refusals;
        EXPECT_DOUBLE_EQ(g.list.at(0).value1, 500);
    }
}

// A kind with no routine is only driven to its point and reported Unchanged. The kind-0 record at
// 0/0 adds no move, so the single move is the kind-77 record's.
TEST(RecheckRun, KindsWithoutRoutineAreOnlyDriven) {
    Rig g;
    MeasureRecord unknown = MeasureRecord::zero();
    unknown.kind = 77;
    unknown.id = 1;
    unknown.x[0] = 1500;
    unknown.y[0] = 2500;
    g.add(unknown);
    MeasureRecord zero = unknown;
    zero.kind = 0;
    zero.id = 2;
    zero.x[0] = zero.y[0] = 0;
    g.add(zero);
    const RecheckSummary s = g.run.run(0);
    ASSERT_EQ(g.machine.moves.size(), 1u);
    EXPECT_DOUBLE_EQ(g.machine.moves[0].x, 1500);
    ASSERT_EQ(s.results.size(), 2u);
    EXPECT_EQ(s.count(Outcome::Unchanged), 2);
}

// The machine starts at levels 10/20/30/40. Slots set to -3 keep the current section (20) and
// inner (30) levels, while top and bottom take the record's 55 and 66.
TEST(RecheckRun, LightsAppliedWithTwoTries) {
    struct Case {
        std::deque<bool> results;
        std::size_t sends;
    } cases[] = {{{}, 1}, {{false, true}, 2}, {{false, false}, 2}};
    for (const Case& c : cases) {
        Rig g;
        g.machine.lights = {10, 20, 30, 40};
        MeasureRecord r = circleRecord(1, 1000, 1000, 500);
        r.topLight[0] = 55;
        r.bottomLight[0] = 66;  // section and inner stay at −3: left alone
        g.add(r);
        g.circleFound(1000, 1000, 500);
        g.host.lightResults = c.results;
        g.run.run(0);
        // Each send carries the same levels, so checking the first one covers the retries too.
        ASSERT_EQ(g.host.lightsSent.size(), c.sends);
        const LightLevels sent = g.host.lightsSent[0];
        EXPECT_EQ(sent.top, 55);
        EXPECT_EQ(sent.section, 20);
        EXPECT_EQ(sent.inner, 30);
        EXPECT_EQ(sent.bottom, 66);
    }
}

// The manual circle's value comes from its window size and the camera scale, not from a detector.
// The point is taken from wherever the crosshair stands when the host answers.
TEST(RecheckRun, ManualPointsConfirmed) {
    struct Case {
        std::deque<Confirm> answers;
        Outcome outcome;
        bool stopped;
    } cases[] = {{{Confirm::Ok}, Outcome::Ok, false},
                 {{Confirm::Retry, Confirm::Ok}, Outcome::Ok, false},
                 {{Confirm::Cancel}, Outcome::Failed, false},
                 {{Confirm::Stop}, Outcome::Ok, true}};
    for (const Case& c : cases) {
        Rig g;
        // 5 µm per pixel in both axes, with the magnification used to turn the stored window size
        // into pixels.
        g.machine.cam.umPerPixelX = g.machine.cam.umPerPixelY = 5.0;
        g.machine.cam.magnification = 200.0;
        MeasureRecord r = MeasureRecord::zero();
        r.kind = kind::ManualCircle;
        r.id = 1;
        r.x[0] = 1000;
        r.y[0] = 1000;
        r.aidSize1[0] = r.aidSize2[0] = 250000;  // 50 px at 200 px/mm
        r.nominal = 500;
        r.upperTol = 10;
        r.lowerTol = -10;
        g.add(r);
        g.host.confirms = c.answers;
        // Every confirmation moves the stage to 1003/998. A taken point therefore shows x 1003,
        // and an untaken one keeps 1000.
        g.host.atConfirm = [](Machine& m) { m.position = {1003, 998, 5}; };
        const RecheckSummary s = g.run.run(0);
        EXPECT_EQ(s.stopped, c.stopped);
        if (c.stopped) {
            // Stop ends the run before any result is recorded, and the record keeps its old point.
            EXPECT_TRUE(s.results.empty());
            EXPECT_DOUBLE_EQ(g.list.at(0).x[0], 1000);
            continue;
        }
        ASSERT_EQ(s.results.size(), 1u);
        EXPECT_EQ(s.results[0].outcome, c.outcome);
        if (c.outcome == Outcome::Ok) {
            EXPECT_DOUBLE_EQ(g.list.at(0).x[0], 1003);
            EXPECT_DOUBLE_EQ(g.list.at(0).value1, 500.0);  // the circle window: 50 px × (5 + 5) µm
        } else {
            EXPECT_DOUBLE_EQ(g.list.at(0).x[0], 1000);
        }
    }
}

// goTo returns the index it drove to, or -1 if it drove nowhere. It makes one move when it drives.
TEST(RecheckGoTo, AdvancesAndRefusesEmptySlots) {
    struct Case {
        const char* what;
        WorkPoint stage;
        int selected;
        // Standing within 2/1 µm of a record counts as already there and moves on to the next
        // record, but 4 µm off in X does not. A slot with kEmptySlot coordinates, or the row past
        // the last record, is refused.
        int expected;  // position driven to, -1 none
    } cases[] = {{"drives to the selected record", {0, 0, 0}, 0, 0},
                 {"already there: the next record", {1002, 1001, 0}, 0, 1},
                 {"4 µm away is not there", {1004, 1000, 0}, 0, 0},
                 {"already on the last record: stays", {2000, 1000, 0}, 1, 1},
                 {"the empty last row", {0, 0, 0}, 3, -1},
                 {"an empty slot", {0, 0, 0}, 2, -1}};
    for (const Case& c : cases) {
        Rig g;
        g.add(circleRecord(1, 1000, 1000, 500));
        g.add(circleRecord(2, 2000, 1000, 500));
        MeasureRecord empty = circleRecord(3, kEmptySlot, kEmptySlot, 500);
        g.add(empty);
        g.machine.position = c.stage;
        if (c.selected == 1) g.list.truncate(2, 3);
        EXPECT_EQ(g.run.goTo(c.selected), c.expected) << c.what;
        EXPECT_EQ(g.machine.moves.size(), c.expected < 0 ? 0u : 1u) << c.what;
    }
}

// Four records with recordsPerPart 3: the first three are appended as ids 5–7. The relation's
// references 1 and 2 become 5 and 6, and the return value 4 is the index of the first copy.
TEST(RecheckAutoMeasure, CopiesThePartWithTranslatedReferences) {
    MeasureList list;
    auto add = [&list](int kind, int ref1 = 0, int ref2 = 0) {
        MeasureRecord r = MeasureRecord::zero();
        r.kind = kind;
        // Ids come from nextId, so the four records get consecutive ids and the first copy
        // continues at 5.
        r.id = list.nextId;
        r.topLight[1] = static_cast<std::int16_t>(ref1);
        r.topLight[2] = static_cast<std::int16_t>(ref2);
        list.nextSlot() = r;
        list.appendRecord();
    };
    add(kind::AutoCircle);
    add(kind::AutoCircle);
    add(kind::RelTwoPoint, 1, 2);
    add(kind::AutoCircle);  // a second part begun by hand
    list.recordsPerPart = 3;
    EXPECT_EQ(RecheckRun::appendPartCopy(list, nullptr), 4);
    ASSERT_EQ(list.count(), 7);
    EXPECT_EQ(list.at(4).id, 5);
    EXPECT_EQ(list.at(6).id, 7);
    EXPECT_EQ(list.at(6).topLight[1], 5);
    EXPECT_EQ(list.at(6).topLight[2], 6);
    EXPECT_EQ(list.nextId, 8);

    MeasureList none;
    // An empty list has no part to copy, so the result is -1 and nothing is appended.
    EXPECT_EQ(RecheckRun::appendPartCopy(none, nullptr), -1);

    MeasureList small;  // recordsPerPart beyond the count is clamped
    small.nextSlot() = MeasureRecord::zero();
    small.nextSlot().kind = 1;
    small.nextSlot().id = 1;
    small.appendRecord();
    small.recordsPerPart = 5;
    // recordsPerPart 5 on a one-record list copies just that record, which lands at index 1.
    EXPECT_EQ(RecheckRun::appendPartCopy(small, nullptr), 1);
    EXPECT_EQ(small.count(), 2);
}

}  // namespace
}  // namespace z9::programs
