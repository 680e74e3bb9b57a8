#pragma once
// Pictures of how far the holes of a measured drill program lie from their nominal places: the radar
// chart (kind 4), the histogram of the X and Y deviations with their capability figures (kind 5) and
// the plan views of the board with arrows (kind 6) or circles (kind 7). Record i is compared with
// standard entry i; each chart is one page (chart_page.h) and drawing it changes nothing.
#include <array>
#include <vector>

#include "reports/chart_page.h"
#include "reports/spc_statistics.h"

namespace z9::reports {

// One hole: measured centre and diameter, nominal centre and diameter, µm.
struct HolePair {
    double x = 0, y = 0, d = 0;
    double stdX = 0, stdY = 0, stdD = 0;
    double dx() const { return x - stdX; }
    double dy() const { return y - stdY; }
};

// The six ring thresholds t0 … t5 (display unit), ascending.
using RadarRings = std::array<double, 6>;
inline constexpr RadarRings kDefaultRings{0.025, 0.050, 0.075, 0.10, 0.125, 0.150};

// The rings after edit `edited` (0–5) was left with its new value in `rings`: a negative value
// becomes 0, the others are pulled into order from the edited one outward, and a last ring of 0
// becomes 0.005.
RadarRings normaliseRings(RadarRings rings, int edited);

// Radar bins: the first i with distance <= t_i (0–5), else 6 (beyond t5). Deviations in the display unit.
int radarBin(double dx, double dy, const RadarRings& rings);
// Histogram bins 0–13 of one deviation (display unit) as the bin table sets them.
int histogramBin(double d, const RadarRings& rings);
// Counts per millimetre of the histogram's count axes: (largest count + 16) / 80.
double histogramCountScale(int largestCount);

struct HoleChartInput {
    std::vector<HolePair> holes;
    double unitFactor = 1000.0;  // µm per display unit
    double xyUp = 0.010, xyLow = -0.010;  // X,Y tolerance, display unit
    RadarRings rings = kDefaultRings;
    int sample = 0;  // subgroup size of the histogram; 0: chosen from the count
};

class RadarChart : public ChartPage {
public:
    RadarChart(ChartSetup setup, HoleChartInput input);
    const std::array<int, 7>& bins() const { return bins_; }

protected:
    void drawChart(Canvas& c) override;

private:
    HoleChartInput in_;
    std::array<int, 7> bins_{};
};

class HistogramChart : public ChartPage {
public:
    HistogramChart(ChartSetup setup, HoleChartInput input);
    const std::array<int, 14>& xBins() const { return xBins_; }
    const std::array<int, 14>& yBins() const { return yBins_; }
    double countScale() const { return countScale_; }
    const SpcFigures& xFigures() const { return fx_; }
    const SpcFigures& yFigures() const { return fy_; }

protected:
    void drawChart(Canvas& c) override;

private:
    void drawPlot(Canvas& c, double topMm, const std::array<int, 14>& bins);
    HoleChartInput in_;
    std::array<int, 14> xBins_{}, yBins_{};
    double countScale_ = 0.2;
    SpcFigures fx_, fy_;
};

class DeviationChart : public ChartPage {
public:
    // `arrows`: deviation chart 1 (kind 6); else chart 2 (kind 7) with circles.
    DeviationChart(ChartSetup setup, HoleChartInput input, bool arrows);
    int layout(Canvas& canvas) override;
    // Dots per micrometre of the plan (after layout) and the holes out of tolerance.
    double scale() const { return scale_; }
    int outOfTolerance() const { return out_; }

protected:
    void drawChart(Canvas& c) override;

private:
    HoleChartInput in_;
    bool arrows_;
    double scale_ = 0.0, x0_ = 0.0, y0_ = 0.0;
    int out_ = 0;
};

}  // namespace z9::reports
