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

#include "reports/basic_data.h"
#include "reports/paged_document.h"
#include "reports/spc_statistics.h"

namespace z9::reports {

inline constexpr const char* kChartFooter = "Page %d/%d    VORTANE ZETA900 SYSTEM...";

// The statistics column's lines: "Total : …", " N : …", "Max : …", "Min : …", "AVG : …", "Ca : …",
// "Cp : …", "Cpk : …", " σ : …".
std::vector<std::string> spcColumnLines(const SpcFigures& f);

struct XRChartSetup {
    BasicData basic;
    double dotsPerMm = 600 / 25.4;
};

class XRChart : public PagedDocument {
public:
    // Kind 31: one characteristic.
    XRChart(XRChartSetup setup, std::string name, SpcFigures figures);
    // Kind 3: the X deviations above, the Y deviations below.
    XRChart(XRChartSetup setup, SpcFigures dx, SpcFigures dy);

    // The target's resolution (before layout): the chart tab's 4 dots/mm, a printer's or a PDF's.
    void setDotsPerMm(double dotsPerMm) { setup_.dotsPerMm = dotsPerMm; }

    int layout(Canvas& canvas) override;
    int pageCount() const override { return 1; }
    void drawPage(Canvas& canvas, int page) override;

private:
    struct Block;
    void drawBlock(Canvas& c, const Block& b);
    void drawLimitLine(Canvas& c, const char* label, double value, double y, bool centre);
    double x(double mm) const { return mm * setup_.dotsPerMm; }
    double y(double mm) const { return top_ + mm * setup_.dotsPerMm; }

    XRChartSetup setup_;
    bool holes_ = false;
    std::string name_;
    SpcFigures first_, second_;
    double top_ = 0.0;     // frame top, dots
    double bottom_ = 0.0;  // frame bottom, dots
    double footerHeight_ = 0.0;
};

}  // namespace z9::reports
