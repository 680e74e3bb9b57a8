#pragma once
// The re-check run: the measurement list replayed as a part program. From a start record to the last
// one, every record's points are visited again (stored settings applied, stage driven there, the
// kind's point routine run), the record is rebuilt by its kind rule and judged against its
// tolerance.
//
// The run sits on small interfaces so that the window, the command line (on the twin) and the tests
// (on fakes) all drive the same loop:
//   - measure::MeasureContext  positions, moves, aid, camera, lights in force, the operator host;
//   - measure::AutoDetector    the automatic point routines;
//   - RecheckHost              lights, homing, travel, manual confirmation, the list's view;
//   - LabelHook, RealignHook   label printing and re-alignment, provided by their owners.
//
//   bool active = false;                 // the program's one "automatic run active" state
//   RecheckRun run(list, context, detector, host, active);
//   run.settings = settingsFrom(config);
//   RecheckSummary s = run.run(fromPosition);
//
// Every record is built in a copy and written back whole: a stop, a failed move or a point not found
// leave the record exactly as it was. Keys and buttons only request a stop (requestStop); the loop
// checks the request between records and between points, and a start while a run is active is
// ignored. Lengths in micrometres.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "data/measure_list.h"
#include "measure/measure_context.h"
#include "measure/procedure_types.h"

namespace z9::programs {

struct RecheckSettings {
    int machineType = 0;           // the run does nothing on 3 or lower; Z is driven from 6 on
    int delayMs = 200;             // autoRecheckDelayTime
    bool judge = true;             // the list shows standard and tolerance (view mode 1)
    bool stopOnOverTolerance = false;  // btStop of the record dialog
    bool single = false;           // miRecheck: the operator confirms every measurement
    bool errorPrintOut = false;    // label batches after a bad record
    int errorPrintOutRange = 1;    // records per label batch (below 1 counts as 1)
    bool gotoWorkStart = false;    // miAutoGotoWorkStart
    double workStartX = 0.0, workStartY = 0.0, workStartZ = 0.0;
    // Beyond the tolerance of value1, a hole (kinds 1, 2, 101, 102) whose centre lies more than this
    // from its programmed place in X or Y is judged bad too; 0: off.
    double xyTolerance = 0.0;
};

// How the operator closed a confirmation.
enum class Confirm { Ok, Retry, Cancel, Stop };

// What the run needs of the window or the command line besides the measure context.
class RecheckHost {
public:
    virtual ~RecheckHost() = default;
    // One SetLights exchange; false when it failed (the run tries twice).
    virtual bool sendLights(const measure::LightLevels& levels) = 0;
    // The aid controls follow the settings just applied (`RGShape`, sizes, `EditRotation`).
    virtual void aidApplied() {}
    // Loads an automatic-circle settings set (also selects the circle type); the target as stored.
    virtual void loadCircleSettings(const measure::CircleTarget&) {}
    // A homing run is in progress (the run waits before every move).
    virtual bool homing() { return false; }
    // The target lies within the stage's travel.
    virtual bool withinTravel(double /*x*/, double /*y*/, double /*z*/) { return true; }
    // Manual point (FormScanArea): the stage stands at the stored point; the operator brings the
    // crosshair onto the feature and confirms. Ok takes the current position.
    virtual Confirm confirmPoint(const MeasureRecord& work, int slot) = 0;
    // Single-recheck mode: the measurement of `work` is shown and the operator closes the panel.
    virtual Confirm confirmMeasurement(const MeasureRecord& /*work*/) { return Confirm::Ok; }

