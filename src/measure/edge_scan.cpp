/*
 * Locates a straight edge in a scan window in two stages. First, each row (or column) gets the
 * position of its strongest gray step. edgeTableScan keeps the longest run of agreeing positions,
 * rewrites the positions off that run by interpolating along the run's slope, and finish averages
 * groups of positions into one to three window points. straightEdgeScan then passes those
 * whole-pixel positions to refineScan, which fits a sub-pixel line on the frame and replaces the
 * points with points on that line.
 */
#include "measure/edge_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace z9::measure {
namespace {

// steps counts neighbour comparisons, so a run of steps s covers s + 1 entries.
struct Run {
    int start = 0, steps = 0;
};

// Runs of consecutive entries whose neighbours differ by less than `limit`, with more than
// `minSteps` steps, in order.
std::vector<Run> runs(const std::vector<int>& e, int limit, int minSteps) {
    std::vector<Run> out;
    const int n = static_cast<int>(e.size());
    int start = 0;
    for (int r = 0; r + 1 <= n; ++r) {
        const bool ok = r + 1 < n && std::abs(e[r] - e[r + 1]) < limit;
        if (!ok) {
            const int steps = r - start;
            if (steps > minSteps) out.push_back({start, steps});
            start = r + 1;
        }
    }
    return out;
}

// The strict > keeps the first of equally long runs; an empty list gives steps 0.
Run firstLongest(const std::vector<Run>& rs) {
    Run best;
    for (const auto& r : rs)
        if (r.steps > best.steps) best = r;
    return best;
}

// Rounds halves upward, including negatives: -2.5 gives -2 and 2.5 gives 3.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The start and count are clamped into the table, and the mean is truncated by integer division.
int meanOf(const std::vector<int>& e, int from, int count) {
    const int n = static_cast<int>(e.size());
    from = std::clamp(from, 0, n - 1);
    count = std::clamp(count, 1, n - from);
    long long sum = 0;
    for (int i = from; i < from + count; ++i) sum += e[i];
    return static_cast<int>(sum / count);
}

}  // namespace

bool edgeTableScan(std::vector<int>& e, int minSteps, int extent, EdgeScan& out, std::string* reason) {
    const int h = static_cast<int>(e.size());
    // A run longer than minSteps needs at least minSteps + 2 entries.
    if (h < minSteps + 2) {
        if (reason) *reason = "the scan window is too small to find a straight edge";
        return false;
    }
    // Step 2: best run with a growing limit.
    int maxDiff = 0;
    for (int r = 0; r + 1 < h; ++r) maxDiff = std::max(maxDiff, std::abs(e[r] - e[r + 1]));
    Run best;
    // The limit grows from 2 until some run is longer than minSteps. At limit maxDiff + 1 every
    // pair passes, and a table of at least minSteps + 2 entries then forms one run long enough,
    // which ends the loop.
    for (int j = 2; j <= std::max(2, maxDiff + 1); ++j) {
        best = firstLongest(runs(e, j, minSteps));
        if (best.steps > 0) break;
    }
    if (best.steps == 0) {
        if (reason) *reason = "no straight edge in the scan window";
        return false;
    }
    // The middle entry of the loosest-limit run gives the single-point result, and its position is
    // read before any repair.
    out.middleIndex = best.start + best.steps / 2;
    out.middleEdge = e[out.middleIndex];
    // Step 3: good runs with the fixed limit 5.
    const auto good = runs(e, 5, minSteps);
    int firstGoodStart = 0, lastGoodEnd = 0;
    if (!good.empty()) {
        best = firstLongest(good);
        firstGoodStart = good.front().start;
        // lastGoodEnd stays 0 unless there are at least two good runs; the slope span then reaches
        // from the first good start to the last good end.
        if (good.size() > 1) lastGoodEnd = good.back().start + good.back().steps;
    }
    const int s = best.start, n = best.steps;
    out.runStart = s;
    out.runSteps = n;
    // Step 4: span and slope.
    int spanStart = s, spanEnd = s + n;
    if (good.size() > 1 && lastGoodEnd != 0) {
        spanStart = firstGoodStart;
        spanEnd = lastGoodEnd;
    }
    if (spanEnd <= spanStart) {
        if (reason) *reason = "the straight edge has no span";
        return false;
    }
    // Only |k| is used below, as the allowed drift per entry; the sign does not matter.
    const double k = double(e[spanStart] - e[spanEnd]) / double(spanEnd - spanStart);
    // Repaired values are rounded and clamped to 0 … extent - 1.
    auto store = [&](int idx, double v) { e[idx] = std::clamp(roundHalfUp(v), 0, std::max(0, extent - 1)); };
    // Step 5: repair below the best run.
    for (int r = s + n; r <= h - 2; ++r) {
        if (std::abs(e[r] - e[r + 1]) <= 5) continue;
        int f = 1;
        bool found = false;
        for (; f <= h - r - 1; ++f)
            if (std::abs(e[r] - e[r + f]) < std::fabs(f * k) + 5) {
                found = true;
                break;
            }
        if (found) {
            for (int i = 1; i <= f - 1; ++i) store(r + i, e[r] + i * double(e[r + f] - e[r]) / f);
        } else {
            // When no entry matches, the rest of the table is extrapolated from e[r] with step d.
            if (r + n == 0) {
                if (reason) *reason = "the straight edge cannot be repaired";
                return false;
            }
            const double d = double(e[r] - e[s]) / double(r + n);
            const int er = e[r];
            for (int i = 1; i <= f - 1; ++i) store(r + i, er + i * d);
        }
    }
    // Step 6: repair above the best run.
    for (int r = s; r >= 1; --r) {
        if (std::abs(e[r] - e[r - 1]) <= 5) continue;
        int f = 1;
        bool found = false;
        for (; f <= r; ++f)
            if (std::abs(e[r] - e[r - f]) < std::fabs(f * k) + 5) {
                found = true;
                break;
            }
        if (found) {
            const int er = e[r], ef = e[r - f];
            for (int i = 1; i <= f; ++i) store(r - i, er + i * double(ef - er) / f);
        } else {
            if (r + n == 0) {
                if (reason) *reason = "the straight edge cannot be repaired";
                return false;
            }
            const double d = double(e[r] - e[std::min(h - 1, s + n)]) / double(r + n);
            const int er = e[r];
            for (int i = 1; i <= f - 1; ++i) store(r - i, er + i * d);
        }
    }
    // The caller's table e is changed in place; out.edges gets a copy of it.
    out.edges = e;
    return true;
}

