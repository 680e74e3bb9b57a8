#pragma once
// Frame pictures from files for the detections without a camera: 24-bit (also 32- and 8-bit)
// BMP, and PNG (8 bits per channel: gray, gray with alpha, RGB, RGBA, palette; not interlaced).
#include <filesystem>
#include <string>
#include <string_view>

#include "draw/image.h"

namespace z9::measure {

// Decodes PNG bytes. False with `error` naming what is wrong; never reads past the buffer.
bool decodePng(std::string_view bytes, Image24& out, std::string* error = nullptr, int* bitsPerPixel = nullptr);
// Reads a BMP or PNG file (chosen by its signature, at most 64 MB).
bool readFrameFile(const std::filesystem::path& path, Image24& out, std::string* error = nullptr, int* bitsPerPixel = nullptr);
// As readFrameFile, and the picture must be a camera frame: 704 × 480 at 24 bits per pixel.
bool readCameraFrame(const std::filesystem::path& path, Image24& out, std::string* error = nullptr);

}  // namespace z9::measure
