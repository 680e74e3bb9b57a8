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
}  // namespace

FormCopyConnect::FormCopyConnect(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName(QStringLiteral("FormCopyConnect"));
    setWindowTitle(QString::fromUtf8("拷貝連板"));
    setModal(true);
    setFont(window.font());  // the window's CJK face and gray palette
    setPalette(window.palette());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto label = [this](const QString& caption) { return new QLabel(caption, this); };
    const auto right = Qt::AlignRight | Qt::AlignVCenter;

    no1_ = makeNumber("MaskEditNo1", 5);
    no2_ = makeNumber("MaskEditNo2", 5);
    no3_ = makeNumber("MaskEditNo3", 5);
    grid->addWidget(label(qs(text(4720))), 0, 0, right);
    grid->addWidget(no1_, 0, 1);
    grid->addWidget(label(qs(text(4721))), 0, 2, right);
    grid->addWidget(no2_, 0, 3);
    unit_ = label({});
    unit_->setObjectName(QStringLiteral("LabelUnit"));
    grid->addWidget(unit_, 0, 4, right);

    grid->addWidget(label(QString::fromUtf8("基準點  NO")), 1, 0, right);
    grid->addWidget(no3_, 1, 1);

    x_ = makeNumber("BasePointX", 20);
    y_ = makeNumber("BasePointY", 20);
    grid->addWidget(label(QString::fromUtf8("相對稱基準點   X=")), 2, 0, right);
    grid->addWidget(x_, 2, 1);
    grid->addWidget(label(QStringLiteral("Y=")), 2, 2, right);
    grid->addWidget(y_, 2, 3);
    set_ = new QPushButton(QString::fromUtf8("載入 (X,Y)"), this);
    set_->setObjectName(QStringLiteral("ButtonSet"));
    set_->setAutoDefault(false);
    grid->addWidget(set_, 2, 4);

    rotation_ = new QComboBox(this);
    rotation_->setObjectName(QStringLiteral("RotationA"));
    rotation_->addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    grid->addWidget(label(qs(text(4722))), 3, 0, right);
    grid->addWidget(rotation_, 3, 1);
    mirror_ = new QComboBox(this);
    mirror_->setObjectName(QStringLiteral("ComboBoxMirror"));
    mirror_->addItems({QStringLiteral("None"), QStringLiteral("Left <-> Right"), QStringLiteral("Top <-> Down")});
    grid->addWidget(label(qs(text(4723))), 3, 2, right);
    grid->addWidget(mirror_, 3, 3);

    newOrigin_ = new QCheckBox(QStringLiteral("Be origin on first point after copy."), this);
    newOrigin_->setObjectName(QStringLiteral("cbNewOrigin"));
    grid->addWidget(newOrigin_, 4, 1, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QString::fromUtf8("確  定"), this);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    cancel_ = new QPushButton(QString::fromUtf8("取  消"), this);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(true);
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    ok_->setDefault(true);
    grid->setRowMinimumHeight(5, 4);
    grid->addLayout(buttons, 6, 0, 1, 5);
    grid->setColumnMinimumWidth(1, 110);
    grid->setColumnMinimumWidth(3, 110);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(set_, &QPushButton::clicked, this, [this] { buttonSetClick(); });
    connect(ok_, &QPushButton::clicked, this, [this] { buttonOKClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    resetFields();
    prepare();
}

QLineEdit* FormCopyConnect::makeNumber(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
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
    unit_->setText(QStringLiteral("Unit : ") + qs(window_.display().unitName()));
    no1_->setFocus();
    no1_->selectAll();
}

void FormCopyConnect::buttonSetClick() {
    if (!readStage) return;
    const std::optional<StagePosition> p = readStage();
    if (!p) return;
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
    q.rotation = rotation_->currentText().toInt();
    const int m = mirror_->currentIndex();
    q.mirror = m == 1 ? ConnectMirror::LeftRight : m == 2 ? ConnectMirror::TopDown : ConnectMirror::None;
    q.newOrigin = newOrigin_->isChecked();
    result_ = applyCopyConnect(window_.list(), q, window_.display(), window_.host());
    if (result_.ok) {
        accept();
        return;
    }
    if (QLineEdit* e = field(result_.focus)) {
        e->setFocus();
        e->selectAll();
    }
}

}  // namespace z9::ui