namespace {

// K, M and L are h/6, h/2 and 5h/6 truncated. For h = 12 the top mean covers e[0..4], the middle
// e[4..8] and the bottom e[7..11].
void averages(const std::vector<int>& e, int& K, int& M, int& L, int& top, int& middle, int& bottom) {
    const int h = static_cast<int>(e.size());
    K = static_cast<int>(h / 6.0);
    M = static_cast<int>(h / 2.0);
    L = static_cast<int>(h * 5.0 / 6.0);
    top = meanOf(e, 0, 2 * K + 1);
    middle = meanOf(e, M - K, M - K + 1);
    const int cnt = 2 * (h - L) + 1;
    bottom = meanOf(e, h - cnt, cnt);
}

// In a row scan a position is a window column (x) and the index a row (y); a column scan swaps
// them. Both are offset by the window's frame corner, and an unknown mode returns false.
bool finish(const WindowImage& w, int mode, bool rowScan, EdgeScan& out) {
    out.rowScan = rowScan;
    int K, M, L, top, middle, bottom;
    averages(out.edges, K, M, L, top, middle, bottom);
    const double left = w.window.left, topY = w.window.top;
    auto pt = [&](int pos, int along) -> PointF {
        return rowScan ? PointF{left + pos, topY + along} : PointF{left + along, topY + pos};
    };
    out.count = 0;
    switch (mode) {
    case kScanLine:
        out.points = {pt(top, K), pt(bottom, L), PointF{}};
        out.count = 2;
        break;
    case kScanThreePoints:
        out.points = {pt(top, K), pt(middle, M), pt(bottom, L)};
        out.count = 3;
        break;
    case kScanEdgePoint:
        out.points = {pt(out.middleEdge, out.middleIndex), PointF{}, PointF{}};
        out.count = 1;
        break;
    default: return false;
    }
    return true;
}

}  // namespace

