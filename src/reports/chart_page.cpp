/*
 * Lays out and draws the single chart page and gives the charts helpers for the footer, the
 * signature strip and a statistics column. layout must run before drawPage, because it measures
 * the header and the 10-point footer and fixes top_ and bottom_, on which y, bottom and bottomMm
 * depend.
 */
#include "reports/chart_page.h"

#include <algorithm>
#include <cstdio>

#include "reports/print_fonts.h"
#include "reports/report_header.h"

namespace z9::reports {

int ChartPage::layout(Canvas& c) {
    const double header = reportHeader(c, setup_.basic, setup_.dotsPerMm, false);
    c.setFont(proportionalFont(10));
    footerHeight_ = c.textHeight();
    top_ = header + 2.0 * setup_.dotsPerMm;
    // At 4 dots/mm, a 297 mm page whose header ends at 100 mm puts B at 102 + 200 = 302 mm, below
    // the page, rather than three footer heights above its bottom.
    bottom_ = std::max(c.height() - 3.0 * footerHeight_, top_ + minimumHeightMm() * setup_.dotsPerMm);
    return 1;
}

void ChartPage::drawPage(Canvas& c, int page) {
    if (page != 1) return;
    reportHeader(c, setup_.basic, setup_.dotsPerMm, true);
    // Every chart starts with an empty brush and a thin black pen.
    c.setBrush(Brush{});
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    drawChart(c);
}

void ChartPage::drawFooter(Canvas& c, double yDots, double centreMm) {
    char footer[96];
    // Both numbers are fixed at 1, matching the page count of one.
    std::snprintf(footer, sizeof footer, kChartFooter, 1, 1);
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    c.setFont(proportionalFont(10));
    c.text(mm(centreMm), yDots, footer, TextAlign::Centre);
}

void ChartPage::drawSignatures(Canvas& c, double leftMm, double topMm, bool box) {
    c.setBrush(Brush{});
    c.setPen(Pen{Color{0, 0, 0}, std::max(1.0, dpm() / 4)});
    if (box) c.rectangle(mm(leftMm), y(topMm), mm(leftMm + 185), bottom_);
    else c.line(mm(leftMm), y(topMm), mm(leftMm + 185), y(topMm));
    // Dividers at 61.5 and 123 mm make three cells, one per signature.
    c.line(mm(leftMm + 61.5), y(topMm), mm(leftMm + 61.5), bottom_);
    c.line(mm(leftMm + 123), y(topMm), mm(leftMm + 123), bottom_);
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    c.setFont(proportionalFont(12));
    c.text(mm(leftMm + 2), y(topMm + 2), "Approver :");
    c.text(mm(leftMm + 62.5), y(topMm + 2), "Checker :");
    c.text(mm(leftMm + 125), y(topMm + 2), "Inspector :");
}

void ChartPage::drawStatisticsColumn(Canvas& c, double leftMm, double topMm, const std::string& title,
                                     const SpcFigures& figures) {
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    c.setFont(proportionalFont(12));
    const double th = c.textHeight();
    c.text(mm(leftMm + 20), y(topMm), title, TextAlign::Centre);
    double ty = y(topMm) + th + 2 * dpm();
    for (const std::string& line : spcColumnLines(figures)) {
        c.text(mm(leftMm + 2), ty, line);
        ty += th + 2 * dpm();
    }
}

}  // namespace z9::reports
