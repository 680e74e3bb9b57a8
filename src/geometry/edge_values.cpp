/*
 * Three helpers for runs of edge positions: the most frequent value in a range, in-place
 * straightening that snaps stray entries onto a robust line, and an average over a sorted copy
 * that can take the median or drop extremes. Each clamps its range or count to the span first, so
 * out-of-range bounds shrink the work instead of reading past the end.
 */
#include "geometry/edge_values.h"

#include <algorithm>
#include <array>
#include <cstdint>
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
    // An inverted or fully clamped-away range keeps mode 0, count 0.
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
    // Walks the original order so the tie rule holds; the count comes from the sorted copy.
    // Example {5,3,5,3}: best count 2, and 5 is met first, so mode 5.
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
    // Fewer than three entries are left as they are.
    if (to - from < 2) return;
    // Repeated-median slope: robust against up to half of the entries being wrong. A long run is
    // judged on evenly spread entries, so the work stays linear in its length.
    constexpr int kPick = 41;
    const int count = to - from + 1;
    const int m = std::min(count, kPick);
    std::array<int, kPick> at{};
    // Evenly spread indices that include both ends. Example: count 100, m 41 gives from+0, +2, +4,
    // +7, …, +99.
    for (int k = 0; k < m; ++k) at[static_cast<std::size_t>(k)] = from + static_cast<int>(std::int64_t{k} * (count - 1) / (m - 1));
    std::array<double, kPick> inner{}, slopes{};
    for (int i = 0; i < m; ++i) {
        const int xi = at[static_cast<std::size_t>(i)];
        std::size_t c = 0;
        for (int j = 0; j < m; ++j) {
            const int xj = at[static_cast<std::size_t>(j)];
            if (j != i) inner[c++] = double(values[xj] - values[xi]) / double(xj - xi);
        }
        std::nth_element(inner.begin(), inner.begin() + c / 2, inner.begin() + c);
        slopes[static_cast<std::size_t>(i)] = inner[c / 2];
    }
    const auto sm = static_cast<std::size_t>(m);
    std::nth_element(slopes.begin(), slopes.begin() + sm / 2, slopes.begin() + sm);
    const double k = slopes[sm / 2];
    std::vector<double> offsets;
    offsets.reserve(static_cast<std::size_t>(count));
    // The intercept uses every entry of the run, not only the picked ones.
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
    // Example: n 3, mode 4 would drop 2 from each end, so nothing is dropped and the plain mean of
    // all three results.
    if (n - 2 * drop < 1) drop = 0;
    double sum = 0.0;
    for (int i = drop; i < n - drop; ++i) sum += v[i];
    return sum / (n - 2 * drop);
}

}  // namespace z9
