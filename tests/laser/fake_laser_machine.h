#pragma once
// A laser machine without hardware: the stage jumps, the gauge reads a height function of the
// position or fails when told to.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "laser/laser_machine.h"
#include "shell/operator_host.h"

namespace z9::laser::test {

class FakeLaserMachine : public LaserMachine {
public:
    explicit FakeLaserMachine(OperatorHost& host) : host_(host) {}
    std::function<double(double xUm, double yUm)> height = [](double, double) { return 500.0; };
    int failReadsAfter = -1;  // this many good reads, then failures
    int failMovesAfter = -1;
    bool gaugeUp = true;
    Position at;
    int reads = 0, moves = 0;
    std::vector<Position> visited;

    bool gaugeOn() override { return gaugeUp; }
    std::optional<double> readHeight() override {
        if (failReadsAfter >= 0 && reads >= failReadsAfter) {
            host_.showMessage("Laster isn't ready yet. Please check power and connection.");
            return std::nullopt;
        }
        ++reads;
        return height(at.xUm, at.yUm);
    }
    bool moveTo(double x, double y) override {
        if (failMovesAfter >= 0 && moves >= failMovesAfter) {
            host_.showMessage("Go to fail");
            return false;
        }
        ++moves;
        at = {x, y};
        visited.push_back(at);
        return true;
    }
    Position position() override { return at; }

private:
    OperatorHost& host_;
};

}  // namespace z9::laser::test
