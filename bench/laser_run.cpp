// The automatic laser run of 50 points on the twin (controller and gauge behind real ptys at 9600
// baud): its time against the stage's own motion time, the delay after each move and the gauge
// exchange's wire time. The overhead per point is what is left: the target is 20 ms at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "coords/coordinate_model.h"
#include "laser/laser_session.h"
#include "laser/link_laser_machine.h"
#include "link/controller_link.h"
#include "link/gauge_link.h"
#include "link/gauge_reply.h"
#include "link/position_frame.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"
#include "sim/simulated_machine.h"

namespace {

// The link-backed machine with the time spent in each kind of call added up.
class TimedMachine : public z9::laser::LaserMachine {
    template <class F>
    static auto timed(double& sum, F f) {
        const auto t0 = std::chrono::steady_clock::now();
        auto r = f();
        sum += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return r;
    }

public:
    explicit TimedMachine(z9::laser::LaserMachine& m) : m_(m) {}
    bool gaugeOn() override { return m_.gaugeOn(); }
    std::optional<double> readHeight() override { return timed(heightMs, [&] { return m_.readHeight(); }); }
    bool moveTo(double xUm, double yUm) override { return timed(moveMs, [&] { return m_.moveTo(xUm, yUm); }); }
    z9::laser::Position position() override { return m_.position(); }
    double moveMs = 0, heightMs = 0;

private:
    z9::laser::LaserMachine& m_;
};

// Time of one axis move of `d` mm with the trapezoid profile of the machine model.
double axisSeconds(double d, double v, double a) {
    d = std::abs(d);
    if (d <= 0) return 0;
    return d >= v * v / a ? d / v + v / a : 2.0 * std::sqrt(d / a);
}

void BM_LaserRun50(benchmark::State& state) {
    const int delayMs = static_cast<int>(state.range(0));
    z9::sim::MachineSetup setup;
    setup.type = 4;
    z9::sim::SimulatedMachine machine(setup);
    if (!machine.start()) {
        state.SkipWithError("no pty");
        return;
    }
    z9::ScriptedHost host;
    host.realDelays = true;
    host.defaultAnswer = false;  // 6115: go on
    z9::CoordinateModel coords;
    z9::ControllerLink link(host, coords);
    link.settings.machineType = 4;
    coords.settings.machineType = 4;
    link.settings.comBaud = 9600;
    link.settings.controllerDevice = machine.controllerPath();
    link.settings.auxDevice = machine.auxPath();
    link.settings.autoRecheckDelayMs = 0;
    link.settings.comCheckTimeMs = 200;  // a loaded computer may answer a position read late
    if (!link.openControllerChannel() || !link.openAuxChannel()) {
        state.SkipWithError("no link");
        return;
    }
    z9::GaugeLink gauge(link);
    gauge.replyTimeoutMs = 400;  // the twin's gauge thread may answer late on a loaded computer
    z9::laser::LinkLaserMachine linked(link, gauge);
    TimedMachine lm(linked);
    z9::laser::BasicData basic;
    basic.delayMs = delayMs;
    z9::laser::LaserSession session(host, lm, basic);
    session.startTeaching();
    // Five groups of a base and nine points, 2 mm apart, taught by hand (positions only).
    std::vector<z9::laser::TeachEntry> plan;
    for (int g = 1; g <= 5; ++g)
        for (int p = 0; p < 10; ++p)
            plan.push_back({z9::laser::entryName(g, p), 100000.0 + p * 2000.0, 80000.0 + g * 2000.0});
    const auto file = std::filesystem::temp_directory_path() / "z9-bench-laser.LTD";
    z9::writeFileAtomic(file, z9::laser::teachingFileText(plan));
    if (!session.openTeaching(file)) {
        state.SkipWithError("teaching file refused");
        return;
    }
    // The stage's motion time over the run, from where it stands.
    double motion = 0;
    double x = setup.startMm[0], y = setup.startMm[1];
    for (const auto& e : plan) {
        const double nx = e.xUm / 1000.0, ny = e.yUm / 1000.0;
        motion += std::max(axisSeconds(nx - x, setup.speedMmS, setup.accelMmS2), axisSeconds(ny - y, setup.speedMmS, setup.accelMmS2));
        x = nx;
        y = ny;
    }
    const double wireMs = (z9::kGaugeRequest.size() + 16) * 10.0 * 1000.0 / 9600.0;
    // The moves' own bytes on the wire: each position request the controller received over the run
    // and its frame. The twin starts the motion on a command's last byte, so the command's own wire
    // time is not spent there and not counted.
    const z9::MachineTypeInfo info = z9::machineTypeInfo(4);
    double moveWireMs = 0;
    double runMs = 0;
    int runs = 0, failed = 0;
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        lm.moveMs = lm.heightMs = 0;
        link.moveToXY(setup.startMm[0] * 1000.0, setup.startMm[1] * 1000.0);
        machine.controller().clearReceived();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (session.autoRun() != z9::laser::RunEnd::Done) {
            ++failed;
            failure = host.messages.empty() ? "no message" : host.messages.back();
        }
        runMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        const auto sent = machine.controller().received();
        const auto requests = std::count(sent.begin(), sent.end(), static_cast<std::uint8_t>(info.positionRequest));
        moveWireMs = static_cast<double>(requests * (1 + info.frameLength)) * 10.0 * 1000.0 / 9600.0;
    }
    const double points = static_cast<double>(plan.size());
    const double settleMs = points * (delayMs + wireMs);
    state.counters["run_ms"] = runMs / runs;
    state.counters["motion_ms"] = motion * 1000.0;
    state.counters["settle_ms"] = settleMs;
    state.counters["move_wire_ms"] = moveWireMs;
    state.counters["overhead_ms_per_point"] = (runMs / runs - motion * 1000.0 - settleMs - moveWireMs) / points;
    // Of the last run: time in the moves beyond motion and their bytes, in the gauge beyond its bytes.
    state.counters["move_extra_ms_per_point"] = (lm.moveMs - motion * 1000.0 - moveWireMs) / points;
    state.counters["gauge_extra_ms_per_point"] = lm.heightMs / points - wireMs;
    state.counters["failed"] = failed;
    if (failed > 0) state.SetLabel("failed with: " + failure);
    std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(BM_LaserRun50)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
