#include "geometry/edge_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/plane.h"

namespace z9 {

void GetMostOne(int from, int to, std::span<const int> values, int& mode, int& count) {
    mode = 0;
    count = 0;
    const int n = static_cast<int>(values.size());
    if (from < 0) from = 0;
    if (to >= n) to = n - 1;
    if (from > to) return;
    std::vector<int> sorted(values.begin() + from, values.begin() + to + 1);
    std::sort(sorted.begin(), sorted.end());
    // Count every value, then pick the largest count; ties go to the value met first in the run.
    int bestCount = 0;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        bestCount = std::max(bestCount, static_cast<int>(j - i));
        i = j;
    }
    for (int i = from; i <= to; ++i) {
        const int c = static_cast<int>(std::upper_bound(sorted.begin(), sorted.end(), values[i]) -
                                       std::lower_bound(sorted.begin(), sorted.end(), values[i]));
        if (c == bestCount) {
            mode = values[i];
            count = c;
            return;
        }
    }
}

void ModifyBeeline(std::span<int> values, int from, int to) {
    const int n = static_cast<int>(values.size());
    if (from < 0) from = 0;
    if (to >= n) to = n - 1;
    if (to - from < 2) return;
    // Repeated-median slope: robust against up to half of the entries being wrong.
    std::vector<double> inner, slopes;
    for (int i = from; i <= to; ++i) {
        inner.clear();
        for (int j = from; j <= to; ++j)
            if (j != i) inner.push_back(double(values[j] - values[i]) / double(j - i));
        std::nth_element(inner.begin(), inner.begin() + inner.size() / 2, inner.end());
        slopes.push_back(inner[inner.size() / 2]);
    }
    std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
    const double k = slopes[slopes.size() / 2];
    std::vector<double> offsets;
    for (int i = from; i <= to; ++i) offsets.push_back(values[i] - k * (i - from));
    std::nth_element(offsets.begin(), offsets.begin() + offsets.size() / 2, offsets.end());
    const double b = offsets[offsets.size() / 2];
    for (int i = from; i <= to; ++i) {
        const double line = b + k * (i - from);
        if (std::fabs(values[i] - line) > 2.0) values[i] = ftoi45(line);
    }
}

double CountAvgOnCenter(std::span<const double> values, int n, int mode) {
    if (n > static_cast<int>(values.size())) n = static_cast<int>(values.size());
    if (n <= 0) return 0.0;
    std::vector<double> v(values.begin(), values.begin() + n);
    std::sort(v.begin(), v.end());
    if (mode == 1) return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    int drop = mode >= 2 ? mode / 2 : 0;
    if (n - 2 * drop < 1) drop = 0;
    double sum = 0.0;
    for (int i = drop; i < n - drop; ++i) sum += v[i];
    return sum / (n - 2 * drop);
}

}  // namespace z9
