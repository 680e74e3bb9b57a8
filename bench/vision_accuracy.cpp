// Accuracy of the sub-pixel finders on frames of the simulated camera with known truth, many frames
// each: board edges (clean and with a burr or a nick over 10 % of the edge), rectangles, and the
// automatic circle on hard frames (contrast 30 gray levels, blur sigma 2 px, a burr or a nick over
// 10 % of the rim). Each set once with noise and once without, so bias and noise can be told apart.
// Then the speed of the rectangle and of the circle on those frames.
//
// Next to the rectangles and the hard circles: the Cramér–Rao floor of the same frames (fisher_bound.h),
// the RMS error no unbiased finder can beat on them, with the misfit of its frame model against the
// noise-free frames. Z9_BENCH_CRB_CHECK=SEEDS renders one rectangle and one circle frame with that many
// noise seeds and compares the scatter of our finders with the floor of that frame.
//
// usage: bench_vision_accuracy [COUNT]   (Z9_BENCH_NO_ACCURACY=1: speed only)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fisher_bound.h"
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

// Gray noise variance at a channel noise, measured once.
double grayVariance(double noise) {
    static std::map<double, double> known;
    auto it = known.find(noise);
    if (it == known.end()) it = known.emplace(noise, fisher::grayNoiseVariance(noise)).first;
    return it->second;
}

// The Cramér–Rao floor over a frame set: bound variances summed over the frames our finder measured,
// and the misfit of the frame model against the noise-free frames.
struct Floor {
    double var[2] = {0.0, 0.0};
    int frames = 0;
    double misfit = 0.0, misfit2 = 0.0;
    long long pixels = 0;
    template <std::size_t N>
    void add(const fisher::Result<N>& r, double first, double second) {
        var[0] += first;
        var[1] += second;
        ++frames;
        misfit += r.misfitSum;
        misfit2 += r.misfitSum2;
        pixels += r.misfitPixels;
    }
    double rms(int k) const { return frames ? std::sqrt(var[k] / frames) : NAN; }
    void printMisfit() const {
        std::printf("  frame model against the noise-free frames: misfit RMS %.3f gray levels (mean %+.3f) over %lld pixels\n",
                    std::sqrt(misfit2 / double(pixels)), misfit / double(pixels), pixels);
    }
};

// Floor of a rectangle frame (blur 1) from its truth, for unit gray noise variance; the same frames
// come at each noise, so each is worked out once.
const fisher::Result<8>& rectangleFloor(const std::string& scene) {
    static std::map<std::string, fisher::Result<8>> known;
    auto it = known.find(scene);
    if (it != known.end()) return it->second;
    const auto clean = testframe::render(scene, 1.0, 0.0);
    const auto& k = clean.truth[0].corners;
    const double cx = (k[0].x + k[1].x + k[2].x + k[3].x) / 4, cy = (k[0].y + k[1].y + k[2].y + k[3].y) / 4;
    const double w = std::hypot(k[1].x - k[0].x, k[1].y - k[0].y), h = std::hypot(k[3].x - k[0].x, k[3].y - k[0].y);
    const double turn = std::atan2(k[1].y - k[0].y, k[1].x - k[0].x);
    const double bg = clean.gray.at(5, 5), fg = clean.gray.at(int(std::lround(cx)), int(std::lround(cy)));
    return known.emplace(scene, fisher::rectangleBound(cx, cy, w, h, turn, bg, fg, 1.0, &clean.gray)).first->second;
}

