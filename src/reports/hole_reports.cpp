/*
 * Builds three paged table reports from one comparison and its measure list, chosen by kind. Kind
 * 1 turns records into per-tool summaries in the constructor, kind 12 formats every hole into
 * finished text lines in the constructor, and kind 2 reads comparison rows while drawing. layout
 * must run before drawPage, because it measures the header and line height on the canvas and fixes
 * how many body lines page 1 and later pages hold. drawPage then draws the header on page 1, the
 * repeated head, one row per body line of that page's slice and the footer.
 */
#include "reports/hole_reports.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "reports/chart_page.h"
#include "reports/print_fonts.h"
#include "reports/report_header.h"

namespace z9::reports {
namespace {

constexpr double kTableLeftMm = 5.0;
constexpr double kListLeftMm = 3.0;
constexpr const char* kDashLine =
    "----------------------------------------------------------------------------------";

// Each width set is in millimetres and sums to 192, the width drawCells rules its top and bottom
// lines across, so the last vertical line meets their ends.
const std::vector<double> kToolWidths{10, 18, 12, 17, 19, 17, 18, 19, 17, 17, 17, 11};
const std::vector<std::string> kToolHead{"Tool", "Nominal", "Count", "Avg.", "Deviation", "Up Tol.",
                                         "Low Tol.", "Pass/Fail", "Max.", "Min.", "Range", "NG"};
// The first hole head row spans groups of the second: Nominal covers X, Y and DIA (15 + 15 + 13 =
// 43), Deviation three 13 mm cells (39), DIA TOL. the Up and Low cells (12 + 12 = 24) and Result
// three 11 mm cells (33).
const std::vector<double> kHoleWidths1{10, 43, 43, 39, 24, 33};
const std::vector<std::string> kHoleHead1{"Hole", "Nominal", "Actual", "Deviation", "DIA TOL.", "Result"};
const std::vector<double> kHoleWidths2{10, 15, 15, 13, 15, 15, 13, 13, 13, 13, 12, 12, 11, 11, 11};
const std::vector<std::string> kHoleHead2{"", "X", "Y", "DIA", "X", "Y", "DIA", "X", "Y", "DIA", "Up", "Low", "X", "Y", "DIA"};

std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// The English texts are chosen only when FormNo parses as the whole number 1; anything else, an
// empty value included, gives the other-language texts.
bool englishForm(const BasicData& b) {
    int form = 0;
    return parseWholeInt(b[Value::FormNo], form) && form == 1;
}

// Gives part's share of whole as a percentage with two decimals, for example 3 of 8 gives "37.50";
// a whole of zero or less gives "-" instead of dividing.
std::string percent(int part, int whole) {
    if (whole <= 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.2lf", 100.0 * part / whole);
    return buf;
}

}  // namespace

// Makes one row per tolerance tool, in tolerance order, filled from the records whose name equals
// the tool; records naming no tool are skipped. The average is set only afterwards and only for
// rows with records, so a tool without records keeps empty optionals.
std::vector<ToolSummary> toolSummaries(const programs::Comparison& comparison, const MeasureList& list) {
    std::vector<ToolSummary> out;
    std::unordered_map<std::string, std::size_t> byName;
    for (const programs::ToolTolerance& t : comparison.tolerance().tools) {
        // With a repeated tool name, emplace keeps the first index, so all its records go to the
        // first row and the later row stays at zero.
        byName.emplace(t.tool, out.size());
        out.push_back({t.tool, t.diameter, t.up, t.low, 0, 0, std::nullopt, std::nullopt, std::nullopt});
    }
    std::vector<double> sums(out.size(), 0.0);
    for (int i = 0; i < list.count(); ++i) {
        const auto it = byName.find(list.at(i).nameText());
        if (it == byName.end()) continue;
        ToolSummary& s = out[it->second];
        const double d = list.at(i).value1;
        sums[it->second] += d;
        ++s.count;
        s.max = s.max ? std::max(*s.max, d) : d;
        s.min = s.min ? std::min(*s.min, d) : d;
        // The limits are inclusive: with nominal 500, up 10 and low -10, both 510 and 490 pass,
        // while 510.5 counts as NG.
        if (d > s.nominal + s.up || d < s.nominal + s.low) ++s.ng;
    }
    for (std::size_t t = 0; t < out.size(); ++t)
        if (out[t].count > 0) out[t].average = sums[t] / out[t].count;
    return out;
}

HoleReport::HoleReport(const programs::Comparison& comparison, const MeasureList& list, HoleReportSetup setup)
    : comparison_(comparison), list_(list), setup_(std::move(setup)) {
    if (kind() == 1) tools_ = toolSummaries(comparison_, list_);
    // The inspection list's body is formatted once here; the other kinds keep no text lines.
    if (kind() != 12) return;
    const double up = comparison_.tolerance().xyUp / setup_.display.unitFactor;
    std::string group;
    char buf[256];
    // A group line with the name is inserted whenever a record's name differs from the previous
    // record's, so a name that returns after another starts a new group. Records are read by
    // comparison index, which relies on the comparison being built on this list.
    for (int i = 0; i < comparison_.count(); ++i) {
        const std::string name = list_.at(i).nameText();
        if (i == 0 || name != group) {
            lines_.push_back("       " + name);
            group = name;
        }
        const programs::ComparisonRow r = comparison_.row(i);
        // A hole is OK when neither X nor Y is out; the diameter does not enter this list's
        // judgement.
        const bool ok = !r.outX && !r.outY;
        (ok ? ok_ : ng_) += 1;
        const double f = setup_.display.unitFactor;
        // Positions and deviations are divided by unitFactor into the display unit, and the
        // tolerance shown after the sign is xyUp alone.
        std::snprintf(buf, sizeof buf, "%4d   X%-8.3lf Y%-8.3lf X%-8.3lf Y%-8.3lf \xC2\xB1%-7.3lf X%-8.3lf Y%-8.3lf  %s", i + 1,
                      r.stdX / f, r.stdY / f, r.x / f, r.y / f, up, r.dx / f, r.dy / f, ok ? "OK" : "NG");
        lines_.emplace_back(buf);
    }
    const bool english = englishForm(setup_.basic);
    // After the hole lines come the counts with their percentages of all holes, a judgement line,
    // nine blank lines and the sign-off line; in the non-English form the sign-off line ends with
    // the Material value.
    const int holes = ok_ + ng_;
    lines_.emplace_back(kDashLine);
    lines_.push_back("          OK       " + std::to_string(ok_) + "        " + percent(ok_, holes) +
                     "\xEF\xB9\xAA             NG       " + std::to_string(ng_) + "        " + percent(ng_, holes) +
                     "\xEF\xB9\xAA");
    lines_.emplace_back(english ? "  Judge : " : "  \xE5\x88\xA4\xE5\xAE\x9A\xEF\xBC\x9A");
    for (int i = 0; i < 9; ++i) lines_.emplace_back();
    lines_.push_back(english ? "                      Checked By :                Inspected By: "
                             : "                          \xE5\xAF\xA9 \xE6\xA0\xB8\xEF\xBC\x9A         "
                               "\xE6\xAA\xA2\xE9\xA9\x97\xE5\x93\xA1\xEF\xBC\x9A          "
                               "\xE8\xA1\xA8\xE6\xA0\xBC\xE7\xB7\xA8\xE8\x99\x9F\xEF\xBC\x9A" +
                                   setup_.basic[Value::Material]);
}

// Converts micrometres to the display unit with three decimals, for example 12500 with unitFactor
// 1000 gives "12.500".
std::string HoleReport::number(double micrometres) const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%6.3lf", micrometres / setup_.display.unitFactor);
    return buf;
}

// Sets the header height, line height h_, head line count and per-page capacities from the canvas,
// then the page count; drawPage depends on every one of them.
int HoleReport::layout(Canvas& c) {
    const double dpm = setup_.dotsPerMm;
    height_ = c.height();
    // The inspection list's header is the company line in its own font plus one fixed-font line
    // and a 2 mm gap, matching what drawPage draws there; its two head lines are the dash line and
    // the column heading.
    if (kind() == 12) {
        c.setFont(proportionalFont(setup_.basic.points(Size::Company), true));
        header_ = c.textHeight();
        c.setFont(fixedFont(11));
        header_ += c.textHeight() + 2 * dpm;
        h_ = c.textHeight();
        headLines_ = 2;
    } else {
        header_ = reportHeader(c, setup_.basic, dpm, false);
        c.setFont(proportionalFont(12));
        h_ = c.textWidth("Tool") > 0 ? c.textHeight() : 1.0;
        // Kind 1 repeats one cell row as its head, and kind 2 repeats two.
        headLines_ = kind() == 1 ? 1 : 2;
    }
    // Holding h_ to at least one dot keeps the capacity divisions below finite.
    h_ = std::max(h_, 1.0);
    // Lines a page holds after its repeated head; a page always takes at least one body line, so
    // a header taller than the page cannot stop the report.
    const int firstExtra = kind() == 2 ? 1 : 0;  // the tolerance line above the first table
    perFirst_ = std::max(0, static_cast<int>((height_ - header_) / h_) - 3 - headLines_ - firstExtra);
    perOther_ = std::max(1, static_cast<int>(height_ / h_) - 3 - headLines_);
    const int body = kind() == 12 ? static_cast<int>(lines_.size()) : rows();
    // For example, kind 2 with a 6600-dot page, h_ 100 and a 1500-dot header gives 51 − 3 − 2 − 1
    // = 45 rows on page 1 and 66 − 3 − 2 = 61 on later pages, so 200 rows need 1 + (155 + 60) / 61
    // = 4 pages.
    pages_ = body <= perFirst_ ? 1 : 1 + (body - perFirst_ + perOther_ - 1) / perOther_;
    return pages_;
}

// Draws one table row at y: rules above and below across 192 mm from the table margin, a vertical
// line before each cell and after the last, and each text centred in its cell. texts needs at
// least as many entries as widths.
void HoleReport::drawCells(Canvas& c, double y, const std::vector<double>& widths, const std::vector<std::string>& texts) {
    const double dpm = setup_.dotsPerMm;
    double x = kTableLeftMm;
    c.line(x * dpm, y, (x + 192) * dpm, y);
    c.line(x * dpm, y + h_, (x + 192) * dpm, y + h_);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        c.line(x * dpm, y, x * dpm, y + h_);
        c.text((x + widths[i] / 2) * dpm, y, texts[i], TextAlign::Centre);
        x += widths[i];
    }
    c.line(x * dpm, y, x * dpm, y + h_);
}

