/*
 * Checks the simulated machine. MachineModel holds a true stage position and reports scale counts
 * that include each axis's scale error and the squareness. It moves toward count targets over
 * time, limited by speed, acceleration and travel, and can be stopped where it is. Machine type 7
 * sends Z moves to the zoom unit's motor. machineSetupFrom reads a scene's machine block into a
 * MachineSetup and refuses bad values with SceneError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "sim/machine_model.h"
#include "sim/machine_model_scene.h"

namespace z9::sim {

TEST(MachineModel, ScalesReadTheTruePositionWithTheirErrors) {
    MachineSetup s;
    s.startMm = {100, 200, 5};
    s.umPerCount = {0.5, 1.0, 1.0};
    s.errorX.points = {{0, 0}, {600, 6}};        // +1 µm per 100 mm
    s.squarenessRad = 1e-5;                      // X reads −10 µm per metre of Y
    MachineModel m(s);
    const auto c = m.counts();
    // X at 100 mm: the scale error adds 1 µm (6 µm over 600 mm) and squareness takes 1e-5 × 200000
    // µm = 2 µm, giving 99999 µm, which at 0.5 µm per count is 199998 counts.
    EXPECT_EQ(c[0], std::lround((100000 + 1.0 - 2.0) / 0.5));
    EXPECT_EQ(c[1], 200000);
    EXPECT_EQ(c[2], 5000);
    const auto t = m.truePositionMm();
    // The true position carries none of the scale errors.
    EXPECT_DOUBLE_EQ(t[0], 100);
}

TEST(MachineModel, RelativeMovesLandOnTheScaleTargetAndStopAtTheTravel) {
    MachineSetup s;
    s.startMm = {10, 10, 0};
    s.travelMm = {50, 50, 10};
    s.speedMmS = 2000;
    s.accelMmS2 = 100000;
    s.errorY.points = {{0, 0}, {50, 5}};
    MachineModel m(s);
    // Targets are counts added to the current reading, and the stage stops where its reading hits
    // the target, so Y's scale error doesn't show in the final counts.
    m.moveXYCounts(5000, 8000);
    EXPECT_TRUE(m.moving());
    std::this_thread::sleep_until(m.motionEnd() + std::chrono::milliseconds(1));
    EXPECT_FALSE(m.moving());
    const auto c = m.counts();
    EXPECT_EQ(c[0], 15000);
    EXPECT_EQ(c[1], 10001 + 8000);  // the reading at 10 mm is 10001 µm
    // Far-off targets are clipped to the travel: X stops at 50 mm and Y at 0.
    m.moveXYCounts(1e9, -1e9);
    std::this_thread::sleep_until(m.motionEnd() + std::chrono::milliseconds(1));
    const auto t = m.truePositionMm();
    EXPECT_DOUBLE_EQ(t[0], 50);
    EXPECT_DOUBLE_EQ(t[1], 0);
}

TEST(MachineModel, MotionIsSmoothAndStopHoldsThePosition) {
    MachineSetup s;
    s.startMm = {0, 0, 0};
    s.speedMmS = 100;
    s.accelMmS2 = 1000;
    MachineModel m(s);
    m.moveXYCounts(100000, 0);  // 100 mm: about 1.1 s
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double x1 = m.truePositionMm()[0];
    // After 50 ms at 1000 mm/s² from rest the stage has gone about ½·1000·0.05² = 1.25 mm, so this
    // range shows it accelerates rather than jumps.
    EXPECT_GT(x1, 0.5);
    EXPECT_LT(x1, 5);
    m.stop();
    // stop() holds the position: the value read right after the call is unchanged 20 ms later.
    const double x2 = m.truePositionMm()[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_DOUBLE_EQ(m.truePositionMm()[0], x2);
    EXPECT_FALSE(m.moving());
}

// On the zoom machine the position frame's Z is the zoom unit's Z motor: every Z move, the "L" move
// as well as the zoom-axes move, must drive that motor, and the focus follows it.
TEST(MachineModel, ZoomMachineHasOneZTheFrameReports) {
    MachineSetup s;
    s.type = 7;
    s.startMm = {10, 10, 3};
    s.zoomZStart = 150;
    s.zoomCountsPerS = 1e6;
    MachineModel m(s);
    auto settle = [&] { std::this_thread::sleep_until(m.motionEnd() + std::chrono::milliseconds(1)); };
    // The frame's Z count is the zoom motor's count, 150 at start, while the true Z is 3 mm.
    EXPECT_EQ(m.counts()[2], 150);
    EXPECT_DOUBLE_EQ(m.truePositionMm()[2], 3);

    m.moveZCounts(250.7);  // whole counts, like the controller
    EXPECT_TRUE(m.moving());
    settle();
    EXPECT_EQ(m.counts()[2], 400);
    EXPECT_EQ(m.snapshot().zoomZ, 400);
    // The focus follows the motor at 1 µm per count here: 250 counts raise the true Z from 3 to
    // 3.25 mm.
    EXPECT_DOUBLE_EQ(m.truePositionMm()[2], 3.25);

    m.moveZoomCounts(-100, 50);
    settle();
    EXPECT_EQ(m.counts()[2], 300);
    EXPECT_EQ(m.counts()[3], 50);
    EXPECT_DOUBLE_EQ(m.truePositionMm()[2], 3.15);

    // Teleporting to 4 mm moves the motor by the same ratio: 150 + 1000 = 1150.
    m.teleportMm(10, 10, 4);
    EXPECT_EQ(m.counts()[2], 1150);

    // Other machines keep their stage Z and leave the zoom motors alone.
    s.type = 6;
    MachineModel six(s);
    six.moveZCounts(250);
    std::this_thread::sleep_until(six.motionEnd() + std::chrono::milliseconds(1));
    // Type 6 moves its stage Z instead: 3 mm reads 3000 counts, plus 250 gives 3250, and zoomZ
    // stays at its start.
    EXPECT_EQ(six.counts()[2], 3250);
    EXPECT_EQ(six.snapshot().zoomZ, 150);
}

TEST(MachineModel, SceneMachineBlockWithExtras) {
    const Scene scene = parseScene(R"({"machine": {"type": 7, "start_mm": [1, 2, 3], "um_per_count": [0.5, 0.5, 1],
        "travel_mm": [100, 100, 10], "speed_mm_s": 80, "squareness_arcsec": 3600,
        "scale_error_um": {"x": [[100, 4], [0, 0]]}}, "features": []})",
                                   "test.json");
    const MachineSetup s = machineSetupFrom(scene);
    EXPECT_EQ(s.type, 7);
    EXPECT_DOUBLE_EQ(s.startMm[2], 3);
    EXPECT_DOUBLE_EQ(s.umPerCount[0], 0.5);
    EXPECT_DOUBLE_EQ(s.speedMmS, 80);
    // 3600 arcseconds is one degree, stored in radians.
    EXPECT_NEAR(s.squarenessRad, M_PI / 180, 1e-12);
    // The error points are listed out of order and still interpolate: 50 mm gives half of 4 µm.
    EXPECT_DOUBLE_EQ(s.errorX.errorUmAt(50), 2);
    EXPECT_THROW(machineSetupFrom(parseScene(R"({"machine": {"speed_mm_s": -1}, "features": []})", "bad.json")), SceneError);
    // An empty error list for an axis is refused.
    EXPECT_THROW(machineSetupFrom(parseScene(R"({"machine": {"scale_error_um": {"z": []}}, "features": []})", "bad.json")), SceneError);
}

}  // namespace z9::sim
