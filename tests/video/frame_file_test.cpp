// Frame picture files: PNG decoding of the supported kinds and refusal of damaged files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "measure/frame_file.h"

using namespace z9;
using namespace z9::measure;

namespace {

void be32(std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& body) {
    be32(png, static_cast<std::uint32_t>(body.size()));
    const std::string tb = std::string(type, 4) + body;
    png += tb;
    be32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(tb.data()), static_cast<uInt>(tb.size()))));
}

// A w × h PNG of colour type `colour` (8 bits), rows filtered with `filter`; pixel value = f(x, y, channel).
std::string makePng(int w, int h, int colour, int channels, int filter) {
    std::string raw;
    std::vector<unsigned char> prev(static_cast<std::size_t>(w * channels), 0), cur(prev.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) cur[static_cast<std::size_t>(x * channels + c)] = static_cast<unsigned char>(x * 10 + y * 3 + c * 50);
        raw += static_cast<char>(filter);
        for (std::size_t i = 0; i < cur.size(); ++i) {
            const int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
            const int b = prev[i];
            int pred = 0;
            if (filter == 1) pred = a;
            if (filter == 2) pred = b;
            if (filter == 3) pred = (a + b) / 2;
            raw += static_cast<char>((cur[i] - pred) & 0xFF);
        }
        prev = cur;
    }
    std::vector<unsigned char> z(compressBound(static_cast<uLong>(raw.size())));
    uLongf zlen = static_cast<uLongf>(z.size());
    compress(z.data(), &zlen, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
    be32(ihdr, static_cast<std::uint32_t>(w));
    be32(ihdr, static_cast<std::uint32_t>(h));
    ihdr += std::string{8, static_cast<char>(colour), 0, 0, 0};
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(z.data()), zlen));
    chunk(png, "IEND", "");
    return png;
}

}  // namespace

TEST(FrameFile, DecodesRgbGrayAndRgbaWithEveryFilter) {
    const struct {
        int colour, channels, bits;
    } kinds[] = {{2, 3, 24}, {0, 1, 8}, {6, 4, 32}, {4, 2, 16}};
    for (const auto& k : kinds)
        for (int filter = 0; filter <= 3; ++filter) {
            const std::string png = makePng(7, 5, k.colour, k.channels, filter);
            Image24 img;
            std::string err;
            int bits = 0;
            ASSERT_TRUE(decodePng(png, img, &err, &bits)) << err;
            EXPECT_EQ(bits, k.bits);
            ASSERT_EQ(img.width, 7);
            ASSERT_EQ(img.height, 5);
            const std::uint8_t* p = img.row(4) + 3 * 6;  // pixel (6, 4)
            const int r = 6 * 10 + 4 * 3;
            EXPECT_EQ(p[2], r) << k.colour << " " << filter;
            if (k.channels >= 3) {
                EXPECT_EQ(p[1], r + 50);
                EXPECT_EQ(p[0], r + 100);
            }
        }
}

TEST(FrameFile, DamagedFilesAreRefusedWithoutReadingPastTheBuffer) {
    const std::string png = makePng(16, 8, 2, 3, 1);
    Image24 img;
    std::string err;
    // Every cut into the header or the image data is refused (a lost end marker alone is harmless).
    for (std::size_t n = 0; n < png.size() - 12; ++n) EXPECT_FALSE(decodePng(png.substr(0, n), img, &err)) << n;
    std::string bad = png;
    bad[8 + 4 + 4 + 8] = 16;  // bit depth 16
    EXPECT_FALSE(decodePng(bad, img, &err));
    EXPECT_NE(err.find("bit depth"), std::string::npos);
    std::string huge = png;
    huge[8 + 8] = 0x7F;  // width far too large
    EXPECT_FALSE(decodePng(huge, img, &err));
    EXPECT_FALSE(decodePng("not a picture", img, &err));
}
