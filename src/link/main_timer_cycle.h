#pragma once
// The main timer cycle: one tick every 100 ms (the window drives it from a QTimer named ClockTimer).
// Each tick lets events run, keeps the title and the status indicators right, writes the autosave
// file every 600th tick, and — when nothing else uses the controller, no automatic run is active,
// the video page is shown and at least 101 ms have passed since the last read — reads the position
// and shows it in panel 3 and the labels X, Y, Z and C.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "link/link_view.h"

namespace z9 {

class ControllerLink;

// What the tick needs from the rest of the program; unset hooks count as "nothing to do".
struct MainTimerHooks {
    std::function<int()> listCount;                // records in the measurement list
    std::function<int()> recordsPerPart;           // recordsPerPart of the list
    std::function<void()> clearRecordsPerPart;     // set recordsPerPart to 0
    std::function<bool()> writeAutosave;           // writes "AutoSave.tmp"; false when it failed
    std::function<bool()> automaticRunActive;      // an automatic run's speed button is down
    std::function<bool()> videoPageActive;         // the video tab is the active page (unset: true)
    std::function<void(const std::string&)> setTitle;
    std::function<void()> moveScrollMarker;        // grid scroll marker to the current row
    std::function<void(const PositionTexts&, const std::string& labelC)> showPosition;
};

class MainTimerCycle {
public:
    static constexpr int kIntervalMs = 100;
    static constexpr int kReadSpacingMs = 101;
    static constexpr int kAutosaveTicks = 600;

    MainTimerCycle(ControllerLink& link, MainTimerHooks hooks) : link_(link), hooks_(std::move(hooks)) {}

    // One tick of ClockTimer. Returns true when this tick read and showed the position.
    bool tick();

    std::int32_t tickCount() const { return ticks_; }
    void setTickCount(std::int32_t n) { ticks_ = n; }

    // "C = %s" with one decimal: the C count mapped linearly so that −1105 … 2835 show 34.3 … 122.0.
    static std::string cLabel(std::int32_t c);

private:
    using Clock = std::chrono::steady_clock;
    ControllerLink& link_;
    MainTimerHooks hooks_;
    std::int32_t ticks_ = 0;
    Clock::time_point lastRead_{};
};

}  // namespace z9
