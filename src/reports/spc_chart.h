#pragma once
// The X-bar/R control charts as one printed page: the report header, a frame 185 mm wide, the
// statistics column, the X-bar chart and the R chart with their centre and control lines, the
// subgroup points, the boxes for causes and signatures, and the footer. Kind 31 charts one
// characteristic; kind 3 charts the X and the Y deviations of the holes of a drill program in two
// blocks. Every length is in millimetres from the top-left corner of the canvas (the printable area)
// and from the header's bottom, turned into dots with the target's dots per millimetre, so the chart
// tab, the printer and the PDF file draw the same page. A figure that is not defined is "n/a" in the
// column and its line is not drawn.
#include <string>

#include "reports/chart_page.h"
#include "reports/spc_statistics.h"

namespace z9::reports {

class XRChart : public ChartPage {
public:
    // Kind 31: one characteristic.
    XRChart(ChartSetup setup, std::string name, SpcFigures figures);
    // Kind 3: the X deviations above, the Y deviations below.
    XRChart(ChartSetup setup, SpcFigures dx, SpcFigures dy);
    // The figures drawn: the characteristic's (or the X deviations'), then the Y deviations'.
    const SpcFigures& firstFigures() const { return first_; }
    const SpcFigures& secondFigures() const { return second_; }

protected:
    void drawChart(Canvas& canvas) override;

private:
    struct Block;
    void drawBlock(Canvas& c, const Block& b);
    void drawLimitLine(Canvas& c, const char* label, double value, double y, bool centre);
    double x(double v) const { return mm(v); }

    bool holes_ = false;
    std::string name_;
    SpcFigures first_, second_;
};

}  // namespace z9::reports
