#pragma once
// The axis compensation run (ACSX, ACSY, ACSX2, ACSY2) as a core state machine: the stage steps
// along a glass ruler mark by mark, the mark centre is found six times at every stop and the scale
// reading of each mark is set against its true position. Bands stay in memory until Finish writes
// them; Cancel, a failed point or an abandoned run leave the files as they were and reload the
// tables from them. The machine and the mark finder come in through AcsSite.
//
//   AcsRun run(AcsAxis::X, service, coords);
//   run.begin();                                    // tables off, origin and angles cleared
//   auto band = run.measureBand(site, range, standard);
//   if (band.ok && run.acceptBand(&why)) run.finish(&why);  else run.cancel();
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "coords/acs_report.h"
#include "coords/compensation_files.h"
#include "coords/compensation_service.h"

namespace z9 {

// The machine side of a run.
class AcsSite {
public:
    virtual ~AcsSite() = default;
    // A fresh position read: the scale position in µm (tables are off during a run).
    virtual bool readScale(double& x, double& y) = 0;
    // One mark centre: the frame column (X run) or row (Y run) of the mark at the crosshair; nullopt
    // with `reason` when no single mark was found.
    virtual std::optional<double> markCentre(std::string* reason) = 0;
    // The calibration move ("A") to a workpiece position in µm; false when it failed.
    virtual bool moveCalibration(double x, double y) = 0;
    // "B": stops the stage.
    virtual void stop() = 0;
    virtual void settle(int ms) = 0;
    // The run button was released or the program is ending.
    virtual bool released() const { return false; }
};

// Points of one report pass at most.
inline constexpr int kMaxReportPoints = 10000;

// Start, end and interval of a run or report as typed (mm).
struct AcsRange {
    int startMm = 0, endMm = 600, intervalMm = 10;
    int points() const { return (endMm - startMm) / intervalMm + 1; }
};
// Checks the three edits of a run: whole numbers, interval > 0, start and end multiples of 10 (for a
// run; not for a report), (end − start) a multiple of the interval, at most maxPoints points; start
// and end swapped when start > end. False (language text 6037) otherwise, with `why`.
bool parseAcsRange(const std::string& start, const std::string& end, const std::string& interval, bool report,
                   int maxPoints, AcsRange& out, std::string* why = nullptr);

struct AcsPoint {
    int index = 0;
    double nominalUm = 0;   // true distance of the mark from mark 0
    double measuredUm = 0;  // measured − reference
    double errorUm = 0;     // measured − nominal
    double rawUm = 0;       // scale position of the mark
};

struct AcsBand {
    bool ok = false;
    std::string failure;  // "band 1 point 7: mark not found"
    int textId = 0;       // 6037 / 6048 for refused inputs
    double bandUm = 0;    // the other axis's scale position at point 0
    std::vector<AcsPoint> points;
    std::vector<double> raw, truth;  // what the band file holds
};

class AcsRun {
public:
    AcsRun(AcsAxis axis, CompensationService& service, CoordinateModel& coords, bool secondRun = false)
        : axis_(axis), service_(service), coords_(coords), second_(secondRun) {}

    AcsAxis axis() const { return axis_; }
    int bandsStored() const { return static_cast<int>(bands_.size()); }
    // The OK button's caption: "1 O.K.", "2 O.K.", …
    std::string okCaption() const { return std::to_string(bandsStored() + 1) + " O.K."; }

    // Set-up: both tables off, squareness 0 in memory, origin, angles and zoom offset cleared.
    void begin();
    // The run of one band from the current position; `calX`/`calY` px/mm; `standard` may be null.
    // Every point: settle, six mark centres combined (CountAvgOnCenter, mode 2). After the last
    // point the stage returns to the reference. `onPoint` sees each point as it is taken.
    AcsBand measureBand(AcsSite& site, const AcsRange& range, double calX, double calY, const GlassStandard* standard,
                        int settleMs = 1000, const std::function<void(const AcsPoint&)>& onPoint = {});
    // ButtonACSOK: keeps the band last measured in memory. Refused when no good band waits, its
    // point count differs from band 1's, or its file name (band position in mm) is taken.
    bool acceptBand(std::string* why = nullptr);
    // ButtonACSFinish: writes the band files, the main file last, drops the axis's other band files
    // and reloads every table and the squareness. Without a stored band it is Cancel (true).
    bool finish(std::string* why = nullptr);
    // ButtonACSCancel and every abort: nothing written, tables and squareness reloaded from the files.
    void cancel();

    // The messages of the last reload.
    const std::vector<CompensationMessage>& reloadMessages() const { return reload_; }

private:
    void reload();
    AcsAxis axis_;
    CompensationService& service_;
    CoordinateModel& coords_;
    bool second_;
    int points_ = 0;
    int intervalMm_ = 10;
    std::optional<AcsBand> pending_;
    std::vector<AcsBand> bands_;
    std::vector<CompensationMessage> reload_;
};

// The report pass (SpeedButtonACSReportDo): the tables stay on and `site` reads workpiece positions;
// row i + 1 of `report` per point. False with `failure` ("point 7: mark not found") when a point
// fails: the report is then incomplete and must not be saved or printed.
bool measureReport(AcsSite& site, AcsAxis axis, const AcsRange& range, double calX, double calY, int settleMs,
                   PrecisionReport& report, std::string* failure = nullptr,
                   const std::function<void(int, const ReportRow&)>& onRow = {});

}  // namespace z9
