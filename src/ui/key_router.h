#pragma once
// The one keyboard router of the main window. Plain keys that drive the machine (Enter, Esc, Space,
// "." and "/", Delete, numeric + and −) are not shortcuts of any one control: whichever widget of the
// window has the focus, the router offers the key to its table, in order, and the first entry whose
// condition holds and whose handler takes the key consumes it.
//
//   window.keys().add({Qt::Key_Delete, KeyRouter::NoShift, [&] { return videoPage(); },
//                      [&](const QKeyEvent&) { deleteSelected(); return true; }});
//
// Keys never reach the table while an edit field takes typing, while the controller is busy, while
// a calibration panel is open, or with Ctrl or Alt held.
#include <QObject>
#include <functional>
#include <vector>

class QKeyEvent;

namespace z9::ui {

class MainWindow;

class KeyRouter : public QObject {
    Q_OBJECT
public:
    enum Modifiers { AnyShift, NoShift };
    struct Entry {
        int key = 0;
        Modifiers modifiers = AnyShift;
        std::function<bool()> condition;               // empty: always
        std::function<bool(const QKeyEvent&)> handler;  // true: the key was used
    };

    explicit KeyRouter(MainWindow& window);
    ~KeyRouter() override;

    void add(Entry entry) { entries_.push_back(std::move(entry)); }
    // Offers a key press to the table (what the filter does for a key of the window); true when used.
    bool route(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keysBlocked() const;

    MainWindow& window_;
    std::vector<Entry> entries_;
};

}  // namespace z9::ui
