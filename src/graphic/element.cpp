/*
 * Turns a measurement record into a graphic element: the kind picks the element type, then a case
 * for that kind places the record's slots, or points derived from them, into the element's four
 * points and sets its value. A missing or non-finite slot, a size that is not positive or a
 * non-finite result gives no element, so every returned element has finite points and value.
 * rectangleCorners and circleRadius are also used by the records' DXF export, so both draw
 * rectangles and circles the same way.
 */
#include "graphic/element.h"

#include <cmath>
#include <initializer_list>

#include "geometry/plane.h"

namespace z9::graphic {

namespace {

PointF slot(const MeasureRecord& r, int i) { return {r.x[static_cast<std::size_t>(i)], r.y[static_cast<std::size_t>(i)]}; }

// A slot also counts as missing when its x or y is not finite.
bool slotsTaken(const MeasureRecord& r, std::initializer_list<int> slots) {
    for (int i : slots) {
        if (slotEmpty(r, i)) return false;
        if (!std::isfinite(r.x[static_cast<std::size_t>(i)]) || !std::isfinite(r.y[static_cast<std::size_t>(i)])) return false;
    }
    return true;
}

// All four points are tested, including ones a kind leaves unset, together with the value.
bool finitePoints(const Element& e) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(e.x[static_cast<std::size_t>(i)]) || !std::isfinite(e.y[static_cast<std::size_t>(i)])) return false;
    return std::isfinite(e.value);
}

}  // namespace

// Each kind mapped here has a case in elementOf; a kind added here needs one there too, or
// elementOf returns nothing for it.
std::optional<ElementType> elementTypeOfKind(int k) {
    switch (k) {
    case 1: case 2: case 3: case 101: case 102: return ElementType::Circle;
    case 103: return ElementType::Arc;
    case 11: case 14: case 15: case 17: case 18: case 111: case 211: case 214: case 215: case 218: case 219:
        return ElementType::Line;
    case 12: case 13: case 19: case 20: case 113: case 114: case 212: case 213: return ElementType::Dimension;
    case 16: case 25: case 26: case 112: case 216: return ElementType::PointToLine;
    case 31: case 131: case 132: return ElementType::Rectangle;
    case 41: case 220: return ElementType::Point;
    case 121: case 141: return ElementType::Intersection;
    default: return std::nullopt;
    }
}

double circleRadius(const MeasureRecord& r) { return r.kind == kind::AutoArc ? r.value1 : r.value1 / 2.0; }

// The stored rotation is turned to the opposite sense and brought into [0, 360): rotation 30 gives
// 330, -30 gives 30, 400 gives 320.
double rectangleDirection(const MeasureRecord& r) {
    double a = 360.0 - r.aidRotation[0];
    a = std::fmod(a, 360.0);
    if (a < 0.0) a += 360.0;
    return a;
}

// value1 and value2 are the full length and width; before the rotation about slot 0, the corners
// go from (-l/2, -w/2) through (l/2, -w/2) and (l/2, w/2) to (-l/2, w/2).
std::array<PointF, 4> rectangleCorners(const MeasureRecord& r) {
    const PointF c = slot(r, 0);
    const double hl = r.value1 / 2.0, hw = r.value2 / 2.0;
    const double a = rectangleDirection(r);
    const std::array<PointF, 4> local{{{-hl, -hw}, {hl, -hw}, {hl, hw}, {-hl, hw}}};
    std::array<PointF, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = rotateAbout({c.x + local[i].x, c.y + local[i].y}, c, a);
    return out;
}

