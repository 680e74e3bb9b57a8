/*
 * Shows camera frames on a fixed-size widget. A precise timer calls tick, which pulls a frame
 * through nextFrame into frame_, copies its BGR rows into image_ and schedules a repaint.
 * paintEvent draws image_, or black while there is none, and then lets drawOverlay paint over it
 * through a QPainterCanvas. showFrame puts a still frame into the same image_. Mouse presses, and
 * moves with a button held, reach the mouse callback in widget pixels.
 */
#include "ui/video_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "paint/qpainter_canvas.h"

namespace z9::ui {

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VideoView"));
    setFixedSize(kFrameWidth, kFrameHeight);
    // paintEvent fills the whole widget itself, with the image or black, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VideoView::tick);
}

void VideoView::setLive(bool on, double fps) {
    if (!on) {
        timer_.stop();
        return;
    }
    // The rate is clamped to 1–60 fps before it becomes an interval: 25 fps gives 40 ms, 100 fps
    // gives 16 ms, and 0 or a negative rate gives 1000 ms.
    timer_.start(static_cast<int>(1000.0 / std::max(1.0, std::min(fps, 60.0))));
}

void VideoView::showFrame(const Image24& frame) {
    if (frame.empty()) return;
    image_ = QImage(frame.width, frame.height, QImage::Format_BGR888);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(image_.scanLine(y), frame.row(y), static_cast<std::size_t>(frame.width) * 3);
    update();
}

void VideoView::tick() {
    // While the widget is hidden, no frame is pulled and frames_ does not count.
    if (!nextFrame || !isVisible()) return;
    if (!nextFrame(frame_)) return;
    ++frames_;
    // The image is rebuilt only when the size or format changes, so a steady stream reuses one
    // buffer. Rows are copied one by one because QImage pads each scanline to 4 bytes: a 641-pixel
    // row is 1923 bytes in a 1924-byte scanline.
    if (image_.width() != frame_.width || image_.height() != frame_.height || image_.format() != QImage::Format_BGR888)
        image_ = QImage(frame_.width, frame_.height, QImage::Format_BGR888);
    for (int y = 0; y < frame_.height; ++y)
        std::memcpy(image_.scanLine(y), frame_.row(y), static_cast<std::size_t>(frame_.width) * 3);
    update();
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (image_.isNull()) p.fillRect(rect(), Qt::black);
    else p.drawImage(0, 0, image_);
    if (drawOverlay) {
        QPainterCanvas canvas(p, width(), height());
        drawOverlay(canvas);
    }
}

void VideoView::mousePressEvent(QMouseEvent* e) {
    if (mouse) mouse(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()), e->buttons());
}

void VideoView::mouseMoveEvent(QMouseEvent* e) {
    // Mouse tracking delivers hover moves too, but only drags with a button held are passed on.
    if (mouse && e->buttons()) mouse(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()), e->buttons());
}

}  // namespace z9::ui
