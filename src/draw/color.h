#pragma once
// The one colour of the program: 8-bit red, green and blue. Files and the machine's settings keep
// colours as Windows colour values (0x00BBGGRR); they are converted here, at the edges, and nowhere
// else.
#include <cstdint>

namespace z9 {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

// The colour of a Windows colour value 0x00BBGGRR (the top byte is ignored).
constexpr Color colorFromWindowsValue(unsigned value) {
    return {static_cast<std::uint8_t>(value & 0xFFu), static_cast<std::uint8_t>((value >> 8) & 0xFFu),
            static_cast<std::uint8_t>((value >> 16) & 0xFFu)};
}

// The Windows colour value 0x00BBGGRR of a colour.
constexpr unsigned windowsValue(Color c) {
    return static_cast<unsigned>(c.r) | (static_cast<unsigned>(c.g) << 8) | (static_cast<unsigned>(c.b) << 16);
}

}  // namespace z9
