#pragma once
// The page every SPC and hole chart is drawn on: the report header at the top, the chart area from
// 2 mm below it down to B, three footer heights above the page bottom, and the footer line
// "Page 1/1    VORTANE ZETA900 SYSTEM...". Lengths are millimetres turned into dots with the target's
// dots per millimetre, so the chart tab (4 dots/mm), a printer and a PDF file draw the same page.
#include "reports/basic_data.h"
#include "reports/paged_document.h"
#include "reports/spc_statistics.h"

namespace z9::reports {

inline constexpr const char* kChartFooter = "Page %d/%d    VORTANE ZETA900 SYSTEM...";
// The chart tab's paint box.
inline constexpr int kChartTabWidth = 840, kChartTabHeight = 1188;
inline constexpr double kChartTabDotsPerMm = 4.0;

struct ChartSetup {
    BasicData basic;
    double dotsPerMm = 600 / 25.4;
};

class ChartPage : public PagedDocument {
public:
    explicit ChartPage(ChartSetup setup) : setup_(std::move(setup)) {}
    // The target's resolution (before layout).
    void setDotsPerMm(double dotsPerMm) { setup_.dotsPerMm = dotsPerMm; }

    int layout(Canvas& canvas) override;
    int pageCount() const override { return 1; }
    void drawPage(Canvas& canvas, int page) override;

protected:
    // Draws the chart below the header (the header is drawn already).
    virtual void drawChart(Canvas& canvas) = 0;
    // The least height the chart needs (mm): a header too tall for the page pushes B down past the
    // page bottom rather than squeezing the chart to nothing.
    virtual double minimumHeightMm() const { return 200.0; }

    double dpm() const { return setup_.dotsPerMm; }
    double mm(double v) const { return v * setup_.dotsPerMm; }   // horizontal, from the area's left
    double y(double v) const { return top_ + v * setup_.dotsPerMm; }  // below the chart top
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    double bottomMm() const { return (bottom_ - top_) / setup_.dotsPerMm; }
    double footerHeight() const { return footerHeight_; }
    // The footer text centred at `centreMm` (the 196 mm line's middle unless told) at `yDots`.
    void drawFooter(Canvas& canvas, double yDots, double centreMm = 98.0);
    // The signature strip: a box from `leftMm` to `leftMm` + 185 mm (the page's text "Approver :",
    // "Checker :", "Inspector :" 2 mm below its top) whose top is `topMm` below the chart top.
    void drawSignatures(Canvas& canvas, double leftMm, double topMm, bool box);
    // A statistics column 40 mm wide from `leftMm`: the title centred at `topMm`, the figures' nine
    // lines below it, 2 mm from the left and one text height plus 2 mm apart.
    void drawStatisticsColumn(Canvas& canvas, double leftMm, double topMm, const std::string& title,
                              const SpcFigures& figures);

private:
    ChartSetup setup_;
    double top_ = 0.0, bottom_ = 0.0, footerHeight_ = 0.0;
};

}  // namespace z9::reports
