#include "laser/link_laser_machine.h"

#include <chrono>

#include "shell/operator_host.h"

namespace z9::laser {

bool LinkLaserMachine::moveTo(double xUm, double yUm) {
    // The move reads the position it starts from itself (or keeps the previous move's end read, see
    // ControllerLink::kEndReadHoldsMs). A read that goes unanswered on a busy computer refuses the
    // move before anything is sent, at once (a move that ran out of time returns only after its
    // whole wait): the position is then read again, up to ten tries (each waits the line's check
    // time), and the move asked once more. No read of our own before a move whose start read
    // answers: one position frame less on the wire per point.
    constexpr int kReadTries = 10;
    const bool canMove = link_.settings.machineType >= 4 && link_.state.connected;
    const auto t0 = std::chrono::steady_clock::now();
    lastMove_ = link_.moveToXY(xUm, yUm);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    if (lastMove_ == kMoveRefused && canMove && waited.count() < link_.settings.gotoWaitTimeMs) {
        bool read = false;
        for (int attempt = 0; attempt < kReadTries && !read; ++attempt) read = link_.readPosition();
        if (!read) {
            lastMove_ = kMoveReadFailed;
            link_.host().showMessage("Go to fail: the position could not be read.");
            return false;
        }
        lastMove_ = link_.moveToXY(xUm, yUm);
    }
    if (lastMove_ == kMoveDone || lastMove_ == kMoveNothingToDo) return true;
    if (lastMove_ == kMoveRefused && link_.settings.machineType < 4)
        link_.host().showMessage("Go to fail: this machine type does not move by itself.");
    return false;
}

Position LinkLaserMachine::position() {
    link_.readPosition();
    return {link_.coords().workX, link_.coords().workY};
}

}  // namespace z9::laser
