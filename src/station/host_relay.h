#pragma once
// An operator host that passes every call to another one, which can be exchanged while the program
// runs (a test puts its scripted host in place of the window's dialogs). The Station hands this one
// to every subsystem, so nobody keeps a host that has been exchanged.
#include <functional>

#include "shell/operator_host.h"

namespace z9 {

class HostRelay : public OperatorHost {
public:
    explicit HostRelay(OperatorHost& target) : target_(&target) {}
    void setTarget(OperatorHost& target) { target_ = &target; }
    OperatorHost& target() const { return *target_; }
    // Where status-bar texts are shown besides the target (the window's status bar).
    std::function<void(int, const std::string&)> panels;

    void pumpEvents() override { target_->pumpEvents(); }
    void delayMs(int ms) override { target_->delayMs(ms); }
    void showMessage(const std::string& text) override { target_->showMessage(text); }
    bool askYesNo(const std::string& text) override { return target_->askYesNo(text); }
    SaveChoice askSaveDiscardCancel(const std::string& text) override { return target_->askSaveDiscardCancel(text); }
    void setStatusPanel(int panel, const std::string& text) override {
        if (panels) panels(panel, text);
        target_->setStatusPanel(panel, text);
    }
    std::optional<std::string> pickOpenFile(const FileDialogRequest& r) override { return target_->pickOpenFile(r); }
    std::optional<std::string> pickSaveFile(const FileDialogRequest& r) override { return target_->pickSaveFile(r); }
    bool terminating() const override { return target_->terminating(); }
    void setTerminating() override { target_->setTerminating(); }

private:
    OperatorHost* target_;
};

}  // namespace z9
