#pragma once
// Drawing helpers of the geometry library on a Canvas.
#include "draw/canvas.h"
#include "geometry/scd_data.h"

namespace z9 {

// The traced outline: both row ends of every row first..last as single pixels.
void DrawScanCircle(Canvas& dc, const ScdPair& scd, int first, int last, Color colour);
// The found circle as an ellipse with radii r·kx, r·ky; penWidth <= 0 means 1.
void DrawCircle(Canvas& dc, double cx, double cy, double r, Color colour, int penWidth, double kx, double ky);
// The same, marked: the outline and a cross of r/4 through the centre.
void DrawCircle_Fill(Canvas& dc, double cx, double cy, double r, Color colour, int penWidth, double kx, double ky);
// Calibration guide line in the current pen: side 1 left (x = indent), 2 right (x = width − indent),
// 3 top (y = indent), 4 bottom (y = height − indent), across the whole picture.
void DrawCalibrationLineIndent(Canvas& dc, int width, int height, int side, int indent);

}  // namespace z9
