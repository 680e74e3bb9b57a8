/*
 * Reads frame pictures from files. readBytes loads a regular file of at most kMaxFrameFileBytes
 * into the reused bytes_ buffer. read picks the decoder by signature: PNG through libpng, or BMP
 * through decodeBmp. readCameraFrame adds the 704 × 480, 24-bit check. libpng reads from memory
 * through PngSource, whose callbacks record the error and first warning texts and jump back to the
 * setjmp in decodePngRows; decodePng builds the error message from them and empties the picture.
 */
#include "video/frame_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "video/bmp.h"

namespace z9 {
namespace {

bool failWith(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The PNG bytes libpng reads from, the message of the error that stopped it and the first warning
// (libpng names a bad header field in a warning before its error).
struct PngSource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    // Bytes already handed to libpng; pngRead keeps pos at or below size.
    std::size_t pos = 0;
    char message[200] = {};
    char warning[200] = {};
};

void pngRead(png_structp png, png_bytep dst, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // The test uses the remaining byte count, so it cannot overflow. png_error does not return: it
    // ends in pngError's longjmp.
    if (n > src->size - src->pos) png_error(png, "the file ends inside the picture");
    std::memcpy(dst, src->data + src->pos, n);
    src->pos += n;
}

void pngError(png_structp png, png_const_charp text) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", text);
    // Jumps to the setjmp in decodePngRows, which frees the libpng structures and returns false.
    png_longjmp(png, 1);
}

void pngWarning(png_structp png, png_const_charp text) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    if (!src->warning[0]) std::snprintf(src->warning, sizeof src->warning, "%s", text);
}

// Decodes into `out` as 8-bit BGR. Nothing with a destructor lives in this frame after setjmp, so
// libpng's error jump back to it skips no clean-up.
bool decodePngRows(PngSource& src, Image24& out, int* bitsPerPixel) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, pngError, pngWarning);
    if (!png) {
        std::snprintf(src.message, sizeof src.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(src.message, sizeof src.message, "out of memory");
        return false;
    }
    // Every png_error from here on, including the ones raised by pngRead and by the row-size
    // check, lands here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    // Larger pictures stop with an error, which bounds out.bgr at 16384 × 16384 × 3 bytes.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // Taken from the file's own header, before any transform. Examples: 8-bit RGB gives 8 × 3 =
    // 24, 8-bit RGBA gives 32, and a palette picture gives its index depth.
    if (bitsPerPixel) *bitsPerPixel = colour == PNG_COLOR_TYPE_PALETTE ? depth : depth * png_get_channels(png, info);
    // These transforms bring every colour type to 8-bit B, G, R with no alpha. Gray gains R = G =
    // B, and a palette is expanded.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (depth == 16) png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must be exactly 3 bytes per pixel. Any other layout is refused
    // through the error jump.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 3) png_error(png, "pixel layout not supported");
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bgr.resize(static_cast<std::size_t>(width) * height * 3);
    // An interlaced picture is read pass by pass over the same rows.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out.row(static_cast<int>(y)), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool decodePng(std::string_view bytes, Image24& out, std::string* error, int* bitsPerPixel) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngSource src;
    src.data = reinterpret_cast<const unsigned char*>(bytes.data());
    src.size = bytes.size();
    // The full 8-byte signature is checked here, although read looks only at its first four bytes.
    const bool isPng = bytes.size() >= 8 && std::memcmp(bytes.data(), kSig, 8) == 0;
    if (isPng && decodePngRows(src, out, bitsPerPixel)) return true;
    // On any failure the picture is emptied. A caller can therefore not mistake a half-filled
    // buffer for a picture.
    out.width = out.height = 0;
    out.bgr.clear();  // keeps its capacity for the next picture
    if (!isPng) return failWith(error, "not a PNG file");
    std::string why = std::string("damaged or unsupported PNG: ") + src.message;
    if (src.warning[0]) why += std::string(" (") + src.warning + ")";
    return failWith(error, why);
}

bool FrameFileReader::readBytes(const std::filesystem::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failWith(error, std::string("cannot open the file: ") + std::strerror(errno));
    struct stat st {};
    // Rejects directories, pipes and devices, whose fstat size is not the length that read would
    // deliver.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failWith(error, "not a regular file");
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kMaxFrameFileBytes) {
        ::close(fd);
        return failWith(error, "file too large for a picture");
    }
    // Growing only: a batch of equal files sizes the buffer once.
    bytes_.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Short reads continue. EINTR retries. End of file or an error stops the loop, and the size
    // check after it reports a file that came up short.
    while (got < bytes_.size()) {
        const ssize_t n = ::read(fd, bytes_.data() + got, bytes_.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != bytes_.size()) return failWith(error, "cannot read the file");
    return true;
}

bool FrameFileReader::read(const std::filesystem::path& path, Image24& out, std::string* error, int* bitsPerPixel) {
    if (!readBytes(path, error)) return false;
    const std::string_view bytes = bytes_;
    if (bytes.size() >= 8 && static_cast<unsigned char>(bytes[0]) == 0x89 && bytes.compare(1, 3, "PNG") == 0)
        return decodePng(bytes, out, error, bitsPerPixel);
    // In a BMP, bytes 28 and 29 hold the bit count, little-endian; 30 bytes guarantee both can be
    // read before decodeBmp validates the rest.
    if (bytes.size() >= 30 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (bitsPerPixel) *bitsPerPixel = static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
        return decodeBmp(bytes, out, error);
    }
    return failWith(error, "not a BMP or PNG picture");
}

bool FrameFileReader::readCameraFrame(const std::filesystem::path& path, Image24& out, std::string* error) {
    int bits = 0;
    if (!read(path, out, error, &bits)) return false;
    // Reading is not enough: a 32-bit BMP or a palette PNG of the right size is still refused
    // here.
    if (bits != 24) return failWith(error, "picture has " + std::to_string(bits) + " bits per pixel, a camera frame has 24");
    if (out.width != kFrameWidth || out.height != kFrameHeight)
        return failWith(error, "picture is " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                                   ", a camera frame is 704 x 480");
    return true;
}

bool readFrameFile(const std::filesystem::path& path, Image24& out, std::string* error, int* bitsPerPixel) {
    // A fresh reader each call, so no buffer is reused between calls.
    FrameFileReader reader;
    return reader.read(path, out, error, bitsPerPixel);
}

bool readCameraFrame(const std::filesystem::path& path, Image24& out, std::string* error) {
    FrameFileReader reader;
    return reader.readCameraFrame(path, out, error);
}

}  // namespace z9
