/*
 * Draws traced row ends, fitted circles with an optional centre cross, and calibration guide lines
 * on a Canvas; DrawCircle_Fill reuses DrawCircle's pen for its cross.
 */
#include "geometry/geometry_drawing.h"

#include <algorithm>

namespace z9 {

void DrawScanCircle(Canvas& dc, const ScdPair& scd, int first, int last, Color colour) {
    // A range outside the scd arrays or inverted draws nothing.
    if (first < 0 || last >= kScdSize || first > last) return;
    dc.setPen({colour, 1.0, PenStyle::Solid});
    for (int y = first; y <= last; ++y) {
        // Rows whose right end is left of their left end hold no region.
        if (scd.right[y] < scd.left[y]) continue;
        dc.line(scd.left[y], y, scd.left[y] + 1, y);
        dc.line(scd.right[y], y, scd.right[y] + 1, y);
    }
}

void DrawCircle(Canvas& dc, double cx, double cy, double r, Color colour, int penWidth, double kx, double ky) {
    dc.setPen({colour, penWidth > 0 ? double(penWidth) : 1.0, PenStyle::Solid});
    dc.setBrush({});
    // A non-positive scale counts as 1, so r is drawn unscaled on that axis.
    const double rx = r * (kx > 0 ? kx : 1.0), ry = r * (ky > 0 ? ky : 1.0);
    dc.ellipse(cx - rx, cy - ry, cx + rx, cy + ry);
}

void DrawCircle_Fill(Canvas& dc, double cx, double cy, double r, Color colour, int penWidth, double kx, double ky) {
    DrawCircle(dc, cx, cy, r, colour, penWidth, kx, ky);
    // Cross arms are never under 2 px and use the unscaled r: r 20 gives 5, r 4 gives 2.
    const double m = std::max(2.0, r / 4.0);
    dc.line(cx - m, cy, cx + m, cy);
    dc.line(cx, cy - m, cx, cy + m);
}

void DrawCalibrationLineIndent(Canvas& dc, int width, int height, int side, int indent) {
    switch (side) {
    case 1: dc.line(indent, 0, indent, height - 1); break;
    case 2: dc.line(width - 1 - indent, 0, width - 1 - indent, height - 1); break;
    case 3: dc.line(0, indent, width - 1, indent); break;
    // Any other side draws nothing.
    case 4: dc.line(0, height - 1 - indent, width - 1, height - 1 - indent); break;
    default: break;
    }
}

}  // namespace z9
