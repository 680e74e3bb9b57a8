/*
 * Connects the automatic re-check run to the main window. A Host subclass turns the run's
 * callbacks into grid selections, out-of-tolerance marks, status text and confirmation dialogs.
 * Buttons, Edit-menu items and keys start, extend or stop the run. startRun runs it synchronously:
 * it disables the list-changing commands, calls RecheckRun::run, then enables them again and
 * releases the button. While station_.run.automaticRun is set, each starting entry point returns
 * early, and an application-wide filter turns Escape and S into stop requests and swallows Delete.
 * Realignment and label printing are plugged into the run through small hook objects.
 */
#include "ui/recheck_panel.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>
#include <cstdio>

#include "station/calibration_site.h"
#include "station/station.h"
#include "ui/edit_commands.h"
#include "ui/form_scan_area.h"
#include "ui/key_router.h"
#include "ui/caption_table.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/print_menu.h"

namespace z9::ui {

namespace {


// The status-bar panel of the run's progress (it also shows a record not found, until the next record).
constexpr int kProgressPanel = 6;

// Rounds to whole seconds and clamps at zero: 125.4 gives "2:05", and -3 gives "0:00".
QString timeLeft(double seconds) {
    const int s = std::max(0, static_cast<int>(std::lround(seconds)));
    return QString::asprintf("%d:%02d", s / 60, s % 60);
}

}  // namespace

// The run's view in the window: grid rows, column 8, the marker, the progress, the confirmations.
class RecheckPanel::Host : public programs::LinkRecheckHost {
public:
    // The machine link is handed to the run only when the machineLink option is on, and null
    // otherwise.
    Host(RecheckPanel& panel, Station& station)
        : LinkRecheckHost(station.options().machineLink ? &station.link : nullptr, station.vision()),
          panel_(panel),
          station_(station) {}

    programs::Confirm confirmPoint(const MeasureRecord&, int) override { return panel_.formScanArea().ask(); }
    programs::Confirm confirmMeasurement(const MeasureRecord&) override {
        // Escape is tied to no button, so the box can only be closed by a choice. Whatever was
        // clicked, the answer becomes Stop if the run ended or a stop was requested while the box
        // was open, for example by Escape through the event filter.
        QMessageBox box(QMessageBox::Question, tx(1086), tx(6286), QMessageBox::Ok | QMessageBox::Retry | QMessageBox::Cancel,
                        &panel_.window_);
        box.button(QMessageBox::Ok)->setText(tx(2003));
        box.button(QMessageBox::Retry)->setText(tx(1480));
        box.button(QMessageBox::Cancel)->setText(tx(2002));
        box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("btVedioMOK"));
        box.button(QMessageBox::Retry)->setObjectName(QStringLiteral("btVedioMRetry"));
        box.button(QMessageBox::Cancel)->setObjectName(QStringLiteral("btVedioMCancel"));
        box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
        const int r = box.exec();
        if (!station_.run.automaticRun || panel_.run_->stopRequested()) return programs::Confirm::Stop;
        if (r == QMessageBox::Ok) return programs::Confirm::Ok;
        if (r == QMessageBox::Retry) return programs::Confirm::Retry;
        return r == QMessageBox::Cancel ? programs::Confirm::Cancel : programs::Confirm::Stop;
    }
    void aidApplied() override { station_.view().aidChanged(); }
    void showKind(int k) override { station_.list.currentKind = k; }
    void markRecord(int position) override {
        MeasureGrid* grid = panel_.window_.grid();
        if (!grid) return;
        // Grid rows are one above record positions, the same mapping that selectedPosition
        // reverses.
        grid->selectRow(position + 1);
        grid->moveMarker();
    }
    void recordChanged(int position) override { panel_.window_.showRecord(position); }
    void judged(int position, bool bad) override {
        // The out column gets "V" for a bad record and is cleared for a good one.
        panel_.window_.gridModel().setOutMark(position + 1, bad ? "V" : "");
    }
    void progress(int done, int total, double secondsLeft) override {
        // A " not found" text survives one progress call. The first call after it sets
        // keptNotFound_ and returns, and the next one overwrites it. Any text without that ending
        // is overwritten at once.
        if (panel_.window_.panel(kProgressPanel).endsWith(QStringLiteral(" not found")) && !keptNotFound_) {
            keptNotFound_ = true;
            return;
        }
        keptNotFound_ = false;
        panel_.window_.setPanel(kProgressPanel,
                                tx(6287).arg(QString::number(done), QString::number(total), timeLeft(secondsLeft)));
    }
    // At the end the button is released without firing its toggled handler, and the overlay is
    // redrawn.
    void runEnded() override {
        panel_.releaseButton();
        station_.view().redrawOverlay();
    }

private:
    RecheckPanel& panel_;
    Station& station_;
    bool keptNotFound_ = false;
};

