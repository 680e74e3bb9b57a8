#pragma once
// The machine link in the main window: the main timer ClockTimer driving the Station's
// MainTimerCycle, the position labels (LabelX, LabelY, LabelZ, LabelC), the stored-position buttons
// btGo1…btGo8, ButtonOriginPoint, the light panel, the menu items Go Home and working start. The
// controller link, coordinates and lights are the Station's.
#include <QObject>
#include <array>
#include <string>

#include "station/station.h"

class QLabel;
class QPushButton;
class QTimer;
class QAction;
class QTabWidget;

namespace z9::ui {

class MainWindow;
class LightPanelWidget;

class LinkPanel : public QObject {
    Q_OBJECT
public:
    LinkPanel(MainWindow& window, Station& station);
    ~LinkPanel() override;

    QTimer* clockTimer() const { return clockTimer_; }

    // Handlers.
    void goHomeClick();
    void btGoMouseRight(int tag);  // right press: store
    void btGoClick(int tag);       // click: move there
    void showHints();
    void miWorkStartClick();
    void miGotoWorkStartClick();
    void miAutoGotoWorkStartClick();
    void buttonOriginPointClick();

    // What the Station shows here.
    void showPosition(const PositionTexts& t);
    void showLabelC(const std::string& text);
    void showLights();
    void drawHomingText(const std::string& line1, const std::string& line2);
    void hideHomingText();
    void startClock();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void addSteps();
    void placeLights();
    void fitCorner();

    MainWindow& window_;
    Station& station_;
    QTimer* clockTimer_ = nullptr;
    QLabel* labelX_ = nullptr;
    QLabel* labelY_ = nullptr;
    QLabel* labelZ_ = nullptr;
    QLabel* labelC_ = nullptr;
    QLabel* homingText_ = nullptr;
    std::array<QPushButton*, 8> goButtons_{};
    QAction* autoGotoWorkStart_ = nullptr;
    LightPanelWidget* lights_ = nullptr;
    QTabWidget* lightsOrEdges_ = nullptr;  // made when a light is fitted
};

}  // namespace z9::ui
