/*
 * Turns the print dialog's page range into pages to draw. clampRange fits a chosen range to the
 * laid-out page count, parsePageRange reads a typed one, and printPages draws each page of a
 * clamped range through the document's drawPage.
 */
#include "reports/paged_document.h"

#include <algorithm>

#include "shell/units.h"

namespace z9::reports {

PageRange clampRange(PageRange r, int pageCount) {
    // A count of 0 still gives page 1. With 4 pages, {0, 9999} becomes {1, 4} and {7, 2} becomes
    // {4, 4}.
    const int last = std::max(1, pageCount);
    r.from = std::clamp(r.from, 1, last);
    r.to = std::clamp(r.to, r.from, last);
    return r;
}

bool parsePageRange(const std::string& text, PageRange& range) {
    auto number = [](const std::string& s, int& out) {
        double v = 0;
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || !parseWholeNumber(s, v) || v < 1 ||
            v > 1e9)
            return false;
        out = static_cast<int>(v);
        return true;
    };
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!number(text, range.from)) return false;
        range.to = range.from;
        return true;
    }
    if (!number(text.substr(0, dash), range.from)) return false;
    const std::string to = text.substr(dash + 1);
    if (to.empty()) {
        // The open end is later lowered to the page count by clampRange.
        range.to = 1000000000;
        return true;
    }
    return number(to, range.to) && range.to >= range.from;
}

int printPages(PagedDocument& document, Canvas& canvas, PageRange range) {
    int drawn = 0;
    for (int p = range.from; p <= range.to; ++p) {
        if (drawn > 0) canvas.newPage();
        document.drawPage(canvas, p);
        ++drawn;
    }
    return drawn;
}

}  // namespace z9::reports
