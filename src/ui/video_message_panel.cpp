/*
 * Builds the measuring panel at a fixed place on the video page: a bold kind label, a wrapped
 * prompt, a selectable result and three buttons. `showState` copies a procedure's panel state onto
 * these widgets and is the only place that shows or hides the panel. Each button click is passed
 * on through a public std::function member. An unset member makes the click do nothing.
 */
#include "ui/video_message_panel.h"

#include <QLabel>
#include <QPushButton>

#include "ui/caption_table.h"

namespace z9::ui {

VideoMessagePanel::VideoMessagePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelVideoMessage"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    setGeometry(712, 3, 300, 178);

    kind_ = new QLabel(this);
    kind_->setObjectName(QStringLiteral("lbMeasureType"));
    kind_->setGeometry(8, 6, 284, 22);
    QFont bold = kind_->font();
    bold.setBold(true);
    // One point larger than the label's own font, e.g. 9 becomes 10.
    bold.setPointSize(bold.pointSize() + 1);
    kind_->setFont(bold);

    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("lbVedioM"));
    prompt_->setGeometry(8, 30, 284, 58);
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("lbVideoM1"));
    result_->setGeometry(8, 90, 284, 44);
    result_->setWordWrap(true);
    result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Each caption comes from the caption table by the button's object name. The x values 8, 106
    // and 204 give 88-pixel buttons with 10 pixels between them.
    auto makeButton = [this](const char* name, int x) {
        auto* b = new QPushButton(caption(name), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 140, 88, 30);
        b->setFocusPolicy(Qt::NoFocus);  // Enter, Esc and Space stay with the window's keys
        return b;
    };
    ok_ = makeButton("btVedioMOK", 8);
    cancel_ = makeButton("btVedioMCancel", 106);
    retry_ = makeButton("btVedioMRetry", 204);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (okClicked) okClicked();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (cancelClicked) cancelClicked();
    });
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (retryClicked) retryClicked();
    });
    hide();
}

// The window colour comes from the state and the text is forced to black, so every colour the
// state brings is read with black text.
void VideoMessagePanel::showState(const measure::PanelState& s) {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(s.colour.r, s.colour.g, s.colour.b));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    kind_->setText(QString::fromStdString(s.kindName));
    prompt_->setText(QString::fromStdString(s.prompt));
    result_->setText(QString::fromStdString(s.result));
    ok_->setEnabled(s.okEnabled);
    retry_->setEnabled(s.retryEnabled);
    // Cancel has no flag of its own: only `s.enabled`, set on the whole frame, disables it along
    // with every other child.
    setEnabled(s.enabled);
    if (s.visible) {
        show();
        // The tool panels' place (712,56, 304×392) overlaps this panel's (712,3, 300×178), so
        // raising keeps the panel above an open tool panel.
        raise();
    } else {
        hide();
    }
}

}  // namespace z9::ui
