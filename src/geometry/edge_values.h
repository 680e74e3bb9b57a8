#pragma once
// Helpers on runs of edge positions: most frequent value, straightening, outlier-proof mean.
#include <span>

namespace z9 {

// Most frequent value of values[from..to] (inclusive) and its count; on ties the value met first.
// An empty or out-of-range span gives mode 0 and count 0.
void GetMostOne(int from, int to, std::span<const int> values, int& mode, int& count);
// Straightens values[from..to] in place: a robust line (repeated medians of pairwise slopes) is
// laid through the run and every entry more than 2 off it is replaced by the rounded line value.
void ModifyBeeline(std::span<int> values, int from, int to);
// Mean of the first n values not pulled by single outliers. mode 0: plain mean; mode 1: median;
// mode m >= 2: the m / 2 smallest and the m / 2 largest are left out (kept when too few remain).
double CountAvgOnCenter(std::span<const double> values, int n, int mode);

}  // namespace z9
