#pragma once
// The machine link in the main window: the controller link and the coordinate model of the run, the
// main timer ClockTimer driving MainTimerCycle, the position labels (LabelX, LabelY, LabelZ,
// LabelC), the stored-position buttons btGo1…btGo8, ButtonOriginPoint, the light panel, the menu
// items Go Home and working start, and the start-up and shutdown steps (light channel, lights off,
// handshake, compensation tables, "Go Home" question, lights off and channels closed at the end).
// With --simulate it starts the in-process simulated machine and connects to it through its ptys
// with the ordinary serial code.
//
//   LinkPanel* p = LinkPanel::of(window);
//   p->link().moveToXY(x, y);   p->coords().workX;   p->machine();  // null without --simulate
#include <QObject>
#include <array>
#include <memory>

#include "coords/coordinate_model.h"
#include "link/controller_link.h"
#include "link/light_panel.h"
#include "link/link_view.h"
#include "link/main_timer_cycle.h"
#include "link/position_commands.h"
#include "shell/operator_host.h"

class QLabel;
class QPushButton;
class QTimer;
class QAction;

namespace z9::sim {
class SimulatedMachine;
}

namespace z9::ui {

class MainWindow;
class LightPanelWidget;

class LinkPanel : public QObject, public LinkView {
    Q_OBJECT
public:
    explicit LinkPanel(MainWindow& window);
    ~LinkPanel() override;
    static LinkPanel* of(const MainWindow& window);

    ControllerLink& link() { return *link_; }
    CoordinateModel& coords() { return coords_; }
    PositionCommands& positionCommands() { return *commands_; }
    StoredPositions& storedPositions() { return stored_; }
    MainTimerCycle& timerCycle() { return *timer_; }
    QTimer* clockTimer() const { return clockTimer_; }
    sim::SimulatedMachine* machine() const { return machine_.get(); }
    LightPanel& lightPanel() { return *lightPanel_; }

    // Handlers.
    void goHomeClick();
    void btGoMouseRight(int tag);  // right press: store
    void btGoClick(int tag);       // click: move there
    void miWorkStartClick();
    void miGotoWorkStartClick();
    void miAutoGotoWorkStartClick();
    void buttonOriginPointClick();
    // Copies the configuration's link, scale and light values into the core state.
    void applyConfig();

    // LinkView.
    void showPosition(const PositionTexts& t) override;
    void setGotoButtonsEnabled(bool on) override;
    void lightsChanged() override;
    void showVideoPage() override;
    void drawHomingText(const std::string& line1, const std::string& line2) override;
    void redrawOverlay() override;
    void releaseLaserAutoButton() override;
    void stopAutomaticRun() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class WindowHost;
    void buildControls();
    void buildMenu();
    void addSteps();
    bool startSimulation();
    void storeToConfig();
    void loadCompensationTables();
    bool automaticRunActive() const;

    MainWindow& window_;
    std::unique_ptr<WindowHost> host_;
    CoordinateModel coords_;
    std::unique_ptr<ControllerLink> link_;
    std::unique_ptr<LightPanel> lightPanel_;
    StoredPositions stored_;
    std::unique_ptr<PositionCommands> commands_;
    std::unique_ptr<MainTimerCycle> timer_;
    std::unique_ptr<sim::SimulatedMachine> machine_;
    QTimer* clockTimer_ = nullptr;
    QLabel* labelX_ = nullptr;
    QLabel* labelY_ = nullptr;
    QLabel* labelZ_ = nullptr;
    QLabel* labelC_ = nullptr;
    QLabel* homingText_ = nullptr;
    std::array<QPushButton*, 8> goButtons_{};
    QAction* autoGotoWorkStart_ = nullptr;
    LightPanelWidget* lights_ = nullptr;
};

// Creates the link panel on the window (one line in installWindowExtensions).
void installLinkPanel(MainWindow& window);

// The program turns the machine link on before it creates its window. Windows created without it
// (most window tests) keep the controls but run no link steps: no light channel, no handshake, no
// main timer, no "Go Home" question.
void setMachineLinkEnabled(bool on);
bool machineLinkEnabled();

}  // namespace z9::ui
