#pragma once
// The header every printed report starts with: company and report title centred in bold, the
// labelled values of the basic data in two columns (left labels end at 40 mm, right ones at
// 130 mm), then the brief. Lengths in millimetres become device dots through dotsPerMm.
#include "draw/canvas.h"
#include "reports/basic_data.h"

namespace z9::reports {

// The header's width of reference: titles are centred on a 196 mm line.
inline constexpr double kHeaderLineMm = 196.0;

// Height of the header in device units; draws it when `draw` is set (a print that starts after
// page 1 counts the height without drawing). Leaves the canvas's font changed.
double reportHeader(Canvas& canvas, const BasicData& data, double dotsPerMm, bool draw);

}  // namespace z9::reports
