// The alignment rules, the angle input and the panels' flow on a scripted site.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

#include "coords/alignment.h"
#include "coords/ccd_procedures.h"

namespace z9 {

// The horizontal rule measures from the X axis and folds the direction, so (1000,1000) and
// (−1000,−1000) both give 45. Straight up is 90 and straight down is 270, and a zero or purely
// horizontal span gives 0. The vertical rule does the same from the Y axis, where a lean to the
// left, (−100, 1000), counts as positive.
TEST(AlignmentAngle, RuleTable) {
    using R = AlignmentRule;
    struct Case {
        R rule;
        PlanePoint p1, p2;
        double degrees;
    } cases[] = {
        {R::Horizontal, {0, 0}, {1000, 1000}, 45.0},
        {R::Horizontal, {0, 0}, {-1000, -1000}, 45.0},
        {R::Horizontal, {0, 0}, {0, 1000}, 90.0},
        {R::Horizontal, {0, 0}, {0, -1000}, 270.0},
        {R::Horizontal, {5, 5}, {5, 5}, 0.0},
        {R::Horizontal, {0, 0}, {1000, 0}, 0.0},
        {R::Horizontal, {0, 0}, {-1000, 0}, 0.0},
        {R::Horizontal, {0, 0}, {1000, -100}, -std::atan(0.1) * kDegreesPerRadian},
        {R::Vertical, {0, 0}, {0, 1000}, 0.0},
        {R::Vertical, {0, 0}, {-100, 1000}, std::atan(0.1) * kDegreesPerRadian},
        {R::Vertical, {0, 0}, {1000, 0}, 90.0},
        {R::Vertical, {0, 0}, {-1000, 0}, 270.0},
        {R::Vertical, {3, 4}, {3, 4}, 0.0},
        {R::Vertical, {0, 0}, {0, -1000}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(alignmentAngle(c.rule, c.p1, c.p2) * kDegreesPerRadian, c.degrees, 1e-9)
            << static_cast<int>(c.rule) << " (" << c.p2.x << ", " << c.p2.y << ")";
    // Checks the size of the slope angle the table uses: atan(0.1) is about 5.71°.
    EXPECT_NEAR(std::atan(0.1) * kDegreesPerRadian, 5.71, 0.005);
}

// Leading and trailing spaces are accepted, but text after the number, an empty string, nan, inf,
// a value that overflows the double (1e400) and 1e7 are all refused.
TEST(AngleInput, ParsingAndTurn) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"30", 30.0}, {" -12.5", -12.5}, {"200 ", 200.0}, {"abc", std::nullopt}, {"nan", std::nullopt},
        {"1e400", std::nullopt}, {"inf", std::nullopt}, {"12x", std::nullopt}, {"", std::nullopt}, {"1e7", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAngleInput(c.text), c.value) << c.text;

    CoordinateModel m;
    m.alignedAngle = 10.0;
    struct Turn {
        const char* text;
        double rotation;
    } turns[] = {{"30", -20.0}, {"200", 170.0}, {"-190", -160.0}, {"180", -170.0}, {"-180", 190.0}};
    for (const auto& t : turns) {
        ASSERT_TRUE(applyAngleInput(m, t.text));
        EXPECT_DOUBLE_EQ(m.rotationAngle, t.rotation) << t.text;
        // Typing an angle changes only the rotation and never the aligned angle.
        EXPECT_DOUBLE_EQ(m.alignedAngle, 10.0);
    }
    m.rotationAngle = 1.0;
    // A refused input leaves the previous rotation in place.
    EXPECT_FALSE(applyAngleInput(m, "nan"));
    EXPECT_DOUBLE_EQ(m.rotationAngle, 1.0);
}

// A site whose points come from a queue; every record remembers its step.
class QueueSite : public AlignmentSite {
public:
    // An empty queue and a nullopt entry both stand for a failed read.
    std::deque<std::optional<TakenPoint>> points;
    std::vector<std::string> messages;
    std::vector<int> recorded;
    bool moveFails = false;

