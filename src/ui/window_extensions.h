#pragma once
// Where the subsystems hook into the main window. installWindowExtensions() runs once in the window's
// constructor, after the pages, menus and status bar exist and before the start-up steps run. Each
// subsystem adds one call to its own install function in window_extensions.cpp; there it may add
// widgets to the pages (videoArea(), pictureTab(), …), items to menus (ensureMenu()), procedure
// panels (registerProcedurePanel()) and steps to lifecycle() at their places.
namespace z9::ui {

class MainWindow;

void installWindowExtensions(MainWindow& window);

// The measurement files' part of the window (File menu, autosave, report format).
void addFileSteps(MainWindow& window);

}  // namespace z9::ui
