#pragma once
// Plain state the measuring procedures read and write: positions, lights, the measuring aid, the
// camera factors, the gray thresholds, the automatic result block and the remembered circle target.
// Lengths in micrometres, angles in degrees, aid sizes in video pixels.
#include <cmath>
#include <string>

#include "data/record.h"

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

// The measuring aid over the video: shape (`RGShape` item) and its sizes in pixels.
struct AidState {
    enum Shape { Circle = 0, Square = 1, Rectangle = 2, Arc = 3 };
    int shape = Circle;
    int r = 20;                       // circle radius
    int h = 20;                       // square half side
    int s = 0, ex = 40, ey = 20;      // rectangle: half width 2s+ex, half height s+ey
    int R = 150, w = 40, S = 236;     // arc radius, band width, half arc length
    std::string rotation = "0";       // text of `EditRotation`, degrees
};

// Camera factors of the CCD calibration.
struct CameraFactors {
    double calX = 200.0;  // pixels per millimetre
    double calY = 200.0;
    double upx() const { return 1000.0 / calX; }  // µm per pixel
    double upy() const { return 1000.0 / calY; }
    double mean() const { return std::sqrt(calX * calY); }  // CCDCalibrationAvg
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

// Colours of the message panel (Windows colour values: 0x00BBGGRR).
namespace panel_colour {
inline constexpr unsigned Start = 8454016;  // light green
inline constexpr unsigned Points[6] = {8454016, 16777088, 8454143, 16692471, 8421631, 10024410};
}  // namespace panel_colour

}  // namespace z9::measure
