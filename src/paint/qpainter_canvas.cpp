#include "paint/qpainter_canvas.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace z9 {

namespace {

QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle qstyle(PenStyle s) {
    switch (s) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::None: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

QPolygonF qpoly(std::span<const PointF> pts) {
    QPolygonF p;
    p.reserve(static_cast<int>(pts.size()));
    for (const auto& v : pts) p << QPointF(v.x, v.y);
    return p;
}

QString qtext(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The metrics of the painter's device (printer or PDF resolution, image or widget pixels).
QFontMetricsF deviceMetrics(const QPainter& p) { return QFontMetricsF(p.font(), p.device()); }

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, int width, int height) : p_(painter), width_(width), height_(height) {}

QPainterCanvas::QPainterCanvas(QPaintDevice& device)
    : own_(std::make_unique<QPainter>()), p_(*own_), width_(device.width()), height_(device.height()) {
    p_.begin(&device);  // painter defaults: aliased, as the window paints
}

QPainterCanvas::~QPainterCanvas() {
    if (own_ && own_->isActive()) own_->end();
}

QFont toQFont(const Font& font) {
    QStringList families{QString::fromStdString(font.family)};
    for (const auto& f : font.fallbacks) families << QString::fromStdString(f);
    QFont f;
    f.setFamilies(families);
    if (font.pointSize > 0) f.setPointSizeF(font.pointSize);  // resolved with the device's resolution
    else f.setPixelSize(std::max(1, static_cast<int>(font.pixelSize + 0.5)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

void QPainterCanvas::setPen(const Pen& pen) {
    QPen q(qcolor(pen.color));
    q.setWidthF(pen.width);
    q.setStyle(qstyle(pen.style));
    p_.setPen(q);
}

void QPainterCanvas::setBrush(const Brush& brush) {
    p_.setBrush(brush.filled ? QBrush(qcolor(brush.color)) : QBrush(Qt::NoBrush));
}

void QPainterCanvas::setFont(const Font& font) { p_.setFont(toQFont(font)); }

void QPainterCanvas::line(double x1, double y1, double x2, double y2) { p_.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
void QPainterCanvas::polyline(std::span<const PointF> points) { p_.drawPolyline(qpoly(points)); }
void QPainterCanvas::polygon(std::span<const PointF> points) { p_.drawPolygon(qpoly(points)); }
void QPainterCanvas::rectangle(double l, double t, double r, double b) { p_.drawRect(QRectF(QPointF(l, t), QPointF(r, b))); }
void QPainterCanvas::ellipse(double l, double t, double r, double b) { p_.drawEllipse(QRectF(QPointF(l, t), QPointF(r, b))); }

void QPainterCanvas::arc(double l, double t, double r, double b, double startDeg, double spanDeg) {
    p_.drawArc(QRectF(QPointF(l, t), QPointF(r, b)), static_cast<int>(std::lround(startDeg * 16)),
               static_cast<int>(std::lround(spanDeg * 16)));
}

void QPainterCanvas::text(double x, double y, const std::string& utf8, TextAlign align) {
    const QString s = qtext(utf8);
    // The metrics of the last font drawn with: many short texts in one font (numbers of a drawing)
    // need not measure the font again each time.
    if (!metrics_ || metricsFont_ != p_.font() || metricsDevice_ != p_.device()) {
        metrics_ = std::make_unique<QFontMetricsF>(deviceMetrics(p_));
        metricsFont_ = p_.font();
        metricsDevice_ = p_.device();
    }
    const QFontMetricsF& fm = *metrics_;
    double left = x;
    if (align == TextAlign::Centre) left -= fm.horizontalAdvance(s) / 2;
    else if (align == TextAlign::Right) left -= fm.horizontalAdvance(s);
    p_.drawText(QPointF(left, y + fm.ascent()), s);
}

double QPainterCanvas::textWidth(const std::string& utf8) { return deviceMetrics(p_).horizontalAdvance(qtext(utf8)); }

double QPainterCanvas::textHeight() {
    const QFontMetricsF fm = deviceMetrics(p_);
    return fm.ascent() + fm.descent();
}

void QPainterCanvas::image(double l, double t, double r, double b, const Image24& picture) {
    if (picture.empty()) return;
    const QImage img(picture.bgr.data(), picture.width, picture.height, picture.width * 3, QImage::Format_BGR888);
    p_.drawImage(QRectF(QPointF(l, t), QPointF(r, b)), img);
}

void QPainterCanvas::newPage() {
    auto* paged = dynamic_cast<QPagedPaintDevice*>(p_.device());
    if (paged && !paged->newPage()) pagesOk_ = false;
}

QImage toQImage(const Image24& picture) {
    if (picture.empty()) return {};
    return QImage(picture.bgr.data(), picture.width, picture.height, picture.width * 3, QImage::Format_BGR888).copy();
}

Image24 fromQImage(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_BGR888);
    Image24 out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.row(y), img.constScanLine(y), static_cast<std::size_t>(img.width()) * 3);
    return out;
}

}  // namespace z9
