/*
 * Moves a camera frame into the frame bitmap and its gray image. grabIntoFrame reallocates or
 * clears the bitmap, grabs into driverBuffer_, and has copyDriverFrame flip the rows to top-down.
 * grabFrame also copies the calibration, builds the gray region, then calls afterGrab and
 * refreshView. ViewRefresher marks a video refresh with running_, so a refresh started while
 * events are pumped returns at once.
 */
#include "video/frame_grab.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace z9 {

void copyDriverFrame(const std::vector<std::uint8_t>& bottomUp, Image24& bitmap) {
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width) * 3;
    const int rows = bitmap.height;
    // A short buffer leaves the bitmap untouched. Sizes come from the bitmap, not from the
    // constants.
    if (bottomUp.size() < rowBytes * static_cast<std::size_t>(rows)) return;
    for (int r = 0; r < rows; ++r)
        std::memcpy(bitmap.row(r), bottomUp.data() + static_cast<std::size_t>(rows - 1 - r) * rowBytes, rowBytes);
}

namespace {

// One row of pixels B, G, R to gray. (2R + 4G + B) / 7 exactly: s ≤ 1785, and (s · 9363) >> 16
// equals s / 7 in that range. On x86-64 the loop is also built for AVX2 and chosen at run time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default"), optimize("O3")))
#endif
void grayRow(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst, int n) {
    for (int c = 0; c < n; ++c) {
        const unsigned s = 2u * src[3 * c + 2] + 4u * src[3 * c + 1] + src[3 * c];
        // Example: white gives s = 1785, and 1785 · 9363 = 16712955, which shifted right by 16
        // gives 255 = 1785 / 7.
        dst[c] = static_cast<std::uint8_t>((s * 9363u) >> 16);
    }
}

}  // namespace

void grayOfRegion(const Image24& bitmap, int firstColumn, int firstRow, int height, int width, GrayImage& gray) {
    height = std::max(height, 0);
    width = std::max(width, 0);
    const std::size_t n = static_cast<std::size_t>(height) * static_cast<std::size_t>(width);
    // Reallocates only on a size change. Otherwise the old pixels stay and are overwritten below.
    if (gray.width != width || gray.height != height || gray.pixels.size() != n) {
        gray.width = width;
        gray.height = height;
        gray.pixels.assign(n, 0);
    }
    const int r0 = std::max(firstRow, 0), r1 = std::min(firstRow + height, bitmap.height);
    const int c0 = std::max(firstColumn, 0), c1 = std::min(firstColumn + width, bitmap.width);
    // When the region is clipped on any side, the whole image is zeroed first, so the parts
    // outside the bitmap read 0 and not values from the last grab.
    if (r0 >= r1 || c0 >= c1 || r0 > firstRow || c0 > firstColumn || r1 < firstRow + height || c1 < firstColumn + width)
        std::fill(gray.pixels.begin(), gray.pixels.end(), 0);
    for (int r = r0; r < r1; ++r) {
        const std::uint8_t* src = bitmap.row(r) + 3 * static_cast<std::size_t>(c0);
        // Region row r − firstRow, starting at the region column of c0.
        std::uint8_t* dst = gray.pixels.data() + static_cast<std::size_t>(r - firstRow) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(c0 - firstColumn);
        grayRow(src, dst, c1 - c0);
    }
}

bool FrameGrabber::grabIntoFrame(OperatorHost& host) {
    // A new, empty bitmap (the storage is kept).
    if (frame.width != kFrameWidth || frame.height != kFrameHeight) frame = Image24(kFrameWidth, kFrameHeight);
    else std::fill(frame.bgr.begin(), frame.bgr.end(), 0);
    bool ok = false;
    if (camera) {
        const VideoFormat f = camera->format();
        // A taller driver frame is accepted. copyDriverFrame then copies only its first
        // kFrameHeight driver rows, which are the bottom of the picture.
        if (f.width == kFrameWidth && f.height >= kFrameHeight && f.bitsPerPixel == 24) {
            ok = camera->grab(driverBuffer_) &&
                 driverBuffer_.size() >= static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 3;
            if (ok) copyDriverFrame(driverBuffer_, frame);
        }
    }
    // The bitmap stays all zero after a failed grab.
    if (!ok) host.showMessage("Can't grab Frame.");
    return ok;
}

bool FrameGrabber::grabFrame(int firstColumn, int firstRow, int height, int width, const CcdCalibration& cal,
                             OperatorHost& host) {
    pictureCalX = cal.calX;
    pictureCalY = cal.calY;
    const bool ok = grabIntoFrame(host);
    try {
        // The gray image is built even after a failed grab, from the zeroed bitmap. bad_alloc can
        // only come from resizing the gray pixels.
        grayOfRegion(frame, firstColumn, firstRow, height, width, gray);
    } catch (const std::bad_alloc&) {
        host.showMessage("There is no enought memory.");
        return false;
    }
    if (afterGrab) afterGrab(gray);
    if (refreshView) refreshView();
    return ok;
}

void ViewRefresher::refreshView(OperatorHost& host) {
    // Without an activePage hook the video page is assumed.
    const Page page = activePage ? activePage() : Page::Video;
    if (page == Page::Picture) {
        if (drawPictureOverlay) drawPictureOverlay();
        return;
    }
    // The Other page draws nothing.
    if (page != Page::Video || running_) return;
    running_ = true;
    if (overlayOn) overlayOn();
    // Events run here may call refreshView again. running_ makes that call return without drawing.
    host.pumpEvents();
    if (drawVideoOverlay) drawVideoOverlay();
    running_ = false;
}

}  // namespace z9