    // The list's view.
    virtual void showKind(int /*kind*/) {}                 // caption of the current measuring kind
    virtual void markRecord(int /*position*/) {}           // position marker and selected row
    virtual void recordChanged(int /*position*/) {}        // grid row refresh
    virtual void judged(int /*position*/, bool /*bad*/) {} // column 8 ("V" when bad)
    virtual void progress(int /*done*/, int /*total*/, double /*secondsLeft*/) {}
    virtual void runEnded() {}                             // button released, overlay redrawn
};

// Label printing for a range of records (positions, inclusive).
class LabelHook {
public:
    virtual ~LabelHook() = default;
    virtual void printLabels(int first, int last) = 0;
};

// The automatic re-alignment from the original-data records; true when it succeeded.
class RealignHook {
public:
    virtual ~RealignHook() = default;
    virtual bool autoRunOriginData() = 0;
};

// The hooks until their owners provide them: labels are not printed, re-alignment is refused; each
// says so once through the host.
class NoLabels : public LabelHook {
public:
    explicit NoLabels(OperatorHost& host) : host_(host) {}
    void printLabels(int first, int last) override;

private:
    OperatorHost& host_;
    bool said_ = false;
};

class NoRealign : public RealignHook {
public:
    explicit NoRealign(OperatorHost& host) : host_(host) {}
    bool autoRunOriginData() override;

private:
    OperatorHost& host_;
};

enum class Outcome {
    Ok,         // measured, within tolerance (or not judged)
    Ng,         // measured, outside its tolerance
    Failed,     // a point was not found or not confirmed: the record is unchanged
    Excluded,   // measured, not judged ("X")
    Unchanged,  // nothing to measure (kind without points, relation whose references are gone)
};

struct RecordResult {
    int position = 0;
    Outcome outcome = Outcome::Ok;
};

// Where a record's time went (for the benchmark), milliseconds.
struct RecordTimes {
    double moves = 0.0;    // moves, settings and lights
    double waits = 0.0;    // the prescribed waits
    double compute = 0.0;  // point routines and rules
};

struct RecheckSummary {
    bool started = false;   // false: refused at the start checks (or a nested start)
    bool brokeOff = false;  // a move failed or a target was refused; the list changed under the run
    bool stopped = false;   // stopped by request or by the over-tolerance switch
    bool passedEnd = false; // the loop went past the last record
    int total = 0;          // records from the start position
    std::string message;    // why the run did not start or broke off
    std::vector<RecordResult> results;  // one per record reached
    std::vector<RecordTimes> times;     // one per record reached
    double seconds = 0.0;
    int count(Outcome o) const;
};

// A slot holds a real stage position: finite, not the empty value, not (0, 0).
bool realPosition(double x, double y);

// The judgement of view mode 1: value1 outside [nominal + lowerTol, nominal + upperTol] (the bounds
// pass).
bool outsideTolerance(const MeasureRecord& r);

class RecheckRun {
public:
    RecheckRun(MeasureList& list, measure::MeasureContext& machine, measure::AutoDetector& detector,
               RecheckHost& host, bool& active);

    RecheckSettings settings;
    LabelHook* labels = nullptr;  // null: the default that prints nothing (and says so once)

    // The run from `from` (list position) to the last record. A call while a run is active returns
    // at once with started = false.
    RecheckSummary run(int from);
    // sbtAutoRecheck released, Esc, S, the over-tolerance switch: the run stops at its next check.
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    bool active() const { return active_; }
    // The over-tolerance flag: set by a bad record, cleared by label printing.
    bool overTolerance() const { return overTolerance_; }
    void clearOverTolerance() { overTolerance_ = false; }

    // Go To: advance when the stage already stands on the record (and it is not the last), wait for
    // standstill, apply slot 0's settings, drive there. Returns the position driven to, or -1 when
    // nothing moved (empty or zero slot, refused move).
    int goTo(int position);

    // Auto Measure: appends a copy of the first recordsPerPart records (relation references
    // translated) and returns the position of the first copy; -1 when there is nothing to copy.
    static int appendPartCopy(MeasureList& list, OperatorHost* host);

private:
    enum class Visit { Done, NotFound, Stop, MoveFailed };
    struct Scope;

    Visit recheckRecord(MeasureRecord& work, RecordTimes& t);
    Visit automaticKind(MeasureRecord& w, RecordTimes& t);
    Visit manualKind(MeasureRecord& w, RecordTimes& t);
    // Settings of the slot, lights, move to its position (and its Z on Z machines), the waits.
    Visit arrive(const MeasureRecord& w, int slot, bool settle, RecordTimes& t);
    bool applySlotSettings(const MeasureRecord& w, int slot);
    void storeSlot(MeasureRecord& w, int slot, double x, double y);
    Visit circleAt(MeasureRecord& w, int slot, int set, measure::AutoResult& out, RecordTimes& t);
    int moveTo(double x, double y, double z, bool withZ);
    void waitMs(int ms, RecordTimes& t);
    void waitForHoming();
    void stopWith(const std::string& message);

    MeasureList& list_;
    measure::MeasureContext& machine_;
    measure::AutoDetector& detector_;
    RecheckHost& host_;
    bool& active_;
    bool stopRequested_ = false;
    bool overTolerance_ = false;
    std::string breakMessage_;
    NoLabels noLabels_;
};

}  // namespace z9::programs
