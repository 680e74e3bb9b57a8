#pragma once
// 24-bit Windows bitmap files: the frame pictures, "StartBMP.BMP" and the still pictures.
#include <filesystem>
#include <string>
#include <string_view>

#include "draw/image.h"

namespace z9 {

// The bytes of a 24-bit BMP (BITMAPINFOHEADER, rows bottom-up, each padded to 4 bytes).
std::string encodeBmp24(const Image24& image);
// Writes the picture as a 24-bit BMP atomically. False with `error` set on failure.
bool writeBmp24(const std::filesystem::path& path, const Image24& image, std::string* error = nullptr);

// Decodes an uncompressed BMP of 24 bits (also 32 bits, alpha dropped, and 8 bits with a palette),
// top-down or bottom-up, into `out` (its buffer is reused when large enough). False with `error`
// naming what is wrong and `out` as it was; never reads past the buffer.
bool decodeBmp(std::string_view bytes, Image24& out, std::string* error = nullptr);
// Reads a BMP file (at most 64 MB).
bool readBmp(const std::filesystem::path& path, Image24& out, std::string* error = nullptr);

}  // namespace z9
