// Elements built from records: the points every kind gives, and the records that give none.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/plane.h"
#include "graphic/element.h"

namespace z9::graphic {
namespace {

// A record of `k` with slot i at (1000·i + 100, 500·i + 50) and value1 = 400, value2 = 200.
MeasureRecord sample(int k) {
    // Slot i is filled for all kSlots slots, so every kind finds its slots taken. The record's
    // index is passed separately to elementOf.
    MeasureRecord r = MeasureRecord::zero();
    r.kind = k;
    r.id = 7;
    for (int i = 0; i < kSlots; ++i) {
        r.x[static_cast<std::size_t>(i)] = 1000.0 * i + 100.0;
        r.y[static_cast<std::size_t>(i)] = 500.0 * i + 50.0;
    }
    r.value1 = 400.0;
    r.value2 = 200.0;
    return r;
}

// The point sample() stores in slot i.
PointF s(int i) { return {1000.0 * i + 100.0, 500.0 * i + 50.0}; }

struct KindCase {
    int kind;
    ElementType type;
    // Only the first points.size() points are checked; the rest of the element is not compared.
    std::vector<PointF> points;  // expected P0.. (as many as the figure uses)
    double value;
};

TEST(ElementOfKind, EveryKindOfTheTableGivesItsFigure) {
    const PointF s1 = s(1), s2 = s(2), s3 = s(3), s4 = s(4);
    const PointF m34{(s3.x + s4.x) / 2, (s3.y + s4.y) / 2};
    // Circle kinds halve value1 400 into radius 200, except kind 3. Arc 103 has the taken points
    // 1..3 as P0..P2 and its centre from slot 0 as P3. Kind 17 runs from the midpoint of slots 3
    // and 4 to its foot on the line s1-s2. X dimensions turn at (s2.x, s1.y), Y dimensions at
    // (s1.x, s2.y). Point-to-line kinds have the line from slots 2 and 3 as P0, P1 and the point
    // from slot 1 as P2. Intersections have arm ends from slots 1 and 3 and the vertex from slot
    // 0.
    const std::vector<KindCase> cases = {
        {1, ElementType::Circle, {s(0), s1, s2, s3}, 200.0},
        {2, ElementType::Circle, {s(0)}, 200.0},
        {3, ElementType::Circle, {s(0)}, 400.0},  // kind 3 holds the radius
        {101, ElementType::Circle, {s(0)}, 200.0},
        {102, ElementType::Circle, {s(0)}, 200.0},
        {103, ElementType::Arc, {s1, s2, s3, s(0)}, 400.0},
        {11, ElementType::Line, {s1, s2}, 400.0},
        {18, ElementType::Line, {s1, s2}, 400.0},
        {111, ElementType::Line, {s1, s2}, 400.0},
        {211, ElementType::Line, {s1, s2}, 400.0},
        {17, ElementType::Line, {m34, footOnLine(s1, s2, m34)}, 400.0},
        {218, ElementType::Line, {s(0), s4}, 400.0},
        {219, ElementType::Line, {s(0), s4}, 400.0},
        {12, ElementType::Dimension, {s1, {s2.x, s1.y}, s2}, 400.0},
        {19, ElementType::Dimension, {s1, {s2.x, s1.y}, s2}, 400.0},
        {113, ElementType::Dimension, {s1, {s2.x, s1.y}, s2}, 400.0},
        {212, ElementType::Dimension, {s1, {s2.x, s1.y}, s2}, 400.0},
        {13, ElementType::Dimension, {s1, {s1.x, s2.y}, s2}, 400.0},
        {20, ElementType::Dimension, {s1, {s1.x, s2.y}, s2}, 400.0},
        {114, ElementType::Dimension, {s1, {s1.x, s2.y}, s2}, 400.0},
        {213, ElementType::Dimension, {s1, {s1.x, s2.y}, s2}, 400.0},
        {16, ElementType::PointToLine, {s2, s3, s1}, 400.0},
        {25, ElementType::PointToLine, {s2, s3, s1}, 400.0},
        {26, ElementType::PointToLine, {s2, s3, s1}, 400.0},
        {112, ElementType::PointToLine, {s2, s3, s1}, 400.0},
        {216, ElementType::PointToLine, {s2, s3, s1}, 400.0},
        {41, ElementType::Point, {s(0)}, 400.0},
        {220, ElementType::Point, {s(0)}, 400.0},
        {121, ElementType::Intersection, {s1, s3, s(0)}, 400.0},
        {141, ElementType::Intersection, {s1, s3, s(0)}, 400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const auto e = elementOf(sample(c.kind), 4);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->type, c.type);
        // recordIndex is the index passed in, and recordId is copied from the record.
        EXPECT_EQ(e->recordIndex, 4);
        EXPECT_EQ(e->recordId, 7);
        EXPECT_DOUBLE_EQ(e->value, c.value);
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(e->x[i], c.points[i].x, 1e-9) << "P" << i;
            EXPECT_NEAR(e->y[i], c.points[i].y, 1e-9) << "P" << i;
        }
    }
}

TEST(ElementOfKind, CircleDistancesRunBetweenTheOutlines) {
    // Two circles of diameters 10 and 6 mm at (0, 0) and (20 mm, 0).
    for (int k : {14, 214, 15, 215}) {
        MeasureRecord r = sample(k);
        // Slot 3 holds the two diameters, x = 10000 and y = 6000, so the radii are 5000 and 3000.
        // Kinds 14 and 214 span the far outlines, from -5000 to 20000 + 3000 = 23000. Kinds 15 and
        // 215 span the near ones, from 5000 to 20000 − 3000 = 17000.
        r.x[1] = 0;
        r.y[1] = 0;
        r.x[2] = 20000;
        r.y[2] = 0;
        r.x[3] = 10000;
        r.y[3] = 6000;
        const auto e = elementOf(r, 0);
        ASSERT_TRUE(e) << k;
        const bool longest = k == 14 || k == 214;
        EXPECT_NEAR(e->x[0], longest ? -5000 : 5000, 1e-9) << k;
        EXPECT_NEAR(e->x[1], longest ? 23000 : 17000, 1e-9) << k;
        EXPECT_NEAR(e->y[0], 0, 1e-9);
        EXPECT_NEAR(e->y[1], 0, 1e-9);
    }
}

TEST(ElementOfKind, RectangleCornersTurnCounterClockwiseByTheStoredComplement) {
    for (int k : {31, 131, 132}) {
        MeasureRecord r = sample(k);
        r.x[0] = 1000;
        r.y[0] = 2000;
        r.value1 = 4000;  // L
        r.value2 = 2000;  // W
        // L runs from corner 0 to 1 and W from 1 to 2. Both diagonals are centred on slot 0.
        r.aidRotation[0] = 350.0;  // the L side at 10°
        const auto e = elementOf(r, 0);
        ASSERT_TRUE(e) << k;
        EXPECT_EQ(e->type, ElementType::Rectangle);
        EXPECT_NEAR(directionDeg(e->point(0), e->point(1)), 10.0, 1e-9);
        EXPECT_NEAR(distance(e->point(0), e->point(1)), 4000, 1e-9);
        EXPECT_NEAR(distance(e->point(1), e->point(2)), 2000, 1e-9);
        EXPECT_NEAR((e->x[0] + e->x[2]) / 2, 1000, 1e-9);
        EXPECT_NEAR((e->y[1] + e->y[3]) / 2, 2000, 1e-9);
        const auto k4 = rectangleCorners(r);
        // elementOf and rectangleCorners give exactly the same corners, which keeps the record and
        // element DXF exports equal.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(e->point(i), k4[static_cast<std::size_t>(i)]);
    }
}

TEST(ElementOfKind, RecordsWithoutADrawableFigureGiveNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Bad {
        const char* what;
        MeasureRecord r;
    };
    std::vector<Bad> bad;
    auto add = [&](const char* what, int k, auto change) {
        MeasureRecord r = sample(k);
        change(r);
        bad.push_back({what, r});
    };
    // Each entry changes one thing in an otherwise valid sample: an unknown or figureless kind, a
    // slot empty in both X and Y, a size that is zero, negative or NaN, or a coordinate that is
    // NaN or infinite.
    add("unknown kind", 99, [](MeasureRecord&) {});
    add("kind without figure", 21, [](MeasureRecord&) {});
    add("empty record", 0, [](MeasureRecord&) {});
    add("circle centre not taken", 1, [](MeasureRecord& r) { r.x[0] = r.y[0] = kEmptySlot; });
    add("circle diameter 0", 101, [](MeasureRecord& r) { r.value1 = 0; });
    add("circle diameter negative", 2, [](MeasureRecord& r) { r.value1 = -3; });
    add("circle diameter NaN", 2, [&](MeasureRecord& r) { r.value1 = nan; });
    add("arc end not taken", 103, [](MeasureRecord& r) { r.x[3] = r.y[3] = kEmptySlot; });
    add("arc radius 0", 103, [](MeasureRecord& r) { r.value1 = 0; });
    add("line point NaN", 111, [&](MeasureRecord& r) { r.x[2] = nan; });
    add("line point infinite", 11, [&](MeasureRecord& r) { r.y[1] = -inf; });
    add("dimension point not taken", 113, [](MeasureRecord& r) { r.x[2] = r.y[2] = kEmptySlot; });
    add("point-to-line line not taken", 112, [](MeasureRecord& r) { r.x[3] = r.y[3] = kEmptySlot; });
    add("rectangle width 0", 31, [](MeasureRecord& r) { r.value2 = 0; });
    add("rectangle rotation NaN", 132, [&](MeasureRecord& r) { r.aidRotation[0] = nan; });
    add("angle vertex not taken", 121, [](MeasureRecord& r) { r.x[0] = r.y[0] = kEmptySlot; });
    add("point not taken", 41, [](MeasureRecord& r) { r.x[0] = r.y[0] = kEmptySlot; });
    add("max distance diameter NaN", 14, [&](MeasureRecord& r) { r.x[3] = nan; });
    for (const auto& b : bad) EXPECT_FALSE(elementOf(b.r, 0).has_value()) << b.what;
    // One coordinate at 9999 is a real point; only X and Y together mark an empty slot.
    MeasureRecord r = sample(41);
    r.x[0] = kEmptySlot;
    EXPECT_TRUE(elementOf(r, 0).has_value());
}

}  // namespace
}  // namespace z9::graphic
