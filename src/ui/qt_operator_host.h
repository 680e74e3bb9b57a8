#pragma once
// The operator host of the window: the Qt event loop, real message boxes and file dialogs, and the
// status-bar panels of the main window.
#include <functional>

#include <QPointer>
#include <QWidget>

#include "shell/operator_host.h"

namespace z9::ui {

class QtOperatorHost : public OperatorHost {
public:
    // `parent` owns the dialogs; `setPanel` writes a status-bar panel (may be empty).
    explicit QtOperatorHost(QWidget* parent = nullptr, std::function<void(int, const QString&)> setPanel = {});

    void setParentWidget(QWidget* parent) { parent_ = parent; }
    void setPanelWriter(std::function<void(int, const QString&)> f) { setPanel_ = std::move(f); }

    void pumpEvents() override;
    void delayMs(int ms) override;
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    SaveChoice askSaveDiscardCancel(const std::string& text) override;
    void setStatusPanel(int panel, const std::string& text) override;
    std::optional<std::string> pickOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> pickSaveFile(const FileDialogRequest& request) override;
    bool terminating() const override { return terminating_; }
    void setTerminating() override { terminating_ = true; }

private:
    QPointer<QWidget> parent_;
    std::function<void(int, const QString&)> setPanel_;
    bool terminating_ = false;
};

}  // namespace z9::ui
