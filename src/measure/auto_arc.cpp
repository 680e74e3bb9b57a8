/*
 * Finds a circle from an arc aid in three stages. arcScan places 2S+1 start points on the inner
 * edge of the aid's band, one pixel of arc apart at radius R. walkLine then takes one edge per
 * line by walking outward from the arc centre. arcFit turns those edge points into a circle by a
 * consensus of three-point circles, falling back to a mean over spread triples. refineArc tries a
 * sub-pixel fit and keeps it only within 3 px of the consensus; automaticArc runs the three in
 * that order, and refineArc works on the ArcScan and ArcCircle the first two produced.
 */
#include "measure/auto_arc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "geometry/circle_fit.h"
#include "geometry/plane_geometry.h"
#include "geometry/subpixel_edge.h"

namespace z9::measure {
namespace {

// Edge on one scan line: samples beyond the start point P on the line from C through P; the step
// with the largest gray difference wins (the first on ties); the edge is the sample before it.
PointF walkLine(const GrayImage& g, PointF c, PointF p, int len) {
    // The start point itself is the fallback edge: it is returned when the loop never runs (len ≤
    // 1) or the first sample already leaves the image.
    int px = ftoi45(p.x), py = ftoi45(p.y);
    PointF edge{double(px), double(py)};
    int prev = g.at(px, py);
    int best = -1;
    // The points k px beyond p away from c, as ExtendLineCoord gives them, with the direction
    // worked out once.
    const double dx = p.x - c.x, dy = p.y - c.y, l = std::hypot(dx, dy);
    // When P coincides with C the direction is zero, every sample falls on P and all differences
    // are 0, so the edge stays at P.
    const double ux = l == 0.0 ? 0.0 : dx / l, uy = l == 0.0 ? 0.0 : dy / l;
    // k runs 1 … len−1, so with w = 40 the walk takes 39 samples outward across the band, from R −
    // w/2 towards R + w/2.
    for (int k = 1; k <= len - 1; ++k) {
        const double x = p.x + ux * k, y = p.y + uy * k;
        const int ix = ftoi45(x), iy = ftoi45(y);
        if (!g.inside(ix, iy)) break;
        const int v = g.at(ix, iy);
        const int d = std::abs(v - prev);
        // The strict comparison keeps the earliest of equal steps, and best = −1 lets the first
        // step always set an edge.
        if (d > best) {
            best = d;
            // px, py still hold the previous sample here, so the edge is the last sample before
            // the step, not the one after it.
            edge = {double(px), double(py)};
        }
        prev = v;
        px = ix;
        py = iy;
    }
    return edge;
}

// Example: ref 200, t 0.02 gives the open interval (196, 204); min and max keep it right for a
// negative ref. A ref of 0 gives an empty interval that matches nothing, not even itself.
bool strictlyWithin(double v, double ref, double t) {
    const double a = ref * (1.0 - t), b = ref * (1.0 + t);
    return v > std::min(a, b) && v < std::max(a, b);
}

}  // namespace

bool arcScan(const GrayImage& g, const ArcAid& aidIn, ArcScan& out, std::string* reason) {
    out = {};
    ArcAid aid = aidIn;
    if (2 * aid.S > 702) aid.S = 351;
    if (aid.S < 0 || aid.R <= 0 || aid.w <= 1) {
        if (reason) *reason = "Scan area is wrong.";
        return false;
    }
    out.S = aid.S;
    const double kx = aid.kx > 0 ? aid.kx : 1.0, ky = aid.ky > 0 ? aid.ky : 1.0;
    // The arc centre starts R pixels left of the scan centre and goes to RotationPointRatio with
    // the aid's rotation and aspect pair, turning it about the scan centre.
    int cxi = kScanCentreX - aid.R, cyi = kScanCentreY;
    RotationPointRatio(cxi, cyi, kScanCentreX, kScanCentreY, aid.rotationDeg, kx, ky);
    const PointF C{double(cxi), double(cyi)};
    out.centre = C;
    // Middle direction: from C toward the crosshair centre, in true-scale units.
    const double mdx = (kScanCentreX - C.x) / kx, mdy = (kScanCentreY - C.y) / ky;
    const double base = std::atan2(mdy, mdx);
    // Start points lie on the inner edge of the band, half a band width inside R; walkLine walks
    // outward from there.
    const double r0 = aid.R - aid.w / 2.0;
    const int N = 2 * aid.S + 1;
    out.starts.assign(static_cast<std::size_t>(N), PointF{});
    out.edges.assign(static_cast<std::size_t>(N), PointF{});
    auto startAt = [&](double ang) { return PointF{C.x + r0 * std::cos(ang) * kx, C.y + r0 * std::sin(ang) * ky}; };
    auto inFrame = [&](const PointF& p) {
        const int x = ftoi45(p.x), y = ftoi45(p.y);
        return x >= 0 && y >= 0 && x < g.width && y < g.height;
    };
    const PointF mid = startAt(base);
    if (!inFrame(mid)) {
        if (reason) *reason = "Scan area is wrong.";
        return false;
    }
    out.starts[static_cast<std::size_t>(aid.S)] = mid;
    out.edges[static_cast<std::size_t>(aid.S)] = walkLine(g, C, mid, aid.w);
    for (int i = aid.S; i >= 1; --i) {
        // i / R radians is i pixels of arc at radius R, so neighbouring lines are one pixel apart
        // along the arc. Example: R = 150, S = 236 gives ±1.57 rad, about a half circle in all.
        const double da = double(i) / aid.R;
        const PointF a = startAt(base - da), b = startAt(base + da);
        // One start point outside the frame fails the whole scan; out then holds only the lines
        // filled so far.
        if (!inFrame(a) || !inFrame(b)) {
            if (reason) *reason = "Scan area is wrong.";
            return false;
        }
        out.starts[static_cast<std::size_t>(aid.S - i)] = a;
        out.starts[static_cast<std::size_t>(aid.S + i)] = b;
        out.edges[static_cast<std::size_t>(aid.S - i)] = walkLine(g, C, a, aid.w);
        out.edges[static_cast<std::size_t>(aid.S + i)] = walkLine(g, C, b, aid.w);
    }
    return true;
}

bool arcFit(const std::vector<PointF>& pts, double kx, double ky, ArcCircle& out) {
    out = {};
    const int N = static_cast<int>(pts.size());
    if (N < 3) return false;
    // Example: N = 473 (S = 236) gives m = min(94, 30) = 30, middle indices 221 … 250 and up to
    // 1800 candidates.
    const int m = std::min(static_cast<int>(N * 0.2), 30);
    struct Cand {
        double cx, cy, r;
    };
    std::vector<Cand> cands;
    if (m >= 1) {
        const int firstMid = (N - m) / 2;
        for (int mi = firstMid; mi < firstMid + m; ++mi)
            for (int j = 0; j < m; ++j) {
                Cand c{};
                if (ArcBy3P_Ratio(pts[j], pts[mi], pts[N - 1 - j], c.cx, c.cy, c.r, kx, ky)) cands.push_back(c);
                if (ArcBy3P_Ratio(pts[j], pts[mi], pts[N - m + j], c.cx, c.cy, c.r, kx, ky)) cands.push_back(c);
            }
        // Only the first 3m candidates serve as references, but every candidate can count as a
        // supporter.
        const int judged = std::min<int>(3 * m, static_cast<int>(cands.size()));
        // The tolerance widens from 1% to 6% and the first step with enough support wins. It is
        // relative to each value: 1% of a centre x of 300 is ±3 px.
        for (int step = 1; step <= 6; ++step) {
            const double t = 0.01 * step;
            int best = -1, bestCount = -1;
            for (int i = 0; i < judged; ++i) {
                int count = 0;
                for (const auto& d : cands)
                    if (strictlyWithin(d.cx, cands[i].cx, t) && strictlyWithin(d.cy, cands[i].cy, t) &&
                        strictlyWithin(d.r, cands[i].r, t))
                        ++count;
                if (count > bestCount) {
                    bestCount = count;
                    best = i;
                }
            }
            // At least m/5 supporters (integer division, 6 for m = 30) are needed; the reference
            // counts itself.
            if (best >= 0 && bestCount > 0 && bestCount >= m / 5) {
                double sx = 0, sy = 0, sr = 0;
                for (const auto& d : cands)
                    if (strictlyWithin(d.cx, cands[best].cx, t) && strictlyWithin(d.cy, cands[best].cy, t) &&
                        strictlyWithin(d.r, cands[best].r, t)) {
                        sx += d.cx;
                        sy += d.cy;
                        sr += d.r;
                    }
                out = {sx / bestCount, sy / bestCount, sr / bestCount, bestCount};
                return true;
            }
        }
    }
    // No consensus: the mean of circles through spread triples.
    const int count = std::max(1, std::min(static_cast<int>(N * 0.2), 2 * m * m));
    double sx = 0, sy = 0, sr = 0;
    int made = 0;
    for (int k = 0; k < count && k + 4 * count < N; ++k) {
        Cand c{};
        if (ArcBy3P_Ratio(pts[k], pts[k + 2 * count], pts[k + 4 * count], c.cx, c.cy, c.r, kx, ky)) {
            sx += c.cx;
            sy += c.cy;
            sr += c.r;
            ++made;
        }
    }
    // That call writes its circle straight into the sums, which then count as one circle.
    if (made == 0 && !ArcBy3P_Ratio(pts[0], pts[N / 2], pts[N - 1], sx, sy, sr, kx, ky)) return false;
    if (made == 0) made = 1;
    out = {sx / made, sy / made, sr / made, 0};
    return std::isfinite(out.cx) && std::isfinite(out.cy) && std::isfinite(out.r) && out.r > 0.0;
}

bool automaticArc(const GrayImage& g, const ArcAid& aid, ArcScan& scan, ArcCircle& circle, std::string* reason) {
    if (!arcScan(g, aid, scan, reason)) return false;
    if (!arcFit(scan.edges, aid.kx > 0 ? aid.kx : 1.0, aid.ky > 0 ? aid.ky : 1.0, circle)) {
        if (reason) *reason = "the arc points give no circle";
        return false;
    }
    refineArc(g, aid, scan, circle);
    return true;
}

void refineArc(const GrayImage& g, const ArcAid& aid, const ArcScan& scan, ArcCircle& circle) {
    // The consensus values are saved before any early return, so they are set whether or not the
    // refinement holds.
    circle.consensusX = circle.cx;
    circle.consensusY = circle.cy;
    circle.consensusR = circle.r;
    const double kx = aid.kx > 0 ? aid.kx : 1.0, ky = aid.ky > 0 ? aid.ky : 1.0;
    const int n = static_cast<int>(scan.edges.size());
    if (n < 8) return;
    std::vector<PointF> pts(scan.edges.size());
    // Edge points and centre are divided into true-scale units; the radius already is in them.
    for (std::size_t i = 0; i < pts.size(); ++i) pts[i] = {scan.edges[i].x / kx, scan.edges[i].y / ky};
    Circle c{circle.cx / kx, circle.cy / ky, circle.r};
    RobustFit rough;
    if (!fitCircleRobust(pts, c, rough, 1.0)) return;
    c = rough.circle;
    // The scanned part of the rim, as seen from the fitted centre.
    const double a0 = std::atan2(pts.front().y - c.cy, pts.front().x - c.cx);
    const double a1 = std::atan2(pts.back().y - c.cy, pts.back().x - c.cx);
    // span is brought into (0, 2π]: a0 = 3.0, a1 = −3.0 gives −6.0 + 2π ≈ 0.28 rad, and equal
    // angles give a full turn.
    double span = a1 - a0;
    while (span <= 0.0) span += 2.0 * std::numbers::pi;
    const int count = std::max(16, n / 2);
    // Example: w = 40 gives 19, clamped to 6; w = 6 gives 2, raised to 2.5.
    const double halfLen = std::clamp(aid.w / 2.0 - 1.0, 2.5, 6.0);
    std::vector<EdgeSample> edges;
    radialEdges(g, c, count, halfLen, 10.0, 2.5, edges, kx, ky, a0, span);
    // Fewer than half the asked profiles with an edge, or fewer than half as inliers below, keeps
    // the consensus circle.
    if (static_cast<int>(edges.size()) < count / 2) return;
    std::vector<PointF> sub(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) sub[i] = edges[i].p;
    RobustFit fine;
    if (!fitCircleRobust(sub, c, fine) || fine.inliers < count / 2) return;
    const Circle& f = fine.circle;
    // The jump test is in frame pixels against the consensus circle, which is still unchanged at
    // this point.
    if (std::hypot(f.cx * kx - circle.cx, f.cy * ky - circle.cy) > 3.0 || std::fabs(f.r - circle.r) > 3.0) return;
    circle.cx = f.cx * kx;
    circle.cy = f.cy * ky;
    circle.r = f.r;
    circle.refined = true;
}

}  // namespace z9::measure
