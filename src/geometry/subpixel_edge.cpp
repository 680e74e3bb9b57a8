#include "geometry/subpixel_edge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace z9 {
namespace {

// Bilinear gray between the centres of pixels (x0, y0) … (x0 + 1, y0 + 1) at fractions fx, fy.
inline double bilinearAt(const GrayImage& g, int x0, int y0, double fx, double fy) {
    const std::uint8_t* p = g.pixels.data() + static_cast<std::size_t>(y0) * g.width + x0;
    const double top = p[0] + fx * (double(p[1]) - p[0]);
    const double bot = p[g.width] + fx * (double(p[g.width + 1]) - p[g.width]);
    return top + fy * (bot - top);
}

}  // namespace

double sampleBilinear(const GrayImage& g, double x, double y) {
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    if (x0 >= g.width - 1) x0 = g.width - 2;
    if (y0 >= g.height - 1) y0 = g.height - 2;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    return bilinearAt(g, x0, y0, x - x0, y - y0);
}

void radialEdges(const GrayImage& g, const Circle& guess, int count, double halfLen, double minContrast, double maxShift,
                 std::vector<EdgeSample>& out, double kx, double ky, double angleFrom, double angleSpan) {
    out.clear();
    if (count < 3 || g.width < 2 || g.height < 2 || !(guess.r > 0.0)) return;
    constexpr double kStep = 0.5;
    const int m = static_cast<int>(std::floor(2.0 * halfLen / kStep)) + 1;
    if (m < 9 || m > 128) return;
    const int plateau = std::max(2, m / 6);
    std::array<double, 128> prof{};
    const double start = guess.r - halfLen;
    if (start <= 0.5) return;
    const double cxp = guess.cx * kx, cyp = guess.cy * ky;  // centre in image pixels
    out.reserve(static_cast<std::size_t>(count));
    // The profiles' directions turn by one step each: cos and sin by rotation, not per profile.
    const double turnC = std::cos(angleSpan / count), turnS = std::sin(angleSpan / count);
    double cosTh = std::cos(angleFrom + angleSpan * 0.5 / count), sinTh = std::sin(angleFrom + angleSpan * 0.5 / count);
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            const double c2 = cosTh * turnC - sinTh * turnS;
            sinTh = sinTh * turnC + cosTh * turnS;
            cosTh = c2;
        }
        // Direction in image pixels of the true-scale radial direction.
        double ux = cosTh * kx, uy = sinTh * ky;
        const double ul = std::sqrt(ux * ux + uy * uy);
        ux /= ul;
        uy /= ul;
        const double scale = ul;  // image pixels per true-scale unit along this direction
        const double t0 = start * scale, t1 = (start + (m - 1) * kStep) * scale;
        const double xa = cxp + t0 * ux, ya = cyp + t0 * uy, xb = cxp + t1 * ux, yb = cyp + t1 * uy;
        if (std::min(xa, xb) < 0.0 || std::min(ya, yb) < 0.0 || std::max(xa, xb) > g.width - 1.0 ||
            std::max(ya, yb) > g.height - 1.0)
            continue;
        // The whole profile lies inside the image (checked above): no clamping per sample but
        // at the far border.
        for (int j = 0; j < m; ++j) {
            const double t = (start + j * kStep) * scale;
            const double x = cxp + t * ux, y = cyp + t * uy;
            const int x0 = std::min(static_cast<int>(x), g.width - 2), y0 = std::min(static_cast<int>(y), g.height - 2);
            prof[static_cast<std::size_t>(j)] = bilinearAt(g, x0, y0, x - x0, y - y0);
        }
        double inner = 0.0, outer = 0.0;
        for (int j = 0; j < plateau; ++j) {
            inner += prof[static_cast<std::size_t>(j)];
            outer += prof[static_cast<std::size_t>(m - 1 - j)];
        }
        inner /= plateau;
        outer /= plateau;
        const double contrast = outer - inner;
        if (std::fabs(contrast) < minContrast) continue;
        const double mid = (inner + outer) / 2.0;
        // The crossing of the mid level nearest the guess, and the steepest slope next to it.
        const double centreIdx = halfLen / kStep;
        double bestPos = -1.0, bestDist = 1e9;
        int bestJ = -1;
        for (int j = 0; j + 1 < m; ++j) {
            const double a = prof[static_cast<std::size_t>(j)] - mid, b = prof[static_cast<std::size_t>(j + 1)] - mid;
            if ((a < 0.0) == (b < 0.0) && a != 0.0) continue;
            // Only crossings in the direction of the step count.
            if ((contrast > 0.0 && b < a) || (contrast < 0.0 && b > a)) continue;
            const double f = a == b ? 0.0 : a / (a - b);
            const double pos = j + f;
            if (std::fabs(pos - centreIdx) < bestDist) {
                bestDist = std::fabs(pos - centreIdx);
                bestPos = pos;
                bestJ = j;
            }
        }
        if (bestJ < 0 || bestDist * kStep > maxShift) continue;
        double slope = 0.0;
        for (int j = std::max(0, bestJ - 2); j <= std::min(m - 2, bestJ + 2); ++j)
            slope = std::max(slope, std::fabs(prof[static_cast<std::size_t>(j + 1)] - prof[static_cast<std::size_t>(j)]) / (kStep * scale));
        const double r = start + bestPos * kStep;  // true-scale radius of the crossing
        EdgeSample s;
        s.p = {guess.cx + r * cosTh, guess.cy + r * sinTh};
        s.contrast = contrast;
        s.sigma = slope > 0.0 ? std::fabs(contrast) / (slope * std::sqrt(2.0 * std::numbers::pi)) : 0.0;
        out.push_back(s);
    }
}

}  // namespace z9
