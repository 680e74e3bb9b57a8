#pragma once
// Circle fitting on edge points: algebraic start, geometric (orthogonal distance) refinement,
// consensus start for data with a large share of foreign points, and residual-based rejection.
#include <span>
#include <vector>

#include "geometry/plane.h"

namespace z9 {

// Algebraic (Kasa) fit: least squares of x² + y² + Dx + Ey + F. Needs 3 points not on one line.
bool fitCircleAlgebraic(std::span<const PointF> pts, Circle& c);
// Geometric fit by Gauss-Newton from the start value in `c`, on the points whose flag is set (all
// when flags is empty). False when it does not converge to a finite circle.
bool fitCircleGeometric(std::span<const PointF> pts, std::span<const char> flags, Circle& c, int maxIter = 30);
// Consensus start: circles through deterministic triples of the points (ordered along the outline),
// the one with most points within `tol` wins; then refined geometrically on its supporters.
bool fitCircleConsensus(std::span<const PointF> pts, double tol, Circle& c, int trials = 64);

struct RobustFit {
    Circle circle;
    std::vector<char> inlier;  // per point
    int inliers = 0;
    double rms = 0.0;          // of the inliers' residuals
};
// Geometric fit with rejection: residuals beyond max(minTol, k x 1.4826 x MAD) are set aside and
// the fit repeated until the set is stable. Starts from `start`.
bool fitCircleRobust(std::span<const PointF> pts, const Circle& start, RobustFit& out, double minTol = 0.06, double k = 3.0);

}  // namespace z9
