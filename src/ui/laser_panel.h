#pragma once
// Laser paste thickness in the window: the Laser menu, SpeedButtonLaser on the main panel, the
// teach-and-measure panel PanelLaser with StringGridLaser, the four-base-point panel
// PanelLaserHighOn4Point and the LaserBasicData dialog. The state and every rule are the core's
// (laser::LaserSession, laser::FourBaseSession); this binds them to the controls.
#include <QObject>
#include <memory>

#include "laser/four_base.h"
#include "laser/laser_basic_data.h"
#include "laser/laser_session.h"
#include "laser/link_laser_machine.h"
#include "link/gauge_link.h"
#include "station/station.h"

class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace z9::ui {

class MainWindow;

class LaserPanel : public QObject {
    Q_OBJECT
public:
    LaserPanel(MainWindow& window, Station& station);
    ~LaserPanel() override;

    laser::LaserSession& session() { return *session_; }
    laser::FourBaseSession& fourBase() { return *fourBase_; }
    laser::BasicData& basicData() { return basic_; }
    GaugeLink& gauge() { return *gauge_; }
    QWidget* panel() const { return panel_; }
    QWidget* fourBasePanel() const { return panel4_; }
    QDialog* basicDataDialog() const { return dialog_; }

    // The menu items' handlers.
    void laserTeachingClick();
    void laserHighOn4PointClick();
    void laserBasicDataClick();
    // OK of the basic data dialog: false (and a message) when an edit does not hold a number.
    bool basicDataOk();

private:
    void buildMenu();
    void buildPanel();
    void buildFourBasePanel();
    void buildDialog();
    void addSteps();
    void showRows();
    void showFourBaseRows();
    void autoMeasureToggled(bool down);
    // File dialogs titled and filtered by text id.
    void openFile(int title, int filter, const std::function<bool(const std::string&)>& load);
    void saveFile(int title, int filter, const char* suffix, const std::string& proposed,
                  const std::function<bool(const std::string&)>& save);
    void print(bool fourBase);

    MainWindow& window_;
    Station& station_;
    laser::BasicData basic_;
    std::unique_ptr<GaugeLink> gauge_;
    std::unique_ptr<laser::LinkLaserMachine> machine_;
    std::unique_ptr<laser::LaserSession> session_;
    std::unique_ptr<laser::FourBaseSession> fourBase_;

    QPushButton* speedButtonLaser_ = nullptr;
    QWidget* panel_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* teaching_ = nullptr;
    QPushButton* base_ = nullptr;
    QPushButton* measure_ = nullptr;
    QPushButton* goTo_ = nullptr;
    QPushButton* autoMeasure_ = nullptr;
    QLineEdit* delay_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;  // MemoMultiAverage: the files of a multi-file COA
    QWidget* panel4_ = nullptr;
    QTableWidget* grid4_ = nullptr;
    QPushButton* base4_ = nullptr;
    QPushButton* measure4_ = nullptr;
    QPushButton* save4_ = nullptr;
    QPushButton* print4_ = nullptr;
    QDialog* dialog_ = nullptr;
    std::vector<QLineEdit*> edits_;
};

}  // namespace z9::ui
