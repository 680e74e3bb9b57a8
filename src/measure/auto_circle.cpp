/*
 * Locates a circle around a seed point in a gray frame, for the five circle types the switch
 * handles. findCircle traces the region under the seed through traceRegion, which also rejects
 * regions without a clear gray step, and copies it into CircleFound with fromRegion. For true,
 * half and ring circles it then replaces centre and radius by a sub-pixel fit that must reach a
 * minimum rim support. crossCircle instead assembles a cross circle from four quarters found one
 * after another from the seed's quarter. automaticCircle picks the seed from a remembered target,
 * converted from mm with M pixels per mm, tries nearby seeds when that fails, and on success
 * stores a new target through targetFromFound.
 */
#include "measure/auto_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/plane_geometry.h"
#include "geometry/region_trace.h"
#include "geometry/target_scan.h"

namespace z9::measure {
namespace {

constexpr const char* kScanFail = "Scan fail_OY.";

bool fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

// Everything one trace yields: the run data and its row range, integer and fractional centre and
// radius, centroid sums, and the four points from CalRLDataGet4P when they are asked for.
struct Region {
    ScdPair scd;
    int first = 0, last = 0, polarity = -1;
    int minCol = 0, maxCol = 0, cx = 0, cy = 0, r = 0;
    long long sumX = 0, sumY = 0, area = 0;
    double x = 0, y = 0, rr = 0;
    std::array<double, 4> ex{}, ey{};
};

// Gray step between the region and its surroundings next to the row ends: a region traced in
// shading or sensor noise has none worth the name.
constexpr double kMinEdgeContrast = 12.0;
// Compares the mean gray 2 and 3 pixels inside each row end with the mean 3 and 4 pixels outside
// it, skipping pixels off the row or the frame. Example: inside 40 and outside 180 give 140. With
// no sample on one side it returns 0, which traceRegion rejects.
double regionContrast(const GrayImage& g, const ScdPair& scd, int first, int last) {
    double in = 0.0, out = 0.0;
    int nin = 0, nout = 0;
    for (int y = first; y <= last; ++y) {
        const int l = scd.left[y], r = scd.right[y];
        if (r < l) continue;
        for (int d = 2; d <= 3; ++d) {
            if (l + d <= r) {
                in += g.at(l + d, y);
                ++nin;
            }
            if (r - d >= l) {
                in += g.at(r - d, y);
                ++nin;
            }
            if (l - d - 1 >= 0) {
                out += g.at(l - d - 1, y);
                ++nout;
            }
            if (r + d + 1 < g.width) {
                out += g.at(r + d + 1, y);
                ++nout;
            }
        }
    }
    if (nin == 0 || nout == 0) return 0.0;
    return std::fabs(in / nin - out / nout);
}

bool traceRegion(const GrayImage& g, int x, int y, const CircleSearch& s, int polarity, Region& reg, bool extremes) {
    reg.polarity = polarity;
    // reg.polarity goes into GetCircleRLData; crossCircle passes −1 here and afterwards compares
    // cand.polarity with the seed's polarity.
    if (!GetCircleRLData(g, g.width, g.height, x, y, reg.scd, reg.first, reg.last, s.black, s.white, reg.polarity, 1)) return false;
    if (regionContrast(g, reg.scd, reg.first, reg.last) < kMinEdgeContrast) return false;
    CalCircleRLData(reg.scd, reg.first, reg.last, reg.minCol, reg.maxCol, reg.cx, reg.cy, reg.r, reg.sumX, reg.sumY, reg.area,
                    reg.x, reg.y, reg.rr);
    // The four points are needed only by crossCircle; without them the other finders can still use
    // the region.
    if (extremes && !CalRLDataGet4P(reg.scd, reg.first, reg.last, reg.ex, reg.ey, 0, s.kx, s.ky)) return false;
    return true;
}

// The target fields start from the traced region; the ring finder overwrites them with its hole.
// The extent is the larger of the row and column spans, without the +1 that plausible adds.
void fromRegion(const Region& reg, CircleFound& out) {
    out.polarity = reg.polarity;
    out.scd = reg.scd;
    out.first = reg.first;
    out.last = reg.last;
    out.minCol = reg.minCol;
    out.maxCol = reg.maxCol;
    out.sumX = reg.sumX;
    out.sumY = reg.sumY;
    out.area = reg.area;
    out.col = reg.cx;
    out.row = reg.cy;
    out.radius = reg.r;
    out.x = reg.x;
    out.y = reg.y;
    out.r = reg.rr;
    out.targetRadius = reg.r;
    out.targetArea = reg.area;
    out.targetExtent = std::max(reg.last - reg.first, reg.maxCol - reg.minCol);
}

// Keeps the rounded integer centre and radius in step with the fractional ones after a fit.
void setDoubles(CircleFound& out, double x, double y, double r) {
    out.x = x;
    out.y = y;
    out.r = r;
    out.col = ftoi45(x);
    out.row = ftoi45(y);
    out.radius = ftoi45(r);
}

bool finite(const CircleFound& f) { return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.r) && f.r > 0.0; }

// A circle that fits its traced region: centre within the region's box, radius not beyond its
// extent (a straight side would otherwise give a huge circle).
bool plausible(const CircleFound& f) {
    if (!finite(f)) return false;
    // Example: a region 41 rows by 41 columns allows r up to 0.75 × 41 + 2 = 32.75 and a centre
    // within 2 px of its box, so r = 20 passes and a straight side fitted with r = 500 does not.
    const double extent = std::max(f.last - f.first + 1, f.maxCol - f.minCol + 1);
    return f.r <= 0.75 * extent + 2.0 && f.x >= f.minCol - 2.0 && f.x <= f.maxCol + 2.0 && f.y >= f.first - 2.0 &&
           f.y <= f.last + 2.0;
}

bool crossCircle(const GrayImage& g, int seedX, int seedY, const CircleSearch& s, CircleFound& out, std::string* reason) {
    const int pol = circlePolarity(g, seedX, seedY, s);
    Region r0;
    if (!traceRegion(g, seedX, seedY, s, pol, r0, true)) return fail(reason, "no cross-circle quarter at the seed");
    fromRegion(r0, out);
    const PointF E0{r0.ex[0], r0.ey[0]}, E1{r0.ex[1], r0.ey[1]}, E2{r0.ex[2], r0.ey[2]}, E3{r0.ex[3], r0.ey[3]};
    // M0 lies midway between the quarter's first two points, h is half their distance and c the
    // distance between the other two; together they size the jump to the opposite quarter.
    const PointF M0{(E0.x + E1.x) / 2, (E0.y + E1.y) / 2};
    const double h = std::hypot(E0.x - E1.x, E0.y - E1.y) / 2;
    const double c = std::hypot(E2.x - E3.x, E2.y - E3.y);
    double Cx = 0, Cy = 0, Cr = 0;
    // The first centre estimate uses E0, E3, E1; from the sixth probe on, E2 takes E3's place.
    if (!ArcBy3P(E0, E3, E1, Cx, Cy, Cr)) return fail(reason, "the first quarter gives no circle");
    const int m0x = ftoi45(M0.x), m0y = ftoi45(M0.y);
    bool renewed = false;
    auto firstProbe = [&](int& px, int& py) {
        const double dist = std::hypot(Cx - M0.x, Cy - M0.y) - h * std::numbers::sqrt2 + c;
        ExtendLine(m0x, m0y, static_cast<int>(Cx), static_cast<int>(Cy), px, py, dist);
    };
    int px = 0, py = 0;
    firstProbe(px, py);
    Region r1;
    bool accepted = false;
    // Up to ten probes: five along the first estimate, then five more after the centre is
    // recomputed. Each miss moves on by c/2 along the line from M0 through the last probe; a
    // failed recomputation ends the search.
    for (int probe = 0; probe < 10 && !accepted; ++probe) {
        if (probe == 5) {
            if (!ArcBy3P(E0, E2, E1, Cx, Cy, Cr)) break;
            renewed = true;
            firstProbe(px, py);
        }
        Region cand;
        // A probe counts only inside the frame, with the seed's polarity and an area strictly
        // between 80% and 120% of the first quarter's in integer arithmetic: 1000 px² allows 801 …
        // 1199.
        if (g.inside(px, py) && traceRegion(g, px, py, s, -1, cand, true) && cand.polarity == pol &&
            r0.area * 8 / 10 < cand.area && cand.area < r0.area * 12 / 10) {
            r1 = cand;
            accepted = true;
            break;
        }
        int nx = 0, ny = 0;
        ExtendLine(m0x, m0y, px, py, nx, ny, c / 2);
        px = nx;
        py = ny;
    }
    if (!accepted) return fail(reason, "the opposite quarter of the cross circle was not found");
    const PointF M1{(r1.ex[0] + r1.ex[1]) / 2, (r1.ey[0] + r1.ey[1]) / 2};
    double ax, ay, bx, by;
    // Rotation90A derives the two side seeds from M0 and M1; both side quarters must trace with
    // the seed's polarity or the whole cross fails.
    Rotation90A(M0, M1, ax, ay, bx, by);
    Region r2, r3;
    if (!traceRegion(g, ftoi45(ax), ftoi45(ay), s, pol, r2, true) || !traceRegion(g, ftoi45(bx), ftoi45(by), s, pol, r3, true))
        return fail(reason, "a side quarter of the cross circle was not found");
    const Region* regs[4] = {&r0, &r1, &r2, &r3};
    long long sx = 0, sy = 0, area = 0;
    for (const Region* r : regs) {
        sx += r->sumX;
        sy += r->sumY;
        area += r->area;
    }
    // The centroid of the four quarters, kept in fractions of a pixel.
    const double cx = double(sx) / double(area), cy = double(sy) / double(area);
    double rad = 0.0;
    for (const Region* r : regs) {
        // The radius is measured to the same point that built the centre estimate: E3 normally, E2
        // after the recomputation.
        const int k = renewed ? 2 : 3;
        rad += std::hypot(r->ex[k] - cx, r->ey[k] - cy);
    }
    rad /= 4.0;
    out.sumX = sx;
    out.sumY = sy;
    out.area = area;
    setDoubles(out, cx, cy, rad);
    // Sub-pixel refinement on the four arcs together; the straight sides fall out as foreign points.
    std::vector<PointF> outline, part;
    for (const Region* r : regs) {
        scdOutline(r->scd, r->first, r->last, part, false, s.kx, s.ky);
        outline.insert(outline.end(), part.begin(), part.end());
    }
    RefinedCircle rc;
    // The refinement is kept only when its centre stays within max(2, 0.2·rad) px of the centroid,
    // 2 px for rad = 5 and 4 px for rad = 20; otherwise the centroid and mean radius stand.
    if (refineCircleFromOutline(outline, &g, s.black, s.white, s.kx, s.ky, Circle{cx / s.kx, cy / s.ky, rad}, rc) &&
        std::hypot(rc.circle.cx - cx, rc.circle.cy - cy) < std::max(2.0, 0.2 * rad)) {
        out.fit = rc;
        setDoubles(out, rc.circle.cx, rc.circle.cy, rc.circle.r);
    }
    // Quarters are stored in the order seed, opposite, side, side, and quarterRange holds each
    // first and last row as a pair.
    for (const Region* r : regs) {
        out.quarters.push_back(r->scd);
        out.quarterRange.push_back(r->first);
        out.quarterRange.push_back(r->last);
    }
    out.drawFilled = false;
    return finite(out) || fail(reason, "the cross circle gives no circle");
}

}  // namespace