// The commands switched off while a run holds the list.
const std::vector<const char*>& RecheckPanel::listCommands() {
    static const std::vector<const char*> names = {
        "miNew",       "miOpen",        "miMergeFile",  "miModify",     "miCopy",        "miCopyConnect",
        "miDelete",    "miOffsetData",  "miOffsetOrigin", "miRotation", "miMirrorTB",    "miMirrorLR",
        "miExpansivity", "miMultiOrigin", "miEditTol",  "miGravity",    "miAutoRunAdd",  "miGoTo",
        "miEditM",     "miMeasure",     "miLanguage",   "miToolTable",  "miCNCTolerance", "miComparisonMenu"};
    return names;
}

namespace {

// Keys S and X: the Station's automatic re-alignment from the original-data records; points taken
// by hand are confirmed in the scan-area dialog.
class StationRealign : public programs::RealignHook {
public:
    StationRealign(Station& s, RecheckPanel& panel) : station_(s), panel_(panel) {}
    bool autoRunOriginData() override { return z9::autoRunOriginData(station_, -1, &panel_.formScanArea()); }

private:
    Station& station_;
    RecheckPanel& panel_;
};

// The run's label batches on the label printer; without one the batches are switched off.
class PrintMenuLabels : public programs::LabelHook {
public:
    PrintMenuLabels(PrintMenu& menu, programs::RecheckRun& run) : menu_(menu), run_(run) {}
    void printLabels(int first, int last) override {
        // When no label printer is found, label batches are switched off for the rest of this run.
        if (menu_.printLabelRange(first, last).noPrinter) run_.settings.errorPrintOut = false;
    }

private:
    PrintMenu& menu_;
    programs::RecheckRun& run_;
};

}  // namespace

// noRealign_ is built from the host, but realign_ is then pointed at the station hook.
RecheckPanel::RecheckPanel(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station), noRealign_(station.host()) {
    setObjectName(QStringLiteral("RecheckPanel"));
    host_ = std::make_unique<Host>(*this, station_);
    run_ = std::make_unique<programs::RecheckRun>(station_.list, station_.session.machine, station_.session.detector,
                                                  *host_, station_.run.automaticRun);
    stationRealign_ = std::make_unique<StationRealign>(station_, *this);
    realign_ = stationRealign_.get();
    // The label hook is only installed if the PrintMenu already exists among the window's children
    // when this panel is constructed. Otherwise the run has no label hook.
    if (auto* print = window_.findChild<PrintMenu*>()) {
        printLabels_ = std::make_unique<PrintMenuLabels>(*print, *run_);
        run_->labels = printLabels_.get();
    }
    buildControls();
    buildMenu();
    addKeys();
    // The filter is application-wide, so the keys are seen whichever widget has focus. The
    // destructor removes it, and checks qApp first because the application may already be gone.
    qApp->installEventFilter(this);
}

RecheckPanel::~RecheckPanel() {
    if (qApp) qApp->removeEventFilter(this);
}

