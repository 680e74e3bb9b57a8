#pragma once
// The Canvas on a QPainter: the same drawing routines paint a widget, a picture, a printer page or
// a PDF.
#include <QFont>
#include <QImage>
#include <QPainter>

#include "draw/canvas.h"

namespace z9::ui {

class QPainterCanvas : public Canvas {
public:
    // Draws on `painter`, whose device is `width` × `height` in canvas units.
    QPainterCanvas(QPainter& painter, int width, int height);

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
    void image(double left, double top, double right, double bottom, const Image24& picture) override;

private:
    QPainter& p_;
    int width_, height_;
};

// A QImage sharing nothing with the picture (copied), BGR bytes to Qt's BGR888.
QImage toQImage(const Image24& picture);
// Back: any QImage to a 24-bit picture.
Image24 fromQImage(const QImage& image);

}  // namespace z9::ui
