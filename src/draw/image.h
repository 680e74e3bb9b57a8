#pragma once
// Plain pictures shared by the camera, the frame analysis, the still picture and every Canvas.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace z9 {

// 24-bit colour picture, bytes B, G, R per pixel, rows top-down without padding.
struct Image24 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;

    Image24() = default;
    Image24(int w, int h) : width(w), height(h), bgr(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* row(int y) { return bgr.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3; }
    const std::uint8_t* row(int y) const { return bgr.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3; }
};

// 8-bit gray picture, rows top-down without padding.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    GrayImage() = default;
    GrayImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// The camera frame of the machine.
inline constexpr int kFrameWidth = 704;
inline constexpr int kFrameHeight = 480;
// The crosshair pixel (offsets are taken from it) and the centre of seeds and scan windows.
inline constexpr int kCrossX = 351;
inline constexpr int kCrossY = 239;
inline constexpr int kScanCentreX = 352;
inline constexpr int kScanCentreY = 240;

}  // namespace z9
