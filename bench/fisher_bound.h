#pragma once
// The Cramér–Rao floor of a rendered frame: the smallest variance any unbiased finder can reach for
// a quantity of a feature, given the frame's noise.
//
// The frame is modelled as the expected gray value of each pixel, mu(p; theta), plus independent
// near-Gaussian noise of variance sigma² (the per-channel noise after the 8-bit rounding and the
// weighted channel sum; measured on featureless frames by grayNoiseVariance). The Fisher matrix is
// F = sum over pixels of (d mu/d theta)(d mu/d theta)^T / sigma², and the covariance of any unbiased
// estimate of theta is at least F^-1. theta holds the nuisance parameters too (the two gray levels
// and the blur), so the floor is that of a finder that does not know them.
//
// Models (pixel p has its centre at integer coordinates; s² = b² + 1/12: the blur b of the optics and
// the box of the pixel's own area, which a Gaussian of variance 1/12 per axis stands in for):
//   turned rectangle  mu = bg + (fg - bg) (Phi((u + w/2)/s) - Phi((u - w/2)/s)) (Phi((v + h/2)/s) - Phi((v - h/2)/s)),
//                     (u, v) the pixel centre in the rectangle's own axes — the Gaussian blur of a
//                     turned rectangle factorises exactly;
//   disc              mu = bg + (fg - bg) Phi((r - rho - s²/(2r)) / s), rho the pixel's distance from
//                     the centre; s²/(2r) is how far the blur of a curved rim moves its half level inward.
// Pixels within 6 s of the outline count (further out mu is flat in every parameter but a gray level).
// Derivatives by central differences in double (the rectangle) or analytic (the disc).
//
// The renderer blurs each pixel's exact coverage with a sampled kernel, which differs from the smooth
// model by up to 1.6 % of the contrast at blur 1 px (0.5 % at 2 px), with the edge's sub-pixel phase;
// averaged over the phases such frames hold about 4 % (1 %) more information on an edge's position
// than the smooth model, so the floors here are about 2 % (0.6 %) high on that account. The gray noise
// is taken as Gaussian; where a channel clips at 0 the frame holds less information, not more.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "geometry/rendered_frame.h"

namespace z9::fisher {

inline double phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

// Variance of the gray values of featureless frames at this channel noise (mid-scale levels, so
// nothing clips), pooled over a few seeds.
inline double grayNoiseVariance(double noise) {
    double sum = 0.0, sum2 = 0.0;
    long long n = 0;
    for (int seed = 1; seed <= 3; ++seed) {
        const auto f = testframe::render("", 1.0, noise, 4000 + seed);
        for (int y = 0; y < f.gray.height; ++y)
            for (int x = 0; x < f.gray.width; ++x) {
                const double g = f.gray.at(x, y);
                sum += g;
                sum2 += g * g;
                ++n;
            }
    }
    const double mean = sum / double(n);
    return sum2 / double(n) - mean * mean;
}

// Inverse of a small symmetric positive definite matrix (Gauss–Jordan with partial pivoting).
template <std::size_t N>
std::array<std::array<double, N>, N> inverse(std::array<std::array<double, N>, N> a) {
    std::array<std::array<double, N>, N> inv{};
    for (std::size_t i = 0; i < N; ++i) inv[i][i] = 1.0;
    for (std::size_t c = 0; c < N; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < N; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        std::swap(a[c], a[p]);
        std::swap(inv[c], inv[p]);
        const double d = a[c][c];
        for (std::size_t k = 0; k < N; ++k) {
            a[c][k] /= d;
            inv[c][k] /= d;
        }
        for (std::size_t r = 0; r < N; ++r) {
            if (r == c || a[r][c] == 0.0) continue;
            const double f = a[r][c];
            for (std::size_t k = 0; k < N; ++k) {
                a[r][k] -= f * a[c][k];
                inv[r][k] -= f * inv[c][k];
            }
        }
    }
    return inv;
}

template <std::size_t N>
struct Result {
    std::array<std::array<double, N>, N> cov{};  // lower bound of the covariance of theta
    long long pixels = 0;                        // pixels in the information
    double misfitSum = 0.0, misfitSum2 = 0.0;    // sums of (model - noise-free frame) and its square
    long long misfitPixels = 0;
};

// The floor at the true theta of a model whose grad(x, y, g) returns mu at pixel (x, y) and puts
// d mu/d theta in g. use(x, y) says which pixels count: 0 none, 1 in the information only, 2 also in
// the misfit against the noise-free frame `clean` (when given). Pixels have unit noise variance: scale
// cov by the gray noise variance.
template <std::size_t N, typename Grad, typename Use>
Result<N> bound(Grad&& grad, Use&& use, int x0, int y0, int x1, int y1, const GrayImage* clean) {
    Result<N> out;
    std::array<std::array<double, N>, N> f{};
    std::array<double, N> g{};
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kFrameWidth - 1);
    y1 = std::min(y1, kFrameHeight - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int used = use(double(x), double(y));
            if (used == 0) continue;
            const double mu = grad(double(x), double(y), g);
            for (std::size_t i = 0; i < N; ++i)
                for (std::size_t j = 0; j <= i; ++j) f[i][j] += g[i] * g[j];
            if (clean && used == 2) {
                const double d = mu - double(clean->at(x, y));
                out.misfitSum += d;
                out.misfitSum2 += d * d;
                ++out.misfitPixels;
            }
            ++out.pixels;
        }
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < i; ++j) f[j][i] = f[i][j];
    out.cov = inverse(f);
    return out;
}

