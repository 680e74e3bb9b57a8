/*
 * A modal dialog for copy-connect that collects a record range, a base record, a base point, a
 * rotation, a mirror and a new-origin flag. The constructor runs resetFields() once; prepare()
 * only clears the result, refreshes the unit label and focuses the first number, so typed values
 * stay between showings unless the owner resets them. Set fills the base point from the owner's
 * readStage callback. OK builds a CopyConnectRequest, stores applyCopyConnect's result, and either
 * accepts or focuses the field that result names.
 */
#include "ui/form_copy_connect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "shell/texts.h"
#include "ui/main_window.h"

namespace z9::ui {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
// The index order must match buttonOKClick: 0 none, 1 left-right, 2 top-down.
constexpr int kMirrorItems[3] = {4328, 4329, 4330};  // none, left <-> right, top <-> down
}  // namespace

FormCopyConnect::FormCopyConnect(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName(QStringLiteral("FormCopyConnect"));
    captions_.add(this, 1048);
    setModal(true);
    setFont(window.font());  // the window's CJK face and gray palette
    setPalette(window.palette());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto label = [this](int id) { return captions_.add(new QLabel(this), id); };
    const auto right = Qt::AlignRight | Qt::AlignVCenter;

    // A length of 5 also gives these edits the digit validator in makeNumber.
    no1_ = makeNumber("MaskEditNo1", 5);
    no2_ = makeNumber("MaskEditNo2", 5);
    no3_ = makeNumber("MaskEditNo3", 5);
    grid->addWidget(label(4720), 0, 0, right);
    grid->addWidget(no1_, 0, 1);
    grid->addWidget(label(4721), 0, 2, right);
    grid->addWidget(no2_, 0, 3);
    unit_ = new QLabel(this);
    unit_->setObjectName(QStringLiteral("LabelUnit"));
    grid->addWidget(unit_, 0, 4, right);

    grid->addWidget(label(4326), 1, 0, right);
    grid->addWidget(no3_, 1, 1);

    x_ = makeNumber("BasePointX", 20);
    y_ = makeNumber("BasePointY", 20);
    grid->addWidget(label(4327), 2, 0, right);
    grid->addWidget(x_, 2, 1);
    // "Y=" is fixed text and has no caption id, so a language change leaves it as it is.
    grid->addWidget(new QLabel(QStringLiteral("Y="), this), 2, 2, right);
    grid->addWidget(y_, 2, 3);
    set_ = captions_.add(new QPushButton(this), 1456);
    set_->setObjectName(QStringLiteral("ButtonSet"));
    // Without autoDefault, a focused Set button does not take Enter away from the default OK.
    set_->setAutoDefault(false);
    grid->addWidget(set_, 2, 4);

    rotation_ = new QComboBox(this);
    rotation_->setObjectName(QStringLiteral("RotationA"));
    // The item texts are the angles themselves; OK reads them with toInt().
    rotation_->addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    grid->addWidget(label(4722), 3, 0, right);
    grid->addWidget(rotation_, 3, 1);
    mirror_ = new QComboBox(this);
    mirror_->setObjectName(QStringLiteral("ComboBoxMirror"));
    for (int id : kMirrorItems) mirror_->addItem(tx(id));
    grid->addWidget(label(4723), 3, 2, right);
    grid->addWidget(mirror_, 3, 3);

    newOrigin_ = captions_.add(new QCheckBox(this), 1457);
    newOrigin_->setObjectName(QStringLiteral("cbNewOrigin"));
    grid->addWidget(newOrigin_, 4, 1, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = captions_.add(new QPushButton(this), 2003);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    cancel_ = captions_.add(new QPushButton(this), 2002);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(true);
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    // As the default button, OK is pressed by Enter in any edit.
    ok_->setDefault(true);
    grid->setRowMinimumHeight(5, 4);
    grid->addLayout(buttons, 6, 0, 1, 5);
    grid->setColumnMinimumWidth(1, 110);
    grid->setColumnMinimumWidth(3, 110);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(set_, &QPushButton::clicked, this, [this] { buttonSetClick(); });
    connect(ok_, &QPushButton::clicked, this, [this] { buttonOKClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Presets first, then prepare() focuses and selects the first record number.
    resetFields();
    prepare();
    followLanguage(this, [this] {
        captions_.apply();
        // Mirror items are not in captions_, so each one is translated again by its index.
        for (int i = 0; i < mirror_->count(); ++i) mirror_->setItemText(i, tx(kMirrorItems[i]));
        unit_->setText(tx(1423) + qs(window_.display().unitName()));
    });
}

QLineEdit* FormCopyConnect::makeNumber(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    // Only the record-number edits (length 5) get a validator; the coordinate edits (length 20)
    // accept any text.
    if (maxLength == 5) {
        // record numbers: up to five digits, as the masked edits of the form
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), e));
    }
    return e;
}

QLineEdit* FormCopyConnect::field(ConnectField f) const {
    switch (f) {
        case ConnectField::From: return no1_;
        case ConnectField::To: return no2_;
        case ConnectField::Base: return no3_;
        case ConnectField::X: return x_;
        case ConnectField::Y: return y_;
        case ConnectField::None: break;
    }
    return nullptr;
}

void FormCopyConnect::resetFields() {
    for (QLineEdit* e : {no1_, no2_, no3_}) e->setText(QStringLiteral("1"));
    x_->setText(QStringLiteral("0"));
    y_->setText(QStringLiteral("0"));
    rotation_->setCurrentIndex(0);
    mirror_->setCurrentIndex(0);
    newOrigin_->setChecked(false);
}

void FormCopyConnect::prepare() {
    result_ = {};
    unit_->setText(tx(1423) + qs(window_.display().unitName()));
    no1_->setFocus();
    no1_->selectAll();
}

void FormCopyConnect::buttonSetClick() {
    // With no callback, or no position from it, the coordinates are left unchanged.
    if (!readStage) return;
    const std::optional<StagePosition> p = readStage();
    if (!p) return;
    // basePointText formats each coordinate for the current display state before it goes into the
    // edit.
    x_->setText(qs(basePointText(p->x, window_.display())));
    y_->setText(qs(basePointText(p->y, window_.display())));
}

void FormCopyConnect::buttonOKClick() {
    CopyConnectRequest q;
    q.from = str(no1_);
    q.to = str(no2_);
    q.base = str(no3_);
    q.x = str(x_);
    q.y = str(y_);
    // For example the item "270" gives rotation 270.
    q.rotation = rotation_->currentText().toInt();
    const int m = mirror_->currentIndex();
    // Any index other than 1 or 2 gives no mirror.
    q.mirror = m == 1 ? ConnectMirror::LeftRight : m == 2 ? ConnectMirror::TopDown : ConnectMirror::None;
    q.newOrigin = newOrigin_->isChecked();
    result_ = applyCopyConnect(window_.list(), q, window_.display(), window_.host());
    if (result_.ok) {
        accept();
        return;
    }
    // All five fields are always visible here, so only the null case is checked.
    if (QLineEdit* e = field(result_.focus)) {
        e->setFocus();
        e->selectAll();
    }
}

}  // namespace z9::ui
