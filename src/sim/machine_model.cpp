/*
 * Models the stage's true motion in millimetres and turns it into the counts a controller would
 * report. Each axis and the two zoom motors follow their own trapezoidal speed profile, planned
 * from where they are at the moment of the call. A new command therefore replaces a move in
 * flight. Scale readings add per-axis error curves and an X–Y squareness term, and moves are
 * planned by inverting that mapping. All state sits behind mutex_, and the *Locked helpers expect
 * it to be held.
 */
#include "sim/machine_model.h"

#include <algorithm>
#include <cmath>

namespace z9::sim {

// Linear interpolation between points that are assumed to be sorted by position, held flat beyond
// both ends. With points (0, 0) and (100, 5), 40 mm gives 2 µm. An empty curve gives no error.
double ScaleErrorCurve::errorUmAt(double mm) const {
    if (points.empty()) return 0.0;
    if (mm <= points.front().first) return points.front().second;
    if (mm >= points.back().first) return points.back().second;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto& [x0, e0] = points[i];
        const auto& [x1, e1] = points[i + 1];
        if (mm >= x0 && mm <= x1) return x1 == x0 ? e0 : e0 + (mm - x0) / (x1 - x0) * (e1 - e0);
    }
    return points.back().second;
}

// A symmetric trapezoid: accelerate, cruise at `speed`, then brake. If the distance is too short
// to reach full speed, the profile becomes a triangle with a lower peak.
void MachineModel::Axis::plan(double fromPos, double toPos, double speed, double acceleration, Clock::time_point t0) {
    from = fromPos;
    to = toPos;
    start = t0;
    vmax = speed;
    accel = acceleration;
    const double d = std::fabs(to - from);
    // A zero distance or a non-positive speed or acceleration makes the axis jump to the target at
    // once. The constructor, stop and teleport rely on this with a distance of 0.
    if (d == 0.0 || speed <= 0.0 || acceleration <= 0.0) {
        accelTime = cruiseTime = total = 0.0;
        from = to;
        return;
    }
    // Speeding up and braking each cover v²/2a. For example, with d = 10 mm, v = 50 mm/s and a =
    // 500 mm/s², dAccel is 5, accelTime 0.1 s, cruiseTime 0.1 s and total 0.3 s.
    const double dAccel = speed * speed / acceleration;  // distance to reach speed and stop again
    if (d >= dAccel) {
        accelTime = speed / acceleration;
        cruiseTime = (d - dAccel) / speed;
    } else {
        // Half the distance is spent speeding up: d/2 = a·t²/2, so t = √(d/a). For d = 2 mm and a
        // = 500, t ≈ 0.063 s and the peak is ≈ 31.6 mm/s.
        accelTime = std::sqrt(d / acceleration);
        cruiseTime = 0.0;
        vmax = acceleration * accelTime;
    }
    total = 2.0 * accelTime + cruiseTime;
}

double MachineModel::Axis::at(Clock::time_point t) const {
    if (total <= 0.0) return to;
    const double s = std::chrono::duration<double>(t - start).count();
    if (s <= 0.0) return from;
    if (s >= total) return to;
    const double dir = to > from ? 1.0 : -1.0;
    double d;
    if (s < accelTime) {
        d = 0.5 * accel * s * s;
    } else if (s < accelTime + cruiseTime) {
        d = 0.5 * accel * accelTime * accelTime + vmax * (s - accelTime);
    } else {
        // The braking phase is measured back from the end, so the axis lands exactly on `to`.
        const double r = total - s;
        d = std::fabs(to - from) - 0.5 * accel * r * r;
    }
    return from + dir * d;
}

bool MachineModel::Axis::movingAt(Clock::time_point t) const {
    return total > 0.0 && std::chrono::duration<double>(t - start).count() < total;
}

MachineModel::Clock::time_point MachineModel::Axis::end() const {
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(total));
}

MachineModel::MachineModel(MachineSetup setup) : setup_(std::move(setup)) {
    const auto now = Clock::now();
    for (int i = 0; i < 3; ++i) {
        // The start positions are clamped into travel and held still. Speed and acceleration of 1
        // only keep plan from treating them as invalid; with zero distance they have no effect.
        const double p = std::clamp(setup_.startMm[i], 0.0, setup_.travelMm[i]);
        axes_[i].plan(p, p, 1, 1, now);
    }
    zoomZ_.plan(setup_.zoomZStart, setup_.zoomZStart, 1, 1, now);
    zoomC_.plan(setup_.zoomCStart, setup_.zoomCStart, 1, 1, now);
}

