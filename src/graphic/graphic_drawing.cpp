/*
 * Paints the element list onto a Canvas for the screen, pictures and pages. A Painter turns µm
 * into view pixels through the list's ViewTransform, rounded or exact as the DrawFrame says, and
 * then into canvas units through the frame's origin and factor. drawElements sets the colour,
 * draws every unselected element, and then draws the selected one again in red. arcAngles and
 * perpendicularFoot give the geometry that the arc and point-to-line figures need.
 */
#include "graphic/graphic_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "geometry/plane.h"

namespace z9::graphic {

namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kRed{255, 0, 0};
constexpr Color kWhite{255, 255, 255};

class Painter {
public:
    Painter(Canvas& c, const ElementList& list, const DrawFrame& f) : c_(c), list_(list), f_(f) {}

    // µm become view pixels first and then canvas units. The screen keeps whole pixels, while a
    // page keeps fractions.
    PointF at(PointF world) const {
        const ViewTransform& v = list_.view();
        const PointF p = f_.roundToPixels ? v.pixel(world) : v.exact(world);
        return {f_.originX + p.x * f_.factor, f_.originY + p.y * f_.factor};
    }
    // Lengths given in view pixels, such as cross sizes and offsets, grow with the page factor.
    double px(double viewPixels) const { return viewPixels * f_.factor; }

    void cross(PointF p, double half) {
        c_.line(p.x - px(half), p.y, p.x + px(half), p.y);
        c_.line(p.x, p.y - px(half), p.x, p.y + px(half));
    }
    void number(PointF p, int n, double offset) {
        c_.text(p.x + px(offset), p.y + px(offset), std::to_string(n));
    }
    void segment(PointF a, PointF b) { c_.line(a.x, a.y, b.x, b.y); }

    void draw(int i) {
        const Element& e = list_.at(i);
        const bool crosses = list_.showPoint;
        const double half = 5.0;
        auto p = [&](int k) { return at(e.point(k)); };
        PointF numberAt{};
        double numberOffset = 2.0;
        switch (e.type) {
        case ElementType::Point:
            // A point is always drawn as a cross: half-size 5 with showPoint, and 1 otherwise, so
            // it stays visible.
            cross(p(0), crosses ? half : 1.0);
            numberAt = p(0);
            numberOffset = 5.0;
            break;
        case ElementType::Line: {
            segment(p(0), p(1));
            if (crosses) {
                cross(p(0), half);
                cross(p(1), half);
            }
            numberAt = mid(p(0), p(1));
            break;
        }
        case ElementType::Circle: {
            const PointF c = p(0);
            // The radius in µm times the view scale gives view pixels, and px() then applies the
            // frame factor.
            const double r = px(e.value * list_.view().scale);
            c_.ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
            if (crosses) cross(c, half);
            numberAt = c;
            break;
        }
        case ElementType::Arc: {
            const PointF c = p(3);
            const double r = px(e.value * list_.view().scale);
            const ArcAngles a = arcAngles(e);
            double span = a.end - a.start;
            // Example: start 350 and end 10 give a span of 20. Equal angles give 360, a full
            // circle.
            if (span <= 0.0) span += 360.0;
            c_.arc(c.x - r, c.y - r, c.x + r, c.y + r, a.start, span);
            if (crosses)
                for (int k = 0; k < 4; ++k) cross(p(k), half);
            numberAt = c;
            break;
        }
        case ElementType::Rectangle: {
            const std::array<PointF, 4> pts{p(0), p(1), p(2), p(3)};
            c_.polygon(pts);
            if (crosses)
                for (const auto& q : pts) cross(q, half);
            // The number sits at the mean of the four corners.
            numberAt = {(pts[0].x + pts[1].x + pts[2].x + pts[3].x) / 4.0, (pts[0].y + pts[1].y + pts[2].y + pts[3].y) / 4.0};
            break;
        }
        case ElementType::Intersection: {
            // P2, the crossing, is put in the middle so the polyline bends at it.
            const std::array<PointF, 3> pts{p(0), p(2), p(1)};
            c_.polyline(pts);
            if (crosses)
                for (const auto& q : pts) cross(q, half);
            numberAt = p(2);
            break;
        }
        case ElementType::Dimension: {
            const std::array<PointF, 3> pts{p(0), p(1), p(2)};
            c_.polyline(pts);
            if (crosses)
                for (const auto& q : pts) cross(q, half);
            numberAt = mid(p(0), p(1));
            break;
        }
        case ElementType::PointToLine: {
            // The figure is the line P0-P1 plus the perpendicular from the point P2 to its foot.
            // The number goes at the middle of that perpendicular.
            const PointF foot = at(perpendicularFoot(e));
            segment(p(0), p(1));
            segment(p(2), foot);
            if (crosses)
                for (int k = 0; k < 3; ++k) cross(p(k), half);
            numberAt = mid(p(2), foot);
            break;
        }
        }
        if (list_.showNum) number(numberAt, i + 1, numberOffset);
    }

