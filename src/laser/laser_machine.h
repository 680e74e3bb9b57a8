#pragma once
// What the laser procedures need from the machine: the gauge, the stage and the position read.
// The window and the command line give the link-backed one (link_laser_machine.h); tests give fakes.
// Every failing operation has already shown its message when it returns.
#include <optional>

namespace z9::laser {

struct Position {
    double xUm = 0, yUm = 0;  // workpiece coordinates
};

class LaserMachine {
public:
    virtual ~LaserMachine() = default;
    // SpeedButtonLaser: true when the gauge link is up (switched on here when it was off).
    virtual bool gaugeOn() = 0;
    // One height reading in µm.
    virtual std::optional<double> readHeight() = 0;
    // Moves the stage to a workpiece position (MoveToXY); false when the move failed.
    virtual bool moveTo(double xUm, double yUm) = 0;
    // The workpiece position of the last position read (read now where the machine can).
    virtual Position position() = 0;
};

}  // namespace z9::laser
