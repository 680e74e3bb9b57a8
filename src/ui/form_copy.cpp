/*
 * One modal dialog serves every range operation through seven labelled edits on a grid.
 * prepare(op) gets a RangeDialogSetup for the main window's list and display and from it sets the
 * title, unit label, presets, offset labels and which rows are visible, then focuses the first
 * visible edit. buttonOKClick puts the raw texts into a RangeRequest, stores applyRangeOperation's
 * RangeResult, and either accepts or moves focus to the field the result names. Enter in an edit
 * moves focus to the next visible edit and, after the last one, to OK.
 */
#include "ui/form_copy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/texts.h"
#include "ui/main_window.h"

namespace z9::ui {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

FormCopy::FormCopy(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName(QStringLiteral("FormCopy"));
    setWindowTitle(tx(1458));  // each operation sets its own title
    setModal(true);
    setFont(window.font());  // the window's CJK face and gray palette
    setPalette(window.palette());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    unit_ = new QLabel(this);
    unit_->setObjectName(QStringLiteral("LabelUnit"));
    grid->addWidget(unit_, 0, 0, 1, 3);

    // Edits fill grid rows 1 to 7; row 0 holds the unit, row 8 is a spacer and row 9 the buttons.
    start_ = addField("EditStart", lbStart_, 4700, 1);
    end_ = addField("EditEnd", lbEnd_, 4701, 2);
    offsetX_ = addField("EditOffSetX", lbOffsetX_, 0, 3);  // the offsets' labels come with the operation
    offsetY_ = addField("EditOffSetY", lbOffsetY_, 0, 4);
    rotation_ = addField("EditRotation", lbRotation_, 4702, 5);
    lbDegrees_ = captions_.add(new QLabel(this), 4703);
    lbDegrees_->setObjectName(QStringLiteral("LabelDegrees"));
    fitDegrees();
    grid->addWidget(lbDegrees_, 5, 2);
    copies_ = addField("EditCopyNum", lbCopies_, 4704, 6);
    origin_ = addField("edMultiOrigin", lbOrigin_, 6117, 7);
    lbOrigin_->setObjectName(QStringLiteral("lbMultiOrigin"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = captions_.add(new QPushButton(this), 2003);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    cancel_ = captions_.add(new QPushButton(this), 2002);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(true);  // Enter on a focused button presses it
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    grid->setRowMinimumHeight(8, 6);
    grid->addLayout(buttons, 9, 0, 1, 3);
    grid->setColumnMinimumWidth(1, 120);
    grid->setColumnStretch(1, 1);
    // With a fixed size constraint the dialog shrinks and grows as prepare() hides or shows rows.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, [this] { buttonOKClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    followLanguage(this, [this] {
        captions_.apply();
        fitDegrees();
    });
}

void FormCopy::fitDegrees() {
    // room for the whole text: the CJK glyphs come from a fallback face the size hint underrates
    lbDegrees_->setMinimumWidth(lbDegrees_->fontMetrics().horizontalAdvance(lbDegrees_->text()) + 16);
}

QLineEdit* FormCopy::addField(const char* name, QLabel*& label, int captionId, int row) {
    // The cast relies on layout() being the grid made in the constructor, so addField runs only
    // after that grid exists.
    auto* grid = static_cast<QGridLayout*>(layout());
    label = new QLabel(this);
    if (captionId) captions_.add(label, captionId);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(24);
    // The buddy makes the label's shortcut move focus to this edit.
    label->setBuddy(edit);
    // The filter is what lets Enter move to the next field (see eventFilter).
    edit->installEventFilter(this);
    grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(edit, row, 1);
    return edit;
}

QLineEdit* FormCopy::field(RangeField f) const {
    switch (f) {
        case RangeField::From: return start_;
        case RangeField::To: return end_;
        case RangeField::OffsetX: return offsetX_;
        case RangeField::OffsetY: return offsetY_;
        case RangeField::Rotation: return rotation_;
        case RangeField::Copies: return copies_;
        case RangeField::Origin: return origin_;
        // None maps to no edit, and callers check for null.
        case RangeField::None: break;
    }
    return nullptr;
}

void FormCopy::prepare(int op) {
    op_ = op;
    // Cleared so result() only describes an OK from this showing.
    result_ = {};
    const RangeDialogSetup s = rangeDialogSetup(op, window_.list(), window_.display());
    // A relation's title is its kind's name, without the "(..)" the grid fills with record numbers.
    QString title = qs(s.title);
    // For example a title "Kind(..)" becomes "Kind".
    if (title.endsWith(QStringLiteral("(..)"))) title.chop(4);
    setWindowTitle(title.trimmed());
    unit_->setText(qs(s.unitLabel));
    start_->setText(qs(s.from));
    end_->setText(qs(s.to));
    offsetX_->setText(qs(s.offsetX));
    offsetY_->setText(qs(s.offsetY));
    rotation_->setText(qs(s.rotation));
    copies_->setText(qs(s.copies));
    origin_->setText(qs(s.origin));
    lbOffsetX_->setText(qs(s.offsetXLabel));
    lbOffsetY_->setText(qs(s.offsetYLabel));
    auto show = [](bool on, std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws) w->setVisible(on);
    };
    show(s.showRange, {lbStart_, start_, lbEnd_, end_});
    show(s.showOffsets, {lbOffsetX_, offsetX_, lbOffsetY_, offsetY_});
    show(s.showRotation, {lbRotation_, rotation_, lbDegrees_});
    show(s.showCopies, {lbCopies_, copies_});
    show(s.showOrigin, {lbOrigin_, origin_});
    // isHidden() is tested and not isVisible(), because before the dialog is shown every child
    // reports not visible.
    for (QLineEdit* e : {start_, end_, offsetX_, offsetY_, rotation_, copies_, origin_}) {
        if (!e->isHidden()) {
            e->setFocus();
            e->selectAll();
            break;
        }
    }
}

void FormCopy::buttonOKClick() {
    RangeRequest q;
    q.op = op_;
    q.from = str(start_);
    q.to = str(end_);
    q.offsetX = str(offsetX_);
    q.offsetY = str(offsetY_);
    q.rotation = str(rotation_);
    q.copies = str(copies_);
    q.origin = str(origin_);
    // The texts go over unparsed; all checking and the focus to report come from the core
    // operation.
    result_ = applyRangeOperation(window_.list(), q, window_.display(), window_.host());
    if (result_.ok) {
        accept();
        return;
    }
    // A field the result names but that this operation hides gets no focus, and focus stays where
    // it was.
    if (QLineEdit* e = field(result_.focus); e && !e->isHidden()) {
        e->setFocus();
        e->selectAll();
    }
}

void FormCopy::focusNextVisible(QLineEdit* from) {
    // Same order as the grid rows, so Enter walks the form from top to bottom.
    const QLineEdit* order[] = {start_, end_, offsetX_, offsetY_, rotation_, copies_, origin_};
    bool passed = false;
    for (const QLineEdit* e : order) {
        if (passed && !e->isHidden()) {
            auto* next = const_cast<QLineEdit*>(e);
            next->setFocus();
            next->selectAll();
            return;
        }
        if (e == from) passed = true;
    }
    // When no visible edit follows, OK gets focus, and its autoDefault lets the next Enter press
    // it.
    ok_->setFocus();
}

bool FormCopy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming Enter in an edit keeps the dialog from pressing an auto-default button, so
            // Enter moves between fields and does not confirm.
            if (auto* e = qobject_cast<QLineEdit*>(watched)) {
                focusNextVisible(e);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace z9::ui
