// Camera magnification, zoom table and alignment on the twin (share/scenes/calibration.json and its
// zoom copy), through the Station as the window and the command line run them. Each benchmark runs
// once and reports its figures as counters:
//   auto / scale-auto: CalX, CalY error in % of the scene's 200 × 198 px/mm, dot started 0.1 mm off
//                      (target 0.05 %, ≤ 15 s at settle 0);
//   ruler:             a still frame of the 1 mm ruler, marks set by the picture crosshair at page
//                      zoom ×1 and ×2 (target 0.2 %);
//   zoom:              three steps of [[0, 100], [20000, 400]]: CalX error per step (0.1 %) and the
//                      lens-centre offset error (1 µm);
//   align:             80 mm baseline on the workpiece turned by 1.25°: angle (0.001°), origin (2 µm),
//                      dots (40, 30) and (0, 80) after the automatic re-alignment (2 µm), time (≤ 10 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "coords/alignment.h"
#include "coords/ccd_procedures.h"
#include "shell/scripted_host.h"
#include "sim/render.h"
#include "sim/scene.h"
#include "sim/simulated_machine.h"
#include "station/calibration_site.h"
#include "station/station.h"

namespace {

using namespace z9;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Twin {
    fs::path home;
    ScriptedHost host;
    std::shared_ptr<sim::Scene> scene;
    std::unique_ptr<Station> s;
    explicit Twin(const char* name) {
        home = fs::temp_directory_path() / ("z9-bench-cal-" + std::to_string(::getpid()));
        fs::remove_all(home);
        scene = std::make_shared<sim::Scene>(sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/" + name));
        StationOptions o;
        o.home = home.string();
        o.simulate = true;
        o.loadedScene = scene;
        host.defaultAnswer = false;
        s = std::make_unique<Station>(o, host);
    }
    ~Twin() {
        s.reset();
        fs::remove_all(home);
    }
    bool moveTo(double x, double y) {
        for (int i = 0; i < 3; ++i)
            if (s->link.readPosition()) {
                const int r = s->link.moveToXY(x, y);
                if (r == kMoveDone || r == kMoveNothingToDo) return true;
            }
        return false;
    }
};

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void BM_AutomaticCalibration(benchmark::State& state) {
    const bool scaleMethod = state.range(0) == 1;
    for (auto _ : state) {
        Twin t("calibration.json");
        if (!t.s->startUp() || !t.moveTo(200000.0 + 70.0, 150000.0 - 70.0)) {
            state.SkipWithError("twin did not start");
            return;
        }
        StationCalibrationRig rig(*t.s, 0);
        const auto t0 = Clock::now();
        double calX = 0, calY = 0;
        if (!scaleMethod) {
            AutoCalibration run(rig, rig, 0);
            const auto r = run.run();
            if (!r.ok) {
                state.SkipWithError(("Fail: " + r.failedStep).c_str());
                return;
            }
            calX = r.calX;
            calY = r.calY;
        } else {
            ScaleCalibration scale(rig, &rig, 0);
            while (auto g = scale.guide()) {
                const double px = 351.0 + (g->first - 351.0) * 0.94, py = 239.0 + (g->second - 239.0) * 0.94;
                std::string failed;
                if (!t.moveTo(200000.0 - (px - 351.0) * 5.0, 150000.0 + (py - 239.0) * 1000.0 / 198.0) || !scale.press(&failed)) {
                    state.SkipWithError(("Fail: " + failed).c_str());
                    return;
                }
            }
            calX = *scale.calX();
            calY = *scale.calY();
        }
        state.counters["seconds"] = seconds(t0);
        state.counters["errX_pct"] = (calX / 200.0 - 1.0) * 100.0;
        state.counters["errY_pct"] = (calY / 198.0 - 1.0) * 100.0;
    }
}
BENCHMARK(BM_AutomaticCalibration)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The ruler on a still frame: the marks' columns as the operator sees them (the centre of the bright
// mark across the ruler), placed with the picture crosshair at 1 ÷ zoom picture pixels.
void BM_RulerOnStillFrame(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const sim::Scene scene = sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/calibration.json");
    for (auto _ : state) {
        sim::StageView v;
        v.xMm = 251.5013;  // marks between pixels, as they usually lie
        v.yMm = 150.0;
        // About 200 px/mm, but not a whole number of pixels per mark, so the crosshair cannot sit on
        // both marks exactly.
        constexpr double kCal = 199.37;
        v.calX = v.calY = kCal;
        const Image24 img = sim::renderFrame(scene, v, 11);
        // Bright column profile over the ruler's rows (marks are chrome on the dark glass).
        std::vector<double> profile(static_cast<std::size_t>(img.width), 0.0);
        for (int r = 0; r < img.height; ++r)
            for (int c = 0; c < img.width; ++c) profile[static_cast<std::size_t>(c)] += img.row(r)[3 * c + 1];
        auto markAt = [&](double expected) {
            double sum = 0, weight = 0, floor = 1e18;
            for (int c = static_cast<int>(expected) - 8; c <= static_cast<int>(expected) + 8; ++c)
                floor = std::min(floor, profile[static_cast<std::size_t>(c)]);
            for (int c = static_cast<int>(expected) - 8; c <= static_cast<int>(expected) + 8; ++c) {
                const double w = profile[static_cast<std::size_t>(c)] - floor;
                sum += w * c;
                weight += w;
            }
            const double centre = weight > 0 ? sum / weight : expected;
            return std::round(centre * zoom) / zoom;  // where the crosshair can stand at this zoom
        };
        const double p1 = markAt(351.0 - 1.5013 * kCal), p2 = markAt(351.0 + 1.4987 * kCal);
        const auto cal = rulerCalibration(p1, p2, 3.0);
        if (!cal) {
            state.SkipWithError("ruler refused");
            return;
        }
        state.counters["errX_pct"] = (*cal / kCal - 1.0) * 100.0;
    }
}
BENCHMARK(BM_RulerOnStillFrame)->Arg(1)->Arg(2)->Iterations(1);

void BM_ZoomTable(benchmark::State& state) {
    for (auto _ : state) {
        Twin t("calibration_zoom.json");
        if (!t.s->startUp()) {
            state.SkipWithError("twin did not start");
            return;
        }
        t.s->zoomRecorder.open(0, 0);
        double worstCal = 0, worstOffset = 0;
        const auto t0 = Clock::now();
        for (std::int32_t lens : {0, 10000, 20000}) {
            t.s->link.moveZoomAxes(0, lens);
            if (!t.moveTo(200000.0, 150000.0)) continue;
            StationCalibrationRig rig(*t.s, 0);
            AutoCalibration run(rig, rig, 0);
            const auto r = run.run();
            if (!r.ok) {
                state.SkipWithError(("Fail: " + r.failedStep).c_str());
                return;
            }
            const auto truth = t.scene->pxPerMmAtZoom(lens);
            worstCal = std::max({worstCal, std::fabs(r.calX / truth[0] - 1.0) * 100.0, std::fabs(r.calY / truth[1] - 1.0) * 100.0});
            storeCalibration(*t.s, r.calX, r.calY);
            StationAlignmentSite site(*t.s, 0);
            const auto p = site.circlePoint(true);
            if (!p) continue;
            t.s->zoomRecorder.markCentre(p->point.machineX, p->point.machineY);
            const auto off = t.scene->lensOffsetAtZoom(lens);
            worstOffset = std::max({worstOffset, std::fabs(t.s->zoomRecorder.slotOffsetX() - off[0]),
                                    std::fabs(t.s->zoomRecorder.slotOffsetY() - off[1])});
            t.s->zoomRecorder.record(r.calX, r.calY, lens, 0);
        }
        state.counters["seconds"] = seconds(t0);
        state.counters["worst_cal_pct"] = worstCal;
        state.counters["worst_offset_um"] = worstOffset;
    }
}
BENCHMARK(BM_ZoomTable)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Alignment(benchmark::State& state) {
    const double a = 1.25 * std::numbers::pi / 180.0;
    auto design = [&](double dx, double dy) {
        return PlanePoint{400000.0 + dx * std::cos(a) - dy * std::sin(a), 250000.0 + dx * std::sin(a) + dy * std::cos(a)};
    };
    for (auto _ : state) {
        Twin t("calibration.json");
        if (!t.s->startUp()) {
            state.SkipWithError("twin did not start");
            return;
        }
        Station& s = *t.s;
        s.list.currentKind = kAutoCircleKind;
        StationAlignmentSite site(s, 0);
        AnglePanel panel(AlignmentRule::Horizontal, s.coords, s.alignment, site);
        const auto t0 = Clock::now();
        const PlanePoint p2 = design(80000, 0);
        if (!t.moveTo(400040.0, 249970.0) || !panel.originAndFirst() || !t.moveTo(p2.x + 30.0, p2.y - 20.0) ||
            !panel.second() || !panel.ok()) {
            state.SkipWithError("alignment failed");
            return;
        }
        state.counters["align_seconds"] = seconds(t0);
        state.counters["angle_err_deg"] = s.coords.alignedAngle - 1.25;
        state.counters["origin_err_um"] = std::hypot(s.coords.workOriginX - 400000.0, s.coords.workOriginY - 250000.0);
        s.coords.resetOnConnect();
        const auto t1 = Clock::now();
        if (!autoRunOriginData(s, 0)) {
            state.SkipWithError("re-alignment failed");
            return;
        }
        state.counters["realign_seconds"] = seconds(t1);
        double worst = 0;
        for (const PlanePoint d : {PlanePoint{40000, 30000}, PlanePoint{0, 80000}}) {
            if (!t.moveTo(d.x, d.y)) continue;
            const auto p = site.circlePoint(false);
            if (!p) continue;
            const XY w = s.coords.rotateToWorkpiece(p->point.machineX - s.coords.workOriginX, p->point.machineY - s.coords.workOriginY);
            worst = std::max(worst, std::hypot(w.x - d.x, w.y - d.y));
        }
        state.counters["dots_worst_um"] = worst;
        state.counters["realign_angle_err_deg"] = s.coords.alignedAngle - 1.25;
    }
}
BENCHMARK(BM_Alignment)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
