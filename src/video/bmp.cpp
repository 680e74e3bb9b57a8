/*
 * Writes and reads uncompressed BMP pictures. encodeBmp24 builds a 54-byte header (14-byte file
 * header, 40-byte info header) followed by bottom-up rows padded to 4 bytes, and writeBmp24 stores
 * it through writeFileAtomic. decodeBmp checks the header, size, data range and palette, then
 * turns 8-, 24- and 32-bit rows into the top-down 3-byte rows of Image24. readBmp reads at most 64
 * MiB before decoding. Failures return false with a reason in the optional error string.
 */
#include "video/bmp.h"

#include <cstdint>
#include <cstring>

#include "shell/atomic_file.h"

namespace z9 {

namespace {

// Values are stored little-endian, low byte first, as BMP fields require.
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
std::uint32_t get32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    // Bytes are taken from at + 3 down to at, so the last byte ends up most significant.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(k)]);
    return v;
}
std::uint16_t get16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
// The error pointer may be null, in which case only false is returned.
bool fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

std::string encodeBmp24(const Image24& image) {
    const std::uint32_t w = static_cast<std::uint32_t>(image.width), h = static_cast<std::uint32_t>(image.height);
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 → 16 bytes, and width 4 stays 12.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * h;
    std::string s;
    s.reserve(54 + dataSize);
    s += "BM";
    // These fields are the file size, a reserved 0, the pixel offset 54, the info size 40, then
    // width and a positive height, which marks the rows as bottom-up.
    put32(s, 54 + dataSize);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, w);
    put32(s, h);
    put16(s, 1);
    put16(s, 24);
    // Then come compression 0, the pixel data size, and both resolutions; the colour counts are 0.
    put32(s, 0);
    put32(s, dataSize);
    put32(s, 2835);  // 72 dpi
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    const std::string padding(stride - w * 3, '\0');
    // Because the height is positive, the last image row is written first.
    for (int y = image.height - 1; y >= 0; --y) {
        s.append(reinterpret_cast<const char*>(image.row(y)), w * 3);
        s += padding;
    }
    return s;
}

bool writeBmp24(const std::filesystem::path& path, const Image24& image, std::string* error) {
    // An empty picture is refused before any header is built.
    if (image.empty()) return fail(error, "empty picture");
    return writeFileAtomic(path, encodeBmp24(image), error);
}

bool decodeBmp(std::string_view b, Image24& out, std::string* error) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return fail(error, "not a BMP file");
    const std::uint32_t offset = get32(b, 10);
    const std::uint32_t headerSize = get32(b, 14);
    // The size, plane, bit and colour-count fields all sit within the first 40 bytes of the info
    // header, so that much must be present in the buffer.
    if (headerSize < 40 || 14ull + headerSize > b.size()) return fail(error, "unsupported BMP header");
    const std::int32_t w = static_cast<std::int32_t>(get32(b, 18));
    const std::int32_t hRaw = static_cast<std::int32_t>(get32(b, 22));
    const std::uint16_t planes = get16(b, 26), bits = get16(b, 28);
    const std::uint32_t compression = get32(b, 30);
    if (planes != 1) return fail(error, "bad BMP plane count");
    if (bits != 24 && bits != 32 && bits != 8) return fail(error, "only 8-, 24- and 32-bit BMP files are supported");
    // Bit-field compression (3) is accepted only at 32 bits. Its masks are not read: the first
    // three bytes of each pixel are copied as BGR.
    if (compression != 0 && !(compression == 3 && bits == 32)) return fail(error, "compressed BMP files are not supported");
    // A negative height means top-down rows. INT32_MIN is refused because negating it overflows.
    // The 20000 limit keeps stride times height far from overflowing 64 bits.
    if (w <= 0 || hRaw == 0 || hRaw == INT32_MIN || w > 20000) return fail(error, "bad BMP size");
    const bool topDown = hRaw < 0;
    const std::int32_t h = topDown ? -hRaw : hRaw;
    if (h > 20000) return fail(error, "bad BMP size");
    // Rows are padded to 32 bits: width 5 gives 8 bytes at 8 bits (71 / 32 = 2 words) and 16 bytes
    // at 24 bits (151 / 32 = 4 words).
    const std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bits + 31) / 32) * 4;
    // offset ≤ b.size() is tested before b.size() − offset is formed, so the subtraction cannot
    // wrap; all rows must fit after the pixel offset.
    if (offset < 14ull + headerSize || offset > b.size() || stride * static_cast<std::uint64_t>(h) > b.size() - offset)
        return fail(error, "the BMP file is truncated");
    std::uint8_t palette[256][3] = {};
    if (bits == 8) {
        std::uint32_t colours = get32(b, 46);
        // A colour count of 0 or above 256 means a full 256-entry palette.
        if (colours == 0 || colours > 256) colours = 256;
        const std::uint64_t palAt = 14ull + headerSize;
        // Palette entries are 4 bytes (B, G, R, reserved) and must fit between the headers and the
        // pixel data.
        if (palAt + 4ull * colours > offset) return fail(error, "the BMP palette is truncated");
        for (std::uint32_t c = 0; c < colours; ++c)
            for (int k = 0; k < 3; ++k) palette[c][k] = static_cast<std::uint8_t>(b[palAt + 4 * c + static_cast<std::uint32_t>(k)]);
    }
    // Into out's own buffer: a batch of frames of one size allocates and clears it once.
    out.width = w;
    out.height = h;
    // resize reuses existing capacity, so decoding another frame of the same size does not
    // allocate again.
    out.bgr.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (std::int32_t y = 0; y < h; ++y) {
        // Bottom-up files store the last image row first, so image row y comes from file row h − 1
        // − y.
        const std::int32_t fileRow = topDown ? y : h - 1 - y;
        const auto* src = reinterpret_cast<const std::uint8_t*>(b.data() + offset + static_cast<std::uint64_t>(fileRow) * stride);
        std::uint8_t* dst = out.row(y);
        if (bits == 24) {
            std::memcpy(dst, src, static_cast<std::size_t>(w) * 3);
        } else if (bits == 32) {
            for (std::int32_t x = 0; x < w; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
        } else {
            // Palette entries past the declared count stay zero, so such indices decode as black.
            for (std::int32_t x = 0; x < w; ++x) std::memcpy(dst + 3 * x, palette[src[x]], 3);
        }
    }
    return true;
}

bool readBmp(const std::filesystem::path& path, Image24& out, std::string* error) {
    std::string bytes;
    // The file is refused above 64 MiB before any parsing.
    if (!readFileLimited(path, bytes, 64u << 20, error)) return false;
    return decodeBmp(bytes, out, error);
}

}  // namespace z9
