#pragma once
// Characteristic gray levels of an image and the scan orientation of a window.
#include <cstdint>
#include <span>

#include "draw/image.h"

namespace z9 {

// a: the brighter, b: the darker characteristic level of the gray image (width x height bytes,
// row-major). The histogram is split at Otsu's threshold; each level is the median of its class.
// A flat image gives a == b. c is not read. Returns false (a = b = 0) for a buffer too small.
bool AutoGetGL(std::span<const std::uint8_t> gray, int width, int height, int& a, int& b, int c = 0);
inline bool AutoGetGL(const GrayImage& g, int& a, int& b) { return AutoGetGL(g.pixels, g.width, g.height, a, b); }
// 1 when the gray of the window (w x h bytes) changes more along its rows than along its columns
// (the edge crosses the rows: scan row by row), 0 otherwise. The frame size and window position
// are accepted for the caller's convenience and not needed.
int CheckScanHorV4P(std::span<const std::uint8_t> window, int frameWidth, int frameHeight, int left, int top, int w, int h);

}  // namespace z9
