/*
 * Lays out and draws a paged list of the measure records that are not excluded, one fixed-font
 * line each. The list can be followed by a size summary that splits records by even and odd list
 * position, and each page ends with a footer carrying the print time. layout must run before
 * drawPage: it measures the header and line height, counts records, builds the summary, sets the
 * page capacities l1_ and l2_ and the first record of each page, and creates ids_, which drawPage
 * dereferences.
 */
#include "reports/measurement_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "reports/print_fonts.h"
#include "reports/report_header.h"

namespace z9::reports {

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

PrintTime PrintTime::now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Accepts exactly "YYYY-MM-DD hh:mm:ss": the text must be 19 characters and %n must show all 19
// consumed. The date must exist, so "2023-02-29 10:00:00" is rejected because 2023 is not a leap
// year.
std::optional<PrintTime> PrintTime::parse(const std::string& text) {
    PrintTime t;
    int used = 0;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &used) != 6 ||
        used != 19)
        return std::nullopt;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] ||
        (t.month == 2 && t.day == 29 && !leapYear(t.year)) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

// Records are split by the parity of their list position, and excluded ones still count toward it:
// positions 0, 2 and 4 go to row 0, and 1, 3 and 5 to row 1. Values are in the display unit.
// percent is the average against that row's reference, so 10.2 against 10 gives 102, and a zero
// reference gives 0.
std::array<SummaryRow, 2> sizeSummary(const MeasureList& list, const DisplayState& d, double refEven, double refOdd) {
    std::array<SummaryRow, 2> rows{};
    std::array<double, 2> sum{};
    for (int p = 0; p < list.count(); ++p) {
        const MeasureRecord& r = list.at(p);
        if (r.excluded != 0) continue;
        SummaryRow& row = rows[static_cast<std::size_t>(p % 2)];
        const double v = r.value1 / d.unitFactor;
        row.max = row.count == 0 ? v : std::max(row.max, v);
        row.min = row.count == 0 ? v : std::min(row.min, v);
        sum[static_cast<std::size_t>(p % 2)] += v;
        ++row.count;
    }
    const double refs[2] = {refEven, refOdd};
    for (std::size_t i = 0; i < 2; ++i) {
        SummaryRow& row = rows[i];
        if (row.count == 0) continue;
        row.average = sum[i] / row.count;
        row.range = row.max - row.min;
        row.percent = refs[i] != 0 ? row.average * 100 / refs[i] : 0;
    }
    return rows;
}

// Gives six lines: two blank lines, the heading, the rule and the two rows.
std::vector<std::string> sizeSummaryLines(const std::array<SummaryRow, 2>& rows, int decimals) {
    std::vector<std::string> lines{"", "", " Item       Max        Min        Average     Range     尺寸百份比",
                                   "======  ==========  ==========  ==========  ==========  =========="};
    // Row 0, the even positions, is printed under the first name and row 1 under the second; a row
    // without records shows "-" in every column.
    const char* names[2] = {" Y 軸 ", " X 軸 "};
    for (std::size_t i = 0; i < 2; ++i) {
        const SummaryRow& r = rows[i];
        auto v = [&](double x) { return r.count == 0 ? std::string("-") : formatValue(decimals, x); };
        const std::string pct = r.count == 0 ? std::string("-") : formatValue(3, r.percent);
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s  %10s  %10s  %10s  %10s  %10s%%", names[i], v(r.max).c_str(),
                      v(r.min).c_str(), v(r.average).c_str(), v(r.range).c_str(), pct.c_str());
        lines.emplace_back(buf);
    }
    return lines;
}

MeasurementReport::MeasurementReport(const MeasureList& list, MeasurementReportSetup setup)
    : list_(list), setup_(std::move(setup)) {}

// Counts pages when page 1 holds l1 lines and later pages hold l2 (at least 1): 100 lines with l1
// 40 and l2 55 need (60 + 54) / 55 + 1 = 3 pages.
int MeasurementReport::pagesFor(int lines, int l1, int l2) {
    if (lines <= l1) return 1;
    l2 = std::max(1, l2);
    return (lines - l1 + l2 - 1) / l2 + 1;
}

