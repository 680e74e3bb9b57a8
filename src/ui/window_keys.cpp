/*
 * Handles the window's own keys. The constructor adds the F1 help item and registers nine keys
 * with the key router. Each key builds a context from the current page, grid focus and stored
 * bottom light level, asks decideKey for an action, and run carries it out on the grid or the
 * lights. pageUpTop and pageDownTop compute the new top row for paging. The help dialog is built
 * on first use and deleted on a language change, so the next F1 rebuilds it with the new text.
 */
#include "ui/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "station/station.h"
#include "ui/caption_table.h"
#include "ui/key_router.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"

namespace z9::ui {

KeyAction decideKey(const KeyContext& c, int key) {
    if (c.tab == KeyTab::Data) {
        // On the data tab only the page keys act, and not while the grid has the focus, because
        // the grid then pages on its own.
        if (c.gridFocus) return KeyAction::None;
        if (key == Qt::Key_PageUp) return KeyAction::PageUp;
        if (key == Qt::Key_PageDown) return KeyAction::PageDown;
        return KeyAction::None;
    }
    if (c.tab != KeyTab::Video) return KeyAction::None;
    switch (key) {
        // On the video tab, page and row keys give way to a focused grid; F12 and the light keys
        // act regardless.
        case Qt::Key_PageUp: return c.gridFocus ? KeyAction::None : KeyAction::PageUp;
        case Qt::Key_PageDown: return c.gridFocus ? KeyAction::None : KeyAction::PageDown;
        case Qt::Key_Up: return c.gridFocus ? KeyAction::None : KeyAction::RowUp;
        case Qt::Key_Down: return c.gridFocus ? KeyAction::None : KeyAction::RowDown;
        case Qt::Key_F12: return KeyAction::LastRow;
        case Qt::Key_BracketRight: return KeyAction::TopLightUp;
        case Qt::Key_BracketLeft: return KeyAction::TopLightDown;
        // A stored bottom level of 300 or more yields None, so these keys do nothing for that
        // light.
        case Qt::Key_Apostrophe: return c.bottomLevel < 300 ? KeyAction::BottomLightUp : KeyAction::None;
        case Qt::Key_Semicolon: return c.bottomLevel < 300 ? KeyAction::BottomLightDown : KeyAction::None;
        default: return KeyAction::None;
    }
}

int pageUpTop(KeyTab tab, int top, int visible) {
    // Video tab: a top below 5 goes to row 1, otherwise back 3 (top 10 → 7).
    if (tab == KeyTab::Video) return top < 5 ? 1 : top - 3;
    const int step = std::max(1, visible - 1);
    // Data tab with 20 visible rows: top 15 → 1; top 30 → 30 − 19 = 11.
    return top <= visible ? 1 : top - step;
}

int pageDownTop(KeyTab tab, int top, int rowCount, int visible) {
    // Video tab with 30 rows: top 20 → 23; top 24 → 27, which is at least 26, so 26. With 3 rows
    // the result is −1, raised to 1.
    if (tab == KeyTab::Video) return std::max(1, top + 3 >= rowCount - 4 ? rowCount - 4 : top + 3);
    const int step = std::max(1, visible - 1);
    // Data tab, 20 visible, 100 rows: top 5 → min(24, 80) = 24. With 15 rows the bound 15 − 20 is
    // negative, giving 1.
    return std::max(1, std::min(top + step, rowCount - visible));
}

WindowKeys::WindowKeys(MainWindow& window, Station& station) : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("WindowKeys"));
    QMenu* help = window_.ensureMenu(QStringLiteral("miHelp"), caption("miHelp"));
    QAction* manual = window_.addMenuItem(help, QStringLiteral("miManual"), caption("miManual"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    manual->setShortcutContext(Qt::WindowShortcut);
    connect(manual, &QAction::triggered, this, [this] { miManualClick(); });

    for (int key : {int(Qt::Key_PageUp), int(Qt::Key_PageDown), int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_F12),
                    int(Qt::Key_BracketRight), int(Qt::Key_BracketLeft), int(Qt::Key_Apostrophe), int(Qt::Key_Semicolon)}) {
        // The handler returns run's result, so a key decided as None reports that nothing was
        // done.
        window_.keys().add({key, KeyRouter::AnyShift, {}, [this](const QKeyEvent& k) { return run(decideKey(context(), k.key())); }});
    }
    if (auto* lang = window_.findChild<LanguageMenu*>())
        connect(lang, &LanguageMenu::languageChanged, this, [this] {
            if (help_) {
                // Deleting the dialog makes the next miManualClick rebuild it with tx(3010) in the
                // new language.
                delete help_;
                help_ = nullptr;
            }
        });
}

