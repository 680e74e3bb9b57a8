// Automatic circle from the command to the stored record: grab (bitmap to gray image), detection,
// conversion and store, on a pre-rendered frame of the demo coupon. Baseline: the grab alone.
#include <benchmark/benchmark.h>

#include "measure/measure_session.h"
#include "measure/measure_session_vision.h"
#include "shell/scripted_host.h"
#include "sim/render.h"
#include "sim/scene.h"
#include "video/frame_grab.h"

namespace {

using namespace z9;
using namespace z9::measure;

struct Bench {
    ScriptedHost host;
    DisplayState display;
    MeasureList list;
    CoordinateModel coords;
    CcdCalibration cal;
    sim::Scene scene = sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/demo.json");
    Image24 frame;
    GrayImage gray;
    GrayState levels;
    AidSettings aid;
    std::shared_ptr<VisionState> vision = std::make_shared<VisionState>();
    std::unique_ptr<MeasureSession> session;

    Bench() {
        cal.calX = scene.camera.pxPerMm[0];
        cal.calY = scene.camera.pxPerMm[1];
        cal.derive();
        coords.workX = 100060.0;
        coords.workY = 79970.0;
        sim::StageView view;
        view.xMm = 100.06;
        view.yMm = 79.97;
        frame = sim::renderFrame(scene, view, 1);
        session = std::make_unique<MeasureSession>(host, display, list, coords, cal);
        auto& h = session->machine.hooks;
        h.gray = [this] { return levels; };
        h.setGray = [this](const GrayState& g) { levels = g; };
        h.aid = [this] { return aid; };
        h.setAid = [this](const AidSettings& a) { aid = a; };
        vision->gray = &gray;
        bindVisionFinders(*session, vision);
        session->detector.grab = [this] { return grab(); };
    }
    bool grab() {
        grayOfRegion(frame, 0, 0, kFrameHeight, kFrameWidth, gray);
        levelsAfterGrab(*session, *vision, gray);
        return true;
    }
};

void BM_GrabOnly(benchmark::State& state) {
    Bench b;
    for (auto _ : state) benchmark::DoNotOptimize(b.grab());
}
BENCHMARK(BM_GrabOnly)->Unit(benchmark::kMillisecond);

void BM_AutoCircleStartToStore(benchmark::State& state) {
    Bench b;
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
BENCHMARK(BM_AutoCircleStartToStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
