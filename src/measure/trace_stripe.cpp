/*
 * Finds a stripe in a gray frame from a seed pixel and measures it to sub-pixel accuracy. The seed
 * is classed bright or dark, and the ray with the fewest pixels of the other class decides whether
 * the stripe is followed column by column or row by row. traceStripe steps outward from the seed
 * both ways, records the whole-pixel edges e1 and e2 at each position and recentres on their
 * midpoint. stripeEdgePoints turns those tables into edge profiles, refines both edges to fitted
 * lines and places A1, A2, B1, B2 on them. lineCentre, findMark, markCentre and rectangleInFrame
 * build on that chain, and the rectangle squares its four sides before taking corners and size.
 */
#include "measure/trace_stripe.h"

#include <algorithm>
#include <cmath>

#include "geometry/edge_values.h"
#include "geometry/gray_levels.h"
#include "geometry/plane_geometry.h"
#include "measure/threshold_walk.h"

namespace z9::measure {

// Pixels off the frame are skipped. A pixel counts for both classes when it lies between white and
// black with white <= black. Ties, an empty block included, class the seed as dark (0); for
// example, 4 white and 3 black give 1.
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

// The stripe runs along the ray that stays in the seed's class longest, so the smallest count
// wins. Pixels outside the frame never count as other, so a ray cut off by the border looks like
// stripe.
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
    // The counts are indexed in RayDirection's order (Up 0, Down 1, Left 2, Right 3), so the index
    // casts straight to the direction.
    return static_cast<RayDirection>(best);
}

