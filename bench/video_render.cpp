// Rendering one frame of the demo scene (target: ≤ 10 ms median), beside a plain frame fill of the
// same size as the baseline of this machine's memory speed.
#include <benchmark/benchmark.h>

#include <string>

#include "sim/render.h"
#include "sim/scene.h"

namespace {

const z9::sim::Scene& demo() {
    static const z9::sim::Scene s = z9::sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/demo.json");
    return s;
}

void BM_RenderDemoFrame(benchmark::State& state) {
    const auto& s = demo();
    z9::sim::StageView v;
    // Positions with much in view: start hole row, via grid, traces, ruler.
    const double pos[][2] = {{100, 80}, {114, 77}, {100, 92}, {95, 65}, {120, 85}};
    std::uint64_t n = 0;
    for (auto _ : state) {
        v.xMm = pos[n % 5][0];
        v.yMm = pos[n % 5][1];
        auto img = z9::sim::renderFrame(s, v, n++);
        benchmark::DoNotOptimize(img.bgr.data());
    }
}
BENCHMARK(BM_RenderDemoFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BaselineFrameFill(benchmark::State& state) {
    for (auto _ : state) {
        z9::Image24 img(704, 480);
        benchmark::DoNotOptimize(img.bgr.data());
    }
}
BENCHMARK(BM_BaselineFrameFill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
