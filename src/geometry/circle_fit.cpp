#include "geometry/circle_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace z9 {
namespace {

// Change of the circle (px, centre and radius summed) below which the rejection rounds stop.
constexpr double kSettled = 1e-5;

// −ln of the odds, left to the consensus, that no tried triple lies wholly on the best circle.
constexpr double kMissOdds = 6.9;  // 0.1 %

inline double dist(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Solves the symmetric 3 x 3 system A x = b by Gaussian elimination with pivoting.
bool solve3(double A[3][3], double b[3], double x[3]) {
    int idx[3] = {0, 1, 2};
    double M[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) M[i][j] = A[i][j];
        M[i][3] = b[i];
    }
    double scale = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) scale = std::max(scale, std::fabs(A[i][j]));
    if (scale == 0.0) return false;
    for (int col = 0; col < 3; ++col) {
        int p = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(M[r][col]) > std::fabs(M[p][col])) p = r;
        if (std::fabs(M[p][col]) <= 1e-14 * scale) return false;
        if (p != col)
            for (int j = 0; j < 4; ++j) std::swap(M[p][j], M[col][j]);
        for (int r = col + 1; r < 3; ++r) {
            const double f = M[r][col] / M[col][col];
            for (int j = col; j < 4; ++j) M[r][j] -= f * M[col][j];
        }
    }
    (void)idx;
    for (int i = 2; i >= 0; --i) {
        double s = M[i][3];
        for (int j = i + 1; j < 3; ++j) s -= M[i][j] * x[j];
        x[i] = s / M[i][i];
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

double median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

}  // namespace

bool fitCircleAlgebraic(std::span<const PointF> pts, Circle& c) {
    if (pts.size() < 3) return false;
    double mx = 0.0, my = 0.0;
    for (const auto& p : pts) {
        mx += p.x;
        my += p.y;
    }
    mx /= double(pts.size());
    my /= double(pts.size());
    double A[3][3] = {}, b[3] = {};
    for (const auto& p : pts) {
        const double x = p.x - mx, y = p.y - my, z = x * x + y * y;
        const double row[3] = {x, y, 1.0};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) A[i][j] += row[i] * row[j];
            b[i] -= row[i] * z;
        }
    }
    double s[3];
    if (!solve3(A, b, s)) return false;
    const double cx = -s[0] / 2.0, cy = -s[1] / 2.0;
    const double r2 = cx * cx + cy * cy - s[2];
    if (!(r2 > 0.0)) return false;
    c = {cx + mx, cy + my, std::sqrt(r2)};
    return true;
}

bool fitCircleGeometric(std::span<const PointF> pts, std::span<const char> flags, Circle& c, int maxIter) {
    const bool all = flags.empty();
    double last = 0.0;  // the last step
    for (int it = 0; it < maxIter; ++it) {
        // Normal equations of the distances to the circle: J = (−dx/ρ, −dy/ρ, −1).
        double sxx = 0.0, sxy = 0.0, syy = 0.0, sx = 0.0, sy = 0.0, bx = 0.0, by = 0.0, br = 0.0;
        int n = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (!all && !flags[i]) continue;
            const double dx = pts[i].x - c.cx, dy = pts[i].y - c.cy;
            const double rho = dist(dx, dy);
            if (rho < 1e-12) continue;
            const double inv = 1.0 / rho, ex = dx * inv, ey = dy * inv, d = rho - c.r;
            sxx += ex * ex;
            sxy += ex * ey;
            syy += ey * ey;
            sx += ex;
            sy += ey;
            bx += ex * d;
            by += ey * d;
            br += d;
            ++n;
        }
        if (n < 3) return false;
        double A[3][3] = {{sxx, sxy, sx}, {sxy, syy, sy}, {sx, sy, double(n)}}, b[3] = {bx, by, br};
        double step[3];
        if (!solve3(A, b, step)) return false;
        c.cx += step[0];
        c.cy += step[1];
        c.r += step[2];
        if (!std::isfinite(c.cx) || !std::isfinite(c.cy) || !std::isfinite(c.r)) return false;
        // Done when the step is below 1e-7 px, or when the steps shrink so fast (by q each) that
        // all those still to come, this one times q ÷ (1 − q), are.
        const double size = std::fabs(step[0]) + std::fabs(step[1]) + std::fabs(step[2]);
        if (size < 1e-7) break;
        if (it > 0 && size < 0.5 * last && size * size < 1e-7 * (last - size)) break;
        last = size;
    }
    if (c.r < 0.0) c.r = -c.r;
    return c.r > 0.0;
}

