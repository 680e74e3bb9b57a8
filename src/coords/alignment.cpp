/*
 * Keeps the work origin and workpiece angle in the CoordinateModel and the three original-data
 * records in AlignmentState, with all machine work done through AlignmentSite. The panels take
 * points with takePoint and store each record at once, but change the model only on ok. AnglePanel
 * moves through First, Second and Ready, and returns to First on ok or cancel. autoRunOriginData
 * replays the records to retake all three points, and applyOriginalData rebuilds the frame from a
 * file; both end in applyAlignedAngle.
 */
#include "coords/alignment.h"

#include <cmath>

namespace z9 {

namespace {

void storeRecord(AlignmentState& state, AlignmentSite& site, int step, const OriginalRecord& r) {
    // The state is written before the site is told, so the site sees the stored record.
    state.records[static_cast<std::size_t>(step)] = r;
    site.recordStored(step, r);
}

void record(AlignmentState& state, AlignmentSite& site, int step, const TakenPoint& at) {
    // The site builds the record from its current measurement set-up; it is then stored like any
    // other.
    storeRecord(state, site, step, site.recordOf(step, at));
}

}  // namespace

void applyAlignedAngle(CoordinateModel& coords, double degrees) {
    coords.alignedAngle = degrees;
    coords.rotationAngle = degrees;
    // Setting an alignment drops any typed angle offset, so rotation equals the aligned angle.
    coords.angleOffset = 0.0;
}

bool applyAngleInput(CoordinateModel& coords, std::string_view text) {
    const auto e = parseAngleInput(text);
    if (!e) return false;
    coords.angleOffset = *e;
    // The turn is added to the aligned angle, not to the current rotation, so a second typed angle
    // replaces the first rather than adding to it.
    coords.rotationAngle = coords.alignedAngle + angleInputTurn(*e);
    return true;
}

// ---------------------------------------------------------------- origin

std::optional<TakenPoint> OriginPanel::set() { return site_.takePoint(); }

bool OriginPanel::ok() {
    const auto p = site_.takePoint();
    if (!p) return false;
    // Only the origin record (step 0) and the origin change; the angle and alignment points stay.
    record(state_, site_, 0, *p);
    coords_.workOriginX = p->point.machineX;
    coords_.workOriginY = p->point.machineY;
    coords_.workOriginZ = p->scaleZ;
    return true;
}

// ---------------------------------------------------------------- two-point alignment

bool AnglePanel::first() {
    // Out of order calls are refused until ok or cancel returns the panel to First.
    if (stage_ != Stage::First) return false;
    const auto p = site_.takePoint();
    if (!p) return false;
    pendingFirst_ = p;
    // The record is stored now, so it survives cancel.
    record(state_, site_, 1, *p);
    stage_ = Stage::Second;
    return true;
}

bool AnglePanel::originAndFirst() {
    if (stage_ != Stage::First) return false;
    const auto p = site_.takePoint();
    if (!p) return false;
    pendingOrigin_ = p;
    // One point serves as both origin and first point, stored as records 0 and 1.
    pendingFirst_ = p;
    record(state_, site_, 0, *p);
    record(state_, site_, 1, *p);
    stage_ = Stage::Second;
    return true;
}

bool AnglePanel::second() {
    if (stage_ != Stage::Second) return false;
    const auto p = site_.takePoint();
    if (!p) return false;
    pendingSecond_ = p;
    record(state_, site_, 2, *p);
    OriginalRecord marked = state_.records[1];
    // Record 1 is rewritten with the rule as its marker; autoRunOriginData reads marker 1 as
    // horizontal and any other value as vertical.
    marked.marker = static_cast<int>(rule_);
    storeRecord(state_, site_, 1, marked);
    const PlanePoint a{pendingFirst_->point.machineX, pendingFirst_->point.machineY};
    const PlanePoint b{p->point.machineX, p->point.machineY};
    // alignmentAngle gives radians; the pending angle is kept in degrees.
    pendingAngle_ = alignmentAngle(rule_, a, b) * kDegreesPerRadian;
    stage_ = Stage::Ready;
    return true;
}

bool AnglePanel::ok() {
    if (stage_ != Stage::Ready || !pendingFirst_ || !pendingSecond_ || !pendingAngle_) {
        site_.showMessage("Take both alignment points first.");
        return false;
    }
    const double d = std::hypot(pendingSecond_->point.machineX - pendingFirst_->point.machineX,
                                pendingSecond_->point.machineY - pendingFirst_->point.machineY);
    // Example: points 0.6 µm apart are refused, since no direction can be taken from them.
    if (d < kMinAlignmentBaselineUm) {
        site_.showMessage("The two alignment points lie on top of each other: no angle can be taken from them.");
        return false;
    }
    // The origin changes only when originAndFirst was used.
    if (pendingOrigin_) {
        coords_.workOriginX = pendingOrigin_->point.machineX;
        coords_.workOriginY = pendingOrigin_->point.machineY;
        coords_.workOriginZ = pendingOrigin_->scaleZ;
    }
    applyAlignedAngle(coords_, *pendingAngle_);
    state_.firstPoint = pendingFirst_->point;
    state_.secondPoint = pendingSecond_->point;
    // On success cancel clears the pending values and returns the panel to First.
    cancel();
    return true;
}

void AnglePanel::cancel() {
    pendingOrigin_.reset();
    pendingFirst_.reset();
    pendingSecond_.reset();
    pendingAngle_.reset();
    stage_ = Stage::First;
}

// ---------------------------------------------------------------- files

OriginalDataFile originalDataOf(const CoordinateModel& coords, const AlignmentState& state, AlignmentRule rule) {
    OriginalDataFile f;
    f.zeroX = coords.workOriginX;
    f.zeroY = coords.workOriginY;
    f.zeroZ = coords.workOriginZ;
    f.first = state.firstPoint;
    f.second = state.secondPoint;
    f.rule = rule;
    return f;
}

void applyOriginalData(CoordinateModel& coords, AlignmentState& state, const OriginalDataFile& f) {
    coords.workOriginX = f.zeroX;
    coords.workOriginY = f.zeroY;
    coords.workOriginZ = f.zeroZ;
    state.firstPoint = f.first;
    state.secondPoint = f.second;
    // The angle is recomputed from the file's two points and rule, and the angle offset is
    // cleared.
    const double a = alignmentAngle(f.rule, {f.first.machineX, f.first.machineY}, {f.second.machineX, f.second.machineY});
    applyAlignedAngle(coords, a * kDegreesPerRadian);
}

// ---------------------------------------------------------------- automatic re-alignment

bool autoRunOriginData(CoordinateModel& coords, AlignmentState& state, AlignmentSite& site, int waitMs) {
    // hasRecords looks only at records 1 and 2, so an all-zero origin record does not count as
    // missing.
    if (!state.hasRecords()) {
        site.showMessage(kNoOriginalDataMessage);
        return false;
    }
    std::array<TakenPoint, 3> taken;
    static const char* const kNames[] = {"origin", "first point", "second point"};
    for (int step = 0; step < 3; ++step) {
        // Stopping returns false with no message and the frame unchanged.
        if (site.stopped()) return false;
        const OriginalRecord& r = state.records[static_cast<std::size_t>(step)];
        auto failed = [&](const char* what) {
            site.showMessage(std::string("Auto Run Original Data: ") + what + " at the " + kNames[step] +
                             "; the workpiece frame is unchanged.");
            return false;
        };
        if (!site.goToRecord(r)) return failed("the stage did not reach the point");
        const auto p = site.measureRecord(step, r);
        if (!p) return failed("the element was not found");
        // The settle time follows each measurement, before the next record is visited.
        site.settle(waitMs);
        taken[static_cast<std::size_t>(step)] = *p;
    }
    const AlignmentRule rule = state.records[1].marker == 1 ? AlignmentRule::Horizontal : AlignmentRule::Vertical;
    const AlignmentPoint& a = taken[1].point;
    const AlignmentPoint& b = taken[2].point;
    if (std::hypot(b.machineX - a.machineX, b.machineY - a.machineY) < kMinAlignmentBaselineUm) {
        site.showMessage("Auto Run Original Data: the two alignment points lie on top of each other; the workpiece "
                         "frame is unchanged.");
        return false;
    }
    // The model is written only after all three steps and the baseline check passed.
    coords.workOriginX = taken[0].point.machineX;
    coords.workOriginY = taken[0].point.machineY;
    coords.workOriginZ = taken[0].scaleZ;
    state.firstPoint = a;
    state.secondPoint = b;
    applyAlignedAngle(coords, alignmentAngle(rule, {a.machineX, a.machineY}, {b.machineX, b.machineY}) * kDegreesPerRadian);
    return true;
}

std::optional<OriginalRecord> gotoRecord(const AlignmentState& state, int step, AlignmentSite& site) {
    // Only steps 1 and 2 can be reached; step 0 or unset records show the no-data message.
    if (!state.hasRecords() || step < 1 || step > 2) {
        site.showMessage(kNoOriginalDataMessage);
        return std::nullopt;
    }
    return state.records[static_cast<std::size_t>(step)];
}

}  // namespace z9
