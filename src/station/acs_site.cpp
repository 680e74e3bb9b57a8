/*
 * Connects the station to a procedure that finds marks along one axis. It gives that procedure a
 * rectangular aid, reads the stage position with retries, finds the centre of a mark in the
 * current frame and can draw its outline. It also centres the stage on a nearby mark, moves with
 * retries, and reports when the button is released.
 */
#include "station/acs_site.h"

#include <cmath>

#include "measure/frame_levels.h"
#include "measure/measure_session.h"
#include "measure/trace_stripe.h"
#include "station/station.h"

namespace z9 {

void StationAcsSite::setUp() {
    s_.coords.alignedAngle = s_.coords.angleOffset = s_.coords.rotationAngle = 0.0;
    s_.aid.shape = AidShape::Rectangle;
    s_.aid.rectS = 0;
    // The aid is a narrow box: 30 by 200 for the X axis and 200 by 30 for Y.
    s_.aid.rectEx = axis_ == AcsAxis::X ? 30 : 200;
    s_.aid.rectEy = axis_ == AcsAxis::X ? 200 : 30;
    s_.view().aidChanged();
}

bool StationAcsSite::readScale(double& x, double& y) {
    // A request left unanswered on a busy computer is asked again, as the measuring procedure does.
    if (s_.options().machineLink) {
        bool read = false;
        // Up to five reads with 50 ms between them. Without a machine link, the stored coordinates
        // are used unchanged.
        for (int attempt = 0; attempt < 5 && !read; ++attempt) {
            if (attempt > 0) s_.host().delayMs(50);
            read = s_.link.readPosition();
        }
        if (!read) return false;
    }
    x = workpiece ? s_.coords.workX : s_.coords.scaleX;
    y = workpiece ? s_.coords.workY : s_.coords.scaleY;
    return true;
}

std::optional<double> StationAcsSite::markCentre(std::string* reason) {
    if (!s_.grabFrame()) {
        if (reason) *reason = "no frame";
        return std::nullopt;
    }
    const GrayImage& gray = s_.grabber.gray;
    if (s_.vision().autoLevels) measure::applyAutomaticLevels(s_.gray, gray);
    if (!drawTrace) {
        double c = 0.0;
        if (!measure::markCentre(gray, 352, 240, 2 * s_.aid.rectHalfWidth(), 2 * s_.aid.rectHalfHeight(), s_.gray, c,
                                 reason))
            return std::nullopt;
        return c;
    }
    measure::MarkFound m;
    const bool found =
        measure::findMark(gray, 352, 240, 2 * s_.aid.rectHalfWidth(), 2 * s_.aid.rectHalfHeight(), s_.gray, m, reason);
    // The marks are cleared before every search, so a failed search leaves no old outline on
    // screen.
    measure::FoundMarks& marks = s_.session.detector.marks;
    marks.clear();
    if (found) {
        marks.traceColour = s_.aid.penColour;
        marks.outline = {m.edges.firstPoints, m.edges.secondPoints};
    }
    if (s_.view().videoPageActive()) {
        s_.view().refreshView();
        s_.host().pumpEvents();
        // Pauses only after a vertical mark is found, so its outline stays visible for a moment.
        if (found && m.vertical) s_.host().delayMs(measure::kTraceFeedbackMs);
    }
    if (!found) return std::nullopt;
    // A vertical mark yields its x centre, any other mark its y centre.
    return m.vertical ? m.centre.x : m.centre.y;
}

void StationAcsSite::clearTrace() {
    s_.session.detector.marks.clear();
    s_.view().refreshView();
}

bool StationAcsSite::centreOnMark(std::string* reason) {
    const bool x = axis_ == AcsAxis::X;
    const int half = x ? s_.aid.rectHalfWidth() : s_.aid.rectHalfHeight();
    // Succeeds only when a measurement shows the mark close enough, so a second correction move is
    // never checked and the method ends in failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!s_.grabFrame()) break;
        const GrayImage& gray = s_.grabber.gray;
        if (s_.vision().autoLevels) measure::applyAutomaticLevels(s_.gray, gray);
        std::optional<double> found;
        // The search offsets go 0, 2, -2, 4, -4 and so on until a positive offset passes half-2.
        // With half=6 the offsets tried are 0, 2, -2, 4 and -4.
        for (int d = 0; d <= half - 2 && !found; d = d > 0 ? -d : -d + 2) {
            double c = 0.0;
            if (measure::markCentre(gray, 352 + (x ? d : 0), 240 + (x ? 0 : d), 2 * s_.aid.rectHalfWidth(),
                                    2 * s_.aid.rectHalfHeight(), s_.gray, c, nullptr))
                found = c;
        }
        if (!found) break;
        double px = 0, py = 0;
        if (!readScale(px, py)) break;
        const auto& cal = s_.calibration.current();
        // The pixel distance from the crosshair is scaled by 1000/cal. Rows grow downwards, so the
        // y offset is negated. A mark at 361 with calX=200 gives 10*1000/200=50.
        const double off = x ? (*found - 351.0) * 1000.0 / cal.calX : -(*found - 239.0) * 1000.0 / cal.calY;
        if (std::abs(off) < 0.5) return true;
        const double wx = s_.coords.workX + (x ? off : 0.0), wy = s_.coords.workY + (x ? 0.0 : off);
        if (!moveCalibration(wx, wy)) break;
        settle(200);
    }
    if (reason) *reason = "no mark near the crosshair";
    return false;
}

bool StationAcsSite::moveCalibration(double x, double y) {
    // A move that did not arrive (a position request unanswered or the wait run out on a busy
    // computer) is made again from where the stage stands, at most three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) s_.host().delayMs(50);
        // A failed position read skips the move, but the attempt still counts.
        if (s_.options().machineLink && !s_.link.readPosition()) continue;
        const int r = s_.link.moveToXY(x, y, true);
        // A move with nothing to do counts as arrived.
        if (r == kMoveDone || r == kMoveNothingToDo) return true;
    }
    return false;
}

void StationAcsSite::stop() { s_.link.sendBreak(); }

void StationAcsSite::settle(int ms) {
    if (ms > 0) s_.host().delayMs(ms);
}

// Terminating the host also counts as a release, so a waiting loop can end.
bool StationAcsSite::released() const { return !buttonDown || s_.host().terminating(); }

void reloadCompensation(Station& s) {
    CompensationService service(s.home.file("CAL"));
    for (const auto& m : service.loadAll(s.coords)) s.host().showMessage(m.text());
}

}  // namespace z9
