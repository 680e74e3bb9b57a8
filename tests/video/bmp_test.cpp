// 24-bit BMP files: round trip, padding, orientation and refusal of damaged files.
#include <gtest/gtest.h>

#include "video/bmp.h"

using namespace z9;

TEST(Bmp, RoundTripWithRowPadding) {
    Image24 img(5, 3);  // 15 bytes a row: padded to 16
    // Byte values k × 7 wrap modulo 256, so neighbouring bytes differ and a padding byte taken as
    // a pixel would show in the comparison.
    for (std::size_t k = 0; k < img.bgr.size(); ++k) img.bgr[k] = static_cast<std::uint8_t>(k * 7);
    const std::string bytes = encodeBmp24(img);
    // A 54-byte header plus three padded rows of 16 bytes gives 102 bytes.
    EXPECT_EQ(bytes.size(), 54u + 16u * 3u);
    // Bottom-up: the file's first row is the picture's last.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[54]), img.row(2)[0]);
    Image24 back;
    ASSERT_TRUE(decodeBmp(bytes, back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.bgr, img.bgr);
}

TEST(Bmp, RefusesDamagedFiles) {
    Image24 img(4, 4);
    const std::string good = encodeBmp24(img);
    struct Case {
        std::string bytes;
        const char* why;
    };
    // Each case damages the good 4 × 4 file in one place: the end cut off, the width field at
    // bytes 18–21, the bits-per-pixel field at byte 28, or the pixel-data offset at bytes 10–11.
    std::string truncated = good.substr(0, good.size() - 5);
    std::string hugeWidth = good;
    hugeWidth[18] = static_cast<char>(0xFF);
    hugeWidth[19] = static_cast<char>(0xFF);
    hugeWidth[20] = static_cast<char>(0xFF);
    hugeWidth[21] = static_cast<char>(0x7F);
    std::string bits16 = good;
    bits16[28] = 16;
    std::string badOffset = good;
    badOffset[10] = static_cast<char>(0xF0);
    badOffset[11] = static_cast<char>(0xFF);
    // The empty string and a file whose first four bytes are replaced both fail as not a BMP; each
    // error must contain the listed word.
    const Case cases[] = {{"", "not a BMP"},          {"PK\x03\x04" + good.substr(4), "not a BMP"},
                          {truncated, "truncated"},   {hugeWidth, "size"},
                          {bits16, "bit"},            {badOffset, "truncated"}};
    for (const auto& c : cases) {
        Image24 out;
        std::string err;
        EXPECT_FALSE(decodeBmp(c.bytes, out, &err));
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
}
