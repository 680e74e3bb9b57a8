#include "link/position_commands.h"

#include <string>

#include "link/controller_link.h"
#include "shell/operator_host.h"

namespace z9 {

bool PositionCommands::storeGoto(int tag) {
    if (tag < 0 || tag > 7) return false;
    if (!link_.readPosition()) return false;
    positions_.gotoX[static_cast<std::size_t>(tag)] = link_.coords().scaleX;
    positions_.gotoY[static_cast<std::size_t>(tag)] = link_.coords().scaleY;
    link_.host().showMessage("Go " + std::to_string(tag + 1) + " is set O.K.");
    return true;
}

int PositionCommands::gotoStored(int tag) {
    if (tag < 0 || tag > 7) return kMoveRefused;
    const double x = positions_.gotoX[static_cast<std::size_t>(tag)];
    const double y = positions_.gotoY[static_cast<std::size_t>(tag)];
    if (x > 9999990.0 || y > 9999990.0) {
        link_.host().showMessage("Please Setting it first.");
        return kMoveRefused;
    }
    return link_.moveByScale(true, x, y);
}

bool PositionCommands::workStart() {
    const CoordinateModel& c = link_.coords();
    positions_.workingStartX = c.scaleX;
    positions_.workingStartY = c.scaleY;
    positions_.workingStartZ = c.scaleZ;
    return saveConfiguration ? saveConfiguration() : true;
}

int PositionCommands::gotoWorkStart() {
    int r = link_.moveToXY(positions_.workingStartX, positions_.workingStartY);
    if (link_.settings.machineType > 5) r = link_.moveToZ(positions_.workingStartZ);
    return r;
}

bool PositionCommands::toggleAutoGotoWorkStart() {
    positions_.autoGotoWorkStart = !positions_.autoGotoWorkStart;
    return positions_.autoGotoWorkStart;
}

void PositionCommands::originPoint() {
    if (recordAlignmentElement) recordAlignmentElement();
    link_.coords().setOriginHere();
    if (redrawOverlay) redrawOverlay();
}

}  // namespace z9
