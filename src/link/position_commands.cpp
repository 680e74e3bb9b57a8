/*
 * Implements the operator's position commands on top of ControllerLink, reading and writing the
 * stored positions directly in the shared SystemConfig. A Go-to slot is stored only after a fresh
 * position read succeeds. Moves go through the link's own scale, XY and Z moves, so the commands
 * return the link's move results unchanged.
 */
#include "link/position_commands.h"

#include <string>

#include "link/controller_link.h"
#include "shell/operator_host.h"

namespace z9 {

bool PositionCommands::storeGoto(int tag) {
    // Tags 0–7 index the eight gotoX/gotoY slots, and the message numbers them from 1, so tag 2
    // reports "Go 3".
    if (tag < 0 || tag > 7) return false;
    // During a move the position read waits for the move: storing now would keep where it started.
    if (link_.state.xyMoveBusy || link_.state.zMoveBusy) return false;
    if (!link_.readPosition()) return false;
    config_.gotoX[static_cast<std::size_t>(tag)] = link_.coords().scaleX;
    config_.gotoY[static_cast<std::size_t>(tag)] = link_.coords().scaleY;
    link_.host().showMessage("Go " + std::to_string(tag + 1) + " is set O.K.");
    return true;
}

int PositionCommands::gotoStored(int tag) {
    if (tag < 0 || tag > 7) return kMoveRefused;
    const double x = config_.gotoX[static_cast<std::size_t>(tag)];
    const double y = config_.gotoY[static_cast<std::size_t>(tag)];
    // A slot above 9999990 counts as never stored, so nothing moves until the operator stores it.
    if (x > 9999990.0 || y > 9999990.0) {  // kStoredPositionNotSet, with room for rounding
        link_.host().showMessage("Please Setting it first.");
        return kMoveRefused;
    }
    return link_.moveByScale(true, x, y);
}

bool PositionCommands::workStart() {
    const CoordinateModel& c = link_.coords();
    config_.workingStartX = c.scaleX;
    config_.workingStartY = c.scaleY;
    config_.workingStartZ = c.scaleZ;
    // Without a save hook the values change only in memory and the call reports success.
    return saveConfiguration ? saveConfiguration() : true;
}

int PositionCommands::gotoWorkStart() {
    int r = link_.moveToXY(config_.workingStartX, config_.workingStartY);
    // On machine types above 5 the Z move follows the XY move, and the Z move's result is the one
    // returned.
    if (link_.settings.machineType > 5) r = link_.moveToZ(config_.workingStartZ);
    return r;
}

bool PositionCommands::toggleAutoGotoWorkStart() {
    autoGotoWorkStart_ = !autoGotoWorkStart_;
    return autoGotoWorkStart_;
}

void PositionCommands::originPoint() {
    // The alignment element is recorded before setOriginHere, so it captures the set-up as it was
    // before the origin moved.
    if (recordAlignmentElement) recordAlignmentElement();
    link_.coords().setOriginHere();
    if (redrawOverlay) redrawOverlay();
}

}  // namespace z9