FormScanArea& RecheckPanel::formScanArea() {
    if (!scanArea_) scanArea_ = &FormScanArea::of(window_, station_);
    return *scanArea_;
}

void RecheckPanel::buildControls() {
    dataPanel_ = new QFrame(window_.videoTab());
    dataPanel_->setObjectName(QStringLiteral("PanelVideoData"));
    // Between the laser button and the aid group; the procedure panels shown there lie above it.
    dataPanel_->setGeometry(712, 150, 300, 30);
    autoButton_ = new QPushButton(caption("sbtAutoRecheck"), dataPanel_);
    autoButton_->setObjectName(QStringLiteral("sbtAutoRecheck"));
    autoButton_->setCheckable(true);
    autoButton_->setGeometry(0, 0, 120, 28);
    connect(autoButton_, &QPushButton::toggled, this, [this](bool down) { sbtAutoRecheckClick(down); });
    addButton_ = new QPushButton(caption("btAddingRecheck"), dataPanel_);
    addButton_->setObjectName(QStringLiteral("btAddingRecheck"));
    addButton_->setGeometry(124, 0, 96, 28);
    connect(addButton_, &QPushButton::clicked, this, [this] { miAutoRunAddClick(); });
    // Lowered so the procedure panels shown in the same place stay on top.
    dataPanel_->lower();
    dataPanel_->show();
}

void RecheckPanel::buildMenu() {
    QMenu* edit = window_.ensureMenu(QStringLiteral("miEdit"), caption("miEdit"), QStringLiteral("miMeasure"));
    connect(window_.addMenuItem(edit, QStringLiteral("miAutoRecheck"), caption("miAutoRecheck")), &QAction::triggered, this,
            [this] { miAutoRecheckClick(); });
    recheckItem_ = window_.addMenuItem(edit, QStringLiteral("miRecheck"), caption("miRecheck"));
    recheckItem_->setCheckable(true);
    connect(recheckItem_, &QAction::triggered, this, [this] { miRecheckClick(); });
    connect(window_.addMenuItem(edit, QStringLiteral("miAutoRunAdd"), caption("miAutoRunAdd")), &QAction::triggered, this,
            [this] { miAutoRunAddClick(); });
    connect(window_.addMenuItem(edit, QStringLiteral("miGoTo"), caption("miGoTo")), &QAction::triggered, this,
            [this] { miGoToClick(); });
}

// Every key acts only while the video tab is current and no modifier is held. The handler returns
// true, so the key is consumed.
void RecheckPanel::addKeys() {
    auto video = [this] { return window_.pages()->currentWidget() == window_.videoTab(); };
    auto key = [&](int k, std::function<void()> f) {
        window_.keys().add({k, KeyRouter::NoShift, video, [f](const QKeyEvent&) {
                                f();
                                return true;
                            }});
    };
    key(Qt::Key_A, [this] { miAutoRecheckClick(); });
    key(Qt::Key_Z, [this] { miAutoRunAddClick(); });
    key(Qt::Key_G, [this] { miGoToClick(); });
    key(Qt::Key_R, [this] { keyR(); });
    key(Qt::Key_S, [this] {
        if (station_.run.automaticRun) return;  // the stop request is taken by the filter
        if (!realign_->autoRunOriginData()) return;
        // Row 1 is the first record, so the run starts from the top.
        if (MeasureGrid* grid = window_.grid()) grid->selectRow(1);
        miAutoRecheckClick();
    });
    key(Qt::Key_X, [this] {
        if (station_.run.automaticRun || !realign_->autoRunOriginData()) return;
        miAutoRunAddClick();
    });
    key(Qt::Key_F10, [this] { resetRunState(false); });
    key(Qt::Key_F11, [this] { resetRunState(true); });
}