std::array<double, 3> MachineModel::positionLocked(Clock::time_point t) const {
    // On type 7, Z comes from the zoom Z counts. At 1 µm per count, 100 counts above zoomZStart is
    // 0.1 mm above startMm[2].
    if (setup_.type == 7) {
        // The zoom unit's Z motor is the only Z: the focus follows its counts from where it started.
        const double z = setup_.startMm[2] + (zoomZ_.at(t) - setup_.zoomZStart) * setup_.umPerCount[2] / 1000.0;
        return {axes_[0].at(t), axes_[1].at(t), z};
    }
    return {axes_[0].at(t), axes_[1].at(t), axes_[2].at(t)};
}

std::array<double, 3> MachineModel::truePositionMm() const {
    std::lock_guard lock(mutex_);
    return positionLocked(Clock::now());
}

double MachineModel::readingUm(int axis, const std::array<double, 3>& mm) const {
    switch (axis) {
        // The X scale also sees Y through the squareness angle: a positive angle lowers the X
        // reading by sin(angle)·Y.
        case 0: return mm[0] * 1000.0 + setup_.errorX.errorUmAt(mm[0]) - std::sin(setup_.squarenessRad) * mm[1] * 1000.0;
        case 1: return mm[1] * 1000.0 + setup_.errorY.errorUmAt(mm[1]);
        default: return mm[2] * 1000.0;
    }
}

// Inverts readingUm by eight rounds of substitution, starting from the error-free value. For Z the
// start value is returned unchanged. otherMm is the true Y, used for the squareness term.
double MachineModel::trueFromReadingMm(int axis, double reading, double otherMm) const {
    double t = reading / 1000.0;
    for (int i = 0; i < 8; ++i) {
        if (axis == 0)
            t = (reading - setup_.errorX.errorUmAt(t) + std::sin(setup_.squarenessRad) * otherMm * 1000.0) / 1000.0;
        else if (axis == 1)
            t = (reading - setup_.errorY.errorUmAt(t)) / 1000.0;
    }
    return t;
}

std::array<std::int32_t, 4> MachineModel::counts() const {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const auto mm = positionLocked(now);
    std::array<std::int32_t, 4> c{};
    // Counts are rounded readings divided by µm per count. c[3] stays 0 except on type 7.
    for (int i = 0; i < 2; ++i) c[i] = static_cast<std::int32_t>(std::lround(readingUm(i, mm) / setup_.umPerCount[i]));
    if (setup_.type == 7) {
        c[2] = static_cast<std::int32_t>(std::lround(zoomZ_.at(now)));
        c[3] = static_cast<std::int32_t>(std::lround(zoomC_.at(now)));
    } else {
        c[2] = static_cast<std::int32_t>(std::lround(readingUm(2, mm) / setup_.umPerCount[2]));
    }
    return c;
}

MachineSnapshot MachineModel::snapshot() const {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    MachineSnapshot s;
    s.trueMm = positionLocked(now);
    s.zoomZ = static_cast<std::int32_t>(std::lround(zoomZ_.at(now)));
    s.zoomC = static_cast<std::int32_t>(std::lround(zoomC_.at(now)));
    s.topLight = top_;
    s.innerLight = inner_;
    s.sections = sections_;
    s.bottomLight = bottom_;
    s.bottomSwitchedOn = bottomOn_;
    s.moving = axes_[0].movingAt(now) || axes_[1].movingAt(now) || axes_[2].movingAt(now) || zoomZ_.movingAt(now) ||
               zoomC_.movingAt(now);
    return s;
}

// Relative moves are in counts and are measured on the scales, so the true target includes the
// error curves. The result is clamped into travel.
void MachineModel::moveXYCounts(double dX, double dY) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const auto mm = positionLocked(now);
    // The controller drives until its scales read the current reading plus the displacement.
    const double rx = readingUm(0, mm) + dX * setup_.umPerCount[0];
    const double ry = readingUm(1, mm) + dY * setup_.umPerCount[1];
    // Y is solved first because the X inversion needs the true Y for squareness. The target is
    // clamped before it is used there.
    const double ty = std::clamp(trueFromReadingMm(1, ry, 0.0), 0.0, setup_.travelMm[1]);
    const double tx = std::clamp(trueFromReadingMm(0, rx, ty), 0.0, setup_.travelMm[0]);
    // The axes share speed and acceleration but are planned separately, so the shorter move
    // finishes first.
    axes_[0].plan(mm[0], tx, setup_.speedMmS, setup_.accelMmS2, now);
    axes_[1].plan(mm[1], ty, setup_.speedMmS, setup_.accelMmS2, now);
}

