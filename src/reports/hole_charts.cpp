/*
 * Counts and draws three hole-deviation charts: a radar of distances from nominal, X and Y
 * histograms with their SPC figures, and a map of nominal and measured holes. Deviations are
 * divided by the unit factor into display units and binned against six rings that normaliseRings
 * keeps nondecreasing. The constructors fill the bins, and DeviationChart::layout fits its scale
 * to the page. Each drawChart then works in millimetres from the chart top.
 */
#include "reports/hole_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "geometry/plane.h"
#include "reports/print_fonts.h"

namespace z9::reports {
namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};
constexpr Color kLime{0, 255, 0};
constexpr Color kGreen{0, 128, 0};
constexpr Color kPurple{128, 0, 128};
constexpr Color kYellow{255, 255, 0};

std::string format(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

}  // namespace

// Non-finite rings become 0 and t[j] is raised to at least 0. Rings above j are then raised, and
// rings below lowered, to meet their neighbour, so all six end nondecreasing. Example:
// {1,2,3,4,5,6} with t[2] at 4.5 gives {1,2,4.5,4.5,5,6}; with t[2] at 0.5 it gives
// {0.5,0.5,0.5,4,5,6}. An outer ring of exactly 0 becomes 0.005.
RadarRings normaliseRings(RadarRings t, int j) {
    j = std::clamp(j, 0, 5);
    for (double& v : t)
        if (!std::isfinite(v)) v = 0.0;
    if (t[j] < 0) t[j] = 0;
    for (int i = j; i <= 4; ++i)
        if (t[i] > t[i + 1]) t[i + 1] = t[i];
    for (int i = j; i >= 1; --i)
        if (t[i] < t[i - 1]) t[i - 1] = t[i];
    if (t[5] == 0) t[5] = 0.005;
    return t;
}

// Bin i is the first ring whose radius reaches the distance from nominal, and bin 6 lies beyond
// the outer ring: with rings {1,…,6}, dx 3 and dy 4 give 5 and bin 4. A NaN distance falls in 6.
int radarBin(double dx, double dy, const RadarRings& t) {
    const double d = std::hypot(dx, dy);
    for (int i = 0; i < 6; ++i)
        if (d <= t[static_cast<std::size_t>(i)]) return i;
    return 6;
}

// Fourteen bins mirrored about zero: 0 below -t[5], 1–5 between the negative rings, 6 from -t[0]
// to just under 0, 7 from 0 to t[0], 8–12 between the positive rings, and 13 above t[5]. With
// rings {1,…,6}, -2.5 falls in bin 4 and 2.5 in bin 9; NaN falls in 13.
int histogramBin(double d, const RadarRings& t) {
    if (d < -t[5]) return 0;
    if (d < 0) {
        for (int b = 1; b <= 5; ++b)
            if (d < -t[static_cast<std::size_t>(5 - b)]) return b;
        return 6;
    }
    if (d <= t[0]) return 7;
    for (int b = 8; b <= 12; ++b)
        if (d <= t[static_cast<std::size_t>(b - 7)]) return b;
    return 13;
}

// Counts per millimetre of bar: the largest bar is largest·80/(largest+16) mm, always under the 80
// mm axis. A largest count of 64 gives 1.0, so each hole adds 1 mm and the labels run from 0 to
// 80.
double histogramCountScale(int largestCount) { return (std::max(0, largestCount) + 16) / 80.0; }

// --- radar ---

RadarChart::RadarChart(ChartSetup setup, HoleChartInput input) : ChartPage(std::move(setup)), in_(std::move(input)) {
    // The deviations are divided into display units, the rings' units.
    for (const HolePair& h : in_.holes) ++bins_[static_cast<std::size_t>(
        radarBin(h.dx() / in_.unitFactor, h.dy() / in_.unitFactor, in_.rings))];
}