// Escape and S only request a stop and return false, so the key still reaches its usual target.
// Delete is swallowed with true while the run holds the list.
bool RecheckPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && station_.run.automaticRun) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Keys only ask the loop to stop; it ends at its next check.
        if (k == Qt::Key_Escape || k == Qt::Key_S) {
            run_->requestStop();
            if (recheckItem_) recheckItem_->setChecked(false);
            return false;
        }
        // The Delete key changes the list: not while the run holds it.
        if (k == Qt::Key_Delete) return true;
    }
    return QObject::eventFilter(watched, event);
}

int RecheckPanel::selectedPosition() const {
    const int row = window_.selectedRow();
    // With no selection or the header row, the result is the list's count, one past the last
    // record.
    return row <= 0 ? station_.list.count() : row - 1;
}

programs::RecheckSettings RecheckPanel::settingsNow(bool single) const {
    const SystemConfig& c = station_.config;
    programs::RecheckSettings s;
    s.machineType = c.machineType;
    s.delayMs = c.autoRecheckDelayTime;
    // Judging is on only when gridViewMode is 1.
    s.judge = station_.display.gridViewMode == 1;
    s.stopOnOverTolerance = window_.editCommands().stopOnOutOfTolerance();
    s.single = single;
    s.errorPrintOut = c.errorPrintOut != 0;
    s.errorPrintOutRange = c.errorPrintOutRange;
    QAction* workStart = window_.action(QStringLiteral("miAutoGotoWorkStart"));
    // The work-start move is on only if that action exists and is checked.
    s.gotoWorkStart = workStart && workStart->isChecked();
    s.workStartX = c.workingStartX;
    s.workStartY = c.workingStartY;
    s.workStartZ = c.workingStartZ;
    return s;
}

void RecheckPanel::releaseButton() {
    if (!autoButton_) return;
    // blockSignals returns the previous blocked state, which is restored afterwards. Unchecking
    // here does not call sbtAutoRecheckClick(false), which would request a stop.
    const bool blocked = autoButton_->blockSignals(true);
    autoButton_->setChecked(false);
    autoButton_->blockSignals(blocked);
    if (recheckItem_) recheckItem_->setChecked(false);
}

// Disabling records only the actions it actually switched off, so enabling them again leaves alone
// any that were already disabled. In the File menu, everything except Save, Save As and Exit is
// taken. The add button, by contrast, is enabled again without regard to its earlier state.
void RecheckPanel::setListCommandsEnabled(bool on) {
    if (!on) {
        disabled_.clear();
        auto take = [this](QAction* a) {
            if (a && a->isEnabled()) {
                a->setEnabled(false);
                disabled_.push_back(a);
            }
        };
        for (const char* name : listCommands()) {
            const QString n = QString::fromLatin1(name);
            if (QMenu* m = window_.menu(n)) take(m->menuAction());
            else take(window_.action(n));
        }
        if (QMenu* file = window_.menu(QStringLiteral("miFile"))) {
            for (QAction* a : file->actions()) {
                const QString n = a->objectName();
                if (n != QLatin1String("miSave") && n != QLatin1String("miSaveAs") && n != QLatin1String("miExit")) take(a);
            }
        }
        if (addButton_ && addButton_->isEnabled()) addButton_->setEnabled(false);
        return;
    }
    for (QAction* a : disabled_) a->setEnabled(true);
    disabled_.clear();
    if (addButton_) addButton_->setEnabled(true);
}

void RecheckPanel::startRun(bool single, int from) {
    if (station_.run.automaticRun) return;  // a start while the run is active is ignored
    run_->settings = settingsNow(single);
    // For machine types up to 3 nothing runs, and the button is released at once.
    if (run_->settings.machineType <= 3) {
        releaseButton();
        return;
    }
    if (window_.pages()->currentWidget() != window_.videoTab()) window_.showVideoTab();
    const bool blocked = autoButton_->blockSignals(true);
    autoButton_->setChecked(true);
    autoButton_->blockSignals(blocked);
    if (recheckItem_) recheckItem_->setChecked(single);
    setListCommandsEnabled(false);
    // The call returns only when the run ends. Meanwhile the Host callbacks and the event filter
    // are what act on the window.
    const programs::RecheckSummary s = run_->run(from);
    setListCommandsEnabled(true);
    releaseButton();
    if (s.started) {
        const int failed = s.count(programs::Outcome::Failed);
        // The failure count goes to panel 6, the progress panel, only when at least one record
        // failed.
        if (failed > 0)
            window_.setPanel(6, tx(6288).arg(QString::number(failed), QString::number(static_cast<int>(s.results.size()))));
    }
}

