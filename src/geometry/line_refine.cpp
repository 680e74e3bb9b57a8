#include "geometry/line_refine.h"

#include <algorithm>
#include <cmath>

#include "geometry/gauss_step.h"

namespace z9 {
namespace {

double medianOf(std::vector<double>& v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// Total least squares over the points with keep[i].
bool totalLeastSquares(std::span<const PointF> pts, const std::vector<char>& keep, FittedLine& line) {
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (keep[i]) {
            sx += pts[i].x;
            sy += pts[i].y;
            ++n;
        }
    if (n < 3) return false;
    const double mx = sx / n, my = sy / n;
    double cxx = 0.0, cxy = 0.0, cyy = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (keep[i]) {
            const double dx = pts[i].x - mx, dy = pts[i].y - my;
            cxx += dx * dx;
            cxy += dx * dy;
            cyy += dy * dy;
        }
    if (cxx + cyy <= 0.0) return false;
    const double th = 0.5 * std::atan2(2.0 * cxy, cxx - cyy);
    line.p = {mx, my};
    line.d = {std::cos(th), std::sin(th)};
    return true;
}

}  // namespace

bool fitLineRobust(std::span<const PointF> pts, FittedLine& out, double guard, std::vector<char>* kept) {
    out = {};
    if (kept) kept->clear();
    const std::size_t n = pts.size();
    out.total = static_cast<int>(n);
    if (n < 3) return false;
    // Theil–Sen start in the axis along which the points spread most.
    double minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
    for (const auto& q : pts) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    const bool alongX = maxX - minX >= maxY - minY;
    auto u = [&](const PointF& q) { return alongX ? q.x : q.y; };
    auto v = [&](const PointF& q) { return alongX ? q.y : q.x; };
    std::vector<double> work;
    work.reserve(n);
    const std::size_t half = n / 2;
    for (std::size_t i = 0; i + half < n; ++i) {
        const double du = u(pts[i + half]) - u(pts[i]);
        if (du != 0.0) work.push_back((v(pts[i + half]) - v(pts[i])) / du);
    }
    if (work.empty()) return false;
    const double slope = medianOf(work);
    work.clear();
    for (const auto& q : pts) work.push_back(v(q) - slope * u(q));
    const double icpt = medianOf(work);
    FittedLine line;
    const double len = std::sqrt(1.0 + slope * slope);
    line.p = alongX ? PointF{0.0, icpt} : PointF{icpt, 0.0};
    line.d = alongX ? PointF{1.0 / len, slope / len} : PointF{slope / len, 1.0 / len};
    std::vector<char> keep(n, 1);
    std::vector<double> res(n);
    double limit = 0.0;
    // Sets keep from the residuals about the line; true when that changed anything.
    auto classify = [&] {
        work.clear();
        for (std::size_t i = 0; i < n; ++i) {
            res[i] = line.offset(pts[i]);
            work.push_back(std::fabs(res[i]));
        }
        limit = std::max(3.0 * 1.4826 * medianOf(work), 0.1);
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            const char k = std::fabs(res[i]) <= limit;
            changed |= k != keep[i];
            keep[i] = k;
        }
        return changed;
    };
    for (int round = 0; round < 3; ++round) {
        if (!classify() && round > 0) break;  // the same points as the last fit: the same line
        if (!totalLeastSquares(pts, keep, line)) return false;
        if (round == 2) classify();
    }
    if (guard > 0.0) {
        // The points beside an outlier along the line are set aside too: a burr or a nick bends the
        // profiles next to it through the blur by less than the outlier limit, but all one way.
        std::vector<double> outliers;
        for (std::size_t i = 0; i < n; ++i)
            if (!keep[i]) outliers.push_back(line.d.x * (pts[i].x - line.p.x) + line.d.y * (pts[i].y - line.p.y));
        // Unless too few points would remain (a short stretch mostly over the burr).
        if (!outliers.empty()) {
            std::sort(outliers.begin(), outliers.end());
            std::vector<char> guarded = keep;
            std::size_t left = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (!keep[i]) continue;
                const double t = line.d.x * (pts[i].x - line.p.x) + line.d.y * (pts[i].y - line.p.y);
                const auto it = std::lower_bound(outliers.begin(), outliers.end(), t - guard);
                if (it != outliers.end() && *it <= t + guard) guarded[i] = 0;
                else ++left;
            }
            FittedLine again = line;
            if (left >= 3 && 2 * left >= n && totalLeastSquares(pts, guarded, again)) {
                line = again;
                keep = std::move(guarded);
                for (std::size_t i = 0; i < n; ++i) res[i] = line.offset(pts[i]);
            }
        }
    }
    double ss = 0.0;
    int used = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) {
            ss += res[i] * res[i];
            ++used;
        }
    line.used = used;
    line.total = static_cast<int>(n);
    line.rms = used > 0 ? std::sqrt(ss / used) : 0.0;
    out = line;
    if (kept) *kept = std::move(keep);
    return used >= 3 && 2 * used >= static_cast<int>(n);
}

