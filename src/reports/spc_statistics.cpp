/*
 * Computes the figures of an X-bar/R chart for one sample and turns them into text. computeSpc
 * splits the values into consecutive subgroups, of the operator's size or as GetXRChartSampleData
 * chooses. From the subgroup means and ranges it derives the grand mean and mean range, takes the
 * control limits from the factors GetXRChartA2_D3_D4 gives, computes σ from all values and Ca, Cp
 * and Cpk from the limits. spcKeyValueLines and spcColumnLines only read the returned SpcFigures,
 * so a figure computeSpc leaves empty is printed as "n/a".
 */
#include "reports/spc_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "geometry/chart_factors.h"

namespace z9::reports {
namespace {

// An empty value gives "n/a"; a present one is printed with the given printf format, snprintf
// cutting it to the 64-byte buffer.
std::string fixed(const char* format, const std::optional<double>& v) {
    if (!v) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, format, *v);
    return buf;
}

std::string line(const char* label, std::string value) { return std::string(label) + value; }

}  // namespace

SpcFigures computeSpc(std::span<const double> values, int sampleSize, SpcLimits limits) {
    SpcFigures f;
    // The swap comes before usl and lsl are stored, so they always hold usl ≥ lsl and the half
    // width and Cp below come out positive; with only one limit given nothing is swapped.
    if (limits.upper && limits.lower && *limits.lower > *limits.upper) std::swap(limits.upper, limits.lower);
    f.usl = limits.upper;
    f.lsl = limits.lower;
    f.total = static_cast<int>(values.size());
    // With no values only the limits and a total of 0 are set; subgroupSize and subgroupCount stay
    // 0.
    if (values.empty()) return f;

    int n = 0, k = 0;
    if (sampleSize > 0) {
        n = sampleSize;
        // k is the ceiling of N / n: 23 values with n = 5 give k = 5, the last subgroup holding 3
        // values.
        k = static_cast<int>((values.size() + static_cast<std::size_t>(n) - 1) / static_cast<std::size_t>(n));
    } else {
        // With sampleSize 0 or less, GetXRChartSampleData sets both n and k from the total.
        GetXRChartSampleData(f.total, n, k);
    }
    f.subgroupSize = n;
    f.subgroupCount = k;

    double lo = values.front(), hi = values.front();
    f.subgroupMeans.reserve(static_cast<std::size_t>(k));
    f.subgroupRanges.reserve(static_cast<std::size_t>(k));
    // Subgroups are taken in list order, and end is clipped to the sample's size, so the last
    // group may be short and its mean divides by its own count.
    for (std::size_t start = 0; start < values.size(); start += static_cast<std::size_t>(n)) {
        const std::size_t end = std::min(values.size(), start + static_cast<std::size_t>(n));
        double sum = 0.0, gMin = values[start], gMax = values[start];
        for (std::size_t i = start; i < end; ++i) {
            sum += values[i];
            gMin = std::min(gMin, values[i]);
            gMax = std::max(gMax, values[i]);
        }
        f.subgroupMeans.push_back(sum / static_cast<double>(end - start));
        f.subgroupRanges.push_back(gMax - gMin);
        lo = std::min(lo, gMin);
        hi = std::max(hi, gMax);
    }
    f.max = hi;
    f.min = lo;

    // The grand mean is the mean of the subgroup means, so a short last group weighs as much as a
    // full one: values 1..7 with n = 3 give means 2, 5, 7 and a grand mean of 4.667, not 4.
    double meanSum = 0.0, rangeSum = 0.0;
    for (double m : f.subgroupMeans) meanSum += m;
    for (double r : f.subgroupRanges) rangeSum += r;
    // groups is at least 1 here because an empty sample returned earlier.
    const double groups = static_cast<double>(f.subgroupMeans.size());
    const double mean = meanSum / groups;
    const double rbar = rangeSum / groups;
    f.mean = mean;
    f.rangeMean = rbar;

    double a2 = 0, d3 = 0, d4 = 0;
    // The four control limits are set only when the factor table has factors for n; otherwise all
    // four stay empty.
    if (GetXRChartA2_D3_D4(n, a2, d3, d4)) {
        f.uclX = mean + a2 * rbar;
        f.lclX = mean - a2 * rbar;
        f.uclR = d4 * rbar;
        f.lclR = d3 * rbar;
    }

    // σ is taken about the grand mean computed above, not the plain mean of the values, with N −
    // 1; a single value leaves it empty.
    if (f.total >= 2) {
        double ss = 0.0;
        for (double v : values) ss += (v - mean) * (v - mean);
        const double sigma = std::sqrt(ss / static_cast<double>(f.total - 1));
        if (std::isfinite(sigma)) f.sigma = sigma;
    }

    // Ca needs both limits and a positive width; Cp and Cpk also need σ > 0. USL 10, LSL 0, mean 6
    // and σ 1 give Ca = (6 − 5) / 5 = 0.2, Cp = 10 / 6 = 1.667 and Cpk = min(6 / 3, 4 / 3) =
    // 1.333.
    if (f.usl && f.lsl) {
        const double usl = *f.usl, lsl = *f.lsl;
        const double halfWidth = (usl - lsl) / 2.0;
        if (halfWidth > 0.0) f.ca = (mean - (usl + lsl) / 2.0) / halfWidth;
        if (f.sigma && *f.sigma > 0.0) {
            const double s3 = 3.0 * *f.sigma;
            f.cp = (usl - lsl) / (2.0 * s3);
            f.cpk = std::min((mean - lsl) / s3, (usl - mean) / s3);
        }
    }
    return f;
}