// Floor of a hard circle frame (blur 2) from its truth, the rim sector of a defect left out; for unit
// gray noise variance, each frame once.
const fisher::Result<6>& discFloor(const std::string& scene, bool bright, const fisher::Defect& defect = {}) {
    static std::map<std::string, fisher::Result<6>> known;
    const std::string key = scene + (bright ? "b" : "t");
    auto it = known.find(key);
    if (it != known.end()) return it->second;
    const auto clean = testframe::render(scene, 2.0, 0.0, 1, bright ? 33 : -1, bright ? 0 : 115);
    const auto& t = clean.truth[0];
    const double bg = clean.gray.at(5, 5), fg = clean.gray.at(int(std::lround(t.cx)), int(std::lround(t.cy)));
    return known.emplace(key, fisher::discBound(t.cx, t.cy, t.rx, bg, fg, 2.0, &clean.gray, defect)).first->second;
}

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
    Floor crb;
    for (int i = 0; i < count; ++i) {
        const double w = 60.0 + 90.0 * u(rng), h = 40.0 + 60.0 * u(rng), deg = 20.0 * u(rng) - 10.0;
        const PointF c{350.0 + 4.0 * u(rng), 238.0 + 4.0 * u(rng)};
        const std::string scene = rect("pad", c, w, h, deg, i % 2 ? "black" : nullptr);
        const auto fr = testframe::render(scene, 1.0, noise, 700 + i);
        GrayState lv;
        applyAutomaticLevels(lv, fr.gray);
        RectangleResult r;
        if (!rectangleInFrame(fr.gray, 352, 240, 200, 160, lv, r)) {
            ++sides.fails;
            continue;
        }
        sides.add(r.length - w);
        sides.add(r.width - h);
        const auto& b = rectangleFloor(scene);
        const double v = grayVariance(noise);
        if (std::getenv("Z9_BENCH_VERBOSE"))
            std::printf("  %s %.2f x %.2f at %.2f deg: L %+.4f W %+.4f angle %+.5f; floor: sides %.4f %.4f angle %.5f, "
                        "model misfit %.3f\n",
                        i % 2 ? "black" : "copper", w, h, deg, r.length - w, r.width - h, std::remainder(r.angle - deg, 360.0),
                        std::sqrt(v * b.cov[2][2]), std::sqrt(v * b.cov[3][3]), std::sqrt(v * b.cov[4][4]) / kDeg,
                        std::sqrt(b.misfitSum2 / double(b.misfitPixels)));
        angle.add(std::remainder(r.angle - deg, 360.0));
        centre.add(std::hypot(r.centre.x - c.x, r.centre.y - c.y));
        crb.add(b, v * b.cov[4][4] / (kDeg * kDeg), v * (b.cov[2][2] + b.cov[3][3]) / 2);
    }
    std::printf("rectangles, noise %.0f: %zu frames, sides RMS %.4f px (mean %+.4f, worst %.4f), angle RMS %.5f deg "
                "(worst %.5f), centre RMS %.4f px, %d failed\n",
                noise, angle.v.size(), sides.rms(), sides.mean(), sides.worst(), angle.rms(), angle.worst(), centre.rms(),
                sides.fails);
    std::printf("  Cramér–Rao floor on these frames: angle RMS %.5f deg, sides RMS %.4f px\n", crb.rms(0), crb.rms(1));
    crb.printMisfit();
}

// The automatic circle on a frame as the measurement runs it: levels from the frame, the seed at
// the frame centre.
bool autoCircle(const GrayImage& g, CircleFound& found, std::string* why = nullptr) {
    CircleSearch search;
    const auto lv = automaticLevels(g);
    search.black = lv.black;
    search.white = lv.white;
    CircleTarget target;
    return automaticCircle(g, CircleType::True, search, target, 10, 200.0, found, why);
}

