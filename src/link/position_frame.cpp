/*
 * Encodes and decodes the controller's position frames and formats the text of its motion
 * commands. A frame is a check byte followed by three-byte counts. buildFrame writes the counts
 * with encodeCount and then the check byte. frameValid tests a received frame, and decodeCount
 * reads a count from it.
 */
#include "link/position_frame.h"

#include <cmath>
#include <cstdio>

namespace z9 {

std::uint8_t frameChecksum(std::span<const std::uint8_t> frame) {
    unsigned sum = 0;
    // The loop starts at index 1 so the check byte is left out: bytes 00 01 02 03 give 6.
    for (std::size_t i = 1; i < frame.size(); ++i) sum += frame[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

bool frameValid(std::span<const std::uint8_t> frame) {
    if (frame.size() < 7) return false;
    if (frame[0] != frameChecksum(frame)) return false;
    // A frame whose six X and Y bytes are all 0x09 is rejected even when its check byte matches.
    for (std::size_t i = 1; i <= 6; ++i)
        if (frame[i] != 0x09) return true;
    return false;
}

std::int32_t decodeCount(std::span<const std::uint8_t> frame, std::size_t offset) {
    // A frame too short to hold three bytes at offset yields 0 instead of reading past its end.
    if (offset + 3 > frame.size()) return 0;
    std::uint32_t v = (std::uint32_t{frame[offset]} << 16) | (std::uint32_t{frame[offset + 1]} << 8) | frame[offset + 2];
    // This sign-extends from bit 23: bytes FF FF FE give 0xFFFFFE, which becomes −2.
    if (v & 0x800000u) v |= 0xFF000000u;
    return static_cast<std::int32_t>(v);
}

void encodeCount(std::span<std::uint8_t> frame, std::size_t offset, std::int32_t count) {
    if (offset + 3 > frame.size()) return;
    const auto v = static_cast<std::uint32_t>(count);
    frame[offset] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
    frame[offset + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    frame[offset + 2] = static_cast<std::uint8_t>(v & 0xFF);
}

void buildFrame(std::span<std::uint8_t> frame, std::span<const std::int32_t> counts) {
    if (frame.size() < 1 + 3 * counts.size()) return;
    for (std::size_t i = 0; i < counts.size(); ++i) encodeCount(frame, 1 + 3 * i, counts[i]);
    // The check byte covers only the bytes written, so any extra bytes in a larger buffer do not
    // count.
    frame[0] = frameChecksum(frame.first(1 + 3 * counts.size()));
}

std::string formatXYCommand(char letter, double dX, double dY) {
    char buf[80];
    // %+07.0f rounds and zero-pads to seven characters including the sign, so dX 12.6 gives
    // +000013.
    std::snprintf(buf, sizeof buf, "%c%+07.0f  %+07.0f\r", letter, dX, dY);
    return buf;
}

std::string formatZCommand(double dZ) {
    char buf[48];
    const double t = std::trunc(dZ);
    // The value is truncated toward zero and clamped to the int32 range before the conversion to
    // long, so −3.9 sends L-000003.
    const long v = t > 2147483647.0 ? 2147483647L : t < -2147483648.0 ? -2147483648L : static_cast<long>(t);
    std::snprintf(buf, sizeof buf, "L%+07ld\r", v);
    return buf;
}

std::string formatZoomCommand(long dZ, long dC) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "X%+07ld  %+07ld\r", dZ, dC);
    return buf;
}

}  // namespace z9