bool traceStripe(const GrayImage& g, const TraceParams& p, StripeTrace& out, std::string* reason) {
    // Reset first, so a seed off the frame leaves an empty trace that still carries its
    // orientation and polarity.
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
    // A pixel on the far side of u from the seed's class, that is, off the stripe. It is used to
    // check that the next position still continues the stripe before stepping.
    auto outside = [&](int v) { return p.brightSeed ? v <= p.u : v >= p.u; };
    auto pixel = [&](int a, int c) { return p.byColumns ? g.at(a, c) : g.at(c, a); };
    const int seedA = p.byColumns ? p.seedX : p.seedY;
    const int seedC = p.byColumns ? p.seedY : p.seedX;
    out.start = out.end = seedA;
    // The forward pass starts at the seed itself and the backward pass at seed − 1, so the seed is
    // traced once. c restarts at the seed's position for each pass.
    for (int dir = 1; dir >= -1; dir -= 2) {
        const int steps = dir > 0 ? p.forwardSteps : p.backSteps;
        int a = dir > 0 ? seedA : seedA - 1;
        int c = seedC;
        for (int step = 0; step < steps && a >= 0 && a < along; ++step, a += dir) {
            int e1, e2;
            if (p.byColumns) {
                // In column mode, walking up from c gives the upper edge e1 and walking down gives
                // the lower edge e2.
                e1 = walkUp(g, a, c, rule);
                e2 = walkDown(g, a, c, g.height, rule);
            } else {
                e1 = walkLeft(g, a, c, rule);
                e2 = walkRight(g, a, c, rule);
            }
            out.e1[static_cast<std::size_t>(a)] = e1;
            out.e2[static_cast<std::size_t>(a)] = e2;
            // start and end end at the last positions traced backward and forward. With backSteps
            // 0, start stays at the seed.
            if (dir > 0) out.end = a;
            else out.start = a;
            // Recentre on the midpoint so the next position's walks start inside the stripe; for
            // example, e1 = 40 and e2 = 52 give c = 46. The clamp matters because a walk that
            // finds nothing returns 0 or the width.
            c = std::clamp((e1 + e2) / 2, 0, across - 1);
            const bool last = step == steps - 1;
            // A stripe two pixels wide or less (for example e1 = 10, e2 = 11) ends the pass after
            // this position, as does the last allowed step.
            if (e2 - e1 + 1 <= 2 || last) break;  // the stripe covers e1 … e2
            const int next = a + dir;
            if (next < 0 || next >= along) break;
            // When the next position's pixel at c is already outside, offsets 1, −1, 2, −2 are
            // tried in that order for a pixel still on the stripe. A slanted stripe can therefore
            // drift up to two pixels per step, and with none found the pass ends.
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
    // True even when only the seed position was traced; stripeEdgePoints rejects that trace.
    return true;
}

namespace {

// The point of a refined edge at an along position (column of a column trace, row of a row trace).
PointF onEdge(const FittedLine& l, bool byColumns, double along) { return byColumns ? l.atX(along) : l.atY(along); }

bool finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A1, A2 on the first line and B1, B2 on the second at start + n ÷ 2 and end − n ÷ 2.
bool placeStripePoints(const StripeTrace& t, StripeEdges& out, std::string* reason) {
    // n is half the traced span, raised to even so that n / 2 is whole, which puts the points a
    // quarter span in from each end. For example, start 10 and end 40 give n = 15 → 16, p1 = 18
    // and p2 = 32.
    int n = (t.end - t.start) / 2;
    if (n % 2) ++n;
    const double p1 = t.start + n / 2.0, p2 = t.end - n / 2.0;
    out.a1 = onEdge(out.first, t.byColumns, p1);
    out.a2 = onEdge(out.first, t.byColumns, p2);
    out.b1 = onEdge(out.second, t.byColumns, p1);
    out.b2 = onEdge(out.second, t.byColumns, p2);
    // A non-finite point means a fitted line gave no position at that along coordinate; the
    // detection fails instead of passing it on.
    if (!finite(out.a1) || !finite(out.a2) || !finite(out.b1) || !finite(out.b2)) {
        if (reason) *reason = "the refined stripe edges run along the trace";
        return false;
    }
    return true;
}

// Refits the four sides of a rectangle and fits one common direction to all four together: two
// pairs of parallel lines at right angles, the least sum of squared orthogonal distances over the
// direction and the four offsets. Each side's kept crossings about their own centroid, the left
// and right ones turned by 90°, pool into one scatter whose major axis is the common direction of
// the top and bottom sides. The blur rounds the corners and pulls the crossings next to them inward,
// alike at both ends of a side: the direction takes the crossings from `directionMargin` px of the
// sides across on, each side's offset only those from `offsetMargin` px on.
bool squareRectangle(StripeEdges& ab, StripeEdges& cd, double offsetMargin, double directionMargin) {
    FittedLine* lines[4] = {&ab.first, &ab.second, &cd.first, &cd.second};
    const std::vector<PointF>* points[4] = {&ab.firstPoints, &ab.secondPoints, &cd.firstPoints, &cd.secondPoints};
    // These are copies taken before the loop rewrites any side, so every side's clearance is
    // measured from the sides across as first fitted.
    const FittedLine across[4][2] = {{cd.first, cd.second}, {cd.first, cd.second}, {ab.first, ab.second}, {ab.first, ab.second}};
    std::vector<PointF> kept;
    std::vector<char> inlier;
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int i = 0; i < 4; ++i) {
        // A crossing's clearance is its distance from the nearer of the two sides across it: C or
        // D for A and B, A or B for C and D.
        auto clear = [&](const PointF& q) { return std::min(std::fabs(across[i][0].offset(q)), std::fabs(across[i][1].offset(q))); };
        kept.clear();
        for (const PointF& q : *points[i])
            if (clear(q) > directionMargin) kept.push_back(q);
        FittedLine l;
        // The robust fit flags each kept crossing as inlier or not. Only inliers feed the
        // centroid, the scatter and the offset, and a failed fit fails the squaring.
        if (!fitLineRobust(kept, l, 3.0, &inlier)) return false;
        double cx = 0.0, cy = 0.0, ox = 0.0, oy = 0.0;
        int n = 0, no = 0;
        for (std::size_t k = 0; k < kept.size(); ++k)
            if (inlier[k]) {
                cx += kept[k].x;
                cy += kept[k].y;
                ++n;
                // The offset uses the stricter margin. With the call's margins of 5 and 2, a
                // crossing 3 px from a side across shapes the direction but not where the side
                // lies.
                if (clear(kept[k]) > offsetMargin) {
                    ox += kept[k].x;
                    oy += kept[k].y;
                    ++no;
                }
            }
        // At least two inliers are needed for a centroid spread and one crossing for the offset.
        if (n < 2 || no < 1) return false;
        cx /= n;
        cy /= n;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (!inlier[k]) continue;
            // Turned by 90° for the left and right sides: (x, y) → (y, −x).
            const double dx = i < 2 ? kept[k].y - cy : kept[k].x - cx;
            const double dy = i < 2 ? cx - kept[k].x : kept[k].y - cy;
            sxx += dx * dx;
            syy += dy * dy;
            sxy += dx * dy;
        }
        // The side passes through the mean of its offset crossings; its direction is replaced
        // after the common direction is known.
        l.p = {ox / no, oy / no};
        *lines[i] = l;
    }
    // Major axis of the pooled scatter.
    const double phi = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
    const PointF common{std::cos(phi), std::sin(phi)};
    if (!std::isfinite(common.x) || !std::isfinite(common.y)) return false;
    for (int i = 0; i < 4; ++i) {
        // A and B take the common direction turned back by +90°, and C and D take it as is. Each
        // keeps the sign of its own fitted direction, so no line flips end for end.
        const PointF d = i < 2 ? PointF{-common.y, common.x} : common;
        lines[i]->d = lines[i]->d.x * d.x + lines[i]->d.y * d.y < 0.0 ? PointF{-d.x, -d.y} : d;
    }
    return true;
}

}  // namespace

