// Accuracy and speed of the automatic circle on frames of the simulated camera (exact edge coverage,
// blur sigma 1 px, noise sigma 2 gray levels): ours against the classic pipeline (Otsu threshold,
// largest contour, minimum enclosing circle) measured in the same run on the same frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "geometry/rendered_frame.h"
#include "geometry/geomet.h"
#include "measure/auto_circle.h"
#include "measure/frame_levels.h"
#include "measure/procedure_types.h"

namespace {
using namespace z9;

// Exact centre and radius of the rendered disc, copied from the frame's first truth record, with
// its rx used as the radius.
struct Truth {
    double cx, cy, r;
};

// The classic pipeline: Otsu split, the largest 8-connected region of the class at the centre,
// its boundary pixels (pixel centres, as a contour follower gives them), minimum enclosing circle.
bool classicCircle(const GrayImage& g, Circle& out) {
    // Otsu threshold: total is the sum of all gray values, so the foreground mean for any split is
    // (total − sumB) / (n − wB).
    std::array<long long, 256> hist{};
    for (auto v : g.pixels) ++hist[v];
    double total = 0;
    for (int i = 0; i < 256; ++i) total += double(i) * hist[i];
    const double n = double(g.pixels.size());
    double sumB = 0, wB = 0, best = -1;
    int t = 0;
    // Levels 0..i form the background class and the split maximising wB·wF·(mB − mF)² wins; with
    // strict > a tie keeps the lowest i, and a uniform frame leaves t at 0.
    for (int i = 0; i < 256; ++i) {
        wB += hist[i];
        // Skipping an empty class avoids division by zero; levels skipped while wB is 0 have no
        // pixels, so sumB loses nothing.
        if (wB == 0 || wB == n) continue;
        sumB += double(i) * hist[i];
        const double mB = sumB / wB, mF = (total - sumB) / (n - wB);
        const double v = wB * (n - wB) * (mB - mF) * (mB - mF);
        if (v > best) {
            best = v;
            t = i;
        }
    }
    const int W = g.width, H = g.height;
    // The class to follow is the side of t on which pixel (352, 240) lies, the point that
    // makeCases keeps within 20 px of every disc centre.
    const bool bright = g.at(352, 240) > t;
    // Label 0 means not yet visited; each flood fill gets the next positive label.
    std::vector<int> label(g.pixels.size(), 0);
    int bestLabel = 0;
    long long bestArea = 0;
    int next = 0;
    std::vector<int> stack;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int p = y * W + x;
            // A pixel starts a new 8-connected flood fill only if it is unlabelled and on the
            // chosen side of t.
            if (label[p] || ((g.pixels[p] > t) != bright)) continue;
            ++next;
            long long area = 0;
            bool border = false;
            stack.assign(1, p);
            // Pixels are labelled when pushed, not when popped, so each is pushed at most once.
            label[p] = next;
            while (!stack.empty()) {
                const int q = stack.back();
                stack.pop_back();
                ++area;
                const int qx = q % W, qy = q / W;
                if (qx == 0 || qy == 0 || qx == W - 1 || qy == H - 1) border = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = qx + dx, ny = qy + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                        const int r = ny * W + nx;
                        if (!label[r] && ((g.pixels[r] > t) == bright)) {
                            label[r] = next;
                            stack.push_back(r);
                        }
                    }
            }
            // A region touching the frame edge can never win; among the others the largest wins,
            // and a tie keeps the first found in raster order.
            if (!border && area > bestArea) {
                bestArea = area;
                bestLabel = next;
            }
        }
    if (!bestLabel) return false;
    std::vector<PointF> pts;
    // Boundary pixels are region pixels with a 4-neighbour outside the region. The outer rows and
    // columns are skipped, which loses nothing because the winning region never touches them. pts
    // always holds at least the region's topmost pixel.
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const int p = y * W + x;
            if (label[p] != bestLabel) continue;
            if (label[p - 1] != bestLabel || label[p + 1] != bestLabel || label[p - W] != bestLabel || label[p + W] != bestLabel)
                pts.push_back({double(x), double(y)});
        }
    // Welzl's minimum enclosing circle (iterative form, shuffled input).
    std::mt19937 rng(7);
    // The fixed seed gives every call the same order, and so the same circle. Random order keeps
    // the expected run time linear.
    std::shuffle(pts.begin(), pts.end(), rng);
    // The 1e-9 slack counts points lying on the circle as inside despite rounding.
    auto inside = [](const Circle& c, const PointF& p) { return std::hypot(p.x - c.cx, p.y - c.cy) <= c.r + 1e-9; };
    Circle c{pts[0].x, pts[0].y, 0};
    // Welzl's three levels: a point outside restarts from that point alone, then from the diameter
    // through two points, then from the circle through three, which ArcBy3P writes into c.
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (inside(c, pts[i])) continue;
        c = {pts[i].x, pts[i].y, 0};
        for (std::size_t j = 0; j < i; ++j) {
            if (inside(c, pts[j])) continue;
            c = {(pts[i].x + pts[j].x) / 2, (pts[i].y + pts[j].y) / 2, std::hypot(pts[i].x - pts[j].x, pts[i].y - pts[j].y) / 2};
            for (std::size_t k = 0; k < j; ++k) {
                if (inside(c, pts[k])) continue;
                ArcBy3P(pts[i], pts[j], pts[k], c.cx, c.cy, c.r);
            }
        }
    }
    out = c;
    return true;
}

struct Case {
    testframe::Frame frame;
    Truth truth;
};

