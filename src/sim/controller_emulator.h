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
// bottom) and "G", mask (sections), each answered with "*".
class AuxEmulator : public EmulatorPort {
public:
    explicit AuxEmulator(MachineModel& model, int lightModal = 0) : model_(model), lightModal_(lightModal) {}
    void setLightModal(int m) { lightModal_ = m; }

protected:
    void onByte(std::uint8_t b, Clock::time_point now) override;

private:
    MachineModel& model_;
    std::atomic<int> lightModal_;
    std::uint8_t command_ = 0;
    std::vector<std::uint8_t> args_;
};

}  // namespace z9::sim
