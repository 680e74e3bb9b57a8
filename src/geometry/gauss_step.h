#pragma once
// The unit Gaussian step Φ(u) and its bell e^(−u²/2), tabulated over |u| ≤ 8 in steps of 1/64 and
// interpolated linearly (Φ within 3·10⁻⁵): the profile of a straight or round edge blurred by the
// optics, which the sub-pixel fits evaluate millions of times.
#include <algorithm>
#include <cmath>

namespace z9 {

inline constexpr double kSqrtTwoPi = 2.50662827463100050242;

class GaussStep {
public:
    // Φ(u) into `step`, e^(−u²/2) into `bell` (the density is bell / kSqrtTwoPi).
    void at(double u, double& step, double& bell) const {
        const double f = std::clamp(u * kPerUnit + kHalf, 0.0, double(kSize - 1) - 1e-9);
        const int i = static_cast<int>(f);
        const double t = f - i;
        step = step_[i] + t * (step_[i + 1] - step_[i]);
        bell = bell_[i] + t * (bell_[i + 1] - bell_[i]);
    }

    // Row i of the same tables as four floats {Φ, ΔΦ, bell, Δbell} at u = (i − kHalf) ÷ kPerUnit,
    // Δ the change to row i + 1, for code that interpolates several arguments at once.
    static constexpr double kPerUnit = 64.0;
    static constexpr int kHalf = 512, kSize = 2 * kHalf + 1;
    const float* row(int i) const { return rows_[i]; }

    // The one table of the program.
    static const GaussStep& table() {
        static const GaussStep t;
        return t;
    }

private:
    GaussStep() {
        for (int i = 0; i < kSize; ++i) {
            const double u = (i - kHalf) / kPerUnit;
            step_[i] = 0.5 * std::erfc(-u * 0.70710678118654752440);
            bell_[i] = std::exp(-0.5 * u * u);
        }
        for (int i = 0; i < kSize; ++i) {
            const int j = std::min(i + 1, kSize - 1);
            rows_[i][0] = float(step_[i]);
            rows_[i][1] = float(step_[j] - step_[i]);
            rows_[i][2] = float(bell_[i]);
            rows_[i][3] = float(bell_[j] - bell_[i]);
        }
    }
    double step_[kSize], bell_[kSize];
    alignas(16) float rows_[kSize][4];
};

}  // namespace z9
