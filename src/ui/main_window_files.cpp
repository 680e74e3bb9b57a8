// The File menu of the main window: new, open, merge, save, save as, report format; the report
// format read when the window is shown, the autosave reloaded at the first paint and deleted at close.
#include <QPointer>
#include <filesystem>

#include "ui/form_save_format.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"

namespace z9::ui {

// The three steps capture the window by reference, so they may only run while it exists; each
// returns Continue, so a missing or unreadable file never stops showing, painting or closing.
void MainWindow::addFileSteps() {
    MainWindow& w = *this;
    w.lifecycle().formShow.add(show_step::ReportFormat, "report format", [&w] {
        // A missing DataForm.FMD at start-up just means no report columns yet.
        const auto path = reportFormatPath(w.home());
        // The error_code form of exists does not throw; on a filesystem error it reports false and
        // the format is simply not loaded.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) loadReportFormatFile(path, w.reportSettings().format, &w.host());
        return StepResult::Continue;
    });
    w.lifecycle().firstPaint.add(paint_step::LoadAutosave, "load autosave", [&w] {
        // Only a reloaded autosave refreshes the grid and emits listLoaded, so listeners rebuild
        // from the restored list.
        if (loadAutosave(w.home(), w.list(), w.host())) {
            w.refreshGrid();
            emit w.listLoaded();
        }
        return StepResult::Continue;
    });
    w.lifecycle().formClose.add(close_step::DeleteAutosave, "delete autosave", [&w] {
        deleteAutosave(w.home());
        return StepResult::Continue;
    });
}

void MainWindow::miNewClick() {
    showVideoTab();
    const bool cleared = newMeasurementList(station_.list, station_.fileState, station_.host());
    // The title follows the file state whatever newMeasurementList returned; the grid and
    // listeners are touched only when the list was cleared.
    setCurrentFileName(station_.fileState.currentFile);
    if (cleared) {
        // Grid row 1, column 4 is selected before the refresh, so the emptied list starts with its
        // first row current.
        gridModel_->selectRow(1, 4);
        refreshGrid();
        emit listLoaded();
    }
}

static void afterLoad(MainWindow& w, const LoadOutcome& out) {
    // A cancelled file choice leaves the title, the grid and the page untouched.
    if (!out.chosen) return;
    w.setCurrentFileName(w.fileState().currentFile);
    w.refreshGrid();
    // The marker is forgotten first, so it is repainted even at an unchanged position after the
    // new list.
    w.grid()->moveMarker(true);
    emit w.listLoaded();
    w.showVideoTab();
}

void MainWindow::miOpenClick() {
    afterLoad(*this, loadDataFile(station_.list, station_.fileState, station_.home, station_.host(), LoadMode::Replace, station_.calibration.current()));
}

void MainWindow::miMergeFileClick() {
    afterLoad(*this, loadDataFile(station_.list, station_.fileState, station_.home, station_.host(), LoadMode::Append, station_.calibration.current()));
}

void MainWindow::miSaveClick(bool saveAs) {
    saveMeasurement(station_.list, station_.fileState, station_.home, station_.host(), saveAs, station_.report, station_.display, station_.calibration.current().magnification);
    setCurrentFileName(station_.fileState.currentFile);
}

FormSaveFormat* MainWindow::formSaveFormat() {
    // The dialog is created once, with the window as its Qt parent, and reused; the host is set
    // again on every call.
    if (!saveFormat_)
        saveFormat_ = new FormSaveFormat(station_.report.format, reportFormatPath(station_.home), station_.home.root(), &station_.host(), this);
    saveFormat_->setHost(&station_.host());
    return saveFormat_;
}

void MainWindow::miDataFormatClick() {
    FormSaveFormat* dialog = formSaveFormat();
    dialog->reload();
    dialog->exec();
}

}  // namespace z9::ui
