// Automatic circle from the command to the stored record.
// - Session: the measuring session on a pre-rendered frame of the demo coupon (grab = bitmap to gray
//   image), detection, conversion and store. Baseline: the grab alone.
// - Station: the same through the Station as the window and the command line run it, the simulated
//   camera rendering each frame. Baseline: the Station's grab alone. The machine link stays off, so no
//   serial round trip is timed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "measure/measure_session_vision.h"
#include "shell/scripted_host.h"
#include "sim/render.h"
#include "station/station.h"

namespace {

using namespace z9;
using namespace z9::measure;

struct SessionBench : MeasureSurroundings {
    ScriptedHost host;
    DisplayState display;
    MeasureList list;
    CoordinateModel coords;
    CcdCalibration cal;
    AidSettings aid;
    GrayState levels;
    LightState lights;
    sim::Scene scene = sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/demo.json");
    Image24 frame;
    GrayImage gray;
    std::shared_ptr<VisionState> vision = std::make_shared<VisionState>();
    std::unique_ptr<MeasureSession> session;

    SessionBench() {
        cal = CcdCalibration::from(scene.camera.pxPerMm[0], scene.camera.pxPerMm[1]);
        coords.workX = 100060.0;
        coords.workY = 79970.0;
        sim::StageView view;
        view.xMm = 100.06;
        view.yMm = 79.97;
        frame = sim::renderFrame(scene, view, 1);
        session = std::make_unique<MeasureSession>(
            MeasureBinding{host, display, list, coords, cal, aid, levels, lights, nullptr, *this});
        vision->gray = &gray;
        bindVisionFinders(*session, vision);
    }
    bool grabFrame() override {
        grayOfRegion(frame, 0, 0, kFrameHeight, kFrameWidth, gray);
        levelsAfterGrab(*session, *vision, gray);
        return true;
    }
};

void BM_SessionGrabOnly(benchmark::State& state) {
    SessionBench b;
    for (auto _ : state) benchmark::DoNotOptimize(b.grabFrame());
}
BENCHMARK(BM_SessionGrabOnly)->Unit(benchmark::kMillisecond);

void BM_SessionAutoCircleStartToStore(benchmark::State& state) {
    SessionBench b;
    for (auto _ : state) {
        b.session->procedure.start("miACircleCD");
        b.session->procedure.ok();
        if (b.list.count() > 1000) {
            state.PauseTiming();
            b.list.clearList();
            state.ResumeTiming();
        }
    }
    state.counters["records"] = b.list.count();
}
BENCHMARK(BM_SessionAutoCircleStartToStore)->Unit(benchmark::kMillisecond);

struct Bench {
    std::filesystem::path home = std::filesystem::temp_directory_path() / "z9-bench-measure";
    ScriptedHost host;
    std::unique_ptr<Station> station;

    Bench() {
        std::filesystem::remove_all(home);
        StationOptions o;
        o.home = home.string();
        o.simulate = true;
        o.machineLink = false;
        o.scene = std::string(Z9_SHARE_DIR) + "/scenes/demo.json";
        station = std::make_unique<Station>(o, host);
        station->startUp();
        station->coords.workX = 100060.0;
        station->coords.workY = 79970.0;
    }
    ~Bench() {
        station.reset();
        std::filesystem::remove_all(home);
    }
};

void BM_StationGrabOnly(benchmark::State& state) {
    Bench b;
    for (auto _ : state) benchmark::DoNotOptimize(b.station->grabFrame());
}
BENCHMARK(BM_StationGrabOnly)->Unit(benchmark::kMillisecond);

void BM_StationAutoCircleStartToStore(benchmark::State& state) {
    Bench b;
    auto& procedure = b.station->session.procedure;
    for (auto _ : state) {
        procedure.start("miACircleCD");
        procedure.ok();
        if (b.station->list.count() > 1000) {
            state.PauseTiming();
            b.station->list.clearList();
            state.ResumeTiming();
        }
    }
    state.counters["records"] = b.station->list.count();
}
BENCHMARK(BM_StationAutoCircleStartToStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
