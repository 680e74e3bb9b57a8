/*
 * Builds the still-picture page inside a tab: a 680 × 590 frame holding the picture view, two
 * scroll bars, and a read-only memo to its right. PicturePage keeps references to the picture, its
 * state, the aid settings and the display, and PictureView, its friend, reads them on every paint
 * and mouse event. The scroll bars write their value into the state and repaint the view. relayout
 * pushes the state's geometry back into the bars. The host accessor is called on each use and may
 * give null, in which case the status readout is skipped.
 */
#include "ui/picture_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "paint/qpainter_canvas.h"

namespace z9::ui {

// PaintBoxBMP over ImageBMP: the picture and its overlay.
class PictureView : public QWidget {
public:
    PictureView(QWidget* parent, PicturePage& page) : QWidget(parent), page_(page) {
        setObjectName(QStringLiteral("PaintBoxBMP"));
        setMouseTracking(true);
        // The view fills its whole rect itself in paintEvent, so Qt need not erase the background
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Either way the widget is cleared to the window colour first. The overlay is only drawn while
    // the crosshair lies inside the frame's 680 × 590 area. For example, crossX = -1 takes the
    // first branch, which draws the visible part alone, scaled by zoom / 4: at zoom 8 a 100 × 50
    // part is drawn at 200 × 100.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QPainterCanvas c(p, width(), height());
        const auto& s = page_.state_;
        if (s.crossX < 0 || s.crossX > 680 || s.crossY < 0 || s.crossY > 590) {
            const Image24 part = visiblePart(page_.picture_, s);
            c.image(0, 0, part.width * s.zoom / 4.0, part.height * s.zoom / 4.0, part);
            return;
        }
        drawPictureOverlay(c, page_.picture_, s, page_.aid_, page_.display_, page_.host_());
    }
    void mousePressEvent(QMouseEvent* e) override { handle(e); }
    void mouseMoveEvent(QMouseEvent* e) override { handle(e); }

private:
    // A press or a drag with the left button moves the crosshair and repaints. Any press or move,
    // with or without a button, writes the position readout to status panel 1 when a host exists.
    void handle(QMouseEvent* e) {
        const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
        if (e->buttons() & Qt::LeftButton) {
            page_.state_.crossX = x;
            page_.state_.crossY = y;
            update();
        }
        if (OperatorHost* h = page_.host_()) h->setStatusPanel(1, page_.state_.positionReadout(x, y, page_.display_));
    }
    PicturePage& page_;
};

PicturePage::PicturePage(QWidget* tab, Image24& picture, PictureState& state, AidSettings& aid, DisplayState& display,
                         std::function<OperatorHost*()> host)
    : QObject(tab), picture_(picture), state_(state), aid_(aid), display_(display), host_(std::move(host)) {
    setObjectName(QStringLiteral("PicturePage"));
    // The frame keeps a fixed 680 × 590 size, while relayout sizes the view inside it to the
    // zoomed picture.
    auto* image = new QWidget(tab);  // ImageBMP: the frame of the view
    image->setObjectName(QStringLiteral("ImageBMP"));
    image->setGeometry(0, 0, 680, 590);
    view_ = new PictureView(image, *this);
    scrollX_ = new QScrollBar(Qt::Horizontal, tab);
    scrollX_->setObjectName(QStringLiteral("ScrollBarX"));
    scrollY_ = new QScrollBar(Qt::Vertical, tab);
    scrollY_->setObjectName(QStringLiteral("ScrollBarY"));
    memo_ = new QPlainTextEdit(tab);
    memo_->setObjectName(QStringLiteral("MemoData"));
    memo_->setReadOnly(true);
    memo_->setGeometry(700, 0, 312, 590);
    connect(scrollX_, &QScrollBar::valueChanged, this, [this](int v) {
        state_.scrollX = v;
        view_->update();
    });
    connect(scrollY_, &QScrollBar::valueChanged, this, [this](int v) {
        state_.scrollY = v;
        view_->update();
    });
    relayout();
}

QWidget* PicturePage::view() const { return view_; }

// The bars' signals are blocked while their range and value are set. Otherwise a clamped value
// would be written back into the state by the valueChanged handlers, and the view updated twice.
// The view is never smaller than 1 × 1.
void PicturePage::relayout() {
    const auto v = state_.view(picture_.width, picture_.height);
    view_->setGeometry(0, 0, std::max(v.width, 1), std::max(v.height, 1));
    scrollX_->blockSignals(true);
    scrollY_->blockSignals(true);
    scrollX_->setGeometry(0, v.height, v.width, 16);
    scrollX_->setRange(0, v.rangeX);
    scrollX_->setValue(state_.scrollX);
    scrollX_->setVisible(v.scrollBarX);
    scrollY_->setGeometry(v.width, 0, 16, v.height);
    scrollY_->setRange(0, v.rangeY);
    scrollY_->setValue(state_.scrollY);
    scrollY_->setVisible(v.scrollBarY);
    scrollX_->blockSignals(false);
    scrollY_->blockSignals(false);
    view_->update();
}

// repaint paints at once, where relayout's update only queues a paint.
void PicturePage::redraw() { view_->repaint(); }

void PicturePage::showMemo() { memo_->setPlainText(QString::fromStdString(memoDataText(state_, display_))); }

}  // namespace z9::ui
