#include "geometry/plane_geometry.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace z9 {
namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}

int ftoi45(double v) {
    if (!(v == v)) return 0;
    const double r = std::round(v);
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

double Distance3P(GeoPoint p1, GeoPoint p2, GeoPoint p3) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double len = std::hypot(dx, dy);
    if (len == 0.0) return std::hypot(p3.x - p1.x, p3.y - p1.y);
    return std::fabs(dx * (p3.y - p1.y) - dy * (p3.x - p1.x)) / len;
}

void OnePointToOneLine(GeoPoint p1, GeoPoint p2, GeoPoint p3, double& x, double& y) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) {
        x = p1.x;
        y = p1.y;
        return;
    }
    const double t = ((p3.x - p1.x) * dx + (p3.y - p1.y) * dy) / l2;
    x = p1.x + t * dx;
    y = p1.y + t * dy;
}

double GetHeightOnOneLine3P(double x0, double y0, double xa, double ya, double za, double xb, double yb, double zb) {
    const double dx = xb - xa, dy = yb - ya;
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) return za;
    const double t = ((x0 - xa) * dx + (y0 - ya) * dy) / l2;
    return za + t * (zb - za);
}

double AngleBetweenOneLineAndX_Axis(GeoPoint p1, GeoPoint p2) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    if (dx == 0.0 && dy == 0.0) return 0.0;
    double a = std::atan2(dy, dx) / kDeg;
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
}

void XandYforLongAndAngle(double len, double angle, double& x, double& y) {
    x = len * std::cos(angle * kDeg);
    y = len * std::sin(angle * kDeg);
}

void AngleReturn(double cx, double cy, double angle, double& x, double& y) {
    const double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

void RotationPointRatio(int& x, int& y, int cx, int cy, double angle, double kx, double ky) {
    if (kx <= 0.0) kx = 1.0;
    if (ky <= 0.0) ky = 1.0;
    const double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
    const double dx = (x - cx) / kx, dy = (y - cy) / ky;
    // Pixel Y grows downward: turning the direction angle back by `angle` is counter-clockwise on screen.
    const double nx = dx * c + dy * s;
    const double ny = -dx * s + dy * c;
    x = cx + ftoi45(nx * kx);
    y = cy + ftoi45(ny * ky);
}

void Rotation90A(GeoPoint p, GeoPoint c, double& ax, double& ay, double& bx, double& by) {
    const double mx = (p.x + c.x) / 2.0, my = (p.y + c.y) / 2.0;
    const double vx = p.x - mx, vy = p.y - my;
    ax = mx - vy;
    ay = my + vx;
    bx = mx + vy;
    by = my - vx;
}

void ExtendLineCoord(GeoPoint p1, GeoPoint p2, double& x, double& y, double len) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double l = std::hypot(dx, dy);
    if (l == 0.0) {
        x = p2.x;
        y = p2.y;
        return;
    }
    x = p2.x + dx / l * len;
    y = p2.y + dy / l * len;
}

void ExtendLine(int x1, int y1, int x2, int y2, int& x, int& y, double len) {
    double fx = 0, fy = 0;
    ExtendLineCoord({double(x1), double(y1)}, {double(x2), double(y2)}, fx, fy, len);
    x = ftoi45(fx);
    y = ftoi45(fy);
}

void LongLine(double& x1, double& y1, double& x2, double& y2, double len) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double l = std::hypot(dx, dy);
    if (l == 0.0) return;
    const double ux = dx / l * len, uy = dy / l * len;
    x1 -= ux;
    y1 -= uy;
    x2 += ux;
    y2 += uy;
}

double CloseLineSec(GeoPoint p1, GeoPoint p2, GeoPoint p3) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 == 0.0 ? 0.0 : ((p3.x - p1.x) * dx + (p3.y - p1.y) * dy) / l2;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return std::hypot(p1.x + t * dx - p3.x, p1.y + t * dy - p3.y);
}

bool ArcBy3P(GeoPoint p1, GeoPoint p2, GeoPoint p3, double& cx, double& cy, double& r) {
    // Offsets from p1 keep the arithmetic well conditioned far from the origin.
    const double bx = p2.x - p1.x, by = p2.y - p1.y;
    const double qx = p3.x - p1.x, qy = p3.y - p1.y;
    const double d = 2.0 * (bx * qy - by * qx);
    const double scale = (bx * bx + by * by) + (qx * qx + qy * qy);
    if (scale == 0.0 || std::fabs(d) <= 1e-12 * scale) {
        cx = cy = r = 0.0;
        return false;
    }
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    const double ux = (qy * b2 - by * q2) / d;
    const double uy = (bx * q2 - qx * b2) / d;
    cx = p1.x + ux;
    cy = p1.y + uy;
    r = std::hypot(ux, uy);
    return true;
}

bool ArcBy3P_Ratio(GeoPoint p1, GeoPoint p2, GeoPoint p3, double& cx, double& cy, double& r, double kx, double ky) {
    if (kx <= 0.0) kx = 1.0;
    if (ky <= 0.0) ky = 1.0;
    const bool ok = ArcBy3P({p1.x / kx, p1.y / ky}, {p2.x / kx, p2.y / ky}, {p3.x / kx, p3.y / ky}, cx, cy, r);
    cx *= kx;
    cy *= ky;
    return ok;
}

int GetSmallOne(double a, double b, double c, double d) {
    const double v[4] = {a, b, c, d};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (v[i] < v[best]) best = i;
    return best;
}

void Arrow(GeoPoint p, double& tipX, double& tipY, double len1, double barbDeg, double len2,
           double& b1x, double& b1y, double& b2x, double& b2y) {
    double ang = 0.0;
    if (tipX != p.x || tipY != p.y) ang = std::atan2(tipY - p.y, tipX - p.x);
    tipX = p.x + len1 * std::cos(ang);
    tipY = p.y + len1 * std::sin(ang);
    const double back = ang + std::numbers::pi;
    b1x = tipX + len2 * std::cos(back + barbDeg * kDeg);
    b1y = tipY + len2 * std::sin(back + barbDeg * kDeg);
    b2x = tipX + len2 * std::cos(back - barbDeg * kDeg);
    b2y = tipY + len2 * std::sin(back - barbDeg * kDeg);
}

}  // namespace z9
