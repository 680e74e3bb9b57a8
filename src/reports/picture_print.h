#pragma once
// The still picture on paper: one page, the picture at the top-left corner, enlarged by a whole
// factor (at least 1) that fits the page width, or shrunk to the page width when it is wider.
#include "draw/image.h"
#include "reports/paged_document.h"

namespace z9::reports {

inline constexpr const char* kPictureJobTitle = "VORTANE DORI ZA., LTD. ZETA900 SYSTEM";

// Scale of a picture `pictureWidth` wide on a page `pageWidth` wide.
double pictureScale(int pageWidth, int pictureWidth);

class PicturePrint : public PagedDocument {
public:
    explicit PicturePrint(const Image24& picture) : picture_(picture) {}
    int layout(Canvas& canvas) override;
    int pageCount() const override { return 1; }
    void drawPage(Canvas& canvas, int page) override;

private:
    const Image24& picture_;
    double scale_ = 1;
};

}  // namespace z9::reports
