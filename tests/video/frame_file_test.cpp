// Frame picture files: PNG decoding of the supported kinds, refusal of damaged files, and one reader
// taking a batch of files of different kinds and sizes into one picture.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/atomic_file.h"
#include "video/bmp.h"
#include "video/frame_file.h"

using namespace z9;
namespace fs = std::filesystem;

namespace {

// Appends v as four bytes, most significant first, the byte order PNG uses for lengths and sizes.
void be32(std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A PNG chunk is the body length, then the four-letter type followed by the body, then the CRC-32
// that zlib computes over type and body together.
void chunk(std::string& png, const char* type, const std::string& body) {
    be32(png, static_cast<std::uint32_t>(body.size()));
    const std::string tb = std::string(type, 4) + body;
    png += tb;
    be32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(tb.data()), static_cast<uInt>(tb.size()))));
}

// A w × h PNG of colour type `colour` (8 bits), rows filtered with `filter`; pixel value = f(x, y, channel).
std::string makePng(int w, int h, int colour, int channels, int filter, int depth = 8) {
    // Each raw row starts with its filter byte, then every byte minus its prediction modulo 256; a
    // is the same channel one pixel to the left (0 in the first pixel) and b the byte one row
    // above (0 in the first row); filter 1 predicts a, 2 predicts b, 3 their floored mean, 0
    // nothing.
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
    // compress writes a zlib stream, the form the IDAT chunk carries.
    compress(z.data(), &zlen, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
    be32(ihdr, static_cast<std::uint32_t>(w));
    be32(ihdr, static_cast<std::uint32_t>(h));
    // After width and height come bit depth, colour type, and the compression, filter and
    // interlace methods, all 0.
    ihdr += std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0};
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(z.data()), zlen));
    chunk(png, "IEND", "");
    return png;
}

}  // namespace

// Colour types 2, 0, 6 and 4 with their channel counts; the decoder reports the source bits per
// pixel as channels × 8, for instance 32 for type 6.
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
            // Image24 stores blue, green, red, so p[2] holds channel 0 (72), p[1] channel 1 (122)
            // and p[0] channel 2 (172); for gray and gray with alpha only the first is compared.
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
    // Every cut short of the whole file is refused, and leaves no picture behind.
    for (std::size_t n = 0; n < png.size(); ++n) {
        // The output is set to a 3 × 3 picture before each try, so finding it empty shows the
        // decoder cleared it on failure.
        img = Image24(3, 3);
        EXPECT_FALSE(decodePng(png.substr(0, n), img, &err)) << n;
        EXPECT_TRUE(img.empty()) << n;
    }
    EXPECT_FALSE(decodePng(makePng(16, 8, 2, 3, 1, 3), img, &err));  // bit depth 3
    EXPECT_NE(err.find("bit depth"), std::string::npos) << err;
    std::string huge = png;
    // Byte 16 is the most significant byte of the IHDR width: 8 signature bytes, then 4 of chunk
    // length and 4 of chunk type.
    huge[8 + 8] = 0x7F;  // width far too large
    EXPECT_FALSE(decodePng(huge, img, &err));
    std::string flipped = png;
    // Counting back from the end, 12 bytes of IEND and the 4-byte IDAT CRC put size − 20 four
    // bytes before the end of the compressed rows.
    flipped[png.size() - 20] ^= 0x55;  // a byte of the compressed rows
    EXPECT_FALSE(decodePng(flipped, img, &err));
    EXPECT_FALSE(decodePng("not a picture", img, &err));
    EXPECT_EQ(err, "not a PNG file");
}

TEST(FrameFile, OneReaderTakesABatchOfKindsAndSizes) {
    const fs::path dir = fs::path(testing::TempDir()) / "z9_frame_batch";
    fs::create_directories(dir);
    Image24 camera(kFrameWidth, kFrameHeight), small(5, 3);
    // k / 2112 counts whole 704-pixel rows of 3 bytes, shifting the k × 13 pattern from row to
    // row.
    for (std::size_t k = 0; k < camera.bgr.size(); ++k) camera.bgr[k] = static_cast<std::uint8_t>(k * 13 + k / 2112);
    for (std::size_t k = 0; k < small.bgr.size(); ++k) small.bgr[k] = static_cast<std::uint8_t>(200 - k);
    // One pixel wide, a 24-bit row padded to 4 bytes reads as a 32-bit row: a whole 32-bit picture.
    std::string bmp32 = encodeBmp24(Image24(1, kFrameHeight));
    // Byte 28 is the bits-per-pixel field.
    bmp32[28] = 32;
    ASSERT_TRUE(writeFileAtomic(dir / "camera.bmp", encodeBmp24(camera)));
    ASSERT_TRUE(writeFileAtomic(dir / "small.bmp", encodeBmp24(small)));
    ASSERT_TRUE(writeFileAtomic(dir / "small.png", makePng(7, 5, 2, 3, 2)));
    ASSERT_TRUE(writeFileAtomic(dir / "text.bmp", "BM but no picture at all, only words"));
    ASSERT_TRUE(writeFileAtomic(dir / "notes.txt", "hello"));
    ASSERT_TRUE(writeFileAtomic(dir / "bits32.bmp", bmp32));
    struct Case {
        const char* file;
        bool camera;            // read as a camera frame
        const Image24* expect;  // the picture, or nullptr when refused
        const char* why;
    };
    // All cases go through one reader into one output picture in this order, so reading a small
    // picture after the large one and then the large one again checks that the buffer follows each
    // size.
    const Case cases[] = {
        {"camera.bmp", true, &camera, ""},
        {"small.png", false, nullptr, ""},  // checked by size only
        {"small.bmp", false, &small, ""},
        {"camera.bmp", true, &camera, ""},  // back to the large picture in the same buffer
        {"small.bmp", true, nullptr, "704 x 480"},
        {"bits32.bmp", true, nullptr, "bits per pixel"},
        {"missing.bmp", false, nullptr, "cannot open"},
        {"notes.txt", false, nullptr, "not a BMP or PNG"},
        {"text.bmp", false, nullptr, "not a BMP"},
        {".", false, nullptr, "not a regular file"},
    };
    FrameFileReader reader;
    Image24 img;
    for (const auto& c : cases) {
        std::string err;
        const fs::path path = dir / c.file;
        const bool ok = c.camera ? reader.readCameraFrame(path, img, &err) : reader.read(path, img, &err);
        // A non-empty why marks a case that must fail with that text in its error.
        if (*c.why) {
            EXPECT_FALSE(ok) << c.file;
            EXPECT_NE(err.find(c.why), std::string::npos) << c.file << ": " << err;
            continue;
        }
        ASSERT_TRUE(ok) << c.file << ": " << err;
        if (c.expect) {
            EXPECT_EQ(img.width, c.expect->width) << c.file;
            EXPECT_EQ(img.height, c.expect->height) << c.file;
            EXPECT_TRUE(img.bgr == c.expect->bgr) << c.file;
        } else {
            EXPECT_EQ(img.width, 7);
            EXPECT_EQ(img.bgr.size(), 7u * 5u * 3u);
        }
    }
    fs::remove_all(dir);
}
