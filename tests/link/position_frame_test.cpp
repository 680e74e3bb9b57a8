/*
 * Checks the frame helpers in isolation: 24-bit counts packed most significant byte first at an
 * offset, a check byte at index 0 of each frame, and the text forms of the XY, Z and zoom
 * commands. decodeCount and encodeCount are checked as inverses, and frameValid is checked against
 * both its check byte and a refused pattern.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "link/position_frame.h"

namespace z9 {

// The bytes sit at offsets 1 to 3 after a zero byte, read most significant first with bit 23 as
// the sign: 0x0186A0 is 100000 and 0xFFFFFE is -2. Encoding must give back the same four bytes,
// leaving byte 0 at zero.
TEST(PositionFrame, DecodesTwentyFourBitTwosComplement) {
    struct Case {
        std::array<std::uint8_t, 3> bytes;
        std::int32_t count;
    };
    const Case cases[] = {
        {{0x80, 0x00, 0x00}, -8388608}, {{0x7F, 0xFF, 0xFF}, 8388607}, {{0xFF, 0xFF, 0xFE}, -2},
        {{0xFF, 0xFF, 0xFF}, -1},       {{0x00, 0x00, 0x00}, 0},       {{0x01, 0x86, 0xA0}, 100000},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> f{0, c.bytes[0], c.bytes[1], c.bytes[2]};
        EXPECT_EQ(decodeCount(f, 1), c.count);
        std::vector<std::uint8_t> g(4, 0);
        encodeCount(g, 1, c.count);
        EXPECT_EQ(g, f) << c.count;
    }
}

TEST(PositionFrame, ValidityNeedsCheckByteAndRefusesAllNines) {
    std::vector<std::uint8_t> nines{0x36, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(frameChecksum(nines), 0x36);
    EXPECT_FALSE(frameValid(nines));  // right check byte, still refused

    // Three counts need 1 + 3 * 3 = 10 bytes. Flipping a bit in the check byte, or in the last
    // count byte, makes the frame invalid.
    std::array<std::int32_t, 3> counts{100000, -5, 7};
    std::vector<std::uint8_t> f(10);
    buildFrame(f, counts);
    EXPECT_TRUE(frameValid(f));
    f[0] ^= 1;
    EXPECT_FALSE(frameValid(f));
    f[0] ^= 1;
    f[9] ^= 1;
    EXPECT_FALSE(frameValid(f));

    // Z of nines does not matter: only the X and Y bytes count.
    std::vector<std::uint8_t> zNines{0, 1, 2, 3, 4, 5, 6, 9, 9, 9};
    zNines[0] = frameChecksum(zNines);
    EXPECT_TRUE(frameValid(zNines));
    EXPECT_FALSE(frameValid(std::vector<std::uint8_t>{0, 1}));
}

TEST(PositionFrame, CommandFormatsRoundOrTruncate) {
    struct Case {
        std::string got, want;
    };
    // Each value prints as a sign and at least six digits, with two spaces between the pair;
    // 1234567 keeps all seven digits. XY values round (12.6 to 13, -12.4 to -12), while Z
    // truncates.
    const Case cases[] = {
        {formatXYCommand('G', 125, -4000), "G+000125  -004000\r"},
        {formatXYCommand('G', 12.6, 0), "G+000013  +000000\r"},  // rounded by the format
        {formatXYCommand('A', -12.4, 1234567), "A-000012  +1234567\r"},
        {formatZCommand(12.9), "L+000012\r"},                    // truncated toward zero
        {formatZCommand(-12.9), "L-000012\r"},
        {formatZoomCommand(-3, 2835), "X-000003  +002835\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace z9