bool stripeEdgePoints(const GrayImage& g, StripeTrace& t, StripeEdges& out, std::string* reason, bool straighten) {
    out = {};
    // Checked before any access to e1 or e2: the range must lie inside the tables and span more
    // than one position.
    if (t.end <= t.start || t.start < 0 || static_cast<std::size_t>(t.end) >= t.e1.size()) {
        if (reason) *reason = "the trace covers a single column or row";
        return false;
    }
    if (straighten) {
        // The tables are edited in place, so the caller's trace keeps the straightened edges.
        ModifyBeeline(t.e1, t.start, t.end);
        ModifyBeeline(t.e2, t.start, t.end);
    }
    // Both edges across every traced column (row): the first from outside up to the stripe's
    // middle, the second from the middle outward. The walks give the stripe's pixels e1 … e2.
    EdgeProfiles first, second;
    first.alongX = second.alongX = !t.byColumns;
    // A bound far beyond any frame, leaving the outer end of each profile open while the inner end
    // stops at the stripe's middle.
    const int far = 1 << 20;
    for (int a = t.start; a <= t.end; ++a) {
        const int e1 = t.e1[static_cast<std::size_t>(a)], e2 = t.e2[static_cast<std::size_t>(a)];
        const int mid = e1 + (e2 - e1) / 2;
        // The walks return the outermost stripe pixel, so the coarse edge sits half a pixel
        // outward at the pixel border (e1 − 0.5, e2 + 0.5).
        first.add(a, e1 - 0.5, -far, mid);
        second.add(a, e2 + 0.5, mid, far);
    }
    RefinedEdge ra, rb;
    // Either refinement failing fails the detection, with refineEdge's reason.
    if (!refineEdge(g, first, kMinEdgeContrast, ra, reason) || !refineEdge(g, second, kMinEdgeContrast, rb, reason))
        return false;
    out.first = ra.line;
    out.second = rb.line;
    out.firstPoints = std::move(ra.points);
    out.secondPoints = std::move(rb.points);
    return placeStripePoints(t, out, reason);
}

