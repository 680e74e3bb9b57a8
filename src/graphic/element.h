#pragma once
// Elements of the graphic view: the plan drawing's circles, arcs, lines, rectangles, points and
// dimension figures, each built from one measurement record by its kind. An element holds four
// points in micrometres and one value; the view, the picking, the list texts and the DXF export
// all read the same element.
//
// Which points a kind gives (slot n is x[n], y[n] of the record):
//   1 2 3 101 102        circle        P0 centre = slot 0, P1-P3 = slots 1-3; value radius
//                                      (kind 3 holds the radius, the others the diameter)
//   103                  arc           P0, P1, P2 = slots 1-3 (start, middle, end), P3 = slot 0
//   11 18 111 211        line          slots 1, 2
//   14 214 / 15 215      line          centre line slots 1-2 lengthened / shortened at each end by
//                                      half the diameters x[3], y[3]
//   17                   line          midpoint of slots 3-4 and its foot on the line 1-2
//   218 219              line          slot 0, slot 4
//   12 19 113 212        dimension     P0 slot 1, P1 (x2, y1), P2 slot 2        (X distance)
//   13 20 114 213        dimension     P0 slot 1, P1 (x1, y2), P2 slot 2        (Y distance)
//   16 25 26 112 216     point-line    P0, P1 slots 2, 3 (the line), P2 slot 1 (the point)
//   31 131 132           rectangle     the four corners (rectangleCorners)
//   41 220               point         slot 0
//   121 141              intersection  P0 slot 1, P1 slot 3, P2 slot 0 (the crossing); value angle
// A record whose needed slot is empty (9999 in X and Y), whose numbers are not finite, whose radius
// (or rectangle side) is not positive, or whose kind has no figure gives no element.
#include <array>
#include <cstdint>
#include <optional>

#include "data/record.h"
#include "draw/point.h"

namespace z9::graphic {

enum class ElementType : std::int32_t {
    Point = 1,
    Line = 2,
    Circle = 3,
    Arc = 4,
    Rectangle = 5,
    Intersection = 7,
    Dimension = 8,
    PointToLine = 12,
};

struct Element {
    ElementType type = ElementType::Point;
    int recordIndex = 0;  // position of the record it was built from (at build time)
    int recordId = 0;     // that record's id: the one reference that survives list changes
    std::array<double, 4> x{};
    std::array<double, 4> y{};
    double value = 0.0;  // radius, length, angle (degrees) or distance

    PointF point(int i) const { return {x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]}; }
    void setPoint(int i, PointF p) {
        x[static_cast<std::size_t>(i)] = p.x;
        y[static_cast<std::size_t>(i)] = p.y;
    }
    // Moves all four points by (dx, dy).
    void move(double dx, double dy) {
        for (auto& v : x) v += dx;
        for (auto& v : y) v += dy;
    }
};

// The element of record `r` at list position `index`; empty when the record gives none.
std::optional<Element> elementOf(const MeasureRecord& r, int index);

// The element type a kind gives; empty for a kind without a figure.
std::optional<ElementType> elementTypeOfKind(int kind);

// Radius of a circle record: kind 3 holds the radius in value1, the other circles the diameter.
double circleRadius(const MeasureRecord& r);

// The four corners of a rectangle record (31, 131, 132), centre slot 0, length value1 along the
// L side, width value2: the L side lies at 360 - aidRotation[0] degrees, counter-clockwise, and the
// corners run (-L/2, -W/2), (+L/2, -W/2), (+L/2, +W/2), (-L/2, +W/2) in the rectangle's own frame.
// The view and the DXF export both take the corners from here.
std::array<PointF, 4> rectangleCorners(const MeasureRecord& r);

// Direction of the L side of a rectangle record, degrees counter-clockwise from +X in [0, 360).
double rectangleDirection(const MeasureRecord& r);

// True when slot `i` of the record has not been taken (9999 in X and Y).
inline bool slotEmpty(const MeasureRecord& r, int i) {
    return r.x[static_cast<std::size_t>(i)] == kEmptySlot && r.y[static_cast<std::size_t>(i)] == kEmptySlot;
}

}  // namespace z9::graphic
