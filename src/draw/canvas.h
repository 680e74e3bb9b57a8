#pragma once
// Canvas: the one drawing interface. Overlay, still picture, reports, charts, labels and the graphic
// view all draw through it; paint/ implements it on QPainter (widget, PNG, printer, PDF), the tests
// record what was drawn. Coordinates are device units of the target (pixels, printer dots), and text
// is measured with the target's own metrics: a routine that lays out a 600-dpi PDF page asks that
// page, not the screen, how wide a caption is.
#include <span>
#include <string>
#include <vector>

#include "draw/color.h"
#include "draw/image.h"
#include "draw/point.h"

namespace z9 {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, None };

struct Pen {
    Color color{};
    double width = 1.0;
    PenStyle style = PenStyle::Solid;
};

struct Brush {
    Color color{};
    bool filled = false;  // false: shapes are outlines only
};

struct Font {
    std::string family = "Noto Sans CJK TC";
    // Tried in order after `family` for characters it lacks (e.g. "Arial" for the digits of a report,
    // then a CJK family for the Chinese captions).
    std::vector<std::string> fallbacks;
    double pixelSize = 12.0;  // height in device units
    // When > 0, the size in points (1/72 inch) in place of pixelSize: the same caption is then as
    // large on paper from a 600-dpi PDF as from a 300-dpi printer, and measures accordingly.
    double pointSize = 0.0;
    bool bold = false;
    bool italic = false;
};

enum class TextAlign { Left, Centre, Right };

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual void setPen(const Pen& pen) = 0;
    virtual void setBrush(const Brush& brush) = 0;
    virtual void setFont(const Font& font) = 0;

    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void polyline(std::span<const PointF> points) = 0;
    virtual void polygon(std::span<const PointF> points) = 0;
    virtual void rectangle(double left, double top, double right, double bottom) = 0;
    // Ellipse inscribed in the box.
    virtual void ellipse(double left, double top, double right, double bottom) = 0;
    // Arc of the ellipse inscribed in the box, from startDeg sweeping spanDeg, counter-clockwise
    // on screen for positive spans (0° points right).
    virtual void arc(double left, double top, double right, double bottom, double startDeg, double spanDeg) = 0;
    // Text with its top-left corner (or top-centre / top-right) at x, y.
    virtual void text(double x, double y, const std::string& utf8, TextAlign align = TextAlign::Left) = 0;
    // Advance width of `utf8` in the current font on this target.
    virtual double textWidth(const std::string& utf8) = 0;
    // Line height of the current font on this target: ascent + descent (no leading).
    virtual double textHeight() = 0;
    // Draws `image` scaled into the box.
    virtual void image(double left, double top, double right, double bottom, const Image24& picture) = 0;
    // Ends the current page and begins another (printers and PDF); ignored elsewhere.
    virtual void newPage() {}
};

}  // namespace z9
