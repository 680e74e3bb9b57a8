/*
 * Holds the pure checks and builders for the gauge's ASCII frames. They test the header, parse the
 * sign byte and four digits into a GaugeReply, compute the XOR frame check, and build the reply
 * for a given height. parseGaugeReply reads bytes 0–4 and 7–11 only; it never compares the frame
 * check bytes.
 */
#include "link/gauge_reply.h"

#include <cstdlib>

namespace z9 {

bool gaugeReplyHeaderOk(std::span<const std::uint8_t> reply) {
    static constexpr char kHeader[] = "@00RX";
    if (reply.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i)
        if (reply[i] != static_cast<std::uint8_t>(kHeader[i])) return false;
    return true;
}

GaugeReply parseGaugeReply(std::span<const std::uint8_t> reply) {
    GaugeReply r;
    // A reply under 12 bytes is Short unless at least five bytes are present and the header is
    // wrong. For example, a 6-byte "@00RX0" is Short, while "#00RX0" is BadHeader.
    if (reply.size() < 12) {
        r.status = gaugeReplyHeaderOk(reply) || reply.size() < 5 ? GaugeReplyStatus::Short : GaugeReplyStatus::BadHeader;
        return r;
    }
    if (!gaugeReplyHeaderOk(reply)) {
        r.status = GaugeReplyStatus::BadHeader;
        return r;
    }
    int value = 0;
    // Reads the digits most significant first, so "0123" gives 123. Bytes 5 and 6 are not checked.
    for (std::size_t i = 8; i < 12; ++i) {
        if (reply[i] < '0' || reply[i] > '9') {
            r.status = GaugeReplyStatus::BadDigits;
            return r;
        }
        value = value * 10 + (reply[i] - '0');
    }
    if (value > kGaugeMaxUm) {  // four digits never exceed it; kept for a wider reply format
        r.status = GaugeReplyStatus::TooLarge;
        return r;
    }
    r.status = GaugeReplyStatus::Ok;
    // Only an 'F' at byte 7 makes the height negative; any other byte there gives a positive
    // value.
    r.heightUm = reply[7] == 'F' ? -value : value;
    return r;
}

std::array<char, 2> gaugeFrameCheck(std::span<const std::uint8_t> bytes) {
    std::uint8_t x = 0;
    for (std::uint8_t b : bytes) x ^= b;
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[x >> 4], kHex[x & 0x0F]};
}

std::array<std::uint8_t, 16> gaugeReplyFor(long heightUm) {
    std::array<std::uint8_t, 16> out{'@', '0', '0', 'R', 'X', '0', '0'};
    out[7] = heightUm < 0 ? 'F' : '0';
    const long mag = std::labs(heightUm);
    if (mag > 9999) {
        for (std::size_t i = 8; i < 12; ++i) out[i] = '-';
    } else {
        long v = mag;
        // Fills the digits from the least significant end with zero padding, so 42 becomes "0042".
        // The unsigned index stops when it steps from 8 to 7.
        for (std::size_t i = 11; i >= 8; --i) {
            out[i] = static_cast<std::uint8_t>('0' + v % 10);
            v /= 10;
        }
    }
    // The check covers bytes 0–11, sign and digits included, so a "----" reply gets a check of its
    // own.
    const auto fcs = gaugeFrameCheck(std::span<const std::uint8_t>(out.data(), 12));
    out[12] = static_cast<std::uint8_t>(fcs[0]);
    out[13] = static_cast<std::uint8_t>(fcs[1]);
    out[14] = '*';
    out[15] = '\r';
    return out;
}

}  // namespace z9
