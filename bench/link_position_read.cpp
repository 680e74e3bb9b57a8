// Cost of one position read (purge, one request byte, one frame in) against the simulated controller
// over a real pty, compared with the bytes' wire time at the line speed (10 bits per byte).
#include <benchmark/benchmark.h>

#include "coords/coordinate_model.h"
#include "link/controller_link.h"
#include "shell/scripted_host.h"
#include "sim/simulated_machine.h"

namespace {

void BM_ReadPosition(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    const int type = static_cast<int>(state.range(1));
    z9::sim::MachineSetup setup;
    setup.type = type;
    z9::sim::SimulatedMachine machine(setup);
    if (!machine.start()) {
        state.SkipWithError("no pty");
        return;
    }
    z9::ScriptedHost host;
    z9::CoordinateModel coords;
    z9::ControllerLink link(host, coords);
    link.settings.machineType = type;
    link.settings.comBaud = baud;
    link.settings.controllerDevice = machine.controllerPath();
    if (baud < 9600) link.settings.comCheckTimeMs = 200;
    if (!link.openControllerChannel()) {
        state.SkipWithError("no presence");
        return;
    }
    int failures = 0;
    for (auto _ : state)
        if (!link.readPosition()) ++failures;
    const int frame = z9::machineTypeInfo(type).frameLength;
    const double wireMs = (1 + frame) * 10.0 * 1000.0 / baud;
    state.counters["wire_ms"] = wireMs;
    state.counters["failures"] = failures;
    state.SetLabel(std::to_string(frame) + "-byte frame");
}

}  // namespace

BENCHMARK(BM_ReadPosition)
    ->Args({9600, 4})
    ->Args({9600, 6})
    ->Args({9600, 7})
    ->Args({115200, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
