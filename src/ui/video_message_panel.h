#pragma once
// The measuring panel `PanelVideoMessage` of the video tab: kind name, prompt, result and the
// buttons OK, Cancel and Retry. It only shows the procedure's panel state and forwards the clicks.
#include <QFrame>
#include <functional>

#include "measure/procedure.h"

class QLabel;
class QPushButton;

namespace z9::ui {

class VideoMessagePanel : public QFrame {
    Q_OBJECT
public:
    explicit VideoMessagePanel(QWidget* parent);

    // Shows the state: visibility, colour, texts and the buttons' enabled states.
    void showState(const measure::PanelState& state);

    std::function<void()> okClicked;      // btVedioMOKClick
    std::function<void()> cancelClicked;  // btVedioMCancelClick
    std::function<void()> retryClicked;   // btVedioMRetryClick

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* retryButton() const { return retry_; }

private:
    QLabel* kind_ = nullptr;    // lbMeasureType
    QLabel* prompt_ = nullptr;  // lbVedioM
    QLabel* result_ = nullptr;  // lbVideoM1
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* retry_ = nullptr;
};

}  // namespace z9::ui
