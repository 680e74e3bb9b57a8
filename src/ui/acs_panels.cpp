/*
 * Builds and drives three tool panels on the video tab, plus a small dialog, all reached from the
 * calibration menu: the axis-compensation run (PanelACS), the squareness from two diagonals
 * (PanelACSA) and the precision report (PanelACSReport). Each panel works on the shared Station:
 * its coordinate model, measure list, host and calibration. A StationAcsSite moves and measures,
 * while AcsRun, the squareness service and PrecisionReport do the arithmetic and the file writing.
 * Panels are opened through showPanel and closed through the window's closeAllPanels with closing_
 * set. A Hide event with closing_ clear means another command closed the panel, so its work is
 * abandoned and the files' values come back.
 */
#include "ui/acs_panels.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "coords/acs_squareness.h"
#include "data/big5.h"
#include "data/kinds.h"
#include "reports/paged_document.h"
#include "reports/precision_report_page.h"
#include "shell/atomic_file.h"
#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/print_menu.h"
#include "ui/tool_panel.h"

namespace z9::ui {

namespace {

// Text ids of the menu items, the panels' own captions and the fixed messages.
constexpr int kMenuAcsX = 1851, kMenuAcsY = 1852, kMenuAcsX2 = 1853, kMenuAcsY2 = 1854, kMenuAcsA = 1855,
              kMenuReportX = 1856, kMenuReportY = 1857, kMenuSeparate = 1850;
// Captions and prompts of the three panels. The run and report titles and prompts use the literal
// ids 4014–4021 and 4030–4031 in recaption.
constexpr int kStartId = 4800, kEndId = 4801, kIntervalId = 4802, kErrorId = 4803, kRunId = 4804, kFinishId = 4805,
              kCancelId = 4806, kSquareTitleId = 4807, kCalculateId = 4808, kSquareResultId = 4809, kUnitId = 4810,
              kSaveId = 4811, kPrintId = 4812, kLoadStdId = 4813, kTitleId = 4814, kCloseId = 4815,
              kStdFileId = 4816, kStartMarkId = 4817, kSuffixId = 4818, kSquareCurrentId = 4819,
              kSquarePromptId = 4820;
// Dialog-button captions shared with other windows' OK and Cancel.
constexpr int kOkId = 2003, kCancelDialogId = 2002;
constexpr int kCantOpenFileId = 6400, kTablesFirstId = 6401, kSquareRefusedId = 6402, kClearListId = 6403,
              kNoFileNameId = 6404, kNoStandardFileId = 6405, kCantLoadStandardId = 6406, kCantWriteStandardId = 6407,
              kLoadStdTitleId = 6408, kSaveReportTitleId = 6409, kOpenStandardTitleId = 6410,
              kCantWriteSquarenessId = 6411, kStandardWrittenId = 6412;

// A text of the current language as a std::string, for the host's message boxes.
std::string str(int id) { return tx(id).toStdString(); }



// Every button made here is 28 pixels high; only the width varies. The object name lets the window
// and tests find it by name.
QPushButton* button(QWidget* parent, const char* name, int x, int y, int w = 140) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 28);
    return b;
}

// A null name leaves the object name unset; this is used for caption labels nothing needs to find.
// Word wrap lets long translated prompts take several lines inside the fixed height.
QLabel* label(QWidget* parent, const char* name, int x, int y, int w = 296, int h = 22) {
    auto* l = new QLabel(parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    return l;
}

// The bold caption in the panel's top strip, spanning the same 296-pixel width as the prompts
// below it.
QLabel* titleLabel(QWidget* parent, const char* name) {
    QLabel* t = label(parent, name, 4, 2, 296, 22);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    return t;
}

// Line edits are 24 pixels high, so they sit 2 pixels lower than a 28-pixel button in the same
// row.
QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w = 70) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 24);
    return e;
}

// Only the palette's Window role is changed. Each panel's colour tells the operator which axis and
// which kind of run is open.
void setColour(QWidget* w, QColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// The release of a toggle button without its clicked signal.
void release(QPushButton* b) {
    // With signals blocked, unchecking the button does not fire clicked(false). A programmatic
    // release therefore does not reach runClick or reportRunClick as if the operator had stopped
    // the run.
    const QSignalBlocker block(b);
    b->setChecked(false);
}

// A line edit that asks for a file on double-click.
class FileEdit : public QLineEdit {
public:
    // Set by the owner of the edit; an unset handler makes a double-click do nothing.
    std::function<void()> onDoubleClick;
    using QLineEdit::QLineEdit;

protected:
    // Replaces the base double-click handling completely, so the double-click only runs the
    // handler.
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (onDoubleClick) onDoubleClick();
    }
};

}  // namespace

// The squareness and compensation files are handled through a service rooted at the home folder's
// CAL file. runDialog is a hook so a modal dialog can be run some other way than exec(). The
// panels must exist before buildMenus and recaption, because recaption writes into every panel's
// widgets.
AcsPanels::AcsPanels(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station), service_(station.home.file("CAL")) {
    // The object name lets other code find this object by name.
    setObjectName(QStringLiteral("AcsPanels"));
    // Both dialogs here go through this hook, and the ok handler of the separate dialog relies on
    // it returning only when the dialog is finished.
    runDialog = [](QDialog& d) { return d.exec(); };
    buildRunPanel();
    buildSquarenessPanel();
    buildReportPanel();
    buildMenus();
    // Gives the menu items their first texts; buildMenus adds them with empty ones.
    recaption();
    // Without a language menu the captions keep the language they were built in.
    if (auto* lang = window_.findChild<LanguageMenu*>())
        connect(lang, &LanguageMenu::languageChanged, this, [this] { recaption(); });
}

// Defaulted here so the unique_ptr members can be destroyed where their types are complete.
AcsPanels::~AcsPanels() = default;

// ---------------------------------------------------------------- menus and captions

