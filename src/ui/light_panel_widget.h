#pragma once
// The light adjuster controls beside the video: gbLight with the top bar pbLight, cbtInner and
// btTopLightFull; the section buttons cbt1…cbt8; the bottom bar pb_cbt7 and btDownLightFull. Mouse
// positions and clicks go to the core LightPanel; the controls show ControllerLink::lights.
#include <QWidget>
#include <array>

class QProgressBar;
class QPushButton;

namespace z9 {
class ControllerLink;
class LightPanel;
}  // namespace z9

namespace z9::ui {

class LightPanelWidget : public QWidget {
    Q_OBJECT
public:
    LightPanelWidget(ControllerLink& link, LightPanel& panel, QWidget* parent);
    // Shows the stored levels, the section colours and which controls are fitted.
    void showLights();
    // The hints of the bars and buttons in the current language (again after a language switch).
    void showHints();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControllerLink& link_;
    LightPanel& panel_;
    QWidget* group_ = nullptr;
    QProgressBar* top_ = nullptr;
    QProgressBar* bottom_ = nullptr;
    QPushButton* inner_ = nullptr;
    QPushButton* topFull_ = nullptr;
    QPushButton* bottomFull_ = nullptr;
    std::array<QPushButton*, 8> sections_{};
};

}  // namespace z9::ui
