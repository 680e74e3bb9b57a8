/*
 * Builds the modify dialog for one record of the window's list and passes its texts to the core.
 * load fills the fields from openModify and keeps that state. btOKClick puts the typed texts back
 * into it through typed() and hands them to applyModify; it then accepts, or focuses the field the
 * result names. stop_on_ refers to a flag owned by the caller; btStop toggles it and showStop
 * shows it on the button. Every edit is made through makeEdit so the event filter sees it, for
 * Enter moving focus and for the lower tolerance's sign.
 */
#include "ui/form_modify.h"

#include <QComboBox>
#include <QFrame>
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
// Cursor at 0 so a long text shows its beginning, not its end.
void setEdit(QLineEdit* e, const std::string& s) {
    e->setText(qs(s));
    e->setCursorPosition(0);
}
}  // namespace

FormModify::FormModify(MainWindow& window, bool& stopSwitch)
    : QDialog(&window), window_(window), stop_on_(stopSwitch) {
    setObjectName(QStringLiteral("FormModify"));
    captions_.add(this, 1479);
    setModal(true);
    setFont(window.font());  // the window's CJK face and gray palette
    setPalette(window.palette());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // A label captioned by text id (0: its text comes with the record shown).
    auto label = [this](int captionId, const char* name = nullptr) {
        auto* l = new QLabel(this);
        if (captionId) captions_.add(l, captionId);
        if (name) l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto right = Qt::AlignRight | Qt::AlignVCenter;

    labelRecord_ = label(0, "LabelRecord");
    QFont bold = labelRecord_->font();
    bold.setBold(true);
    labelRecord_->setFont(bold);
    grid->addWidget(labelRecord_, 0, 0, 1, 3);
    labelUnit_ = label(0, "LabelUnit");
    grid->addWidget(labelUnit_, 0, 3, Qt::AlignRight);

    // Read-only, unfocusable and painted in the window colour, so it reads as a label.
    brief_ = makeEdit("EditBrief");
    brief_->setReadOnly(true);
    brief_->setFocusPolicy(Qt::NoFocus);
    QPalette p = brief_->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    brief_->setPalette(p);
    grid->addWidget(label(4710), 1, 0, right);
    grid->addWidget(brief_, 1, 1, 1, 3);

    x_ = makeEdit("EditX");
    y_ = makeEdit("EditY");
    grid->addWidget(new QLabel(QStringLiteral("X :"), this), 2, 0, right);
    grid->addWidget(x_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y :"), this), 2, 2, right);
    grid->addWidget(y_, 2, 3);

    remark_ = makeEdit("EditRemark");
    remark_->setMaxLength(40);  // the core refuses what does not fit the record's name
    grid->addWidget(label(4711), 3, 0, right);
    grid->addWidget(remark_, 3, 1, 1, 3);

    origin_ = makeEdit("edMultiOrigin");
    grid->addWidget(label(6117, "lbMultiOrigin"), 4, 0, right);
    grid->addWidget(origin_, 4, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 5, 0, 1, 4);

    nominal_ = makeEdit("edV1STD");
    lbNominal_ = label(0, "lbV1STD");
    grid->addWidget(lbNominal_, 6, 0, right);
    grid->addWidget(nominal_, 6, 1);
    upTol_ = makeEdit("edV1UpTol");
    lowTol_ = makeEdit("edV1LowTol");
    lbUpTol_ = label(4712, "lbV1UpTol");
    lbLowTol_ = label(4713, "lbV1LowTol");
    grid->addWidget(lbUpTol_, 7, 0, right);
    grid->addWidget(upTol_, 7, 1);
    grid->addWidget(lbLowTol_, 7, 2, right);
    grid->addWidget(lowTol_, 7, 3);
    value1_ = makeEdit("EditV1");
    value2_ = makeEdit("EditV2");
    lbValue1_ = label(0, "lbV1");
    lbValue2_ = label(0, "lbV2");
    grid->addWidget(lbValue1_, 8, 0, right);
    grid->addWidget(value1_, 8, 1);
    grid->addWidget(lbValue2_, 8, 2, right);
    grid->addWidget(value2_, 8, 3);

    viewMode_ = new QComboBox(this);
    viewMode_->setObjectName(QStringLiteral("cbShowDataType"));
    viewMode_->addItems({tx(4347), tx(4348)});  // centre position X and Y; standard and tolerance
    grid->addWidget(label(4714), 9, 0, right);
    grid->addWidget(viewMode_, 9, 1);
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("btStop"));
    // Not auto-default, so Enter in a field never toggles the stop flag.
    stop_->setAutoDefault(false);
    grid->addWidget(stop_, 9, 2, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = captions_.add(new QPushButton(this), 1168);
    ok_->setObjectName(QStringLiteral("btOK"));
    cancel_ = captions_.add(new QPushButton(this), 2002);
    cancel_->setObjectName(QStringLiteral("btCancel"));
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(true);
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    grid->setRowMinimumHeight(10, 4);
    grid->addLayout(buttons, 11, 0, 1, 4);
    grid->setColumnMinimumWidth(1, 130);
    grid->setColumnMinimumWidth(3, 130);
    // The dialog takes the layout's size, so rows hidden by load shrink it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(stop_, &QPushButton::clicked, this, [this] { btStopClick(); });
    followLanguage(this, [this] {
        captions_.apply();
        viewMode_->setItemText(0, tx(4347));
        viewMode_->setItemText(1, tx(4348));
        // The stop button's text comes from stopButtonText, so it is set again in the new
        // language.
        showStop();
    });
}

QLineEdit* FormModify::makeEdit(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(this);
    return e;
}

// ModifyField::None and any unlisted value give nullptr, which btOKClick treats as no field to
// focus.
QLineEdit* FormModify::field(ModifyField f) const {
    switch (f) {
        case ModifyField::X: return x_;
        case ModifyField::Y: return y_;
        case ModifyField::Remark: return remark_;
        case ModifyField::Origin: return origin_;
        case ModifyField::Nominal: return nominal_;
        case ModifyField::UpperTol: return upTol_;
        case ModifyField::LowerTol: return lowTol_;
        case ModifyField::Value1: return value1_;
        case ModifyField::Value2: return value2_;
        case ModifyField::None: break;
    }
    return nullptr;
}

bool FormModify::load(int row) {
    // Cleared first so a failed load leaves no earlier result behind. When openModify gives
    // nothing, state_ and the fields keep their previous contents.
    result_ = {};
    std::optional<ModifyDialogState> s = openModify(window_.list(), row, window_.display(), window_.host());
    if (!s) return false;
    state_ = *s;
    labelRecord_->setText(qs(state_.labelRecord));
    labelUnit_->setText(qs(state_.labelUnit));
    setEdit(brief_, state_.brief);
    setEdit(x_, state_.x);
    setEdit(y_, state_.y);
    setEdit(remark_, state_.remark);
    setEdit(origin_, state_.origin);
    setEdit(nominal_, state_.nominal);
    setEdit(upTol_, state_.upperTol);
    setEdit(lowTol_, state_.lowerTol);
    setEdit(value1_, state_.value1);
    setEdit(value2_, state_.value2);
    lbNominal_->setText(qs(state_.nominalLabel));
    lbValue1_->setText(qs(state_.valueLabel));
    lbValue2_->setText(qs(state_.value2Label));
    // showValues hides the nominal, the tolerances and value 1 together; value 2 also needs
    // showValue2.
    for (QWidget* w : std::initializer_list<QWidget*>{lbNominal_, nominal_, lbUpTol_, upTol_, lbLowTol_, lowTol_,
                                                       lbValue1_, value1_})
        w->setVisible(state_.showValues);
    lbValue2_->setVisible(state_.showValues && state_.showValue2);
    value2_->setVisible(state_.showValues && state_.showValue2);
    // Any view mode other than 1 is shown as item 0.
    viewMode_->setCurrentIndex(state_.viewMode == 1 ? 1 : 0);
    showStop();
    x_->setFocus();
    x_->selectAll();
    return true;
}

ModifyDialogState FormModify::typed() const {
    // Starts from state_, so members with no edit, such as the labels and flags, go back to
    // applyModify unchanged.
    ModifyDialogState s = state_;
    s.x = str(x_);
    s.y = str(y_);
    s.remark = str(remark_);
    s.origin = str(origin_);
    s.nominal = str(nominal_);
    s.upperTol = str(upTol_);
    s.lowerTol = str(lowTol_);
    s.value1 = str(value1_);
    s.value2 = str(value2_);
    s.viewMode = viewMode_->currentIndex() == 1 ? 1 : 0;
    return s;
}

void FormModify::btOKClick() {
    // The lower tolerance gets the same sign rule as on leaving its field, so the value sent
    // matches the field shown.
    lowTol_->setText(qs(lowerTolOnExit(str(lowTol_))));
    result_ = applyModify(window_.list(), typed(), window_.display(), window_.host());
    if (result_.ok) {
        accept();
        return;
    }
    // Focuses the field named by the result only when it exists and is shown; a hidden value field
    // is skipped.
    if (QLineEdit* e = field(result_.focus); e && !e->isHidden()) {
        e->setFocus();
        e->selectAll();
    }
}

void FormModify::btStopClick() {
    stop_on_ = !stop_on_;
    showStop();
}

void FormModify::showStop() { stop_->setText(qs(stopButtonText(stop_on_))); }

bool FormModify::eventFilter(QObject* watched, QEvent* event) {
    auto leaveLowerTol = [this] {
        // leaving the lower tolerance with a positive number makes it negative
        const QString t = qs(lowerTolOnExit(str(lowTol_)));
        if (t != lowTol_->text()) lowTol_->setText(t);
    };
    // Focus loss is not consumed; the edit still loses focus normally.
    if (event->type() == QEvent::FocusOut && watched == lowTol_) {
        leaveLowerTol();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves remark or origin to the nominal (or to OK when the value rows are hidden),
        // then nominal to upper, upper to lower and lower to OK. X and Y have no next target, so
        // their Enter goes on to QDialog; Enter is consumed only when a target is found.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == lowTol_) leaveLowerTol();
            QWidget* next = nullptr;
            if (watched == remark_ || watched == origin_)
                next = nominal_->isHidden() ? static_cast<QWidget*>(ok_) : nominal_;
            else if (watched == nominal_) next = upTol_;
            else if (watched == upTol_) next = lowTol_;
            else if (watched == lowTol_) next = ok_;
            if (next) {
                next->setFocus();
                if (auto* e = qobject_cast<QLineEdit*>(next)) e->selectAll();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace z9::ui