bool fitCircleConsensus(std::span<const PointF> pts, double tol, Circle& c, int trials) {
    const std::size_t n = pts.size();
    if (n < 3) return false;
    // Order the points along the outline (by angle about their mean) so that spread triples are
    // picked from different parts of it.
    double mx = 0.0, my = 0.0;
    for (const auto& p : pts) {
        mx += p.x;
        my += p.y;
    }
    mx /= double(n);
    my /= double(n);
    std::vector<std::pair<double, std::size_t>> order(n);
    // The key rises with the angle over (−π, π] as atan2 does, without its cost: dy ÷ (|dx| + |dy|)
    // on the right half, moved past ±1 on the left.
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = pts[i].x - mx, dy = pts[i].y - my, sum = std::fabs(dx) + std::fabs(dy);
        const double p = sum > 0.0 ? dy / sum : 0.0;
        order[i] = {dx >= 0.0 ? p : dy >= 0.0 ? 2.0 - p : -2.0 - p, i};
    }
    std::sort(order.begin(), order.end());
    std::uint32_t state = 12345u;
    auto next = [&state](std::uint32_t m) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % m;
    };
    Circle best{};
    int bestCount = -1;
    const std::size_t stride = std::max<std::size_t>(1, n / 256);
    const std::uint32_t nn = static_cast<std::uint32_t>(n);
    for (int t = 0; t < trials; ++t) {
        std::uint32_t a, b2, c2;
        if (t < 8) {  // evenly spread triples first
            a = static_cast<std::uint32_t>((n * static_cast<std::size_t>(t)) / 24);
            b2 = (a + nn / 3) % nn;
            c2 = (a + 2 * nn / 3) % nn;
        } else {
            a = next(nn);
            b2 = (a + nn / 8 + next(std::max<std::uint32_t>(1, nn / 3))) % nn;
            c2 = (b2 + nn / 8 + next(std::max<std::uint32_t>(1, nn / 3))) % nn;
        }
        if (a == b2 || b2 == c2 || a == c2) continue;
        const auto through = circleThrough(pts[order[a].second], pts[order[b2].second], pts[order[c2].second]);
        if (!through) continue;
        const Circle cand = *through;
        // Score on at most about 256 evenly spread points: plenty to tell the candidates apart.
        int count = 0;
        for (std::size_t i = 0; i < n; i += stride)
            if (std::fabs(dist(pts[i].x - cand.cx, pts[i].y - cand.cy) - cand.r) < tol) ++count;
        if (count > bestCount) {
            bestCount = count;
            best = cand;
        }
        // Enough triples once one drawn from the points on the best circle would have turned up
        // with 99.9 % certainty among those tried.
        if (t >= 7) {
            const double w = double(bestCount) / double((n + stride - 1) / stride);
            if (w >= 1.0 || (w > 0.0 && double(t + 1) * -std::log1p(-w * w * w) >= kMissOdds)) break;
        }
    }
    if (bestCount < 3 && n / stride >= 3) return false;
    std::vector<char> flags(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        flags[i] = std::fabs(dist(pts[i].x - best.cx, pts[i].y - best.cy) - best.r) < tol;
    Circle refined = best;
    if (fitCircleGeometric(pts, flags, refined)) best = refined;
    c = best;
    return true;
}

bool fitCircleRobust(std::span<const PointF> pts, const Circle& start, RobustFit& out, double minTol, double k) {
    const std::size_t n = pts.size();
    out = {};
    if (n < 3) return false;
    Circle c = start;
    std::vector<char> flags(n, 1), last, older;  // this round's set, the last round's, the one before
    std::vector<double> res(n), tmp;
    for (int round = 0; round < 8; ++round) {
        tmp.clear();
        for (std::size_t i = 0; i < n; ++i) {
            res[i] = dist(pts[i].x - c.cx, pts[i].y - c.cy) - c.r;
            if (flags[i]) tmp.push_back(res[i]);
        }
        const double med = median(tmp);
        for (double& v : tmp) v = std::fabs(v - med);
        const double sigma = 1.4826 * median(tmp);
        const double tol = std::max(minTol, k * sigma);
        bool changed = false;
        int count = 0;
        older.swap(last);
        last = flags;
        for (std::size_t i = 0; i < n; ++i) {
            const char f = std::fabs(res[i] - med) <= tol;
            if (f != flags[i]) changed = true;
            flags[i] = f;
            count += f;
        }
        if (count < 3) return false;
        if (!changed && round > 0) break;
        if (flags == older) {  // a point on the limit goes in and out by turns: keep the fitted set
            flags.swap(last);
            break;
        }
        Circle next = c;
        if (!fitCircleGeometric(pts, flags, next, 12)) return false;
        const double moved = std::fabs(next.cx - c.cx) + std::fabs(next.cy - c.cy) + std::fabs(next.r - c.r);
        c = next;
        // Noisy points on the limit may swap sides for ever while the circle no longer moves.
        if (round > 0 && moved < kSettled) break;
    }
    double ss = 0.0;
    int cnt = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (flags[i]) {
            const double d = dist(pts[i].x - c.cx, pts[i].y - c.cy) - c.r;
            ss += d * d;
            ++cnt;
        }
    out.circle = c;
    out.inlier = std::move(flags);
    out.inliers = cnt;
    out.rms = cnt ? std::sqrt(ss / cnt) : 0.0;
    return true;
}

}  // namespace z9
