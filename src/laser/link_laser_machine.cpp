#include "laser/link_laser_machine.h"

#include "shell/operator_host.h"

namespace z9::laser {

bool LinkLaserMachine::moveTo(double xUm, double yUm) {
    // The move starts from a position read; one that goes unanswered on a busy computer is asked
    // again (each try waits the line's check time) before the move is given up.
    constexpr int kReadTries = 10;
    bool read = false;
    for (int attempt = 0; attempt < kReadTries && !read; ++attempt) read = link_.readPosition();
    if (!read) {
        lastMove_ = kMoveReadFailed;
        link_.host().showMessage("Go to fail: the position could not be read.");
        return false;
    }
    lastMove_ = link_.moveToXY(xUm, yUm);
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
