#pragma once
// The kind rules: how the points a measurement took become its results (slot 0, value1, value2, and
// the helper slots a kind clears), for every manual and automatic kind. They are pure functions of
// the record, the last automatic detection, the aid and the camera calibration: the measuring
// procedure applies them after the last point of a kind, and a re-check run applies them to the
// points it took again. Lengths in micrometres, angles in degrees.
//
// Slot 0's Z follows the last point taken, except for the kinds whose points are all detected at
// once (21 line width, 31 rectangle): their caller sets z[0] to the current Z.
#include <optional>

#include "data/record.h"
#include "measure/procedure_types.h"
#include "shell/ccd_calibration.h"
#include "video/aid_settings.h"

namespace z9::measure {

struct KindRuleInput {
    CcdCalibration camera;
    // The aid in force: kinds 101 and 131 take their sizes from it; the kinds that resize it start
    // from it.
    AidSettings aid;
    // The last automatic detection: kind 21 takes its stripe, 22 and 23 their second line, 31 its
    // eight edge points and 43 its second edge from it.
    AutoResult detection;
};

struct KindRuleOutput {
    // False when the points give no result (collinear points, no rectangle, a zero side); the record
    // is then unchanged.
    bool found = true;
    // The aid the result sets (circle of the found size for kinds 2, 102, 103; rectangle of the found
    // sizes and turn for 31, 132).
    std::optional<AidSettings> aid;
};

KindRuleOutput applyKindRule(MeasureRecord& r, const KindRuleInput& in);

// The measuring-window and light settings a point was taken with, stored into its slot. Window sizes
// are kept independent of the magnification (pixels / magnification × 10⁶); an arc window keeps its
// radius in place of the shape index.
void storeSlotSettings(MeasureRecord& r, int slot, const AidSettings& aid, double magnification,
                       const LightLevels& lights);
// The inverse: the aid that a slot's stored window gives at `magnification`, starting from `aid`
// (pen, line type and the sizes of the other shapes stay).
AidSettings slotAid(const MeasureRecord& r, int slot, AidSettings aid, double magnification);

// The rotation text of a rectangle aid lying along a side of direction `angle` (degrees): the
// clockwise turn 360 − angle in [0, 360), three decimals.
std::string aidRotationText(double angle);

}  // namespace z9::measure