bool lineCentre(const GrayImage& g, int seedX, int seedY, const ScanWindow& window, LineCentreResult& out, std::string* reason) {
    out = {};
    WindowImage w;
    if (!extractWindow(g, window, w, reason)) return false;
    int a = 0, b = 0;
    // black sits 2 above the mean of a and b, and white sits 2 below the midpoint of that mean and
    // a. For example, a = 200 and b = 40 give m = 120, black 122 and white 158.
    AutoGetGL(w.pixels, window.width, window.height, a, b);
    const int m = (a + b) / 2;
    out.levels.black = m + 2;
    out.levels.white = (m + a) / 2 - 2;
    // The levels are stored before this check, so out keeps them even when the seed is off the
    // frame.
    if (!g.inside(seedX, seedY)) {
        if (reason) *reason = "the seed lies outside the frame";
        return false;
    }
    const bool bright = seedClass(g, seedX, seedY, out.levels.black, out.levels.white) == 1;
    out.levels.whiteActive = bright;
    TraceParams p;
    p.seedX = seedX;
    p.seedY = seedY;
    // A bright seed walks until it meets the black level and a dark seed until it meets the white;
    // u is where the walks stop.
    p.t = bright ? out.levels.white : out.levels.black;
    p.u = bright ? out.levels.black : out.levels.white;
    p.white = out.levels.white;
    p.brightSeed = bright;
    const int halfW = window.width / 2, halfH = window.height / 2;
    const RayDirection d = stripeDirection(g, seedX, seedY, p.t, bright, halfW, halfH);
    // A Left or Right ray means the stripe runs sideways, so it gets one entry per column.
    p.byColumns = d == RayDirection::Left || d == RayDirection::Right;
    p.forwardSteps = p.byColumns ? halfW : halfH;
    // The backward pass starts at seed − 1, hence one step fewer. For example, a window 101 wide
    // gives halfW = 50 and traces columns seed − 49 … seed + 49.
    p.backSteps = std::max(0, p.forwardSteps - 1);
    if (!traceStripe(g, p, out.trace, reason)) return false;
    if (!stripeEdgePoints(g, out.trace, out.edges, reason)) return false;
    const auto& e = out.edges;
    out.m1 = {(e.a1.x + e.b1.x) / 2, (e.a1.y + e.b1.y) / 2};
    out.m2 = {(e.a2.x + e.b2.x) / 2, (e.a2.y + e.b2.y) / 2};
    // c equals the mean of m1 and m2.
    out.c = {(e.a1.x + e.a2.x + e.b1.x + e.b2.x) / 4, (e.a1.y + e.a2.y + e.b1.y + e.b2.y) / 4};
    out.width = (Distance3P(e.a1, e.a2, e.b1) + Distance3P(e.a1, e.a2, e.b2)) / 2.0;
    return true;
}

namespace {

// Shared by the rectangle and the mark. forced −1 lets the seed's rays choose the direction, 1
// traces column by column and 0 row by row.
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
    // t and u are the same level here, so the walks and the outside test both use the seed's own
    // threshold.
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
    const bool ok = stripeEdgePoints(g, trace, out, reason);
    // The trace is handed out even when refinement fails, and rectangleInFrame reuses it to place
    // points after squaring.
    if (traceOut) *traceOut = trace;
    return ok;
}

