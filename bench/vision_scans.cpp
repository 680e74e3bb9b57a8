// Speed of the straight-edge scan, the line centre, the rectangle, the ruler mark (all with their
// sub-pixel refinement) and the arc on 704 × 480 frames of the simulated camera.
#include <benchmark/benchmark.h>

#include "geometry/rendered_frame.h"
#include "measure/auto_arc.h"
#include "measure/edge_scan.h"
#include "measure/frame_levels.h"
#include "measure/trace_stripe.h"

namespace {
using namespace z9;
using namespace z9::measure;

void BM_StraightEdgeScan(benchmark::State& state) {
    const auto f = testframe::render(R"({"type":"edge","x1":100.05,"y1":70,"x2":100.06,"y2":90})");
    // The first scanWindow argument comes from the benchmark argument, so the scan is timed at 0
    // and at 40.
    const ScanWindow w = scanWindow(static_cast<int>(state.range(0)), 40, 30);
    for (auto _ : state) {
        EdgeScan s;
        benchmark::DoNotOptimize(straightEdgeScan(f.gray, w, kScanLine, s));
    }
}
BENCHMARK(BM_StraightEdgeScan)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_LineCentre(benchmark::State& state) {
    const auto f = testframe::render(R"({"type":"trace","x1":90,"y1":80,"x2":110,"y2":80.2,"w":0.1})");
    for (auto _ : state) {
        LineCentreResult r;
        benchmark::DoNotOptimize(lineCentre(f.gray, 352, 240, scanWindow(0, 40, 20), r));
    }
}
BENCHMARK(BM_LineCentre)->Unit(benchmark::kMicrosecond);

void BM_Rectangle(benchmark::State& state) {
    const auto f = testframe::render(R"({"type":"pad","x":100,"y":80,"w":0.5,"h":0.3,"angle":3})");
    // Levels are computed once, outside the timed loop.
    GrayState lv;
    applyAutomaticLevels(lv, f.gray);
    for (auto _ : state) {
        RectangleResult r;
        // Each iteration works on a fresh copy of the levels, so any change the call makes to them
        // cannot carry into the next iteration.
        GrayState l = lv;
        benchmark::DoNotOptimize(rectangleInFrame(f.gray, 352, 240, 80, 40, l, r));
    }
}
BENCHMARK(BM_Rectangle)->Unit(benchmark::kMicrosecond);

void BM_MarkCentre(benchmark::State& state) {
    const auto f = testframe::render(R"({"type":"trace","x1":100.031,"y1":78.5,"x2":100.031,"y2":81.5,"w":0.02})");
    GrayState lv;
    applyAutomaticLevels(lv, f.gray);
    for (auto _ : state) {
        MarkFound m;
        GrayState l = lv;
        // The search starts at pixel (357, 240) and passes 60 and 400, with a copied GrayState as
        // in BM_Rectangle.
        benchmark::DoNotOptimize(findMark(f.gray, 357, 240, 60, 400, l, m));
    }
}
BENCHMARK(BM_MarkCentre)->Unit(benchmark::kMicrosecond);

void BM_AutomaticLevels(benchmark::State& state) {
    // Only the level computation itself is timed here, on a disc of radius 60 at the frame centre.
    const auto f = testframe::render(testframe::hole(352, 240, 60));
    for (auto _ : state) benchmark::DoNotOptimize(automaticLevels(f.gray));
}
BENCHMARK(BM_AutomaticLevels)->Unit(benchmark::kMicrosecond);

void BM_AutomaticArc(benchmark::State& state) {
    const auto f = testframe::render(testframe::hole(202.4, 240.3, 150.0));
    ArcAid aid;
    // The aid's R matches the rendered radius of 150.
    aid.R = 150;
    aid.w = 40;
    aid.S = 100;
    for (auto _ : state) {
        ArcScan scan;
        ArcCircle c;
        benchmark::DoNotOptimize(automaticArc(f.gray, aid, scan, c));
    }
}
BENCHMARK(BM_AutomaticArc)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main directly, with no accuracy pass before the timings.
BENCHMARK_MAIN();
