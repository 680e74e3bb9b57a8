/*
 * Keeps the report-format settings consistent and converts them to and from their file text.
 * switchItem and moveItem keep the orders of the items that are on a gapless run 1..columnCount,
 * and columns() turns those orders into the column list the report uses. parseReportFormat
 * switches every item off, overlays each "DataFormat:" line, then calls normalise(); it also calls
 * normalise() on failure, so columnCount matches the items already read. The load and save
 * functions wrap parsing and writing with the operator messages.
 */
#include "data/report_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "data/big5.h"
#include "shell/atomic_file.h"
#include "shell/line_reader.h"
#include "shell/operator_host.h"

namespace z9 {

namespace {

constexpr const char* kTitles[kReportItems] = {"NO.",      "Brief",   "Pos X",    "Pos Y",  "Value", "Remark",
                                               "Standard", "Up Tol.", "Low Tol.", "Errors", "Result"};
constexpr int kWidths[kReportItems] = {5, 20, 10, 10, 14, 20, 10, 8, 8, 8, 4};

// Skips blanks, tabs and one leading '+' (from_chars rejects '+'), then reads a decimal int and
// moves `s` past it. It returns false when no digits follow or the value overflows; `s` has then
// already lost its leading blanks.
bool readInt(std::string_view& s, int& v) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p == s.data()) return false;
    s.remove_prefix(static_cast<std::size_t>(p - s.data()));
    return true;
}

}  // namespace

ReportFormat::ReportFormat() {
    for (int i = 0; i < kReportItems; ++i) items[static_cast<std::size_t>(i)].title = kTitles[i];
}

const char* ReportFormat::defaultTitle(int item) { return item >= 1 && item <= kReportItems ? kTitles[item - 1] : ""; }
int ReportFormat::width(int item) { return item >= 1 && item <= kReportItems ? kWidths[item - 1] : 0; }

void ReportFormat::switchItem(int item, bool on) {
    if (item < 1 || item > kReportItems) return;
    ReportItem& it = items[static_cast<std::size_t>(item - 1)];
    if (it.on == on) return;
    if (on) {
        it.on = true;
        // The item becomes the last column: with 3 columns on, it gets order 4.
        it.order = ++columnCount;
    } else {
        // Closes the gap to keep orders gapless: with orders 1, 2, 3, 4, switching off the item at
        // 2 turns 3 and 4 into 2 and 3.
        const int old = it.order;
        it.on = false;
        it.order = 0;
        for (auto& o : items)
            if (o.on && o.order > old) --o.order;
        if (columnCount > 0) --columnCount;
    }
}

void ReportFormat::moveItem(int item, int order) {
    if (item < 1 || item > kReportItems) return;
    ReportItem& it = items[static_cast<std::size_t>(item - 1)];
    if (!it.on || columnCount < 1) return;
    // Out-of-range targets go to the nearest end, so order 0 means first and 99 means last.
    order = std::clamp(order, 1, columnCount);
    const int old = it.order;
    if (order == old) return;
    for (auto& o : items) {
        if (!o.on || &o == &it) continue;
        // Moving the item at 4 to 2 shifts the items at 2 and 3 to 3 and 4; moving the other way
        // shifts the items between down by one instead.
        if (order < old && o.order >= order && o.order < old) ++o.order;
        if (order > old && o.order > old && o.order <= order) --o.order;
    }
    it.order = order;
}

std::vector<int> ReportFormat::columns() const {
    std::vector<int> cols;
    for (int i = 0; i < kReportItems; ++i)
        if (items[static_cast<std::size_t>(i)].on) cols.push_back(i + 1);
    // Candidates start in item-number order and the sort is stable, so equal orders from a
    // hand-edited file keep item-number order.
    std::stable_sort(cols.begin(), cols.end(), [&](int a, int b) {
        return items[static_cast<std::size_t>(a - 1)].order < items[static_cast<std::size_t>(b - 1)].order;
    });
    return cols;
}

