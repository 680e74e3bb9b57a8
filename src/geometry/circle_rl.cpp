#include "geometry/circle_rl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "geometry/gauss_step.h"
#include "geometry/plane.h"
#include "geometry/subpixel_edge.h"

namespace z9 {
namespace {

bool rangeOk(int first, int last) { return first >= 0 && last < kScdSize && first <= last; }

// Variance of the pixel box in one direction: the part of the measured edge width that is no blur.
constexpr double kBoxVariance = 1.0 / 12.0;

// Scatter (px) of the rim points of the profile fit above which the fit of the blurred disc to
// every pixel of the rim is worth its time: the profiles' crossings use a few samples each, so on
// a faint or soft rim (30 gray levels, blur 2 px: scatter 0.08 px and more) their noise is twice
// what the pixels allow; on a crisp one (0.02–0.07 px) the disc fit gains little and costs as
// much as the rest of the search.
constexpr double kScatteredRim = 0.075;

// Median offset (px) of the first profiles' crossings from the start rim at which the start's
// radius moves by it before all the profiles are taken.
constexpr double kOffContour = 0.4;

// Sum of the disc fit's centre and radius steps (px) after a round over every pixel at which it
// stops: what a round leaves is about 0.7 px⁻¹ times its step squared, below 0.002 px after 0.05
// (a fifth of the noise's part on a faint rim), where another round would cost a third of the fit.
constexpr double kConverged = 0.05;

// The sector of direction (dx, dy) among n even sectors from +X towards +Y; an octant reduction
// and a polynomial for the arc tangent (within 1e-5 rad), far finer than a sector.
int sectorOf(double dx, double dy, int n) {
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    const double lo = std::min(ax, ay), hi = std::max(ax, ay);
    if (!(hi > 0.0)) return 0;
    const double t = lo / hi, t2 = t * t;
    double ang = t * (0.99997726 + t2 * (-0.33262347 + t2 * (0.19354346 + t2 * (-0.11643287 + t2 * (0.05265332 - t2 * 0.01172120)))));
    if (ay > ax) ang = std::numbers::pi / 2 - ang;
    if (dx < 0.0) ang = std::numbers::pi - ang;
    if (dy < 0.0) ang = 2 * std::numbers::pi - ang;
    return std::clamp(static_cast<int>(ang / (2 * std::numbers::pi) * n), 0, n - 1);
}

// Solves the n × n system m · x = v (m symmetric positive definite) in place; false when singular.
bool solveSymmetric(double m[6][6], double v[6], int n) {
    for (int k = 0; k < n; ++k) {
        int piv = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(m[i][k]) > std::fabs(m[piv][k])) piv = i;
        if (!(std::fabs(m[piv][k]) > 1e-12)) return false;
        if (piv != k) {
            for (int j = 0; j < n; ++j) std::swap(m[k][j], m[piv][j]);
            std::swap(v[k], v[piv]);
        }
        for (int i = k + 1; i < n; ++i) {
            const double f = m[i][k] / m[k][k];
            for (int j = k; j < n; ++j) m[i][j] -= f * m[k][j];
            v[i] -= f * v[k];
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        double sum = v[k];
        for (int j = k + 1; j < n; ++j) sum -= m[k][j] * v[j];
        v[k] = sum / m[k][k];
    }
    return true;
}

// Four floats side by side: the disc fit's rounds take four pixels at a time (one SSE register,
// or what the target offers instead).
typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

// Square roots and clamping of four lanes: one instruction each where SSE is there.
inline F4 sqrt4(F4 v) {
#if defined(__SSE__)
    return reinterpret_cast<F4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#else
    return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

inline F4 clamp4(F4 v, F4 lo, F4 hi) {
#if defined(__SSE__)
    return reinterpret_cast<F4>(_mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), reinterpret_cast<__m128>(lo)), reinterpret_cast<__m128>(hi)));
#else
    v = v < lo ? lo : v;
    return v > hi ? hi : v;
#endif
}

