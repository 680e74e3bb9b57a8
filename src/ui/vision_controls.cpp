/*
 * Builds the circle-type box and the gray-level group on the page and binds them to the Station. A
 * choice in the box writes vision().circleType and clears the target. The arrows, typed text and
 * focus changes write station_.gray. A 200 ms timer calls showGrayLevels(false), so thresholds
 * changed elsewhere appear without overwriting an edit the operator is typing in. The active
 * threshold is shown bold, and refresh_ runs after each arrow step.
 */
#include "ui/vision_controls.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "measure/auto_circle.h"
#include "measure/frame_levels.h"
#include "ui/caption_table.h"
#include "ui/language_menu.h"

namespace z9::ui {

namespace {

// The circle types of cbbCircleType, in the order of measure::CircleType.
constexpr int kTextFirstCircleType = 1720;
// kCircleTypes must match the item count; the captions are texts 1720 to 1724.
constexpr int kCircleTypes = 5;
// Auto-repeat lets a held arrow keep stepping. The 11-pixel height lets an up and a down arrow
// stack within one 22-pixel edit (y 16 and 27).
QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type, int x, int y) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(type);
    b->setAutoRepeat(true);
    b->setGeometry(x, y, 18, 11);
    return b;
}
}  // namespace

VisionControls::VisionControls(QWidget* page, Station& station, std::function<void()> refresh, QObject* parent)
    : QObject(parent), station_(station), refresh_(std::move(refresh)) {
    setObjectName(QStringLiteral("VisionControls"));
    // The caption table re-captions the group and its button; the circle types are this control's.
    if (auto* lang = page->window()->findChild<LanguageMenu*>())
        connect(lang, &LanguageMenu::languageChanged, this, [this] {
            // The count is checked as well, so re-captioning never addresses an item that is not
            // there.
            for (int k = 0; k < kCircleTypes && k < circleType_->count(); ++k)
                circleType_->setItemText(k, tx(kTextFirstCircleType + k));
        });

    circleType_ = new QComboBox(page);
    circleType_->setObjectName(QStringLiteral("cbbCircleType"));
    for (int k = 0; k < kCircleTypes; ++k) circleType_->addItem(tx(kTextFirstCircleType + k));
    circleType_->setGeometry(830, 484, 178, 24);
    // The index is set before the change handler is connected, so the start-up selection does not
    // clear the target.
    circleType_->setCurrentIndex(static_cast<int>(station_.vision().circleType));
    connect(circleType_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index −1 means no selection (for example, a cleared box); the state is left alone.
        if (index < 0) return;
        measure::VisionState& v = station_.vision();
        v.circleType = static_cast<measure::CircleType>(index);
        measure::clearTarget(v.target);  // the next circle starts from the image centre
    });

    group_ = new QGroupBox(caption("GroupBoxGL"), page);
    group_->setObjectName(QStringLiteral("GroupBoxGL"));
    group_->setGeometry(830, 512, 178, 68);
    auto* whiteLabel = new QLabel(QStringLiteral("W"), group_);
    whiteLabel->setGeometry(6, 16, 14, 22);
    editWhite_ = new QLineEdit(group_);
    editWhite_->setObjectName(QStringLiteral("EditGLWhite"));
    editWhite_->setGeometry(20, 16, 44, 22);
    QToolButton* whiteUp = arrow(group_, "GLWhiteUp", Qt::UpArrow, 66, 16);
    QToolButton* whiteDown = arrow(group_, "GLWhiteDown", Qt::DownArrow, 66, 27);
    auto* blackLabel = new QLabel(QStringLiteral("B"), group_);
    blackLabel->setGeometry(6, 42, 14, 22);
    editBlack_ = new QLineEdit(group_);
    editBlack_->setObjectName(QStringLiteral("EditGLBlack"));
    editBlack_->setGeometry(20, 42, 44, 22);
    QToolButton* blackUp = arrow(group_, "GLBlackUp", Qt::UpArrow, 66, 42);
    QToolButton* blackDown = arrow(group_, "GLBlackDown", Qt::DownArrow, 66, 53);
    autoButton_ = new QToolButton(group_);
    autoButton_->setObjectName(QStringLiteral("sbtGLAuto"));
    autoButton_->setText(caption("sbtGLAuto"));
    autoButton_->setCheckable(true);
    // The toggle is set before its toggled handler is connected, so building it writes nothing
    // back.
    autoButton_->setChecked(station_.vision().autoLevels);
    autoButton_->setGeometry(100, 28, 66, 26);

    connect(whiteUp, &QToolButton::clicked, this, [this] { stepLevel(true, true); });
    connect(whiteDown, &QToolButton::clicked, this, [this] { stepLevel(true, false); });
    connect(blackUp, &QToolButton::clicked, this, [this] { stepLevel(false, true); });
    connect(blackDown, &QToolButton::clicked, this, [this] { stepLevel(false, false); });
    connect(editWhite_, &QLineEdit::textEdited, this, [this](const QString& t) { typed(true, t); });
    connect(editBlack_, &QLineEdit::textEdited, this, [this](const QString& t) { typed(false, t); });
    editWhite_->installEventFilter(this);
    editBlack_->installEventFilter(this);
    connect(autoButton_, &QToolButton::toggled, this, [this](bool on) { station_.vision().autoLevels = on; });

    // Grabs and measurements change the thresholds outside these controls: follow them.
    follow_ = new QTimer(this);
    follow_->setInterval(200);
    connect(follow_, &QTimer::timeout, this, [this] { showGrayLevels(false); });
    follow_->start();
    // The first showing writes both edits even if one already has the focus.
    showGrayLevels();
}

