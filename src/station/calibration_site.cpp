/*
 * Puts a Station's stage, camera and measurement set-up behind the calibration and alignment
 * interfaces, and makes the changes to the calibration, the zoom step and the alignment records.
 * The rig moves through the controller link and reads work positions from the coordinate model.
 * Its mark finder grabs a frame, traces a mark from a seed pixel and refuses shapes that are not
 * round. The alignment site builds on the rig: a circle point adds the found centre's frame offset
 * to the position just read. The calibration changes check their values and write their file
 * before setting anything, so a refusal leaves the run unchanged.
 */
#include "station/calibration_site.h"

#include <cmath>
#include <memory>

#include "coords/ccd_files.h"
#include "geometry/circle_rl.h"
#include "geometry/region_trace.h"
#include "station/station.h"

namespace z9 {

// ---------------------------------------------------------------- rig and detector

bool StationCalibrationRig::moveBy(double dx, double dy) {
    // Both "done" and "nothing to do" (a zero move) count as success; any other result code is a
    // failed move.
    const int r = s_.link.moveByScale(false, dx, dy);
    return r == kMoveDone || r == kMoveNothingToDo;
}

bool StationCalibrationRig::moveTo(double x, double y) {
    const int r = s_.link.moveToXY(x, y);
    return r == kMoveDone || r == kMoveNothingToDo;
}

bool StationCalibrationRig::readPosition(double& x, double& y) {
    // Without the machine link nothing is read and the last converted work position is returned;
    // with it, a failed read returns false and leaves x and y untouched.
    if (s_.options().machineLink && !s_.link.readPosition()) return false;
    x = s_.coords.workX;
    y = s_.coords.workY;
    return true;
}

void StationCalibrationRig::settle(int ms) {
    // Zero or negative waits return at once.
    if (ms > 0) s_.host().delayMs(ms);
}

bool StationCalibrationRig::stopped() const { return s_.host().terminating(); }

std::optional<MarkFound> StationCalibrationRig::findMark(int x, int y) {
    // Every call grabs a fresh frame, so the mark is found in what the camera sees now; a failed
    // grab gives nullopt.
    if (!s_.grabFrame()) return std::nullopt;
    const GrayImage& gray = s_.grabber.gray;
    auto scd = std::make_unique<ScdPair>();
    int first = 0, last = 0, polarity = -1;
    // The trace uses the current black and white levels, which the grab may just have renewed.
    if (!GetCircleRLData(gray, gray.width, gray.height, x, y, *scd, first, last, s_.gray.black, s_.gray.white, polarity, 4))
        return std::nullopt;
    int minCol = 0, maxCol = 0, cx = 0, cy = 0, r = 0;
    long long sumX = 0, sumY = 0, area = 0;
    MarkFound m;
    // The fit yields whole-pixel values and the real-valued centre and radius in m; wholeR keeps
    // the whole-pixel radius beside them.
    CalCircleRLData(*scd, first, last, minCol, maxCol, cx, cy, r, sumX, sumY, area, m.cx, m.cy, m.r);
    m.wholeR = r;
    // A mark is round and not a speck: the traced area must match the fitted circle (an empty frame
    // with its levels set inside the noise traces ragged specks), and the radius be a few pixels.
    if (!(m.r >= 3.0) || !std::isfinite(m.cx) || !std::isfinite(m.cy)) return std::nullopt;
    // Example: fitted r = 10 px gives a circle area of 314.16 px²; a traced area of 300 px² gives
    // 0.95 and is accepted, a ragged area of 200 px² gives 0.64 and is refused.
    const double roundness = static_cast<double>(area) / (3.141592653589793 * m.r * m.r);
    if (roundness < 0.85 || roundness > 1.15) return std::nullopt;
    (void)settleMs_;
    return m;
}

// ---------------------------------------------------------------- alignment site

std::optional<TakenPoint> StationAlignmentSite::circlePoint(bool centre) {
    // Only the rig's position read and mark finder are used here; the waits go through this site's
    // settle().
    StationCalibrationRig rig(s_, 0);
    double x = 0, y = 0;
    // The position is read first so that the coordinate model the point is built from is current.
    if (!rig.readPosition(x, y)) return std::nullopt;
    auto m = rig.findMark(352, 240);
    if (!m) return std::nullopt;
    const CcdCalibration& cal = s_.calibration.current();
    if (centre) {
        // Centring: the stage moves by the found centre's offset, waits, then reads and finds
        // again, so the final mark stands near the crosshair. The move's result is not checked;
        // the second find decides.
        const XY off = CoordinateModel::frameOffset(m->cx, m->cy, cal);
        rig.moveBy(off.x, off.y);
        settle(200);
        if (!rig.readPosition(x, y)) return std::nullopt;
        m = rig.findMark(352, 240);
        if (!m) return std::nullopt;
    }
    const XY off = CoordinateModel::frameOffset(m->cx, m->cy, cal);
    // Example: r = 12.5 px at a mean 2.0 µm per pixel gives a 50 µm diameter; recordOf() stores it
    // for a circle record.
    lastDiameterUm_ = 2.0 * m->r * cal.meanUmPerPixel();
    const CoordinateModel& c = s_.coords;
    TakenPoint p;
    // Built from the coordinate model, not the locals x and y; the offset shifts machine and scale
    // positions alike, while Z is taken as read.
    p.point = {c.machineX + off.x, c.machineY + off.y, c.workZ, c.scaleX + off.x, c.scaleY + off.y};
    p.scaleZ = c.scaleZ;
    return p;
}

std::optional<TakenPoint> StationAlignmentSite::takePoint() {
    // The kind set up in the list decides: the automatic circle takes the found centre without
    // centring, every other kind the crosshair.
    if (s_.list.currentKind == kAutoCircleKind) {
        auto p = circlePoint(false);
        if (!p) showMessage("No circle was found under the crosshair: no point was taken.");
        return p;
    }
    auto p = crosshairPoint();
    if (!p) showMessage("The position could not be read: no point was taken.");
    return p;
}

std::optional<TakenPoint> StationAlignmentSite::crosshairPoint() {
    if (s_.options().machineLink && !s_.link.readPosition()) return std::nullopt;
    const CoordinateModel& c = s_.coords;
    TakenPoint p;
    p.point = {c.machineX, c.machineY, c.workZ, c.scaleX, c.scaleY};
    p.scaleZ = c.scaleZ;
    return p;
}

OriginalRecord StationAlignmentSite::recordOf(int, const TakenPoint& at) {
    OriginalRecord r;
    const int kind = s_.list.currentKind;
    // The active level decides both threshold and polarity: white gives polarity 1, black polarity
    // 0.
    r.threshold = s_.gray.whiteActive ? s_.gray.white : s_.gray.black;
    r.polarity = s_.gray.whiteActive ? 1 : 0;
    r.scaleX = at.point.scaleX;
    r.scaleY = at.point.scaleY;
    r.z = at.point.workZ;
    // A circle record keeps the diameter of the last circlePoint(); an edge record keeps 0.
    if (kind == kAutoCircleKind || kind == kAutoEdgeKind) {
        r.kind = kind;
        r.value1 = kind == kAutoCircleKind ? lastDiameterUm_ : 0.0;
    } else {
        const CcdCalibration& cal = s_.calibration.current();
        // Any other kind is stored as a manual point whose value is the aid circle's diameter in
        // µm: circleR 10 px at 2.0 and 2.0 µm per pixel gives 10 × 4.0 = 40 µm.
        r.kind = kManualPointKind;
        r.value1 = s_.aid.circleR * (cal.umPerPixelX + cal.umPerPixelY);
    }
    return r;
}

void StationAlignmentSite::recordStored(int step, const OriginalRecord& r) {
    // The reverse of loadAlignmentRecords(): the alignment record goes into the list's original
    // data at the step's slot, all other fields zero.
    MeasureRecord m = MeasureRecord::zero();
    m.kind = r.kind;
    m.grayThreshold = r.threshold;
    m.thresholdPolarity = static_cast<std::int16_t>(r.polarity);
    m.x[0] = r.scaleX;
    m.y[0] = r.scaleY;
    m.z[0] = r.z;
    m.value1 = r.value1;
    m.id = r.marker;
    s_.list.originalData[static_cast<std::size_t>(step)] = m;
}

void StationAlignmentSite::showMessage(const std::string& text) { s_.host().showMessage(text); }

bool StationAlignmentSite::goToRecord(const OriginalRecord& r) {
    // Kind 0 in a stored record is read as a manual point.
    s_.list.currentKind = r.kind == 0 ? kManualPointKind : r.kind;
    // Polarity 1 selects white and keeps the present white level when the stored one is not
    // positive; otherwise black is selected only for a positive stored threshold, so a zero record
    // leaves the levels alone.
    if (r.polarity == 1) {
        s_.gray.whiteActive = true;
        s_.gray.white = r.threshold > 0 ? r.threshold : s_.gray.white;
    } else if (r.threshold > 0) {
        s_.gray.whiteActive = false;
        s_.gray.black = r.threshold;
    }
    const int moved = s_.link.moveByScale(true, r.scaleX, r.scaleY);
    if (moved != kMoveDone && moved != kMoveNothingToDo) return false;
    // Z is driven only on machine types above 5.
    if (s_.config.machineType > 5) {
        const int z = s_.link.moveToZ(r.z);
        if (z != kMoveDone && z != kMoveNothingToDo) return false;
    }
    return true;
}

std::optional<TakenPoint> StationAlignmentSite::measureRecord(int step, const OriginalRecord& r) {
    // Kind 0 is read as a manual point, as in goToRecord().
    const int kind = r.kind == 0 ? kManualPointKind : r.kind;
    if (kind == kAutoCircleKind) {
        // The re-check delay is replaced by the site's settleMs when that is ≥ 0 (see waitMs()).
        settle(s_.config.autoRecheckDelayTime);
        return circlePoint(true);
    }
    if (kind == kAutoEdgeKind) {
        // The plate edge in the rectangle window; the stage is driven onto its midpoint, which is
        // then the point.
        measure::AutoResult edge;
        if (!s_.session.detector.linePoint(edge, true)) return std::nullopt;
        settle(s_.config.autoRecheckDelayTime);
        auto p = crosshairPoint();
        if (!p) return std::nullopt;
        // The found midpoint itself, not where the move stopped (within its few counts).
        const CoordinateModel& c = s_.coords;
        const XY m = c.rotateToMachine(edge.x, edge.y);
        // Example: the midpoint maps to machine X 1000.0 µm, the read gives 998.5 µm: dx = 1.5 is
        // added to both machine and scale X, so the point is the midpoint exactly.
        const double dx = m.x + c.workOriginX - p->point.machineX, dy = m.y + c.workOriginY - p->point.machineY;
        p->point.machineX += dx;
        p->point.machineY += dy;
        p->point.scaleX += dx;
        p->point.scaleY += dy;
        return p;
    }
    // A point taken by hand needs the operator to confirm it; without a confirmer the record is
    // refused with a message.
    if (!scanArea_) {
        showMessage("Auto Run Original Data: a point taken by hand is confirmed in the scan-area dialog, which "
                    "only the window shows; align this workpiece with the alignment panels.");
        return std::nullopt;
    }
    if (!scanArea_->confirmAlignmentPoint(step)) return std::nullopt;
    return crosshairPoint();
}

void StationAlignmentSite::settle(int ms) {
    // With settleMs ≥ 0 that value replaces ms; a result of 0 means no wait.
    const int w = waitMs(ms);
    if (w > 0) s_.host().delayMs(w);
}

bool StationAlignmentSite::stopped() const { return s_.host().terminating(); }

// ---------------------------------------------------------------- calibration changes

bool storeCalibration(Station& s, double calX, double calY, CalibrationTarget target, std::string* why) {
    const CcdCalibration& now = s.calibration.current();
    // A one-axis target keeps the other axis's present value, so the check and the file see a
    // complete pair.
    if (target == CalibrationTarget::XOnly) calY = now.calY;
    if (target == CalibrationTarget::YOnly) calX = now.calX;
    if (auto problem = calibrationProblem(calX, calY)) {
        if (why) *why = *problem;
        return false;
    }
    // The lens display divisor is kept; only the two scales change.
    const CcdCalibration next = CcdCalibration::from(calX, calY, now.showFactor);
    // The file is written before the calibration is set: a failed write leaves the run's
    // calibration unchanged.
    if (!writeCcdCalibration(s.home.file(kCcdCalibrationFileName), next, &s.host())) {
        if (why) *why = kCcdCalibrationWriteMessage;
        return false;
    }
    s.calibration.set(next);
    // Only the targeted axes reach the picture calibration.
    if (target != CalibrationTarget::YOnly) s.picture.calX = calX;
    if (target != CalibrationTarget::XOnly) s.picture.calY = calY;
    return true;
}

bool loadNamedCalibration(Station& s, const std::string& path) {
    const CcdFileRead r = readCcdFile(path);
    if (r.status != CcdFileStatus::Loaded) {
        // The message tells an unreadable file from one that holds no calibration.
        s.host().showMessage(r.status == CcdFileStatus::Unreadable ? ccdUnreadableMessage() : ccdNotCalibrationMessage());
        return false;
    }
    // setScale() keeps the present display divisor and notifies every listener; nothing is
    // written.
    s.calibration.setScale(r.values.calX, r.values.calY);
    return true;
}

bool storeLensValue(Station& s, double lensValue, std::string* why) {
    const CcdCalibration& now = s.calibration.current();
    // The factor is computed from the present magnification; nullopt means the value was refused.
    const auto factor = lensDisplayFactor(now.magnification, lensValue);
    if (!factor) {
        if (why) *why = "The lens value must be a number greater than 0.";
        return false;
    }
    // The scales stay; only the display factor changes, and it is written before it is set.
    const CcdCalibration next = CcdCalibration::from(now.calX, now.calY, *factor);
    if (!writeCcdCalibration(s.home.file(kCcdCalibrationFileName), next, &s.host())) {
        if (why) *why = kCcdCalibrationWriteMessage;
        return false;
    }
    s.calibration.set(next);
    return true;
}

void clearRotation(Station& s) { s.coords.alignedAngle = s.coords.angleOffset = s.coords.rotationAngle = 0.0; }

bool selectZoomStep(Station& s, int index) {
    ZoomTable& t = s.zoomTable;
    // Out-of-range indexes, negative ones included, are refused before anything moves.
    if (index < 0 || index >= static_cast<int>(t.entries.size())) return false;
    const ZoomEntry e = t.entries[static_cast<std::size_t>(index)];
    if (calibrationProblem(e.calX, e.calY)) return false;
    // The axes move before any state changes, so a failed move leaves the current step, offsets
    // and calibration as they were.
    const int moved = s.link.moveZoomAxes(e.focus, e.lens);
    if (moved != kMoveDone && moved != kMoveNothingToDo) return false;
    t.current = index;
    s.coords.zoomOffsetX = e.offsetX;
    s.coords.zoomOffsetY = e.offsetY;
    s.coords.zoomTableLoaded = true;
    s.calibration.setScale(e.calX, e.calY);
    return true;
}

bool finishZoomRecording(Station& s) {
    // nullopt when nothing was recorded.
    auto table = s.zoomRecorder.ok();
    if (!table) return false;
    // Written before the swap: a failed write keeps the live table.
    if (!writeZoomTable(s.home.file(kZoomFileName), *table, &s.host())) return false;
    s.zoomTable = std::move(*table);
    s.zoomTable.current = 0;
    // An empty recorded table leaves the zoom table marked as not loaded.
    s.coords.zoomTableLoaded = !s.zoomTable.empty();
    return true;
}

void recordAlignmentStep(Station& s, int step) {
    // Only steps 0 to 2 are recorded; others are ignored.
    if (step < 0 || step > 2) return;
    StationAlignmentSite site(s);
    const CoordinateModel& c = s.coords;
    // No fresh read: the point is the position last read into the coordinate model.
    TakenPoint p;
    p.point = {c.machineX, c.machineY, c.workZ, c.scaleX, c.scaleY};
    p.scaleZ = c.scaleZ;
    const OriginalRecord r = site.recordOf(step, p);
    s.alignment.records[static_cast<std::size_t>(step)] = r;
    site.recordStored(step, r);
}

void loadAlignmentRecords(Station& s) {
    // The first three list records are the original data; each becomes the alignment record of the
    // same step.
    for (std::size_t i = 0; i < 3; ++i) {
        const MeasureRecord& m = s.list.originalData[i];
        OriginalRecord& r = s.alignment.records[i];
        r.kind = m.kind;
        r.threshold = m.grayThreshold;
        r.polarity = m.thresholdPolarity;
        r.scaleX = m.x[0];
        r.scaleY = m.y[0];
        r.z = m.z[0];
        r.value1 = m.value1;
        r.marker = m.id;
    }
}

bool autoRunOriginData(Station& s, int settleMs, ScanAreaConfirm* scanArea) {
    // The alignment records are refreshed from the list first, so the run repeats what the loaded
    // data file stores.
    loadAlignmentRecords(s);
    StationAlignmentSite site(s, settleMs, scanArea);
    const int kind = s.list.currentKind;
    // A negative settleMs means 500 ms for the alignment routine, while the site then keeps each
    // wait's own length.
    const bool ok = autoRunOriginData(s.coords, s.alignment, site, settleMs < 0 ? 500 : settleMs);
    // goToRecord() changes the list's current kind; the kind set up before the run is restored.
    s.list.currentKind = kind;
    // A final read brings the coordinate model up to the stage's position; its result is not
    // checked.
    s.link.readPosition();
    return ok;
}

}  // namespace z9

namespace z9 {

bool markLensCentre(Station& s, double machineX, double machineY) {
    if (!s.zoomRecorder.isOpen()) return false;
    bool newReference = false;
    s.zoomRecorder.markCentre(machineX, machineY, &newReference);
    // The recorder says when this centre became its reference; the configuration then takes it, so
    // it is written with the configuration.
    if (newReference) {
        s.config.zoomCompenBaseX = s.zoomRecorder.referenceX();
        s.config.zoomCompenBaseY = s.zoomRecorder.referenceY();
    }
    return true;
}

bool takeLensCentre(Station& s, const measure::AutoResult& found) {
    // Workpiece µm back to machine µm: the frame's rotation undone, its origin added.
    const CoordinateModel& c = s.coords;
    const XY m = c.rotateToMachine(found.x, found.y);
    return markLensCentre(s, m.x + c.workOriginX, m.y + c.workOriginY);
}

}  // namespace z9
