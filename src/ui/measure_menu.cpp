/*
 * Builds the Automatic and Manual submenus of the Measure menu from the measure start table and
 * forwards each item, the buttons of the video message panel and the video-tab keys to the
 * Station's measure procedure. The procedure's changed callback drives showPanelState(), which
 * mirrors the procedure's panel and clears the found marks once it closes. Keys are routed only
 * while the video tab is the current page; a false return from handleKey leaves the key to the
 * other handlers.
 */
#include "ui/measure_menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

#include "measure/measure_start_table.h"
#include "ui/caption_table.h"
#include "ui/key_router.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/video_message_panel.h"
#include "ui/video_panel.h"
#include "ui/vision_controls.h"

namespace z9::ui {

MeasureMenu::MeasureMenu(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("MeasureMenu"));
    // Every change of the procedure redraws the measuring panel through showPanelState().
    procedure().changed = [this] { showPanelState(); };

    panel_ = new VideoMessagePanel(window_.videoTab());
    panel_->okClicked = [this] {
        procedure().ok();
        // the grid takes the focus after each step
        if (window_.grid() && window_.grid()->view()) window_.grid()->view()->setFocus();
    };
    panel_->cancelClicked = [this] { procedure().cancel(); };
    panel_->retryClicked = [this] { procedure().retry(); };

    buildMenu();
    const auto onVideo = [this] { return window_.pages()->currentWidget() == window_.videoTab(); };
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape), int(Qt::Key_Space),
                    int(Qt::Key_Period), int(Qt::Key_Slash), int(Qt::Key_Plus), int(Qt::Key_Minus)}) {
        // Each of the eight keys is registered for any shift state with the video-tab condition;
        // handleKey decides whether the key is consumed.
        window_.keys().add({key, KeyRouter::AnyShift, onVideo,
                            [this](const QKeyEvent& k) { return handleKey(k.key(), k.modifiers()); }});
    }
}

MeasureMenu::~MeasureMenu() = default;

void MeasureMenu::buildMenu() {
    // The Measure menu is created before the System menu when it does not exist yet.
    QMenu* measure = window_.ensureMenu(QStringLiteral("miMeasure"), caption("miMeasure"),
                                        QStringLiteral("miSystem"));
    // The submenus are looked up by object name first, so building again reuses them instead of
    // adding duplicates.
    QMenu* autoMenu = measure->findChild<QMenu*>(QStringLiteral("miAutoM"));
    if (!autoMenu) {
        autoMenu = measure->addMenu(caption("miAutoM"));
        autoMenu->setObjectName(QStringLiteral("miAutoM"));
    }
    QMenu* manualMenu = measure->findChild<QMenu*>(QStringLiteral("miManualM"));
    if (!manualMenu) {
        manualMenu = measure->addMenu(caption("miManualM"));
        manualMenu->setObjectName(QStringLiteral("miManualM"));
    }
    for (const auto& e : measure::startTable()) {
        QMenu* m = e.submenu == measure::Submenu::Automatic ? autoMenu : manualMenu;
        const QString item = QString::fromLatin1(e.item.data(), static_cast<int>(e.item.size()));
        QAction* a = window_.addMenuItem(m, item, caption(e.item));
        a->setVisible(e.visible);
        if (e.shortcut) {
            // Qt's letter key codes are consecutive, so a table letter 'C' gives Key_A + 2 =
            // Key_C, i.e. Ctrl+C, active anywhere in the window.
            a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (e.shortcut - 'A'))));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        // The item name is captured by value, so each action starts its own table entry.
        connect(a, &QAction::triggered, this, [this, item] { startItem(item); });
    }
}

void MeasureMenu::startItem(const QString& item) {
    // Marks found by the previous measurement are cleared before the new command starts.
    session().detector.marks.clear();
    procedure().start(item.toStdString());
}

void MeasureMenu::showPanelState() {
    // The view is refreshed only when marks were actually removed after the procedure closed, not
    // on every change.
    if (!procedure().isOpen() && !session().detector.marks.empty()) {
        session().detector.marks.clear();
        session().machine.refreshView();
    }
    panel_->showState(procedure().panel());
}

bool MeasureMenu::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    auto& p = procedure();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms the open step; with no procedure open it asks the procedure to restart
        // the current kind and reports whether that was used.
        if (p.isOpen()) {
            p.ok();
            return true;
        }
        // a relation kind or the centre of gravity is the edit commands' to repeat
        return p.restartCurrentKind();
    case Qt::Key_Escape:
        // also the stop request of long procedures: the key goes on to the others
        if (p.isOpen()) p.cancel();
        return false;
    case Qt::Key_Space:
        if (!p.isOpen()) return false;
        p.retry();
        return true;
    case Qt::Key_Period:
    case Qt::Key_Slash: {
        // The bool is true for "/" and false for ".", stepping the aid size one way or the other;
        // the aid settings and the video are then redrawn.
        station_.aid.keySizeStep(key == Qt::Key_Slash);
        window_.videoPanel().showAidSettings();
        station_.view().refreshView();
        return true;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // Only keypad + and − change the gray threshold; the main keyboard's keys are left to
        // other handlers.
        if (!(modifiers & Qt::KeypadModifier)) return false;
        measure::stepGrayThreshold(station_.gray, key == Qt::Key_Plus);
        window_.videoPanel().visionControls().showGrayLevels();
        return true;
    default: return false;
    }
}

}  // namespace z9::ui