    std::optional<TakenPoint> takePoint() override {
        if (points.empty()) return std::nullopt;
        auto p = points.front();
        points.pop_front();
        return p;
    }
    // Logs which step asked, so the tests can check the order of the records, and copies the scale
    // values of the taken point into the record.
    OriginalRecord recordOf(int step, const TakenPoint& at) override {
        recorded.push_back(step);
        OriginalRecord r;
        r.kind = kAutoCircleKind;
        r.scaleX = at.point.scaleX;
        r.scaleY = at.point.scaleY;
        return r;
    }
    void showMessage(const std::string& t) override { messages.push_back(t); }
    // With moveFails set, every move to a stored record fails.
    bool goToRecord(const OriginalRecord&) override { return !moveFails; }
    std::optional<TakenPoint> measureRecord(int, const OriginalRecord&) override { return takePoint(); }
    void settle(int) override {}
};

// The last two values are offset by 7 and 9, so they never equal x and y.
TakenPoint at(double x, double y, double z = 0) {
    TakenPoint p;
    p.point = {x, y, z, x + 7, y + 9};
    p.scaleZ = z;
    return p;
}

// The panel takes its points in stages. originAndFirst takes steps 0 and 1, second takes step 2,
// and the model changes only on ok. The second point is 80000 µm further along X and rises by
// 80000·tan(1.25°), which gives 1.25°.
TEST(AnglePanel, OkAppliesEverythingCancelNothing) {
    CoordinateModel m;
    AlignmentState state;
    QueueSite site;
    AnglePanel h(AlignmentRule::Horizontal, m, state, site);
    site.points = {at(1000, 2000, 5), at(81000, 2000 + 80000 * std::tan(1.25 * std::numbers::pi / 180))};
    ASSERT_TRUE(h.originAndFirst());
    EXPECT_DOUBLE_EQ(m.workOriginX, 0.0);  // pending until OK
    ASSERT_TRUE(h.second());
    EXPECT_EQ(site.recorded, (std::vector<int>{0, 1, 2}));
    // The record's marker holds the rule: 1 for horizontal here and 2 for the vertical panel
    // below.
    EXPECT_EQ(state.records[1].marker, 1);
    ASSERT_TRUE(h.ok());
    EXPECT_DOUBLE_EQ(m.workOriginX, 1000.0);
    // The origin, Z included, comes from the first taken point, which had z = 5.
    EXPECT_DOUBLE_EQ(m.workOriginZ, 5.0);
    EXPECT_NEAR(m.alignedAngle, 1.25, 1e-9);
    EXPECT_DOUBLE_EQ(m.rotationAngle, m.alignedAngle);
    EXPECT_DOUBLE_EQ(state.secondPoint.machineX, 81000.0);

    // Origin-and-left then Cancel: nothing of the frame changes.
    CoordinateModel before = m;
    site.points = {at(5, 5), at(10, 9000)};
    AnglePanel v(AlignmentRule::Vertical, m, state, site);
    ASSERT_TRUE(v.originAndFirst());
    ASSERT_TRUE(v.second());
    v.cancel();
    EXPECT_DOUBLE_EQ(m.workOriginX, before.workOriginX);
    EXPECT_DOUBLE_EQ(m.rotationAngle, before.rotationAngle);
    EXPECT_EQ(state.records[1].marker, 2);  // the records taken stay recorded

    // Both points within 1 µm: refused, nothing applied; a failed read takes no point.
    site.points = {at(5, 5), at(5.5, 5.5)};
    ASSERT_TRUE(v.first());
    ASSERT_TRUE(v.second());
    // The points are 0.5 µm apart on each axis, about 0.71 µm in all, which is under 1 µm, so ok
    // is refused.
    EXPECT_FALSE(v.ok());
    EXPECT_DOUBLE_EQ(m.rotationAngle, before.rotationAngle);
    v.cancel();
    site.points = {std::nullopt};
    EXPECT_FALSE(v.first());
    // A failed read leaves the panel at the First stage, so ok has no points to use.
    EXPECT_EQ(v.stage(), AnglePanel::Stage::First);
    EXPECT_FALSE(v.ok());
}

TEST(AutoRealignment, AppliesTogetherOrNotAtAll) {
    CoordinateModel m;
    AlignmentState state;
    QueueSite site;
    // Without stored records the run fails and shows a single message.
    EXPECT_FALSE(autoRunOriginData(m, state, site));
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0], kNoOriginalDataMessage);
    EXPECT_FALSE(gotoRecord(state, 1, site));

    state.records[1] = {1, 0, 0, 100, 200, 0, 0, 1};
    state.records[2] = {1, 0, 0, 80100, 200, 0, 0, 0};
    m.workOriginX = 11.0;
    m.rotationAngle = m.alignedAngle = 0.5;
    // Step 2 fails: the old frame stays.
    site.points = {at(0, 0), at(100, 200), std::nullopt};
    EXPECT_FALSE(autoRunOriginData(m, state, site));
    EXPECT_DOUBLE_EQ(m.workOriginX, 11.0);
    EXPECT_DOUBLE_EQ(m.rotationAngle, 0.5);
    site.moveFails = true;
    site.points = {at(0, 0), at(100, 200), at(80100, 200)};
    EXPECT_FALSE(autoRunOriginData(m, state, site));
    EXPECT_DOUBLE_EQ(m.workOriginX, 11.0);
    site.moveFails = false;
    // The origin comes from the step 0 point (50, 60, 3). The angle comes from the two record
    // points: a rise of 1596.3 − 200 = 1396.3 over a run of 80000. The angle offset is cleared.
    site.points = {at(50, 60, 3), at(100, 200), at(80100, 1596.3)};
    ASSERT_TRUE(autoRunOriginData(m, state, site));
    EXPECT_DOUBLE_EQ(m.workOriginX, 50.0);
    EXPECT_DOUBLE_EQ(m.workOriginZ, 3.0);
    EXPECT_NEAR(m.alignedAngle, std::atan(1396.3 / 80000.0) * kDegreesPerRadian, 1e-9);
    EXPECT_DOUBLE_EQ(m.angleOffset, 0.0);
    ASSERT_TRUE(gotoRecord(state, 2, site));
    EXPECT_DOUBLE_EQ(gotoRecord(state, 2, site)->scaleX, 80100.0);
}

