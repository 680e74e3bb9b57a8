// The procedure bound to the measurement list and the coordinate model: store position, and the
// conversion of detected pixels into workpiece coordinates with the position read at the grab.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/measure_session.h"
#include "shell/scripted_host.h"

namespace z9::measure {
namespace {

// Supplies the hooks the session calls back into: grabFrame, selectedRow and recheckChecked. The
// members are declared before session, so they already exist when the constructor hands them, and
// *this, to MeasureBinding.
struct SessionRig : MeasureSurroundings {
    ScriptedHost host;
    DisplayState display;
    MeasureList list;
    CoordinateModel coords;
    CcdCalibration cal = CcdCalibration::from(100.0, 100.0);
    AidSettings aid;
    GrayState gray;
    LightState lights;
    std::unique_ptr<MeasureSession> session;
    // Row the grid reports as selected; 1 on an empty list is its empty last row, so a stored
    // record is appended.
    int selected = 1;
    bool recheck = false;
    // Counts grabFrame calls; every grab reports success.
    int grabs = 0;

    SessionRig() {
        coords.settings.machineType = 4;
        session = std::make_unique<MeasureSession>(
            MeasureBinding{host, display, list, coords, cal, aid, gray, lights, nullptr, *this});
    }
    bool grabFrame() override {
        ++grabs;
        return true;
    }
    int selectedRow() const override { return selected; }
    bool recheckChecked() const override { return recheck; }
    // Sets the work position that the session reads as the machine position at each press and
    // grab.
    void at(double x, double y) {
        coords.workX = x;
        coords.workY = y;
    }
    // Takes the two points on y = 0 at x1 and x2; the third ok() stores the result. With x1 = 0
    // the stored value1 equals x2 in the tests below. A failed start only returns from this
    // helper, through ASSERT_TRUE.
    void measureTwoPoint(double x1, double x2) {
        auto& p = session->procedure;
        ASSERT_TRUE(p.start("miHTwoPoint"));
        at(x1, 0);
        p.ok();
        at(x2, 0);
        p.ok();
        p.ok();
    }
};

// Trace: the first result goes to an empty list, giving [1000]. Row 2 is the empty last row after
// one record, giving [1000, 2000]. Row 1 inserts before the first record, giving [3000, 1000,
// 2000]. The third measurement gets id 3, and 111 is the kind of miHTwoPoint.
TEST(Session, StoresAtTheEndOrBeforeTheSelectedRow) {
    SessionRig rig;
    rig.selected = 1;  // the empty last row of an empty grid
    rig.measureTwoPoint(0, 1000);
    rig.selected = 2;
    rig.measureTwoPoint(0, 2000);
    rig.selected = 1;  // the first record is selected: insert before it
    rig.measureTwoPoint(0, 3000);
    ASSERT_EQ(rig.list.count(), 3);
    EXPECT_DOUBLE_EQ(rig.list.at(0).value1, 3000);
    EXPECT_DOUBLE_EQ(rig.list.at(1).value1, 1000);
    EXPECT_DOUBLE_EQ(rig.list.at(2).value1, 2000);
    EXPECT_EQ(rig.list.at(0).id, 3);
    EXPECT_EQ(rig.list.at(0).kind, 111);
    EXPECT_EQ(rig.list.currentKind, 111);
}

TEST(Session, RecheckModeStoresNothing) {
    SessionRig rig;
    rig.recheck = true;
    rig.measureTwoPoint(0, 1000);
    EXPECT_EQ(rig.list.count(), 0);
}

// The crosshair sits at pixel (351, 239), and pixel Y grows downward. 100 px × 10 µm/px adds 1000
// to X, giving 6000. 50 px up adds 500 to Y, giving 7500, both counted from the position read at
// the grab.
TEST(Session, DetectedPixelsBecomeWorkpiecePointsAtTheGrabPosition) {
    SessionRig rig;
    rig.at(5000, 7000);
    // a circle 100 px right of and 50 px above the crosshair, radius 40 px
    rig.session->detector.finders.circle = [](PixelCircle& c) {
        c = {451.0, 189.0, 40.0};
        return true;
    };
    // The fourth field returned here comes back in the stored record as x[4], checked below.
    rig.session->detector.finders.target = [] { return CircleTarget{1, 0, 0.4, 0.5, 0.8}; };
    ASSERT_TRUE(rig.session->procedure.start("miACircleCD"));
    EXPECT_TRUE(rig.session->procedure.isOpen());
    const AutoResult& r = rig.session->procedure.autoResult();
    EXPECT_NEAR(r.x, 6000, 1e-9);
    EXPECT_NEAR(r.y, 7500, 1e-9);
    EXPECT_NEAR(r.value, 800, 1e-9);  // 2 × 40 px × 10 µm/px
    // The aid is resized to the radius that was found.
    EXPECT_EQ(rig.session->machine.aid().circleR, 40);
    rig.session->procedure.ok();
    ASSERT_EQ(rig.list.count(), 1);
    EXPECT_NEAR(rig.list.at(0).x[0], 6000, 1e-9);
    EXPECT_NEAR(rig.list.at(0).value1, 800, 1e-9);
    EXPECT_DOUBLE_EQ(rig.list.at(0).x[4], 0.4);
}

// Pixel (451, 239) is 100 px right of the crosshair, which is 1000 µm. With the position at the
// origin, the result must equal the model's own 90° rotation of (1000, 0) and keep its length.
TEST(Session, CoordinateRotationTurnsTheFrameOffset) {
    SessionRig rig;
    rig.coords.rotationAngle = 90.0;
    PointF px{451.0, 239.0};  // 1 mm to the right in the frame
    WorkPoint w = rig.session->detector.toWorkpiece(px, {0, 0, 0});
    const XY expected = rig.coords.rotateToWorkpiece(1000.0, 0.0);
    EXPECT_NEAR(w.x, expected.x, 1e-9);
    EXPECT_NEAR(w.y, expected.y, 1e-9);
    EXPECT_NEAR(std::hypot(w.x, w.y), 1000.0, 1e-9);
}

// No line finder is bound, so ok() reports one host message and stores nothing.
TEST(Session, UnboundFinderIsAFailedDetection) {
    SessionRig rig;
    ASSERT_TRUE(rig.session->procedure.start("miALineW"));
    rig.session->procedure.ok();
    EXPECT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.list.count(), 0);
}

}  // namespace
}  // namespace z9::measure
