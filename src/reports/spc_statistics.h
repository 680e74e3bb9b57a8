#pragma once
// The figures of an X-bar/R control chart over one sample: subgroups taken in order (the last may be
// short), the grand mean as the mean of the subgroup means, the mean range, σ about the grand mean
// with N − 1, the capability figures and the four control limits from the standard factors.
// A figure that cannot be had from the data (too few values, no spread, no limits, no factors for the
// subgroup size) is left empty: the chart does not draw it and the command line prints "n/a".
#include <optional>
#include <string>
#include <span>
#include <vector>

namespace z9::reports {

struct SpcLimits {
    std::optional<double> upper;  // USL
    std::optional<double> lower;  // LSL
};

struct SpcFigures {
    int total = 0;           // N
    int subgroupSize = 0;    // n (0 when there are no values)
    int subgroupCount = 0;   // k
    std::optional<double> usl, lsl;
    std::optional<double> max, min;
    std::optional<double> mean;        // X̄̄
    std::optional<double> rangeMean;   // R̄
    std::optional<double> uclX, lclX, uclR, lclR;
    std::optional<double> sigma;
    std::optional<double> cp, cpk, ca;
    std::vector<double> subgroupMeans;
    std::vector<double> subgroupRanges;
};

// `sampleSize` > 0 is the operator's subgroup size; 0 (or less) lets the default rule choose.
// Limits given the wrong way round are swapped.
SpcFigures computeSpc(std::span<const double> values, int sampleSize, SpcLimits limits);

// The figures as "key value" lines in the order the command line prints them: total, n, subgroups,
// usl, lsl, max, min, mean, rbar, ucl_x, lcl_x, ucl_r, lcl_r, sigma, cp, cpk, ca ("%.12g"; "n/a" for
// a figure not defined — with no values, everything but the total).
std::vector<std::string> spcKeyValueLines(const SpcFigures& f);

// The statistics column of a chart: "Total : …", " N : …", "Max : …", "Min : …", "AVG : …", "Ca : …",
// "Cp : …", "Cpk : …", " σ : …" ("n/a" for a figure not defined).
std::vector<std::string> spcColumnLines(const SpcFigures& f);

}  // namespace z9::reports
