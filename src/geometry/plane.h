#pragma once
// Plane geometry: distances, feet and heights on lines, directions and rotations, line extensions,
// intersections, the circle through three points and the law of cosines. Points are PointF in any
// one unit; angles are degrees, counter-clockwise from +X in a Y-up frame. The operation names of
// the machine's geometry library (Distance3P, ArcBy3P, …) are thin wrappers over these
// (geometry/plane_geometry.h).
#include <array>
#include <optional>

#include "draw/point.h"

namespace z9 {

struct Circle {
    double cx = 0.0, cy = 0.0, r = 0.0;
};

// v rounded to the nearest integer, exact halves away from zero; clamped to the int range, 0 for NaN.
int ftoi45(double v);
// Index 0-3 of the smallest of four values (the first on ties).
int smallestOf(const std::array<double, 4>& v);

double distance(PointF a, PointF b);
// Distance (>= 0) of p from the infinite line ab; the distance to a when a == b.
double distanceToLine(PointF a, PointF b, PointF p);
// Foot of p on the line ab; a when a == b.
PointF footOnLine(PointF a, PointF b, PointF p);
// Distance of p from the segment ab.
double distanceToSegment(PointF a, PointF b, PointF p);
// Z of the 3-D line through (a, za) and (b, zb) at the foot of `at` on its XY projection; za when a
// and b have the same XY.
double heightOnLine(PointF at, PointF a, double za, PointF b, double zb);
// Direction of a -> b against +X in [0, 360); 0 for coincident points.
double directionDeg(PointF a, PointF b);
// The point at distance len from the origin in direction angle (the inverse of directionDeg).
PointF polarPoint(double len, double angleDeg);
// p turned about c by angle.
PointF rotateAbout(PointF p, PointF c, double angleDeg);
// The point on a -> b at distance len beyond b (negative: back toward a); b when a == b.
PointF extendBeyond(PointF a, PointF b, double len);
// Both ends of the segment moved outward along its line by len; unchanged when a == b.
void lengthenSegment(PointF& a, PointF& b, double len);
// Crossing of line p1p2 with line p3p4; (0, 0) for parallel lines.
PointF intersectLines(PointF p1, PointF p2, PointF p3, PointF p4);
// Angle opposite side a in the triangle with sides a, b, c, degrees 0-180; empty when a side is 0.
std::optional<double> lawOfCosines(double a, double b, double c);
// The circle through three points; empty for collinear or coincident points.
std::optional<Circle> circleThrough(PointF p1, PointF p2, PointF p3);
// The other two corners of the square whose diagonal is p-c (p turned by +-90 degrees about the
// midpoint of p and c).
std::array<PointF, 2> squareCorners(PointF p, PointF c);

// Arrow from `from` towards `toward`: the tip at distance len1 from `from`, the barbs len2 back
// from the tip at +-barbDeg. A zero-length arrow points along +X.
struct ArrowHead {
    PointF tip, barb1, barb2;
};
ArrowHead arrowHead(PointF from, PointF toward, double len1, double barbDeg, double len2);

}  // namespace z9
