#pragma once
// Search of a circle like the remembered one (the circle target) anywhere in the frame.
#include "draw/image.h"
#include "geometry/scd_data.h"

namespace z9 {

// Looks at the regions of the target's polarity nearest the image centre first and takes the first
// that does not touch the border, whose pixel count is within tolPercent % of `area`, whose extent
// (larger of height and width) is within tolPercent % of `extent`, and whose radius √(area ÷ π) is at
// least the smaller of minScanR and (1 − tolPercent %) × radius. On success the region is traced into
// the SCD pair and (cx, cy) is its centroid, `third` its radius. `type` (1 true circle, 2 cross
// quarter, 3 ring, 4 half circle) only selects the shape the remembered values describe; every
// type compares the same region measures.
bool ScanEqualTargetMinR(const GrayImage& gray, int width, int height, ScdPair& scd, int polarity, int black, int white,
                         int radius, int tolPercent, int area, int extent, int type, double& cx, double& cy, double& third,
                         int minScanR);

}  // namespace z9