void RadarChart::drawChart(Canvas& c) {
    constexpr double L = 10.0;
    const RadarRings& t = in_.rings;
    // Puts the outer ring at a 70 mm radius; a non-positive outer ring gives 0 and collapses the
    // plot onto the centre.
    const double s = t[5] > 0 ? 70.0 / t[5] : 0.0;  // mm per display unit
    const double thick = std::max(1.0, dpm() * 2.0 / 3.0);
    c.setPen(Pen{kBlack, thick});
    c.rectangle(mm(L + 5), y(0), mm(L + 175), y(170));
    c.setPen(Pen{kBlack, 1.0});
    c.rectangle(mm(L), y(173), mm(L + 180), y(189));
    c.line(mm(L), y(181), mm(L + 180), y(181));
    // Eight 22.5 mm columns sit under the square, with headings above the 181 mm line and counts
    // below it.
    for (int i = 1; i <= 7; ++i) c.line(mm(L + 22.5 * i), y(173), mm(L + 22.5 * i), y(189));

    const double cx = L + 90, cy = 85;
    constexpr std::array<Color, 6> ringColour{kBlack, kBlue, kRed, kPurple, kLime, kYellow};
    // Outermost first, so smaller rings are drawn over larger ones.
    for (int i = 5; i >= 0; --i) {
        const double r = t[static_cast<std::size_t>(i)] * s;
        c.setPen(Pen{ringColour[static_cast<std::size_t>(i)], std::max(1.0, dpm() / 4)});
        c.ellipse(mm(cx - r), y(cy - r), mm(cx + r), y(cy + r));
    }
    c.setPen(Pen{kRed, 1.0});
    c.line(mm(cx - 80), y(cy), mm(cx + 80), y(cy));
    c.line(mm(cx), y(cy - 80), mm(cx), y(cy + 80));
    c.setPen(Pen{kBlack, 1.0});
    c.setFont(proportionalFont(10));
    for (double ti : t) c.text(mm(cx + 2), y(cy - ti * s - 2) - c.textHeight() / 2, format("%-6.3f", ti));

    // The holes; one beyond the square is counted but not drawn.
    const double r = dpm() / 3.0;
    c.setBrush(Brush{kBlack, true});
    for (const HolePair& h : in_.holes) {
        const double px = cx + h.dx() / in_.unitFactor * s, py = cy - h.dy() / in_.unitFactor * s;
        if (!std::isfinite(px) || !std::isfinite(py) || px < L + 5 || px > L + 175 || py < 0 || py > 170) continue;
        c.ellipse(mm(px) - r, y(py) - r, mm(px) + r, y(py) + r);
    }
    c.setBrush(Brush{});

    c.setFont(proportionalFont(12));
    int total = 0;
    for (int i = 0; i < 8; ++i) {
        const double centre = mm(L + 22.5 * i + 11.25);
        std::string head = i < 6 ? format("<= %-6.3f", t[static_cast<std::size_t>(i)])
                                 : i == 6 ? format("> %-6.3f", t[5]) : std::string("Total");
        // Column 7 shows the sum of bins 0–6, which is every hole.
        const int count = i < 7 ? bins_[static_cast<std::size_t>(i)] : total;
        total += i < 7 ? count : 0;
        c.text(centre, y(175), head, TextAlign::Centre);
        c.text(centre, y(183), std::to_string(count), TextAlign::Centre);
    }
    drawFooter(c, bottom() + footerHeight());
    drawSignatures(c, L - 5, bottomMm() - 25, true);
}

// --- histogram ---

HistogramChart::HistogramChart(ChartSetup setup, HoleChartInput input)
    : ChartPage(std::move(setup)), in_(std::move(input)) {
    std::vector<double> dx, dy;
    dx.reserve(in_.holes.size());
    dy.reserve(in_.holes.size());
    for (const HolePair& h : in_.holes) {
        dx.push_back(h.dx() / in_.unitFactor);
        dy.push_back(h.dy() / in_.unitFactor);
        ++xBins_[static_cast<std::size_t>(histogramBin(dx.back(), in_.rings))];
        ++yBins_[static_cast<std::size_t>(histogramBin(dy.back(), in_.rings))];
    }
    const SpcLimits limits{in_.xyUp, in_.xyLow};
    fx_ = computeSpc(dx, in_.sample, limits);
    fy_ = computeSpc(dy, in_.sample, limits);
    // One scale from the larger count of both axes, so equal bar heights mean equal counts in X
    // and Y.
    const int largest = std::max(*std::max_element(xBins_.begin(), xBins_.end()),
                                 *std::max_element(yBins_.begin(), yBins_.end()));
    countScale_ = histogramCountScale(largest);
}