void AcsPanels::buildMenus() {
    // The calibration menu is made if it does not exist yet; the third argument gives the window a
    // menu name to place it against.
    QMenu* c = window_.ensureMenu(QStringLiteral("miCalibration"), caption("miCalibration"), QStringLiteral("miSystem"));
    c->addSeparator();
    // Each item is created with an empty caption and bound to this object, so the connection ends
    // when AcsPanels is destroyed.
    auto item = [this, c](const char* name, std::function<void()> f) {
        connect(window_.addMenuItem(c, QString::fromLatin1(name), QString()), &QAction::triggered, this, std::move(f));
    };
    item("ACSX", [this] { acsClick(AcsAxis::X, false); });
    item("ACSY", [this] { acsClick(AcsAxis::Y, false); });
    item("ACSX2", [this] { acsClick(AcsAxis::X, true); });
    item("ACSY2", [this] { acsClick(AcsAxis::Y, true); });
    item("ACSA", [this] { acsAClick(); });
    c->addSeparator();
    item("ACSReportX", [this] { acsReportClick(AcsAxis::X); });
    item("ACSReportY", [this] { acsReportClick(AcsAxis::Y); });
    item("GlassSTDSeparate", [this] { glassStdSeparateClick(); });
}

// Reapplies every caption in the current language; it is safe to call at any time because it
// touches only texts.
void AcsPanels::recaption() {
    const std::pair<const char*, int> items[] = {{"ACSX", kMenuAcsX},       {"ACSY", kMenuAcsY},
                                                 {"ACSX2", kMenuAcsX2},     {"ACSY2", kMenuAcsY2},
                                                 {"ACSA", kMenuAcsA},       {"ACSReportX", kMenuReportX},
                                                 {"ACSReportY", kMenuReportY}, {"GlassSTDSeparate", kMenuSeparate}};
    // Items the window does not know are skipped.
    for (const auto& [name, id] : items)
        if (QAction* a = window_.action(QString::fromLatin1(name))) a->setText(tx(id));
    // PanelACS
    if (run_ || secondMode_) {
        // A second run of the table and the second line of a first run share the same texts.
        // Example: Y axis with secondLine_ set gives title 4017 and prompt 4021.
        const bool second = secondMode_ || secondLine_;
        const bool x = runAxis_ == AcsAxis::X;
        // Title and prompt are only rewritten while a run is open or a second-run mode is set;
        // otherwise they keep their last texts.
        runTitle_->setText(tx(x ? (second ? 4016 : 4014) : (second ? 4017 : 4015)));
        runPrompt_->setText(tx(x ? (second ? 4020 : 4018) : (second ? 4021 : 4019)));
    }
    runStartLabel_->setText(tx(kStartId));
    runEndLabel_->setText(tx(kEndId));
    runIntervalLabel_->setText(tx(kIntervalId));
    runErrorLabel_->setText(tx(kErrorId));
    runDo_->setText(tx(kRunId));
    runFinish_->setText(tx(kFinishId));
    runCancel_->setText(tx(kCancelId));
    // PanelACSA
    squareTitle_->setText(tx(kSquareTitleId));
    squareText_->setText(tx(kSquarePromptId));
    squareCal_->setText(tx(kCalculateId));
    squareOk_->setText(tx(kOkId));
    squareCancel_->setText(tx(kCancelDialogId));
    // PanelACSReport
    reportTitleLabel_->setText(tx(reportAxis_ == AcsAxis::X ? 4030 : 4031));
    reportStartLabel_->setText(tx(kStartId));
    reportEndLabel_->setText(tx(kEndId));
    reportIntervalLabel_->setText(tx(kIntervalId));
    reportUnit_->setText(tx(kUnitId));
    reportDo_->setText(tx(kRunId));
    reportSave_->setText(tx(kSaveId));
    reportPrint_->setText(tx(kPrintId));
    reportLoadStd_->setText(tx(kLoadStdId));
    reportTitleButton_->setText(tx(kTitleId));
    reportClose_->setText(tx(kCloseId));
    // The first header stays as written, the other three follow the language.
    reportGrid_->setHorizontalHeaderLabels({QStringLiteral("NO."), tx(4065), tx(4066), tx(4067)});
}

// Closing the other panels first keeps one procedure panel visible at a time. closing_ marks the
// Hide events this causes as our own, so eventFilter does not abandon work because of them.
void AcsPanels::showPanel(QWidget* p) {
    window_.showVideoTab();
    closing_ = true;
    window_.closeAllPanels();
    closing_ = false;
    p->show();
    p->raise();
}

// Status panels 7 and 8 show which tables are in use.
void AcsPanels::showTableState() {
    // An empty text clears the panel, so a cancelled or unloaded table disappears from the status
    // bar.
    station_.host().setStatusPanel(7, station_.coords.tableX.active() ? "X" : "");
    station_.host().setStatusPanel(8, station_.coords.tableY.active() ? "Y" : "");
}

