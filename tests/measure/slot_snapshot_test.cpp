// Slot 0 of the kinds that compute their result position carries the aid and the lights in force
// when the last point was taken; the snapshot survives the data file and drives a later Go To.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/data_file.h"
#include "data/measure_list.h"
#include "procedure_fakes.h"
#include "programs/recheck_run.h"

namespace z9::measure::test {
namespace {

struct Case {
    const char* item;
    int kind;
    std::function<void(Rig&)> prepare;  // detections the kind needs; none: the crosshair serves
};

// Crosshair positions of the successive presses: no three collinear, none at the origin.
constexpr WorkPoint kPresses[] = {{2000, 2000, 1}, {3000, 2100, 2}, {2100, 3000, 3}, {3100, 3200, 4}, {2500, 3900, 5}};

void stripes(Rig& r) {
    r.det.lineCentres = {stripe(1000, 3000, 1400, 1600), stripe(1000, 3000, 2400, 2600)};
}

const Case kCases[] = {
    {"miHCircle3P", 102, {}},
    {"miHArcBy3P", 103, {}},
    {"miHTwoPoint", 111, {}},
    {"miH1PTo1Line", 112, {}},
    {"miHXTwoPoint", 113, {}},
    {"miHYTwoPoint", 114, {}},
    {"miHLineToLine", 117, {}},
    {"miHTwoLinesCross", 141, {}},
    {"miHHeight", 160, {}},
    {"miADistOfOnePointAndOneLineAuto", 16, {}},
    {"miADistOfTwoLineAuto", 17, {}},
    {"miA_Dist_2P_LineSide", 18, {}},
    {"miAX_Dist_2P_LineSide", 19, {}},
    {"miAY_Dist_2P_LineSide", 20, {}},
    {"miADist_2LineCenter", 22, stripes},
    {"miADist_LineCenterToSide", 23,
     [](Rig& r) {
         r.det.lineCentres = {stripe(1000, 3000, 1400, 1600)};
         r.det.lineEdges = {edgeOf({1500, 4000, 0}, {2500, 4000, 0})};
     }},
    {"miADist_PointToOrigin", 24, {}},
    {"miADist_LineEdgeToOrigin", 25, [](Rig& r) { r.det.lineEdges = {edgeOf({1000, 3000, 0}, {3000, 3000, 0})}; }},
    {"miADist_LineCenterToOrigin", 26, stripes},
    {"miAAngleAndCrossOfTwoLineAuto", 42, {}},
    {"miAAngleAndCrossOfTwoLine_2P", 43,
     [](Rig& r) {
         r.det.lineEdges = {edgeOf({1000, 3000, 0}, {3000, 3000, 0}), edgeOf({4000, 1000, 0}, {4200, 3000, 0})};
     }},
};

struct GoToHost : programs::RecheckHost {
    std::vector<LightLevels> sent;
    bool sendLights(const LightLevels& l) override {
        sent.push_back(l);
        return true;
    }
    programs::Confirm confirmPoint(const MeasureRecord&, int) override { return programs::Confirm::Ok; }
};

TEST(SlotZeroSnapshot, TakenWithTheLastPointKeptInTheFileAndUsedByGoTo) {
    constexpr LightLevels kLights{11, 22, 33, 44};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.item);
        Rig rig;
        rig.ctx.type = 6;  // the height kind needs a Z axis
        rig.ctx.cam.magnification = 200.0;
        rig.ctx.cam.umPerPixelX = rig.ctx.cam.umPerPixelY = 5.0;
        rig.ctx.aidState.shape = AidShape::Rectangle;
        rig.ctx.aidState.rectEx = 60;
        rig.ctx.aidState.rectEy = 30;
        rig.ctx.aidState.rotationText = "12.5";
        rig.ctx.lights = kLights;
        if (c.prepare) c.prepare(rig);
        ASSERT_TRUE(rig.proc.start(c.item));
        for (int i = 0; i < 8 && rig.store.stored.empty(); ++i) rig.pressAt(kPresses[i % 5].x, kPresses[i % 5].y, kPresses[i % 5].z);
        ASSERT_EQ(rig.store.stored.size(), 1u);
        const MeasureRecord& taken = rig.last();
        ASSERT_EQ(taken.kind, c.kind);

        // The snapshot is the aid and the lights as they were when the result was computed.
        MeasureRecord expected = taken;
        storeSlotSettings(expected, 0, rig.ctx.aidState, 200.0, kLights);
        EXPECT_EQ(taken.aidShape[0], expected.aidShape[0]);
        EXPECT_EQ(taken.aidSize1[0], expected.aidSize1[0]);
        EXPECT_EQ(taken.aidSize2[0], expected.aidSize2[0]);
        EXPECT_NE(taken.aidSize1[0], 0);
        EXPECT_DOUBLE_EQ(taken.aidRotation[0], expected.aidRotation[0]);
        EXPECT_EQ(taken.topLight[0], 11);
        EXPECT_EQ(taken.sectionLight[0], 22);
        EXPECT_EQ(taken.lightAux[0], 33);
        EXPECT_EQ(taken.bottomLight[0], 44);

        // Saved and opened again.
        MeasureList saved;
        saved.nextSlot() = taken;
        saved.appendRecord();
        MeasureList reopened;
        const DataFileInfo info = readDataFileText(dataFileText(saved, 200.0), reopened, LoadMode::Replace);
        ASSERT_FALSE(info.error.has_value()) << info.error->reason;
        ASSERT_EQ(reopened.count(), 1);
        const MeasureRecord& back = reopened.at(0);
        EXPECT_EQ(back.aidShape[0], taken.aidShape[0]);
        EXPECT_EQ(back.aidSize1[0], taken.aidSize1[0]);
        EXPECT_EQ(back.aidSize2[0], taken.aidSize2[0]);
        EXPECT_EQ(back.topLight[0], 11);
        EXPECT_EQ(back.bottomLight[0], 44);

        // Go To the reopened record: its lights are switched on (not all off) and its window set.
        FakeContext machine;
        machine.type = 4;
        machine.cam = rig.ctx.cam;
        machine.position = {-5000, -5000, 0};
        FakeDetector detector;
        GoToHost host;
        bool active = false;
        programs::RecheckRun run(reopened, machine, detector, host, active);
        run.settings.machineType = 4;
        run.settings.delayMs = 0;
        ASSERT_EQ(run.goTo(0), 0);
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0].top, 11);
        EXPECT_EQ(host.sent[0].section, 22);
        EXPECT_EQ(host.sent[0].inner, 33);
        EXPECT_EQ(host.sent[0].bottom, 44);
        const AidSettings& final = rig.ctx.aidState;  // the circle kinds end with the found circle
        EXPECT_EQ(machine.aidState.shape, final.shape);
        if (final.shape == AidShape::Circle) {
            EXPECT_EQ(machine.aidState.circleR, final.circleR);
        } else {
            EXPECT_EQ(machine.aidState.rectEx, 60);
            EXPECT_EQ(machine.aidState.rectEy, 30);
        }
    }
}

}  // namespace
}  // namespace z9::measure::test