// Φ(u) and e^(−u²/2) of four arguments, each row of the table loaded whole and the four rows turned
// into columns.
inline void gaussStep4(const GaussStep& table, F4 u, F4& step, F4& bell) {
    F4 f = u * float(GaussStep::kPerUnit) + float(GaussStep::kHalf);
    f = clamp4(f, F4{}, F4{} + float(GaussStep::kSize - 1) - 1e-3f);
    const I4 i = __builtin_convertvector(f, I4);
    const F4 t = f - __builtin_convertvector(i, F4);
    F4 r0, r1, r2, r3;
    std::memcpy(&r0, table.row(i[0]), sizeof(F4));
    std::memcpy(&r1, table.row(i[1]), sizeof(F4));
    std::memcpy(&r2, table.row(i[2]), sizeof(F4));
    std::memcpy(&r3, table.row(i[3]), sizeof(F4));
    const F4 a = __builtin_shuffle(r0, r1, I4{0, 4, 1, 5}), b = __builtin_shuffle(r2, r3, I4{0, 4, 1, 5});
    const F4 c = __builtin_shuffle(r0, r1, I4{2, 6, 3, 7}), d = __builtin_shuffle(r2, r3, I4{2, 6, 3, 7});
    step = __builtin_shuffle(a, b, I4{0, 1, 4, 5}) + t * __builtin_shuffle(a, b, I4{2, 3, 6, 7});
    bell = __builtin_shuffle(c, d, I4{0, 1, 4, 5}) + t * __builtin_shuffle(c, d, I4{2, 3, 6, 7});
}

inline F4 masked(F4 v, I4 keep) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & keep); }