// Draws the head that repeats on every page and moves y past it. The lines drawn here must match
// headLines_ from layout, and the kind 2 tolerance line on page 1 matches firstExtra.
void HoleReport::drawHead(Canvas& c, double& y, int page) {
    const double dpm = setup_.dotsPerMm;
    if (kind() == 12) {
        c.setFont(fixedFont(11));
        c.text(kListLeftMm * dpm, y, kDashLine);
        y += h_;
        c.text(kListLeftMm * dpm, y,
               englishForm(setup_.basic)
                   ? "  No.     Theory Value        Actual Value    Tolerance      Difference      NG/OK"
                   : "  No.    \xE7\x90\x86    \xE8\xAB\x96    \xE5\x80\xBC      \xE6\xAA\xA2    \xE9\xA9\x97    "
                     "\xE5\x80\xBC     \xE5\x85\xAC\xE5\xB7\xAE\xE5\x80\xBC     \xE8\xAA\xA4    \xE5\xB7\xAE    "
                     "\xE5\x80\xBC    NG/OK");
        y += h_;
        return;
    }
    c.setFont(proportionalFont(12));
    if (kind() == 1) {
        drawCells(c, y, kToolWidths, kToolHead);
        y += h_;
        return;
    }
    if (page == 1) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "X,Y TOLERANCE : %+7.3lf / %+7.3lf", comparison_.tolerance().xyUp / setup_.display.unitFactor,
                      comparison_.tolerance().xyLow / setup_.display.unitFactor);
        c.text(kTableLeftMm * dpm, y, buf);
        y += h_;
    }
    drawCells(c, y, kHoleWidths1, kHoleHead1);
    y += h_;
    drawCells(c, y, kHoleWidths2, kHoleHead2);
    y += h_;
}