void VisionControls::selectCircleType(int index) { circleType_->setCurrentIndex(index); }

void VisionControls::showGrayLevels(bool evenWhileTyping) {
    const measure::GrayState& g = station_.gray;
    auto show = [evenWhileTyping](QLineEdit* e, int value, bool active) {
        const QString text = QString::number(value);
        // Text is written only when it differs, which keeps the caret in place. setText does not
        // emit textEdited, so this never loops back into typed().
        if ((evenWhileTyping || !e->hasFocus()) && e->text() != text) e->setText(text);
        const QString style = active ? QStringLiteral("font-weight: bold;") : QString();
        if (e->styleSheet() != style) e->setStyleSheet(style);
    };
    show(editWhite_, g.white, g.whiteActive);
    // Exactly one of the two edits is bold: black whenever white is not active.
    show(editBlack_, g.black, !g.whiteActive);
    // The toggle follows the station's flag; setChecked fires toggled, which writes back the same
    // value.
    if (autoButton_->isChecked() != station_.vision().autoLevels) autoButton_->setChecked(station_.vision().autoLevels);
}

void VisionControls::stepLevel(bool white, bool up) {
    measure::GrayState& g = station_.gray;
    // The up-downs keep their ranges: white 1-255, black 0-254; the click then keeps white above black.
    if (white) {
        // At the ends a step does nothing: white 255 up stays 255, and black 0 down stays 0.
        g.white = std::clamp(g.white + (up ? 1 : -1), 1, 255);
        measure::clickWhite(g);
    } else {
        g.black = std::clamp(g.black + (up ? 1 : -1), 0, 254);
        measure::clickBlack(g);
    }
    // The edits are rewritten even while focused, since an arrow click is not typing.
    showGrayLevels();
    if (refresh_) refresh_();
}

void VisionControls::typed(bool white, const QString& text) {
    measure::GrayState& g = station_.gray;
    // The threshold takes the value levelFromText makes of the text, and the edit is rewritten
    // when that value's text differs, so the edit shows the number actually held.
    const int value = measure::levelFromText(text.toStdString());
    (white ? g.white : g.black) = value;
    g.whiteActive = white;
    QLineEdit* e = white ? editWhite_ : editBlack_;
    if (e->text() != QString::number(value)) e->setText(QString::number(value));
    showGrayLevels();
}

bool VisionControls::eventFilter(QObject* watched, QEvent* event) {
    // FocusIn keeps the focused edit's text and only restyles it. FocusOut rewrites the edit with
    // the stored value. The base call lets the event go on to the edit.
    if (event->type() == QEvent::FocusIn) {
        // Entering an edit makes its threshold the active one.
        station_.gray.whiteActive = watched == editWhite_;
        showGrayLevels(false);
    } else if (event->type() == QEvent::FocusOut) {
        showGrayLevels();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace z9::ui