// The blurred disc that fits the pixels around the rim best: centre, radius, the gray inside and
// outside and the blur width, by Gauss–Newton over every pixel within `reach` of the rim whose
// direction from the centre falls in a trusted sector (sectors[i] covers the angles
// [2πi/n, 2π(i+1)/n), angles from +X towards +Y). Each pixel is its own independent sample, so the
// sensor noise averages over the whole annulus. `c` holds the start and receives the fit (radius
// of the half-way contour); blur receives the width.
bool fitBlurredDisc(const GrayImage& g, const std::vector<char>& sectors, Circle& c, double& blur) {
    const GaussStep& table = GaussStep::table();
    const int n = static_cast<int>(sectors.size());
    if (n < 8 || !(c.r > 2.0) || !(blur > 0.0)) return false;
    double s = std::clamp(blur, 0.5, 6.0);
    // The pixels of the trusted sectors within reach of the start rim (a pixel more, for the fit
    // to move), gathered once as offsets from the start centre, in columns of four.
    const double reach = std::max(2.5, 3.0 * s);
    const double rIn = c.r - reach - 0.5, rOut = c.r + reach + 0.5;
    if (rIn < 1.0) return false;
    const bool everySector = std::all_of(sectors.begin(), sectors.end(), [](char k) { return k != 0; });
    // The runs of pixels to take, row by row: the direction turns one way along a row's run on
    // either side of the hole (or across the top or the bottom), never through +X, so a run whose
    // end sectors and those between them are all trusted (none trusted) is taken (passed over)
    // whole, and a run across a change of trust is halved until its parts agree.
    struct Run {
        int y, x0, x1;
    };
    std::vector<Run> runs;
    runs.reserve(256);
    std::vector<int> trusted(static_cast<std::size_t>(n) + 1, 0);  // trusted sectors below i
    for (int i = 0; i < n; ++i) trusted[static_cast<std::size_t>(i) + 1] = trusted[static_cast<std::size_t>(i)] + (sectors[static_cast<std::size_t>(i)] != 0);
    struct Part {
        int x0, x1, s0, s1;
    };
    std::vector<Part> parts;
    std::size_t total = 0;
    const int y0 = std::max(0, static_cast<int>(std::ceil(c.cy - rOut))), y1 = std::min(g.height - 1, static_cast<int>(std::floor(c.cy + rOut)));
    for (int y = y0; y <= y1; ++y) {
        const double dy = y - c.cy;
        const double wOut = std::sqrt(std::max(0.0, rOut * rOut - dy * dy));
        const double wIn = dy * dy < rIn * rIn ? std::sqrt(rIn * rIn - dy * dy) : -1.0;
        const int xa = std::max(0, static_cast<int>(std::ceil(c.cx - wOut))), xb = std::min(g.width - 1, static_cast<int>(std::floor(c.cx + wOut)));
        // [xa, xb] whole, or split by the hole (pixels with |dx| < wIn).
        int ends[2][2] = {{xa, xb}, {1, 0}};
        if (wIn >= 0.0) {
            ends[0][1] = std::min(xb, static_cast<int>(std::floor(c.cx - wIn)));
            ends[1][0] = std::max({xa, static_cast<int>(std::ceil(c.cx + wIn)), ends[0][1] + 1});
            ends[1][1] = xb;
        }
        for (const auto& e : ends) {
            if (e[1] < e[0]) continue;
            if (everySector) {
                runs.push_back({y, e[0], e[1]});
                total += static_cast<std::size_t>(e[1] - e[0] + 1);
                continue;
            }
            parts.push_back({e[0], e[1], sectorOf(e[0] - c.cx, dy, n), sectorOf(e[1] - c.cx, dy, n)});
            while (!parts.empty()) {
                const Part q = parts.back();
                parts.pop_back();
                const int lo = std::min(q.s0, q.s1), hi = std::max(q.s0, q.s1);
                const int k = trusted[static_cast<std::size_t>(hi) + 1] - trusted[static_cast<std::size_t>(lo)];
                if (k == hi - lo + 1) {
                    if (!runs.empty() && runs.back().y == y && runs.back().x1 + 1 == q.x0) runs.back().x1 = q.x1;
                    else runs.push_back({y, q.x0, q.x1});
                    total += static_cast<std::size_t>(q.x1 - q.x0 + 1);
                } else if (k > 0 && q.x1 > q.x0) {
                    const int mid = (q.x0 + q.x1) / 2;
                    parts.push_back({mid + 1, q.x1, sectorOf(mid + 1 - c.cx, dy, n), q.s1});  // the left half first
                    parts.push_back({q.x0, mid, q.s0, mid == q.x0 ? q.s0 : sectorOf(mid - c.cx, dy, n)});
                }
            }
        }
    }
    const std::size_t count = total;
    if (count < 50) return false;
    // Offsets from the start centre and grays, in columns of four; the last column padded with
    // pixels far out of reach.
    const std::size_t padded = (count + 3) / 4 * 4;
    std::vector<float> px(padded, 1e4f), py(padded, 1e4f), pv(padded, 0.0f);
    {
        std::size_t i = 0;
        for (const Run& run : runs) {
            const std::uint8_t* row = g.pixels.data() + static_cast<std::size_t>(run.y) * g.width;
            const float dy = float(run.y - c.cy);
            for (int x = run.x0; x <= run.x1; ++x, ++i) {
                px[i] = float(x - c.cx);
                py[i] = dy;
                pv[i] = float(row[x]);
            }
        }
    }
    const double ox = c.cx, oy = c.cy;  // the origin of the offsets
    double cx = c.cx, cy = c.cy, r = c.r, a = 0.0, contrast = 0.0;
    {
        // The levels first, linear with the step held where it is; a quarter of the pixels (every
        // fourth column) tell them well enough for a start.
        F4 n4{}, f4{}, ff4{}, v4{}, fv4{};
        const F4 rr = F4{} + float(r), inv = F4{} + float(1.0 / s), reach2 = F4{} + float(reach * reach), one = F4{} + 1.0f;
        for (std::size_t col = 0; col < padded / 4; col += 4) {
            F4 dx, dy, v;
            std::memcpy(&dx, &px[col * 4], sizeof(F4));
            std::memcpy(&dy, &py[col * 4], sizeof(F4));
            std::memcpy(&v, &pv[col * 4], sizeof(F4));
            const F4 rho2 = dx * dx + dy * dy;
            const F4 d = sqrt4(rho2) - rr;
            const I4 keep = d * d <= reach2;
            F4 f, ph;
            gaussStep4(table, d * inv, f, ph);
            f = masked(f, keep);
            v = masked(v, keep);
            n4 += masked(one, keep), f4 += f, ff4 += f * f, v4 += v, fv4 += f * v;
        }
        auto total4 = [](F4 q) { return double(q[0]) + double(q[1]) + double(q[2]) + double(q[3]); };
        const double s00 = total4(n4), s01 = total4(f4), s11 = total4(ff4), t0 = total4(v4), t1 = total4(fv4);
        const double det = s00 * s11 - s01 * s01;
        if (!(det > 1e-9 * s00 * s00)) return false;
        contrast = (s00 * t1 - s01 * t0) / det;
        a = (t0 - contrast * s01) / s00;
    }
    // The start is within a few hundredths: a round over every other column, then rounds over
    // all of them until the step is small (what is left is of the step's square's order).
    const std::size_t columns = px.size() / 4;
    for (int it = 0; it < 3; ++it) {
        const std::size_t stride = it == 0 ? 2 : 1;
        // The normal equations' 21 distinct entries and the gradient, four lanes in floats summed
        // into doubles every block of columns (the sums stay exact to far below the noise).
        enum { k00, k01, k02, k03, k04, k05, k11, k12, k13, k14, k15, k22, k23, k24, k25, k33, k34, k35, k44, k45, k55,
               kv0, kv1, kv2, kv3, kv4, kv5, kTerms };
        double sum[kTerms] = {};
        const F4 sx = F4{} + float(cx - ox), sy = F4{} + float(cy - oy), rr = F4{} + float(r);
        const F4 inv = F4{} + float(1.0 / s), reach2 = F4{} + float(reach * reach), one = F4{} + 1.0f;
        const F4 av = F4{} + float(a), cv = F4{} + float(contrast), kk = F4{} + float(contrast / (s * kSqrtTwoPi));
        constexpr std::size_t kBlock = 64;
        for (std::size_t b0 = 0; b0 < columns; b0 += kBlock * stride) {
            F4 acc[kTerms] = {};
            const std::size_t b1 = std::min(columns, b0 + kBlock * stride);
            for (std::size_t col = b0; col < b1; col += stride) {
                F4 dx, dy, v;
                std::memcpy(&dx, &px[col * 4], sizeof(F4));
                std::memcpy(&dy, &py[col * 4], sizeof(F4));
                std::memcpy(&v, &pv[col * 4], sizeof(F4));
                dx -= sx;
                dy -= sy;
                const F4 rho2 = dx * dx + dy * dy;
                const F4 rho = sqrt4(rho2);
                const F4 d = rho - rr;
                const I4 keep = (d * d <= reach2) & (rho2 > F4{});
                const F4 u = d * inv;
                F4 f, ph;
                gaussStep4(table, u, f, ph);
                const F4 res = masked(v - av - cv * f, keep);
                // Derivatives by cx, cy, r, a, contrast, s.
                const F4 j2 = masked(-(kk * ph), keep), toRim = j2 / rho;
                const F4 j0 = masked(toRim * dx, keep), j1 = masked(toRim * dy, keep), j3 = masked(one, keep);
                const F4 j4 = masked(f, keep), j5 = j2 * u;
                acc[k00] += j0 * j0, acc[k01] += j0 * j1, acc[k02] += j0 * j2, acc[k03] += j0, acc[k04] += j0 * j4, acc[k05] += j0 * j5;
                acc[k11] += j1 * j1, acc[k12] += j1 * j2, acc[k13] += j1, acc[k14] += j1 * j4, acc[k15] += j1 * j5;
                acc[k22] += j2 * j2, acc[k23] += j2, acc[k24] += j2 * j4, acc[k25] += j2 * j5;
                acc[k33] += j3, acc[k34] += j4, acc[k35] += j5;
                acc[k44] += j4 * j4, acc[k45] += j4 * j5, acc[k55] += j5 * j5;
                acc[kv0] += j0 * res, acc[kv1] += j1 * res, acc[kv2] += j2 * res, acc[kv3] += res, acc[kv4] += j4 * res, acc[kv5] += j5 * res;
            }
            for (int t = 0; t < kTerms; ++t) sum[t] += double(acc[t][0]) + double(acc[t][1]) + double(acc[t][2]) + double(acc[t][3]);
        }
        if (sum[k33] * double(stride) < 50.0) return false;
        double m[6][6] = {{sum[k00], sum[k01], sum[k02], sum[k03], sum[k04], sum[k05]},
                          {sum[k01], sum[k11], sum[k12], sum[k13], sum[k14], sum[k15]},
                          {sum[k02], sum[k12], sum[k22], sum[k23], sum[k24], sum[k25]},
                          {sum[k03], sum[k13], sum[k23], sum[k33], sum[k34], sum[k35]},
                          {sum[k04], sum[k14], sum[k24], sum[k34], sum[k44], sum[k45]},
                          {sum[k05], sum[k15], sum[k25], sum[k35], sum[k45], sum[k55]}};
        double v[6] = {sum[kv0], sum[kv1], sum[kv2], sum[kv3], sum[kv4], sum[kv5]};
        if (!solveSymmetric(m, v, 6)) return false;
        for (double d : v)
            if (!std::isfinite(d)) return false;
        cx += std::clamp(v[0], -0.5, 0.5);
        cy += std::clamp(v[1], -0.5, 0.5);
        r += std::clamp(v[2], -0.5, 0.5);
        a += v[3];
        contrast += v[4];
        s = std::clamp(s + std::clamp(v[5], -0.3, 0.3), 0.3, 8.0);
        if (stride == 1 && std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < kConverged) break;
    }
    if (!(std::fabs(contrast) >= 4.0) || !(r > 2.0)) return false;
    c = {cx, cy, r};
    blur = s;
    return true;
}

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
    std::vector<char> kept;  // the last fit's verdict on each of pts
    std::vector<EdgeSample> rest;
    std::vector<double> offsets;
    for (int pass = 0; pass < 3; ++pass) {
        const int count = std::clamp(static_cast<int>(std::numbers::pi * c.r), 48, 720);  // one profile per 2 px of rim
        const double maxShift = std::min(halfLen - 1.0, 2.5);
        bool taken = false;
        if (pass == 0) {
            // Every fourth profile first (every other on a small rim). A start from a traced
            // region lies on the contour of its threshold, which on a faint or soft rim is half a
            // pixel and more off the mid-level one: the windows then sit off their steps and the
            // profiles must be taken again around the fit. A part of them tells so at a part of
            // the cost, by their crossings' median offset, and gives that fit; otherwise the
            // other parts complete the set.
            const int parts = count >= 128 ? 4 : 2;
            const double turn = 2.0 * std::numbers::pi / count;
            // Part q: the profiles k = q, q + parts, … at the angles (k + ½) · turn.
            auto cast = [&](int q, std::vector<EdgeSample>& into) {
                const int k = (count - q + parts - 1) / parts;
                radialEdges(*img, c, k, halfLen, minContrast, maxShift, into, kx, ky, (q + 0.5 - 0.5 * parts) * turn, parts * turn * k);
            };
            cast(0, edges);
            offsets.clear();
            for (const auto& e : edges) offsets.push_back(std::hypot(e.p.x - c.cx, e.p.y - c.cy) - c.r);
            double offset = 0.0;
            if (offsets.size() >= 8) {
                std::nth_element(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(offsets.size() / 2), offsets.end());
                offset = offsets[offsets.size() / 2];
            }
            if (std::fabs(offset) >= kOffContour) {
                // The windows around the part's fit, as the profiles of a second pass would be.
                pts.resize(edges.size());
                for (std::size_t i = 0; i < edges.size(); ++i) pts[i] = edges[i].p;
                RobustFit part;
                if (fitCircleRobust(pts, c, part)) c = part.circle;
                else c.r += offset;
            } else {
                for (int q = 1; q < parts; ++q) {
                    cast(q, rest);
                    edges.insert(edges.end(), rest.begin(), rest.end());
                }
                taken = true;
            }
        }
        if (!taken) radialEdges(*img, c, count, halfLen, minContrast, maxShift, edges, kx, ky);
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
        kept = std::move(sub.inlier);
        // The crossings lie on the mid-level contour wherever the profiles start: a second pass
        // only pays when the first one's windows were far off.
        if (moved < 0.5) break;
    }
    if (out.inliers < 6) return false;
    // The half-way contour of a blurred disc lies inside the true edge by about s² ÷ (2r).
    double s2 = std::max(0.0, out.blur * out.blur - 2.0 * kBoxVariance);
    if (kx == 1.0 && ky == 1.0 && out.blur > 0.0 && out.rms > kScatteredRim) {
        // Then, on a faint or soft rim, the disc fitted to every pixel around it, over the sectors
        // whose profiles the fit kept and away from those it set aside (a burr or a nick bends its
        // neighbours too).
        const int n = std::clamp(static_cast<int>(std::numbers::pi * c.r), 48, 720);
        std::vector<char> seen(static_cast<std::size_t>(n), 0), bad(static_cast<std::size_t>(n), 0);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const int sec = sectorOf(pts[i].x - c.cx, pts[i].y - c.cy, n);
            (kept[i] ? seen : bad)[static_cast<std::size_t>(sec)] = 1;
        }
        const int guard = std::max(1, static_cast<int>(std::ceil(3.0 * n / (2 * std::numbers::pi * c.r))));
        std::vector<char> sectors(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            bool ok = seen[static_cast<std::size_t>(i)] != 0;
            for (int d = -guard; ok && d <= guard; ++d) ok = !bad[static_cast<std::size_t>((i + d + n) % n)];
            sectors[static_cast<std::size_t>(i)] = ok;
        }
        Circle disc = c;
        double blur = out.blur;
        if (fitBlurredDisc(*img, sectors, disc, blur) && std::hypot(disc.cx - c.cx, disc.cy - c.cy) < 1.0 &&
            std::fabs(disc.r - c.r) < 1.0) {
            c = disc;
            out.blur = blur;
            s2 = blur * blur;
        }
    }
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
