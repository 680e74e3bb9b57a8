#pragma once
// The rectangular scan window of the frame analysis and the gray of the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/image.h"

namespace z9::measure {

// Gray of a colour frame: (2·R + 4·G + B) ÷ 7 per pixel.
GrayImage grayFromFrame(const Image24& frame);

struct ScanWindow {
    int left = 0, top = 0, width = 0, height = 0;
};
// The window of the rectangle aid (sizes s, ex, ey) centred on (cx, cy): half-width 2s + ex,
// half-height s + ey.
ScanWindow scanWindow(int s, int ex, int ey, int cx = kScanCentreX, int cy = kScanCentreY);

// The window image: w × h gray bytes (index = row × w + column).
struct WindowImage {
    ScanWindow window;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int column, int row) const { return pixels[static_cast<std::size_t>(row) * window.width + column]; }
};
// Fills the window image from the frame's gray. False with a reason when the window is empty or
// does not lie wholly inside the frame.
bool extractWindow(const GrayImage& frame, const ScanWindow& window, WindowImage& out, std::string* reason = nullptr);
// 1: scan row by row (the edge crosses the rows), 0: column by column.
int windowOrientation(const WindowImage& w);

}  // namespace z9::measure
