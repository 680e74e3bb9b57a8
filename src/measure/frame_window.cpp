/*
 * Prepares frame pixels for the edge scans. It converts the colour frame to gray, places the aid's
 * scan window around a centre, and copies that window out of the gray frame once it is checked to
 * lie wholly inside. It then hands the window to the gray-level code to choose the scan direction.
 */
#include "measure/frame_window.h"

#include <cstring>

#include "geometry/gray_levels.h"

namespace z9::measure {

GrayImage grayFromFrame(const Image24& frame) {
    GrayImage g(frame.width, frame.height);
    // A frame with too few colour bytes yields an empty image rather than reading past its data.
    if (frame.bgr.size() < static_cast<std::size_t>(frame.width) * frame.height * 3) return GrayImage{};
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.row(y);
        std::uint8_t* out = g.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x)
            out[x] = static_cast<std::uint8_t>((2 * row[3 * x + 2] + 4 * row[3 * x + 1] + row[3 * x]) / 7);
    }
    return g;
}

ScanWindow scanWindow(int s, int ex, int ey, int cx, int cy) {
    ScanWindow w;
    // E.g. s 10, ex 5, ey 3 around (352, 240) give left 327, top 227 and a 50 × 26 window.
    w.left = cx - (2 * s + ex);
    w.top = cy - (s + ey);
    w.width = 4 * s + 2 * ex;
    w.height = 2 * s + 2 * ey;
    return w;
}

bool extractWindow(const GrayImage& frame, const ScanWindow& win, WindowImage& out, std::string* reason) {
    out.window = win;
    out.pixels.clear();
    if (win.width <= 0 || win.height <= 0) {
        if (reason) *reason = "the scan window is empty";
        return false;
    }
    if (win.left < 0 || win.top < 0 || win.left + win.width > frame.width || win.top + win.height > frame.height) {
        if (reason) *reason = "the scan window lies outside the frame";
        return false;
    }
    out.pixels.resize(static_cast<std::size_t>(win.width) * win.height);
    // The window rows are copied one by one, because each one starts frame.width bytes after the
    // previous in the frame but only win.width bytes apart in the window.
    for (int r = 0; r < win.height; ++r)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(r) * win.width,
                    frame.pixels.data() + static_cast<std::size_t>(win.top + r) * frame.width + win.left, win.width);
    return true;
}

int windowOrientation(const WindowImage& w) {
    return CheckScanHorV4P(w.pixels, kFrameWidth, kFrameHeight, w.window.left, w.window.top, w.window.width, w.window.height);
}

}  // namespace z9::measure
