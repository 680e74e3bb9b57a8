/*
 * Adapts the Canvas interface to a QPainter that it either borrows or owns. Pens, brushes, fonts
 * and shapes are translated call by call. text() caches the QFontMetricsF of the current font and
 * device and, for plain digit strings on a raster engine, bypasses text layout with a precomputed
 * glyph run kept in digits_. Free helpers convert fonts and Image24 pictures to and from Qt, and
 * measure line height at a given resolution without any painter.
 */
#include "paint/qpainter_canvas.h"

#include "paint/gui_app.h"

#include <QFontMetricsF>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPaintEngine>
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

// Maps each canvas pen style to its Qt counterpart; any other value falls back to a solid line.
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

// Passing the byte length keeps the whole string, including any zero bytes inside it.
QString qtext(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The metrics of the painter's device (printer or PDF resolution, image or widget pixels).
QFontMetricsF deviceMetrics(const QPainter& p) { return QFontMetricsF(p.font(), p.device()); }

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, int width, int height) : p_(painter), width_(width), height_(height) {}

// own_ is declared before p_, so the owned painter exists by the time p_ binds to it.
QPainterCanvas::QPainterCanvas(QPaintDevice& device)
    : own_(std::make_unique<QPainter>()), p_(*own_), width_(device.width()), height_(device.height()) {
    // begin() may fail, for instance on a null image; active() reports that failure.
    p_.begin(&device);  // painter defaults: aliased, as the window paints
}

// Only a painter this canvas began is ended here; a borrowed painter is left to its owner.
QPainterCanvas::~QPainterCanvas() {
    if (own_ && own_->isActive()) own_->end();
}

QFont toQFont(const Font& font) {
    QStringList families{QString::fromStdString(font.family)};
    for (const auto& f : font.fallbacks) families << QString::fromStdString(f);
    QFont f;
    f.setFamilies(families);
    // A point size wins when set. Otherwise the pixel size is rounded and kept at least 1, e.g.
    // 12.6 becomes 13 and 0.3 becomes 1.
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

// Qt takes angles in sixteenths of a degree, so a start of 90 degrees becomes 1440.
void QPainterCanvas::arc(double l, double t, double r, double b, double startDeg, double spanDeg) {
    p_.drawArc(QRectF(QPointF(l, t), QPointF(r, b)), static_cast<int>(std::lround(startDeg * 16)),
               static_cast<int>(std::lround(spanDeg * 16)));
}

// `y` is the top of the text and the baseline is y plus the ascent. Centred text of width 40 at x
// = 100 starts at 80; right-aligned text of the same width starts at 60.
void QPainterCanvas::text(double x, double y, const std::string& utf8, TextAlign align) {
    // The metrics of the last font drawn with: many short texts in one font (numbers of a drawing)
    // need not measure the font again each time.
    if (!metrics_ || metricsFont_ != p_.font() || metricsDevice_ != p_.device()) {
        metrics_ = std::make_unique<QFontMetricsF>(deviceMetrics(p_));
        metricsFont_ = p_.font();
        metricsDevice_ = p_.device();
        digits_.ready = false;
    }
    const QFontMetricsF& fm = *metrics_;
    // Only left-aligned text uses the digit fast path; when drawDigits() declines, the text goes
    // through normal layout below.
    if (align == TextAlign::Left && drawDigits(x, y + fm.ascent(), utf8)) return;
    const QString s = qtext(utf8);
    double left = x;
    if (align == TextAlign::Centre) left -= fm.horizontalAdvance(s) / 2;
    else if (align == TextAlign::Right) left -= fm.horizontalAdvance(s);
    p_.drawText(QPointF(left, y + fm.ascent()), s);
}

// Returns false for anything it will not draw: an empty string, more than 16 bytes, any non-digit,
// or a non-raster engine.
bool QPainterCanvas::drawDigits(double left, double baseline, const std::string& utf8) {
    constexpr std::size_t kMaxDigits = 16;
    if (utf8.empty() || utf8.size() > kMaxDigits) return false;
    for (const char ch : utf8)
        if (ch < '0' || ch > '9') return false;
    // The PDF and printer engines keep the characters behind the glyphs only for laid-out text.
    if (!p_.paintEngine() || p_.paintEngine()->type() != QPaintEngine::Raster) return false;
    // The lookup runs once per font and device. ready is set before any early return, so a failed
    // lookup is remembered and not retried until text() sees a new font or device.
    if (!digits_.ready) {
        digits_ = Digits{};
        digits_.ready = true;
        digits_.font = QRawFont::fromFont(p_.font(), QFontDatabase::Latin);
        const QString all = QStringLiteral("0123456789");
        if (!digits_.font.isValid()) return false;
        const QList<quint32> glyphs = digits_.font.glyphIndexesForString(all);
        // A glyph index of 0 means the font lacks that digit.
        if (glyphs.size() != 10 || glyphs.contains(0u)) return false;
        // Advances as the layout gives them (hinted or not), and every digit must advance in a pair
        // as it does alone (no kerning, no ligature), so that a number is its digits side by side.
        const QFontMetricsF& fm = *metrics_;
        // All 100 ordered pairs are measured; any pair whose width differs from the two single
        // advances makes the font unusable for this path.
        for (int a = 0; a < 10; ++a) {
            const double wa = fm.horizontalAdvance(all[a]);
            for (int b = 0; b < 10; ++b)
                if (std::abs(fm.horizontalAdvance(all.mid(a, 1) + all[b]) - wa - fm.horizontalAdvance(all[b])) > 1e-9)
                    return false;
            digits_.glyph[static_cast<std::size_t>(a)] = glyphs[a];
            digits_.advance[static_cast<std::size_t>(a)] = QPointF(wa, 0);
        }
        digits_.usable = true;
    }
    if (!digits_.usable) return false;
    // kMaxDigits bounds the string above, so these fixed arrays always fit.
    std::array<quint32, kMaxDigits> glyphs{};
    std::array<QPointF, kMaxDigits> positions{};
    QPointF at(0, 0);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto d = static_cast<std::size_t>(utf8[i] - '0');
        glyphs[i] = digits_.glyph[d];
        // Positions are relative to the run's origin, e.g. "12" puts '1' at 0 and '2' at the
        // advance of '1'.
        positions[i] = at;
        at += digits_.advance[d];
    }
    QGlyphRun run;
    run.setRawFont(digits_.font);
    run.setRawData(glyphs.data(), positions.data(), static_cast<int>(utf8.size()));
    p_.drawGlyphRun(QPointF(left, baseline), run);
    return true;
}

