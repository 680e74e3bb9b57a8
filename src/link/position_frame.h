#pragma once
// The byte formats of the controller: position frames (check byte + 24-bit two's-complement counts,
// most significant byte first) and the text of the motion commands.
#include <cstdint>
#include <span>
#include <string>

namespace z9 {

// Sum of all bytes after the check byte, modulo 256.
std::uint8_t frameChecksum(std::span<const std::uint8_t> frame);
// A frame is valid when its check byte matches and its X and Y bytes (offsets 1–6) are not all 0x09.
bool frameValid(std::span<const std::uint8_t> frame);
// The 24-bit two's-complement count at `offset` (three bytes).
std::int32_t decodeCount(std::span<const std::uint8_t> frame, std::size_t offset);
// Writes `count` (taken modulo 2^24) as three bytes at `offset`.
void encodeCount(std::span<std::uint8_t> frame, std::size_t offset, std::int32_t count);
// Builds a frame of 1 + 3·counts.size() bytes with its check byte.
void buildFrame(std::span<std::uint8_t> frame, std::span<const std::int32_t> counts);

// "G%+07.0lf  %+07.0lf\r" (or 'A' for a calibration move): rounded by the format.
std::string formatXYCommand(char letter, double dX, double dY);
// "L%+07ld\r": truncated toward zero.
std::string formatZCommand(double dZ);
// "X%+07ld  %+07ld\r".
std::string formatZoomCommand(long dZ, long dC);

}  // namespace z9