// Watches the three panels, which install this filter in their build functions. The base class's
// answer is always returned, so the Hide still takes its normal course.
bool AcsPanels::eventFilter(QObject* watched, QEvent* event) {
    // A panel closed by another command abandons what it held: the run's tables and the squareness
    // come back from the files (once the command that closed it has run, never inside a run).
    if (event->type() == QEvent::Hide && !closing_) {
        // buttonDown is dropped at once so an ongoing measurement stops after its current point.
        if (watched == runPanel_ && run_) {
            if (site_) site_->buttonDown = false;
            // The abandon is deferred to after the current event. It is skipped while busy_ is set
            // (inside measureBand, where runClick handles the hidden panel itself) or when the
            // panel was shown again meanwhile.
            QTimer::singleShot(0, this, [this] {
                if (run_ && !busy_ && !runPanel_->isVisible()) abandonRun();
            });
        }
        // Same deferral for the squareness: cancelling reloads the squareness from the file, which
        // acsAClick had zeroed in memory.
        if (watched == squarePanel_ && squareOpen_)
            QTimer::singleShot(0, this, [this] {
                if (squareOpen_ && !squarePanel_->isVisible()) squarenessCancelClick();
            });
        // The report keeps its results when hidden; only its measurement is told to stop.
        if (watched == reportPanel_ && reportSite_) reportSite_->buttonDown = false;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- PanelACS

void AcsPanels::buildRunPanel() {
    // All three panels are children of the video tab, where the live picture is visible during
    // measuring.
    QWidget* tab = window_.videoTab();
    runPanel_ = makeToolPanel(tab, "PanelACS");
    runTitle_ = titleLabel(runPanel_, "LabelACSTitle");
    runPrompt_ = label(runPanel_, "LabelACSPrompt", 4, 26, 296, 66);
    runPrompt_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    runStartLabel_ = label(runPanel_, nullptr, 4, 98, 120);
    runStart_ = edit(runPanel_, "EditACSStart", 130, 96);
    runEndLabel_ = label(runPanel_, nullptr, 4, 126, 120);
    runEnd_ = edit(runPanel_, "EditACSEnd", 130, 124);
    runIntervalLabel_ = label(runPanel_, nullptr, 4, 154, 120);
    runInterval_ = edit(runPanel_, "EditACSInterval", 130, 152);
    // The default interval, used with the default range 0–600 that openRun sets.
    runInterval_->setText(QStringLiteral("10"));
    runDo_ = button(runPanel_, "SpeedButtonACSDo", 4, 186, 140);
    // The Do button is a toggle: pressing starts a measured band and releasing it stops the band
    // after its current point.
    runDo_->setCheckable(true);
    runProgress_ = new QProgressBar(runPanel_);
    runProgress_->setObjectName(QStringLiteral("ProgressACS"));
    runProgress_->setGeometry(152, 188, 148, 24);
    // Shows "done / total" once runClick sets the range to the band's point count.
    runProgress_->setFormat(QStringLiteral("%v / %m"));
    runErrorLabel_ = label(runPanel_, nullptr, 4, 224, 120);
    runError_ = edit(runPanel_, "EditACSError", 130, 222, 170);
    // Read only: the last measured point's error is written here by the progress callback.
    runError_->setReadOnly(true);
    runError_->setText(QStringLiteral("0"));
    runOk_ = button(runPanel_, "ButtonACSOK", 4, 290, 140);
    runFinish_ = button(runPanel_, "ButtonACSFinish", 156, 290, 140);
    runCancel_ = button(runPanel_, "ButtonACSCancel", 156, 356, 140);
    connect(runDo_, &QPushButton::clicked, this, [this](bool down) { runClick(down); });
    connect(runOk_, &QPushButton::clicked, this, [this] { okClick(); });
    connect(runFinish_, &QPushButton::clicked, this, [this] { finishClick(); });
    connect(runCancel_, &QPushButton::clicked, this, [this] { cancelClick(); });
    // Hide events of this panel reach eventFilter, and the window treats it as a procedure panel.
    runPanel_->installEventFilter(this);
    window_.registerProcedurePanel(runPanel_);
}

// A run already open is always abandoned first, even if the access check then refuses. Its tables
// come back from the files before anything new starts.
void AcsPanels::acsClick(AcsAxis axis, bool secondRun) {
    if (run_) abandonRun();
    if (!window_.checkAccess(PassGroup::Compensation)) return;  // a cancelled lock changes nothing
    const CompensationTable& own = axis == AcsAxis::X ? station_.coords.tableX : station_.coords.tableY;
    // A second run refines an existing table, so it needs that axis's table to be active;
    // otherwise message 6050 and nothing opens.
    if (secondRun && !own.active()) {
        station_.host().showMessage(str(6050));
        return;
    }
    openRun(axis, secondRun);
}

// Builds a fresh site and run for the axis, and replaces whatever a previous run left in site_ and
// run_.
void AcsPanels::openRun(AcsAxis axis, bool secondRun) {
    runAxis_ = axis;
    secondMode_ = secondRun;
    secondLine_ = false;
    run2_.reset();
    site_ = std::make_unique<StationAcsSite>(station_, axis);
    site_->drawTrace = true;
    site_->buttonDown = false;
    // The site is set up before the run begins, so the run starts from a prepared stage.
    site_->setUp();
    run_ = std::make_unique<AcsRun>(axis, service_, station_.coords, secondRun);
    const CompensationTable& own = axis == AcsAxis::X ? station_.coords.tableX : station_.coords.tableY;
    // A second run measures as many points as the table already holds per band.
    const int secondPoints = secondRun ? own.pointsPerBand() : 0;
    run_->begin();
    showTableState();
    runStart_->setText(QStringLiteral("0"));
    // The end mark follows the table at the default interval of 10. Example: 61 points per band
    // gives (61 − 1) × 10 = 600. A first run defaults to 0–600.
    runEnd_->setText(secondRun ? QString::number((secondPoints - 1) * 10) : QStringLiteral("600"));
    runError_->setText(QStringLiteral("0"));
    // A 0–1 range with hidden text shows an empty bar until a band starts.
    runProgress_->setRange(0, 1);
    runProgress_->setValue(0);
    runProgress_->setTextVisible(false);
    runOk_->setText(QString::fromStdString(run_->okCaption()));
    // OK stays disabled until a band has been measured; runClick enables it.
    runOk_->setEnabled(false);
    runDo_->setEnabled(true);
    release(runDo_);
    const bool x = axis == AcsAxis::X;
    // X first run and Y second run share the same green. A second run of X is olive; a first run
    // of Y is cyan.
    setColour(runPanel_, secondRun ? (x ? QColor(216, 223, 162) : QColor(181, 255, 181))
                                   : (x ? QColor(181, 255, 181) : QColor(0, 255, 255)));
    // recaption must follow the mode fields just set, because it picks the title by them.
    recaption();
    showPanel(runPanel_);
}

// Entered only from runClick, after the first band of a first run was accepted. From here on,
// currentRun() decides which run the next bands go to.
void AcsPanels::secondLineMode() {
    // "Yes" to the second line: the band just measured is kept and the next run measures the
    // second line (ACSDataX2.TXT / ACSDataY2.TXT at Finish), with as many points.
    secondLine_ = true;
    // run2_ is a second-run AcsRun on the same axis; finishClick writes it only after run_ has
    // written its table.
    run2_ = std::make_unique<AcsRun>(runAxis_, service_, station_.coords, true);
    run2_->begin();
    const bool x = runAxis_ == AcsAxis::X;
    setColour(runPanel_, x ? QColor(216, 223, 162) : QColor(181, 255, 181));
    runOk_->setText(QString::fromStdString(run2_->okCaption()));
    recaption();
}

// Pressing measures one band over the range in the edits; releasing stops the site. This is a
// synchronous call: the band is measured inside this function and the event loop must keep
// delivering the release for the stop to work.
void AcsPanels::runClick(bool down) {
    if (!run_ || !site_) return;
    if (!down) {  // released: the run stops after its current point
        site_->buttonDown = false;
        site_->stop();
        return;
    }
    AcsRun& run = *currentRun();
    // Every early failure releases the toggle without a signal and stops the site, so the button
    // never stays down.
    auto refuse = [&](const std::string& message) {
        release(runDo_);
        site_->buttonDown = false;
        site_->stop();
        station_.host().showMessage(message);
    };
    // The false flag and kMaxRulerPoints are the run's limits; the report panel passes true and
    // kMaxReportPoints. Any bad range gives message 6037.
    AcsRange range;
    std::string why;
    if (!parseAcsRange(runStart_->text().toStdString(), runEnd_->text().toStdString(),
                       runInterval_->text().toStdString(), false, kMaxRulerPoints, range, &why))
        return refuse(str(6037));
    // The standard of the glass ruler; without one the marks are where the interval puts them.
    GlassStandard standard;
    bool haveStandard = false;
    FileDialogRequest request;
    request.title = str(kLoadStdTitleId);
    request.folder = station_.home.root().string();
    request.filter = "*.TXT (*.TXT *.txt)";
    // Cancelling the file dialog is not an error: the band runs without a standard. A standard
    // that fails to load is reported, and the band still runs without it.
    if (const auto file = station_.host().pickOpenFile(request)) {
        const StandardLoad load = readGlassStandard(*file, standard);
        if (load.ok)
            haveStandard = true;
        else
            station_.host().showMessage(str(load.textId) + " " + load.detail);
    }
    // The current camera calibration gives the pixel scales used to measure each mark.
    const auto& cal = station_.calibration.current();
    site_->buttonDown = true;
    // busy_ holds off the deferred abandon in eventFilter until measureBand returns.
    busy_ = true;
    runOk_->setEnabled(false);
    // Example: start 0, end 600, interval 10 gives range.points() points, and the bar counts up to
    // that number.
    runProgress_->setRange(0, range.points());
    runProgress_->setValue(0);
    runProgress_->setTextVisible(true);
    const AcsBand band = run.measureBand(*site_, range, cal.calX, cal.calY, haveStandard ? &standard : nullptr, settleMs,
                                         [this](const AcsPoint& p) {
                                             // The label shows the point's index and its errorUm
                                             // divided by 1000 with four decimals. Example: index
                                             // 5, errorUm 1234 gives "5) 1.2340".
                                             runError_->setText(QString::number(p.index) + cNumber(") %.4f", p.errorUm / 1000.0));
                                             runProgress_->setValue(p.index + 1);
                                         });
    busy_ = false;
    // buttonDown becomes false during the band only when the operator released Do or the panel was
    // hidden. This tells a stop apart from a failure.
    const bool released = !site_->buttonDown;
    site_->buttonDown = false;
    release(runDo_);
    site_->clearTrace();
    // The panel was hidden while busy_ held off eventFilter's abandon, so the abandon happens
    // here.
    if (!runPanel_->isVisible()) {  // closed by another command during the run
        abandonRun();
        return;
    }
    if (!band.ok) {
        // A band stopped by releasing the button, with no text id, fails silently. Every other
        // failure is shown, with the text id's message first when one is set.
        if (!released || band.textId != 0)
            station_.host().showMessage(band.textId ? str(band.textId) + "\n" + band.failure : band.failure);
        return;
    }
    // Only a first run that is not yet on its second line offers the second line (6054). Accepting
    // the band here is what the OK button would otherwise do.
    if (!secondMode_ && !secondLine_ && station_.host().askYesNo(str(6054))) {
        if (!run.acceptBand(&why)) {
            station_.host().showMessage(why);
            return;
        }
        secondLineMode();
        return;
    }
    // Without a second line, the operator confirms the band with OK. Only a plain first run gets
    // the per-axis hint 6038 or 6039.
    site_->stop();
    runOk_->setEnabled(true);
    if (!secondMode_ && !secondLine_) station_.host().showMessage(str(runAxis_ == AcsAxis::X ? 6038 : 6039));
}

// Accepts the measured band into the current run; a refusal is shown and leaves OK enabled for
// another try.
void AcsPanels::okClick() {
    if (!run_) return;
    AcsRun& run = *currentRun();
    std::string why;
    if (!run.acceptBand(&why)) {
        station_.host().showMessage(why);
        return;
    }
    runOk_->setText(QString::fromStdString(run.okCaption()));
    runOk_->setEnabled(false);
    // In both second-run modes only one band is measured, so Do stays disabled after the band is
    // accepted.
    runDo_->setEnabled(!(secondMode_ || secondLine_));  // a second line keeps one band
}

// Writes the run's results and closes the panel. Example: a first run with a second line writes
// the main table first and then the second line, which is skipped if the first write failed.
void AcsPanels::finishClick() {
    if (!run_) return;
    std::string why;
    bool ok = run_->finish(&why);
    // The second line after the main table: its file is written once the table it belongs to is.
    if (ok && run2_) ok = run2_->finish(&why);
    if (!ok) station_.host().showMessage(str(kCantOpenFileId) + "\n" + why);
    // Messages from reloading the tables come from the run that finished last. The runs are
    // dropped before closing, so the Hide of the panel finds no run to abandon.
    for (const auto& m : (run2_ ? run2_ : run_)->reloadMessages()) station_.host().showMessage(m.text());
    run_.reset();
    run2_.reset();
    closing_ = true;
    window_.closeAllPanels();
    closing_ = false;
    // site_ is set by openRun, which every path to this button goes through.
    site_->clearTrace();
    showTableState();
    station_.view().redrawOverlay();
}

// closeAllPanels comes before the abandon, under closing_, so the Hide does not queue a second
// abandon.
void AcsPanels::cancelClick() {
    closing_ = true;
    window_.closeAllPanels();
    closing_ = false;
    abandonRun();
}

// Cancels both runs, the second line first, and drops them. It can be called with nothing open,
// because every step checks its object.
void AcsPanels::abandonRun() {
    if (site_) {
        site_->buttonDown = false;
        site_->stop();
        site_->clearTrace();
    }
    release(runDo_);
    // Cancelling hands the tables back to their file state, which showTableState then reflects.
    if (run2_) run2_->cancel();
    if (run_) run_->cancel();
    run_.reset();
    run2_.reset();
    secondLine_ = false;
    showTableState();
}

// ---------------------------------------------------------------- PanelACSA

void AcsPanels::buildSquarenessPanel() {
    QWidget* tab = window_.videoTab();
    squarePanel_ = makeToolPanel(tab, "PanelACSA");
    // The squareness panel has one fixed colour, unlike the run and report panels.
    setColour(squarePanel_, QColor(181, 255, 181));
    squareTitle_ = titleLabel(squarePanel_, "LabelACSATitle");
    squareText_ = label(squarePanel_, "LabelACSAPrompt", 4, 26, 296, 88);
    squareText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    squareCurrent_ = label(squarePanel_, "LabelACSACurrent", 4, 120, 296, 22);
    squareResult_ = label(squarePanel_, "LabelACSAResult", 4, 182, 296, 22);
    squareCal_ = button(squarePanel_, "ButtonACSACal", 4, 150, 140);
    squareOk_ = button(squarePanel_, "ButtonACSAOK", 4, 356, 140);
    squareCancel_ = button(squarePanel_, "ButtonACSACancel", 156, 356, 140);
    connect(squareCal_, &QPushButton::clicked, this, [this] { squarenessCalClick(); });
    connect(squareOk_, &QPushButton::clicked, this, [this] { squarenessOkClick(); });
    connect(squareCancel_, &QPushButton::clicked, this, [this] { squarenessCancelClick(); });
    squarePanel_->installEventFilter(this);
    window_.registerProcedurePanel(squarePanel_);
}

// Opening the squareness ends any compensation run first, then prepares a raw measurement of the
// two diagonals.
void AcsPanels::acsAClick() {
    if (run_) abandonRun();
    if (!window_.checkAccess(PassGroup::Compensation)) return;
    CoordinateModel& c = station_.coords;
    // The squareness is measured on compensated axes, so both tables must be active.
    if (!c.tableX.active() || !c.tableY.active()) {
        station_.host().showMessage(str(kTablesFirstId));
        return;
    }
    // The diagonals are measured without the squareness into an empty list: ask before dropping one.
    if (station_.list.count() > 0) {
        // Saying no leaves the list and the squareness untouched.
        if (!station_.host().askYesNo(str(kClearListId))) return;
        station_.list.clearList();
        window_.refreshGrid();
    }
    // The old value is only shown. Zeroing the squareness, work origin and angles makes the
    // diagonals measured next raw machine distances; cancel or a failed store reload the
    // squareness from the file.
    const double current = c.settings.rightAngleCompen;
    c.settings.rightAngleCompen = 0.0;
    c.workOriginX = c.workOriginY = 0.0;
    c.alignedAngle = c.angleOffset = c.rotationAngle = 0.0;
    squareOpen_ = true;
    squareValue_.reset();
    squareCurrent_->setText(tx(kSquareCurrentId) + cNumber(" %.8f", current));
    squareResult_->setText(tx(kSquareResultId) + QStringLiteral(":"));
    // OK waits for a calculated value, so nothing is stored before Calculate succeeds.
    squareOk_->setEnabled(false);
    showPanel(squarePanel_);
}

// Uses the first two records of the list as the two diagonals. Each counts only when its result
// text is a length, and its value1 is the measured distance.
void AcsPanels::squarenessCalClick() {
    const MeasureList& l = station_.list;
    auto isDistance = [](const MeasureRecord& r) { return resultTextOf(r.kind) == ResultText::Length; };
    std::string why;
    std::optional<double> a;
    if (l.count() >= 2)
        a = squarenessFromDiagonals(isDistance(l.at(0)), l.at(0).value1, isDistance(l.at(1)), l.at(1).value1, &why);
    // Fewer than two records, or a pair squarenessFromDiagonals refuses, give the same message
    // 6402, and OK stays disabled.
    if (!a) {
        station_.host().showMessage(str(kSquareRefusedId));
        return;
    }
    squareValue_ = a;
    squareResult_->setText(tx(kSquareResultId) + cNumber(": %.8f", *a));
    squareOk_->setEnabled(true);
}

// Stores the calculated squareness in the file and in the coordinate model, then closes the panel.
void AcsPanels::squarenessOkClick() {
    if (!squareValue_) return;
    std::string why;
    if (!service_.storeSquareness(*squareValue_, station_.coords, &why)) {
        station_.host().showMessage(str(kCantWriteSquarenessId));
        // A failed write reloads the file's squareness, so the model is not left at the zero
        // acsAClick set.
        service_.loadSquareness(station_.coords);
    } else if (station_.config.rightAngleCompenRead) {
        // A squareness of the configuration in memory follows, so that applying the configuration
        // again does not bring the old one back.
        station_.config.rightAngleCompen = *squareValue_;
    }
    // squareOpen_ is cleared before closing, so the Hide does not trigger the cancel path.
    squareOpen_ = false;
    closing_ = true;
    window_.closeAllPanels();
    closing_ = false;
    station_.view().redrawOverlay();
}

// Reached from the Cancel button or from eventFilter after the panel was hidden by another
// command.
void AcsPanels::squarenessCancelClick() {
    // The squareness of the file comes back.
    squareOpen_ = false;
    for (const auto& m : service_.loadSquareness(station_.coords)) station_.host().showMessage(m.text());
    // From eventFilter the panel is already hidden, so closing is only needed for the button.
    if (squarePanel_->isVisible()) {
        closing_ = true;
        window_.closeAllPanels();
        closing_ = false;
    }
}

// ---------------------------------------------------------------- PanelACSReport

void AcsPanels::buildReportPanel() {
    QWidget* tab = window_.videoTab();
    // The report panel lists every measured point in a grid, so it is laid out denser than the run
    // panel.
    reportPanel_ = makeToolPanel(tab, "PanelACSReport");
    reportTitleLabel_ = titleLabel(reportPanel_, "LabelACSReportTitle");
    reportStartLabel_ = label(reportPanel_, nullptr, 4, 28, 84);
    reportStart_ = edit(reportPanel_, "EditACSReportStart", 90, 26, 56);
    reportEndLabel_ = label(reportPanel_, nullptr, 152, 28, 84);
    reportEnd_ = edit(reportPanel_, "EditACSReportEnd", 240, 26, 56);
    reportIntervalLabel_ = label(reportPanel_, nullptr, 4, 56, 84);
    reportInterval_ = edit(reportPanel_, "EditACSReportInterval", 90, 54, 56);
    reportInterval_->setText(QStringLiteral("10"));
    reportUnit_ = label(reportPanel_, "LabelACSReportUnit", 152, 56, 144);
    reportDo_ = button(reportPanel_, "SpeedButtonACSReportDo", 4, 84, 140);
    reportDo_->setCheckable(true);
    reportProgress_ = new QProgressBar(reportPanel_);
    reportProgress_->setObjectName(QStringLiteral("ProgressACSReport"));
    reportProgress_->setGeometry(152, 86, 148, 24);
    reportProgress_->setFormat(QStringLiteral("%v / %m"));
    // One row to start, with four columns: number, nominal, measured, error.
    reportGrid_ = new QTableWidget(1, 4, reportPanel_);
    reportGrid_->setObjectName(QStringLiteral("StringGridACSReport"));
    reportGrid_->setGeometry(4, 118, 296, 200);
    reportGrid_->verticalHeader()->hide();
    reportGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Fixed widths for the first three columns; the last stretches to fill the grid.
    const int widths[4] = {30, 69, 69, 53};
    for (int i = 0; i < 4; ++i) reportGrid_->setColumnWidth(i, widths[i]);
    reportGrid_->horizontalHeader()->setStretchLastSection(true);
    reportGrid_->verticalHeader()->setDefaultSectionSize(20);
    reportSave_ = button(reportPanel_, "ButtonACSReportSave", 4, 324, 96);
    reportPrint_ = button(reportPanel_, "ButtonACSReportPrint", 104, 324, 96);
    reportLoadStd_ = button(reportPanel_, "ButtonACSReportLoadSTD", 204, 324, 96);
    reportTitleButton_ = button(reportPanel_, "ButtonACSReportTitle", 4, 358, 96);
    reportClose_ = button(reportPanel_, "ButtonACSReportClose", 204, 358, 96);
    connect(reportDo_, &QPushButton::clicked, this, [this](bool down) { reportRunClick(down); });
    connect(reportSave_, &QPushButton::clicked, this, [this] { reportSaveClick(); });
    connect(reportPrint_, &QPushButton::clicked, this, [this] { reportPrintClick(); });
    connect(reportLoadStd_, &QPushButton::clicked, this, [this] { reportLoadStdClick(); });
    connect(reportTitleButton_, &QPushButton::clicked, this, [this] { reportTitleClick(); });
    connect(reportClose_, &QPushButton::clicked, this, [this] { reportCloseClick(); });
    reportPanel_->installEventFilter(this);
    window_.registerProcedurePanel(reportPanel_);
}

// Save, print, standard and title only make sense for a complete report; reportRunClick enables
// them after a full run.
void AcsPanels::enableReportOutput(bool on) {
    for (QPushButton* b : {reportSave_, reportPrint_, reportLoadStd_, reportTitleButton_}) b->setEnabled(on);
}

// Opens the report for an axis. Any compensation run is abandoned first, and the report's results
// are cleared.
void AcsPanels::acsReportClick(AcsAxis axis) {
    if (run_) abandonRun();
    reportAxis_ = axis;
    reportSite_ = std::make_unique<StationAcsSite>(station_, axis);
    reportSite_->drawTrace = true;
    // workpiece is set only for the report's site, not for the compensation run.
    reportSite_->workpiece = true;
    reportSite_->buttonDown = false;
    reportSite_->setUp();
    // The tables stay as they are: the report measures corrected positions.
    CoordinateModel& c = station_.coords;
    // Work origin and zoom offsets are zeroed so the positions reported are those of the corrected
    // machine.
    c.workOriginX = c.workOriginY = 0.0;
    c.zoomOffsetX = c.zoomOffsetY = 0.0;
    // The title's axis and date are preset each time; the other title texts are kept while the
    // program runs.
    title_.axis = axis == AcsAxis::X ? "X Axis" : "Y Axis";
    title_.date = station_.dateTexts.compact;
    // Light blue for X, salmon for Y.
    setColour(reportPanel_, axis == AcsAxis::X ? QColor(181, 245, 253) : QColor(248, 204, 186));
    reportDo_->setEnabled(true);
    release(reportDo_);
    enableReportOutput(false);
    reportStart_->setText(QStringLiteral("0"));
    reportEnd_->setText(QStringLiteral("600"));
    report_.clear();
    fillReportGrid();
    reportProgress_->setRange(0, 1);
    reportProgress_->setValue(0);
    reportProgress_->setTextVisible(false);
    recaption();
    showPanel(reportPanel_);
}

// Rebuilds the whole grid from the report's rows; it is called after every measured point and
// after a standard is loaded.
void AcsPanels::fillReportGrid() {
    const auto& rows = report_.rows();
    // At least one empty row is kept, so the grid never shows zero rows.
    reportGrid_->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    reportGrid_->clearContents();
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
        const ReportRow& r = rows[static_cast<std::size_t>(k)];
        const QString cells[4] = {QString::number(k + 1),
                                  QString::fromStdString(r.nominal) + (r.withoutStandard ? QStringLiteral("*") : QString()),
                                  QString::fromStdString(r.measured), QString::fromStdString(r.error)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            reportGrid_->setItem(k, c, item);
        }
    }
    // The newest row is selected, so the last measured point is highlighted.
    if (!rows.empty()) reportGrid_->selectRow(static_cast<int>(rows.size()) - 1);
}

// Same toggle protocol as runClick. A completed report is the only way to enable its output
// buttons.
void AcsPanels::reportRunClick(bool down) {
    if (!reportSite_) return;
    if (!down) {
        reportSite_->buttonDown = false;
        reportSite_->stop();
        return;
    }
    AcsRange range;
    std::string why;
    if (!parseAcsRange(reportStart_->text().toStdString(), reportEnd_->text().toStdString(),
                       reportInterval_->text().toStdString(), true, kMaxReportPoints, range, &why)) {
        release(reportDo_);
        reportSite_->stop();
        station_.host().showMessage(str(6037));
        return;
    }
    enableReportOutput(false);
    // A new report replaces the old one, with the interval and the display's decimal count for its
    // texts.
    report_ = PrecisionReport(range.intervalMm, station_.display.decimals);
    fillReportGrid();
    reportProgress_->setRange(0, range.points());
    reportProgress_->setValue(0);
    reportProgress_->setTextVisible(true);
    const auto& cal = station_.calibration.current();
    reportSite_->buttonDown = true;
    // Each point refills the grid and advances the bar. Example: with 61 points the bar runs from
    // 1 to 61.
    const bool ok = measureReport(*reportSite_, reportAxis_, range, cal.calX, cal.calY, settleMs, report_, &why,
                                  [this](int i, const ReportRow&) {
                                      fillReportGrid();
                                      reportProgress_->setValue(i + 1);
                                  });
    const bool released = !reportSite_->buttonDown;
    reportSite_->buttonDown = false;
    release(reportDo_);
    reportSite_->clearTrace();
    if (!ok) {
        // An incomplete report is neither saved nor printed.
        if (!released) station_.host().showMessage(why);
        return;
    }
    // Do is disabled after a complete report, so the results cannot be overwritten until the panel
    // is opened again.
    reportDo_->setEnabled(false);
    QApplication::beep();
    station_.host().showMessage(str(6040));
    enableReportOutput(true);
}

// A cancelled dialog or a standard that fails to load leaves the report unchanged.
void AcsPanels::reportLoadStdClick() {
    FileDialogRequest request;
    request.title = str(kLoadStdTitleId);
    request.folder = station_.home.root().string();
    request.filter = "*.TXT (*.TXT *.txt)";
    const auto file = station_.host().pickOpenFile(request);
    if (!file) return;
    GlassStandard standard;
    const StandardLoad load = readGlassStandard(*file, standard);
    if (!load.ok) {
        station_.host().showMessage(str(load.textId) + " " + load.detail);
        return;
    }
    // The report's nominal values follow the loaded standard, and the grid is redrawn so the stars
    // disappear where a standard now applies.
    report_.loadStandard(standard);
    fillReportGrid();
}

void AcsPanels::reportSaveClick() {
    FileDialogRequest request;
    request.title = str(kSaveReportTitleId);
    request.folder = station_.home.root().string();
    request.filter = "*.REP (*.REP)";
    request.defaultSuffix = "REP";
    // The default suffix applies when the operator types a name without one.
    const auto file = station_.host().pickSaveFile(request);
    if (!file) return;
    std::string why;
    // The report text with the current title is converted for the file and written atomically; any
    // failure shows only the generic can't-open message.
    if (!writeFileAtomic(*file, textForFile(report_.repText(title_)), &why))
        station_.host().showMessage(str(kCantOpenFileId));
}

void AcsPanels::reportPrintClick() {
    // Printing goes through the window's print menu; without it nothing happens.
    auto* print = window_.findChild<PrintMenu*>();
    if (!print) return;
    // Pages 1 to 9999 ask for everything. After layout, clampRange narrows this to the pages that
    // exist, for example 1–3 for a three-page report.
    reports::PrintRequest request{reports::kPrecisionJobTitle, true, 1, 9999};
    std::unique_ptr<reports::PrintJob> job = print->printHost().choosePrinter(request);
    if (!job) return;
    reports::PrecisionReportDocument document(report_, title_, job->dotsPerMm());
    const int pages = document.layout(job->canvas());
    reports::printPages(document, job->canvas(), reports::clampRange({request.fromPage, request.toPage}, pages));
    std::string why;
    // Errors from finishing the print job are shown as the job reports them.
    if (!job->finish(&why)) station_.host().showMessage(why);
}

// Edits the eight title texts in a modal dialog. They are written back only when the dialog is
// accepted.
void AcsPanels::reportTitleClick() {
    // FormReportTitle: eight texts kept while the program runs.
    QDialog d(&window_);
    d.setObjectName(QStringLiteral("FormReportTitle"));
    d.setWindowTitle(tx(6118));
    d.setFixedSize(420, 330);
    QLabel* head = label(&d, "LabelReportTitle", 10, 8, 400, 26);
    head->setText(tx(6118));
    head->setAlignment(Qt::AlignCenter);
    QFont f = head->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    head->setFont(f);
    struct Field {
        const char* name;
        int id;
        std::string* value;
    };
    // Each field binds an object name, a caption id and the title_ member it edits. The dialog
    // reads from and writes to these pointers.
    const Field fields[8] = {{"EditName", 6119, &title_.name},       {"EditDate", 6120, &title_.date},
                             {"EditPerson", 6121, &title_.person},   {"EditAxis", 6122, &title_.axis},
                             {"EditSerialNum", 6123, &title_.serial}, {"EditTemperature", 6124, &title_.temperature},
                             {"EditPlace", 6125, &title_.place},     {"EditUnit", 6126, &title_.unit}};
    QLineEdit* edits[8];
    // Rows are 30 pixels apart, with each edit to the right of its right-aligned caption.
    for (int i = 0; i < 8; ++i) {
        QLabel* l = label(&d, nullptr, 10, 44 + i * 30, 120);
        l->setText(tx(fields[i].id));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edits[i] = edit(&d, fields[i].name, 140, 42 + i * 30, 260);
        edits[i]->setText(QString::fromStdString(*fields[i].value));
    }
    QPushButton* ok = button(&d, "ButtonReportTitleOK", 160, 290, 100);
    ok->setText(QStringLiteral("O.K."));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    // Any result other than Accepted, such as closing the window, leaves every title text
    // unchanged.
    if (runDialog(d) != QDialog::Accepted) return;
    for (int i = 0; i < 8; ++i) *fields[i].value = edits[i]->text().toStdString();
}

void AcsPanels::reportCloseClick() {
    if (reportSite_) {
        reportSite_->buttonDown = false;
        reportSite_->stop();
    }
    release(reportDo_);
    window_.closeAllPanels();
    station_.view().redrawOverlay();
}

// ---------------------------------------------------------------- GlassSTDSeparate

void AcsPanels::glassStdSeparateClick() {
    // The dialog lives on this stack frame and the ok handler captures it and its edits by
    // reference, so runDialog must finish the dialog before it returns.
    QDialog d(&window_);
    d.setObjectName(QStringLiteral("FormGlassSTDSeparate"));
    d.setWindowTitle(tx(kMenuSeparate));
    d.setFixedSize(440, 170);
    QLabel* fileLabel = label(&d, nullptr, 10, 14, 150);
    fileLabel->setText(tx(kStdFileId));
    auto* file = new FileEdit(&d);
    file->setObjectName(QStringLiteral("EditGlassSTDFile"));
    file->setGeometry(166, 12, 264, 24);
    // The picked path replaces the edit's text; a cancelled pick leaves it unchanged.
    file->onDoubleClick = [this, file] {
        FileDialogRequest request;
        request.title = str(kOpenStandardTitleId);
        request.folder = station_.home.root().string();
        request.filter = "*.TXT (*.TXT *.txt)";
        if (const auto chosen = station_.host().pickOpenFile(request)) file->setText(QString::fromStdString(*chosen));
    };
    QLabel* startLabel = label(&d, nullptr, 10, 46, 150);
    startLabel->setText(tx(kStartMarkId));
    QLineEdit* start = edit(&d, "EditGlassSTDStart", 166, 44, 80);
    // The start mark defaults to 0 and must be a whole number.
    start->setText(QStringLiteral("0"));
    QLabel* suffixLabel = label(&d, nullptr, 10, 78, 150);
    suffixLabel->setText(tx(kSuffixId));
    QLineEdit* suffix = edit(&d, "EditGlassSTDSuffix", 166, 76, 80);
    QPushButton* ok = button(&d, "ButtonGlassSTDSeparateOK", 110, 126, 100);
    ok->setText(tx(kOkId));
    QPushButton* cancel = button(&d, "ButtonGlassSTDSeparateCancel", 230, 126, 100);
    cancel->setText(tx(kCancelDialogId));
    connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    // The checks run in order: a non-empty name, an existing regular file, a whole-number start,
    // then the split itself. Each failure keeps the dialog open.
    connect(ok, &QPushButton::clicked, &d, [&] {
        const std::string source = file->text().trimmed().toStdString();
        if (source.empty()) {
            station_.host().showMessage(str(kNoFileNameId));
            return;
        }
        std::error_code ec;
        // The error_code overload keeps a filesystem error from throwing; it only counts as "not a
        // file".
        if (!std::filesystem::is_regular_file(source, ec)) {
            station_.host().showMessage(str(kNoStandardFileId));
            return;
        }
        bool number = false;
        const int startMm = start->text().trimmed().toInt(&number);
        std::filesystem::path written;
        std::string why;
        // separateGlassStandard is only called when the start parsed as a number.
        if (!number || !separateGlassStandard(source, startMm, suffix->text().trimmed().toStdString(), &written, &why)) {
            GlassStandard probe;
            // The source is read again only to choose the message: a readable standard means the
            // write failed (6407), an unreadable one means the load failed (6406).
            const bool loads = readGlassStandard(source, probe).ok;
            station_.host().showMessage(str(loads ? kCantWriteStandardId : kCantLoadStandardId) + "\n" +
                                        (number ? why : "the start mark must be a whole number of mm"));
            return;
        }
        // Only a successful split closes the dialog, after naming the file it wrote.
        station_.host().showMessage(str(kStandardWrittenId) + " " + written.string());
        d.accept();
    });
    // The result is not needed: the ok handler has already acted before accepting.
    runDialog(d);
}

}  // namespace z9::ui