KeyContext WindowKeys::context() const {
    KeyContext c;
    QWidget* page = window_.pages()->currentWidget();
    c.tab = page == window_.videoTab() ? KeyTab::Video : page == window_.dataTab() ? KeyTab::Data : KeyTab::Other;
    QWidget* focus = QApplication::focusWidget();
    QTableView* view = window_.grid()->view();
    // The grid also counts as focused when a child of its view, such as a cell editor, has the
    // focus.
    c.gridFocus = focus && (focus == view || view->isAncestorOf(focus));
    c.bottomLevel = station_.link.lights.bottom;
    return c;
}

bool WindowKeys::run(KeyAction action) {
    MeasureGrid* grid = window_.grid();
    const int rows = window_.gridModel().rowCount();
    switch (action) {
        case KeyAction::None: return false;
        case KeyAction::PageUp: page(false); return true;
        case KeyAction::PageDown: page(true); return true;
        // Row 0 is never selected by the row keys: Up stops at 1 and Down at rows − 1.
        case KeyAction::RowUp: grid->selectRow(std::max(1, grid->selectedRow() - 1)); grid->moveMarker(); return true;
        case KeyAction::RowDown: grid->selectRow(std::min(rows - 1, grid->selectedRow() + 1)); grid->moveMarker(); return true;
        case KeyAction::LastRow: grid->selectRow(rows - 1); grid->moveMarker(); return true;
        case KeyAction::TopLightUp: light(true, 1); return true;
        case KeyAction::TopLightDown: light(true, -1); return true;
        case KeyAction::BottomLightUp: light(false, 1); return true;
        case KeyAction::BottomLightDown: light(false, -1); return true;
    }
    return false;
}

void WindowKeys::page(bool down) {
    MeasureGrid* grid = window_.grid();
    QTableView* view = grid->view();
    const int rows = window_.gridModel().rowCount();
    const KeyTab tab = context().tab;
    // top is the view's first visible row plus one; rowAt gives −1 on an empty view, and the
    // result is raised to 1.
    const int top = std::max(1, view->rowAt(0) + 1);
    const int rowHeight = std::max(1, view->rowHeight(0));
    // A 400-pixel viewport with 20-pixel rows gives 20 visible rows; both values are kept at 1 or
    // more.
    const int visible = std::max(1, view->viewport()->height() / rowHeight);
    const int newTop = down ? pageDownTop(tab, top, rows, visible) : pageUpTop(tab, top, visible);
    grid->selectRow(std::clamp(newTop, 1, rows - 1));
    // The new top is clamped to 1 … rows − 1 as for the selection and turned back into a view row
    // with −1 before scrolling it to the top.
    view->scrollTo(view->model()->index(std::clamp(newTop, 1, rows - 1) - 1, 0), QAbstractItemView::PositionAtTop);
    grid->moveMarker();
}

void WindowKeys::light(bool top, int step) {
    auto& link = station_.link;
    // A copy of the lights is taken, so every setLights call below is built from the values read
    // before it.
    const LightState l = link.lights;
    if (top) {
        if (!l.topFitted) return;
        // The top keys step the inner light when it is chosen, otherwise the top light; the level
        // is clamped to the settings range, and an unchanged level returns without setLights or a
        // repaint.
        const int now = l.innerChosen ? l.inner : l.top;
        const int level = std::clamp(now + step, link.settings.topLightMin, link.settings.topLightMax);
        if (level == now) return;
        if (l.innerChosen) link.setLights(l.top, l.sections, level, l.bottom);
        else link.setLights(level, l.sections, l.inner, l.bottom);
    } else {
        // As in decideKey, a bottom level of 300 or more is not stepped.
        if (!l.bottomFitted || l.bottom >= 300) return;
        const int level = std::clamp(l.bottom + step, link.settings.downLightMin, link.settings.downLightMax);
        if (level == l.bottom) return;
        link.setLights(l.top, l.sections, l.inner, level);
    }
    window_.update();
}

void WindowKeys::miManualClick() {
    // The dialog is built once and kept; show and raise bring it to the front again on each call.
    if (!help_) {
        help_ = new QDialog(&window_);
        help_->setObjectName(QStringLiteral("FormHelp"));
        auto* layout = new QVBoxLayout(help_);
        auto* page = new QTextBrowser(help_);
        page->setObjectName(QStringLiteral("HelpPage"));
        page->setPlainText(tx(3010));
        layout->addWidget(page);
        help_->resize(560, 460);
    }
    help_->setWindowTitle(caption("miManual"));
    help_->show();
    help_->raise();
}

}  // namespace z9::ui
