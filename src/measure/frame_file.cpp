/*
 * Reads a PNG or BMP picture file into a blue-green-red Image24 and reports its bits per pixel.
 * readFrameFile loads the whole file and picks decodePng or decodeBmp from the leading bytes.
 * readCameraFrame wraps it and also requires a 24-bit picture of the camera frame size. Every
 * failure goes through failWith, which fills the optional error text and returns false.
 */
#include "measure/frame_file.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "video/bmp.h"

namespace z9::measure {
namespace {

// The text is written only when the caller passed a buffer; returning false lets each check end
// with a single `return failWith(...)`.
bool failWith(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Reads a big-endian 32-bit value, the order PNG uses for chunk lengths and picture sizes; e.g.
// bytes 00 00 01 00 give 256.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Returns whichever of left a, above b or upper-left c is closest to a + b − c, with ties going to
// a and then b. E.g. a=10, b=20, c=15 gives p=15 and distances 5, 5, 0, so c is returned.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

// Decodes only 8-bit, non-interlaced gray, RGB, palette, gray+alpha or RGBA images, and any alpha
// byte is dropped. `out` is replaced before the rows are decoded, so a failure in the row loop
// leaves it partly filled.
bool decodePng(std::string_view bytes, Image24& out, std::string* error, int* bitsPerPixel) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 8 || std::memcmp(data, kSig, 8) != 0) return failWith(error, "not a PNG file");
    std::size_t pos = 8;
    std::uint32_t width = 0, height = 0;
    int depth = 0, colour = -1, interlace = 0;
    std::vector<unsigned char> idat, palette;
    bool ended = false;
    // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, hence the 12 bytes
    // of overhead; the CRC is not read.
    while (pos + 12 <= size) {
        const std::uint32_t len = be32(data + pos);
        // Comparing against size − pos − 12, instead of adding len to pos, keeps a huge length
        // from wrapping the sum; the loop condition keeps that subtraction from going below zero.
        if (len > size - pos - 12) return failWith(error, "PNG chunk runs past the end of the file");
        const std::string type(reinterpret_cast<const char*>(data + pos + 4), 4);
        const unsigned char* body = data + pos + 8;
        if (type == "IHDR") {
            if (len < 13) return failWith(error, "PNG header too short");
            width = be32(body);
            height = be32(body + 4);
            depth = body[8];
            colour = body[9];
            interlace = body[12];
        } else if (type == "PLTE") {
            palette.assign(body, body + len);
        } else if (type == "IDAT") {
            // IDAT bodies are joined in file order because one compressed stream may be split over
            // several chunks.
            idat.insert(idat.end(), body, body + len);
        } else if (type == "IEND") {
            // Chunks after IEND are not read; chunk types not named above are stepped over.
            ended = true;
            break;
        }
        pos += 12 + static_cast<std::size_t>(len);
    }
    if (!ended && idat.empty()) return failWith(error, "PNG without image data");
    // The 16384 cap also bounds the size of the raw buffer allocated below.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return failWith(error, "PNG picture size out of range");
    if (depth != 8) return failWith(error, "PNG bit depth " + std::to_string(depth) + " not supported (8 bits only)");
    if (interlace != 0) return failWith(error, "interlaced PNG not supported");
    int channels = 0;
    switch (colour) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return failWith(error, "PNG colour type not supported");
    }
    if (colour == 3 && palette.size() < 3) return failWith(error, "PNG palette missing");
    // A palette image reports 8 even though each of its pixels becomes full colour; RGB reports
    // 24, RGBA 32 and gray 8.
    if (bitsPerPixel) *bitsPerPixel = colour == 3 ? 8 : 8 * channels;
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    // Each inflated row is one filter-type byte followed by stride bytes; e.g. 704 RGB pixels need
    // 1 + 2112 = 2113 bytes per row.
    std::vector<unsigned char> raw((stride + 1) * height);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return failWith(error, "PNG decompression failed");
    zs.next_in = idat.data();
    zs.avail_in = static_cast<uInt>(idat.size());
    zs.next_out = raw.data();
    zs.avail_out = static_cast<uInt>(raw.size());
    // Inflates in a single call into a buffer of exactly the expected size. The result is accepted
    // only when every byte was filled, so data that is too short fails, and data beyond the buffer
    // is ignored.
    const int rc = inflate(&zs, Z_FINISH);
    const std::size_t got = raw.size() - zs.avail_out;
    inflateEnd(&zs);
    if ((rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK) || got != raw.size())
        return failWith(error, "PNG image data damaged or too short");
    // prev starts as zeros, so the first row sees 0 for every "above" neighbour. After each row
    // the buffers swap, and prev then holds the row just decoded.
    std::vector<unsigned char> cur(stride), prev(stride, 0);
    out = Image24(static_cast<int>(width), static_cast<int>(height));
    for (std::uint32_t y = 0; y < height; ++y) {
        const unsigned char* line = raw.data() + y * (stride + 1);
        const int filter = line[0];
        for (std::size_t i = 0; i < stride; ++i) {
            const int x = line[1 + i];
            // Neighbours are taken byte by byte, one pixel (channels bytes) back; the bytes of the
            // first pixel use 0 for left and upper-left.
            const int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
            const int b = prev[i];
            const int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
            int v = 0;
            switch (filter) {
            case 0: v = x; break;
            case 1: v = x + a; break;
            case 2: v = x + b; break;
            case 3: v = x + (a + b) / 2; break;
            case 4: v = x + paeth(a, b, c); break;
            default: return failWith(error, "PNG row filter unknown");
            }
            // The mask gives the modulo-256 addition the filters rely on; e.g. x=200 with a=100
            // sums to 300 and is stored as 44.
            cur[i] = static_cast<unsigned char>(v & 0xFF);
        }
        std::uint8_t* dst = out.row(static_cast<int>(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = cur.data() + static_cast<std::size_t>(x) * channels;
            unsigned char r, g, b;
            if (colour == 3) {
                const std::size_t idx = static_cast<std::size_t>(p[0]) * 3;
                // A palette entry is three bytes; an index whose entry lies past the PLTE data
                // ends the decode.
                if (idx + 2 >= palette.size()) return failWith(error, "PNG palette index out of range");
                r = palette[idx];
                g = palette[idx + 1];
                b = palette[idx + 2];
            } else if (channels <= 2) {
                // Gray and gray+alpha copy the gray byte into all three colours.
                r = g = b = p[0];
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            // Image24 rows are stored blue first.
            dst[3 * x] = b;
            dst[3 * x + 1] = g;
            dst[3 * x + 2] = r;
        }
        prev.swap(cur);
    }
    return true;
}

// Loads the whole file, up to 64 MiB, and picks the decoder from its leading bytes, not from the
// file name.
bool readFrameFile(const std::filesystem::path& path, Image24& out, std::string* error, int* bitsPerPixel) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failWith(error, "cannot open the file");
    in.seekg(0, std::ios::end);
    // tellg gives −1 on failure, which the range check turns into an error.
    const auto len = static_cast<long long>(in.tellg());
    if (len < 0 || len > 64LL * 1024 * 1024) return failWith(error, "file too large for a picture");
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(len), '\0');
    in.read(bytes.data(), len);
    if (!in) return failWith(error, "cannot read the file");
    // A first byte 0x89 followed by "PNG" selects PNG; decodePng then checks the full signature.
    if (bytes.size() >= 8 && static_cast<unsigned char>(bytes[0]) == 0x89 && bytes.compare(1, 3, "PNG") == 0)
        return decodePng(bytes, out, error, bitsPerPixel);
    if (bytes.size() >= 30 && bytes[0] == 'B' && bytes[1] == 'M') {
        // Bytes 28–29 of a BMP hold the little-endian bits-per-pixel field of its info header;
        // e.g. 0x18, 0x00 give 24.
        if (bitsPerPixel) *bitsPerPixel = static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
        return decodeBmp(bytes, out, error);
    }
    return failWith(error, "not a BMP or PNG picture");
}

bool readCameraFrame(const std::filesystem::path& path, Image24& out, std::string* error) {
    int bits = 0;
    if (!readFrameFile(path, out, error, &bits)) return false;
    // Both checks run after a successful decode, so `out` holds the decoded picture even when this
    // returns false.
    if (bits != 24) return failWith(error, "picture has " + std::to_string(bits) + " bits per pixel, a camera frame has 24");
    if (out.width != kFrameWidth || out.height != kFrameHeight)
        return failWith(error, "picture is " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                                   ", a camera frame is 704 x 480");
    return true;
}

}  // namespace z9::measure