int circlePolarity(const GrayImage& gray, int x, int y, const CircleSearch& s) { return SeedPolarity(gray, x, y, s.black, s.white); }

bool findCircle(const GrayImage& gray, CircleType type, int seedX, int seedY, const CircleSearch& s, CircleFound& out,
                std::string* reason) {
    out = CircleFound{};
    // Frames taller than kScdSize are refused, as is a pixel buffer whose size is not width ×
    // height.
    if (gray.empty() || gray.height > kScdSize || gray.pixels.size() != static_cast<std::size_t>(gray.width) * gray.height)
        return fail(reason, "the frame is empty or too large");
    // Ring and cross report an outside seed as such; the other types give the generic scan failure
    // text.
    if (!gray.inside(seedX, seedY)) return fail(reason, type == CircleType::Ring || type == CircleType::Cross ? "the seed lies outside the frame" : kScanFail);
    switch (type) {
    case CircleType::True:
    case CircleType::Ellipse: {
        Region reg;
        if (!traceRegion(gray, seedX, seedY, s, circlePolarity(gray, seedX, seedY, s), reg, false)) return fail(reason, kScanFail);
        fromRegion(reg, out);
        // Only a true circle is checked, refined and drawn filled; an ellipse keeps the traced
        // centroid and radius.
        if (type == CircleType::True) {
            CheckCircleRLData(out.scd, out.first, out.last, static_cast<int>(out.x), static_cast<int>(out.y),
                              static_cast<int>(out.r), 50, s.ratio);
            RefinedCircle rc;
            // The first fit already started from consensus on the outline: refine from it.
            const Circle start{out.x / s.kx, out.y / s.ky, out.r};
            // Most of the rim must lie on the circle with a clear step; a rectangle or a blob does not.
            if (!refineCircleFromScd(out.scd, out.first, out.last, s.kx, s.ky, rc, start) || rc.support() < 0.6)
                return fail(reason, "the traced region is not round");
            out.fit = rc;
            setDoubles(out, rc.circle.cx, rc.circle.cy, rc.circle.r);
        }
        out.drawFilled = type == CircleType::True;
        return plausible(out) || fail(reason, "the traced region is not round");
    }
    case CircleType::Half: {
        Region reg;
        if (!traceRegion(gray, seedX, seedY, s, circlePolarity(gray, seedX, seedY, s), reg, false)) return fail(reason, kScanFail);
        fromRegion(reg, out);
        RefinedCircle rc;
        // A half circle shows only part of its rim, so 35% support suffices where true circles and
        // rings need 60%; the fit here gets no start circle.
        if (!refineCircleFromScd(out.scd, out.first, out.last, s.kx, s.ky, rc) || rc.support() < 0.35)
            return fail(reason, "the half circle gives no circle");
        out.fit = rc;
        setDoubles(out, rc.circle.cx, rc.circle.cy, rc.circle.r);
        out.drawFilled = false;
        return plausible(out) || fail(reason, "the half circle gives no circle");
    }
    case CircleType::Ring: {
        int pol = circlePolarity(gray, seedX, seedY, s);
        std::vector<std::uint8_t> mark;
        if (!GetHomoCircleData(gray, gray.width, gray.height, seedX, seedY, mark, s.black, s.white, pol))
            return fail(reason, "no ring around the seed");
        Region reg;
        // The ring comes from the marked pixels, not from a trace, so the run data's frame,
        // thresholds and polarity are set by hand below.
        if (!PutRingDataToSCDRLData(mark, gray.width, gray.height, reg.scd, reg.first, reg.last, out.ringValue))
            return fail(reason, "no ring around the seed");
        reg.scd.image = &gray;
        reg.scd.black = s.black;
        reg.scd.white = s.white;
        reg.scd.polarity = pol;
        reg.polarity = pol;
        CalCircleRLData(reg.scd, reg.first, reg.last, reg.minCol, reg.maxCol, reg.cx, reg.cy, reg.r, reg.sumX, reg.sumY, reg.area,
                        reg.x, reg.y, reg.rr);
        const int ringValue = out.ringValue;
        fromRegion(reg, out);
        out.ringValue = ringValue;
        RefinedCircle rc;
        if (!refineCircleFromScd(out.scd, out.first, out.last, s.kx, s.ky, rc) || rc.support() < 0.6)
            return fail(reason, "the ring gives no circle");
        out.fit = rc;
        setDoubles(out, rc.circle.cx, rc.circle.cy, rc.circle.r);
        out.drawFilled = true;
        // The target remembers the ring's hole: the target search looks at regions of the seed's
        // polarity, and a seed in the hole is what this finder starts from.
        Region hole;
        // When the hole cannot be traced, the target keeps the ring region's own size.
        if (traceRegion(gray, seedX, seedY, s, pol, hole, false)) {
            out.targetRadius = hole.r;
            out.targetArea = hole.area;
            out.targetExtent = std::max(hole.last - hole.first, hole.maxCol - hole.minCol);
        }
        return plausible(out) || fail(reason, "the ring gives no circle");
    }
    case CircleType::Cross: return crossCircle(gray, seedX, seedY, s, out, reason);
    }
    return fail(reason, "unknown circle type");
}

