// The re-check run: a 20-hole program (0.3–2 mm) on the twin at 100 and 200 px/mm, against the
// scene's truth, each record split into moves (with their wire time), prescribed waits and compute;
// the start of a run from row 1000 of 100 000 records; Auto Measure's copy of 100 000 records.
//
//   build/bench/bench_recheck_run --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

#include "measure/procedure_fakes.h"
#include "programs/recheck_link_host.h"
#include "programs/recheck_run.h"
#include "sim/scene.h"
#include "station/console_host.h"
#include "station/station.h"

namespace {

using namespace z9;

struct HoleTruth {
    double x, y, d;  // mm
};

std::vector<HoleTruth> twentyHoles() {
    std::vector<HoleTruth> h;
    for (int i = 0; i < 20; ++i) {
        const double d = 0.3 + 1.7 * i / 19.0;
        h.push_back({100.0 + 4.0 * (i % 5), 80.0 + 4.0 * (i / 5), d});
    }
    return h;
}

std::shared_ptr<sim::Scene> sceneOf(double pxPerMm) {
    std::string json = R"({"machine": {"type": 4, "start_mm": [100.0, 80.0, 0.0]}, "camera": {"px_per_mm": [)" +
                       std::to_string(pxPerMm) + "," + std::to_string(pxPerMm) + R"(]}, "features": [)";
    const auto holes = twentyHoles();
    for (std::size_t i = 0; i < holes.size(); ++i) {
        char buf[160];
        std::snprintf(buf, sizeof buf, R"(%s{"type": "hole", "x": %.3f, "y": %.3f, "d": %.4f})", i ? "," : "", holes[i].x,
                      holes[i].y, holes[i].d);
        json += buf;
    }
    json += "]}";
    return std::make_shared<sim::Scene>(sim::parseScene(json, "bench.json"));
}

class BenchHost : public programs::LinkRecheckHost {
public:
    using LinkRecheckHost::LinkRecheckHost;
    programs::Confirm confirmPoint(const MeasureRecord&, int) override { return programs::Confirm::Ok; }
};

void TwinTwentyHoles(benchmark::State& state) {
    const double px = static_cast<double>(state.range(0));
    const auto holes = twentyHoles();
    for (auto _ : state) {
        char pattern[] = "/tmp/z9-bench-recheck-XXXXXX";
        const std::string home = mkdtemp(pattern);
        StationOptions o;
        o.simulate = true;
        o.home = home;
        o.loadedScene = sceneOf(px);
        ConsoleHost host;
        host.quiet = {"Connected OK", "Scan fail_OY."};
        Station station(o, host);
        if (!station.startUp()) {
            state.SkipWithError("the twin did not start");
            return;
        }
        station.config.minScanR = 10;
        station.applyConfig();
        for (std::size_t i = 0; i < holes.size(); ++i) {
            MeasureRecord r = MeasureRecord::zero();
            r.kind = kind::AutoCircle;
            r.id = static_cast<int>(i) + 1;
            r.x[0] = holes[i].x * 1000.0 + 3.0;
            r.y[0] = holes[i].y * 1000.0 - 2.0;
            r.nominal = r.value1 = holes[i].d * 1000.0;
            r.upperTol = 2.0;
            r.lowerTol = -2.0;
            r.aidSize1[0] = r.aidSize2[0] = static_cast<std::int32_t>(holes[i].d * 0.75 * 1e6);
            for (int k = 0; k < kSlots; ++k) r.topLight[k] = r.sectionLight[k] = r.lightAux[k] = r.bottomLight[k] = -3;
            station.list.appendCopy(r);
        }
        station.session.machine.readPosition();
        BenchHost rhost(&station.link, station.vision());
        programs::RecheckRun run(station.list, station.session.machine, station.session.detector, rhost,
                                 station.run.automaticRun);
        run.settings.machineType = station.config.machineType;
        run.settings.delayMs = station.config.autoRecheckDelayTime;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        const programs::RecheckSummary s = run.run(0);
        const double cpu = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        double maxErr = 0.0, moves = 0.0, waits = 0.0, compute = 0.0, worstOver = -1e9;
        for (std::size_t i = 0; i < s.results.size(); ++i) {
            const MeasureRecord& r = station.list.at(s.results[i].position);
            const HoleTruth& h = holes[static_cast<std::size_t>(s.results[i].position)];
            if (s.results[i].outcome == programs::Outcome::Failed) continue;
            maxErr = std::max({maxErr, std::fabs(r.x[0] - h.x * 1000.0), std::fabs(r.y[0] - h.y * 1000.0),
                               std::fabs(r.value1 - h.d * 1000.0)});
            const programs::RecordTimes& t = s.times[i];
            moves += t.moves;
            waits += t.waits;
            compute += t.compute;
            worstOver = std::max(worstOver, t.compute);
        }
        const double n = static_cast<double>(std::max<std::size_t>(1, s.results.size()));
        state.counters["found"] = static_cast<double>(s.count(programs::Outcome::Ok) + s.count(programs::Outcome::Ng));
        state.counters["maxErrUm"] = maxErr;
        state.counters["msPerRecord"] = total / n;
        state.counters["movesMs"] = moves / n;
        state.counters["waitsMs"] = waits / n;
        state.counters["computeMs"] = compute / n;
        state.counters["worstComputeMs"] = worstOver;
        // Processor time of the whole process (the twin's emulators and camera included) per record:
        // the part of compute that is not waiting for the wire or the camera.
        state.counters["cpuMs"] = cpu / n;
        // What a record costs beyond its moves and the prescribed waits (target ≤ 50 ms).
        state.counters["overMs"] = (total - moves - waits) / n;
        station.shutDown();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
}
BENCHMARK(TwinTwentyHoles)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

MeasureList bigList(int n) {
    MeasureList list;
    list.reserveRecords(n);
    for (int i = 0; i < n; ++i) {
        MeasureRecord& r = list.nextSlot();
        r = MeasureRecord::zero();
        r.kind = i % 10 == 9 ? kind::RelTwoPoint : kind::AutoCircle;
        r.id = list.nextId;
        r.x[0] = 1000.0 + i;
        r.y[0] = 2000.0;
        if (r.kind == kind::RelTwoPoint) {
            r.topLight[1] = static_cast<std::int16_t>((r.id - 1) % 30000);
            r.topLight[2] = static_cast<std::int16_t>((r.id - 2) % 30000);
        }
        list.appendRecord();
    }
    return list;
}

// From the start to the first record's move, for a run from row 1000 of 100 000 records.
void StartFromRow1000(benchmark::State& state) {
    MeasureList list = bigList(100000);
    for (auto _ : state) {
        measure::test::FakeContext machine;
        measure::test::FakeDetector detector;
        struct Host : programs::RecheckHost {
            std::chrono::steady_clock::time_point firstMark{};
            programs::RecheckRun* run = nullptr;
            bool sendLights(const measure::LightLevels&) override { return true; }
            programs::Confirm confirmPoint(const MeasureRecord&, int) override { return programs::Confirm::Ok; }
            void markRecord(int) override {
                if (firstMark == std::chrono::steady_clock::time_point{}) firstMark = std::chrono::steady_clock::now();
                run->requestStop();
            }
        } host;
        bool active = false;
        programs::RecheckRun run(list, machine, detector, host, active);
        host.run = &run;
        run.settings.machineType = 4;
        run.settings.delayMs = 0;
        const auto t0 = std::chrono::steady_clock::now();
        run.run(999);
        state.counters["msToFirstRecord"] =
            std::chrono::duration<double, std::milli>(host.firstMark - t0).count();
    }
}
BENCHMARK(StartFromRow1000)->Unit(benchmark::kMicrosecond);

void AutoMeasure100k(benchmark::State& state) {
    const MeasureList base = bigList(100000);
    for (auto _ : state) {
        state.PauseTiming();
        MeasureList list = base;
        state.ResumeTiming();
        const int first = programs::RecheckRun::appendPartCopy(list, nullptr);
        benchmark::DoNotOptimize(first);
    }
}
BENCHMARK(AutoMeasure100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
