/*
 * Checks computeRelation and recomputeOriginKind on small lists of circles and lines whose answers
 * are exact. A circle keeps its centre in x[0], y[0] and its diameter in value1, and a line keeps
 * its ends in slots 1 and 2. A relation record names two ids in topLight[1] and [2] and receives
 * its result in value1 and a position in x[0], y[0]. The last test runs the same lookup through a
 * prebuilt IdIndex.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/grid_model.h"
#include "data/relations.h"

namespace z9 {

namespace {
MeasureRecord circle(int id, double x, double y, double d) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 1;
    r.id = id;
    r.x[0] = x;
    r.y[0] = y;
    r.value1 = d;
    return r;
}
MeasureRecord line(int id, double x1, double y1, double x2, double y2) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 117;
    r.id = id;
    r.x[1] = x1;
    r.y[1] = y1;
    r.x[2] = x2;
    r.y[2] = y2;
    return r;
}
// Appends a relation record with id 99 and computes it in place. Each call adds another record,
// but lookups only use ids 1 to 3, so the repeated 99 is never matched.
double computed(MeasureList& list, int kind, int idA, int idB, MeasureRecord* out = nullptr) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind;
    r.id = 99;
    r.topLight[1] = static_cast<std::int16_t>(idA);
    r.topLight[2] = static_cast<std::int16_t>(idB);
    list.appendCopy(r);
    EXPECT_TRUE(computeRelation(list, list.count() - 1));
    if (out) *out = list.at(list.count() - 1);
    return list.at(list.count() - 1).value1;
}
}  // namespace

TEST(Relations, TwoCirclesAndTwoPoints) {
    MeasureList list;
    list.appendCopy(circle(1, 0, 0, 10000));
    list.appendCopy(circle(2, 20000, 0, 6000));
    // The centres are 20000 apart and the radii are 5000 and 3000, so kind 214 gives 20000 + 5000
    // + 3000 = 28000 and kind 215 gives 20000 − 5000 − 3000 = 12000.
    EXPECT_DOUBLE_EQ(computed(list, 214, 1, 2), 28000);
    EXPECT_DOUBLE_EQ(computed(list, 215, 1, 2), 12000);
    MeasureRecord r;
    computed(list, 220, 1, 2, &r);
    // 11000 is the middle of the gap between the rims at 5000 and 17000.
    EXPECT_DOUBLE_EQ(r.x[0], 11000);
    EXPECT_DOUBLE_EQ(r.y[0], 0);
    EXPECT_EQ(r.x[4], 0);
    EXPECT_DOUBLE_EQ(computed(list, 211, 1, 2), 20000);
    computed(list, 213, 1, 2, &r);
    EXPECT_DOUBLE_EQ(r.value1, 0);
    EXPECT_DOUBLE_EQ(r.x[0], 0);  // position X := X1
}

TEST(Relations, OverlappingCirclesGoNegativeButCircleToLineNever) {
    MeasureList list;
    list.appendCopy(circle(1, 0, 0, 10000));
    list.appendCopy(circle(2, 3000, 0, 10000));
    // Centres 3000 apart with radii of 5000 each give 3000 − 10000 = −7000 for kind 215.
    EXPECT_LT(computed(list, 215, 1, 2), 0);
    list.appendCopy(line(3, -5000, 1000, 5000, 1000));  // a line 1 mm above the circle's centre
    // The line lies 1000 from the centre, so kind 216 gives 1000, kind 218 adds the radius (6000)
    // and kind 219 subtracts the 1000 from the radius (4000).
    EXPECT_DOUBLE_EQ(computed(list, 216, 1, 3), 1000);
    EXPECT_DOUBLE_EQ(computed(list, 218, 1, 3), 6000);
    EXPECT_DOUBLE_EQ(computed(list, 219, 1, 3), 4000);
    MeasureRecord r;
    computed(list, 216, 1, 3, &r);
    EXPECT_DOUBLE_EQ(r.x[0], 0);
    EXPECT_DOUBLE_EQ(r.y[0], 1000);
}

TEST(Relations, LineToLineAndAMissingReferenceLeavesTheRecord) {
    MeasureList list;
    list.appendCopy(line(1, 0, 0, 10000, 0));
    list.appendCopy(line(2, 0, 2000, 10000, 2000));
    MeasureRecord r;
    EXPECT_DOUBLE_EQ(computed(list, 217, 1, 2, &r), 2000);
    EXPECT_DOUBLE_EQ(r.x[0], 5000);
    EXPECT_DOUBLE_EQ(r.y[0], 2000);
    MeasureRecord lost = MeasureRecord::zero();
    lost.kind = 211;
    lost.topLight[1] = 1;
    lost.topLight[2] = 42;
    lost.value1 = 7;
    list.appendCopy(lost);
    // No record has id 42, so the computation fails and value1 keeps its 7.
    EXPECT_FALSE(computeRelation(list, list.count() - 1));
    EXPECT_EQ(list.at(list.count() - 1).value1, 7);
}

TEST(Relations, OriginKindsFollowTheirOrigin) {
    MeasureList list;
    list.appendCopy(circle(1, 1000, 1000, 500));
    MeasureRecord p = MeasureRecord::zero();
    p.kind = 24;
    p.originNo = 1;
    p.x[1] = 4000;
    p.y[1] = 5000;
    list.appendCopy(p);
    ASSERT_TRUE(recomputeOriginKind(list, 1, 7.0));
    // The distance from the origin centre (1000, 1000) to (4000, 5000) is hypot(3000, 4000) =
    // 5000, x[0] is the midpoint 2500, and the Z argument lands in z[0].
    EXPECT_DOUBLE_EQ(list.at(1).value1, 5000);
    EXPECT_DOUBLE_EQ(list.at(1).x[0], 2500);
    EXPECT_DOUBLE_EQ(list.at(1).z[0], 7.0);
    // An origin number beyond the record's own position means (0, 0).
    list.at(1).originNo = 3;
    recomputeOriginKind(list, 1, 0);
    EXPECT_DOUBLE_EQ(list.at(1).value1, std::hypot(4000.0, 5000.0));
    // Kind 25: the origin's distance from the measured edge through points 3 and 2.
    MeasureRecord e = MeasureRecord::zero();
    e.kind = 25;
    e.originNo = 1;
    e.x[2] = 0;
    e.y[2] = 3000;
    e.x[3] = 9000;
    e.y[3] = 3000;
    list.appendCopy(e);
    recomputeOriginKind(list, 2, 0);
    // The edge y = 3000 lies 2000 from the origin centre (1000, 1000), and its foot on that edge
    // is (1000, 3000).
    EXPECT_DOUBLE_EQ(list.at(2).value1, 2000);
    EXPECT_DOUBLE_EQ(list.at(2).x[0], 1000);
    EXPECT_DOUBLE_EQ(list.at(2).y[0], 3000);
    // The grid's rebuild follows the origin but keeps the Z a kind-24 record was taken at.
    list.at(1).originNo = 1;
    list.at(1).z[0] = 1234.5;
    list.at(0).x[0] = 0;
    DisplayState d;
    GridModel grid(list, d);
    grid.refreshGrid();
    grid.showRecord(1);
    // With the origin moved to x 0, the midpoint becomes (0 + 4000) / 2 = 2000.
    EXPECT_DOUBLE_EQ(list.at(1).x[0], 2000);
    EXPECT_DOUBLE_EQ(list.at(1).z[0], 1234.5);
}

}  // namespace z9

namespace z9 {
TEST(Relations, AnIdIndexGivesTheSameResult) {
    MeasureList list;
    list.appendCopy(circle(1, 0, 0, 10000));
    list.appendCopy(circle(2, 20000, 0, 6000));
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 214;
    r.topLight[1] = 1;
    r.topLight[2] = 2;
    list.appendCopy(r);
    const IdIndex ids(list);
    ASSERT_TRUE(computeRelation(list, 2, &ids));
    EXPECT_DOUBLE_EQ(list.at(2).value1, 28000);
}
}  // namespace z9