TEST(OriginalData, LoadUsesTheFileRule) {
    CoordinateModel m;
    AlignmentState state;
    state.firstPoint = {0, 0, 0, 0, 0};
    state.secondPoint = {-100, 1000, 0, 0, 0};
    // The file keeps the rule it was taken with, and applying it uses that rule.
    const auto file = originalDataOf(m, state, AlignmentRule::Vertical);
    AlignmentState loaded;
    applyOriginalData(m, loaded, file);
    EXPECT_NEAR(m.alignedAngle, std::atan(0.1) * kDegreesPerRadian, 1e-9);
    OriginalDataFile old = file;
    old.rule = AlignmentRule::Horizontal;  // a file without the marker
    // The horizontal rule folds (−100, 1000) to (100, −1000), a slope of −10, so the same points
    // give −84.3°.
    applyOriginalData(m, loaded, old);
    EXPECT_NEAR(m.alignedAngle, -std::atan(1000.0 / 100.0) * kDegreesPerRadian, 1e-9);
}

TEST(Ruler, ValueAndRefusals) {
    // The value is the distance between the two marks in px over the length: |600 − 100| / 2.5 =
    // 200, whatever the direction.
    EXPECT_DOUBLE_EQ(*rulerCalibration(100, 600, 2.5), 200.0);
    EXPECT_DOUBLE_EQ(*rulerCalibration(600, 100, 2.5), 200.0);  // marks taken right to left
    std::string why;
    EXPECT_FALSE(rulerCalibration(100, 105, 1.0, &why));
    EXPECT_FALSE(rulerCalibration(100, 600, 0.0, &why));
    EXPECT_FALSE(rulerCalibration(100, 600, -1.0, &why));
    EXPECT_FALSE(rulerCalibration(100, 600, NAN, &why));
    // 200 / 2 = 100. A zero or NaN divisor gives no factor.
    EXPECT_DOUBLE_EQ(*lensDisplayFactor(200.0, 2.0), 100.0);
    EXPECT_FALSE(lensDisplayFactor(200.0, 0.0));
    EXPECT_FALSE(lensDisplayFactor(200.0, NAN));
}

}  // namespace z9
