#include "reports/paged_document.h"

#include <algorithm>

namespace z9::reports {

PageRange clampRange(PageRange r, int pageCount) {
    const int last = std::max(1, pageCount);
    r.from = std::clamp(r.from, 1, last);
    r.to = std::clamp(r.to, r.from, last);
    return r;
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
