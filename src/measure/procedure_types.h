#pragma once
// Plain state the measuring procedures read and write: positions, lights, the gray thresholds, the
// automatic result block and the remembered circle target. The measuring aid is the video's
// AidSettings, the camera factors the CcdCalibration. Lengths in micrometres, angles in degrees.
#include "data/record.h"
#include "draw/color.h"

namespace z9::measure {

struct WorkPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The light values in force when a point is taken (the arguments of SetLights).
struct LightLevels {
    int top = 0;      // top light, outer ring level
    int section = 0;  // light-section mask
    int inner = 0;    // inner top-light level
    int bottom = 0;   // bottom light level
};

// The two gray thresholds and which one is active.
struct GrayState {
    int white = 100;         // `GLWhite` position, 1–255
    int black = 100;         // `GLBlack` position, 0–254
    bool whiteActive = false;
};

// The circle remembered for the next automatic circle search.
struct CircleTarget {
    int polarity = -1;   // -1 none, 0 dark seed, 1 bright seed
    int typeIndex = 0;   // `cbbCircleType` item
    double radiusMm = 0.0;
    double areaMm2 = 0.0;
    double extentMm = 0.0;
};

// Output of the last automatic detection, in workpiece micrometres. X and Y hold the empty value
// once a kind has copied them into a slot; `value` is the diameter, width, length or radius.
struct AutoResult {
    double x = 0.0, y = 0.0, value = 0.0;
    WorkPoint grabPosition;          // workpiece position read just before the grab
    // line point / line edge / board edge: the two edge points and their midpoint
    WorkPoint e1, e2, mid;
    // line centre and stripe traces: edges A and B near start (1) and end (2), their midpoints M,
    // the centre C; the rectangle adds the top and bottom edges C and D.
    WorkPoint a1, a2, b1, b2, m1, m2, c;
    WorkPoint c1, c2, d1, d2;

    void clear() { *this = AutoResult{}; }
    void setEmpty() { x = kEmptySlot; y = kEmptySlot; }
    bool empty() const { return x == kEmptySlot && y == kEmptySlot; }
};

// Colours of the message panel: at the start, and after 0-5 points taken.
namespace panel_colour {
inline constexpr Color Start = colorFromWindowsValue(8454016);  // light green
inline constexpr Color Points[6] = {colorFromWindowsValue(8454016), colorFromWindowsValue(16777088),
                                    colorFromWindowsValue(8454143), colorFromWindowsValue(16692471),
                                    colorFromWindowsValue(8421631), colorFromWindowsValue(10024410)};
}  // namespace panel_colour

}  // namespace z9::measure
