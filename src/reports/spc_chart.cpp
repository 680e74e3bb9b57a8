/*
 * Draws the X-bar/R page. drawChart lays out the frame, the dividing rules and the cause and
 * signature boxes, then calls drawBlock once, or twice for holes, with fixed millimetre positions.
 * drawBlock draws the statistics column and both charts' axes. When there are samples, it scales
 * each chart to its points and control limits, then draws the subgroup ticks and numbers, the
 * limit lines through drawLimitLine, and the joined points.
 */
#include "reports/spc_chart.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "reports/print_fonts.h"

namespace z9::reports {
namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};

// One chart's vertical mapping: values from lo to hi over `span` millimetres above `base`.
struct Scale {
    double lo = 0.0, hi = 0.0, base = 0.0, span = 0.0;
    // A value maps linearly upward from base: with lo 1, hi 3, base 56 and span 30, the value 2
    // lands at 41 mm. When hi equals lo, every value lies on the base.
    double mm(double v) const { return hi > lo ? base - (v - lo) * span / (hi - lo) : base; }
};

Scale scaleOf(const std::vector<double>& points, std::optional<double> upper, std::optional<double> lower,
              double base, double span) {
    Scale s{0.0, 0.0, base, span};
    if (points.empty()) return s;
    s.hi = *std::max_element(points.begin(), points.end());
    s.lo = *std::min_element(points.begin(), points.end());
    // The range is widened to the control limits so their lines fall within the plotted span.
    if (upper) s.hi = std::max(s.hi, *upper);
    if (lower) s.lo = std::min(s.lo, *lower);
    return s;
}

}  // namespace

// Where one block's parts lie, in millimetres below the frame top.
struct XRChart::Block {
    std::string title;
    const SpcFigures* figures;
    double columnTop;             // statistics column
    double xTop, xBase;           // X-bar chart: axis top, scale base (the plot spans 30 mm above it)
    double xAxisBottom;
    double rTop, rBase, rAxisBottom;
    double xNumbers, rNumbers;    // subgroup numbers
};

XRChart::XRChart(ChartSetup setup, std::string name, SpcFigures figures)
    : ChartPage(std::move(setup)), name_(std::move(name)), first_(std::move(figures)) {}

XRChart::XRChart(ChartSetup setup, SpcFigures dx, SpcFigures dy)
    : ChartPage(std::move(setup)), holes_(true), first_(std::move(dx)), second_(std::move(dy)) {}

void XRChart::drawLimitLine(Canvas& c, const char* label, double value, double yDots, bool centre) {
    // Centre lines are red and dashed, control lines blue and solid; the pen is at least one dot
    // wide.
    c.setPen(Pen{centre ? kRed : kBlue, std::max(1.0, dpm() / 6)});
    if (centre) {
        // Dashes are 4 mm long and start every 8 mm, the last one cut at 160 mm.
        for (double from = 60.0; from < 160.0; from += 8.0) c.line(x(from), yDots, x(std::min(from + 4.0, 160.0)), yDots);
    } else {
        c.line(x(60), yDots, x(160), yDots);
    }
    c.setFont(proportionalFont(10));
    // The label and the value are raised 2.5 mm plus half a text height above the line.
    const double above = yDots - 2.5 * dpm() - c.textHeight() / 2;
    c.text(x(162), above, label);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%8.3lf", value);
    c.text(x(42), above, buf);
}

