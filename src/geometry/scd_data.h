#pragma once
// The SCD pair: the two int tables of 704 entries that the circle operations fill and read.
// For a traced region, entry y holds the leftmost (SCDL) and rightmost (SCDR) column of the region in
// image row y, for y from the first to the last index. For arcs the program stores point lists
// (SCDL x, SCDR y). The pair also keeps what the sub-pixel refinement needs from the trace: the gray
// image it was traced in (not owned: it must outlive the pair's use), the levels and the polarity,
// and the rows that the screening set aside.
#include <array>
#include <cstdint>

#include "draw/image.h"

namespace z9 {

inline constexpr int kScdSize = 704;

struct ScdPair {
    std::array<int, kScdSize> left{};
    std::array<int, kScdSize> right{};
    // Bit 1: left end of the row set aside, bit 2: right end set aside (CheckCircleRLData).
    std::array<std::uint8_t, kScdSize> screened{};
    const GrayImage* image = nullptr;
    int black = 0;
    int white = 255;
    int polarity = -1;  // 1 bright region, 0 dark region

    void clearScreening() { screened.fill(0); }
};

}  // namespace z9
