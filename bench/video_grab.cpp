// The grab conversion: driver rows flipped into the bitmap and the gray image made (target: ≤ 0.3 ms
// median), beside a plain copy of the same bytes as the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "video/frame_grab.h"

namespace {

std::vector<std::uint8_t> driverFrame() {
    std::vector<std::uint8_t> buf(704 * 480 * 3);
    for (std::size_t k = 0; k < buf.size(); ++k) buf[k] = static_cast<std::uint8_t>(k * 2654435761u >> 13);
    return buf;
}

void BM_GrabConversion(benchmark::State& state) {
    const auto buf = driverFrame();
    z9::Image24 frame(704, 480);
    z9::GrayImage gray;
    for (auto _ : state) {
        z9::copyDriverFrame(buf, frame);
        z9::grayOfRegion(frame, 0, 0, 480, 704, gray);
        benchmark::DoNotOptimize(gray.pixels.data());
    }
}
BENCHMARK(BM_GrabConversion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BaselineCopy(benchmark::State& state) {
    const auto buf = driverFrame();
    std::vector<std::uint8_t> out(buf.size());
    for (auto _ : state) {
        std::memcpy(out.data(), buf.data(), buf.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BaselineCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
