#pragma once
// A printed document that lays itself out once on its target and then draws any page on demand: a
// full print, a page range, the print preview and a chart tab showing page 1 all run the same code.
//
//   MeasurementReport report(...);
//   const int pages = report.layout(canvas);              // fonts measured on the target
//   const PageRange r = clampRange({2, 3}, pages);
//   printPages(report, canvas, r);                        // pages 2 and 3, where a full print has them
#include <string>

#include "draw/canvas.h"

namespace z9::reports {

class PagedDocument {
public:
    virtual ~PagedDocument() = default;
    // Lays the document out for `canvas` (its size and text metrics); returns the page count, >= 1.
    virtual int layout(Canvas& canvas) = 0;
    virtual int pageCount() const = 0;
    // Draws page `page` (1-based, after layout on a canvas of the same size and resolution) exactly
    // as it appears in a full print.
    virtual void drawPage(Canvas& canvas, int page) = 0;
};

struct PageRange {
    int from = 1;
    int to = 9999;
};

// The print dialog's range made valid: from raised to 1 and lowered to the page count, to raised to
// from and lowered to the page count.
PageRange clampRange(PageRange range, int pageCount);

// A typed page range: "A-B", "A-" (to the end) or "A", 1 <= A <= B. False for anything else ("0",
// "5-2", words).
bool parsePageRange(const std::string& text, PageRange& range);

// Draws the pages of `range` (already laid out and clamped) with newPage() between them; returns the
// number of pages drawn.
int printPages(PagedDocument& document, Canvas& canvas, PageRange range);

}  // namespace z9::reports
