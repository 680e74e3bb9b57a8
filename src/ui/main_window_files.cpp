// The File menu of the main window: new, open, merge, save, save as, report format; the report
// format read when the window is shown, the autosave reloaded at the first paint and deleted at close.
#include <QPointer>
#include <filesystem>

#include "coords/ccd_calibration.h"
#include "ui/form_save_format.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/window_extensions.h"

namespace z9::ui {

CalibrationView MainWindow::calibrationView() const {
    CalibrationView v;
    v.magnification = ccdCalibrationFrom(ccd_).magnification;
    v.lensDisplayFactor = ccd_.show;
    return v;
}

void addFileSteps(MainWindow& w) {
    w.lifecycle().formShow.add(show_step::ReportFormat, "report format", [&w] {
        // A missing DataForm.FMD at start-up just means no report columns yet.
        const auto path = reportFormatPath(w.home());
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) loadReportFormatFile(path, w.reportSettings().format, &w.host());
        return StepResult::Continue;
    });
    w.lifecycle().firstPaint.add(paint_step::LoadAutosave, "load autosave", [&w] {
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
    const bool cleared = newMeasurementList(list_, fileState_, *host_);
    setCurrentFileName(fileState_.currentFile);
    if (cleared) {
        gridModel_->selectRow(1, 4);
        refreshGrid();
        emit listLoaded();
    }
}

static void afterLoad(MainWindow& w, const LoadOutcome& out) {
    if (!out.chosen) return;
    w.setCurrentFileName(w.fileState().currentFile);
    w.refreshGrid();
    w.grid()->moveMarker(true);
    emit w.listLoaded();
    w.showVideoTab();
}

void MainWindow::miOpenClick() {
    afterLoad(*this, loadDataFile(list_, fileState_, home_, *host_, LoadMode::Replace, calibrationView()));
}

void MainWindow::miMergeFileClick() {
    afterLoad(*this, loadDataFile(list_, fileState_, home_, *host_, LoadMode::Append, calibrationView()));
}

void MainWindow::miSaveClick(bool saveAs) {
    saveMeasurement(list_, fileState_, home_, *host_, saveAs, report_, display_, calibrationView().magnification);
    setCurrentFileName(fileState_.currentFile);
}

FormSaveFormat* MainWindow::formSaveFormat() {
    if (!saveFormat_)
        saveFormat_ = new FormSaveFormat(report_.format, reportFormatPath(home_), home_.root(), host_, this);
    saveFormat_->setHost(host_);
    return saveFormat_;
}

void MainWindow::miDataFormatClick() {
    FormSaveFormat* dialog = formSaveFormat();
    dialog->reload();
    dialog->exec();
}

}  // namespace z9::ui
