#pragma once
// Control-chart factors of the X-bar/R chart and the default subgroup choice.

namespace z9 {

// Standard X-bar/R factors for subgroup size n (2-25); false and zeros outside that range.
bool GetXRChartA2_D3_D4(int n, double& A2, double& D3, double& D4);
// Subgroup size n and subgroup count k when the operator set none: n = 5 from 10 values on,
// otherwise half the values (at least 1); k = ceil(total / n). No values: n = k = 0.
void GetXRChartSampleData(int total, int& n, int& k);

}  // namespace z9
