#pragma once
// Operator commands on positions: the eight stored Go-to positions (btGo1…btGo8), the working start
// position and the origin point. The stored values live only in the system configuration
// ("GotoX0:"…"GotoY7:", "WorkingStartX:"…"WorkingStartZ:"), which these commands read and change.
#include <functional>

#include "shell/system_config.h"

namespace z9 {

class ControllerLink;

class PositionCommands {
public:
    PositionCommands(ControllerLink& link, SystemConfig& config) : link_(link), config_(config) {}

    // Writes the system configuration at once (miWorkStartClick); unset: nothing written.
    std::function<bool()> saveConfiguration;
    // Records the current measurement set-up as alignment element 0 (before the origin is set).
    std::function<void()> recordAlignmentElement;
    // Redraws the overlay after the origin moved.
    std::function<void()> redrawOverlay;

    // Right mouse press on btGo<tag+1>: reads the position and stores the scale position.
    bool storeGoto(int tag);
    // Click on btGo<tag+1>: absolute scale move there, or "Please Setting it first.". Move result.
    int gotoStored(int tag);
    // miWorkStartClick: the current scale position becomes the working start; configuration saved.
    bool workStart();
    // miGotoWorkStartClick: move to the working start (and Z on machine types above 5).
    int gotoWorkStart();
    // miAutoGotoWorkStartClick: toggles the check mark; returns the new state.
    bool toggleAutoGotoWorkStart();
    // The check mark of miAutoGotoWorkStart (not kept between runs).
    bool autoGotoWorkStart() const { return autoGotoWorkStart_; }
    // ButtonOriginPointClick: the current machine position becomes the workpiece zero.
    void originPoint();

private:
    ControllerLink& link_;
    SystemConfig& config_;
    bool autoGotoWorkStart_ = false;
};

}  // namespace z9
