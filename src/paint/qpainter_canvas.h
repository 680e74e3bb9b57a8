#pragma once
// The Canvas on a QPainter (QtGui only, no widgets): the same drawing routines paint a widget, a
// QImage, a printer page or a PDF. Text is measured with the metrics of the painter's device, so a
// layout made for a 600-dpi PDF uses the PDF's widths, not the screen's.
//
//   QImage img(704, 480, QImage::Format_RGB32);
//   QPainterCanvas canvas(img);                  // owns a painter on img until destroyed
//   drawOverlay(canvas, ...);
//
//   QPainter p(widget);                          // or paint through a painter someone else owns
//   QPainterCanvas canvas(p, widget->width(), widget->height());
//
// On a paged device (QPdfWriter, a QPrinter) newPage() ends the page and starts the next one.
// Text needs a QGuiApplication (paint/gui_app.h gives one to programs without a window).
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <memory>

#include "draw/canvas.h"

class QPaintDevice;

namespace z9 {

class QPainterCanvas : public Canvas {
public:
    // Draws on `painter`, whose device is `width` × `height` in canvas units.
    QPainterCanvas(QPainter& painter, int width, int height);
    // Begins its own painter on `device` (ended by the destructor); the canvas is the device's size.
    // active() is false when the device can't be painted on.
    explicit QPainterCanvas(QPaintDevice& device);
    ~QPainterCanvas() override;
    QPainterCanvas(const QPainterCanvas&) = delete;
    QPainterCanvas& operator=(const QPainterCanvas&) = delete;

    bool active() const { return p_.isActive(); }
    // False when a newPage() was refused by the device (e.g. its output could not be written).
    bool pagesOk() const { return pagesOk_; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    void setPen(const Pen& pen) override;
    void setBrush(const Brush& brush) override;
    void setFont(const Font& font) override;
    void line(double x1, double y1, double x2, double y2) override;
    void polyline(std::span<const PointF> points) override;
    void polygon(std::span<const PointF> points) override;
    void rectangle(double left, double top, double right, double bottom) override;
    void ellipse(double left, double top, double right, double bottom) override;
    void arc(double left, double top, double right, double bottom, double startDeg, double spanDeg) override;
    void text(double x, double y, const std::string& utf8, TextAlign align) override;
    double textWidth(const std::string& utf8) override;
    double textHeight() override;
    void image(double left, double top, double right, double bottom, const Image24& picture) override;
    void newPage() override;

private:
    std::unique_ptr<QPainter> own_;  // set by the device constructor
    QPainter& p_;
    int width_, height_;
    bool pagesOk_ = true;
    std::unique_ptr<QFontMetricsF> metrics_;  // of metricsFont_ on metricsDevice_
    QFont metricsFont_;
    const QPaintDevice* metricsDevice_ = nullptr;

    // Numbers on a raster device skip text layout: the glyphs and advances of the ten digits in the
    // font of metrics_, laid out once (a drawing of 10 000 elements writes 10 000 numbers).
    bool drawDigits(double left, double baseline, const std::string& utf8);
    struct Digits {
        bool ready = false;  // looked up for the font of metrics_
        bool usable = false;  // every digit has a glyph, no kerning between digits
        QRawFont font;
        std::array<quint32, 10> glyph{};
        std::array<QPointF, 10> advance{};
    } digits_;
};

// The Qt font for a canvas font: family, then its fallbacks; size in pixels of the target, or in
// points that the painter resolves with its device's resolution.
QFont toQFont(const Font& font);

// Ascent + descent of `font` on a device of `dpi` dots per inch (a printer not yet opened), as
// QPainterCanvas::textHeight() gives it there. Needs a QGuiApplication (0 without one).
double fontLineHeight(const Font& font, int dpi);

// A QImage sharing nothing with the picture (copied), BGR bytes to Qt's BGR888.
QImage toQImage(const Image24& picture);
// Back: any QImage to a 24-bit picture.
Image24 fromQImage(const QImage& image);

}  // namespace z9
