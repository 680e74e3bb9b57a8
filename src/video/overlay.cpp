/*
 * Draws the live-picture overlays around the fixed centre. drawCrosshair draws the crosshair in
 * the aid's line type and rotation. drawOverlay adds the chosen aid shape and returns its size
 * readouts, also sending them to status panels 4 and 5 when a host is given. drawMultiFrames draws
 * the listed frames, scaled from real size by the calibration. drawVideoText draws shadowed text.
 */
#include "video/overlay.h"

#include <array>
#include <cmath>

#include "draw/image.h"
#include "geometry/plane_geometry.h"

namespace z9 {

namespace {

constexpr int kCx = kScanCentreX;  // drawing centre (352, 240)
constexpr int kCy = kScanCentreY;
constexpr double kPi = 3.14159265358979323846;

// A point (dx, dy) from the centre turned by the rotation, rounded to whole pixels.
PointF turned(int dx, int dy, double rotation, int cx = kCx, int cy = kCy) {
    int x = cx + dx, y = cy + dy;
    if (rotation != 0.0) RotationPointRatio(x, y, cx, cy, rotation, 1.0, 1.0);
    return {static_cast<double>(x), static_cast<double>(y)};
}

void line(Canvas& c, PointF a, PointF b) { c.line(a.x, a.y, b.x, b.y); }

void whiteDot(Canvas& c, PointF p, const Pen& pen) {
    c.setBrush(Brush{{255, 255, 255}, true});
    c.ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
    // Restores a hollow brush and the overlay pen, so the shapes drawn next are not filled.
    c.setBrush(Brush{{}, false});
    c.setPen(pen);
}

std::string mm(const DisplayState& d, double v) { return formatValue(d.decimals, v); }

}  // namespace

Pen overlayPen(const AidSettings& aid) {
    return Pen{aid.penColour, static_cast<double>(std::max(aid.penWidth, 1)),
               aid.lineType == LineType::Dashed ? PenStyle::Dash : PenStyle::Solid};
}

void drawCrosshair(Canvas& c, const AidSettings& aid) {
    const double rot = aid.rotation();
    const Pen pen = overlayPen(aid);
    c.setPen(pen);
    c.setBrush(Brush{{}, false});
    if (aid.lineType != LineType::TickCross) {
        line(c, turned(-240, 0, rot), turned(240, 0, rot));
        line(c, turned(0, -240, rot), turned(0, 240, rot));
        whiteDot(c, turned(240, 0, rot), pen);
        // A rotated crosshair also gets an unrotated reference cross through the centre.
        if (rot != 0.0) {
            c.line(0, 240, 704, 240);
            c.line(352, 0, 352, 480);
        }
        return;
    }
    // Tick cross: a short cross and two lines of 20-pixel strokes that change sides at every stroke.
    line(c, turned(0, -20, rot), turned(0, 20, rot));
    line(c, turned(-22, 0, rot), turned(18, 0, rot));
    PointF last{};
    // Strokes k = 9 and 10 would cover the centre area (for example vertical 218–238 and 242–262),
    // where the short cross already is, so they are skipped. Strokes alternate one pixel either
    // side of the centre lines.
    for (int k = 0; k < 20; ++k) {
        if (k == 9 || k == 10) continue;
        const int vx = (k % 2 == 0) ? 351 : 353;
        line(c, turned(vx - kCx, 24 * k + 2 - kCy, rot), turned(vx - kCx, 24 * k + 22 - kCy, rot));
        const int hy = (k % 2 == 0) ? 239 : 241;
        // last ends at the final horizontal stroke, k = 19, at x = 588, where the white dot goes.
        line(c, turned(24 * k + 112 - kCx, hy - kCy, rot), last = turned(24 * k + 132 - kCx, hy - kCy, rot));
    }
    whiteDot(c, last, pen);
}

AidReadout drawOverlay(Canvas& c, AidSettings& aid, const CcdCalibration& cal, const DisplayState& display,
                       OperatorHost* host) {
    // Clamps the aid's stored sizes before drawing, which changes the caller's settings.
    aid.clampSizes();
    drawCrosshair(c, aid);
    const double rot = aid.rotation();
    const double upx = cal.umPerPixelX, upy = cal.umPerPixelY;
    const double kx = cal.kx, ky = cal.ky;
    AidReadout out;
    switch (aid.shape) {
    case AidShape::Circle: {
        const double r = aid.circleR;
        c.ellipse(kCx - r * kx, kCy - r * ky, kCx + r * kx, kCy + r * ky);
        if (cal.calX != 0 && cal.calY != 0) {
            // Radius in pixels times the mean of umPerPixelX and umPerPixelY, over 1000. Example:
            // r = 100 with both values 5 gives 0.5, and D gives 1.0.
            out.panel4 = "r = " + mm(display, r * (upx + upy) / 2 / 1000);
            out.panel5 = "D = " + mm(display, r * (upx + upy) / 1000);
        }
        out.progressBar = out.progressBarX = aid.circleR;
        break;
    }
    case AidShape::Square: {
        const int h = aid.squareH;
        // Horizontal offsets are scaled by calX / calY after turning. Example: calX 12, calY 10
        // and h = 50 put unrotated corners 60 pixels left and right.
        const double ratio = cal.calY != 0 ? cal.calX / cal.calY : 1.0;
        std::array<PointF, 4> p{};
        const int corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (int k = 0; k < 4; ++k) {
            const PointF t = turned(corners[k][0], corners[k][1], rot);
            p[static_cast<std::size_t>(k)] = {kCx + std::round((t.x - kCx) * ratio), t.y};
        }
        c.polygon(p);
        if (cal.calY != 0) {
            // Both readouts use calY. Example: h = 50 and calY 10 give L = W = 10.
            out.panel4 = "L = " + mm(display, 2.0 * h / cal.calY);
            out.panel5 = "W = " + mm(display, 2.0 * h / cal.calY);
        }
        out.progressBar = out.progressBarX = h;
        break;
    }
    case AidShape::Rectangle: {
        // A measured rectangle leaves 360 - θ as the rotation (θ its direction, counter-clockwise):
        // the rectangle turns the other way, so that it lies on the rectangle it came from.
        const int a = aid.rectHalfWidth(), b = aid.rectHalfHeight();
        const std::array<PointF, 4> p{turned(-a, -b, -rot), turned(a, -b, -rot), turned(a, b, -rot), turned(-a, b, -rot)};
        c.polygon(p);
        if (cal.calX != 0 && cal.calY != 0) {
            out.panel4 = "L = " + mm(display, 2.0 * a / cal.calX);
            out.panel5 = "W = " + mm(display, 2.0 * b / cal.calY);
        }
        out.progressBar = b;
        out.progressBarX = a;
        break;
    }
    case AidShape::Arc: {
        const double R = aid.arcR, w = aid.arcW, S = aid.arcS;
        // The arc circle's centre lies arcR to the left of the crosshair centre, turned with the
        // rotation, so the crosshair centre lies on the circle.
        int ax = kCx - aid.arcR, ay = kCy;
        RotationPointRatio(ax, ay, kCx, kCy, rot, kx, ky);
        c.ellipse(ax - R * kx, ay - R * ky, ax + R * kx, ay + R * ky);
        // Direction from the arc centre towards the crosshair centre, counter-clockwise on screen.
        const double dir = std::atan2(-(kCy - ay) / ky, (kCx - ax) / kx);
        // Half the angular span in radians is S / R. Example: S = 50 and R = 100 give 0.5 rad, so
        // each band arc spans about 57.3°. The two radial lines close the band at both ends.
        const double half = R > 0 ? S / R : 0.0;
        for (double rr : {R - w / 2, R + w / 2})
            c.arc(ax - rr * kx, ay - rr * ky, ax + rr * kx, ay + rr * ky, (dir - half) * 180 / kPi, 2 * half * 180 / kPi);
        for (double t : {dir - half, dir + half}) {
            const double r0 = R - w / 2, r1 = R + w / 2;
            c.line(ax + r0 * kx * std::cos(t), ay - r0 * ky * std::sin(t), ax + r1 * kx * std::cos(t), ay - r1 * ky * std::sin(t));
        }
        // Full-width and full-height lines through the arc circle's centre.
        c.line(0, ay, 704, ay);
        c.line(ax, 0, ax, 480);
        if (cal.calX != 0 && cal.calY != 0) {
            out.panel4 = "r = " + mm(display, R * (upx + upy) / 2 / 1000);
            // S times the sum of both per-pixel values over 1000, which is twice the scale used
            // for r.
            out.panel5 = "S = " + mm(display, S * (upx + upy) / 1000);
        }
        out.progressBar = aid.arcW;
        out.progressBarX = aid.arcS;
        break;
    }
    }
    if (host) {
        // An empty readout, as with zero calibration, leaves the panel's previous text in place.
        if (!out.panel4.empty()) host->setStatusPanel(4, out.panel4);
        if (!out.panel5.empty()) host->setStatusPanel(5, out.panel5);
    }
    return out;
}

void drawMultiFrames(Canvas& c, const AidSettings& aid, const MultiFrameTable& table, const CcdCalibration& cal,
                     double unitFactor) {
    c.setPen(overlayPen(aid));
    c.setBrush(Brush{{}, false});
    c.line(0, kCy, 704, kCy);
    c.line(kCx, 0, kCx, 480);
    for (const auto& f : table.frames()) {
        // Real size to pixels, rounded half up. Example: width 2, unitFactor 1000 and calX 10 give
        // 20 pixels.
        const int wpx = static_cast<int>(f.width * unitFactor * cal.calX / 1000.0 + 0.5);
        const int hpx = static_cast<int>(f.height * unitFactor * cal.calY / 1000.0 + 0.5);
        // Frames of 4 pixels or less in either direction are not drawn.
        if (wpx <= 4 || hpx <= 4) continue;
        c.setPen(Pen{multiFrameColour(f.colour), static_cast<double>(f.penWidth), f.penStyle ? PenStyle::Dash : PenStyle::Solid});
        if (f.type <= 1) {
            // A circle is sized from the height alone, with its horizontal extent scaled by calX /
            // calY. The angle is not used.
            const double ew = cal.calY != 0 ? hpx * cal.calX / cal.calY : hpx;
            c.ellipse(kCx - ew / 2, kCy - hpx / 2.0, kCx + ew / 2, kCy + hpx / 2.0);
        } else {
            const int a = wpx / 2, b = hpx / 2;
            const std::array<PointF, 4> p{turned(-a, -b, f.angle), turned(a, -b, f.angle), turned(a, b, f.angle),
                                          turned(-a, b, f.angle)};
            c.polygon(p);
        }
    }
}

void drawVideoText(Canvas& c, const std::string& text, double x, double y, double fontHeight, Color shadow, Color colour) {
    Font f;
    f.family = "Arial";
    f.pixelSize = fontHeight;
    c.setFont(f);
    c.setPen(Pen{shadow, 1, PenStyle::Solid});
    // The shadow goes one pixel down and right and is drawn first, so the text lies on top of it.
    c.text(x + 1, y + 1, text);
    c.setPen(Pen{colour, 1, PenStyle::Solid});
    c.text(x, y, text);
}

}  // namespace z9