void HistogramChart::drawPlot(Canvas& c, double topMm, const std::array<int, 14>& bins) {
    constexpr double L = 5.0;
    // The baseline is 88 mm below the plot top; the count axis rises 80 mm from it in sixteen 5 mm
    // steps.
    const double base = topMm + 88;
    c.setPen(Pen{kBlack, 1.0});
    c.line(mm(L + 53), y(topMm + 4), mm(L + 53), y(base));
    c.line(mm(L + 53), y(base), mm(L + 178), y(base));
    for (int i = 0; i <= 14; ++i) c.line(mm(L + 56 + 8 * i), y(base - 1), mm(L + 56 + 8 * i), y(base + 1));
    c.setFont(proportionalFont(10));
    const double th = c.textHeight();
    for (int p = 0; p <= 16; ++p) {
        const double tick = base - 5.0 * p;
        if (p > 0) c.line(mm(L + 51), y(tick), mm(L + 54), y(tick));
        // A tick's label is the count that a bar of that height stands for: with countScale_ 0.25,
        // the 20 mm tick reads 5.0.
        const double value = p * 5 * countScale_;
        const double e = value < 10 ? 3 : value < 100 ? 2 : value < 1000 ? 1 : 0;
        c.text(mm(L + 42 + e), y(tick - 2) - th / 2, format("%.1f", value));
    }
    c.text(mm(L + 42), y(topMm + 1), "Hole Count");
    c.text(mm(L + 41), y(topMm + 90), "Deviation");

    const RadarRings& t = in_.rings;
    for (int b = 0; b < 14; ++b) {
        std::string label;
        if (b == 0) label = format("<%6.3f", -t[5]);
        else if (b <= 5) label = format("%6.3f", -t[static_cast<std::size_t>(6 - b)]);
        else if (b == 6) label = format("%6.3f", -t[0]);
        else if (b == 7) label = format("%6.3f", t[0]);
        else if (b <= 12) label = format("%6.3f", t[static_cast<std::size_t>(b - 7)]);
        else label = format(">%6.3f", t[5]);
        // Odd bins are labelled on the first row and even bins one text height lower, so
        // neighbouring 8 mm labels don't overlap.
        const bool firstRow = b == 7 || b == 9 || b == 11 || b == 13 || b == 5 || b == 3 || b == 1;
        c.text(mm(L + 60 + 8 * b), y(base + 1) + (firstRow ? 0.0 : th), label, TextAlign::Centre);
        const double height = bins[static_cast<std::size_t>(b)] / countScale_;
        if (bins[static_cast<std::size_t>(b)] > 0)
            c.rectangle(mm(L + 56 + 8 * b), y(base - height), mm(L + 64 + 8 * b), y(base));
    }
}

void HistogramChart::drawChart(Canvas& c) {
    constexpr double L = 5.0;
    c.setPen(Pen{kBlack, std::max(1.0, dpm() / 4)});
    c.rectangle(mm(L), y(0), mm(L + 185), y(195));
    // The frame splits at 98 mm into the X and Y halves, and at 40 mm into statistics and plot.
    c.line(mm(L), y(98), mm(L + 185), y(98));
    c.line(mm(L + 40), y(0), mm(L + 40), y(195));
    drawStatisticsColumn(c, L, 2, "X - Axis", fx_);
    drawStatisticsColumn(c, L, 100, "Y - Axis", fy_);
    drawPlot(c, 0, xBins_);
    drawPlot(c, 98, yBins_);
    drawFooter(c, bottom() + footerHeight());
    // Keeps the strip's top at or below the frame's 195 mm bottom.
    drawSignatures(c, L, std::max(bottomMm() - 25, 195.0), true);
}

// --- deviation charts ---

DeviationChart::DeviationChart(ChartSetup setup, HoleChartInput input, bool arrows)
    : ChartPage(std::move(setup)), in_(std::move(input)), arrows_(arrows) {}

