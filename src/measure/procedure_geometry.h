#pragma once
// Plane geometry of the measuring kinds: distances, feet, heights on a line, circle through three
// points, intersection of two lines, angles by the law of cosines, the five-point rectangle.
#include <array>
#include <optional>

#include "measure/procedure_types.h"

namespace z9::measure {

struct Pt {
    double x = 0.0;
    double y = 0.0;
};
inline Pt xy(const WorkPoint& p) { return {p.x, p.y}; }

double dist(Pt a, Pt b);
// Distance (≥ 0) of p from the line through a and b; the distance to a when a and b coincide.
double distanceToLine(Pt a, Pt b, Pt p);
// Foot of p on the line through a and b; a when a and b coincide.
Pt footOnLine(Pt a, Pt b, Pt p);
// Z of the 3-D line through a and b at (x, y) (projected onto the line in the XY plane).
double heightOnLine(double x, double y, const WorkPoint& a, const WorkPoint& b);
// Direction of a→b against +X in degrees, [0, 360).
double angleToXAxis(Pt a, Pt b);
// Nearest integer, halves away from zero.
int ftoi45(double v);
// Index 0–3 of the smallest value, the first one on ties.
int smallestOf(const std::array<double, 4>& v);

// Centre of the circle through three points; empty when the points are collinear (or two coincide).
std::optional<Pt> circleThrough(Pt p1, Pt p2, Pt p3);
// Intersection of line p1p2 with line p3p4; (0, 0) for parallel lines.
Pt intersectLines(Pt p1, Pt p2, Pt p3, Pt p4);
// Angle opposite side a in the triangle with sides a, b, c, in degrees (0–180); empty when a side
// is 0.
std::optional<double> lawOfCosines(double a, double b, double c);

struct FivePointRectangle {
    std::array<Pt, 4> corners;
    Pt centre;
    double length = 0.0;
    double width = 0.0;
    double angle = 0.0;  // direction of the reference side, degrees [0, 360)
};
// Rectangle from two points on side 1 and one point on each other side; empty when the points
// give no rectangle (side 1 has no direction, or a point lies on the side before it).
std::optional<FivePointRectangle> rectangleFromFivePoints(Pt p1, Pt p2, Pt p3, Pt p4, Pt p5);

}  // namespace z9::measure