// Radii are uniform in 15..200 px. Offsets are drawn in a 20 px square and redrawn until they fall
// inside a 20 px circle; for example, (15, 15) gives 450 > 400 and is drawn again.
std::vector<Case> makeCases(int count, bool burr, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> rr(15.0, 200.0), off(-1.0, 1.0), ph(0.0, 2 * M_PI);
    std::vector<Case> cases;
    for (int i = 0; i < count; ++i) {
        const double r = rr(rng);
        double dx, dy;
        do {
            dx = 20 * off(rng);
            dy = 20 * off(rng);
        } while (dx * dx + dy * dy > 400);
        const double cx = 352 + dx, cy = 240 + dy;
        std::string feats = testframe::hole(cx, cy, r);
        if (burr) {
            // A bright burr over 10 % of the edge: a copper blob of a chord 2 r sin(18°) centred on the rim.
            const double a = ph(rng), half = r * std::sin(M_PI * 0.1);
            feats += "," + testframe::hole(cx + r * std::cos(a), cy + r * std::sin(a), half, "dot");
        }
        // Odd cases pass 255 and 0 to render instead of −1 and 180, so the two settings alternate.
        // The noise seed 1000 + i makes every frame reproducible.
        const bool bright = i % 2 == 1;
        Case c{testframe::render(feats, 1.0, 2.0, 1000 + i, bright ? 255 : -1, bright ? 0 : 180), {}};
        c.truth = {c.frame.truth[0].cx, c.frame.truth[0].cy, c.frame.truth[0].rx};
        cases.push_back(std::move(c));
    }
    return cases;
}

// Runs two passes: 120 clean frames with seed 42 and 40 burr frames with seed 99. A frame our
// search misses is printed with its reason and left out of both scores. The classic pipeline is
// scored only on frames ours found, so its count is n − cfails.
void accuracyReport() {
    for (int burr = 0; burr <= 1; ++burr) {
        const auto cases = makeCases(burr ? 40 : 120, burr, burr ? 99 : 42);
        double ec = 0, er = 0, emax = 0, cc = 0, cr = 0;
        int fails = 0, cfails = 0, n = 0;
        for (const auto& c : cases) {
            measure::CircleSearch search;
            const auto lv = measure::automaticLevels(c.frame.gray);
            search.black = lv.black;
            search.white = lv.white;
            measure::CircleFound found;
            std::string reason;
            measure::CircleTarget target;
            if (!measure::automaticCircle(c.frame.gray, measure::CircleType::True, search, target, 20, 200.0, found, &reason)) {
                ++fails;
                std::printf("  failed: r %.2f at (%.2f, %.2f): %s\n", c.truth.r, c.truth.cx, c.truth.cy, reason.c_str());
                continue;
            }
            const double e = std::hypot(found.x - c.truth.cx, found.y - c.truth.cy);
            ec += e * e;
            er += (found.r - c.truth.r) * (found.r - c.truth.r);
            // The worst error is the larger of the centre distance and the absolute radius error
            // over all found frames.
            emax = std::max(emax, std::max(e, std::fabs(found.r - c.truth.r)));
            ++n;
            Circle k;
            if (!classicCircle(c.frame.gray, k)) {
                ++cfails;
                continue;
            }
            cc += std::pow(std::hypot(k.cx - c.truth.cx, k.cy - c.truth.cy), 2);
            cr += std::pow(k.r - c.truth.r, 2);
        }
        // std::max(1, …) keeps a pass with no successes from dividing by zero; it then prints 0.
        const int cn = n - cfails;
        std::printf("%s: %d frames, ours: centre RMS %.4f px, radius RMS %.4f px, worst %.4f px, %d failed; "
                    "classic: centre RMS %.4f px, radius RMS %.4f px (%d failed)\n",
                    burr ? "burr over 10 % of the edge" : "clean discs r 15-200", int(cases.size()),
                    std::sqrt(ec / std::max(1, n)), std::sqrt(er / std::max(1, n)), emax, fails,
                    std::sqrt(cc / std::max(1, cn)), std::sqrt(cr / std::max(1, cn)), cfails);
    }
}

// The frame and its levels are built once, outside the timed loop. Only findCircle is timed,
// started at pixel (352, 240), a fraction of a pixel from the true centre (352.3, 239.6).
void BM_AutoCircle(benchmark::State& state) {
    const double r = double(state.range(0));
    const auto f = testframe::render(testframe::hole(352.3, 239.6, r), 1.0, 2.0, 5);
    measure::CircleSearch search;
    const auto lv = measure::automaticLevels(f.gray);
    search.black = lv.black;
    search.white = lv.white;
    for (auto _ : state) {
        measure::CircleFound found;
        benchmark::DoNotOptimize(measure::findCircle(f.gray, measure::CircleType::True, 352, 240, search, found, nullptr));
    }
}
BENCHMARK(BM_AutoCircle)->Arg(15)->Arg(50)->Arg(100)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Same frame settings as BM_AutoCircle, timed only at r 100.
void BM_ClassicCircle(benchmark::State& state) {
    const auto f = testframe::render(testframe::hole(352.3, 239.6, double(state.range(0))), 1.0, 2.0, 5);
    for (auto _ : state) {
        Circle c;
        benchmark::DoNotOptimize(classicCircle(f.gray, c));
    }
}
BENCHMARK(BM_ClassicCircle)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Setting Z9_BENCH_NO_ACCURACY to any value skips the printed accuracy passes and runs only
    // the timings.
    if (!std::getenv("Z9_BENCH_NO_ACCURACY")) accuracyReport();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
