#pragma once
// The window's own keys, in the order of the key table: F1 (help, `miManual`), Page Up / Page Down
// on the video and the data tab, Up / Down, F12, "]" "[" (top light, the inner light when chosen),
// "'" ";" (bottom light, only below 300). The router (ui/key_router.h) already holds every key back
// while the controller is busy or a calibration panel shows; decideKey() is the table itself, so
// tests can check it as {tab, focus, state, key → action}.
#include <QObject>

class QDialog;

namespace z9 {
class Station;
}

namespace z9::ui {

class MainWindow;

enum class KeyTab { Video, Data, Other };

enum class KeyAction { None, PageUp, PageDown, RowUp, RowDown, LastRow, TopLightUp, TopLightDown, BottomLightUp, BottomLightDown };

struct KeyContext {
    KeyTab tab = KeyTab::Video;
    bool gridFocus = false;  // the grid itself has the focus (it pages and moves on its own)
    int bottomLevel = 0;     // stored bottom light level (300 and more: a switch-only light)
};

// What `key` (a Qt key code) does in `context`.
KeyAction decideKey(const KeyContext& context, int key);

// The grid's new top row for Page Up / Page Down. Rows 1 … rowCount − 1 hold records (and the
// empty row); `visible` is the number of rows the grid shows. The video tab pages by 3, the data
// tab by the visible rows less one.
int pageUpTop(KeyTab tab, int top, int visible);
int pageDownTop(KeyTab tab, int top, int rowCount, int visible);

class WindowKeys : public QObject {
    Q_OBJECT
public:
    WindowKeys(MainWindow& window, Station& station);

    // Runs `action` (true when something was done).
    bool run(KeyAction action);
    // miManualClick: the help window, titled with the caption of miManual.
    void miManualClick();
    QDialog* helpWindow() const { return help_; }

private:
    KeyContext context() const;
    void page(bool down);
    void light(bool top, int step);

    MainWindow& window_;
    Station& station_;
    QDialog* help_ = nullptr;
};

}  // namespace z9::ui
