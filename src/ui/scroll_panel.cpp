/*
 * Paints a bordered strip with a gray marker at the last drawn position, and turns left-button
 * presses and drags into marker moves that first report each y to onDrag.
 */
#include "ui/scroll_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace z9::ui {

ScrollPanel::ScrollPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plScroll"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    setPalette(p);
}

void ScrollPanel::drawMarker(int position) {
    // An unchanged position skips the repaint; forget() sets -1 so the next real position always
    // differs.
    if (position == lastPosition_) return;
    lastPosition_ = position;
    update();
}

void ScrollPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80).darker(150));
    p.drawRect(0, 0, width() - 1, height() - 1);
    // -1 means no marker has been drawn yet, so only the border is painted.
    if (lastPosition_ < 0) return;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0x80, 0x80, 0x80));
    // The marker is centred on the position: y 40 gives a rectangle from y 35 to 45.
    p.drawRect(0, lastPosition_ - 5, 17, 10);
}

void ScrollPanel::dragTo(int y) {
    // onDrag runs before the marker moves, so a handler reading markerY() still sees the previous
    // position.
    if (onDrag) onDrag(y);
    drawMarker(y);
}

void ScrollPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dragTo(static_cast<int>(e->position().y()));
}

void ScrollPanel::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton) dragTo(static_cast<int>(e->position().y()));
}

}  // namespace z9::ui