// Hard circles: radius 15–200 px, contrast about 30 gray levels, blur sigma 2 px, dark holes under
// the top light and bright holes under the bottom light; `defect` 0 none, 1 a burr (a lump of the
// surrounding material into the hole), 2 a nick (the hole cut out past its rim), over 10 % of the rim.
void hardCircles(int count, double noise, int defect) {
    std::mt19937 rng(41 + defect);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Stats c, r;
    Floor crb;
    double contrast = 0.0;
    for (int i = 0; i < count; ++i) {
        const double rad = 15.0 + 185.0 * u(rng);
        const double cx = 352.0 + 20.0 * u(rng) - 10.0, cy = 240.0 + 20.0 * u(rng) - 10.0;
        std::string f = testframe::hole(cx, cy, rad);
        fisher::Defect lost;
        if (defect) {
            // A disc centred just inside (burr) or outside (nick) the rim, its chord on the rim 10 % of it.
            const double a = 2 * std::numbers::pi * u(rng), half = rad * std::sin(std::numbers::pi * 0.1);
            const double at = rad + (defect == 1 ? 0.5 : -0.5) * half;
            std::string disc = testframe::hole(cx + at * std::cos(a), cy + at * std::sin(a), half, "dot");
            disc.pop_back();
            f += "," + disc + (defect == 1 ? R"(,"material":"mask"})" : R"(,"material":"hole"})");
            // The floor leaves that 10 % of the rim out; its misfit also the reach of the defect's blur.
            lost = {a, std::numbers::pi * 0.1, cx + at * std::cos(a), cy + at * std::sin(a), half + 3.0 * 2.0};
        }
        const bool bright = i % 2 == 1;
        const auto fr = testframe::render(f, 2.0, noise, 900 + i, bright ? 33 : -1, bright ? 0 : 115);
        contrast += std::fabs(double(fr.gray.at(int(cx), int(cy))) - double(fr.gray.at(int(cx + rad + 8), int(cy))));
        CircleFound found;
        std::string why;
        if (!autoCircle(fr.gray, found, &why)) {
            ++c.fails;
            continue;
        }
        c.add(std::hypot(found.x - fr.truth[0].cx, found.y - fr.truth[0].cy));
        r.add(found.r - fr.truth[0].rx);
        const auto& b = discFloor(f, bright, lost);
        const double v = grayVariance(noise);
        crb.add(b, v * (b.cov[0][0] + b.cov[1][1]), v * b.cov[2][2]);
    }
    const char* what[] = {"", ", burr on 10 % of the rim", ", nick on 10 % of the rim"};
    std::printf("hard circles%s, noise %.0f (contrast about %.0f): %zu frames, centre RMS %.4f px (worst %.4f), radius "
                "RMS %.4f px (mean %+.4f, worst %.4f), %d failed\n",
                what[defect], noise, contrast / count, c.v.size(), c.rms(), c.worst(), r.rms(), r.mean(), r.worst(),
                c.fails);
    std::printf("  Cramér–Rao floor on these frames: centre RMS %.4f px, radius RMS %.4f px\n", crb.rms(0), crb.rms(1));
    crb.printMisfit();
}