void XRChart::drawBlock(Canvas& c, const Block& b) {
    const SpcFigures& f = *b.figures;
    const double dpm = ChartPage::dpm();
    drawStatisticsColumn(c, 0, b.columnTop + 2, b.title, f);

    // Axes: down the left side at 60 mm, along the bottom to 170 mm.
    c.setPen(Pen{kBlack, std::max(1.0, dpm / 6)});
    c.line(x(60), y(b.xTop), x(60), y(b.xAxisBottom));
    c.line(x(60), y(b.xAxisBottom), x(170), y(b.xAxisBottom));
    c.line(x(60), y(b.rTop), x(60), y(b.rAxisBottom));
    c.line(x(60), y(b.rAxisBottom), x(170), y(b.rAxisBottom));
    // With no samples, only the empty axes are drawn.
    if (f.total == 0) return;

    const Scale xs = scaleOf(f.subgroupMeans, f.uclX, f.lclX, b.xBase, 30.0);
    const Scale rs = scaleOf(f.subgroupRanges, f.uclR, f.lclR, b.rBase, 20.0);
    const int k = static_cast<int>(f.subgroupMeans.size());
    // Subgroups are spread over 102 mm starting at 60 mm: with 25 of them the step is 4.08 mm.
    auto at = [&](int j) { return 60.0 + j * 102.0 / k; };

    // Subgroup numbers and ticks.
    c.setFont(proportionalFont(10));
    for (int j = 0; j < k; ++j) {
        c.line(x(at(j)), y(b.xAxisBottom), x(at(j)), y(b.xAxisBottom - 1));
        c.line(x(at(j)), y(b.rAxisBottom), x(at(j)), y(b.rAxisBottom - 1));
        // Past 16 subgroups only odd numbers are printed, though every subgroup keeps its tick.
        if (k > 16 && j % 2 == 1) continue;
        char num[16];
        std::snprintf(num, sizeof num, "%2d", j + 1);
        // Two-digit numbers move left 2 mm instead of 3.
        const double shift = j + 1 >= 10 ? 2.0 : 3.0;
        c.text(x(at(j) - shift), y(b.xNumbers), num);
        c.text(x(at(j) - shift), y(b.rNumbers), num);
    }

    // Centre and control lines.
    if (f.mean) drawLimitLine(c, "CL", *f.mean, y(xs.mm(*f.mean)), true);
    if (f.uclX) drawLimitLine(c, "UCL", *f.uclX, y(xs.mm(*f.uclX)), false);
    if (f.lclX) drawLimitLine(c, "LCL", *f.lclX, y(xs.mm(*f.lclX)), false);
    if (f.rangeMean) drawLimitLine(c, "CL", *f.rangeMean, y(rs.mm(*f.rangeMean)), true);
    if (f.uclR) drawLimitLine(c, "UCL", *f.uclR, y(rs.mm(*f.uclR)), false);
    if (f.lclR) drawLimitLine(c, "LCL", *f.lclR, y(rs.mm(*f.lclR)), false);

    // The points, joined.
    const double r = 2.0 / 3.0 * dpm;
    c.setPen(Pen{kBlack, std::max(1.0, dpm / 6)});
    c.setBrush(Brush{kBlack, true});
    // Both series are indexed up to the mean count k, so the ranges need at least as many entries.
    for (const auto& [points, scale] : {std::pair{&f.subgroupMeans, &xs}, std::pair{&f.subgroupRanges, &rs}}) {
        std::vector<PointF> path;
        path.reserve(points->size());
        for (int j = 0; j < k; ++j) path.push_back({x(at(j)), y(scale->mm((*points)[static_cast<std::size_t>(j)]))});
        // A single point gives a dot with no joining line.
        if (path.size() > 1) c.polyline(path);
        for (const PointF& p : path) c.ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
    }
    // The brush is reset so later shapes aren't filled.
    c.setBrush(Brush{});
}

void XRChart::drawChart(Canvas& c) {
    const double dpm = ChartPage::dpm();
    c.setPen(Pen{kBlack, std::max(1.0, dpm / 4)});
    const double bottomMm = ChartPage::bottomMm();
    c.rectangle(x(0), top(), x(185), bottom());
    // The rule at 160 mm closes the charts above the cause boxes. The rule 25 mm above the bottom
    // starts the signature row, which is split in three at 61.5 and 123 mm.
    c.line(x(0), y(160), x(185), y(160));
    c.line(x(0), y(bottomMm - 25), x(185), y(bottomMm - 25));
    c.line(x(40), top(), x(40), y(160));
    c.line(x(80), y(160), x(80), y(bottomMm - 25));
    c.line(x(61.5), y(bottomMm - 25), x(61.5), bottom());
    c.line(x(123), y(bottomMm - 25), x(123), bottom());
    // Kind 3 adds a rule at 80 mm between its two blocks.
    if (holes_) c.line(x(0), y(80), x(185), y(80));

    if (holes_) {
        drawBlock(c, Block{"X - Axis", &first_, 0, 2, 36, 40, 45, 68, 72, 42, 74});
        drawBlock(c, Block{"Y - Axis", &second_, 80, 82, 116, 120, 125, 148, 152, 122, 154});
    } else {
        drawBlock(c, Block{name_, &first_, 0, 22, 56, 60, 95, 118, 122, 62, 124});
    }

    c.setPen(Pen{kBlack, 1.0});
    c.setFont(proportionalFont(12));
    c.text(x(2), y(162), "Cause of Error :");
    c.text(x(82), y(162), "Emergency Processing and Improvement Method :");
    c.text(x(2), y(bottomMm - 23), "Approver :");
    c.text(x(62.5), y(bottomMm - 23), "Checker :");
    c.text(x(125), y(bottomMm - 23), "Inspector :");

    drawFooter(c, bottom() + footerHeight(), 92.5);
}

}  // namespace z9::reports