namespace {

struct Pass {
    const GrayImage& g;
    const EdgeProfiles& e;
    int extent() const { return e.alongX ? g.width : g.height; }
    int lineExtent() const { return e.alongX ? g.height : g.width; }
    double sample(int line, int k) const { return e.alongX ? g.at(k, line) : g.at(line, k); }

    struct Window {
        int lo = 0, hi = -1;
        double a = 0.0, b = 0.0;  // local plateaus
    };
    bool window(std::size_t i, double centre, int h, Window& w) const {
        const int line = e.lines[i];
        if (line < 0 || line >= lineExtent() || !std::isfinite(centre)) return false;
        const int c = static_cast<int>(std::lround(centre));
        w.lo = std::max({c - h, e.lo[i], 0});
        w.hi = std::min({c + h, e.hi[i], extent() - 1});
        if (c - w.lo < 1 || w.hi - c < 1 || w.hi - w.lo < 5) return false;
        w.a = sample(line, w.lo);
        w.b = sample(line, w.hi);
        return true;
    }
    double crossing(int line, const Window& w, double a, double contrast) const {
        double s = 0.0;
        for (int k = w.lo; k <= w.hi; ++k) s += (sample(line, k) - a) / contrast;
        return w.hi + 0.5 - s;
    }

    // Crossings of every profile around `centres` with half window h; false with a reason when the
    // plateaus are missing. trusted, when not empty, names the profiles whose window ends may give
    // the plateaus; from[k] is the profile of out.points[k].
    // With `fine` each crossing is then fitted with the edge's blurred step.
    bool run(const std::vector<double>& centres, int h, double minContrast, const std::vector<char>& trusted, bool fine,
             RefinedEdge& out, std::vector<int>& from, std::string* reason) const {
        const std::size_t n = e.size();
        std::vector<Window> wins(n);
        std::vector<char> ok(n, 0);
        std::vector<double> as, bs;
        for (std::size_t i = 0; i < n; ++i)
            if (window(i, centres[i], h, wins[i])) {
                ok[i] = 1;
                if (!trusted.empty() && !trusted[i]) continue;
                as.push_back(wins[i].a);
                bs.push_back(wins[i].b);
            }
        if (as.size() < 3) {
            if (reason) *reason = "the edge refinement finds no plateaus on both sides of the edge";
            return false;
        }
        // The plateaus: the median end samples, then the mean over the profiles whose two ends both
        // agree with them within the noise, so profiles near a corner, past it or over dust do not
        // pull them.
        std::vector<double> dev(as.size());
        double a = medianOf(as), b = medianOf(bs);
        for (std::size_t k = 0; k < as.size(); ++k) dev[k] = std::fabs(as[k] - a);
        const double tolA = std::max(4.0 * 1.4826 * medianOf(dev), 1.5);
        for (std::size_t k = 0; k < bs.size(); ++k) dev[k] = std::fabs(bs[k] - b);
        const double tolB = std::max(4.0 * 1.4826 * medianOf(dev), 1.5);
        {
            double sa = 0.0, sb = 0.0;
            int cnt = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (ok[i] && (trusted.empty() || trusted[i]) && std::fabs(wins[i].a - a) <= tolA &&
                    std::fabs(wins[i].b - b) <= tolB) {
                    sa += wins[i].a;
                    sb += wins[i].b;
                    ++cnt;
                }
            if (cnt >= 3) {
                a = sa / cnt;
                b = sb / cnt;
            }
        }
        double contrast = b - a;
        if (std::fabs(contrast) < minContrast) {
            if (reason) *reason = "the edge refinement finds no plateaus on both sides of the edge";
            return false;
        }
        out.low = a;
        out.high = b;
        out.points.clear();
        from.clear();
        std::vector<double> xs;
        std::vector<Window> used;
        for (std::size_t i = 0; i < n; ++i) {
            if (!ok[i]) continue;
            Window w = wins[i];
            const double local = w.b - w.a;
            if ((local > 0.0) != (contrast > 0.0) || std::fabs(local) < 0.5 * std::fabs(contrast)) continue;
            double x = crossing(e.lines[i], w, a, contrast);
            const double mid = (w.lo + w.hi) / 2.0 + 0.5;
            if (std::fabs(x - mid) > 1.0) {  // off the window's centre: once more around it
                if (!window(i, x, h, w)) continue;
                x = crossing(e.lines[i], w, a, contrast);
            }
            if (!(x > w.lo + 0.5 && x < w.hi + 0.5)) continue;
            xs.push_back(x);
            used.push_back(w);
            from.push_back(static_cast<int>(i));
        }
        if (fine && xs.size() >= 3) {
            // The blur of the edge from the spread of the profiles' gray steps about their crossings
            // (a pixel's own width taken off), then every crossing fitted with that blurred step.
            std::vector<double> m2;
            for (std::size_t k = 0; k < xs.size(); ++k) {
                double m = 0.0;
                for (int j = used[k].lo; j < used[k].hi; ++j) {
                    const double u = j + 0.5 - xs[k];
                    m += u * u * (sample(e.lines[static_cast<std::size_t>(from[k])], j + 1) - sample(e.lines[static_cast<std::size_t>(from[k])], j));
                }
                m2.push_back(m / contrast);
            }
            const double spread = std::clamp(medianOf(m2) - 1.0 / 12.0, 0.09, 25.0);
            const double blur = std::sqrt(spread);
            out.blur = blur;
            auto fitAll = [&](int rounds) {
                for (std::size_t k = 0; k < xs.size(); ++k)
                    xs[k] = fitStep(e.lines[static_cast<std::size_t>(from[k])], used[k], a, contrast, blur, xs[k], rounds);
            };
            fitAll(1);
            // The two levels again, by least squares over every sample of the trusted profiles with
            // their crossings held: far more samples than the window ends, so the levels' noise,
            // which moves all crossings together, shrinks.
            double s00 = 0.0, s01 = 0.0, s11 = 0.0, t0 = 0.0, t1 = 0.0;
            const GaussStep& table = GaussStep::table();
            for (std::size_t k = 0; k < xs.size(); ++k) {
                const std::size_t i = static_cast<std::size_t>(from[k]);
                if (!trusted.empty() && !trusted[i]) continue;
                for (int j = used[k].lo; j <= used[k].hi; ++j) {
                    double f, g;
                    table.at((j - xs[k]) / blur, f, g);
                    const double v = sample(e.lines[i], j);
                    s00 += 1.0;
                    s01 += f;
                    s11 += f * f;
                    t0 += v;
                    t1 += f * v;
                }
            }
            const double det = s00 * s11 - s01 * s01;
            if (det > 1e-9 * s00 * s00) {
                const double c = (s00 * t1 - s01 * t0) / det;
                if ((c > 0.0) == (contrast > 0.0) && std::fabs(c) >= minContrast) {
                    a = (t0 - c * s01) / s00;
                    contrast = c;
                    out.low = a;
                    out.high = a + c;
                }
            }
            fitAll(4);
        }
        std::size_t kept = 0;
        for (std::size_t k = 0; k < xs.size(); ++k) {
            const double x = xs[k];
            if (!(x > used[k].lo + 0.5 && x < used[k].hi + 0.5)) continue;
            out.points.push_back(e.alongX ? PointF{x, double(e.lines[static_cast<std::size_t>(from[k])])}
                                          : PointF{double(e.lines[static_cast<std::size_t>(from[k])]), x});
            from[kept++] = from[k];
        }
        from.resize(kept);
        return true;
    }

