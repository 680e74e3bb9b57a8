/*
 * Draws the precision report table page by page from fixed millimetre positions, with no measuring
 * at layout. Page 1 adds the title block, and every page gets column heads, separator rules, its
 * share of rows and a footer.
 */
#include "reports/precision_report_page.h"

#include <algorithm>
#include <cstdio>

#include "reports/print_fonts.h"
#include "shell/texts.h"

namespace z9::reports {

namespace {

// The reports' fixed face (Chinese characters two columns wide, as the REP widths count them).
Font fixedFace(double points, bool bold) {
    Font f = fixedFont(points);
    f.bold = bold;
    return f;
}

constexpr int kFirstPageRows = 50;
constexpr int kRowsPerPage = 58;

}  // namespace

int PrecisionReportDocument::layout(Canvas&) { return pageCount(); }

void PrecisionReportDocument::drawPage(Canvas& c, int page) {
    Pen pen;
    pen.color = {0, 0, 0};
    c.setPen(pen);
    const double L = line();
    double headsY, sepY;
    if (page == 1) {
        c.setFont(fixedFace(20, true));
        c.text(mm(105), mm(10), text(6118), TextAlign::Centre);
        c.setFont(fixedFace(12, true));
        // The four rows pair a text label with a title field. Labels end right-aligned at 40 and
        // 130 mm, and each value starts one space after its label.
        const std::pair<int, const std::string*> left[] = {{6119, &title_.name}, {6120, &title_.date}, {6121, &title_.person}, {6122, &title_.axis}};
        const std::pair<int, const std::string*> right[] = {{6123, &title_.serial}, {6124, &title_.temperature}, {6125, &title_.place}, {6126, &title_.unit}};
        for (int i = 0; i < 4; ++i) {
            // Each row sits 1 mm plus one line below the previous one.
            const double y = mm(20 + i) + i * L;
            c.text(mm(40), y, text(left[i].first), TextAlign::Right);
            c.text(mm(40) + c.textWidth(" "), y, *left[i].second);
            c.text(mm(130), y, text(right[i].first), TextAlign::Right);
            c.text(mm(130) + c.textWidth(" "), y, *right[i].second);
        }
        headsY = mm(23) + 5 * L;
        sepY = mm(27) + 5 * L;
    } else {
        headsY = mm(10);
        sepY = mm(14);
    }
    c.setFont(fixedFace(12, true));
    const double sepX[4] = {mm(20), mm(52), mm(99), mm(145)};
    const char* seps[4] = {"========", "==============", "==============", "=============="};
    const int heads[4] = {4086, 4065, 4066, 4067};
    for (int i = 0; i < 4; ++i) {
        // Each heading is centred over the width of its rule of equals signs.
        c.text(sepX[i] + c.textWidth(seps[i]) / 2, headsY, text(heads[i]), TextAlign::Centre);
        c.text(sepX[i], sepY, seps[i]);
    }
    c.setFont(fixedFace(12, false));
    // Page 1 holds rows 0 to 49. Each later page p starts at 50 + (p − 2) × 58, so page 3 starts
    // at row 108.
    const int first = page == 1 ? 0 : kFirstPageRows + (page - 2) * kRowsPerPage;
    const int count = page == 1 ? kFirstPageRows : kRowsPerPage;
    const auto& rows = report_.rows();
    char b[64];
    for (int k = first; k < first + count && k < static_cast<int>(rows.size()); ++k) {
        // The first row lies one line below the rules.
        const double y = sepY + (k - first + 1) * L;
        // The first column is the row's distance, the interval times the row index, right-aligned
        // in six columns.
        std::snprintf(b, sizeof b, "%6d", report_.intervalMm() * k);
        c.text(sepX[0], y, b);
        const std::string* cols[3] = {&rows[k].nominal, &rows[k].measured, &rows[k].error};
        for (int i = 0; i < 3; ++i) {
            std::snprintf(b, sizeof b, "%10s", cols[i]->c_str());
            c.text(sepX[i + 1], y, b);
        }
    }
    c.setFont(fixedFace(14, true));
    std::snprintf(b, sizeof b, "Page %d/%d    ", page, pageCount());
    // The footer sits at 25 mm plus 58 lines on every page, whatever rows the page has.
    c.text(mm(60), mm(25) + 58 * L, std::string(b) + kPrecisionJobTitle + "...");
}

}  // namespace z9::reports
