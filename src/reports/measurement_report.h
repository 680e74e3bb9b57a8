#pragma once
// The measurement report: the report header, the column title and rule lines, one line per record
// that is not excluded (the lines of the report file), the optional size summary, and on every page
// the footer "Page p/P  date  time  VORTANE ZETA900 SYSTEM...".
//
// Page 1 holds L1 = (page height − header height) / h − 5 lines (at least 0), every other page
// L2 = page height / h − 3 (at least 1), h being the height of the report text font; a page breaks
// before a line that does not fit, so a list that fills its last page exactly has no empty page.
// The layout keeps only the first record of each page: drawing page p scans from there.
#include <optional>
#include <string>
#include <vector>

#include "data/measure_list.h"
#include "data/report_file.h"
#include "data/report_format.h"
#include "reports/basic_data.h"
#include "reports/paged_document.h"
#include "shell/units.h"

namespace z9::reports {

// Date and time of the footers.
struct PrintTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    static PrintTime now();
    // "YYYY-MM-DD HH:MM:SS"; nothing for another form or an impossible date.
    static std::optional<PrintTime> parse(const std::string& text);
};

inline constexpr const char* kJobTitle = "VORTANE ZETA900 SYSTEM";
inline constexpr const char* kZeroReference = "CAM_X and CAM_Y value couldn't be zero.";

struct MeasurementReportSetup {
    ReportFormat format;
    DisplayState display;
    ReportOptions options;
    BasicData basic;
    bool sizeSummary = false;  // the configuration's printRange
    PrintTime time;
    double dotsPerMm = 600 / 25.4;  // of the target
};

// The four summary rows' statistics of one parity of record indexes (excluded records skipped).
struct SummaryRow {
    int count = 0;
    double max = 0, min = 0, average = 0, range = 0, percent = 0;  // display unit
};
// The two rows (even indexes, odd indexes) of value1 in the display unit; percent against the two
// references.
std::array<SummaryRow, 2> sizeSummary(const MeasureList& list, const DisplayState& display, double referenceEven,
                                      double referenceOdd);
// The six summary lines (two blank lines, title, rule, " Y 軸 …", " X 軸 …").
std::vector<std::string> sizeSummaryLines(const std::array<SummaryRow, 2>& rows, int decimals);

class MeasurementReport : public PagedDocument {
public:
    MeasurementReport(const MeasureList& list, MeasurementReportSetup setup);

    int layout(Canvas& canvas) override;
    int pageCount() const override { return pages_; }
    void drawPage(Canvas& canvas, int page) override;

    // After layout: records printed, the line height and the lines of the first and other pages.
    int records() const { return records_; }
    double lineHeight() const { return h_; }
    double headerHeight() const { return headerHeight_; }
    int firstPageLines() const { return l1_; }
    int otherPageLines() const { return l2_; }
    // The message the layout raised for the operator (a zero reference of the size summary), or "".
    const std::string& warning() const { return warning_; }

    // Page count for `lines` lines with L1 lines on page 1 and L2 on the others.
    static int pagesFor(int lines, int firstPageLines, int otherPageLines);

private:
    void drawFooter(Canvas& canvas, int page);

    const MeasureList& list_;
    MeasurementReportSetup setup_;
    std::vector<int> columns_;
    std::optional<IdIndex> ids_;
    std::vector<std::string> summary_;
    // First list position of every page's records (list count when the page has none).
    std::vector<int> pageFirst_;
    int records_ = 0;
    int pages_ = 1;
    int l1_ = 0, l2_ = 1;
    double h_ = 1, headerHeight_ = 0;
    int height_ = 0;
    std::string warning_;
};

}  // namespace z9::reports