void HoleReport::drawRow(Canvas& c, double& y, int line) {
    if (kind() == 12) {
        c.text(kListLeftMm * setup_.dotsPerMm, y, lines_[static_cast<std::size_t>(line)]);
    } else if (kind() == 1) {
        const ToolSummary& t = tools_[static_cast<std::size_t>(line)];
        // A tool without records has no average, extremes or judgement: "-".
        const bool any = t.count > 0 && t.average && t.max && t.min;
        const std::string none = "-";
        drawCells(c, y, kToolWidths,
                  {t.tool, number(t.nominal), std::to_string(t.count), any ? number(*t.average) : none,
                   any ? number(*t.average - t.nominal) : none, number(t.up), number(t.low),
                   any ? (t.pass() ? "Pass" : "Fail") : none, any ? number(*t.max) : none, any ? number(*t.min) : none,
                   any ? number(*t.max - *t.min) : none, std::to_string(t.ng)});
    } else {
        // Each hole row shows nominal, actual and deviation values plus the row's own limits, and
        // judges X, Y and DIA separately from its out flags; the number is four digits counted
        // from 1, so index 6 shows "0007".
        const programs::ComparisonRow r = comparison_.row(line);
        char no[16];
        std::snprintf(no, sizeof no, "%04d", line + 1);
        auto pf = [](bool out) { return std::string(out ? "Fail" : "Pass"); };
        drawCells(c, y, kHoleWidths2,
                  {no, number(r.stdX), number(r.stdY), number(r.stdD), number(r.x), number(r.y), number(r.d),
                   number(r.dx), number(r.dy), number(r.dd), number(r.up), number(r.low), pf(r.outX), pf(r.outY),
                   pf(r.outD)});
    }
    y += h_;
}

