#include "measure/trace_stripe.h"

#include <algorithm>
#include <cmath>

#include "geometry/edge_values.h"
#include "geometry/gray_levels.h"
#include "geometry/plane_geometry.h"
#include "measure/threshold_walk.h"

namespace z9::measure {

int seedClass(const GrayImage& g, int x, int y, int black, int white) {
    int nw = 0, nb = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!g.inside(x + dx, y + dy)) continue;
            const int v = g.at(x + dx, y + dy);
            if (v >= white) ++nw;
            if (v <= black) ++nb;
        }
    return nb < nw ? 1 : 0;
}

RayDirection stripeDirection(const GrayImage& g, int x, int y, int t, bool brightSeed, int halfW, int halfH) {
    auto other = [&](int v) { return brightSeed ? v < t : v > t; };
    int counts[4] = {0, 0, 0, 0};
    for (int i = 1; i <= halfH; ++i) {
        if (g.inside(x, y - i) && other(g.at(x, y - i))) ++counts[0];
        if (g.inside(x, y + i) && other(g.at(x, y + i))) ++counts[1];
    }
    for (int i = 1; i <= halfW; ++i) {
        if (g.inside(x - i, y) && other(g.at(x - i, y))) ++counts[2];
        if (g.inside(x + i, y) && other(g.at(x + i, y))) ++counts[3];
    }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (counts[i] < counts[best]) best = i;
    return static_cast<RayDirection>(best);
}

bool traceStripe(const GrayImage& g, const TraceParams& p, StripeTrace& out, std::string* reason) {
    out = {};
    out.byColumns = p.byColumns;
    out.polarity = p.brightSeed ? 1 : 0;
    if (!g.inside(p.seedX, p.seedY)) {
        if (reason) *reason = "the seed lies outside the frame";
        return false;
    }
    const int along = p.byColumns ? g.width : g.height;    // entries
    const int across = p.byColumns ? g.height : g.width;   // positions of an edge
    out.e1.assign(static_cast<std::size_t>(along), 0);
    out.e2.assign(static_cast<std::size_t>(along), 0);
    const WalkRule rule = walkRule(p.t, p.u, p.white);
    auto outside = [&](int v) { return p.brightSeed ? v <= p.u : v >= p.u; };
    auto pixel = [&](int a, int c) { return p.byColumns ? g.at(a, c) : g.at(c, a); };
    const int seedA = p.byColumns ? p.seedX : p.seedY;
    const int seedC = p.byColumns ? p.seedY : p.seedX;
    out.start = out.end = seedA;
    for (int dir = 1; dir >= -1; dir -= 2) {
        const int steps = dir > 0 ? p.forwardSteps : p.backSteps;
        int a = dir > 0 ? seedA : seedA - 1;
        int c = seedC;
        for (int step = 0; step < steps && a >= 0 && a < along; ++step, a += dir) {
            int e1, e2;
            if (p.byColumns) {
                e1 = walkUp(g, a, c, rule);
                e2 = walkDown(g, a, c, g.height, rule);
            } else {
                e1 = walkLeft(g, a, c, rule);
                e2 = walkRight(g, a, c, rule);
            }
            out.e1[static_cast<std::size_t>(a)] = e1;
            out.e2[static_cast<std::size_t>(a)] = e2;
            if (dir > 0) out.end = a;
            else out.start = a;
            c = std::clamp((e1 + e2) / 2, 0, across - 1);
            const bool last = step == steps - 1;
            if (e2 - e1 <= 2 || last) break;
            const int next = a + dir;
            if (next < 0 || next >= along) break;
            if (outside(pixel(next, c))) {
                bool found = false;
                for (int d : {1, -1, 2, -2}) {
                    const int cc = c + d;
                    if (cc >= 0 && cc < across && !outside(pixel(next, cc))) {
                        c = cc;
                        found = true;
                        break;
                    }
                }
                if (!found) break;
            }
        }
    }
    return true;
}