CircleTarget targetFromFound(const CircleFound& f, CircleType type, int polarity, double M) {
    CircleTarget t;
    // An M that is not positive, or NaN, returns a default target. Example: radius 40 px at M = 20
    // gives 2 mm, and area 5000 px² gives 12.5 mm².
    if (!(M > 0.0)) return t;
    t.polarity = polarity;
    t.typeIndex = static_cast<int>(type);
    t.radiusMm = f.targetRadius / M;
    t.areaMm2 = double(f.targetArea) / (M * M);
    t.extentMm = f.targetExtent / M;
    return t;
}

bool automaticCircle(const GrayImage& gray, CircleType type, const CircleSearch& s, CircleTarget& target, int minScanR,
                     double M, CircleFound& out, std::string* reason) {
    int seedX = kScanCentreX, seedY = kScanCentreY;
    // A non-zero stored radius and a positive scale turn the target back into pixels for a
    // frame-wide search; when that finds nothing, the scan centre stays the seed.
    if (target.radiusMm != 0.0 && M > 0.0) {
        ScdPair scd;
        double cx = 0, cy = 0, third = 0;
        // Ellipse is searched with code 1, every other type with its enum value plus one.
        const int typeCode = type == CircleType::Ellipse ? 1 : static_cast<int>(type) + 1;
        if (ScanEqualTargetMinR(gray, gray.width, gray.height, scd, target.polarity, s.black, s.white,
                                static_cast<int>(target.radiusMm * M), 50, static_cast<int>(target.areaMm2 * M * M),
                                static_cast<int>(target.extentMm * M), typeCode, cx, cy, third, minScanR)) {
            seedX = ftoi45(cx);
            seedY = ftoi45(cy);
        }
    }
    if (!findCircle(gray, type, seedX, seedY, s, out, reason)) {
        // The seed lies on the background (a small circle off the centre): try the nearest seeds
        // around it, ring by ring, up to 24 pixels away, passing over dust.
        bool found = false;
        std::string firstReason = reason ? *reason : std::string();
        // Rings at 4, 8 … 24 px with max(8, 2d) seeds each: 8 at 4 px and 48 at 24 px, 168 tries
        // in all.
        for (int d = 4; d <= 24 && !found; d += 4) {
            const int steps = std::max(8, d * 2);
            for (int k = 0; k < steps && !found; ++k) {
                const double a = 2.0 * std::numbers::pi * k / steps;
                const int x = seedX + ftoi45(d * std::cos(a)), y = seedY + ftoi45(d * std::sin(a));
                if (!gray.inside(x, y)) continue;
                // Specks smaller than half the smallest scan radius are dust, not the circle.
                found = findCircle(gray, type, x, y, s, out, nullptr) && out.r >= minScanR / 2.0;
            }
        }
        if (!found) {
            if (reason) *reason = firstReason;
            return false;
        }
    }
    // A success always replaces the target, so the next call searches for this circle; with M ≤ 0
    // it becomes a default target.
    target = targetFromFound(out, type, out.polarity, M);
    return true;
}

}  // namespace z9::measure
