#pragma once
// The pass-code dialog `FormPass` ("Pass Word"): eight characters shown as "#", five tries, and a
// new code typed in plain after the right one. The rules live in shell/access_lock.h.
#include <QDialog>
#include <memory>

#include "shell/access_lock.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace z9 {
class OperatorHost;
}

namespace z9::ui {

class FormPass : public QDialog {
    Q_OBJECT
public:
    FormPass(AccessLock lock, OperatorHost* host, QWidget* parent = nullptr);
    ~FormPass() override;

    QLineEdit* edit() const { return edit_; }
    QLabel* prompt() const { return prompt_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* cancelButton() const { return cancel_; }
    const AccessLock& lock() const { return lock_; }

    void ButtonChangeClick();
    void ButtonOKClick();
    // Cancel and Esc act only while `ButtonCancel` is enabled (five wrong codes always cancel).
    void reject() override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void editChanged(const QString& text);
    void reopen();

    AccessLock lock_;
    OperatorHost* host_;
    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* change_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool busy_ = false;
    bool forceCancel_ = false;
};

// `checkAccess`: shows the dialog for the group; true unless it ended cancelled.
bool checkAccess(PassGroup group, const std::filesystem::path& folder, const std::string& defaultCode,
                 const std::string& masterCode, OperatorHost* host, QWidget* parent);

}  // namespace z9::ui