bool stripeEdgePoints(StripeTrace& t, StripeEdges& out, std::string* reason) {
    out = {};
    if (t.end <= t.start) {
        if (reason) *reason = "the trace covers a single column or row";
        return false;
    }
    ModifyBeeline(t.e1, t.start, t.end);
    ModifyBeeline(t.e2, t.start, t.end);
    int n = (t.end - t.start) / 2;
    if (n % 2) ++n;
    if (n <= 0) {
        if (reason) *reason = "the trace covers a single column or row";
        return false;
    }
    auto mean = [&](const std::vector<int>& e, int from) {
        double s = 0.0;
        for (int i = from; i < from + n; ++i) s += e[static_cast<std::size_t>(i)];
        return s / n;
    };
    const double p1 = t.start + n / 2.0, p2 = t.end - n / 2.0;
    const int lastFrom = t.end - n + 1;
    const double a1 = mean(t.e1, t.start), b1 = mean(t.e2, t.start);
    const double a2 = mean(t.e1, lastFrom), b2 = mean(t.e2, lastFrom);
    if (t.byColumns) {
        out = {{p1, a1}, {p2, a2}, {p1, b1}, {p2, b2}};
    } else {
        out = {{a1, p1}, {a2, p2}, {b1, p1}, {b2, p2}};
    }
    return true;
}

bool lineCentre(const GrayImage& g, int seedX, int seedY, const ScanWindow& window, LineCentreResult& out, std::string* reason) {
    out = {};
    WindowImage w;
    if (!extractWindow(g, window, w, reason)) return false;
    int a = 0, b = 0;
    AutoGetGL(w.pixels, window.width, window.height, a, b);
    const int m = (a + b) / 2;
    out.levels.black = m + 2;
    out.levels.white = (m + a) / 2 - 2;
    if (!g.inside(seedX, seedY)) {
        if (reason) *reason = "the seed lies outside the frame";
        return false;
    }
    const bool bright = seedClass(g, seedX, seedY, out.levels.black, out.levels.white) == 1;
    out.levels.whiteActive = bright;
    TraceParams p;
    p.seedX = seedX;
    p.seedY = seedY;
    p.t = bright ? out.levels.white : out.levels.black;
    p.u = bright ? out.levels.black : out.levels.white;
    p.white = out.levels.white;
    p.brightSeed = bright;
    const int halfW = window.width / 2, halfH = window.height / 2;
    const RayDirection d = stripeDirection(g, seedX, seedY, p.t, bright, halfW, halfH);
    p.byColumns = d == RayDirection::Left || d == RayDirection::Right;
    p.forwardSteps = p.byColumns ? halfW : halfH;
    p.backSteps = std::max(0, p.forwardSteps - 1);
    if (!traceStripe(g, p, out.trace, reason)) return false;
    if (!stripeEdgePoints(out.trace, out.edges, reason)) return false;
    const auto& e = out.edges;
    out.m1 = {(e.a1.x + e.b1.x) / 2, (e.a1.y + e.b1.y) / 2};
    out.m2 = {(e.a2.x + e.b2.x) / 2, (e.a2.y + e.b2.y) / 2};
    out.c = {(e.a1.x + e.a2.x + e.b1.x + e.b2.x) / 4, (e.a1.y + e.a2.y + e.b1.y + e.b2.y) / 4};
    out.width = (Distance3P(e.a1, e.a2, e.b1) + Distance3P(e.a1, e.a2, e.b2)) / 2.0;
    return true;
}

namespace {

bool singleThresholdTrace(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels, int forced,
                          StripeTrace& trace, std::string* reason) {
    if (!g.inside(seedX, seedY)) {
        if (reason) *reason = "the seed lies outside the frame";
        return false;
    }
    const bool bright = seedClass(g, seedX, seedY, levels.black, levels.white) == 1;
    levels.whiteActive = bright;
    TraceParams p;
    p.seedX = seedX;
    p.seedY = seedY;
    p.t = p.u = bright ? levels.white : levels.black;
    p.white = levels.white;
    p.brightSeed = bright;
    const int halfW = windowW / 2, halfH = windowH / 2;
    if (forced < 0) {
        const RayDirection d = stripeDirection(g, seedX, seedY, p.t, bright, halfW, halfH);
        p.byColumns = d == RayDirection::Left || d == RayDirection::Right;
    } else {
        p.byColumns = forced == 1;
    }
    p.forwardSteps = p.byColumns ? halfW : halfH;
    p.backSteps = std::max(0, p.forwardSteps - 1);
    return traceStripe(g, p, trace, reason);
}

}  // namespace

