#pragma once
// The re-check run in the window: `sbtAutoRecheck` ("Auto  Recheck") and `btAddingRecheck`
// ("Adding (Z)") on the video data panel `PanelVideoData`, the Edit items `miAutoRecheck`,
// `miRecheck` (Single Recheck), `miAutoRunAdd` (Auto Measure) and `miGoTo`, and the keys A, Z, G, R,
// S, X, F10 and F11. The run itself is the core's (programs/recheck_run.h), on the Station's
// measuring session and link; while it is active (Station::run.automaticRun) the commands that
// change the list are disabled, and Esc, S and the button only ask it to stop.
#include <QObject>
#include <memory>
#include <vector>

#include "programs/recheck_link_host.h"
#include "programs/recheck_run.h"

class QAction;
class QFrame;
class QPushButton;

namespace z9 {
class Station;
}

namespace z9::ui {

class MainWindow;
class FormScanArea;

class RecheckPanel : public QObject {
    Q_OBJECT
public:
    RecheckPanel(MainWindow& window, Station& station);
    ~RecheckPanel() override;

    programs::RecheckRun& run() { return *run_; }
    QPushButton* autoButton() const { return autoButton_; }
    FormScanArea& formScanArea();
    // Re-alignment (keys S and X) and label printing, once their owners provide them.
    void setRealign(programs::RealignHook* hook) { realign_ = hook ? hook : &noRealign_; }
    void setLabels(programs::LabelHook* hook) { run_->labels = hook; }

    // The handlers of the controls and keys.
    void sbtAutoRecheckClick(bool down);
    void miAutoRecheckClick();
    void miRecheckClick();
    void miAutoRunAddClick();
    void miGoToClick();
    void keyR();
    // F10 / F11: the run state back to idle, only when no run loop is active.
    void resetRunState(bool toFirstRow);

    // The commands that change the list (disabled while the run is active).
    static const std::vector<const char*>& listCommands();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Host;
    void buildControls();
    void buildMenu();
    void addKeys();
    void startRun(bool single, int from);
    void setListCommandsEnabled(bool on);
    void releaseButton();
    int selectedPosition() const;
    programs::RecheckSettings settingsNow(bool single) const;

    MainWindow& window_;
    Station& station_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<programs::RecheckRun> run_;
    programs::NoRealign noRealign_;
    programs::RealignHook* realign_ = &noRealign_;
    // The window's own hooks: the Station's automatic re-alignment and the label printer.
    std::unique_ptr<programs::RealignHook> stationRealign_;
    std::unique_ptr<programs::LabelHook> printLabels_;
    FormScanArea* scanArea_ = nullptr;
    QFrame* dataPanel_ = nullptr;
    QPushButton* autoButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QAction* recheckItem_ = nullptr;
    std::vector<QAction*> disabled_;
};

}  // namespace z9::ui
