#include "geometry/line_refine.h"

#include <algorithm>
#include <cmath>

namespace z9 {
namespace {

// Mean of the middle half of the values: as robust as the median against a few odd profiles, but
// not stuck on whole gray levels.
double trimmedMean(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    const std::size_t cut = v.size() / 4;
    double s = 0.0;
    for (std::size_t i = cut; i < v.size() - cut; ++i) s += v[i];
    return s / static_cast<double>(v.size() - 2 * cut);
}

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

bool fitLineRobust(std::span<const PointF> pts, FittedLine& out) {
    out = {};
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
    for (int round = 0; round < 4; ++round) {
        work.clear();
        for (std::size_t i = 0; i < n; ++i) {
            res[i] = line.offset(pts[i]);
            work.push_back(std::fabs(res[i]));
        }
        const double limit = std::max(3.0 * 1.4826 * medianOf(work), 0.1);
        for (std::size_t i = 0; i < n; ++i) keep[i] = std::fabs(res[i]) <= limit;
        if (round == 3) break;
        if (!totalLeastSquares(pts, keep, line)) return false;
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
    // plateaus are missing.
    bool run(const std::vector<double>& centres, int h, double minContrast, RefinedEdge& out, std::string* reason) const {
        const std::size_t n = e.size();
        std::vector<Window> wins(n);
        std::vector<char> ok(n, 0);
        std::vector<double> as, bs;
        for (std::size_t i = 0; i < n; ++i)
            if (window(i, centres[i], h, wins[i])) {
                ok[i] = 1;
                as.push_back(wins[i].a);
                bs.push_back(wins[i].b);
            }
        if (as.size() < 3) {
            if (reason) *reason = "the edge refinement finds no plateaus on both sides of the edge";
            return false;
        }
        double a = trimmedMean(as), b = trimmedMean(bs);
        // Then the mean over the profiles whose two ends both agree with those levels: profiles past
        // a corner or over dust do not pull the plateaus.
        {
            const double tol = 0.2 * std::fabs(b - a);
            double sa = 0.0, sb = 0.0;
            int cnt = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (ok[i] && std::fabs(wins[i].a - a) <= tol && std::fabs(wins[i].b - b) <= tol) {
                    sa += wins[i].a;
                    sb += wins[i].b;
                    ++cnt;
                }
            if (cnt >= 3) {
                a = sa / cnt;
                b = sb / cnt;
            }
        }
        const double contrast = b - a;
        if (std::fabs(contrast) < minContrast) {
            if (reason) *reason = "the edge refinement finds no plateaus on both sides of the edge";
            return false;
        }
        out.low = a;
        out.high = b;
        out.points.clear();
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
            out.points.push_back(e.alongX ? PointF{x, double(e.lines[i])} : PointF{double(e.lines[i]), x});
        }
        return true;
    }
};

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
    if (!pass.run(profiles.coarse, halfWindow(coarseSlope, 1), minContrast, out, reason)) return false;
    const char* fewer = "too few rows across the edge give a sub-pixel position";
    if (!fitLineRobust(out.points, out.line)) {
        if (reason) *reason = fewer;
        return false;
    }
    // Second round centred on the fitted line.
    std::vector<double> centres(n);
    const FittedLine& l = out.line;
    const bool steep = profiles.alongX ? std::fabs(l.d.y) < 1e-9 : std::fabs(l.d.x) < 1e-9;
    if (steep) {
        if (reason) *reason = "the edge runs along the profiles";
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        centres[i] = profiles.alongX ? l.atY(profiles.lines[i]).x : l.atX(profiles.lines[i]).y;
    const double slope = profiles.alongX ? l.d.x / l.d.y : l.d.y / l.d.x;
    if (!pass.run(centres, halfWindow(slope, 0), minContrast, out, reason)) return false;
    if (!fitLineRobust(out.points, out.line)) {
        if (reason) *reason = fewer;
        return false;
    }
    return true;
}

}  // namespace z9