bool singleThresholdStripe(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels,
                           bool rowsMode, StripeEdges& out, StripeTrace* traceOut, std::string* reason) {
    StripeTrace trace;
    if (!singleThresholdTrace(g, seedX, seedY, windowW, windowH, levels, rowsMode ? 0 : 1, trace, reason)) return false;
    const bool ok = stripeEdgePoints(trace, out, reason);
    if (traceOut) *traceOut = trace;
    return ok;
}

bool markCentreFromEdges(const std::vector<int>& e1, const std::vector<int>& e2, int first, int last, double& result,
                         std::string* reason) {
    result = 0.0;
    const int n = static_cast<int>(std::min(e1.size(), e2.size()));
    if (first < 0 || last >= n || last <= first) {
        if (reason) *reason = "the mark trace covers a single row";
        return false;
    }
    int mode1 = 0, c1 = 0, mode2 = 0, c2 = 0;
    GetMostOne(first, last, e1, mode1, c1);
    GetMostOne(first, last, e2, mode2, c2);
    if ((last - first) / 2 < c1) {
        result = (mode1 + mode2) / 2.0;
        return true;
    }
    auto trimmedMean = [&](const std::vector<int>& e, double& out) {
        int mx = e[static_cast<std::size_t>(first)], mn = mx;
        long long sum = 0;
        for (int i = first; i <= last; ++i) {
            mx = std::max(mx, e[static_cast<std::size_t>(i)]);
            mn = std::min(mn, e[static_cast<std::size_t>(i)]);
            sum += e[static_cast<std::size_t>(i)];
        }
        const int mean = static_cast<int>(sum / (last - first + 1));
        if (mx - mean > 5) mx = (mean + mx) / 2;
        if (mean - mn > 5) mn = (mn + mean) / 2;
        double s = 0.0;
        int cnt = 0;
        for (int i = first; i <= last; ++i) {
            const int v = e[static_cast<std::size_t>(i)];
            if (v >= mn && v <= mx) {
                s += v;
                ++cnt;
            }
        }
        if (cnt == 0) return false;
        out = s / cnt;
        return true;
    };
    double m1 = 0.0, m2 = 0.0;
    if (!trimmedMean(e1, m1) || !trimmedMean(e2, m2)) {
        if (reason) *reason = "the mark edges split into groups far apart";
        return false;
    }
    result = (m1 + m2) / 2.0;
    return true;
}

bool markCentre(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels, double& result,
                std::string* reason) {
    StripeTrace trace;
    if (!singleThresholdTrace(g, seedX, seedY, windowW, windowH, levels, -1, trace, reason)) return false;
    return markCentreFromEdges(trace.e1, trace.e2, trace.start, trace.end, result, reason);
}

bool rectangleInFrame(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels,
                      RectangleResult& out, std::string* reason) {
    out = {};
    if (!singleThresholdStripe(g, seedX, seedY, windowW, windowH, levels, true, out.ab, nullptr, reason)) return false;
    if (!singleThresholdStripe(g, seedX, seedY, windowW, windowH, levels, false, out.cd, nullptr, reason)) return false;
    const auto& A = out.ab;
    const auto& C = out.cd;
    out.length = (Distance3P(A.a1, A.a2, A.b1) + Distance3P(A.a1, A.a2, A.b2)) / 2.0;
    out.width = (Distance3P(C.a1, C.a2, C.b1) + Distance3P(C.a1, C.a2, C.b2)) / 2.0;
    OnePointToOneLine(C.b1, C.b2, A.a2, out.k1.x, out.k1.y);
    OnePointToOneLine(C.b1, C.b2, A.b2, out.k2.x, out.k2.y);
    OnePointToOneLine(C.a1, C.a2, out.k1, out.k3.x, out.k3.y);
    OnePointToOneLine(C.a1, C.a2, out.k2, out.k4.x, out.k4.y);
    out.centre = {(out.k1.x + out.k2.x + out.k3.x + out.k4.x) / 4, (out.k1.y + out.k2.y + out.k3.y + out.k4.y) / 4};
    // Screen Y grows downward: flip it so that the angle turns counter-clockwise as seen.
    out.angle = AngleBetweenOneLineAndX_Axis({out.k1.x, -out.k1.y}, {out.k2.x, -out.k2.y});
    if (!std::isfinite(out.length) || !std::isfinite(out.width) || out.length <= 0.0 || out.width <= 0.0) {
        if (reason) *reason = "the rectangle traces give no rectangle";
        return false;
    }
    return true;
}

}  // namespace z9::measure