int DeviationChart::layout(Canvas& c) {
    // Runs first because bottomMm below needs the bottom it sets.
    ChartPage::layout(c);
    double left = 0, right = 0, low = 0, high = 0;
    bool any = false;
    // A non-finite diameter counts as a point; a non-finite centre is skipped.
    auto include = [&](double cx, double cy, double d) {
        const double r = std::isfinite(d) ? std::abs(d) / 2 : 0.0;
        if (!std::isfinite(cx) || !std::isfinite(cy)) return;
        if (!any) left = cx - r, right = cx + r, low = cy - r, high = cy + r, any = true;
        left = std::min(left, cx - r);
        right = std::max(right, cx + r);
        low = std::min(low, cy - r);
        high = std::max(high, cy + r);
    };
    for (const HolePair& h : in_.holes) {
        include(h.x, h.y, h.d);
        include(h.stdX, h.stdY, h.stdD);
    }
    double w = right - left, hgt = high - low;
    if (w <= 0 && hgt <= 0) {  // one point: a millimetre square about it
        left -= 500, right += 500, low -= 500, high += 500;
        w = hgt = 1000;
    }
    // Half the margin goes on each side; it is the larger of 5% of the width and a fixed fraction
    // of the height.
    const double m = std::max(0.05 * w, 0.057626923298565 * hgt);
    // The plot stops 25 mm above B, where the signature strip starts, but keeps at least 10 mm.
    const double plotHeight = std::max(bottomMm() - 25, 10.0);
    // One scale in dots per unit serves both axes, the smaller of the two fits, so circles stay
    // round. At 4 dots/mm, a 1000 × 500 box with 170 mm of plot height gives 740/1050 ≈ 0.70,
    // below 680/550.
    scale_ = std::min(mm(185) / (w + m), mm(plotHeight) / (hgt + m));
    x0_ = left - m / 2;
    y0_ = high + m / 2;
    out_ = 0;
    // The tolerances go back from display units to raw deviation units; a reversed pair is
    // swapped.
    double up = in_.xyUp * in_.unitFactor, lowTol = in_.xyLow * in_.unitFactor;
    if (lowTol > up) std::swap(up, lowTol);
    for (const HolePair& h : in_.holes)
        if (h.dx() > up || h.dx() < lowTol || h.dy() > up || h.dy() < lowTol) ++out_;
    return 1;
}

void DeviationChart::drawChart(Canvas& c) {
    constexpr double L = 5.0;
    // The footer sits 1 mm below B rather than one footer height below.
    drawFooter(c, bottom() + dpm());
    c.setPen(Pen{kBlack, std::max(1.0, dpm() / 4)});
    c.rectangle(mm(L), y(0), mm(L + 185), bottom());
    drawSignatures(c, L, bottomMm() - 25, false);

    double up = in_.xyUp * in_.unitFactor, lowTol = in_.xyLow * in_.unitFactor;
    if (lowTol > up) std::swap(up, lowTol);
    auto at = [&](double px, double py) {
        return PointF{static_cast<double>(ftoi45(mm(L) + (px - x0_) * scale_)),
                      static_cast<double>(ftoi45(top() + (y0_ - py) * scale_))};
    };
    const double halfMm = dpm() / 2;
    for (const HolePair& h : in_.holes) {
        const bool out = h.dx() > up || h.dx() < lowTol || h.dy() > up || h.dy() < lowTol;
        const Color colour = out ? kRed : kGreen;
        const PointF nominal = at(h.stdX, h.stdY);
        if (arrows_) {
            // A deviation under 0.001 on both axes gets only a black dot.
            if (std::abs(h.dx()) >= 0.001 || std::abs(h.dy()) >= 0.001) {
                // The direction of the deviation itself: a few micrometres round to the same dot.
                const PointF toward{nominal.x + h.dx(), nominal.y - h.dy()};
                const ArrowHead a = arrowHead(nominal, toward, mm(4), 45.0, mm(2));
                c.setPen(Pen{colour, 1.0});
                c.ellipse(nominal.x - halfMm, nominal.y - halfMm, nominal.x + halfMm, nominal.y + halfMm);
                c.line(nominal.x, nominal.y, a.tip.x, a.tip.y);
                c.line(a.tip.x, a.tip.y, a.barb1.x, a.barb1.y);
                c.line(a.tip.x, a.tip.y, a.barb2.x, a.barb2.y);
            } else {
                c.setPen(Pen{kBlack, 1.0});
                c.ellipse(nominal.x - halfMm, nominal.y - halfMm, nominal.x + halfMm, nominal.y + halfMm);
            }
        } else {
            // The measured circle is drawn in black, and the nominal circle in red when out of
            // tolerance, else green.
            const PointF measured = at(h.x, h.y);
            const double rm = std::abs(h.d) / 2 * scale_, rn = std::abs(h.stdD) / 2 * scale_;
            c.setPen(Pen{kBlack, 1.0});
            c.ellipse(measured.x - rm, measured.y - rm, measured.x + rm, measured.y + rm);
            c.setPen(Pen{colour, 1.0});
            c.ellipse(nominal.x - rn, nominal.y - rn, nominal.x + rn, nominal.y + rn);
        }
    }
}

}  // namespace z9::reports
