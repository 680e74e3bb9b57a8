// Accuracy of the sub-pixel finders on frames of the simulated camera with known truth, many frames
// each: board edges (clean and with a burr or a nick over 10 % of the edge), rectangles, and the
// automatic circle on hard frames (contrast 30 gray levels, blur sigma 2 px, a burr or a nick over
// 10 % of the rim). Each set once with noise and once without, so bias and noise can be told apart.
// Then the speed of the rectangle and of the circle on those frames.
//
// usage: bench_vision_accuracy [COUNT]   (Z9_BENCH_NO_ACCURACY=1: speed only)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/rendered_frame.h"
#include "measure/auto_circle.h"
#include "measure/edge_scan.h"
#include "measure/frame_levels.h"
#include "measure/trace_stripe.h"

namespace {
using namespace z9;
using namespace z9::measure;

constexpr double kDeg = std::numbers::pi / 180.0;

std::string num(double v) {
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}
std::string mm(PointF q, const char* xs, const char* ys) {
    return std::string("\"") + xs + "\":" + num(testframe::mmX(q.x)) + ",\"" + ys + "\":" + num(testframe::mmY(q.y));
}

// A line of the frame through p, turned deg counter-clockwise as seen.
struct TrueLine {
    PointF p, d;
    TrueLine(PointF at, double deg) : p(at), d{std::cos(deg * kDeg), -std::sin(deg * kDeg)} {}
    double offset(PointF q) const { return (q.y - p.y) * d.x - (q.x - p.x) * d.y; }
    PointF along(double t, double across = 0.0) const { return {p.x + t * d.x - across * d.y, p.y + t * d.y + across * d.x}; }
};

std::string rect(const char* type, PointF c, double wPx, double hPx, double deg, const char* material = nullptr) {
    return std::string(R"({"type":")") + type + "\"," + mm(c, "x", "y") + R"(,"w":)" + num(wPx / testframe::kCal) +
           R"(,"h":)" + num(hPx / testframe::kCal) + R"(,"angle":)" + num(deg) +
           (material ? std::string(R"(,"material":")") + material + "\"}" : std::string("}"));
}

struct Stats {
    std::vector<double> v;
    int fails = 0;
    void add(double x) { v.push_back(x); }
    double rms() const {
        double s = 0.0;
        for (double x : v) s += x * x;
        return v.empty() ? NAN : std::sqrt(s / v.size());
    }
    double mean() const {
        double s = 0.0;
        for (double x : v) s += x;
        return v.empty() ? NAN : s / v.size();
    }
    double worst() const {
        double w = 0.0;
        for (double x : v) w = std::max(w, std::fabs(x));
        return w;
    }
};

// Board edges crossing the rows of a 120 × 200 scan window, turned −10° … 10°, both sides; with
// `defect` a burr (copper lump beside the edge) or a nick (the edge cut back) 20 rows long, 2–4 px
// deep, somewhere along the window.
void edges(int count, double noise, bool defect) {
    std::mt19937 rng(defect ? 31 : 17);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Stats err;
    const ScanWindow window = scanWindow(0, 60, 100);
    for (int i = 0; i < count; ++i) {
        const double deg = 90.0 + 20.0 * u(rng) - 10.0;
        const TrueLine edge({351.0 + 2.0 * u(rng), 239.0 + u(rng)}, deg);
        const bool flip = i % 2 == 1;
        // The board lies left of the direction a → b.
        const PointF a = edge.along(flip ? 600 : -600), b = edge.along(flip ? -600 : 600);
        std::string f = R"({"type":"edge",)" + mm(a, "x1", "y1") + "," + mm(b, "x2", "y2") + "}";
        if (defect) {
            // The board lies on the side of edge.d's normal with this sign.
            const double board = flip ? 1.0 : -1.0;
            const double t = -70.0 + 140.0 * u(rng), depth = 2.0 + 2.0 * u(rng);
            const bool nick = i % 4 >= 2;
            // A burr is board sticking out over the stage; a nick is stage cut into the board.
            f += "," + rect("rect", edge.along(t, (nick ? 1 : -1) * board * depth / 2), 20.0, depth, deg, nick ? "stage" : "mask");
        }
        const auto fr = testframe::render(f, 1.0, noise, 500 + i);
        EdgeScan s;
        std::string why;
        if (!straightEdgeScan(fr.gray, window, kScanLine, s, &why)) {
            ++err.fails;
            continue;
        }
        for (int k = 0; k < 2; ++k) err.add(edge.offset(s.points[static_cast<std::size_t>(k)]));
        if (std::getenv("Z9_BENCH_VERBOSE"))
            std::printf("  %.2f deg: %+.4f %+.4f px, %d of %d rows kept, residual RMS %.4f px\n", deg, err.v[err.v.size() - 2],
                        err.v.back(), s.line.used, s.line.total, s.line.rms);
    }
    std::printf("board edges%s, noise %.0f: %zu points, position RMS %.4f px, mean %+.4f, worst %.4f, %d failed\n",
                defect ? " with a burr or nick on 10 % of the rows" : "", noise, err.v.size(), err.rms(), err.mean(),
                err.worst(), err.fails);
}

// Rectangles 60–150 × 40–100 px turned −10° … 10°, copper and black, near the frame centre.
void rectangles(int count, double noise) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Stats sides, angle, centre;
    for (int i = 0; i < count; ++i) {
        const double w = 60.0 + 90.0 * u(rng), h = 40.0 + 60.0 * u(rng), deg = 20.0 * u(rng) - 10.0;
        const PointF c{350.0 + 4.0 * u(rng), 238.0 + 4.0 * u(rng)};
        const auto fr = testframe::render(rect("pad", c, w, h, deg, i % 2 ? "black" : nullptr), 1.0, noise, 700 + i);
        GrayState lv;
        applyAutomaticLevels(lv, fr.gray);
        RectangleResult r;
        if (!rectangleInFrame(fr.gray, 352, 240, 200, 160, lv, r)) {
            ++sides.fails;
            continue;
        }
        sides.add(r.length - w);
        sides.add(r.width - h);
        if (std::getenv("Z9_BENCH_VERBOSE"))
            std::printf("  %s %.2f x %.2f at %.2f deg: L %+.4f W %+.4f angle %+.5f\n", i % 2 ? "black" : "copper", w, h, deg,
                        r.length - w, r.width - h, std::remainder(r.angle - deg, 360.0));
        angle.add(std::remainder(r.angle - deg, 360.0));
        centre.add(std::hypot(r.centre.x - c.x, r.centre.y - c.y));
    }
    std::printf("rectangles, noise %.0f: %zu frames, sides RMS %.4f px (mean %+.4f, worst %.4f), angle RMS %.5f deg "
                "(worst %.5f), centre RMS %.4f px, %d failed\n",
                noise, angle.v.size(), sides.rms(), sides.mean(), sides.worst(), angle.rms(), angle.worst(), centre.rms(),
                sides.fails);
}