    // The position of a step a → a + contrast blurred by a Gaussian of width blur that fits the
    // profile's samples best (least squares, Gauss–Newton from x).
    double fitStep(int line, const Window& w, double a, double contrast, double blur, double x, int rounds) const {
        const double x0 = x;
        const GaussStep& table = GaussStep::table();
        double v[64];
        const int m = std::min(w.hi - w.lo + 1, 64);
        for (int k = 0; k < m; ++k) v[k] = sample(line, w.lo + k) - a;
        const double inv = 1.0 / blur;
        for (int it = 0; it < rounds; ++it) {
            double num = 0.0, den = 0.0;
            const double u0 = (w.lo - x) * inv;
            for (int k = 0; k < m; ++k) {
                double f, g;
                table.at(u0 + k * inv, f, g);
                const double r = v[k] - contrast * f;
                num += g * r;
                den += g * g;
            }
            if (!(den > 0.0)) return x0;
            // d model / dx = −contrast ÷ (blur √(2π)) · g
            const double step = -num / den * blur * kSqrtTwoPi / contrast;
            if (!std::isfinite(step)) return x0;
            x += std::clamp(step, -0.5, 0.5);
            // What a step this small leaves is of its square's order, far below the noise.
            if (std::fabs(step) < 2e-2) break;
        }
        return std::fabs(x - x0) < 1.0 ? x : x0;
    }
};

// Distance along the edge (px) over which the blur carries a burr or a nick into the next profiles.
constexpr double kGuard = 3.0;

// Half window that holds 3.5 blur widths of a step seen along an axis at the given slope.
int halfWindow(double slope, int extra) {
    const double stretch = std::sqrt(1.0 + slope * slope);
    return std::clamp(static_cast<int>(std::ceil(3.5 * stretch)) + extra, 4, 14);
}

}  // namespace

