#pragma once
// The plane-geometry operations of the machine's geometry library under their own names and
// argument conventions (results through references, pixel variants on ints rounded with ftoi45).
// Each is a thin wrapper over geometry/plane.h, which new code uses directly.
#include "geometry/plane.h"

namespace z9 {

double Distance3P(PointF p1, PointF p2, PointF p3);
void OnePointToOneLine(PointF p1, PointF p2, PointF p3, double& x, double& y);
double GetHeightOnOneLine3P(double x0, double y0, double xa, double ya, double za, double xb, double yb, double zb);
double AngleBetweenOneLineAndX_Axis(PointF p1, PointF p2);
void XandYforLongAndAngle(double len, double angle, double& x, double& y);
// Turns (x, y) about (cx, cy) by angle, counter-clockwise in a Y-up frame.
void AngleReturn(double cx, double cy, double angle, double& x, double& y);
// Turns the pixel (x, y) about (cx, cy) by angle, counter-clockwise on screen (pixel Y downward),
// the offsets taken true to scale with the aspect pair (divided by kx, ky, turned, multiplied back).
void RotationPointRatio(int& x, int& y, int cx, int cy, double angle, double kx, double ky);
void Rotation90A(PointF p, PointF c, double& ax, double& ay, double& bx, double& by);
void ExtendLine(int x1, int y1, int x2, int y2, int& x, int& y, double len);
void ExtendLineCoord(PointF p1, PointF p2, double& x, double& y, double len);
void LongLine(double& x1, double& y1, double& x2, double& y2, double len);
double CloseLineSec(PointF p1, PointF p2, PointF p3);
// Collinear or coincident points: false, centre (0, 0), radius 0.
bool ArcBy3P(PointF p1, PointF p2, PointF p3, double& cx, double& cy, double& r);
// On pixel points of a camera with the aspect pair: offsets divided by kx, ky before the fit; the
// centre comes back in pixels, the radius in true-scale pixels.
bool ArcBy3P_Ratio(PointF p1, PointF p2, PointF p3, double& cx, double& cy, double& r, double kx, double ky);
int GetSmallOne(double a, double b, double c, double d);
void Arrow(PointF p, double& tipX, double& tipY, double len1, double barbDeg, double len2, double& b1x, double& b1y,
           double& b2x, double& b2y);

}  // namespace z9
