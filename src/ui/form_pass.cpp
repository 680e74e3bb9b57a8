/*
 * Runs an AccessLock through a modal dialog. Each change of the edit's text goes to
 * lock_.textChanged, and the Event that comes back sets the prompt, enables or disables the
 * buttons and decides whether the edit is cleared. After an accepted code, Change lets a new code
 * be typed in plain view, and OK closes the dialog only when lock_.confirm agrees. busy_ keeps
 * clears made by the code from reaching the lock as typing. forceCancel_ lets a forced close get
 * through the reject() override while Cancel is disabled.
 */
#include "ui/form_pass.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/pass_char_style.h"

namespace z9::ui {

FormPass::FormPass(AccessLock lock, OperatorHost* host, QWidget* parent)
    : QDialog(parent), lock_(std::move(lock)), host_(host) {
    setObjectName(QStringLiteral("FormPass"));
    setWindowTitle(tx(1461));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);  // reopen() sets the prompt
    prompt_->setObjectName(QStringLiteral("lbPassWord"));
    prompt_->setWordWrap(true);
    prompt_->setMinimumWidth(300);
    layout->addWidget(prompt_);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("EditPassWord"));
    edit_->setMaxLength(kPassCodeLength);
    // The style is parented to the edit, so it is deleted along with the edit; setStyle does not
    // take ownership.
    auto* style = new PassCharStyle;
    style->setParent(edit_);
    edit_->setStyle(style);
    edit_->setEchoMode(QLineEdit::Password);
    QFont mono = edit_->font();
    mono.setPointSize(mono.pointSize() + 3);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    edit_->setFont(mono);
    layout->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    change_ = new QPushButton(tx(2027), this);
    change_->setObjectName(QStringLiteral("ButtonChange"));
    ok_ = new QPushButton(tx(2003), this);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    cancel_ = new QPushButton(tx(2002), this);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    for (auto* b : {change_, ok_, cancel_}) {
        // With autoDefault off on all three buttons, only OK reacts to Enter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    ok_->setDefault(true);  // Enter confirms once OK is enabled (a right code, a valid new one)
    layout->addLayout(buttons);

    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { editChanged(t); });
    connect(change_, &QPushButton::clicked, this, [this] { ButtonChangeClick(); });
    connect(ok_, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    // Esc also calls reject(), so both go through the override's check of the Cancel button.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);  // Esc too
    reopen();
}

FormPass::~FormPass() = default;

void FormPass::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edit_->setFocus();
}

void FormPass::reopen() {
    // lock_.open() runs before codeFileExists is read for the choice of prompt.
    lock_.open();
    forceCancel_ = false;
    prompt_->setText(tx(lock_.codeFileExists() ? 6240 : 6241));
    change_->setEnabled(false);
    ok_->setEnabled(false);
    cancel_->setEnabled(true);
    // busy_ is set around clear() because clearing emits textChanged, which would otherwise reach
    // the lock as an empty entry.
    busy_ = true;
    edit_->clear();
    busy_ = false;
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setFocus();
}

void FormPass::editChanged(const QString& t) {
    // Skips changes made by the code's own clears.
    if (busy_) return;
    using Event = AccessLock::Event;
    const Event e = lock_.textChanged(t.toStdString());
    auto clearEdit = [this] {
        busy_ = true;
        edit_->clear();
        busy_ = false;
        edit_->setFocus();
    };
    switch (e) {
        case Event::None:
            break;
        case Event::Accepted:
            prompt_->setText(tx(6246));
            change_->setEnabled(true);
            ok_->setEnabled(true);
            // With Cancel disabled after an accepted code, Esc and Cancel are ignored; only OK or
            // Change move on.
            cancel_->setEnabled(false);
            ok_->setFocus();
            break;
        case Event::Wrong:
            // The prompt starts with the try count taken from lock_.attempt().
            prompt_->setText(QString::number(lock_.attempt()) + tx(6245));
            clearEdit();
            break;
        case Event::TooManyWrong:
            prompt_->setText(QString::number(lock_.attempt()) + tx(6245));
            clearEdit();
            // Closed after the handler returns, so the edit is not torn down inside its own signal.
            forceCancel_ = true;
            QTimer::singleShot(0, this, [this] { reject(); });
            break;
        case Event::NewCodeValid:
            // The typed new code is echoed back between two texts.
            prompt_->setText(tx(6243) + t + tx(6244));
            break;
        case Event::NewCodeInvalid:
            prompt_->setText(tx(6242));
            clearEdit();
            break;
    }
}

void FormPass::ButtonChangeClick() {
    lock_.beginChange();
    busy_ = true;
    edit_->clear();
    busy_ = false;
    // The new code is shown in plain view, unlike the masked pass code.
    edit_->setEchoMode(QLineEdit::Normal);
    edit_->setFocus();
}

void FormPass::reject() {
    // Ignored while Cancel is disabled, unless the too-many-wrong case has set forceCancel_.
    if (!cancel_->isEnabled() && !forceCancel_) return;
    QDialog::reject();
}

void FormPass::ButtonOKClick() {
    // When confirm refuses, the dialog stays open with its state unchanged.
    if (lock_.confirm(host_)) accept();
}

bool checkAccess(PassGroup group, const std::filesystem::path& folder, const std::string& defaultCode,
                 const std::string& masterCode, OperatorHost* host, QWidget* parent) {
    FormPass dialog(AccessLock(folder, group, defaultCode, masterCode), host, parent);
    // True only when OK's confirm accepted.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace z9::ui
