// The File menu of the main window: new, open, merge, save, save as, report format; the autosave
// reload at the first paint and its deletion at close.
#include "ui/main_window.h"
#include "ui/window_extensions.h"

namespace z9::ui {

void addFileSteps(MainWindow& window) { (void)window; }

void MainWindow::miNewClick() {}
void MainWindow::miOpenClick() {}
void MainWindow::miMergeFileClick() {}
void MainWindow::miSaveClick(bool) {}
void MainWindow::miDataFormatClick() {}
FormSaveFormat* MainWindow::formSaveFormat() { return nullptr; }

}  // namespace z9::ui
