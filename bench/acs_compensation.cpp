// Stage error compensation on the twin (share/scenes/compensation.json: 20 µm scale error curves,
// 30″ squareness): the mark centre on rendered ruler frames at ten sub-pixel phases (error and time
// a frame), a 61-point X run at settle 0, and the whole chain — X bands at Y 30 and 230, the Y band,
// the squareness from the square of dots — with ten random targets moved to before and after it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>

#include "coords/acs_run.h"
#include "coords/acs_squareness.h"
#include "measure/frame_levels.h"
#include "measure/frame_window.h"
#include "measure/trace_stripe.h"
#include "shell/scripted_host.h"
#include "sim/machine_model.h"
#include "sim/render.h"
#include "sim/scene.h"
#include "sim/simulated_machine.h"
#include "station/acs_site.h"
#include "station/station.h"

namespace {

using namespace z9;
namespace fs = std::filesystem;

std::shared_ptr<sim::Scene> scene() {
    return std::make_shared<sim::Scene>(sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/compensation.json"));
}

// Renders ten frames of the ruler mark up front and then times only the level setting and the mark
// search, cycling through the frames. The argument picks the X case (0) or the Y case (1).
void BM_MarkCentrePhases(benchmark::State& state) {
    const auto sc = scene();
    const bool x = state.range(0) == 0;
    std::vector<GrayImage> frames;
    std::vector<double> expected;
    for (int phase = 0; phase < 10; ++phase) {
        const sim::Feature& r = sc->features[x ? 0 : 2];
        const double mark = r.markOffsetMm(120.0) + 120.0;
        sim::StageView v;
        // Phase steps are 1/2000 mm, and the expectations below turn them into pixels at 200 per
        // mm. For example, phase 3 shifts the stage 0.0015 mm and expects the X centre at 351 −
        // 0.3 = 350.7 px or the Y centre at 239 + 0.3 = 239.3 px.
        const double shift = (phase / 10.0) / 200.0;
        if (x) {
            v.xMm = r.x + mark + shift;
            v.yMm = 30.0;
            // The expected X centre falls as the shift grows, while the Y centre below rises with
            // it, hence the opposite signs.
            expected.push_back(351.0 - shift * 200.0);
        } else {
            v.xMm = 630.0;
            v.yMm = r.y + mark + shift;
            expected.push_back(239.0 + shift * 200.0);
        }
        frames.push_back(measure::grayFromFrame(sim::renderFrame(*sc, v, 100 + phase)));
    }
    double worst = 0.0;
    std::size_t i = 0;
    // The levels are rebuilt from each frame inside the timed loop, so the time per frame includes
    // the automatic levels as well as the mark search. i keeps counting past ten and is taken
    // modulo the frame count for both the frame and its expectation.
    for (auto _ : state) {
        const GrayImage& g = frames[i % frames.size()];
        measure::GrayState levels;
        measure::applyAutomaticLevels(levels, g);
        double c = 0;
        // The two size arguments swap between the X case (60, 400) and the Y case (400, 60). The
        // position arguments 352 and 240 stay the same for both.
        if (!measure::markCentre(g, 352, 240, x ? 60 : 400, x ? 400 : 60, levels, c)) state.SkipWithError("mark not found");
        worst = std::max(worst, std::abs(c - expected[i % frames.size()]));
        ++i;
    }
    // This is the largest absolute error in pixels over every timed iteration, not an average.
    state.counters["worst_px"] = worst;
}
// Arg 0 measures the X ruler (feature 0) and Arg 1 the Y ruler (feature 2).
BENCHMARK(BM_MarkCentrePhases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A simulated station in a home directory named after the process id. The constructor removes any
// leftover directory before start-up, so each Twin starts from an empty home, and the destructor
// shuts the station down before deleting the directory.
struct Twin {
    fs::path home = fs::temp_directory_path() / ("z9-acs-bench-" + std::to_string(::getpid()));
    ScriptedHost host;
    std::unique_ptr<Station> s;
    Twin() {
        fs::remove_all(home);
        host.answers = {false};
        StationOptions o;
        o.home = home.string();
        o.simulate = true;
        o.loadedScene = scene();
        s = std::make_unique<Station>(o, host);
        s->startUp();
    }
    ~Twin() {
        s->shutDown();
        fs::remove_all(home);
    }
    // Targets are in µm, since worstMove compares them with the true position in mm × 1000. There
    // are up to three tries, each made only if the position can be read first. Success needs the
    // move to report done or nothing-to-do, and then one of two further position reads to succeed.
    bool moveTo(double x, double y) {
        for (int i = 0; i < 3; ++i)
            if (s->link.readPosition()) {
                const int r = s->link.moveToXY(x, y);
                if (r == kMoveDone || r == kMoveNothingToDo) return s->link.readPosition() || s->link.readPosition();
            }
        return false;
    }
    // Largest distance of ten random targets from where the stage truly stands after the move (µm).
    double worstMove(unsigned seed) {
        // A fixed seed gives the same ten targets on every call, so the chain's before and after
        // figures compare the same points.
        std::mt19937 rng(seed);
        // Targets lie between 10 and 590 mm in X and between 10 and 390 mm in Y.
        std::uniform_real_distribution<double> ux(10000, 590000), uy(10000, 390000);
        double worst = 0;
        for (int i = 0; i < 10; ++i) {
            const double x = ux(rng), y = uy(rng);
            moveTo(x, y);
            // The position is read from the machine model rather than through the link, so the
            // distance is measured from the model's true position and not from a reported one.
            const auto t = s->machine()->model().truePositionMm();
            worst = std::max(worst, std::hypot(t[0] * 1000 - x, t[1] * 1000 - y));
        }
        return worst;
    }
    // Holds the reason for the last failed band and is read by the chain's error messages. It is
    // overwritten by each band call that gets past the first move.
    std::string failure;
    // Moves to (x, y) in µm, centres on the mark, then measures count points at 0, 10, … up to
    // (count − 1) × 10; 61 points give 0 to 600. maxErr is only ever raised, so calls that share
    // it keep the largest |error| over all their bands. When the band itself failed, acceptBand is
    // not called, so failure keeps the band's own reason.
    bool band(AcsAxis axis, AcsRun& run, double x, double y, int count, double* maxErr) {
        StationAcsSite site(*s, axis);
        site.setUp();
        if (!moveTo(x, y) || !site.centreOnMark()) {
            failure = "mark 0 not reached";
            return false;
        }
        const auto& cal = s->calibration.current();
        const auto b = run.measureBand(site, AcsRange{0, (count - 1) * 10, 10}, cal.calX, cal.calY, nullptr, 0);
        for (const auto& p : b.points) *maxErr = std::max(*maxErr, std::abs(p.errorUm));
        failure = b.failure;
        return b.ok && run.acceptBand(&failure);
    }
};

// One Twin serves every iteration. Each iteration builds its own service and run for the 61-point
// band at Y 30 mm and cancels the run afterwards.
void BM_Run61Points(benchmark::State& state) {
    Twin t;
    for (auto _ : state) {
        CompensationService service(t.s->home.file("CAL"));
        AcsRun run(AcsAxis::X, service, t.s->coords);
        run.begin();
        double e = 0;
        if (!t.band(AcsAxis::X, run, 0, 30000, 61, &e)) state.SkipWithError("run failed");
        run.cancel();
        state.counters["max_error_um"] = e;
    }
}
BENCHMARK(BM_Run61Points)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A new Twin is made each iteration, so the before figure is taken on a station with an empty
// home. The order is fixed: before, the X run over two bands, the Y run, the squareness, then
// after. The block scopes end each AcsRun before the next one starts.
void BM_CompensationChain(benchmark::State& state) {
    for (auto _ : state) {
        Twin t;
        state.counters["before_worst_um"] = t.worstMove(5);
        CompensationService service(t.s->home.file("CAL"));
        double ex = 0, ey = 0;
        {
            AcsRun run(AcsAxis::X, service, t.s->coords);
            run.begin();
            // The second band is measured only if the first passed, and finish is called only if
            // both passed. ex collects the worst error of both bands.
            if (!t.band(AcsAxis::X, run, 0, 30000, 61, &ex) || !t.band(AcsAxis::X, run, 0, 230000, 61, &ex) || !run.finish())
                state.SkipWithError(("X run failed: " + t.failure).c_str());
        }
        {
            AcsRun run(AcsAxis::Y, service, t.s->coords);
            run.begin();
            if (!t.band(AcsAxis::Y, run, 630000, 0, 41, &ey) || !run.finish()) state.SkipWithError(("Y run failed: " + t.failure).c_str());
        }
        // Squareness from the corner dots, measured without itself.
        t.s->coords.settings.rightAngleCompen = 0;
        PointF c[4];
        // Corners of a 200 mm square in µm, listed in order round the square, so c[0]–c[2] and
        // c[1]–c[3] are its diagonals.
        const double at[4][2] = {{150000, 100000}, {350000, 100000}, {350000, 300000}, {150000, 300000}};
        for (int i = 0; i < 4; ++i) {
            t.moveTo(at[i][0], at[i][1]);
            auto& proc = t.s->session.procedure;
            // A dot counts as found when the list grows. OK is pressed up to ten times until that
            // happens or the procedure closes, and a procedure still open is cancelled so the next
            // corner starts afresh.
            const int before = t.s->list.count();
            proc.start("miACircleCD");
            for (int k = 0; k < 10 && proc.isOpen() && t.s->list.count() == before; ++k) proc.ok();
            if (proc.isOpen()) proc.cancel();
            if (t.s->list.count() == before) state.SkipWithError("dot not found");
            else c[i] = {t.s->list.at(t.s->list.count() - 1).x[0], t.s->list.at(t.s->list.count() - 1).y[0]};
        }
        // Only the two diagonal lengths go in. The result is optional and is stored in the service
        // only when present.
        const auto a = squarenessFromDiagonals(true, std::hypot(c[2].x - c[0].x, c[2].y - c[0].y), true,
                                               std::hypot(c[3].x - c[1].x, c[3].y - c[1].y));
        if (!a) state.SkipWithError("squareness refused");
        else service.storeSquareness(*a, t.s->coords);
        state.counters["x_max_error_um"] = ex;
        state.counters["y_max_error_um"] = ey;
        // Converts radians to arc seconds: 30″ is 1.454e-4 rad, and 1.454e-4 × 180/π × 3600 ≈ 30.
        // A refused squareness reports 0.
        state.counters["squareness_arcsec"] = a.value_or(0) * 180 / M_PI * 3600;
        state.counters["after_worst_um"] = t.worstMove(5);
    }
}
BENCHMARK(BM_CompensationChain)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// Supplies main for the benchmarks registered above.
BENCHMARK_MAIN();