// Measures fresh on every call rather than through the cache that text() uses.
double QPainterCanvas::textWidth(const std::string& utf8) { return deviceMetrics(p_).horizontalAdvance(qtext(utf8)); }

// Measures on a 1x1 image set to `dpi`, so no printer or painter has to exist.
double fontLineHeight(const Font& font, int dpi) {
    if (!ensureGuiApplication() || dpi <= 0) return 0;
    QImage probe(1, 1, QImage::Format_RGB32);
    // Qt stores resolution per metre: 600 dpi becomes round(600 / 0.0254) = 23622.
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    probe.setDotsPerMeterX(dotsPerMetre);
    probe.setDotsPerMeterY(dotsPerMetre);
    const QFontMetricsF fm(toQFont(font), &probe);
    return fm.ascent() + fm.descent();
}

double QPainterCanvas::textHeight() {
    const QFontMetricsF fm = deviceMetrics(p_);
    return fm.ascent() + fm.descent();
}

void QPainterCanvas::image(double l, double t, double r, double b, const Image24& picture) {
    if (picture.empty()) return;
    // Wraps the picture's bytes without copying, with rows packed at width x 3 bytes; drawImage()
    // then scales the image to the rectangle.
    const QImage img(picture.bgr.data(), picture.width, picture.height, picture.width * 3, QImage::Format_BGR888);
    p_.drawImage(QRectF(QPointF(l, t), QPointF(r, b)), img);
}

// On a device that is not paged this does nothing. A refused page clears pagesOk_, and nothing
// sets it back.
void QPainterCanvas::newPage() {
    auto* paged = dynamic_cast<QPagedPaintDevice*>(p_.device());
    if (paged && !paged->newPage()) pagesOk_ = false;
}

// The copy detaches the result from the picture's buffer, so the picture may change or die
// afterwards.
QImage toQImage(const Image24& picture) {
    if (picture.empty()) return {};
    return QImage(picture.bgr.data(), picture.width, picture.height, picture.width * 3, QImage::Format_BGR888).copy();
}

Image24 fromQImage(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_BGR888);
    Image24 out(img.width(), img.height());
    // Rows are copied one at a time because Qt pads each scan line to a 4-byte boundary, while the
    // picture's rows are exactly width x 3 bytes.
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.row(y), img.constScanLine(y), static_cast<std::size_t>(img.width()) * 3);
    return out;
}

}  // namespace z9