int MeasurementReport::layout(Canvas& c) {
    columns_ = setup_.format.columns();
    ids_.emplace(list_);
    height_ = c.height();
    headerHeight_ = reportHeader(c, setup_.basic, setup_.dotsPerMm, false);
    c.setFont(fixedFont(setup_.basic.points(Size::ReportText)));
    h_ = std::max(1.0, c.textHeight());
    // Page 1 keeps five lines free besides the header, which covers its title and rule lines and
    // the footer; later pages keep three.
    l1_ = std::max(0, static_cast<int>(std::floor((height_ - headerHeight_) / h_)) - 5);
    l2_ = std::max(1, static_cast<int>(std::floor(height_ / h_)) - 3);

    records_ = 0;
    for (int p = 0; p < list_.count(); ++p) records_ += list_.at(p).excluded == 0 ? 1 : 0;

    summary_.clear();
    warning_.clear();
    if (setup_.sizeSummary) {
        double refEven = 0, refOdd = 0;
        parseNumber(setup_.basic[Value::FormNo], refEven);
        parseNumber(setup_.basic[Value::QcCharacter], refOdd);
        // Both references must be nonzero; otherwise the summary is left out and only warning_ is
        // set.
        if (refEven == 0 || refOdd == 0) warning_ = kZeroReference;
        else summary_ = sizeSummaryLines(sizeSummary(list_, setup_.display, refEven, refOdd), setup_.display.decimals);
    }
    const int lines = records_ + static_cast<int>(summary_.size());
    pages_ = pagesFor(lines, l1_, l2_);

    // The first record of every page.
    pageFirst_.assign(static_cast<std::size_t>(pages_) + 1, list_.count());
    int line = 0, page = 1;
    pageFirst_[1] = 0;
    for (int p = 0; p < list_.count(); ++p) {
        if (list_.at(p).excluded != 0) continue;
        const int pageOfLine = line < l1_ ? 1 : (line - l1_) / l2_ + 2;
        if (pageOfLine != page) {
            // Every page after the previous one up to this line's page, capped at pages_, starts
            // at this record.
            for (int q = page + 1; q <= pageOfLine && q <= pages_; ++q) pageFirst_[static_cast<std::size_t>(q)] = p;
            page = pageOfLine;
        }
        ++line;
    }
    return pages_;
}

void MeasurementReport::drawFooter(Canvas& c, int page) {
    const PrintTime& t = setup_.time;
    char buf[160];
    std::snprintf(buf, sizeof buf, "Page %d/%d  %04d/%02d/%02d  %02d:%02d:%02d  VORTANE ZETA900 SYSTEM...", page, pages_,
                  t.year, t.month, t.day, t.hour, t.minute, t.second);
    c.setFont(fixedFont(setup_.basic.points(Size::ReportText)));
    // The footer is centred at half the header line width, one line height above the page bottom.
    c.text(kHeaderLineMm * setup_.dotsPerMm / 2, height_ - h_, buf, TextAlign::Centre);
}

void MeasurementReport::drawPage(Canvas& c, int page) {
    if (page < 1 || page > pages_) return;
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    c.setBrush(Brush{});
    double y;
    int firstLine;
    int capacity;
    if (page == 1) {
        reportHeader(c, setup_.basic, setup_.dotsPerMm, true);
        c.setFont(fixedFont(setup_.basic.points(Size::ReportText)));
        y = headerHeight_;
        c.text(0, y, reportTitleLine(setup_.format));
        c.text(0, y + h_, reportRuleLine(setup_.format));
        y += 2 * h_;
        firstLine = 0;
        capacity = l1_;
    } else {
        c.setFont(fixedFont(setup_.basic.points(Size::ReportText)));
        y = h_;
        firstLine = l1_ + (page - 2) * l2_;
        capacity = l2_;
    }
    // Records: from the page's first one, counting the running number from the page's first line.
    int line = firstLine;
    int drawn = 0;
    // The running number continues from the page's first line, so numbering follows on across
    // pages while excluded records are skipped.
    for (int p = pageFirst_[static_cast<std::size_t>(page)]; p < list_.count() && drawn < capacity; ++p) {
        if (list_.at(p).excluded != 0) continue;
        ++line;
        c.text(0, y, reportRecordLine(list_, columns_, p, line, setup_.display, setup_.options, &*ids_));
        y += h_;
        ++drawn;
    }
    // Summary lines after the records.
    for (int i = std::max(0, firstLine + drawn - records_); drawn < capacity && i < static_cast<int>(summary_.size()); ++i) {
        // Blank summary lines only move y down.
        if (!summary_[static_cast<std::size_t>(i)].empty()) c.text(0, y, summary_[static_cast<std::size_t>(i)]);
        y += h_;
        ++drawn;
    }
    drawFooter(c, page);
}

}  // namespace z9::reports
