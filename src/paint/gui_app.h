#pragma once
// Programs without a window (zeta900-cli, tests) still render text, which Qt only does inside a
// QGuiApplication. The first render asks for one here: on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise, and with Qt's own messages kept in memory instead of on stderr,
// so a command's stderr carries only its own lines. In the window program the QApplication is
// already there and nothing changes.
#include <string>
#include <vector>

namespace z9 {

// True when a QGuiApplication exists (the window's, or one created now). False with `error` set
// when the process already has a plain QCoreApplication. Call it from the main thread.
bool ensureGuiApplication(std::string* error = nullptr);

// Qt's messages since ensureGuiApplication() created the application, oldest first (at most the
// last 100), e.g. "warning: QFont::setPixelSize: Pixel size <= 0 (0)".
std::vector<std::string> qtMessages();

}  // namespace z9
