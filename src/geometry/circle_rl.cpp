#include "geometry/circle_rl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/plane.h"
#include "geometry/subpixel_edge.h"

namespace z9 {
namespace {

bool rangeOk(int first, int last) { return first >= 0 && last < kScdSize && first <= last; }

// Variance of the pixel box in one direction: the part of the measured edge width that is no blur.
constexpr double kBoxVariance = 1.0 / 12.0;

}  // namespace

void scdOutline(const ScdPair& scd, int first, int last, std::vector<PointF>& out, bool honourScreening, double kx,
                double ky) {
    out.clear();
    if (!rangeOk(first, last)) return;
    const double sx = kx > 0 ? 1.0 / kx : 1.0, sy = ky > 0 ? 1.0 / ky : 1.0;
    for (int y = first; y <= last; ++y) {
        const int l = scd.left[y], r = scd.right[y];
        if (r < l) continue;
        const auto flag = honourScreening ? scd.screened[y] : 0;
        if (!(flag & 1)) out.push_back({(l - 0.5) * sx, y * sy});
        if (!(flag & 2)) out.push_back({(r + 0.5) * sx, y * sy});
        // Horizontal cracks: pixels of this row not covered by the row above (below).
        for (int side = -1; side <= 1; side += 2) {
            const int ny = y + side;
            const bool has = ny >= first && ny <= last && scd.right[ny] >= scd.left[ny];
            const int nl = has ? scd.left[ny] : 1, nr = has ? scd.right[ny] : 0;
            // Interior pixels (the end pixels already gave their side cracks) outside [nl, nr].
            const int a1 = l + 1, b1 = std::min(r - 1, nl - 1);
            for (int x = a1; x <= b1; ++x) out.push_back({x * sx, (y + 0.5 * side) * sy});
            const int a2 = std::max({l + 1, nr + 1, b1 + 1}), b2 = r - 1;
            for (int x = a2; x <= b2; ++x) out.push_back({x * sx, (y + 0.5 * side) * sy});
        }
    }
}

void CalCircleRLData(const ScdPair& scd, int first, int last, int& minCol, int& maxCol, int& cx, int& cy, int& r,
                     long long& sumX, long long& sumY, long long& area, double& x, double& y, double& rr) {
    minCol = maxCol = cx = cy = r = 0;
    sumX = sumY = area = 0;
    x = y = rr = 0.0;
    if (!rangeOk(first, last)) return;
    minCol = kScdSize;
    maxCol = -1;
    for (int row = first; row <= last; ++row) {
        const long long l = scd.left[row], rt = scd.right[row];
        if (rt < l) continue;
        const long long n = rt - l + 1;
        area += n;
        sumX += (l + rt) * n / 2;
        sumY += static_cast<long long>(row) * n;
        minCol = std::min<int>(minCol, static_cast<int>(l));
        maxCol = std::max<int>(maxCol, static_cast<int>(rt));
    }
    if (area == 0) {
        minCol = maxCol = 0;
        return;
    }
    cx = static_cast<int>(sumX / area);
    cy = static_cast<int>(sumY / area);
    r = ftoi45(std::sqrt(double(area) / std::numbers::pi));
    std::vector<PointF> pts;
    scdOutline(scd, first, last, pts, false);
    Circle c{double(sumX) / double(area), double(sumY) / double(area), std::sqrt(double(area) / std::numbers::pi)};
    Circle start;
    if (fitCircleConsensus(pts, 1.0, start)) c = start;
    RobustFit fit;
    if (fitCircleRobust(pts, c, fit, 0.75)) c = fit.circle;
    x = c.cx;
    y = c.cy;
    rr = c.r;
}

void CheckCircleRLData(ScdPair& scd, int first, int last, int cx, int cy, int r, int tolPermille, double ratio) {
    if (!rangeOk(first, last)) return;
    if (!(ratio > 0.0)) ratio = 1.0;
    const double tol = std::max(1.5, r * tolPermille / 1000.0);
    for (int y = first; y <= last; ++y) {
        const double dy = (y - cy) * ratio;
        const double xl = scd.left[y] - 0.5 - cx, xr = scd.right[y] + 0.5 - cx;
        const double dl = std::sqrt(xl * xl + dy * dy) - r;
        const double dr = std::sqrt(xr * xr + dy * dy) - r;
        scd.screened[y] = static_cast<std::uint8_t>((std::fabs(dl) > tol ? 1 : 0) | (std::fabs(dr) > tol ? 2 : 0));
    }
}

bool refineCircleFromScd(const ScdPair& scd, int first, int last, double kx, double ky, RefinedCircle& out, const Circle& start) {
    out = {};
    if (!rangeOk(first, last)) return false;
    if (!(kx > 0.0)) kx = 1.0;
    if (!(ky > 0.0)) ky = 1.0;
    std::vector<PointF> outline;
    scdOutline(scd, first, last, outline, true, kx, ky);
    if (outline.size() < 6) scdOutline(scd, first, last, outline, false, kx, ky);
    return refineCircleFromOutline(outline, scd.image, scd.black, scd.white, kx, ky, start, out);
}

bool refineCircleFromOutline(const std::vector<PointF>& outline, const GrayImage* img, int black, int white, double kx,
                             double ky, const Circle& start, RefinedCircle& out) {
    out = {};
    if (!(kx > 0.0)) kx = 1.0;
    if (!(ky > 0.0)) ky = 1.0;
    if (outline.size() < 6) return false;
    Circle c = start;
    if (start.r > 0.0) {  // a fitted start: straight on to the sub-pixel edges
        out.circle = {c.cx * kx, c.cy * ky, c.r};
    } else {
        if (!fitCircleConsensus(outline, 1.0, c)) return false;
        RobustFit fit;
        if (!fitCircleRobust(outline, c, fit, 0.75)) return false;
        c = fit.circle;
        out.circle = {c.cx * kx, c.cy * ky, c.r};
        out.rms = fit.rms;
        out.inliers = fit.inliers;
        out.candidates = static_cast<int>(outline.size());
    }
    if (!std::isfinite(c.r) || c.r < 1.0) return false;
    if (img == nullptr || img->empty()) return true;

    const double halfLen = std::clamp(0.6 * c.r, 2.5, 6.0);
    const double levelGap = std::max(0, white - black + 4);
    const double minContrast = std::max(12.0, 1.2 * levelGap);  // well above the sensor noise
    std::vector<EdgeSample> edges;
    std::vector<PointF> pts;
    for (int pass = 0; pass < 3; ++pass) {
        const int count = std::clamp(static_cast<int>(std::numbers::pi * c.r), 48, 720);  // one profile per 2 px of rim
        radialEdges(*img, c, count, halfLen, minContrast, std::min(halfLen - 1.0, 2.5), edges, kx, ky);
        // A traced region without a clear step along most of its rim is shading or noise, not an edge.
        if (static_cast<int>(edges.size()) < std::max(8, count / 4)) return false;
        pts.resize(edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) pts[i] = edges[i].p;
        RobustFit sub;
        if (!fitCircleRobust(pts, c, sub)) return false;
        const double moved = std::hypot(sub.circle.cx - c.cx, sub.circle.cy - c.cy) + std::fabs(sub.circle.r - c.r);
        c = sub.circle;
        out.edgePoints = static_cast<int>(edges.size());
        out.candidates = count;
        out.inliers = sub.inliers;
        out.rms = sub.rms;
        out.subpixel = true;
        // Blur width: the median of the kept profiles' estimates.
        std::vector<double> sig;
        for (std::size_t i = 0; i < edges.size(); ++i)
            if (sub.inlier[i] && edges[i].sigma > 0.0) sig.push_back(edges[i].sigma);
        if (!sig.empty()) {
            std::nth_element(sig.begin(), sig.begin() + static_cast<std::ptrdiff_t>(sig.size() / 2), sig.end());
            out.blur = sig[sig.size() / 2];
        }
        if (moved < 0.25) break;
    }
    if (out.inliers < 6) return false;
    // The half-way contour of a blurred disc lies inside the true edge by about s² ÷ (2r).
    const double s2 = std::max(0.0, out.blur * out.blur - 2.0 * kBoxVariance);
    out.circle = {c.cx * kx, c.cy * ky, c.r + s2 / (2.0 * c.r)};
    return std::isfinite(out.circle.cx) && std::isfinite(out.circle.cy) && std::isfinite(out.circle.r);
}

bool CalRLDataGetCircleOK(const ScdPair& scd, int first, int last, std::array<double, 2>& xr, double& y, double kx, double ky) {
    RefinedCircle rc;
    if (!refineCircleFromScd(scd, first, last, kx, ky, rc)) return false;
    xr[0] = rc.circle.cx;
    xr[1] = rc.circle.r;
    y = rc.circle.cy;
    return true;
}

bool CalRLDataGet4P(const ScdPair& scd, int first, int last, std::array<double, 4>& xs, std::array<double, 4>& ys, int mode,
                    double kx, double ky) {
    xs.fill(0.0);
    ys.fill(0.0);
    if (!rangeOk(first, last)) return false;
    if (mode == 1) {
        RefinedCircle rc;
        if (!refineCircleFromScd(scd, first, last, kx, ky, rc)) return false;
        xs[0] = rc.circle.cx;
        xs[1] = rc.circle.r;
        ys[0] = rc.circle.cy;
        return true;
    }
    // Convex hull (monotone chain) of the row ends, then the farthest pair on it.
    std::vector<PointF> pts;
    for (int y = first; y <= last; ++y) {
        if (scd.right[y] < scd.left[y]) continue;
        pts.push_back({scd.left[y] - 0.5, double(y)});
        pts.push_back({scd.right[y] + 0.5, double(y)});
    }
    if (pts.size() < 4) return false;
    std::sort(pts.begin(), pts.end(), [](const PointF& a, const PointF& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const PointF& o, const PointF& a, const PointF& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<PointF> hull(2 * pts.size());
    std::size_t k = 0;
    for (const auto& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    if (hull.size() < 3) return false;
    std::size_t ia = 0, ib = 0;
    double best = -1.0;
    for (std::size_t i = 0; i < hull.size(); ++i)
        for (std::size_t j = i + 1; j < hull.size(); ++j) {
            const double d = std::hypot(hull[i].x - hull[j].x, hull[i].y - hull[j].y);
            if (d > best) {
                best = d;
                ia = i;
                ib = j;
            }
        }
    PointF e0 = hull[ia], e1 = hull[ib];
    if (e1.x < e0.x || (e1.x == e0.x && e1.y < e0.y)) std::swap(e0, e1);
    const double dx = e1.x - e0.x, dy = e1.y - e0.y, len = std::hypot(dx, dy);
    if (len == 0.0) return false;
    double maxPos = 0.0, maxNeg = 0.0;
    PointF pPos = e0, pNeg = e0;
    for (const auto& p : hull) {
        const double s = (dx * (p.y - e0.y) - dy * (p.x - e0.x)) / len;
        if (s > maxPos) {
            maxPos = s;
            pPos = p;
        }
        if (s < maxNeg) {
            maxNeg = s;
            pNeg = p;
        }
    }
    PointF e2 = pPos, e3 = pNeg;
    if (-maxNeg > maxPos) std::swap(e2, e3);
    xs = {e0.x, e1.x, e2.x, e3.x};
    ys = {e0.y, e1.y, e2.y, e3.y};
    return true;
}

}  // namespace z9
