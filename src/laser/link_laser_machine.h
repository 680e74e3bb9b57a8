#pragma once
// The laser procedures on the real link (or the twin behind its pseudo-terminals): the gauge on
// the auxiliary channel, MoveToXY and ReadPosition on the controller channel.
#include "laser/laser_machine.h"
#include "link/controller_link.h"
#include "link/gauge_link.h"

namespace z9::laser {

class LinkLaserMachine : public LaserMachine {
public:
    LinkLaserMachine(ControllerLink& link, GaugeLink& gauge) : link_(link), gauge_(gauge) {}

    bool gaugeOn() override { return gauge_.isOn() || gauge_.switchOn(); }
    std::optional<double> readHeight() override { return gauge_.readHeight(); }
    bool moveTo(double xUm, double yUm) override;
    Position position() override;

    // Result of the last move (MoveResult).
    int lastMove() const { return lastMove_; }

private:
    ControllerLink& link_;
    GaugeLink& gauge_;
    int lastMove_ = kMoveDone;
};

}  // namespace z9::laser