    void colour(Color col) {
        // On a page the pen widens with the factor, half a view pixel per factor, but is never
        // thinner than 1.
        c_.setPen(Pen{col, f_.roundToPixels ? 1.0 : std::max(1.0, f_.factor * 0.5), PenStyle::Solid});
        Font font;
        font.family = "Noto Sans CJK TC";
        font.pointSize = 8.0;
        c_.setFont(font);
    }

private:
    static PointF mid(PointF a, PointF b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
    Canvas& c_;
    const ElementList& list_;
    const DrawFrame& f_;
};

}  // namespace

ArcAngles arcAngles(const Element& e) {
    const PointF p0 = e.point(0), p1 = e.point(1), p2 = e.point(2), c = e.point(3);
    // The turn P0 -> P1 -> P2 in the Y-up frame; a clockwise turn is drawn from P2 back to P0.
    const double turn = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
    // Example: a centre at the origin with P0 at +X and P2 at +Y, taken counter-clockwise, gives
    // start 0 and end 90. Taken the other way round, the angles are swapped.
    ArcAngles a{directionDeg(c, p0), directionDeg(c, p2)};
    if (turn < 0.0) std::swap(a.start, a.end);
    return a;
}

PointF perpendicularFoot(const Element& e) { return footOnLine(e.point(0), e.point(1), e.point(2)); }

DrawFrame pageFrame(double width, double height) {
    DrawFrame f;
    // Example: a 1360 x 590 area gives factor min(2, 1) = 1 and originX (1360 - 680) / 2 = 340,
    // with originY 0.
    f.factor = std::min(width / kViewWidth, height / kViewHeight);
    f.originX = (width - kViewWidth * f.factor) / 2.0;
    f.originY = (height - kViewHeight * f.factor) / 2.0;
    f.roundToPixels = false;
    f.fillBackground = false;
    return f;
}

void drawElements(Canvas& canvas, const ElementList& list, const DrawFrame& frame) {
    // The white fill is drawn before any figure so that it lies under them.
    if (frame.fillBackground) {
        canvas.setPen(Pen{kWhite, 1.0, PenStyle::None});
        canvas.setBrush(Brush{kWhite, true});
        canvas.rectangle(frame.originX, frame.originY, frame.originX + kViewWidth * frame.factor,
                         frame.originY + kViewHeight * frame.factor);
    }
    canvas.setBrush(Brush{kBlack, false});
    Painter p(canvas, list, frame);
    p.colour(kBlack);
    const int sel = list.selected();
    for (int i = 0; i < list.count(); ++i)
        if (i != sel) p.draw(i);
    // The selected element is drawn last so that its red lies over any black figure it crosses.
    if (sel >= 0 && sel < list.count()) {
        p.colour(kRed);
        p.draw(sel);
    }
}

}  // namespace z9::graphic
