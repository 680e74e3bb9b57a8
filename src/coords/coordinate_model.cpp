/*
 * Implements the conversions of the coordinate model. forwardConvert runs the chain from the
 * stored counts and keeps every stage (scale, machine, workpiece) in the model's fields.
 * inverseConvert walks the chain back from a workpiece target and measures the result against the
 * scaleX and scaleY of the last forwardConvert, so it relies on that call having run first. Both
 * directions share the work origin, the rotation angle, the zoom offset and the two axis tables.
 * The reset and origin methods change only the workpiece frame.
 */
#include "coords/coordinate_model.h"

#include <cmath>

#include "shell/operator_host.h"

namespace z9 {

CoordinateSettings coordinateSettingsFrom(const SystemConfig& c) {
    // Zero or negative ruler units become 1.0, so the divisions by a ruler unit in inverseConvert
    // never meet zero when the settings come from here.
    auto unit = [](double v) { return v > 0 ? v : 1.0; };
    CoordinateSettings s;
    s.machineType = c.machineType;
    s.rulerUnitX = unit(c.rulerUnitX);
    s.rulerUnitY = unit(c.rulerUnitY);
    s.rulerUnitZ = unit(c.rulerUnitZ);
    s.rightAngleCompen = c.rightAngleCompen;
    return s;
}

XY rotatePolar(double x, double y, double degrees) {
    const double r = std::sqrt(x * x + y * y);
    // The origin returns at once, which avoids the 0/0 in x / r.
    if (r == 0.0) return {0.0, 0.0};
    double c = x / r;
    // Rounding can push x / r just past ±1, and acos would then give NaN. Example: (0, 1) rotated
    // by 90 gives a = π/2, a2 = π, result (−1, 0).
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    double a = std::acos(c);
    // acos covers only 0 to π, so points below the X axis are mirrored into π to 2π.
    if (y < 0.0) a = 2.0 * M_PI - a;
    const double a2 = a + degrees * M_PI / 180.0;
    return {r * std::cos(a2), r * std::sin(a2)};
}

double CoordinateModel::squarenessSine() const {
    return settings.rightAngleCompen != 0.0 ? std::sin(settings.rightAngleCompen) : 0.0;
}

XY CoordinateModel::rotateToWorkpiece(double x, double y) const { return rotatePolar(x, y, -rotationAngle); }
XY CoordinateModel::rotateToMachine(double x, double y) const { return rotatePolar(x, y, rotationAngle); }

void CoordinateModel::forwardConvert(bool hasZ, OperatorHost* host) {
    double sX = counts.x * settings.rulerUnitX;
    const double sY = counts.y * settings.rulerUnitY;
    // Shears X by the Y position. Example: with 1e-4 rad and sY = 10000 µm, sX grows by about 1
    // µm.
    if (settings.rightAngleCompen != 0.0) sX += std::sin(settings.rightAngleCompen) * sY;
    scaleX = sX;
    scaleY = sY;
    if (hasZ) scaleZ = counts.z * settings.rulerUnitZ;

    double mX = sX, mY = sY;
    if (tableX.active()) {
        // Bands are chosen from the uncompensated scale value of the other axis. The panel shows
        // the band number counting from 1.
        const int b = tableX.bandFor(sY);
        mX = tableX.lookup(sX, b);
        if (host) host->setStatusPanel(7, "X" + std::to_string(b + 1));
    }
    if (tableY.active()) {
        const int b = tableY.bandFor(sX);
        mY = tableY.lookup(sY, b);
        if (host) host->setStatusPanel(8, "Y" + std::to_string(b + 1));
    }
    if (settings.machineType == 7 && zoomTableLoaded) {
        mX -= zoomOffsetX;
        mY -= zoomOffsetY;
    }
    machineX = mX;
    machineY = mY;

    // The origin is taken off before the rotation, so the rotation turns about the work origin.
    const XY w = rotateToWorkpiece(mX - workOriginX, mY - workOriginY);
    workX = w.x;
    workY = w.y;
    if (hasZ) workZ = scaleZ - workOriginZ;
}

XY CoordinateModel::inverseConvert(double targetX, double targetY) const {
    // Undoes the forward steps in reverse order: rotation, zoom offset, then origin.
    XY m = rotateToMachine(targetX, targetY);
    if (settings.machineType == 7 && zoomTableLoaded) {
        m.x += zoomOffsetX;
        m.y += zoomOffsetY;
    }
    m.x += workOriginX;
    m.y += workOriginY;

    double X = m.x, Y = m.y;
    if (tableX.active()) {
        double other = m.y;
        // The band needs the other axis in scale terms. The code estimates it through that axis's
        // table in band 0.
        if (tableY.active()) other = tableY.inverseLookup(other, 0);
        X = tableX.inverseLookup(m.x, tableX.bandFor(other));
    }
    if (tableY.active()) {
        double other = m.x;  // the X target before its own lookup
        if (tableX.active()) other = tableX.inverseLookup(other, 0);
        Y = tableY.inverseLookup(m.y, tableY.bandFor(other));
    }
    const double s = squarenessSine();
    // Removes the squareness shear. The displacement is then taken from the plain scale X and
    // divided into counts. Example: target 1000 µm, plain scale 900 µm and 0.5 µm per count give
    // 200 counts.
    X -= s * Y;
    return {(X - (scaleX - s * scaleY)) / settings.rulerUnitX, (Y - scaleY) / settings.rulerUnitY};
}

XY CoordinateModel::reportToWorkpiece(std::int32_t countX, std::int32_t countY) const {
    // Uses only scale units, origin and rotation; no squareness, tables or zoom offset are
    // applied.
    return rotateToWorkpiece(countX * settings.rulerUnitX - workOriginX, countY * settings.rulerUnitY - workOriginY);
}

XY CoordinateModel::frameOffset(double px, double py, const CcdCalibration& cal) {
    // Pixel rows grow downward, so the Y difference is negated. Example: px = 451 with calX = 100
    // gives 1000.
    return {(px - 351.0) * 1000.0 / cal.calX, -(py - 239.0) * 1000.0 / cal.calY};
}

void CoordinateModel::resetOnConnect() {
    workOriginX = workOriginY = 0.0;
    alignedAngle = angleOffset = rotationAngle = 0.0;
}

void CoordinateModel::resetAfterHoming() {
    workOriginX = workOriginY = workOriginZ = 0.0;
    alignedAngle = angleOffset = rotationAngle = 0.0;
}

void CoordinateModel::setOriginHere() {
    // Takes the values of the last forwardConvert.
    workOriginX = machineX;
    workOriginY = machineY;
    workOriginZ = scaleZ;
}

}  // namespace z9
