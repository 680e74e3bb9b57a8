/*
 * Tests the conversion from raw scale counts to workpiece coordinates and back. forwardConvert
 * applies the ruler units, squareness and tables set on the model, subtracts the work origin and
 * turns by the work angle. inverseConvert returns the count displacement that reaches a workpiece
 * target. The model's fields are set directly, so forwardConvert has to run again after counts or
 * the origin change. Other cases cover panel reports, the crosshair frame offset, origin resets
 * and how settings are taken from the system configuration.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "coords/coordinate_model.h"
#include "shell/scripted_host.h"

namespace z9 {

namespace {
// Builds a model whose counts are x, y and z, with the fourth count zero and every setting at its
// default.
CoordinateModel withCounts(int x, int y, int z = 0) {
    CoordinateModel m;
    m.counts = {x, y, z, 0};
    return m;
}
}  // namespace

TEST(CoordinateModel, ForwardConversionEdgeCases) {
    {
        auto m = withCounts(1000, 0);
        // At 0.5 µm per count, 1000 counts read as 500 µm.
        m.settings.rulerUnitX = 0.5;
        m.forwardConvert(true);
        EXPECT_DOUBLE_EQ(m.workX, 500);
    }
    {
        auto m = withCounts(0, 100000);
        // The squareness factor shears X by Y: 100000 µm of Y times 1e-4 gives 10 µm in scaleX.
        m.settings.rightAngleCompen = 1000 * 1e-7;
        m.forwardConvert(true);
        EXPECT_NEAR(m.scaleX, 10.0, 1e-6);
    }
    {
        // θ = 90°: machine (0, 1000) relative to the origin becomes workpiece (1000, 0).
        auto m = withCounts(5000, 6000);
        m.workOriginX = 5000;
        m.workOriginY = 5000;
        m.rotationAngle = 90;
        m.forwardConvert(true);
        EXPECT_NEAR(m.workX, 1000, 1e-9);
        EXPECT_NEAR(m.workY, 0, 1e-9);
    }
    // At the origin there is nothing for the rotation to turn, so X and Y come out exactly zero
    // for every angle tried. Z is the count minus its origin: 89 − 9 = 80.
    for (double theta : {0.0, 33.0, 90.0, 271.5}) {
        auto m = withCounts(1234, -567, 89);
        m.workOriginX = 1234;
        m.workOriginY = -567;
        m.workOriginZ = 9;
        m.rotationAngle = theta;
        m.forwardConvert(true);
        EXPECT_EQ(m.workX, 0);
        EXPECT_EQ(m.workY, 0);
        EXPECT_EQ(m.workZ, 80);
    }
}

TEST(CoordinateModel, PolarRotationMatchesTheMatrixForm) {
    for (double theta : {-170.0, -45.0, 0.0, 12.5, 90.0, 179.0}) {
        // Points on each axis and in several quadrants are tried at each angle, and
        // rotateToMachine must bring each one back.
        for (auto [x, y] : {std::pair{1000.0, 0.0}, {-300.0, 700.0}, {-5.0, -8.0}, {0.0, -1.0}}) {
            CoordinateModel m;
            m.rotationAngle = theta;
            const XY w = m.rotateToWorkpiece(x, y);
            const double t = theta * M_PI / 180.0;
            EXPECT_NEAR(w.x, x * std::cos(t) + y * std::sin(t), 1e-9);
            EXPECT_NEAR(w.y, -x * std::sin(t) + y * std::cos(t), 1e-9);
            const XY back = m.rotateToMachine(w.x, w.y);
            EXPECT_NEAR(back.x, x, 1e-9);
            EXPECT_NEAR(back.y, y, 1e-9);
        }
    }
}

TEST(CoordinateModel, InverseUndoesForwardWithEveryCorrection) {
    CoordinateModel m;
    m.settings.machineType = 7;
    m.settings.rulerUnitX = 0.5;
    m.settings.rulerUnitY = 0.1;
    m.settings.rightAngleCompen = 2e-4;
    m.zoomTableLoaded = true;
    m.zoomOffsetX = 15;
    m.zoomOffsetY = -7;
    m.workOriginX = 20000;
    m.workOriginY = 10000;
    m.rotationAngle = 3.5;
    // X and Y each get a two-band table whose corrections differ by band and by point. This makes
    // the round trip pass through interpolation as well as the linear corrections.
    m.tableX.set({0, 300000}, 3, {0, 100000, 200000, 0, 100000, 200000}, {0, 100004, 200010, 0, 99998, 199990});
    m.tableY.set({0, 600000}, 3, {0, 100000, 200000, 0, 100000, 200000}, {0, 100003, 200001, 0, 100001, 200002});
    m.counts = {50000, 200000, 0, 0};
    m.forwardConvert(true);
    // Move to a target, apply the displacement as the controller would, and read back.
    const double tx = 61234.5, ty = 43210.25;
    // The inverse gives a displacement in counts, and rounding it to whole counts is the only
    // error the round trip allows.
    const XY d = m.inverseConvert(tx, ty);
    m.counts.x += static_cast<int>(std::lround(d.x));
    m.counts.y += static_cast<int>(std::lround(d.y));
    m.forwardConvert(true);
    // One count is 0.5 µm in X and 0.1 µm in Y, hence the two tolerances.
    EXPECT_NEAR(m.workX, tx, 0.6);  // within one count
    EXPECT_NEAR(m.workY, ty, 0.2);
}

TEST(CoordinateModel, BandsAreReportedInPanelsSevenAndEight) {
    CoordinateModel m;
    ScriptedHost host;
    // Only tableX is set, with bands starting at 0 and 300000. The Y count of 151000 lies past
    // their midpoint, so its second band shows as X2 in panel 7, and panel 8 stays unset for the
    // inactive Y table.
    m.tableX.set({0, 300000}, 2, {0, 1000, 0, 1000}, {0, 1000, 0, 1000});
    m.counts = {10, 151000, 0, 0};
    m.forwardConvert(false, &host);
    EXPECT_EQ(host.statusPanels[7], "X2");
    EXPECT_EQ(host.statusPanels.count(8), 0u);
    // The squareness mark is empty while the factor is zero and becomes A once the factor is 1e-7.
    EXPECT_EQ(m.squarenessMark(), "");
    m.settings.rightAngleCompen = 1e-7;
    EXPECT_EQ(m.squarenessMark(), "A");
}

TEST(CoordinateModel, FrameOffsetFromTheCrosshairPixel) {
    CcdCalibration cal;
    cal.calX = cal.calY = 100;
    // derive runs after calX and calY are set. At 100 px/mm one pixel spans 10 µm.
    cal.derive();
    const XY zero = CoordinateModel::frameOffset(351, 239, cal);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    // One pixel right of and one row above the crosshair at (351, 239) gives +10 µm in X and in Y,
    // because pixel rows grow downwards while Y grows upwards.
    const XY d = CoordinateModel::frameOffset(352, 238, cal);
    EXPECT_DOUBLE_EQ(d.x, 10);
    EXPECT_DOUBLE_EQ(d.y, 10);
}

TEST(CoordinateModel, OriginPointAndResets) {
    CoordinateModel m;
    m.settings.machineType = 5;
    m.counts = {1000, 2000, 300, 0};
    m.forwardConvert(true);
    m.rotationAngle = 10;
    // The origin is taken at the current counts while the angle is 10°, and the next conversion
    // reads zero on every axis.
    m.setOriginHere();
    m.forwardConvert(true);
    EXPECT_NEAR(m.workX, 0, 1e-9);
    EXPECT_NEAR(m.workY, 0, 1e-9);
    EXPECT_EQ(m.workZ, 0);
    // Connecting clears the X origin and the angle but leaves the Z origin at 300. The homing
    // reset then clears the Z origin.
    m.resetOnConnect();
    EXPECT_EQ(m.workOriginX, 0);
    EXPECT_EQ(m.workOriginZ, 300);
    EXPECT_EQ(m.rotationAngle, 0);
    m.resetAfterHoming();
    EXPECT_EQ(m.workOriginZ, 0);
}

TEST(CoordinateSettingsFrom, MachineTypeRulerUnitsAndSquareness) {
    struct Case {
        int machineType;
        double unitX, unitY, unitZ, squareness;
        CoordinateSettings expected;
    } cases[] = {
        {0, 1.0, 1.0, 1.0, 0.0, {0, 1.0, 1.0, 1.0, 0.0}},
        {7, 0.5, 0.1, 2.0, 1.5e-4, {7, 0.5, 0.1, 2.0, 1.5e-4}},
        {4, 0.0, -0.5, 0.0, 0.0, {4, 1.0, 1.0, 1.0, 0.0}},  // unusable units: 1 µm per count
    };
    // Ruler units that are zero or negative become 1 µm per count on each axis, while the machine
    // type and squareness pass through unchanged.
    for (const auto& c : cases) {
        SystemConfig config;
        config.machineType = c.machineType;
        config.rulerUnitX = c.unitX;
        config.rulerUnitY = c.unitY;
        config.rulerUnitZ = c.unitZ;
        config.rightAngleCompen = c.squareness;
        const CoordinateSettings s = coordinateSettingsFrom(config);
        EXPECT_EQ(s.machineType, c.expected.machineType);
        EXPECT_EQ(s.rulerUnitX, c.expected.rulerUnitX) << c.unitX;
        EXPECT_EQ(s.rulerUnitY, c.expected.rulerUnitY) << c.unitY;
        EXPECT_EQ(s.rulerUnitZ, c.expected.rulerUnitZ) << c.unitZ;
        EXPECT_EQ(s.rightAngleCompen, c.expected.rightAngleCompen);
    }
}

}  // namespace z9