std::vector<std::string> spcKeyValueLines(const SpcFigures& f) {
    std::vector<std::string> out;
    auto add = [&](const char* key, const std::optional<double>& v) {
        char buf[64];
        if (v) std::snprintf(buf, sizeof buf, "%s %.12g", key, *v);
        else std::snprintf(buf, sizeof buf, "%s n/a", key);
        out.emplace_back(buf);
    };
    // With no values n, subgroups, usl and lsl are printed as "n/a" even when limits were given;
    // the other figures are already empty then.
    const bool any = f.total > 0;
    out.push_back("total " + std::to_string(f.total));
    add("n", any ? std::optional<double>(f.subgroupSize) : std::nullopt);
    add("subgroups", any ? std::optional<double>(f.subgroupCount) : std::nullopt);
    add("usl", any ? f.usl : std::nullopt);
    add("lsl", any ? f.lsl : std::nullopt);
    add("max", f.max);
    add("min", f.min);
    add("mean", f.mean);
    add("rbar", f.rangeMean);
    add("ucl_x", f.uclX);
    add("lcl_x", f.lclX);
    add("ucl_r", f.uclR);
    add("lcl_r", f.lclR);
    add("sigma", f.sigma);
    add("cp", f.cp);
    add("cpk", f.cpk);
    add("ca", f.ca);
    return out;
}

std::vector<std::string> spcColumnLines(const SpcFigures& f) {
    char total[32], n[32];
    // Total and N are left-justified to fixed widths so the column's values line up; N shows 0
    // when there are no values.
    std::snprintf(total, sizeof total, "%-7d", f.total);
    std::snprintf(n, sizeof n, "%-5d", f.subgroupSize);
    return {line("Total : ", total),
            line(" N : ", n),
            line("Max : ", fixed("%-7.3f", f.max)),
            line("Min : ", fixed("%-7.3f", f.min)),
            line("AVG : ", fixed("%-7.3f", f.mean)),
            line("Ca : ", fixed("%-7.3f", f.ca)),
            line("Cp : ", fixed("%-7.3f", f.cp)),
            line("Cpk : ", fixed("%-7.3f", f.cpk)),
            line(" \xCF\x83 : ", fixed("%-7.4f", f.sigma))};
}

}  // namespace z9::reports
