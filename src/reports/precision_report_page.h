#pragma once
// The printed table precision report: the title block and 50 rows on page 1, 58 rows on every
// further page, "Page n/m" at the foot of each; Courier New, black, positions in millimetres from
// the top left of the printable area, 12-point lines.
#include "coords/acs_report.h"
#include "reports/paged_document.h"

namespace z9::reports {

class PrecisionReportDocument : public PagedDocument {
public:
    // `dotsPerMm`: canvas units per millimetre of the target.
    PrecisionReportDocument(const PrecisionReport& report, const ReportTitle& title, double dotsPerMm)
        : report_(report), title_(title), dpm_(dotsPerMm) {}
    int layout(Canvas& canvas) override;
    int pageCount() const override { return report_.pageCount(); }
    void drawPage(Canvas& canvas, int page) override;

private:
    double mm(double v) const { return v * dpm_; }
    double line() const { return 12.0 / 72.0 * 25.4 * dpm_; }
    const PrecisionReport& report_;
    const ReportTitle& title_;
    double dpm_;
};

// The print job's title.
inline constexpr const char* kPrecisionJobTitle = "VORTANE ZETA900 SYSTEM";

}  // namespace z9::reports