bool findMark(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels, MarkFound& out,
              std::string* reason) {
    out = {};
    StripeTrace trace;
    if (!singleThresholdTrace(g, seedX, seedY, windowW, windowH, levels, -1, trace, reason)) return false;
    // Unstraightened tables are used, as the header explains for the long mark traces.
    if (!stripeEdgePoints(g, trace, out.edges, reason, false)) {
        // Replaces refineEdge's or the range check's reason only for a trace of one position.
        if (reason && trace.end <= trace.start) *reason = "the mark trace covers a single row";
        return false;
    }
    out.vertical = !trace.byColumns;
    // The seed's row for a vertical mark and its column for a horizontal one, so the centre lies
    // level with the seed.
    const double along = out.vertical ? seedY : seedX;
    const PointF a = onEdge(out.edges.first, trace.byColumns, along), b = onEdge(out.edges.second, trace.byColumns, along);
    out.centre = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    // Mean direction of the two edges, both turned to point the same way; Y flipped to count
    // counter-clockwise as seen.
    PointF d1 = out.edges.first.d, d2 = out.edges.second.d;
    // d2 is flipped to d1's side, or two edges pointing opposite ways would cancel in the sum.
    if (d1.x * d2.x + d1.y * d2.y < 0.0) d2 = {-d2.x, -d2.y};
    double deg = std::atan2(-(d1.y + d2.y), d1.x + d2.x) * 180.0 / 3.14159265358979323846;
    // Folds both senses of the line into [0, 180); for example, −30° → 330° → 150°.
    deg = std::fmod(deg + 360.0, 180.0);
    out.angle = deg;
    // out is filled even when the centre is not finite.
    return finite(out.centre);
}

bool markCentre(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels, double& result,
                std::string* reason) {
    result = 0.0;
    MarkFound m;
    if (!findMark(g, seedX, seedY, windowW, windowH, levels, m, reason)) return false;
    // A vertical mark's centre is its column (x) and a horizontal mark's its row (y).
    result = m.vertical ? m.centre.x : m.centre.y;
    return true;
}

bool rectangleInFrame(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels,
                      RectangleResult& out, std::string* reason) {
    out = {};
    StripeTrace rows, columns;
    // The row trace gives A and B (left and right sides), and the column trace from the same seed
    // and levels gives C and D.
    if (!singleThresholdStripe(g, seedX, seedY, windowW, windowH, levels, true, out.ab, &rows, reason)) return false;
    if (!singleThresholdStripe(g, seedX, seedY, windowW, windowH, levels, false, out.cd, &columns, reason)) return false;
    if (!squareRectangle(out.ab, out.cd, 5.0, 2.0)) {
        if (reason) *reason = "the rectangle's sides cannot be fitted away from its corners";
        return false;
    }
    // Points are placed again because squaring moved the lines; each pair uses its own trace's
    // range.
    if (!placeStripePoints(rows, out.ab, reason) || !placeStripePoints(columns, out.cd, reason)) return false;
    const auto& A = out.ab;
    const auto& C = out.cd;
    out.length = (Distance3P(A.a1, A.a2, A.b1) + Distance3P(A.a1, A.a2, A.b2)) / 2.0;
    out.width = (Distance3P(C.a1, C.a2, C.b1) + Distance3P(C.a1, C.a2, C.b2)) / 2.0;
    // OnePointToOneLine writes K1 and K2 from A2 and B2 against line D1 D2, then K3 and K4 from K1
    // and K2 against line C1 C2.
    OnePointToOneLine(C.b1, C.b2, A.a2, out.k1.x, out.k1.y);
    OnePointToOneLine(C.b1, C.b2, A.b2, out.k2.x, out.k2.y);
    OnePointToOneLine(C.a1, C.a2, out.k1, out.k3.x, out.k3.y);
    OnePointToOneLine(C.a1, C.a2, out.k2, out.k4.x, out.k4.y);
    out.centre = {(out.k1.x + out.k2.x + out.k3.x + out.k4.x) / 4, (out.k1.y + out.k2.y + out.k3.y + out.k4.y) / 4};
    // Screen Y grows downward: flip it so that the angle turns counter-clockwise as seen.
    out.angle = AngleBetweenOneLineAndX_Axis({out.k1.x, -out.k1.y}, {out.k2.x, -out.k2.y});
    // Checked after every field is filled, so out keeps its values even when this fails.
    if (!std::isfinite(out.length) || !std::isfinite(out.width) || out.length <= 0.0 || out.width <= 0.0) {
        if (reason) *reason = "the rectangle traces give no rectangle";
        return false;
    }
    return true;
}

}  // namespace z9::measure
