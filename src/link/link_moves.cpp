// Stage, Z and zoom-axes moves and homing of the controller link.
#include <cmath>
#include <cstdlib>

#include "link/controller_link.h"
#include "link/position_frame.h"
#include "shell/operator_host.h"

namespace z9 {

namespace {
constexpr const char* kCantWrite = "RS232 ERROR : Cann't write";
constexpr int kCountThreshold = 3;  // displacements below 3 counts on both axes are not sent

// Counts a wait that pumps events while the controller owes an end byte.
struct WaitMark {
    // The counter tracks nested waits: moveWaitRunning stays true until the last of them ends. The
    // destructor decrements it on every return path of the wait.
    int& waits;
    explicit WaitMark(int& n) : waits(n) { ++waits; }
    ~WaitMark() { --waits; }
    WaitMark(const WaitMark&) = delete;
    WaitMark& operator=(const WaitMark&) = delete;
};
}  // namespace

// Every XY exit passes here. The flag clears and the goto buttons come back before the
// autoRecheckDelayMs delay, and only then does the result reach the caller.
int ControllerLink::finishXY(int result) {
    state.xyMoveBusy = false;
    view_->setGotoButtonsEnabled(true);
    host_.delayMs(settings.autoRecheckDelayMs);
    return result;
}

// The common part of both XY moves once the displacement is known: threshold, command, wait.
// Runs with xyMoveBusy set and always clears it.
int ControllerLink::xyMove(bool scale, char letter, double dX, double dY, double targetX, double targetY) {
    // The threshold is in controller counts. For example, dX 2.5 and dY −1 send nothing and report
    // kMoveNothingToDo.
    if (std::fabs(dX) < kCountThreshold && std::fabs(dY) < kCountThreshold) return finishXY(kMoveNothingToDo);
    // Purging before the command keeps a stale '*' or report from being taken as this move's end.
    controller_->purge();
    const std::string cmd = formatXYCommand(letter, dX, dY);
    if (!writeController(cmd.data(), cmd.size())) {
        host_.setStatusPanel(6, kCantWrite);
        return finishXY(kMoveWriteFailed);
    }
    (void)scale;
    // Clearing the last report means a first report that repeats the previous move's is still
    // shown.
    lastReport_.fill(0);
    const WaitMark mark(moveWaits_);
    const auto t0 = Clock::now();
    for (;;) {
        // The window keeps running while the stage travels (the timer skips its poll while
        // xyMoveBusy is set, and every other controller command backs off on the flag).
        host_.pumpEvents();
        std::uint8_t b = 0;
        const int n = readController(&b, 1);
        if (n < 0) return finishXY(kMoveReadFailed);
        if (n == 1 && b == '*') {
            // Only a good end read is recorded for reuse by readStartPosition. The position is
            // shown from the coordinates either way.
            if (readPositionFrame()) {
                endReadWrites_ = writes_;
                endReadAt_ = Clock::now();
            }
            showCurrentPosition();
            return finishXY(kMoveDone);
        }
        // Reports are decoded only when settings.checkR is set, and a report equal to the last one
        // is not drawn again.
        if (n == 1 && b == 'R' && settings.checkR) {
            std::array<std::uint8_t, 7> report{};
            const int r = readController(report.data(), report.size());
            if (r < 0) return finishXY(kMoveReadFailed);
            if (r == 7 && report != lastReport_) {
                lastReport_ = report;
                if (frameValid(report)) {
                    // The counts at offsets 1 and 4 of the report become workpiece X and Y; Z is
                    // shown as last read.
                    const XY w = coords_.reportToWorkpiece(decodeCount(report, 1), decodeCount(report, 4));
                    const PositionTexts t = positionTexts(w.x, w.y, coords_.workZ);
                    host_.setStatusPanel(3, t.panel3);
                    view_->showPosition(t);
                }
            }
        }
        // On time-out a fresh read decides the result. If the target error truncates below 3 on
        // both axes, the move counts as done without its end byte. For example, an error of 2.9
        // truncates to 2 and passes, while 3.0 fails.
        if (msSince(t0) > settings.gotoWaitTimeMs) {
            readPositionFrame();
            const double ex = std::trunc(coords_.workX - targetX);
            const double ey = std::trunc(coords_.workY - targetY);
            if (std::fabs(ex) < 3.0 && std::fabs(ey) < 3.0) return finishXY(kMoveDone);
            host_.showMessage("Go to fail(Out of time_XY)");
            return finishXY(kMoveRefused);
        }
        if (host_.terminating()) return finishXY(kMoveRefused);
    }
}

bool ControllerLink::readStartPosition() {
    // A value of 0 in endReadWrites_ means there is no end read to reuse. Any controller write
    // since that read, or more than kEndReadHoldsMs elapsed, voids it.
    const bool holds = endReadWrites_ != 0 && endReadWrites_ == writes_ && msSince(endReadAt_) <= kEndReadHoldsMs;
    endReadWrites_ = 0;  // used once: the move about to start sends its command
    return holds || readPosition();
}

int ControllerLink::moveToXY(double x, double y, bool calibration) {
    // A refused request never touches xyMoveBusy. The flag is set only after the start position is
    // read, and from then on xyMove clears it on every path.
    if (settings.machineType < 4 || !state.connected || state.zMoveBusy || state.xyMoveBusy) return kMoveRefused;
    if (!readStartPosition()) return kMoveRefused;
    state.xyMoveBusy = true;
    // inverseConvert turns the workpiece target into the count displacement that is sent. x and y
    // stay in workpiece units for the time-out check.
    const XY d = coords_.inverseConvert(x, y);
    return xyMove(false, calibration ? 'A' : 'G', d.x, d.y, x, y);
}

int ControllerLink::moveByScale(bool absolute, double x, double y) {
    if (!state.connected || state.zMoveBusy || state.xyMoveBusy) return kMoveRefused;
    if (!readStartPosition()) return kMoveRefused;
    state.xyMoveBusy = true;
    double dX = 0.0, dY = 0.0;
    if (absolute) {
        // An absolute target within 3 units of the current scale reading leaves dX and dY at 0,
        // which xyMove reports as nothing to do. Both displacements are divided by the ruler units
        // to give counts.
        if (std::fabs(x - coords_.scaleX) >= 3.0 || std::fabs(y - coords_.scaleY) >= 3.0) {
            dX = (x - coords_.scaleX) / coords_.settings.rulerUnitX;
            dY = (y - coords_.scaleY) / coords_.settings.rulerUnitY;
        }
    } else {
        dX = x / coords_.settings.rulerUnitX;
        dY = y / coords_.settings.rulerUnitY;
    }
    return xyMove(true, 'G', dX, dY, x, y);
}

int ControllerLink::moveToZ(double z) {
    if (settings.machineType < 6 || !state.connected || state.xyMoveBusy) return kMoveRefused;
    state.zMoveBusy = true;
    // While a position read is under way, this waits 200 ms instead of starting a second read. dZ
    // is then taken from coords_.workZ as last read.
    if (state.positionReadBusy) host_.delayMs(200);
    else readPositionFrame();
    view_->setGotoButtonsEnabled(false);
    auto finish = [&](int r) {
        state.zMoveBusy = false;
        view_->setGotoButtonsEnabled(true);
        return r;
    };
    // dZ is in counts, and only an exact 0 skips the move, so even a fractional difference is
    // sent.
    const double dZ = (z - coords_.workZ) / coords_.settings.rulerUnitZ;
    if (dZ == 0.0) return finish(kMoveNothingToDo);
    controller_->purge();
    const std::string cmd = formatZCommand(dZ);
    if (!writeController(cmd.data(), cmd.size())) {
        host_.setStatusPanel(6, kCantWrite);
        return finish(kMoveWriteFailed);
    }
    const WaitMark mark(moveWaits_);
    const auto t0 = Clock::now();
    for (;;) {
        host_.pumpEvents();
        std::uint8_t b = 0;
        const int n = readController(&b, 1);
        if (n < 0) return finish(kMoveReadFailed);
        if (n == 1 && b == '*') return finish(kMoveDone);
        if (msSince(t0) > settings.gotoWaitTimeMs || host_.terminating()) {
            // On time-out or shutdown the laser auto-measure button is released; the message is
            // shown only for a time-out.
            view_->releaseLaserAutoButton();
            if (!host_.terminating()) host_.showMessage("Go to fail(Out of time_Z)");
            return finish(kMoveRefused);
        }
    }
}

int ControllerLink::moveZoomAxes(std::int32_t zCount, std::int32_t cCount) {
    if (settings.machineType != 7 || !state.connected || state.xyMoveBusy) return kMoveRefused;
    state.zMoveBusy = true;
    auto finish = [&](int r) {
        state.zMoveBusy = false;
        return r;
    };
    if (state.positionReadBusy) host_.delayMs(200);
    else readPositionFrame();
    // Up to five waiting bytes are drained after the position read; a read error here refuses the
    // move.
    std::array<std::uint8_t, 5> junk{};
    if (readController(junk.data(), junk.size()) < 0) return finish(kMoveReadFailed);
    // The targets are absolute counts, so each displacement is the target minus the counts last
    // read.
    const long dZ = static_cast<long>(zCount) - coords_.counts.z;
    const long dC = static_cast<long>(cCount) - coords_.counts.c;
    if (dZ == 0 && dC == 0) return finish(kMoveNothingToDo);
    controller_->purge();
    const std::string cmd = formatZoomCommand(dZ, dC);
    if (!writeController(cmd.data(), cmd.size())) {
        host_.setStatusPanel(6, kCantWrite);
        return finish(kMoveWriteFailed);
    }
    const WaitMark mark(moveWaits_);
    const auto t0 = Clock::now();
    for (;;) {
        host_.pumpEvents();
        std::uint8_t b = 0;
        const int n = readController(&b, 1);
        if (n < 0) return finish(kMoveReadFailed);
        if (n == 1 && b == '*') return finish(kMoveDone);
        if (n == 1 && b == 'Y') {
            std::array<std::uint8_t, 7> report{};
            const int r = readController(report.data(), report.size());
            if (r < 0) return finish(kMoveReadFailed);
            // 'Y' reports are only stored for lastZoomReport and are not shown.
            if (r == 7 && report != lastZoomReport_) lastZoomReport_ = report;
        }
        if (msSince(t0) > settings.gotoWaitTimeMs || host_.terminating()) {
            if (!host_.terminating()) host_.showMessage("Go to fail(Out of time_ZC)");
            return finish(kMoveRefused);
        }
    }
}

void ControllerLink::goHome() {
    if (state.xyMoveBusy || state.zMoveBusy) return;  // its break would cut the move short mid-wait
    view_->stopAutomaticRun();
    // The automatic run is stopped even when the machine type (3 or less) skips homing.
    if (settings.machineType <= 3) return;
    if (!sendBreak()) {
        host_.setStatusPanel(6, kCantWrite);
        return;
    }
    view_->showVideoPage();
    // xyMoveBusy stays set for the whole homing run, so the timer poll and the other controller
    // commands back off as they do during an XY move.
    state.xyMoveBusy = true;
    std::array<std::uint8_t, 10> junk{};
    // Up to ten bytes left by the break are drained before 'H' is written.
    readController(junk.data(), junk.size());
    const std::uint8_t h = 'H';
    if (!writeController(&h, 1)) {
        host_.setStatusPanel(6, kCantWrite);
        state.xyMoveBusy = false;
        return;
    }
    const WaitMark mark(moveWaits_);
    const auto t0 = Clock::now();
    for (;;) {
        host_.pumpEvents();
        view_->drawHomingText("The machine is going home now.", "Please wait...");
        std::uint8_t b = 0;
        const int n = readController(&b, 1);
        if (n == 1 && b == '*') {
            // Only the '*' end byte resets the coordinates and calls onHomed. A time-out, a read
            // failure or shutdown leaves them unchanged.
            coords_.resetAfterHoming();
            if (onHomed) onHomed();
            host_.showMessage("Go home O.K.");
            break;
        }
        if (msSince(t0) > settings.homeTimeoutMs || n < 0 || host_.terminating()) {
            // A failed device cannot answer any more: report it like the time-out, without the wait.
            if (!host_.terminating()) host_.showMessage("Go home fail--Out of time. Please redo it.");
            break;
        }
    }
    // The flag is cleared here after both the success break and the failure break.
    state.xyMoveBusy = false;
    view_->redrawOverlay();
}

}  // namespace z9
