// Soak of the controller link against the simulated controller with every fault of the emulator
// injected at 5 % per exchange: 10 000 position reads and 200 XY moves. Counted and held to zero:
// waits beyond the configured time-outs, positions taken from a frame the controller never sent for
// where the stage stands, moves reported done where the stage is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include "link/link_state.h"
#include "sim_fixture.h"

namespace z9::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr sim::Fault kFaults[] = {sim::Fault::DropReply,  sim::Fault::CorruptCheck, sim::Fault::LateReply,
                                  sim::Fault::NeverArrive, sim::Fault::ShortReply,   sim::Fault::RepeatReply,
                                  sim::Fault::Garbage};

class SerialSoak : public LinkFixture {
protected:
    // Each fault independently with probability 5 % before an exchange.
    void injectSome() {
        for (sim::Fault f : kFaults)
            if (chance(rng) < 0.05) {
                machine->controller().injectFault(f, 1, kLateMs);
                ++injected;
            }
    }
    static double msSince(Clock::time_point t0) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    static constexpr int kLateMs = 25;  // later than a read waits: the reply arrives stale
    std::mt19937 rng{20261213};
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    int injected = 0;
};

TEST_F(SerialSoak, FaultyLineNeverGivesAWrongPositionOrAFalseArrival) {
    connect();
    // Short time-outs keep the run quick; the bounds below follow from them.
    link->settings.comCheckTimeMs = 20;
    link->settings.gotoWaitTimeMs = 400;
    SerialTimeouts t;
    t.readInterval = 5;
    t.readTotalMultiplier = 1;
    t.readTotalConstant = 10;
    link->settings.timeouts = t;
    link->closeChannels();
    ASSERT_TRUE(link->openControllerChannel());
    const double readWaitMs = t.readTotalConstant + t.readTotalMultiplier * 7.0;
    // Scheduling slack of a loaded machine; a wait that ignores its time-out overshoots by far more.
    constexpr double kSlackMs = 250;
    const double readBoundMs = link->settings.comCheckTimeMs + readWaitMs + kSlackMs;
    const double moveBoundMs = link->settings.gotoWaitTimeMs + 2 * readBoundMs + kSlackMs;

    int reads = 0, readsOk = 0, wrongPositions = 0, slowReads = 0;
    int moves = 0, movesDone = 0, falseArrivals = 0, slowMoves = 0;
    double slowestReadMs = 0, slowestMoveMs = 0;
    auto& model = machine->model();
    auto checkPosition = [&] {
        const auto c = model.counts();
        if (coords.counts.x != c[0] || coords.counts.y != c[1]) ++wrongPositions;
    };
    // Targets on the travel side of the start, so no move ends at a travel limit short of its target.
    std::uniform_real_distribution<double> offsetUm(2000.0, 30000.0);
    const double homeX = coords.workX, homeY = coords.workY;
    constexpr int kReads = 10000, kMoves = 200;
    for (int i = 0; i < kReads; ++i) {
        if (i % (kReads / kMoves) == 0 && moves < kMoves) {
            injectSome();
            const double x = homeX + offsetUm(rng), y = homeY + offsetUm(rng);
            const auto t0 = Clock::now();
            const int r = link->moveToXY(x, y);
            const double ms = msSince(t0);
            ++moves;
            slowestMoveMs = std::max(slowestMoveMs, ms);
            if (ms > moveBoundMs) ++slowMoves;
            if (r == kMoveDone) {
                ++movesDone;
                // Done means the stage stands at the target: on its end byte, or after the wait when
                // the position read then shows it there.
                const auto c = model.counts();
                const XY target = coords.inverseConvert(x, y);
                if (model.moving() || std::fabs(c[0] - (coords.counts.x + target.x)) > 3.5 ||
                    std::fabs(c[1] - (coords.counts.y + target.y)) > 3.5)
                    ++falseArrivals;
            }
            // Whatever the result, the stage comes to rest before the reads go on.
            while (model.moving()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        injectSome();
        const auto t0 = Clock::now();
        const bool ok = link->readPosition();
        const double ms = msSince(t0);
        ++reads;
        slowestReadMs = std::max(slowestReadMs, ms);
        if (ms > readBoundMs) ++slowReads;
        if (ok) {
            ++readsOk;
            checkPosition();
        }
        ASSERT_FALSE(link->state.anyControllerBusy());
    }
    machine->controller().clearFaults();
    std::printf("soak: %d faults injected; %d reads, %d good, %d wrong positions, %d over the time-out "
                "(slowest %.1f ms); %d moves, %d done, %d false arrivals, %d over the time-out (slowest %.1f ms)\n",
                injected, reads, readsOk, wrongPositions, slowReads, slowestReadMs, moves, movesDone, falseArrivals,
                slowMoves, slowestMoveMs);
    EXPECT_EQ(moves, kMoves);
    EXPECT_EQ(wrongPositions, 0);
    EXPECT_EQ(falseArrivals, 0);
    EXPECT_EQ(slowReads, 0);
    EXPECT_EQ(slowMoves, 0);
    // Most exchanges still succeed: a fault costs one retry inside the check time, not the read. How
    // many retries fit depends on how promptly this process runs on a busy computer (8738 reads and
    // 172 moves on a quiet one, 7837 and 156 beside a compiler), so the bar is "most", not a figure;
    // the counts above are the ones that must be zero.
    EXPECT_GT(readsOk, kReads * 7 / 10);
    EXPECT_GT(movesDone, kMoves * 7 / 10);
}

}  // namespace
}  // namespace z9::test
