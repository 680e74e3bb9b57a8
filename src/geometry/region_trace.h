#pragma once
// Region tracing in the gray image: the region of one gray class around a seed, row by row, into
// the SCD pair; the ring region of the ring finder through a mark image.
//
// Class rule: with the levels black and white, the split level is T = (black + white + 1) / 2; a
// bright region holds the pixels >= T, a dark region the pixels < T.
#include <cstdint>
#include <span>
#include <vector>

#include "draw/image.h"
#include "geometry/scd_data.h"

namespace z9 {

// Polarity of a seed from its 3 x 3 block (pixels outside the image skipped): 1 when more pixels are
// >= white than <= black, else 0.
int SeedPolarity(const GrayImage& gray, int x0, int y0, int black, int white);
int SplitLevel(int black, int white);

// Traces the region of the seed's class around (x0, y0) into the SCD pair (rows first..last).
// polarity: 0 or 1 to trace that class, anything else: taken from the seed block and written back.
// When the seed pixel itself is not of the class the nearest pixel of its 3 x 3 block that is serves.
// mode 1 is the measuring trace, mode 4 the calibration-dot trace; both trace the same way, mode 4
// also refuses regions under 3 x 3 pixels. False (nothing traced) when the image is not width x height
// with at most 704 rows, the seed is outside, no pixel of the class is at the seed, the region touches
// the image border or covers fewer than 2 rows or columns.
bool GetCircleRLData(const GrayImage& gray, int width, int height, int x0, int y0, ScdPair& scd, int& first, int& last,
                     int black, int white, int& polarity, int mode);

// Marks the ring region at the seed in `mark` (width x height bytes, resized and zeroed here):
// the seed's own region gets 1 (the hole); when it is enclosed by a region of the other class that
// does not touch the border, that region gets 2 (the ring). polarity as for GetCircleRLData.
// False when the seed region touches the border or the image size is wrong.
bool GetHomoCircleData(const GrayImage& gray, int width, int height, int x0, int y0, std::vector<std::uint8_t>& mark,
                       int black, int white, int& polarity);
// Outer outline of the marked ring (every marked pixel, hole included) into the SCD pair; ringValue
// = 2 when a ring around the hole was marked, 1 when only the seed region was. False for an empty
// mark image or one that covers fewer than 2 rows.
bool PutRingDataToSCDRLData(std::span<const std::uint8_t> mark, int width, int height, ScdPair& scd, int& first, int& last,
                            int& ringValue);

}  // namespace z9
