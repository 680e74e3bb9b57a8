#pragma once
// The link state that every serial operation tests and sets. Waits inside the operations let
// window events run, so a handler that runs during a wait tests these flags and backs off instead
// of starting a second exchange on the same line.
namespace z9 {

struct LinkState {
    bool connected = false;         // the controller answered the presence check
    bool positionReadBusy = false;  // a position read is under way
    bool xyMoveBusy = false;        // an XY move (or homing) is under way
    bool zMoveBusy = false;         // a Z move or zoom-axes move is under way
    bool lightBusy = false;         // a light command is under way

    bool anyControllerBusy() const { return positionReadBusy || xyMoveBusy || zMoveBusy; }
};

// Move results.
enum MoveResult : int {
    kMoveRefused = 0,     // refused, or arrived too far from the target after the wait ran out
    kMoveNothingToDo = 1,  // displacement below the threshold
    kMoveWriteFailed = 2,
    kMoveReadFailed = 3,
    kMoveDone = 4,
};

}  // namespace z9