void HoleReport::drawPage(Canvas& c, int page) {
    // Pages outside 1..pages_ draw nothing.
    if (page < 1 || page > pages_) return;
    const double dpm = setup_.dotsPerMm;
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    c.setBrush(Brush{});
    double y = 0;
    if (page == 1) {
        if (kind() == 12) {
            c.setFont(proportionalFont(setup_.basic.points(Size::Company), true));
            c.text(98 * dpm, 0, setup_.basic[Value::Company], TextAlign::Centre);
            y = c.textHeight();
            c.setFont(fixedFont(11));
            // The name, parts number and unit use only the first line of labels 0, 1 and 8 as
            // their captions.
            const std::string name = firstLine(setup_.basic.labels[0]) + " " + setup_.basic[Value::Name];
            const std::string parts = firstLine(setup_.basic.labels[1]) + " " + setup_.basic[Value::PartsNo];
            const std::string unit = firstLine(setup_.basic.labels[8]) + " " + setup_.basic[Value::Unit];
            c.text(kListLeftMm * dpm, y, name);
            // The parts text starts 50 mm past the list margin, or later when the name plus two
            // spaces is wider, so a long name does not run into it.
            c.text(std::max((kListLeftMm + 50) * dpm, kListLeftMm * dpm + c.textWidth(name + "  ")), y, parts);
            c.text(196 * dpm, y, unit, TextAlign::Right);
        } else {
            reportHeader(c, setup_.basic, dpm, true);
        }
        // Page 1's body starts at the header height measured in layout, whichever heading was
        // drawn.
        y = header_;
    }
    drawHead(c, y, page);
    c.setFont(kind() == 12 ? fixedFont(11) : proportionalFont(12));
    const int body = kind() == 12 ? static_cast<int>(lines_.size()) : rows();
    const int first = page == 1 ? 0 : perFirst_ + (page - 2) * perOther_;
    const int last = std::min(body, first + (page == 1 ? perFirst_ : perOther_));
    for (int line = first; line < last; ++line) drawRow(c, y, line);

    char footer[96];
    std::snprintf(footer, sizeof footer, kChartFooter, page, pages_);
    c.setFont(proportionalFont(12));
    // The footer is centred at 98 mm, two line heights above the page bottom, and shows this page
    // and pages_.
    c.text(98 * dpm, height_ - 2 * h_, footer, TextAlign::Centre);
}

}  // namespace z9::reports