void ReportFormat::normalise() {
    // columnCount is rebuilt from the on flags and does not trust the stored value, which parsing
    // never updates.
    columnCount = 0;
    for (auto& it : items) {
        it.title = cutUtf8(it.title, 19);
        if (it.on) ++columnCount;
    }
    columnCount = std::clamp(columnCount, 0, kReportItems);
}

std::string reportFormatText(const ReportFormat& f) {
    std::string out = "#Data Format on Report File\n";
    for (int i = 0; i < kReportItems; ++i) {
        const ReportItem& it = f.items[static_cast<std::size_t>(i)];
        char head[96];
        // Produces, for example, "DataFormat: 3  1  2  " before the title; the parser expects
        // exactly this item, on, order, two-blank layout.
        std::snprintf(head, sizeof head, "DataFormat: %d  %d  %d  ", i + 1, it.on ? 1 : 0, it.order);
        out += head;
        out += textForFile(it.title);
        out += '\n';
    }
    out += "#END\n";
    return out;
}

bool parseReportFormat(std::string_view text, ReportFormat& f, std::string* error) {
    for (auto& it : f.items) {
        it.on = false;
        it.order = 0;
    }
    f.columnCount = 0;
    LineReader lines(text);
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lines.number()) + ": " + why;
        f.normalise();
        return false;
    };
    std::string_view line;
    while (lines.next(line)) {
        // rfind with position 0 is a prefix test; lines after "#END" are never read.
        if (line.rfind("#END", 0) == 0) break;
        if (line.rfind("DataFormat:", 0) != 0) continue;
        // 11 is the length of "DataFormat:".
        std::string_view s = line.substr(11);
        int item = 0, on = 0, order = 0;
        if (!readInt(s, item) || !readInt(s, on) || !readInt(s, order)) return fail("expected three numbers");
        if (item < 1 || item > kReportItems) return fail("item number out of 1-11");
        if (on != 0 && on != 1) return fail("on/off is not 0 or 1");
        if (order < 0 || order > kReportItems) return fail("order out of 0-11");
        // The title follows the two blanks after the order; blanks inside it are kept.
        for (int k = 0; k < 2 && !s.empty() && s.front() == ' '; ++k) s.remove_prefix(1);
        for (unsigned char c : s)
            if (c < 0x20 && c != '\t') return fail("the title holds control characters");
        auto title = fileTextToUtf8(s);
        if (!title) return fail("the title is neither Big5 nor UTF-8 text");
        ReportItem& it = f.items[static_cast<std::size_t>(item - 1)];
        it.on = on == 1;
        // An item that is off always gets order 0, whatever order the line gives.
        it.order = it.on ? order : 0;
        it.title = cutUtf8(*title, 19);
    }
    // A reader error ends the loop like the end of text, so it is checked only after the loop.
    if (lines.error()) return fail(lines.error()->reason);
    f.normalise();
    return true;
}

bool loadReportFormatFile(const std::filesystem::path& path, ReportFormat& f, OperatorHost* host, std::string* error) {
    std::string content;
    std::string why;
    // The content is read with a size limit of 1 << 20 bytes.
    if (!readTextFile(path, content, &why, 1 << 20)) {
        if (error) *error = why;
        if (host) host->showMessage("Can't Load Data Format on Report.");
        return false;
    }
    if (!parseReportFormat(content, f, &why)) {
        if (error) *error = path.string() + ": " + why;
        if (host) host->showMessage("Can't Load Data Format on Report.\n\n" + path.string() + ": " + why);
        return false;
    }
    return true;
}

bool saveReportFormatFile(const std::filesystem::path& path, const ReportFormat& f, OperatorHost* host,
                          std::string* error) {
    std::string why;
    // The text is built in full before writing, so a failed write reports through `why` and the
    // fixed operator message.
    if (!writeFileAtomic(path, reportFormatText(f), &why)) {
        if (error) *error = why;
        if (host) host->showMessage("Can't open the Data Format File.");
        return false;
    }
    return true;
}

}  // namespace z9
