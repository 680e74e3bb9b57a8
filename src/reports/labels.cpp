/*
 * Turns the grid cells of measure records into small text labels and prints them. labelLines
 * builds each label's lines, layoutLabels packs whole labels into pages bounded by a paper length,
 * and drawLabels writes them. printLabels runs the steps in order: range, printer choice, printer
 * metrics, layout, a job opened with the computed paper length, drawing and finishing. Each
 * failing step shows a message through the host and returns with printed false.
 */
#include "reports/labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "reports/print_fonts.h"
#include "reports/print_host.h"
#include "shell/operator_host.h"

namespace z9::reports {

namespace {

// Labels are single lines: a line break in a name would start a line of its own.
std::string oneLine(std::string s) {
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return s;
}

// Pads the text after lead to width characters without cutting longer text: padded("X:", "12.5",
// 8) gives "X:12.5" followed by four spaces.
std::string padded(const char* lead, const std::string& s, int width) {
    std::string out = lead + s;
    const std::size_t w = std::string(lead).size() + static_cast<std::size_t>(width);
    if (out.size() < w) out.append(w - out.size(), ' ');
    return out;
}

// Must stay in step with labelLines: five fixed lines and the dash line, plus the R line when the
// record has a name.
int linesOf(const MeasureRecord& r) { return r.nameText().empty() ? 6 : 7; }

}  // namespace

std::optional<LabelPrinter> chooseLabelPrinter(const std::vector<std::string>& printers) {
    for (std::size_t i = 0; i < printers.size(); ++i) {
        if (printers[i].find("EZ") == std::string::npos) continue;
        // The index is the printer's place in the given list; only names containing "EZ-2P" get
        // the three-line top offset.
        return LabelPrinter{static_cast<int>(i), printers[i], printers[i].find("EZ-2P") != std::string::npos ? 3 : 0};
    }
    return std::nullopt;
}

std::vector<std::string> labelLines(const GridModel& grid, const MeasureList& list, int position) {
    // Grid rows are one above the record position, so position 2 reads grid row 3 and is numbered
    // "0003".
    const int row = position + 1;
    char number[16];
    std::snprintf(number, sizeof number, "%04d", row);
    std::vector<std::string> lines{number, oneLine(grid.cellText(row, 1)), padded("X:", oneLine(grid.cellText(row, 2)), 8),
                                   padded("Y:", oneLine(grid.cellText(row, 3)), 8), oneLine(grid.cellText(row, 4))};
    const std::string name = list.at(position).nameText();
    if (!name.empty()) lines.push_back(padded("R:", oneLine(name), 20));
    lines.emplace_back("--------------------");
    return lines;
}

int labelLineCount(const MeasureList& list, const std::vector<int>& positions) {
    int n = 0;
    for (int p : positions) n += linesOf(list.at(p));
    return n;
}

int labelPaperLength(double h, int lines, double dotsPerMm) {
    // For example, h 50 dots, 7 lines and 600 dpi (about 23.62 dots per mm) give 1.4 × 50 × 11 × 8
    // / 23.62 ≈ 260.8, rounded to 261 tenths, which is 26.1 mm.
    return static_cast<int>(std::lround(1.4 * h * (lines + 4) * 8.0 / dotsPerMm));
}

LabelLayout layoutLabels(const MeasureList& list, const std::vector<int>& positions, double h, double dotsPerMm,
                         int topOffsetLines, double maxPaperMm) {
    LabelLayout out;
    out.h = h;
    out.topOffset = topOffsetLines * h;
    int pageLines = 0, longest = 0;
    for (int p : positions) {
        const int n = linesOf(list.at(p));
        // The length comes back in tenths of a millimetre while maxPaperMm is in millimetres,
        // hence the factor 10.
        const bool fits = labelPaperLength(h, topOffsetLines + pageLines + n, dotsPerMm) <= maxPaperMm * 10;
        // A new page starts for the first label and for a label that would overflow a page already
        // holding lines. A label too long even on its own still goes alone on one page rather than
        // leaving an empty page.
        if (out.pages.empty() || (!fits && pageLines > 0)) {
            out.pages.emplace_back();
            pageLines = 0;
        }
        out.pages.back().push_back(p);
        pageLines += n;
        longest = std::max(longest, pageLines);
    }
    // Every page uses the length of the page with the most lines.
    out.paperTenthsMm = labelPaperLength(h, longest, dotsPerMm);
    return out;
}

void drawLabels(Canvas& c, const GridModel& grid, const MeasureList& list, const LabelLayout& layout) {
    for (std::size_t page = 0; page < layout.pages.size(); ++page) {
        if (page > 0) c.newPage();
        double y = layout.topOffset;
        for (int p : layout.pages[page])
            for (const std::string& line : labelLines(grid, list, p)) {
                // y moves down before each line, so the first line sits one line height below the
                // top offset.
                y += layout.h;
                c.text(10, y, line);
            }
    }
}

std::vector<int> labelRange(const MeasureList& list, int from, int to) {
    std::vector<int> out;
    // An empty list returns before the clamps, whose upper bound would otherwise be −1; a from
    // greater than to gives no positions.
    if (list.count() == 0) return out;
    from = std::clamp(from, 0, list.count() - 1);
    to = std::clamp(to, 0, list.count() - 1);
    for (int p = from; p <= to; ++p) out.push_back(p);
    return out;
}

LabelOutcome printLabels(MeasureList& list, const DisplayState& display, int from, int to, PrintHost& printers,
                         OperatorHost& host) {
    LabelOutcome out;
    const std::vector<int> positions = labelRange(list, from, to);
    if (positions.empty()) {
        host.showMessage(kNoMeasuredData);
        return out;
    }
    const std::optional<LabelPrinter> printer = chooseLabelPrinter(printers.printerNames());
    if (!printer) {
        out.noPrinter = true;
        host.showMessage(kNoLabelPrinter);
        return out;
    }
    out.printer = printer->name;
    const Font font = fixedFont(kLabelFontPoints);
    // Line height and dpi are kept at least 1, so the layout never steps by zero and the paper
    // length never divides by zero.
    const double h = std::max(1.0, printers.lineHeight(printer->name, font));
    const double dotsPerMm = std::max(1, printers.printerDpi(printer->name)) / 25.4;
    const LabelLayout layout = layoutLabels(list, positions, h, dotsPerMm, printer->topOffsetLines);
    out.paperLengthMm = layout.paperLengthMm();
    std::unique_ptr<PrintJob> job = printers.openPrinter(printer->name, kLabelPaperWidthMm, out.paperLengthMm, "VORTANE ZETA900 SYSTEM");
    if (!job) {
        out.error = "Can't open the printer " + printer->name + ".";
        host.showMessage(out.error);
        return out;
    }
    Canvas& c = job->canvas();
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    c.setBrush(Brush{});
    c.setFont(font);
    const GridModel grid(list, display);
    drawLabels(c, grid, list, layout);
    if (!job->finish(&out.error)) {
        host.showMessage(out.error);
        return out;
    }
    out.printed = true;
    out.labels = static_cast<int>(positions.size());
    out.pages = static_cast<int>(layout.pages.size());
    return out;
}

}  // namespace z9::reports