// One rectangle and one hard circle frame under many noise seeds: the scatter of our finders against
// the floor of that frame (an efficient finder comes near 1; below 1 by more than the scatter of the
// count would mean the floor is wrong).
void floorCheck(int seeds, double noise) {
    Stats angle, w, h, rx, ry, rr;
    const PointF c{351.3, 239.6};
    const std::string pad = rect("pad", c, 120.3, 70.6, 4.2);
    for (int k = 0; k < seeds; ++k) {
        const auto fr = testframe::render(pad, 1.0, noise, 7000 + k);
        GrayState lv;
        applyAutomaticLevels(lv, fr.gray);
        RectangleResult r;
        if (!rectangleInFrame(fr.gray, 352, 240, 200, 160, lv, r)) continue;
        angle.add(std::remainder(r.angle - 4.2, 360.0));
        w.add(r.length - 120.3);
        h.add(r.width - 70.6);
    }
    const std::string hole = testframe::hole(352.4, 239.7, 60.0);
    // The noise where the information is: the variance over the seeds of each pixel within 12 px of
    // the rim.
    std::vector<double> rimSum(146 * 146), rimSum2(146 * 146);
    for (int k = 0; k < seeds; ++k) {
        const auto fr = testframe::render(hole, 2.0, noise, 8000 + k, -1, 115);
        for (int y = 0; y < 146; ++y)
            for (int x = 0; x < 146; ++x) {
                const double g = fr.gray.at(280 + x, 167 + y);
                rimSum[std::size_t(y * 146 + x)] += g;
                rimSum2[std::size_t(y * 146 + x)] += g * g;
            }
        CircleFound found;
        if (!autoCircle(fr.gray, found)) continue;
        rx.add(found.x - 352.4);
        ry.add(found.y - 239.7);
        rr.add(found.r - 60.0);
    }
    auto sd = [](const Stats& s) {
        const double m = s.mean();
        double q = 0.0;
        for (double x : s.v) q += (x - m) * (x - m);
        return std::sqrt(q / double(s.v.size() - 1));
    };
    const double v = grayVariance(noise);
    const auto& br = rectangleFloor(pad);
    const auto& bc = discFloor(hole, false);
    double rimVariance = 0.0;
    int rimPixels = 0;
    for (int y = 0; y < 146; ++y)
        for (int x = 0; x < 146; ++x)
            if (std::fabs(std::hypot(280 + x - 352.4, 167 + y - 239.7) - 60.0) < 12.0) {
                const double m = rimSum[std::size_t(y * 146 + x)] / seeds;
                rimVariance += (rimSum2[std::size_t(y * 146 + x)] / seeds - m * m) * seeds / (seeds - 1);
                ++rimPixels;
            }
    const double fa = std::sqrt(v * br.cov[4][4]) / kDeg, fw = std::sqrt(v * br.cov[2][2]), fh = std::sqrt(v * br.cov[3][3]);
    const double fc = std::sqrt(v * (bc.cov[0][0] + bc.cov[1][1])), fr = std::sqrt(v * bc.cov[2][2]);
    const double sc = std::sqrt(sd(rx) * sd(rx) + sd(ry) * sd(ry));
    // The scatter of a standard deviation from n samples is about 1/sqrt(2 (n - 1)) of it.
    std::printf("floor check, noise %.0f, %zu and %zu seeds (ratio scatter about %.2f): rectangle 120.3 x 70.6 at 4.2 deg: "
                "angle std %.5f deg / floor %.5f = %.2f, w std %.4f / %.4f = %.2f, h std %.4f / %.4f = %.2f; "
                "circle r 60: centre std %.4f px / floor %.4f = %.2f, radius std %.4f / %.4f = %.2f; gray noise variance on its rim %.4f\n",
                noise, angle.v.size(), rr.v.size(), 1.0 / std::sqrt(2.0 * (seeds - 1)), sd(angle), fa, sd(angle) / fa, sd(w),
                fw, sd(w) / fw, sd(h), fh, sd(h) / fh, sc, fc, sc / fc, sd(rr), fr, sd(rr) / fr,
                rimVariance / rimPixels);
}

// Z9_BENCH_ONLY=edges|rectangles|circles picks one set.
void accuracyReport(int count) {
    const char* only = std::getenv("Z9_BENCH_ONLY");
    auto want = [&](const char* set) { return !only || std::string(only) == set; };
    // Z9_BENCH_NOISE=N: that noise alone (0 shows the bias left without noise).
    std::vector<double> noises{2.0, 1.0};
    if (const char* n = std::getenv("Z9_BENCH_NOISE")) noises = {std::atof(n)};
    for (double noise : noises) {
        if (want("rectangles") || want("circles")) {
            const double v = grayVariance(noise);
            std::printf("gray noise at channel noise %.0f (featureless frames): variance %.4f, sigma %.4f gray levels\n", noise,
                        v, std::sqrt(v));
        }
        if (want("edges")) {
            edges(count, noise, false);
            edges(count, noise, true);
        }
        if (want("rectangles")) rectangles(count, noise);
        if (want("circles"))
            for (int d = 0; d <= 2; ++d) hardCircles(count, noise, d);
    }
    if (const char* seeds = std::getenv("Z9_BENCH_CRB_CHECK"))
        for (double noise : {2.0, 1.0}) floorCheck(std::max(10, std::atoi(seeds)), noise);
}

// A rectangle of the accuracy set's size (w × h px, turned −5°); the largest there is 150 × 100.
void BM_RectangleTurned(benchmark::State& state) {
    const auto f = testframe::render(rect("pad", {351.6, 239.3}, state.range(0) + 0.3, state.range(1) + 0.1, -5.0));
    GrayState lv;
    applyAutomaticLevels(lv, f.gray);
    for (auto _ : state) {
        RectangleResult r;
        GrayState l = lv;
        benchmark::DoNotOptimize(rectangleInFrame(f.gray, 352, 240, 200, 160, l, r));
    }
}
BENCHMARK(BM_RectangleTurned)->Args({140, 70})->Args({150, 100})->Unit(benchmark::kMicrosecond);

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
