#pragma once
// Frame pictures from files, for the detections without a camera and the still pictures: BMP of 24
// bits (also 32 and 8 bits) and PNG (decoded by libpng: every colour type and bit depth, interlaced
// or not; alpha is dropped, 16-bit samples keep their high byte).
//
// A batch reads its files through one FrameFileReader and into one Image24, so the file bytes and
// the picture keep their buffers from frame to frame: a frame costs little more than reading it.
//
//   FrameFileReader reader;
//   Image24 frame;
//   for (const auto& file : files)
//       if (reader.readCameraFrame(file, frame, &error)) ...;
#include <filesystem>
#include <string>
#include <string_view>

#include "draw/image.h"

namespace z9 {

// Decodes PNG bytes into `out` (its buffer is reused when large enough). False with `error`
// naming what is wrong; `out` is then empty. Never reads past the buffer. `bitsPerPixel` gets the
// file's bits per pixel (8 for a palette picture).
bool decodePng(std::string_view bytes, Image24& out, std::string* error = nullptr, int* bitsPerPixel = nullptr);

// The largest frame picture file read (bytes).
inline constexpr std::size_t kMaxFrameFileBytes = 64u << 20;

class FrameFileReader {
public:
    // Reads a BMP or PNG file, chosen by its signature. False with `error` naming what is wrong.
    bool read(const std::filesystem::path& path, Image24& out, std::string* error = nullptr, int* bitsPerPixel = nullptr);
    // As read, and the picture must be a camera frame: 704 × 480 at 24 bits per pixel.
    bool readCameraFrame(const std::filesystem::path& path, Image24& out, std::string* error = nullptr);

private:
    bool readBytes(const std::filesystem::path& path, std::string* error);

    std::string bytes_;  // the last file's bytes; its capacity stays for the next one
};

// One-off forms of FrameFileReader::read and readCameraFrame.
bool readFrameFile(const std::filesystem::path& path, Image24& out, std::string* error = nullptr, int* bitsPerPixel = nullptr);
bool readCameraFrame(const std::filesystem::path& path, Image24& out, std::string* error = nullptr);

}  // namespace z9
