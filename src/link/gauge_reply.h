#pragma once
// The laser displacement gauge's byte dialogue on the auxiliary channel: the height request and the
// rules a reply must pass. Pure functions, no port: the gauge link and the fuzz target use them.
//
// Request: "@00RX4A*" and CR. Reply (16 bytes): "@00RX00", sign '0' or 'F', four digits, two hex
// digits of the frame check (XOR of bytes 0–11), "*", CR. Bytes 0–4 must be "@00RX" and bytes
// 8–11 four ASCII digits; byte 7 'F' makes the height negative.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace z9 {

inline constexpr std::array<std::uint8_t, 9> kGaugeRequest{'@', '0', '0', 'R', 'X', '4', 'A', '*', '\r'};
inline constexpr std::size_t kGaugeReplyMax = 20;  // the most a read takes
inline constexpr int kGaugeMaxUm = 10000;          // a larger magnitude is refused

enum class GaugeReplyStatus {
    Ok,
    Short,      // fewer than 12 bytes
    BadHeader,  // bytes 0–4 are not "@00RX"
    BadDigits,  // bytes 8–11 are not four ASCII digits (the gauge sends "----" out of range)
    TooLarge,   // magnitude above kGaugeMaxUm
};

struct GaugeReply {
    GaugeReplyStatus status = GaugeReplyStatus::Short;
    int heightUm = 0;
    bool ok() const { return status == GaugeReplyStatus::Ok; }
};

// The link is up when the reply begins with "@00RX".
bool gaugeReplyHeaderOk(std::span<const std::uint8_t> reply);
// Parses a height reply (the bytes a read returned, CR included or not).
GaugeReply parseGaugeReply(std::span<const std::uint8_t> reply);
// The frame check of the first `n` bytes as two uppercase hex digits.
std::array<char, 2> gaugeFrameCheck(std::span<const std::uint8_t> bytes);
// The 16-byte reply the gauge sends for a height (µm); beyond ±9999 the digits read "----".
std::array<std::uint8_t, 16> gaugeReplyFor(long heightUm);

}  // namespace z9
