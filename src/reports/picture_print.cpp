/*
 * Prints one picture on a single page, scaled to the canvas width found at layout.
 */
#include "reports/picture_print.h"

#include <cmath>

namespace z9::reports {

double pictureScale(int pageWidth, int pictureWidth) {
    if (pictureWidth <= 0 || pageWidth <= 0) return 1;
    if (pageWidth < pictureWidth) return static_cast<double>(pageWidth) / pictureWidth;
    // A narrower picture grows by a whole factor: 640 wide on 4960 dots gives 7.75, floored to 7.
    return std::floor(static_cast<double>(pageWidth) / pictureWidth);
}

int PicturePrint::layout(Canvas& canvas) {
    scale_ = pictureScale(canvas.width(), picture_.width);
    return 1;
}

void PicturePrint::drawPage(Canvas& canvas, int page) {
    if (page != 1 || picture_.empty()) return;
    canvas.image(0, 0, picture_.width * scale_, picture_.height * scale_, picture_);
}

}  // namespace z9::reports
