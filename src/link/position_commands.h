#pragma once
// Operator commands on positions: the eight stored Go-to positions (btGo1…btGo8), the working start
// position and the origin point. The stored values belong to the system configuration
// ("GotoX0:"…"GotoY7:", "WorkingStartX:"…"WorkingStartZ:"); the window copies them in and out.
#include <array>
#include <functional>

namespace z9 {

class ControllerLink;

inline constexpr double kGotoNotSet = 9999999.0;

struct StoredPositions {
    std::array<double, 8> gotoX{kGotoNotSet, kGotoNotSet, kGotoNotSet, kGotoNotSet,
                                kGotoNotSet, kGotoNotSet, kGotoNotSet, kGotoNotSet};
    std::array<double, 8> gotoY = gotoX;
    double workingStartX = 0.0, workingStartY = 0.0, workingStartZ = 0.0;
    bool autoGotoWorkStart = false;  // check mark of miAutoGotoWorkStart
};

class PositionCommands {
public:
    PositionCommands(ControllerLink& link, StoredPositions& positions) : link_(link), positions_(positions) {}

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
    // ButtonOriginPointClick: the current machine position becomes the workpiece zero.
    void originPoint();

private:
    ControllerLink& link_;
    StoredPositions& positions_;
};

}  // namespace z9