void RecheckPanel::sbtAutoRecheckClick(bool down) {
    // Releasing the button outside a run does nothing.
    if (!down) {
        // Released during a run: stop after the current step.
        if (station_.run.automaticRun) run_->requestStop();
        return;
    }
    if (station_.run.automaticRun) return;
    // The menu item's check decides between a single re-check and a full run.
    startRun(recheckItem_ && recheckItem_->isChecked(), selectedPosition());
}

void RecheckPanel::miAutoRecheckClick() {
    if (station_.run.automaticRun) return;
    startRun(false, selectedPosition());
}

void RecheckPanel::miRecheckClick() {
    if (station_.run.automaticRun) {
        // Triggering a checkable action flips its check, so during a run it is checked again and
        // the run is left as it is.
        if (recheckItem_) recheckItem_->setChecked(true);
        return;
    }
    startRun(true, selectedPosition());
}

void RecheckPanel::miAutoRunAddClick() {
    if (station_.run.automaticRun || station_.config.machineType < 4) return;
    // A negative result means nothing was appended. Otherwise it is the position of the first
    // appended record, which is selected and run from.
    const int first = programs::RecheckRun::appendPartCopy(station_.list, &station_.host());
    if (first < 0) return;
    window_.refreshGrid();
    if (MeasureGrid* grid = window_.grid()) {
        grid->selectRow(first + 1);
        grid->moveMarker();
    }
    startRun(false, first);
}

void RecheckPanel::miGoToClick() {
    if (station_.run.automaticRun) return;
    // The run object keeps the last settings it was given, so fresh ones are stored before goTo,
    // as startRun does.
    run_->settings = settingsNow(false);
    const int position = selectedPosition();
    run_->goTo(position);
}

void RecheckPanel::keyR() {
    if (station_.run.automaticRun || station_.config.machineType < 4) return;
    const int position = selectedPosition();
    // Positions outside the list, including the count given when nothing is selected, are ignored.
    if (position < 0 || position >= station_.list.count()) return;
    const MeasureRecord& r = station_.list.at(position);
    if (r.kind != kind::ManualCircle) return;
    // Never to an empty or zero scale position (imported holes keep none).
    if (!programs::realPosition(r.x[5], r.y[5])) return;
    if (!station_.options().machineLink) return;
    station_.link.moveByScale(true, r.x[5], r.y[5]);
    // Only machine types above 5 also move Z.
    if (station_.config.machineType > 5) station_.link.moveToZ(r.z[5]);
    if (MeasureGrid* grid = window_.grid()) {
        // The next record's row, capped at count + 1, one past the last record. For example,
        // position 4 in a list of 5 selects min(6, 6) = row 6.
        grid->selectRow(std::min(position + 2, station_.list.count() + 1));
        grid->moveMarker();
    }
}

// F10 keeps the selected row and F11 goes back to row 1. In both cases a running loop only
// receives a stop request, and the button is released only when no run is active.
void RecheckPanel::resetRunState(bool toFirstRow) {
    if (toFirstRow) {
        if (MeasureGrid* grid = window_.grid()) {
            grid->selectRow(1);
            grid->moveMarker();
        }
    }
    // The loop owns the state while it runs: a key then only asks it to stop.
    if (station_.run.automaticRun) {
        run_->requestStop();
        return;
    }
    releaseButton();
}

}  // namespace z9::ui
