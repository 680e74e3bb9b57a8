#pragma once
// The hole-position reports of a measured drill program against its standard places: the tool
// summary (kind 1), the hole report (kind 2) and the hole inspection list (kind 12). Each is a paged
// document: the report header on page 1 (the inspection list has its own heading instead), the
// table's head again on every page, and the footer "Page p/P    VORTANE ZETA900 SYSTEM..." two line
// heights above the page bottom. Judgements are made in micrometres; a value on a limit passes.
#include <optional>
#include <string>
#include <vector>

#include "programs/cnc_standard.h"
#include "reports/basic_data.h"
#include "reports/paged_document.h"
#include "shell/units.h"

namespace z9::reports {

// One row of the tool summary: the records named as the tool, against its nominal and tolerance.
struct ToolSummary {
    std::string tool;
    double nominal = 0, up = 0, low = 0;  // µm
    int count = 0, ng = 0;
    std::optional<double> average, max, min;  // µm; empty without records
    bool pass() const { return average && *average >= nominal + low && *average <= nominal + up; }
};
std::vector<ToolSummary> toolSummaries(const programs::Comparison& comparison, const MeasureList& list);

struct HoleReportSetup {
    int kind = 2;  // 1, 2 or 12
    BasicData basic;
    DisplayState display;
    double dotsPerMm = 600 / 25.4;
};

class HoleReport : public PagedDocument {
public:
    // `comparison` (built on `list`) must outlive the report.
    HoleReport(const programs::Comparison& comparison, const MeasureList& list, HoleReportSetup setup);

    int layout(Canvas& canvas) override;
    int pageCount() const override { return pages_; }
    void drawPage(Canvas& canvas, int page) override;
    // Table rows (tools or holes) and the inspection list's OK and NG counts.
    int rows() const { return kind() == 1 ? static_cast<int>(tools_.size()) : comparison_.count(); }
    int okCount() const { return ok_; }
    int ngCount() const { return ng_; }

private:
    int kind() const { return setup_.kind; }
    void drawHead(Canvas& c, double& y, int page);
    void drawRow(Canvas& c, double& y, int line);
    void drawCells(Canvas& c, double y, const std::vector<double>& widths, const std::vector<std::string>& texts);
    std::string number(double micrometres) const;

    const programs::Comparison& comparison_;
    const MeasureList& list_;
    HoleReportSetup setup_;
    std::vector<ToolSummary> tools_;
    // The inspection list's body: group lines (record −1 − index of the name) and record lines.
    std::vector<std::string> lines_;
    int ok_ = 0, ng_ = 0;
    double h_ = 0, header_ = 0, height_ = 0;
    int perFirst_ = 1, perOther_ = 1, headLines_ = 0, pages_ = 1;
};

}  // namespace z9::reports
