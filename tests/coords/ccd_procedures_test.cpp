// The calibration procedures on an ideal stage and camera: a round mark at a known stage position,
// seen at pixel (351 + (mark − stage)·CalX, 239 − (mark − stage)·CalY).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "coords/ccd_procedures.h"

namespace z9 {

namespace {

class IdealRig : public CalibrationRig, public MarkDetector {
public:
    double calX = 200.0, calY = 198.0;  // px/mm
    double markX = 0.0, markY = 0.0;    // µm
    double stageX = 0.0, stageY = 0.0;  // µm
    double radiusMm = 0.2;
    bool markPresent = true;
    int moves = 0, finds = 0;
    int movesAtLastFind = 0;
    std::vector<std::pair<double, double>> sent;

    bool moveBy(double dx, double dy) override {
        ++moves;
        sent.emplace_back(dx, dy);
        // The scale reads whole µm, as a 1 µm scale does.
        stageX = std::round(stageX + dx);
        stageY = std::round(stageY + dy);
        return true;
    }
    bool moveTo(double x, double y) override {
        ++moves;
        stageX = std::round(x);
        stageY = std::round(y);
        return true;
    }
    bool readPosition(double& x, double& y) override {
        x = stageX;
        y = stageY;
        return true;
    }
    void settle(int) override {}
    std::optional<MarkFound> findMark(int x, int y) override {
        ++finds;
        movesAtLastFind = moves;
        if (!markPresent) return std::nullopt;
        MarkFound m;
        m.cx = 351.0 + (markX - stageX) / 1000.0 * calX;
        m.cy = 239.0 - (markY - stageY) / 1000.0 * calY;
        m.r = radiusMm * std::sqrt(calX * calY);
        m.wholeR = static_cast<int>(std::lround(m.r));
        if (std::hypot(x - m.cx, y - m.cy) > m.r) return std::nullopt;  // the seed must lie in the mark
        return m;
    }
};

}  // namespace

TEST(AutoCalibration, FindsTheMagnificationFromAnyStartNearTheMark) {
    struct Case {
        double calX, calY, offX, offY;
    } cases[] = {{200, 198, 0, 0}, {200, 198, 100, -100}, {100, 100, -50, 80}, {400, 390, 30, 40}, {60, 61, 0, 0}};
    for (const auto& c : cases) {
        IdealRig rig;
        rig.calX = c.calX;
        rig.calY = c.calY;
        rig.markX = 50000 + c.offX;
        rig.markY = 40000 + c.offY;
        rig.stageX = 50000;
        rig.stageY = 40000;
        AutoCalibration run(rig, rig, 0);
        const auto r = run.run();
        ASSERT_TRUE(r.ok) << c.calX << ": " << r.failedStep;
        EXPECT_NEAR(r.calX / c.calX, 1.0, 5e-4) << c.calX;
        EXPECT_NEAR(r.calY / c.calY, 1.0, 5e-4) << c.calY;
        // The mark ends under the crosshair.
        EXPECT_NEAR(rig.stageX, rig.markX, 1000.0 / c.calX);
        EXPECT_NEAR(rig.stageY, rig.markY, 1000.0 / c.calY);
    }
}

TEST(AutoCalibration, FailsWithoutMovingAfterAFailedMeasurement) {
    IdealRig rig;
    rig.markPresent = false;
    AutoCalibration run(rig, rig, 0);
    auto r = run.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedStep, "coarse first mark");
    EXPECT_EQ(rig.moves, 0);

    // A mark too small to size moves from, and one too large.
    for (double radiusMm : {0.02, 1.5}) {
        IdealRig small;
        small.radiusMm = radiusMm;
        AutoCalibration again(small, small, 0);
        r = again.run();
        EXPECT_FALSE(r.ok) << radiusMm;
        EXPECT_EQ(small.moves, 0) << radiusMm;
    }
}

// A stage that does not move: the two readings are equal and no estimate can be made.
class StuckRig : public IdealRig {
public:
    bool moveBy(double, double) override {
        ++moves;
        return true;
    }
};

TEST(AutoCalibration, AStuckStageFailsBeforeAnyMoveFromAnEstimate) {
    StuckRig rig;
    AutoCalibration run(rig, rig, 0);
    const auto r = run.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedStep, "coarse estimate");
    EXPECT_EQ(rig.moves, 1);  // only the first, fixed 100 µm move
    for (const auto& [dx, dy] : rig.sent) EXPECT_TRUE(std::isfinite(dx) && std::isfinite(dy));
}

TEST(ScaleCalibration, ManualAndAutomatic) {
    // Manual: X1 = 0, X2 = 2520 µm gives 200 px/mm; Y over 2000 µm gives 200.
    IdealRig rig;
    ScaleCalibration manual(rig, nullptr);
    rig.stageX = 0;
    ASSERT_TRUE(manual.press());
    rig.stageX = 2520;
    ASSERT_TRUE(manual.press());
    EXPECT_DOUBLE_EQ(*manual.calX(), 200.0);
    rig.stageY = 1000;
    ASSERT_TRUE(manual.press());
    std::string failed;
    EXPECT_FALSE(manual.press(&failed));  // no displacement: nothing measured, the step stays
    EXPECT_EQ(failed, "bottom line");
    EXPECT_EQ(manual.step(), ScaleCalibration::Step::Bottom);
    rig.stageY = 3000;
    ASSERT_TRUE(manual.press());
    EXPECT_DOUBLE_EQ(*manual.calY(), 200.0);

    // Automatic: the operator brings the mark near each guide, roughly.
    IdealRig a;
    a.markX = 10000;
    a.markY = 20000;
    ScaleCalibration autoScale(a, &a, 0);
    auto bringTo = [&](int px, int py) {
        a.stageX = a.markX - (px - 351.0 + 3.0) / 200.0 * 1000.0;
        a.stageY = a.markY + (py - 239.0 - 2.0) / 198.0 * 1000.0;
    };
    while (auto g = autoScale.guide()) {
        bringTo(g->first, g->second);
        ASSERT_TRUE(autoScale.press(&failed)) << failed;
    }
    EXPECT_NEAR(*autoScale.calX() / 200.0, 1.0, 5e-4);
    EXPECT_NEAR(*autoScale.calY() / 198.0, 1.0, 5e-4);
    EXPECT_NEAR(a.stageY, a.markY, 6.0);  // centred at the end
}

}  // namespace z9
