#pragma once
// Plane geometry of the geometry library: rounding, distances, feet, angles, rotations, line
// extensions, circles through three points and arrow heads. Points are (x, y) doubles; angles are
// degrees. Pixel variants take ints and round with ftoi45.
#include "draw/canvas.h"

namespace z9 {

using GeoPoint = PointF;

// v rounded to the nearest integer, exact halves away from zero; clamped to the int range.
int ftoi45(double v);
// Distance (>= 0) of p3 from the infinite line p1p2 (distance to p1 when p1 == p2).
double Distance3P(GeoPoint p1, GeoPoint p2, GeoPoint p3);
// Foot of p3 on the line p1p2 (p1 when p1 == p2).
void OnePointToOneLine(GeoPoint p1, GeoPoint p2, GeoPoint p3, double& x, double& y);
// Z of the 3-D line through A and B at the foot of (x0, y0) on its XY projection; za when A and B
// have the same XY.
double GetHeightOnOneLine3P(double x0, double y0, double xa, double ya, double za, double xb, double yb, double zb);
// Direction of p1 -> p2 against +X in [0, 360); 0 for coincident points.
double AngleBetweenOneLineAndX_Axis(GeoPoint p1, GeoPoint p2);
// x = len cos(angle), y = len sin(angle).
void XandYforLongAndAngle(double len, double angle, double& x, double& y);
// Turns (x, y) about (cx, cy) by angle, counter-clockwise in a Y-up frame.
void AngleReturn(double cx, double cy, double angle, double& x, double& y);
// Turns the pixel (x, y) about (cx, cy) by angle, counter-clockwise on screen (pixel Y downward),
// the offsets taken true to scale with the aspect pair (divided by kx, ky, turned, multiplied back).
void RotationPointRatio(int& x, int& y, int cx, int cy, double angle, double kx, double ky);
// The other two corners of the square whose diagonal is p-c.
void Rotation90A(GeoPoint p, GeoPoint c, double& ax, double& ay, double& bx, double& by);
// Point on p1 -> p2 at distance len beyond p2 (negative: back toward p1), rounded to pixels.
void ExtendLine(int x1, int y1, int x2, int y2, int& x, int& y, double len);
void ExtendLineCoord(GeoPoint p1, GeoPoint p2, double& x, double& y, double len);
// Moves both ends of the segment outward along its line by len.
void LongLine(double& x1, double& y1, double& x2, double& y2, double len);
// Distance of p3 from the segment p1p2.
double CloseLineSec(GeoPoint p1, GeoPoint p2, GeoPoint p3);
// Circle through three points. Collinear or coincident points: false, centre (0, 0), radius 0.
bool ArcBy3P(GeoPoint p1, GeoPoint p2, GeoPoint p3, double& cx, double& cy, double& r);
// Same on pixel points of a camera with the aspect pair: offsets divided by kx, ky before the fit;
// the centre comes back in pixels, the radius in true-scale pixels.
bool ArcBy3P_Ratio(GeoPoint p1, GeoPoint p2, GeoPoint p3, double& cx, double& cy, double& r, double kx, double ky);
// Index 0-3 of the smallest of four values (the first on ties).
int GetSmallOne(double a, double b, double c, double d);
// Arrow from p towards (tipX, tipY): the tip is moved to distance len1 from p in that direction,
// the barbs end len2 back from the tip at +-barbDeg. A zero-length arrow points along +X.
void Arrow(GeoPoint p, double& tipX, double& tipY, double len1, double barbDeg, double len2,
           double& b1x, double& b1y, double& b2x, double& b2y);

}  // namespace z9
