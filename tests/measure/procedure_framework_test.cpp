// The procedure framework: start table, start conditions, slots and their empty value, panel
// colours and prompts, snapshot, retry guard, cancel, restart and the single-press kinds.
#include <gtest/gtest.h>

#include <set>

#include "measure/measure_start_table.h"
#include "measure/procedure.h"
#include "procedure_fakes.h"
#include "shell/texts.h"

namespace z9::measure::test {
namespace {

// Every item name must be unique, and every kind must be automatic or manual, with the Automatic
// submenu used exactly for the automatic kinds. Both text ids must exist, and the non-zero
// shortcuts must be unique. The total of 25 shortcuts catches one added or dropped.
TEST(StartTable, EveryItemHasKindPromptNameAndAUniqueShortcut) {
    std::set<char> shortcuts;
    std::set<std::string_view> items;
    for (const auto& e : startTable()) {
        EXPECT_TRUE(items.insert(e.item).second) << e.item;
        EXPECT_TRUE(kind::isAutomatic(e.kind) || kind::isManual(e.kind)) << e.item;
        EXPECT_EQ(e.submenu == Submenu::Automatic, kind::isAutomatic(e.kind)) << e.item;
        EXPECT_TRUE(hasText(e.promptId)) << e.item << " prompt " << e.promptId;
        EXPECT_TRUE(hasText(e.nameId)) << e.item << " name " << e.nameId;
        if (e.shortcut) EXPECT_TRUE(shortcuts.insert(e.shortcut).second) << e.item;
    }
    EXPECT_EQ(shortcuts.size(), 25u);
    ASSERT_NE(findStartEntry("miHRect5P"), nullptr);
    EXPECT_EQ(findStartEntry("miHRect5P")->shortcut, 'Q');
    EXPECT_EQ(findStartEntryForKind(2)->item, "miACircleOfMultiPoint");  // not the hidden arc item
    EXPECT_EQ(findStartEntry("nothing"), nullptr);
}

// This only checks that each listed prompt id resolves to a text; it does not check which kind
// uses it.
TEST(StartTable, EveryPromptOfTheKindsHasAText) {
    for (int id : {6002, 6045, 6057, 6058, 6059, 6060, 6061, 6062, 6063, 6064, 6065, 6066, 6067, 6073, 6074,
                   6075, 6077, 6078, 6080, 6081, 6082, 6083, 6086, 6087, 6088, 6089, 6090, 6092, 6093, 6094,
                   6095, 6097, 6098, 6170, 6171, 6263, 6264})
        EXPECT_TRUE(hasText(id)) << id;
}

// When the video tab is not active, start refuses, the panel stays closed and the store keeps the
// fake's initial kind 1.
TEST(Procedure, StartFromAnotherPageDoesNothing) {
    Rig rig;
    rig.ctx.videoTab = false;
    EXPECT_FALSE(rig.proc.start("miHTwoPoint"));
    EXPECT_FALSE(rig.proc.isOpen());
    EXPECT_EQ(rig.store.kind, 1);
}

// Types 0, 1, 2 and 4 are refused and types 3, 5, 6 and 7 are accepted; each type gets a fresh Rig
// so that no panel stays open from the type before.
TEST(Procedure, HeightNeedsAZAxis) {
    for (int type : {0, 1, 2, 4}) {
        Rig rig;
        rig.ctx.type = type;
        EXPECT_FALSE(rig.proc.start("miHHeight")) << type;
        EXPECT_FALSE(rig.proc.isOpen());
    }
    for (int type : {3, 5, 6, 7}) {
        Rig rig;
        rig.ctx.type = type;
        EXPECT_TRUE(rig.proc.start("miHHeight")) << type;
    }
}

// The panel's colour and prompt change after each point. The result text appears after the second
// point, and only the third press commits the record. Points (1000, 2000) and (4000, 6000) are
// 3000 by 4000 apart, which gives L = 5000 µm and a midpoint of (2500, 4000), printed in mm with
// four decimals.
TEST(Procedure, TwoPointKindTakesThreePressesWithColoursAndPrompts) {
    Rig rig;
    ASSERT_TRUE(rig.proc.start("miHTwoPoint"));
    const auto& p = rig.proc.panel();
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(windowsValue(p.colour), 8454016u);
    EXPECT_EQ(p.promptId, 6076);
    EXPECT_TRUE(p.okEnabled);
    EXPECT_FALSE(p.retryEnabled);
    EXPECT_EQ(p.kindName, text(5025));
    EXPECT_EQ(rig.store.kind, 111);
    EXPECT_EQ(rig.proc.work().x[1], kEmptySlot);

    rig.pressAt(1000, 2000);
    EXPECT_EQ(windowsValue(p.colour), 16777088u);
    EXPECT_EQ(p.promptId, 6077);
    EXPECT_EQ(rig.proc.work().x[2], kEmptySlot);
    rig.pressAt(4000, 6000);
    EXPECT_EQ(windowsValue(p.colour), 8454143u);
    EXPECT_EQ(p.promptId, 6078);
    EXPECT_EQ(p.result, " X = 2.5000  , Y = 4.0000 , L = 5.0000");
    EXPECT_TRUE(rig.store.stored.empty());
    rig.pressAt(0, 0);  // the confirmation takes no point
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_FALSE(p.visible);
    const auto& r = rig.last();
    EXPECT_EQ(r.kind, 111);
    EXPECT_DOUBLE_EQ(r.value1, 5000.0);
    EXPECT_DOUBLE_EQ(r.x[0], 2500.0);
    EXPECT_DOUBLE_EQ(r.x[3], 0.0);  // nothing primed beyond the last point
}

// A slot counts as empty only when both coordinates hold the empty value. Here Y is 5, so the
// first point is kept, and the distance from (9999, 5) to (3, 5) is 9996.
TEST(Procedure, ASlotWithOnlyOneCoordinateEmptyCountsAsTaken) {
    Rig rig;
    rig.proc.start("miHTwoPoint");
    rig.pressAt(9999.0, 5.0);  // X happens to equal the empty value
    rig.pressAt(3.0, 5.0);
    EXPECT_DOUBLE_EQ(rig.proc.work().value1, 9996.0);
}

// The first press writes its snapshot into slot 1: the aid shape and sizes converted at the mean
// of 200 px/mm, the rotation parsed from its text, and the four light levels. The gray threshold
// and polarity come from grayState.
TEST(Procedure, SnapshotKeepsAidSizesIndependentOfMagnificationAndTheLights) {
    Rig rig;
    rig.ctx.cam = CcdCalibration::from(250.0, 160.0);  // mean 200 px/mm
    rig.ctx.lights = {120, 5, 30, 210};
    rig.ctx.aidState.shape = AidShape::Rectangle;
    rig.ctx.aidState.rectS = 3;
    rig.ctx.aidState.rectEx = 40;
    rig.ctx.aidState.rectEy = 20;
    rig.ctx.aidState.rotationText = "12.5";
    rig.ctx.grayState = {140, 90, true};
    rig.proc.start("miHTwoPoint");
    rig.pressAt(0, 0);
    const auto& w = rig.proc.work();
    EXPECT_EQ(w.aidShape[1], 2);
    EXPECT_EQ(w.aidSize1[1], 230000);  // 46 px / 200 px/mm = 0.23 mm
    EXPECT_EQ(w.aidSize2[1], 115000);
    EXPECT_DOUBLE_EQ(w.aidRotation[1], 12.5);
    EXPECT_EQ(w.topLight[1], 120);
    EXPECT_EQ(w.sectionLight[1], 5);
    EXPECT_EQ(w.lightAux[1], 30);
    EXPECT_EQ(w.bottomLight[1], 210);
    EXPECT_EQ(w.grayThreshold, 140);
    EXPECT_EQ(w.thresholdPolarity, 1);

    // For an arc, each size in pixels is divided by 200 px/mm and scaled by 1e6. So 150 px gives
    // 750000, 236 px gives 1180000 and 40 px gives 200000.
    rig.ctx.aidState.shape = AidShape::Arc;  // the third size takes the shape's place
    rig.ctx.aidState.arcR = 150;
    rig.ctx.aidState.arcS = 236;
    rig.ctx.aidState.arcW = 40;
    rig.pressAt(1, 1);
    EXPECT_EQ(w.aidShape[2], 750000);
    EXPECT_EQ(w.aidSize1[2], 1180000);
    EXPECT_EQ(w.aidSize2[2], 200000);
}

// After cancel, ok stores nothing. Starting another item while the panel is open empties the
// slots, resets the colour and switches the store's kind, here to 113 for miHXTwoPoint.
TEST(Procedure, CancelDropsTheWorkAndRestartClearsIt) {
    Rig rig;
    rig.proc.start("miHTwoPoint");
    rig.pressAt(1, 1);
    rig.proc.cancel();
    EXPECT_FALSE(rig.proc.isOpen());
    rig.proc.ok();  // a closed panel takes nothing
    EXPECT_TRUE(rig.store.stored.empty());

    rig.proc.start("miHTwoPoint");
    rig.pressAt(1, 1);
    rig.proc.start("miHXTwoPoint");  // another command while open starts afresh
    EXPECT_EQ(rig.proc.work().x[1], kEmptySlot);
    EXPECT_EQ(windowsValue(rig.proc.panel().colour), 8454016u);
    EXPECT_EQ(rig.store.kind, 113);
}

// restartCurrentKind reopens the last started kind even after a cancel; miHYTwoPoint is kind 114.
TEST(Procedure, EnterRepeatsTheCurrentKind) {
    Rig rig;
    rig.proc.start("miHYTwoPoint");
    rig.proc.cancel();
    EXPECT_TRUE(rig.proc.restartCurrentKind());
    EXPECT_EQ(rig.proc.kind(), 114);
    EXPECT_TRUE(rig.proc.isOpen());
}

// The start detection takes the only queued circle, so the first ok needs no detection. On the
// second ok one detection runs, and the nested ok and retry inside it change nothing. The stored
// distance is (0, 0) to (5000, 0), and the circle at (9000, 0) stays in the queue.
TEST(Procedure, OkOnAnAutomaticKindWhileADetectionRunsIsIgnored) {
    Rig rig;
    rig.det.circles = {circleAt(0, 0, 1000)};
    ASSERT_TRUE(rig.proc.start("miATwoPoint"));
    ASSERT_TRUE(rig.proc.isOpen());
    rig.det.circles = {circleAt(5000, 0, 1000), circleAt(9000, 0, 1000)};
    int nested = 0;
    rig.det.duringDetection = [&] {
        ++nested;
        rig.proc.ok();     // a second press arriving while the detection runs
        rig.proc.retry();
    };
    rig.proc.ok();  // first circle: from the start detection, no detection runs
    EXPECT_EQ(nested, 0);
    rig.proc.ok();  // second circle: block empty, the detection runs once
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(rig.store.stored.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.last().value1, 5000.0);
}

// On a manual kind, retry reaches no detection and its button stays disabled.
TEST(Procedure, ManualKindsHaveNoRetry) {
    Rig rig;
    rig.proc.start("miHCircle3P");
    rig.proc.retry();
    EXPECT_EQ(rig.det.calls, 0);
    EXPECT_FALSE(rig.proc.panel().retryEnabled);
}

// miHCircleCD stores on the first press. It takes the diameter from the aid radius, and slot 5
// gets X and Y from the scale position and Z from the crosshair position.
TEST(Procedure, SingleRecordStoredPerCommandAndKindCopied) {
    Rig rig;
    rig.ctx.aidState.circleR = 50;
    rig.ctx.cam = CcdCalibration::from(200.0, 200.0);
    rig.ctx.scale = {100000, 80000, 0};
    rig.proc.start("miHCircleCD");
    EXPECT_EQ(rig.ctx.aidState.shape, AidShape::Circle);
    rig.pressAt(1000, 2000, 30);
    ASSERT_EQ(rig.store.stored.size(), 1u);
    const auto& r = rig.last();
    EXPECT_EQ(r.kind, 101);
    EXPECT_DOUBLE_EQ(r.value1, 500.0);  // 50 px radius at 5 µm/px: diameter 500 µm
    EXPECT_DOUBLE_EQ(r.x[5], 100000.0);
    EXPECT_DOUBLE_EQ(r.y[5], 80000.0);
    EXPECT_DOUBLE_EQ(r.z[5], 30.0);
    EXPECT_FALSE(rig.proc.isOpen());
}

// Each step moves the active level by one while keeping white above black, and white does not go
// past 255.
TEST(Keys, GrayThresholdKeepsWhiteAboveBlack) {
    GrayState g{100, 99, false};
    stepGrayThreshold(g, true);
    EXPECT_EQ(g.black, 100);
    EXPECT_EQ(g.white, 101);
    g.whiteActive = true;
    stepGrayThreshold(g, false);
    stepGrayThreshold(g, false);
    EXPECT_EQ(g.white, 99);
    EXPECT_EQ(g.black, 98);
    g = {255, 254, true};
    stepGrayThreshold(g, true);
    EXPECT_EQ(g.white, 255);
}

}  // namespace
}  // namespace z9::measure::test
