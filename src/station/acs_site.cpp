#include "station/acs_site.h"

#include "measure/frame_levels.h"
#include "measure/trace_stripe.h"
#include "station/station.h"

namespace z9 {

void StationAcsSite::setUp() {
    s_.coords.alignedAngle = s_.coords.angleOffset = s_.coords.rotationAngle = 0.0;
    s_.aid.shape = AidShape::Rectangle;
    s_.aid.rectS = 0;
    s_.aid.rectEx = axis_ == AcsAxis::X ? 30 : 200;
    s_.aid.rectEy = axis_ == AcsAxis::X ? 200 : 30;
    s_.view().aidChanged();
}

bool StationAcsSite::readScale(double& x, double& y) {
    if (s_.options().machineLink && !s_.link.readPosition()) return false;
    x = s_.coords.scaleX;
    y = s_.coords.scaleY;
    return true;
}

std::optional<double> StationAcsSite::markCentre(std::string* reason) {
    if (!s_.grabFrame()) {
        if (reason) *reason = "no frame";
        return std::nullopt;
    }
    const GrayImage& gray = s_.grabber.gray;
    if (s_.vision().autoLevels) measure::applyAutomaticLevels(s_.gray, gray);
    double c = 0.0;
    if (!measure::markCentre(gray, 352, 240, 2 * s_.aid.rectHalfWidth(), 2 * s_.aid.rectHalfHeight(), s_.gray, c,
                             reason))
        return std::nullopt;
    return c;
}

bool StationAcsSite::moveCalibration(double x, double y) {
    const int r = s_.link.moveToXY(x, y, true);
    return r == kMoveDone || r == kMoveNothingToDo;
}

void StationAcsSite::stop() { s_.link.sendBreak(); }

void StationAcsSite::settle(int ms) {
    if (ms > 0) s_.host().delayMs(ms);
}

bool StationAcsSite::released() const { return !buttonDown || s_.host().terminating(); }

void reloadCompensation(Station& s) {
    CompensationService service(s.home.file("CAL"));
    for (const auto& m : service.loadAll(s.coords)) s.host().showMessage(m.text());
}

}  // namespace z9
