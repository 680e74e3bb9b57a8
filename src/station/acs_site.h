#pragma once
// The Station side of the stage error compensation: the machine and the mark centre finder of a run
// or a report (coords/acs_run.h), the set-up of the aid for a run, and the reload of every table.
//
//   StationAcsSite site(station, AcsAxis::X);
//   site.setUp();                                   // rotation 0, rectangle aid 60 × 400 px
//   AcsRun run(AcsAxis::X, station.compensation, station.coords);
//   run.begin();
//   run.measureBand(site, range, cal.calX, cal.calY, standard, settleMs);
#include <optional>
#include <string>

#include "coords/acs_run.h"

namespace z9 {

class Station;

class StationAcsSite : public AcsSite {
public:
    StationAcsSite(Station& station, AcsAxis axis) : s_(station), axis_(axis) {}
    // Rotation 0 and the rectangle aid (s 0; ex 30, ey 200 for X; ex 200, ey 30 for Y).
    void setUp();

    bool readScale(double& x, double& y) override;
    // MarkCentre: grabs the whole frame (automatic levels renew the thresholds), traces the mark from
    // the seed (352, 240) in the rectangle aid's window, refines both edges to sub-pixel lines.
    std::optional<double> markCentre(std::string* reason) override;
    bool moveCalibration(double x, double y) override;
    // Puts the crosshair on the mark nearest to it within the aid's window (the operator's placing
    // of mark 0): seeds beside the crosshair are tried, the stage moves onto the found centre.
    bool centreOnMark(std::string* reason = nullptr);
    void stop() override;
    void settle(int ms) override;
    bool released() const override;

    // The run button: released() is true once this is cleared (the window's toggle button).
    bool buttonDown = true;
    // The report reads workpiece positions (tables on); a run reads the scale.
    bool workpiece = false;
    // The window's runs: every traced mark is drawn on the live picture in the overlay pen colour
    // (both traced edges), a vertical mark's trace held for a moment, as the finders' feedback is.
    bool drawTrace = false;
    // Takes the last trace off the live picture.
    void clearTrace();

private:
    Station& s_;
    AcsAxis axis_;
};

// The tables, the second-run files and the squareness reloaded from the home's CAL folder; the
// messages are shown through the host.
void reloadCompensation(Station& s);

}  // namespace z9