void MachineModel::moveZCounts(double dZ) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    if (setup_.type == 7) {
        // The "L" move drives the Z the position frame reports: the zoom unit's Z motor.
        const double z = zoomZ_.at(now);
        const double v = setup_.zoomCountsPerS;
        // Zoom motors get acceleration ten times their speed: full speed after 0.1 s. Their
        // targets are not clamped. The move is truncated to whole counts.
        zoomZ_.plan(z, z + std::trunc(dZ), v, v * 10.0, now);
        return;
    }
    const auto mm = positionLocked(now);
    const double tz = std::clamp(mm[2] + dZ * setup_.umPerCount[2] / 1000.0, 0.0, setup_.travelMm[2]);
    axes_[2].plan(mm[2], tz, setup_.zSpeedMmS, setup_.zAccelMmS2, now);
}

void MachineModel::moveZoomCounts(std::int32_t dZ, std::int32_t dC) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const double z = zoomZ_.at(now), c = zoomC_.at(now);
    const double v = setup_.zoomCountsPerS;
    zoomZ_.plan(z, z + dZ, v, v * 10.0, now);
    zoomC_.plan(c, c + dC, v, v * 10.0, now);
}

void MachineModel::home() {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const auto mm = positionLocked(now);
    // Home targets are used as given and are not clamped into travel.
    axes_[0].plan(mm[0], setup_.homeMm[0], setup_.speedMmS, setup_.accelMmS2, now);
    axes_[1].plan(mm[1], setup_.homeMm[1], setup_.speedMmS, setup_.accelMmS2, now);
    axes_[2].plan(mm[2], setup_.homeMm[2], setup_.zSpeedMmS, setup_.zAccelMmS2, now);
    const double v = setup_.zoomCountsPerS;
    zoomZ_.plan(zoomZ_.at(now), 0.0, v, v * 10.0, now);
    zoomC_.plan(zoomC_.at(now), 0.0, v, v * 10.0, now);
}

void MachineModel::stop() {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    for (auto& a : axes_) {
        const double p = a.at(now);
        a.plan(p, p, 1, 1, now);
    }
    const double z = zoomZ_.at(now), c = zoomC_.at(now);
    zoomZ_.plan(z, z, 1, 1, now);
    zoomC_.plan(c, c, 1, 1, now);
}

bool MachineModel::moving() const { return snapshot().moving; }

// Uses the end of the latest planned motion of any axis. An axis that finished long ago ends in
// the past, so the result never falls below now.
MachineModel::Clock::time_point MachineModel::motionEnd() const {
    std::lock_guard lock(mutex_);
    auto end = Clock::now();
    for (const auto& a : axes_)
        if (a.total > 0.0) end = std::max(end, a.end());
    if (zoomZ_.total > 0.0) end = std::max(end, zoomZ_.end());
    if (zoomC_.total > 0.0) end = std::max(end, zoomC_.end());
    return end;
}

void MachineModel::teleportMm(double x, double y, double z) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    axes_[0].plan(x, x, 1, 1, now);
    axes_[1].plan(y, y, 1, 1, now);
    axes_[2].plan(z, z, 1, 1, now);
    if (setup_.type == 7) {
        // Inverse of the type 7 Z formula in positionLocked, so Z reads exactly z after the jump.
        const double counts = setup_.zoomZStart + (z - setup_.startMm[2]) * 1000.0 / setup_.umPerCount[2];
        zoomZ_.plan(counts, counts, 1, 1, now);
    }
}

void MachineModel::setTopLight(int outer, int inner) {
    std::lock_guard lock(mutex_);
    top_ = outer;
    inner_ = inner;
}
void MachineModel::setSections(int mask) {
    std::lock_guard lock(mutex_);
    sections_ = mask;
}
void MachineModel::setBottomLight(int level) {
    std::lock_guard lock(mutex_);
    bottom_ = level;
    // Any level above 0 counts as switched on. setBottomSwitch goes the other way and sets full
    // level 255 or 0.
    bottomOn_ = level > 0;
}
void MachineModel::setBottomSwitch(bool on) {
    std::lock_guard lock(mutex_);
    bottomOn_ = on;
    bottom_ = on ? 255 : 0;
}

}  // namespace z9::sim