bool refineEdge(const GrayImage& g, const EdgeProfiles& profiles, double minContrast, RefinedEdge& out, std::string* reason) {
    out = {};
    const std::size_t n = profiles.size();
    if (n < 3 || profiles.coarse.size() != n || profiles.lo.size() != n || profiles.hi.size() != n || g.width < 8 ||
        g.height < 8) {
        if (reason) *reason = "the edge is too short to refine";
        return false;
    }
    // Slope of the coarse crossings over the profile lines.
    std::vector<double> slopes;
    for (std::size_t i = 0; i + n / 2 < n; ++i) {
        const int dl = profiles.lines[i + n / 2] - profiles.lines[i];
        if (dl != 0) slopes.push_back((profiles.coarse[i + n / 2] - profiles.coarse[i]) / dl);
    }
    const double coarseSlope = slopes.empty() ? 0.0 : medianOf(slopes);
    const Pass pass{g, profiles};
    std::vector<int> from;
    std::vector<char> kept;
    if (!pass.run(profiles.coarse, halfWindow(coarseSlope, 1), minContrast, {}, false, out, from, reason)) return false;
    const char* fewer = "too few rows across the edge give a sub-pixel position";
    if (!fitLineRobust(out.points, out.line, kGuard, &kept)) {
        if (reason) *reason = fewer;
        return false;
    }
    // Second round centred on the fitted line, the plateaus from the profiles the fit kept.
    std::vector<double> centres(n);
    std::vector<char> trusted(n, 0);
    for (std::size_t k = 0; k < kept.size(); ++k)
        if (kept[k]) trusted[static_cast<std::size_t>(from[k])] = 1;
    const FittedLine& l = out.line;
    const bool steep = profiles.alongX ? std::fabs(l.d.y) < 1e-9 : std::fabs(l.d.x) < 1e-9;
    if (steep) {
        if (reason) *reason = "the edge runs along the profiles";
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        centres[i] = profiles.alongX ? l.atY(profiles.lines[i]).x : l.atX(profiles.lines[i]).y;
    const double slope = profiles.alongX ? l.d.x / l.d.y : l.d.y / l.d.x;
    if (!pass.run(centres, halfWindow(slope, 0), minContrast, trusted, true, out, from, reason)) return false;
    if (!fitLineRobust(out.points, out.line, kGuard)) {
        if (reason) *reason = fewer;
        return false;
    }
    return true;
}

}  // namespace z9