// Central differences of mu(x, y, theta) with these steps.
template <std::size_t N, typename Mu>
auto differences(const std::array<double, N>& theta, const std::array<double, N>& step, Mu mu) {
    return [=](double x, double y, std::array<double, N>& g) {
        for (std::size_t k = 0; k < N; ++k) {
            auto t = theta;
            t[k] = theta[k] + step[k];
            const double up = mu(x, y, t);
            t[k] = theta[k] - step[k];
            g[k] = (up - mu(x, y, t)) / (2.0 * step[k]);
        }
        return mu(x, y, theta);
    };
}

// Turned rectangle: theta = cx, cy, w, h, angle (radians), bg, fg, s.
inline Result<8> rectangleBound(double cx, double cy, double w, double h, double angle, double bg, double fg,
                                double blur, const GrayImage* clean) {
    const double s = std::sqrt(blur * blur + 1.0 / 12.0);
    const std::array<double, 8> theta{cx, cy, w, h, angle, bg, fg, s};
    const std::array<double, 8> step{1e-4, 1e-4, 1e-4, 1e-4, 1e-6, 1e-3, 1e-3, 1e-4};
    auto mu = [](double x, double y, const std::array<double, 8>& t) {
        const double c = std::cos(t[4]), sn = std::sin(t[4]);
        const double u = (x - t[0]) * c + (y - t[1]) * sn, v = -(x - t[0]) * sn + (y - t[1]) * c;
        const double a = phi((u + t[2] / 2) / t[7]) - phi((u - t[2] / 2) / t[7]);
        const double b = phi((v + t[3] / 2) / t[7]) - phi((v - t[3] / 2) / t[7]);
        return t[5] + (t[6] - t[5]) * a * b;
    };
    const double band = 6.0 * s;
    auto use = [&](double x, double y) {
        const double c = std::cos(angle), sn = std::sin(angle);
        const double u = std::fabs((x - cx) * c + (y - cy) * sn) - w / 2, v = std::fabs(-(x - cx) * sn + (y - cy) * c) - h / 2;
        const double d = (u > 0 || v > 0) ? std::hypot(std::max(u, 0.0), std::max(v, 0.0)) : -std::max(u, v);
        return d <= band ? 2 : 0;
    };
    const double reach = std::hypot(w, h) / 2 + band + 1;
    return bound<8>(differences(theta, step, mu), use, int(std::floor(cx - reach)), int(std::floor(cy - reach)),
                    int(std::ceil(cx + reach)), int(std::ceil(cy + reach)), clean);
}

// Disc: theta = cx, cy, r, bg, fg, s. A defect on the rim: the pixels seen from the centre within
// defectHalf (radians) of the direction defectAt carry no information; nor do they, nor those within
// defectReach px of (dx, dy), count in the misfit.
struct Defect {
    double at = 0.0, half = -1.0;        // direction and half width of the rim sector, radians
    double dx = 0.0, dy = 0.0, reach = 0.0;  // where its blurred image reaches
};
inline Result<6> discBound(double cx, double cy, double r, double bg, double fg, double blur, const GrayImage* clean,
                           const Defect& defect = {}) {
    const double s = std::sqrt(blur * blur + 1.0 / 12.0);
    // Analytic derivatives (the disc is the costly model): z = (r - rho)/s - s/(2r), mu = bg + (fg - bg) Phi(z).
    auto grad = [&](double x, double y, std::array<double, 6>& g) {
        const double rho = std::max(std::hypot(x - cx, y - cy), 1e-9);
        const double z = (r - rho) / s - s / (2.0 * r);
        const double p = phi(z), dz = (fg - bg) * std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi);
        g = {dz * (x - cx) / (rho * s), dz * (y - cy) / (rho * s), dz * (1.0 / s + s / (2.0 * r * r)), 1.0 - p, p,
             dz * (-(r - rho) / (s * s) - 1.0 / (2.0 * r))};
        return bg + (fg - bg) * p;
    };
    const double band = 6.0 * s;
    auto use = [&](double x, double y) {
        if (std::fabs(std::hypot(x - cx, y - cy) - r) > band) return 0;
        if (defect.half < 0) return 2;
        if (std::fabs(std::remainder(std::atan2(y - cy, x - cx) - defect.at, 2 * std::numbers::pi)) < defect.half) return 0;
        return std::hypot(x - defect.dx, y - defect.dy) > defect.reach ? 2 : 1;
    };
    const double reach = r + band + 1;
    return bound<6>(grad, use, int(std::floor(cx - reach)), int(std::floor(cy - reach)), int(std::ceil(cx + reach)),
                    int(std::ceil(cy + reach)), clean);
}

}  // namespace z9::fisher
