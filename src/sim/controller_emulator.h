#pragma once
// The controller box of the simulated machine, byte for byte: "C" echo; "R"/"T" position frames of
// 7, 10 or 13 bytes with their check byte; relative "G"/"A" XY moves with "R" progress reports and
// "*" on arrival; "L" Z moves; "X" zoom-axes moves with "Y" reports; "H" homing; "B" stops every
// axis at once (no reply); bottom light "I" level, "L" on, "N" off, each answered with "*".
// A lone "L" is the bottom light, an "L" followed within the character time-out by a number is a
// Z move.
#include <memory>
#include <string>

#include "sim/emulator_port.h"
#include "sim/laser_gauge.h"
#include "sim/machine_model.h"

namespace z9::sim {

class ControllerEmulator : public EmulatorPort {
public:
    explicit ControllerEmulator(MachineModel& model);

    // Replies to "R"/"T" are frozen at these counts instead of the scales (tests of the frame rules).
    void setFixedFrame(const std::vector<std::uint8_t>& frame);
    void clearFixedFrame();
    int movesStarted() const { return movesStarted_; }

protected:
    void onByte(std::uint8_t b, Clock::time_point now) override;
    Clock::time_point onTimer(Clock::time_point now) override;

private:
    enum class Parse { Idle, Text, LevelByte, AfterL };
    enum class Move { None, XY, Z, Zoom, Home };
    void handleCommandByte(std::uint8_t b, Clock::time_point now);
    void finishText(Clock::time_point now);
    void positionReply(char request);
    void startMove(Move kind, Clock::time_point now);
    std::vector<std::uint8_t> frameOf(int axes, int first) const;

    MachineModel& model_;
    Parse parse_ = Parse::Idle;
    std::string text_;
    Clock::time_point lDeadline_{};
    Move move_ = Move::None;
    bool suppressEnd_ = false;
    Clock::time_point moveEnd_{};
    Clock::time_point nextReport_{};
    std::atomic<int> movesStarted_{0};
    std::mutex fixedMutex_;
    std::vector<std::uint8_t> fixedFrame_;
};

// The light controller on the auxiliary line: "A", b1, b2 (top levels; in light mode 1 top and
// bottom) and "G", mask (sections), each answered with "*"; the level bytes are binary, any value.
// The laser gauge on the same line: between commands, '@' … CR (at most 32 bytes) is a gauge frame;
// "@00RX4A*" is answered with the height at the stage's true position, other frames get nothing.
class AuxEmulator : public EmulatorPort {
public:
    explicit AuxEmulator(MachineModel& model, int lightModal = 0)
        : model_(model), lightModal_(lightModal), gauge_(std::make_shared<LaserGauge>(LaserSetup{}, nullptr)) {}
    void setLightModal(int m) { lightModal_ = m; }
    // The gauge that answers height requests (a flat board without a scene until set).
    void setGauge(std::shared_ptr<LaserGauge> gauge);
    std::shared_ptr<LaserGauge> gauge() const;

protected:
    void onByte(std::uint8_t b, Clock::time_point now) override;

private:
    MachineModel& model_;
    std::atomic<int> lightModal_;
    std::uint8_t command_ = 0;
    std::vector<std::uint8_t> args_;
    bool inFrame_ = false;
    std::vector<std::uint8_t> frame_;
    void gaugeFrame();
    mutable std::mutex gaugeMutex_;
    std::shared_ptr<LaserGauge> gauge_;
};

}  // namespace z9::sim
