#pragma once
// The coordinate model of the stage: raw scale counts → scale position (scale units, squareness) →
// machine position (axis compensation tables, zoom-step lens offset) → workpiece position (work
// origin, coordinate rotation). The inverse turns a workpiece target into count displacements.
// One instance lives for the whole run; the controller link writes the counts after each valid
// position read and calls forwardConvert().
#include <cstdint>
#include <string>
#include <utility>

#include "shell/ccd_calibration.h"
#include "coords/compensation_table.h"
#include "shell/system_config.h"

namespace z9 {

class OperatorHost;

// The values of the system configuration the conversions need.
struct CoordinateSettings {
    int machineType = 0;          // "Machine_Type:"
    double rulerUnitX = 1.0;      // "RulerUnitX:", µm per count
    double rulerUnitY = 1.0;      // "RulerUnitY:"
    double rulerUnitZ = 1.0;      // "RulerUnitZ:"
    double rightAngleCompen = 0;  // squareness of X to Y in radians (file value × 1e-7); 0 = off
};

// The coordinate settings of `config`; a ruler unit of zero or less gives 1 µm per count.
CoordinateSettings coordinateSettingsFrom(const SystemConfig& config);

struct RawCounts {
    std::int32_t x = 0, y = 0, z = 0, c = 0;
};

struct XY {
    double x = 0.0;
    double y = 0.0;
};

class CoordinateModel {
public:
    CoordinateSettings settings;

    // Last valid position read.
    RawCounts counts;
    double scaleX = 0, scaleY = 0, scaleZ = 0;  // sX (squareness applied), sY, sZ
    double machineX = 0, machineY = 0;          // mX, mY
    double workX = 0, workY = 0, workZ = 0;     // wX, wY, wZ: what the labels show

    // Workpiece frame.
    double workOriginX = 0, workOriginY = 0, workOriginZ = 0;
    double alignedAngle = 0;   // degrees, from the last alignment
    double angleOffset = 0;    // degrees, typed by the operator
    double rotationAngle = 0;  // θ in degrees, the rotation actually applied

    // Zoom-step lens offset (machine type 7 with a loaded zoom table).
    double zoomOffsetX = 0, zoomOffsetY = 0;
    bool zoomTableLoaded = false;

    // Axis compensation tables: X bands lie across Y, Y bands across X.
    CompensationTable tableX;
    CompensationTable tableY;

    // ForwardConvert: counts → scale, machine and workpiece positions. `hasZ` is false for the
    // 7-byte frames (Z values untouched). Writes the band of each active table ("X1", "Y2") into
    // status-bar panels 7 and 8 when `host` is given.
    void forwardConvert(bool hasZ, OperatorHost* host = nullptr);

    // InverseConvert: a workpiece target → count displacements from the last read position.
    XY inverseConvert(double targetX, double targetY) const;

    // Workpiece position of a progress report: scale units, work origin and rotation only.
    XY reportToWorkpiece(std::int32_t countX, std::int32_t countY) const;

    // Rotation by −θ (machine → workpiece) and by +θ (workpiece → machine) about the origin.
    XY rotateToWorkpiece(double x, double y) const;
    XY rotateToMachine(double x, double y) const;

    // FrameOffset: stage offset in µm of frame pixel (px, py) from the crosshair pixel (351, 239):
    // right and up are positive.
    static XY frameOffset(double px, double py, const CcdCalibration& cal);

    // Squareness term sin(RightAngleCompen), 0 when switched off.
    double squarenessSine() const;

    // Scale X without the squareness term (what a move displacement is measured from).
    double plainScaleX() const { return scaleX - squarenessSine() * scaleY; }

    // A successful connection: origin X/Y and all angles become 0 (origin Z stays).
    void resetOnConnect();
    // After homing: origin X/Y/Z and all angles become 0.
    void resetAfterHoming();
    // ButtonOriginPoint: the current machine position (and scale Z) becomes the workpiece zero.
    void setOriginHere();

    // Status-bar texts 7–9 as the main timer shows them when no table is active: "" for an
    // inactive table, "A" for panel 9 while the squareness is on.
    std::string squarenessMark() const { return settings.rightAngleCompen != 0.0 ? "A" : ""; }
};

// Polar rotation of (x, y) by `degrees` (positive turns counter-clockwise), as the conversions do it.
XY rotatePolar(double x, double y, double degrees);

}  // namespace z9
