/*
 * Looks up the X-bar/R control-chart factors A2, D3 and D4 in a table indexed by subgroup size.
 * Also picks a default subgroup size and count from the number of values.
 */
#include "geometry/chart_factors.h"

#include <array>

namespace z9 {
namespace {
struct Factors {
    double a2, d3, d4;
};
// Standard table of the X-bar/R chart factors, n = 2 ... 25.
constexpr std::array<Factors, 24> kFactors{{
    {1.880, 0.000, 3.267}, {1.023, 0.000, 2.574}, {0.729, 0.000, 2.282}, {0.577, 0.000, 2.114},
    {0.483, 0.000, 2.004}, {0.419, 0.076, 1.924}, {0.373, 0.136, 1.864}, {0.337, 0.184, 1.816},
    {0.308, 0.223, 1.777}, {0.285, 0.256, 1.744}, {0.266, 0.283, 1.717}, {0.249, 0.307, 1.693},
    {0.235, 0.328, 1.672}, {0.223, 0.347, 1.653}, {0.212, 0.363, 1.637}, {0.203, 0.378, 1.622},
    {0.194, 0.391, 1.608}, {0.187, 0.403, 1.597}, {0.180, 0.415, 1.585}, {0.173, 0.425, 1.575},
    {0.167, 0.434, 1.566}, {0.162, 0.443, 1.557}, {0.157, 0.451, 1.548}, {0.153, 0.459, 1.541},
}};
}  // namespace

bool GetXRChartA2_D3_D4(int n, double& A2, double& D3, double& D4) {
    if (n < 2 || n > 25) {
        A2 = D3 = D4 = 0.0;
        return false;
    }
    // Row n − 2 holds the factors for size n: n = 2 gives A2 1.880, D3 0 and D4 3.267.
    const Factors& f = kFactors[static_cast<std::size_t>(n - 2)];
    A2 = f.a2;
    D3 = f.d3;
    D4 = f.d4;
    return true;
}

void GetXRChartSampleData(int total, int& n, int& k) {
    if (total <= 0) {
        n = k = 0;
        return;
    }
    // For 12 values, n = 5 and k = 3. For 7 values, n = 3 and k = ceil(7/3) = 3. For 1 value, 1/2
    // is 0, so n = 1 and k = 1.
    n = total >= 10 ? 5 : (total / 2 > 0 ? total / 2 : 1);
    k = (total + n - 1) / n;
}

}  // namespace z9