std::optional<Element> elementOf(const MeasureRecord& r, int index) {
    const auto type = elementTypeOfKind(r.kind);
    if (!type) return std::nullopt;
    Element e;
    e.type = *type;
    e.recordIndex = index;
    e.recordId = r.id;
    e.value = r.value1;
    switch (r.kind) {
    case 1: case 2: case 3: case 101: case 102:
        if (!slotsTaken(r, {0})) return std::nullopt;
        // All four slots are copied, though only slot 0 is checked here; the final test rejects
        // the circle if another copied slot is not finite.
        for (int i = 0; i < 4; ++i) e.setPoint(i, slot(r, i));
        e.value = circleRadius(r);
        if (!(e.value > 0.0)) return std::nullopt;
        break;
    case 103:
        if (!slotsTaken(r, {0, 1, 2, 3})) return std::nullopt;
        // Points 0 to 2 come from slots 1 to 3, and point 3 is the centre from slot 0, which is
        // where the DXF export reads it.
        for (int i = 0; i < 3; ++i) e.setPoint(i, slot(r, i + 1));
        e.setPoint(3, slot(r, 0));
        if (!(e.value > 0.0)) return std::nullopt;
        break;
    case 11: case 18: case 111: case 211:
        if (!slotsTaken(r, {1, 2})) return std::nullopt;
        e.setPoint(0, slot(r, 1));
        e.setPoint(1, slot(r, 2));
        break;
    case 14: case 214: case 15: case 215: {
        if (!slotsTaken(r, {1, 2})) return std::nullopt;
        const bool longest = r.kind == 14 || r.kind == 214;
        const PointF p1 = slot(r, 1), p2 = slot(r, 2);
        // Slot 3 holds one value per centre, halved here.
        const double h1 = r.x[3] / 2.0, h2 = r.y[3] / 2.0;
        // Beyond each centre, away from the other one (max), or back toward it (min).
        e.setPoint(0, extendBeyond(p2, p1, longest ? h1 : -h1));
        e.setPoint(1, extendBeyond(p1, p2, longest ? h2 : -h2));
        break;
    }
    case 17: {
        if (!slotsTaken(r, {1, 2, 3, 4})) return std::nullopt;
        // The midpoint of slots 3 and 4, and its foot on the line through slots 1 and 2, are the
        // two ends.
        const PointF m{(r.x[3] + r.x[4]) / 2.0, (r.y[3] + r.y[4]) / 2.0};
        e.setPoint(0, m);
        e.setPoint(1, footOnLine(slot(r, 1), slot(r, 2), m));
        break;
    }
    case 218: case 219:
        if (!slotsTaken(r, {0, 4})) return std::nullopt;
        e.setPoint(0, slot(r, 0));
        e.setPoint(1, slot(r, 4));
        break;
    case 12: case 19: case 113: case 212:
    case 13: case 20: case 114: case 213: {
        if (!slotsTaken(r, {1, 2})) return std::nullopt;
        const bool alongX = r.kind == 12 || r.kind == 19 || r.kind == 113 || r.kind == 212;
        e.setPoint(0, slot(r, 1));
        // Point 1 is the corner of the two legs: along X it takes slot 2's x and slot 1's y,
        // otherwise the reverse; slots (0, 0) and (5, 3) give (5, 0) along X.
        e.setPoint(1, alongX ? PointF{r.x[2], r.y[1]} : PointF{r.x[1], r.y[2]});
        e.setPoint(2, slot(r, 2));
        break;
    }
    case 16: case 25: case 26: case 112: case 216:
        if (!slotsTaken(r, {1, 2, 3})) return std::nullopt;
        e.setPoint(0, slot(r, 2));
        e.setPoint(1, slot(r, 3));
        e.setPoint(2, slot(r, 1));
        break;
    case 31: case 131: case 132: {
        if (!slotsTaken(r, {0}) || !std::isfinite(r.aidRotation[0])) return std::nullopt;
        if (!(r.value1 > 0.0) || !(r.value2 > 0.0)) return std::nullopt;
        const auto corners = rectangleCorners(r);
        for (int i = 0; i < 4; ++i) e.setPoint(i, corners[static_cast<std::size_t>(i)]);
        break;
    }
    case 41: case 220:
        if (!slotsTaken(r, {0})) return std::nullopt;
        e.setPoint(0, slot(r, 0));
        break;
    case 121: case 141:
        if (!slotsTaken(r, {0, 1, 3})) return std::nullopt;
        // The crossing, slot 0, becomes point 2, the common end of both arms.
        e.setPoint(0, slot(r, 1));
        e.setPoint(1, slot(r, 3));
        e.setPoint(2, slot(r, 0));
        break;
    default:
        return std::nullopt;
    }
    // This also rejects derived points that are not finite, such as an extended end or a foot.
    if (!finitePoints(e)) return std::nullopt;
    return e;
}

}  // namespace z9::graphic