// Hard circles: radius 15–200 px, contrast about 30 gray levels, blur sigma 2 px, dark holes under
// the top light and bright holes under the bottom light; `defect` 0 none, 1 a burr (a lump of the
// surrounding material into the hole), 2 a nick (the hole cut out past its rim), over 10 % of the rim.
void hardCircles(int count, double noise, int defect) {
    std::mt19937 rng(41 + defect);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Stats c, r;
    double contrast = 0.0;
    for (int i = 0; i < count; ++i) {
        const double rad = 15.0 + 185.0 * u(rng);
        const double cx = 352.0 + 20.0 * u(rng) - 10.0, cy = 240.0 + 20.0 * u(rng) - 10.0;
        std::string f = testframe::hole(cx, cy, rad);
        if (defect) {
            // A disc centred just inside (burr) or outside (nick) the rim, its chord on the rim 10 % of it.
            const double a = 2 * std::numbers::pi * u(rng), half = rad * std::sin(std::numbers::pi * 0.1);
            const double at = rad + (defect == 1 ? 0.5 : -0.5) * half;
            std::string disc = testframe::hole(cx + at * std::cos(a), cy + at * std::sin(a), half, "dot");
            disc.pop_back();
            f += "," + disc + (defect == 1 ? R"(,"material":"mask"})" : R"(,"material":"hole"})");
        }
        const bool bright = i % 2 == 1;
        const auto fr = testframe::render(f, 2.0, noise, 900 + i, bright ? 33 : -1, bright ? 0 : 115);
        contrast += std::fabs(double(fr.gray.at(int(cx), int(cy))) - double(fr.gray.at(int(cx + rad + 8), int(cy))));
        CircleSearch search;
        const auto lv = automaticLevels(fr.gray);
        search.black = lv.black;
        search.white = lv.white;
        CircleFound found;
        CircleTarget target;
        std::string why;
        if (!automaticCircle(fr.gray, CircleType::True, search, target, 10, 200.0, found, &why)) {
            ++c.fails;
            continue;
        }
        c.add(std::hypot(found.x - fr.truth[0].cx, found.y - fr.truth[0].cy));
        r.add(found.r - fr.truth[0].rx);
    }
    const char* what[] = {"", ", burr on 10 % of the rim", ", nick on 10 % of the rim"};
    std::printf("hard circles%s, noise %.0f (contrast about %.0f): %zu frames, centre RMS %.4f px (worst %.4f), radius "
                "RMS %.4f px (mean %+.4f, worst %.4f), %d failed\n",
                what[defect], noise, contrast / count, c.v.size(), c.rms(), c.worst(), r.rms(), r.mean(), r.worst(),
                c.fails);
}

