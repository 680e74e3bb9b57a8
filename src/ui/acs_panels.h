#pragma once
// The stage error compensation in the window: the axis runs (ACSX, ACSY and the second runs ACSX2,
// ACSY2) in PanelACS, the squareness (ACSA) in PanelACSA, both behind the access lock; the table
// precision report (ACSReportX, ACSReportY) in PanelACSReport with its title dialog FormReportTitle;
// and the glass-ruler standard separation (GlassSTDSeparate). The runs, the files and the report are
// the core's (coords/acs_run.h, coords/acs_report.h, station/acs_site.h); this binds them to the
// controls, on the right side of the video page where the other procedure panels sit.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "coords/acs_report.h"
#include "coords/acs_run.h"
#include "coords/compensation_service.h"
#include "station/acs_site.h"
#include "station/station.h"

class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace z9::ui {

class MainWindow;

class AcsPanels : public QObject {
    Q_OBJECT
public:
    AcsPanels(MainWindow& window, Station& station);
    ~AcsPanels() override;

    // Menu handlers.
    void acsClick(AcsAxis axis, bool secondRun);
    void acsAClick();
    void acsReportClick(AcsAxis axis);
    void glassStdSeparateClick();

    // The wait before each point (ms); the tests on the twin set 0.
    int settleMs = 1000;
    // Runs a modal dialog (FormReportTitle, the separation dialog); tests answer it without a loop.
    std::function<int(QDialog&)> runDialog;

    const PrecisionReport& report() const { return report_; }
    const ReportTitle& reportTitle() const { return title_; }

private:
    void buildMenus();
    void buildRunPanel();
    void buildSquarenessPanel();
    void buildReportPanel();
    void recaption();
    void showPanel(QWidget* panel);
    void showTableState();

    // PanelACS
    void openRun(AcsAxis axis, bool secondRun);
    void secondLineMode();
    void runClick(bool down);
    void okClick();
    void finishClick();
    void cancelClick();
    void abandonRun();
    AcsRun* currentRun() const { return secondLine_ ? run2_.get() : run_.get(); }
    // PanelACSA
    void squarenessCalClick();
    void squarenessOkClick();
    void squarenessCancelClick();
    // PanelACSReport
    void reportRunClick(bool down);
    void reportLoadStdClick();
    void reportSaveClick();
    void reportPrintClick();
    void reportTitleClick();
    void reportCloseClick();
    void fillReportGrid();
    void enableReportOutput(bool on);

    bool eventFilter(QObject* watched, QEvent* event) override;

    MainWindow& window_;
    Station& station_;
    CompensationService service_;

    // PanelACS
    QWidget* runPanel_ = nullptr;
    QLabel *runTitle_ = nullptr, *runPrompt_ = nullptr, *runStartLabel_ = nullptr, *runEndLabel_ = nullptr,
           *runIntervalLabel_ = nullptr, *runErrorLabel_ = nullptr;
    QLineEdit *runStart_ = nullptr, *runEnd_ = nullptr, *runInterval_ = nullptr, *runError_ = nullptr;
    QPushButton *runDo_ = nullptr, *runOk_ = nullptr, *runFinish_ = nullptr, *runCancel_ = nullptr;
    QProgressBar* runProgress_ = nullptr;
    AcsAxis runAxis_ = AcsAxis::X;
    bool secondMode_ = false;  // opened by ACSX2 / ACSY2
    bool secondLine_ = false;  // the second line of ACSX / ACSY after "Yes"
    std::unique_ptr<AcsRun> run_, run2_;
    std::unique_ptr<StationAcsSite> site_;
    bool closing_ = false;
    bool busy_ = false;  // a run is measuring

    // PanelACSA
    QWidget* squarePanel_ = nullptr;
    QLabel *squareTitle_ = nullptr, *squareText_ = nullptr, *squareCurrent_ = nullptr, *squareResult_ = nullptr;
    QPushButton *squareCal_ = nullptr, *squareOk_ = nullptr, *squareCancel_ = nullptr;
    std::optional<double> squareValue_;
    bool squareOpen_ = false;

    // PanelACSReport
    QWidget* reportPanel_ = nullptr;
    QLabel *reportTitleLabel_ = nullptr, *reportStartLabel_ = nullptr, *reportEndLabel_ = nullptr,
           *reportIntervalLabel_ = nullptr, *reportUnit_ = nullptr;
    QLineEdit *reportStart_ = nullptr, *reportEnd_ = nullptr, *reportInterval_ = nullptr;
    QPushButton *reportDo_ = nullptr, *reportSave_ = nullptr, *reportPrint_ = nullptr, *reportLoadStd_ = nullptr,
                *reportTitleButton_ = nullptr, *reportClose_ = nullptr;
    QProgressBar* reportProgress_ = nullptr;
    QTableWidget* reportGrid_ = nullptr;
    AcsAxis reportAxis_ = AcsAxis::X;
    std::unique_ptr<StationAcsSite> reportSite_;
    PrecisionReport report_;
    ReportTitle title_;
};

}  // namespace z9::ui