// For each row, the edge is the right-hand pixel of the largest absolute step between columns 1 …
// W - 2; the strict > keeps the leftmost of equal steps.
bool straightEdgeScanRows(const WindowImage& w, int mode, EdgeScan& out, std::string* reason) {
    out = {};
    const int W = w.window.width, H = w.window.height;
    if (W < 3 || H < 5 || w.pixels.size() < static_cast<std::size_t>(W) * H) {
        if (reason) *reason = "the scan window is too small to find a straight edge";
        return false;
    }
    std::vector<int> e(static_cast<std::size_t>(H));
    for (int r = 0; r < H; ++r) {
        int best = -1, at = 1;
        for (int c = 1; c <= W - 2; ++c) {
            const int d = std::abs(int(w.at(c, r)) - int(w.at(c + 1, r)));
            if (d > best) {
                best = d;
                at = c;
            }
        }
        e[static_cast<std::size_t>(r)] = at + 1;
    }
    if (!edgeTableScan(e, 3, W, out, reason)) return false;
    if (!finish(w, mode, true, out)) {
        if (reason) *reason = "unknown scan mode";
        return false;
    }
    return true;
}

// For each column, the edge is the lower pixel of the first largest step between rows; runs need
// more than 5 steps here.
bool straightEdgeScanColumns(const WindowImage& w, int mode, EdgeScan& out, std::string* reason) {
    out = {};
    const int W = w.window.width, H = w.window.height;
    if (H < 2 || W < 7 || w.pixels.size() < static_cast<std::size_t>(W) * H) {
        if (reason) *reason = "the scan window is too small to find a straight edge";
        return false;
    }
    std::vector<int> e(static_cast<std::size_t>(W));
    for (int c = 0; c < W; ++c) {
        int best = -1, at = 0;
        for (int r = 0; r <= H - 2; ++r) {
            const int d = std::abs(int(w.at(c, r)) - int(w.at(c, r + 1)));
            if (d > best) {
                best = d;
                at = r;
            }
        }
        e[static_cast<std::size_t>(c)] = at + 1;
    }
    if (!edgeTableScan(e, 5, H, out, reason)) return false;
    if (!finish(w, mode, false, out)) {
        if (reason) *reason = "unknown scan mode";
        return false;
    }
    return true;
}

namespace {

// Each row (column) is profiled across its whole-pixel edge minus 0.5, over the window widened by
// 4 pixels on each side. In mode 4 only the rows within 5 of the middle are used, at most eleven.
bool refineScan(const GrayImage& frame, const ScanWindow& win, int mode, EdgeScan& out, std::string* reason) {
    const bool rows = out.rowScan;
    const int n = static_cast<int>(out.edges.size());
    const int across0 = rows ? win.left : win.top, along0 = rows ? win.top : win.left;
    const int extent = rows ? win.width : win.height;
    EdgeProfiles p;
    p.alongX = rows;
    int from = 0, to = n - 1;
    if (mode == kScanEdgePoint) {
        from = std::max(0, out.middleIndex - 5);
        to = std::min(n - 1, out.middleIndex + 5);
    }
    for (int i = from; i <= to; ++i)
        p.add(along0 + i, across0 + out.edges[static_cast<std::size_t>(i)] - 0.5, across0 - 4, across0 + extent + 3);
    RefinedEdge r;
    if (!refineEdge(frame, p, kMinEdgeContrast, r, reason)) return false;
    out.line = r.line;
    // The points are recomputed on the fitted line at the same K, M, L or middle indices, so they
    // replace the averaged points.
    auto at = [&](double along) { return rows ? r.line.atY(along0 + along) : r.line.atX(along0 + along); };
    const int K = static_cast<int>(n / 6.0), M = static_cast<int>(n / 2.0), L = static_cast<int>(n * 5.0 / 6.0);
    switch (mode) {
    case kScanLine: out.points = {at(K), at(L), PointF{}}; break;
    case kScanThreePoints: out.points = {at(K), at(M), at(L)}; break;
    default: out.points = {at(out.middleIndex), PointF{}, PointF{}}; break;
    }
    // Only the first `count` points are checked; a non-finite coordinate fails the scan.
    for (int i = 0; i < out.count; ++i)
        if (!std::isfinite(out.points[static_cast<std::size_t>(i)].x) || !std::isfinite(out.points[static_cast<std::size_t>(i)].y)) {
            if (reason) *reason = "the refined edge leaves the scan window";
            return false;
        }
    return true;
}

}  // namespace

bool straightEdgeScan(const GrayImage& frame, const ScanWindow& window, int mode, EdgeScan& out, std::string* reason) {
    WindowImage w;
    if (!extractWindow(frame, window, w, reason)) return false;
    // windowOrientation 1 selects the row scan, any other value the column scan; refinement runs
    // only after a coarse success.
    const bool ok = windowOrientation(w) == 1 ? straightEdgeScanRows(w, mode, out, reason) : straightEdgeScanColumns(w, mode, out, reason);
    return ok && refineScan(frame, window, mode, out, reason);
}

}  // namespace z9::measure
