#pragma once
// The tool bar `ToolBar`: buttons built from ToolButton.TXT of the home (create step 8), each with
// its image, the hint text(id) and the menu item its image names; a divider for image 9999. The
// dialog `FormToolBar` ("Tool Bar", menu miToolBar) edits the buttons; its O.K. rebuilds the bar,
// re-reads the hints and writes the file.
#include <QObject>
#include <QPixmap>
#include <vector>

#include "shell/tool_buttons.h"

class QToolBar;

namespace z9 {
class Station;
}

namespace z9::ui {

class MainWindow;
class FormToolBar;

// The 24 × 24 image of a tool-bar feature, drawn here; a null pixmap for an unknown image.
QPixmap toolButtonImage(int image);

class MainToolBar : public QObject {
    Q_OBJECT
public:
    MainToolBar(MainWindow& window, Station& station);

    // Rebuilds the bar from `buttons` (left to right).
    void rebuild(const std::vector<ToolButton>& buttons);
    // Re-reads every hint from its id (after a language change).
    void rereadHints();
    // Reads ToolButton.TXT of the home (missing: one Open button) and builds the bar.
    void readFile();
    // Writes ToolButton.TXT; "Can't open the Tool Button file." on failure.
    bool writeFile();
    // miToolBarClick: the dialog, then (on O.K.) rebuild, hints, file.
    void miToolBarClick();

    const std::vector<ToolButton>& buttons() const { return buttons_; }
    QToolBar* bar() const { return bar_; }
    FormToolBar* dialog();

private:
    MainWindow& window_;
    Station& station_;
    QToolBar* bar_ = nullptr;
    FormToolBar* dialog_ = nullptr;
    std::vector<ToolButton> buttons_;
};

}  // namespace z9::ui
