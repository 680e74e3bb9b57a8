// The re-check run: a 20-hole program (0.3–2 mm) on the twin at 100 and 200 px/mm, against the
// scene's truth, each record split into the stage's travel, wire time, prescribed waits and the rest;
// the start of a run from row 1000 of 100 000 records; Auto Measure's copy of 100 000 records.
//
//   build/bench/bench_recheck_run --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "measure/procedure_fakes.h"
#include "programs/recheck_link_host.h"
#include "programs/recheck_run.h"
#include "sim/scene.h"
#include "sim/simulated_machine.h"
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

// The host of the bench: counts the time spent in its delays (the prescribed waits are the ones of
// autoRecheckDelayTime; any other length is a wait of its own).
class CountingHost : public ConsoleHost {
public:
    int prescribedMs = 200;
    double prescribed = 0.0, other = 0.0;  // ms spent
    void delayMs(int ms) override {
        const auto t0 = std::chrono::steady_clock::now();
        ConsoleHost::delayMs(ms);
        (ms == prescribedMs ? prescribed : other) +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

// Per record (from one position marker to the next): wall time, waits, bytes on the controller line.
struct RecordSplit {
    double wall = 0.0, prescribed = 0.0, otherWaits = 0.0;
    std::size_t sent = 0;  // bytes the program sent
    int reads = 0, moves = 0;
};

class BenchHost : public programs::LinkRecheckHost {
public:
    BenchHost(Station& s, CountingHost& h) : LinkRecheckHost(&s.link, s.vision()), station_(s), host_(h) {}
    programs::Confirm confirmPoint(const MeasureRecord&, int) override { return programs::Confirm::Ok; }
    void markRecord(int) override { mark(); }
    void runEnded() override { mark(); }

    std::vector<RecordSplit> records;

private:
    void mark() {
        const auto now = std::chrono::steady_clock::now();
        const std::vector<std::uint8_t> bytes = station_.machine()->controller().received();
        if (started_) {
            RecordSplit r;
            r.wall = std::chrono::duration<double, std::milli>(now - t0_).count();
            r.prescribed = host_.prescribed - prescribed0_;
            r.otherWaits = host_.other - other0_;
            r.sent = bytes.size() - sent0_;
            for (std::size_t i = sent0_; i < bytes.size(); ++i) {
                r.reads += bytes[i] == 'R';
                r.moves += bytes[i] == 'G';
            }
            records.push_back(r);
        }
        started_ = true;
        t0_ = now;
        prescribed0_ = host_.prescribed;
        other0_ = host_.other;
        sent0_ = bytes.size();
    }
    Station& station_;
    CountingHost& host_;
    bool started_ = false;
    std::chrono::steady_clock::time_point t0_{};
    double prescribed0_ = 0.0, other0_ = 0.0;
    std::size_t sent0_ = 0;
};

// Travel time of one axis of the twin's stage (trapezoid of top speed and acceleration), seconds.
double travelSeconds(double mm, double speed = 60.0, double accel = 400.0) {
    mm = std::fabs(mm);
    if (mm == 0.0) return 0.0;
    if (mm >= speed * speed / accel) return 2.0 * speed / accel + (mm - speed * speed / accel) / speed;
    return 2.0 * std::sqrt(mm / accel);
}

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
        CountingHost host;
        host.quiet = {"Connected OK", "Scan fail_OY."};
        Station station(o, host);
        if (!station.startUp()) {
            state.SkipWithError("the twin did not start");
            return;
        }
        station.config.minScanR = 10;
        station.applyConfig();
        host.prescribedMs = station.config.autoRecheckDelayTime;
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
        BenchHost rhost(station, host);
        programs::RecheckRun run(station.list, station.session.machine, station.session.detector, rhost,
                                 station.run.automaticRun);
        run.settings.machineType = station.config.machineType;
        run.settings.delayMs = station.config.autoRecheckDelayTime;
        const std::clock_t c0 = std::clock();
        const programs::RecheckSummary s = run.run(0);
        const double cpu = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        double maxErr = 0.0;
        for (std::size_t i = 0; i < s.results.size(); ++i) {
            const MeasureRecord& r = station.list.at(s.results[i].position);
            const HoleTruth& h = holes[static_cast<std::size_t>(s.results[i].position)];
            if (s.results[i].outcome == programs::Outcome::Failed) continue;
            maxErr = std::max({maxErr, std::fabs(r.x[0] - h.x * 1000.0), std::fabs(r.y[0] - h.y * 1000.0),
                               std::fabs(r.value1 - h.d * 1000.0)});
        }
        // Per record: the stage's travel from the last place (the record's move and the finder's
        // centring moves, a few micrometres), the wire time of every byte on the controller line at
        // 9600 baud (commands sent, a 7-byte frame per position request, the end byte per move), the
        // prescribed waits, other waits, and what is left: processing and the link's own latency.
        const double charMs = 10.0 / 9.6;
        double wall = 0.0, travel = 0.0, wire = 0.0, waits = 0.0, other = 0.0, reads = 0.0, worstOver = -1e9;
        double fromX = 100.0, fromY = 80.0;
        const std::size_t n = std::min(rhost.records.size(), holes.size());
        for (std::size_t i = 0; i < n; ++i) {
            const RecordSplit& r = rhost.records[i];
            const double tx = holes[i].x + 0.003, ty = holes[i].y - 0.002;
            const double tr = 1000.0 * std::max(travelSeconds(tx - fromX), travelSeconds(ty - fromY)) +
                              1000.0 * travelSeconds(0.0036);
            fromX = holes[i].x;
            fromY = holes[i].y;
            const double wr = charMs * (static_cast<double>(r.sent) + 7.0 * r.reads + r.moves);
            wall += r.wall;
            travel += tr;
            wire += wr;
            waits += r.prescribed;
            other += r.otherWaits;
            reads += r.reads;
            worstOver = std::max(worstOver, r.wall - tr - r.prescribed);
        }
        const double k = static_cast<double>(std::max<std::size_t>(1, n));
        state.counters["found"] = static_cast<double>(s.count(programs::Outcome::Ok) + s.count(programs::Outcome::Ng));
        state.counters["maxErrUm"] = maxErr;
        state.counters["msPerRecord"] = wall / k;
        state.counters["travelMs"] = travel / k;
        state.counters["waitsMs"] = waits / k;
        state.counters["otherWaitsMs"] = other / k;
        state.counters["wireMs"] = wire / k;
        state.counters["readsPerRecord"] = reads / k;
        state.counters["restMs"] = (wall - travel - waits - other - wire) / k;
        // Processor time of the whole process (the twin's emulators and camera included) per record.
        state.counters["cpuMs"] = cpu / k;
        // What a record costs beyond its travel and the prescribed waits (target: 50 ms).
        state.counters["overMs"] = (wall - travel - waits) / k;
        state.counters["worstOverMs"] = worstOver;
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