// Z9_BENCH_ONLY=edges|rectangles|circles picks one set.
void accuracyReport(int count) {
    const char* only = std::getenv("Z9_BENCH_ONLY");
    auto want = [&](const char* set) { return !only || std::string(only) == set; };
    for (double noise : {2.0, 1.0}) {
        if (want("edges")) {
            edges(count, noise, false);
            edges(count, noise, true);
        }
        if (want("rectangles")) rectangles(count, noise);
        if (want("circles"))
            for (int d = 0; d <= 2; ++d) hardCircles(count, noise, d);
    }
}

void BM_RectangleTurned(benchmark::State& state) {
    const auto f = testframe::render(rect("pad", {351.6, 239.3}, 140.3, 70.1, -5.0));
    GrayState lv;
    applyAutomaticLevels(lv, f.gray);
    for (auto _ : state) {
        RectangleResult r;
        GrayState l = lv;
        benchmark::DoNotOptimize(rectangleInFrame(f.gray, 352, 240, 200, 160, l, r));
    }
}
BENCHMARK(BM_RectangleTurned)->Unit(benchmark::kMicrosecond);

void BM_HardCircle(benchmark::State& state) {
    const auto f = testframe::render(testframe::hole(352.3, 239.6, double(state.range(0))), 2.0, 2.0, 5, -1, 115);
    CircleSearch search;
    const auto lv = automaticLevels(f.gray);
    search.black = lv.black;
    search.white = lv.white;
    for (auto _ : state) {
        CircleFound found;
        CircleTarget target;
        benchmark::DoNotOptimize(automaticCircle(f.gray, CircleType::True, search, target, 10, 200.0, found));
    }
}
BENCHMARK(BM_HardCircle)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int count = 60;
    if (argc > 1 && argv[1][0] != '-') {
        count = std::max(4, std::atoi(argv[1]));
        --argc;
        ++argv;
    }
    if (!std::getenv("Z9_BENCH_NO_ACCURACY")) accuracyReport(count);
    if (std::getenv("Z9_BENCH_ACCURACY_ONLY")) return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
