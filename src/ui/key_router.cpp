/*
 * An application-wide event filter that takes key presses aimed at the main window and offers them
 * to a table of entries in the order they were added. route turns keys down before the table when
 * Ctrl or Alt is held, when a text-taking widget has focus, or when keysBlocked reports a busy
 * controller or an open calibration panel.
 */
#include "ui/key_router.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "ui/main_window.h"

namespace z9::ui {

namespace {
// Typing in an edit field keeps its keys.
bool focusTakesText() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
        return true;
    // An editable combo box takes typing; a fixed one does not.
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable();
    return false;
}
}  // namespace

KeyRouter::KeyRouter(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("KeyRouter"));
    qApp->installEventFilter(this);
}

KeyRouter::~KeyRouter() {
    // The application object may already be gone when this router is destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyRouter::keysBlocked() const {
    Station& s = window_.station();
    return s.link.state.anyControllerBusy() || s.run.calibrationPanelOpen;
}

bool KeyRouter::route(const QKeyEvent& k) {
    if (k.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (focusTakesText() || keysBlocked()) return false;
    const bool shift = (k.modifiers() & Qt::ShiftModifier) != 0;
    for (const Entry& e : entries_) {
        if (e.key != k.key()) continue;
        // NoShift entries skip shifted presses, while AnyShift entries accept both. A handler that
        // returns false lets later entries try the key.
        if (e.modifiers == NoShift && shift) continue;
        if (e.condition && !e.condition()) continue;
        if (e.handler(k)) return true;
    }
    return false;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys for other windows, such as dialogs, or keys arriving while the main window is inactive
    // pass through untouched.
    if (!w || w->window() != &window_ || !window_.isActiveWindow()) return false;
    return route(*static_cast<QKeyEvent*>(event));
}

}  // namespace z9::ui
