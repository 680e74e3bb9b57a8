// The Measure menu and the measuring panel in the main window, driven as an operator would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "shell/scripted_host.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/measure_grid.h"
#include "ui/measure_menu.h"
#include "ui/video_message_panel.h"

namespace z9::ui {
namespace {

// Fixture that opens the station window on a fresh temporary home folder and keeps a pointer to
// its Measure menu. Members are built in declaration order and destroyed in reverse, so the folder
// and the scripted host exist before the window opens and outlive it.
struct MeasureWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    MeasureMenu* menu = nullptr;
    MeasureWindow() {
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
        window->show();
        QApplication::processEvents();
        menu = &window->measureMenu();
    }
    // Places the stage by writing the work coordinates directly, so the next OK takes these values
    // as the measured point; z defaults to 0.
    void moveTo(double x, double y, double z = 0) {
        auto& c = menu->session().machine.coords();
        c.workX = x;
        c.workY = y;
        c.workZ = z;
    }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    // Presses the panel's OK button with a real mouse click, so the button's own click handling
    // runs, not just its slot.
    void clickOk() { QTest::mouseClick(button("btVedioMOK"), Qt::LeftButton); }
    QString label(const char* name) { return window->findChild<QLabel*>(name)->text(); }
};

// Checks the menu tree by object names: both submenus must be children of the Measure menu, two
// items carry Ctrl shortcuts, and one item is hidden.
TEST(MeasureMenu, HasBothSubmenusWithTheirItemsAndShortcuts) {
    MeasureWindow f;
    ASSERT_NE(f.menu, nullptr);
    QMenu* measure = f.window->menu("miMeasure");
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->title(), QString::fromUtf8("量測(&M)"));
    ASSERT_NE(measure->findChild<QMenu*>("miAutoM"), nullptr);
    ASSERT_NE(measure->findChild<QMenu*>("miManualM"), nullptr);
    QAction* circle = f.window->action("miACircleCD");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->text(), QString::fromUtf8("圓中心及直徑"));
    EXPECT_EQ(circle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(f.window->action("miHRect5P")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(f.window->action("miAArcBy3Point")->isVisible());
}

// Worked example: the points (1000, 2000) and (4000, 6000) differ by 3000 and 4000 on the axes, so
// the distance is 5000; the panel shows it as 5.000 and the record keeps 5000.0.
TEST(MeasureMenu, ManualDistanceFromTheMenuEndsInTheGrid) {
    MeasureWindow f;
    f.window->action("miHTwoPoint")->trigger();
    auto* panel = f.window->findChild<VideoMessagePanel*>("PanelVideoMessage");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(f.button("btVedioMRetry")->isEnabled());
    EXPECT_EQ(f.label("lbMeasureType"), QString::fromUtf8("兩點距離"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0x80));

    // The panel's background colour changes after the first OK, which is how the test sees that
    // the procedure moved on to the second point.
    f.moveTo(1000, 2000);
    f.clickOk();
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0xFF));
    f.moveTo(4000, 6000);
    f.clickOk();
    EXPECT_TRUE(f.label("lbVideoM1").contains("L = 5.000")) << f.label("lbVideoM1").toStdString();
    // The screenshot always goes into the temporary folder, and also into Z9_SCREENSHOT_DIR when
    // that environment variable is set.
    f.window->grab().save(f.dir.filePath("measure_panel.png"));
    if (const char* out = std::getenv("Z9_SCREENSHOT_DIR"))
        f.window->grab().save(QString::fromUtf8(out) + "/measure_panel.png");
    // The third OK, after the result is shown, closes the panel and stores the record.
    f.clickOk();
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(f.window->list().count(), 1);
    EXPECT_EQ(f.window->list().at(0).kind, 111);
    EXPECT_DOUBLE_EQ(f.window->list().at(0).value1, 5000.0);
    EXPECT_EQ(f.window->selectedRow(), 2);  // the empty row after the new record
}

// A procedure opened from the menu advances on Return and on keypad Enter alike; handleKey
// returning true means the key was used.
TEST(MeasureMenu, KeysDriveTheProcedureOnTheVideoTabOnly) {
    MeasureWindow f;
    f.window->action("miHXTwoPoint")->trigger();
    f.moveTo(0, 0);
    EXPECT_TRUE(f.menu->handleKey(Qt::Key_Return, Qt::NoModifier));
    f.moveTo(3000, 0);
    EXPECT_TRUE(f.menu->handleKey(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_TRUE(f.menu->handleKey(Qt::Key_Return, Qt::NoModifier));
    ASSERT_EQ(f.window->list().count(), 1);
    // Enter with no panel repeats the last command, Esc cancels it
    EXPECT_TRUE(f.menu->handleKey(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(f.menu->procedure().isOpen());
    EXPECT_EQ(f.menu->procedure().kind(), 113);
    EXPECT_FALSE(f.menu->handleKey(Qt::Key_Escape, Qt::NoModifier));  // passed on as the stop request
    EXPECT_FALSE(f.menu->procedure().isOpen());

    // The slash key grows the aid circle radius by one; the radius is read before the key rather
    // than assumed.
    const int r = f.menu->session().machine.aid().circleR;
    f.menu->handleKey(Qt::Key_Slash, Qt::NoModifier);
    EXPECT_EQ(f.menu->session().machine.aid().circleR, r + 1);
    // From black and white both at 100, keypad plus gives black 101 and white 102.
    f.window->station().gray = {100, 100, false};
    f.menu->handleKey(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f.window->station().gray.black, 101);
    EXPECT_EQ(f.window->station().gray.white, 102);
    // the gray-level group shows the new thresholds at once
    EXPECT_EQ(f.window->findChild<QLineEdit*>("EditGLBlack")->text(), "101");
    EXPECT_EQ(f.window->findChild<QLineEdit*>("EditGLWhite")->text(), "102");

    // Once the data page is current, neither the menu item nor Return starts a procedure.
    f.window->pages()->setCurrentWidget(f.window->dataTab());
    f.window->action("miHTwoPoint")->trigger();  // another page: nothing starts
    EXPECT_FALSE(f.menu->procedure().isOpen());
    EXPECT_FALSE(f.menu->handleKey(Qt::Key_Return, Qt::NoModifier));
}

// Two records of 1000 and 2000 are stored first, each measured from the origin with three OKs;
// with row 1 selected, the third record of 3000 goes to list index 0 and the other two move down.
TEST(MeasureMenu, RecordIsInsertedBeforeTheSelectedRow) {
    MeasureWindow f;
    for (double x : {1000.0, 2000.0}) {
        f.window->action("miHTwoPoint")->trigger();
        f.moveTo(0, 0);
        f.clickOk();
        f.moveTo(x, 0);
        f.clickOk();
        f.clickOk();
    }
    ASSERT_EQ(f.window->list().count(), 2);
    f.window->grid()->selectRow(1);  // the first record
    f.window->action("miHTwoPoint")->trigger();
    f.moveTo(0, 0);
    f.clickOk();
    f.moveTo(3000, 0);
    f.clickOk();
    f.clickOk();
    ASSERT_EQ(f.window->list().count(), 3);
    EXPECT_DOUBLE_EQ(f.window->list().at(0).value1, 3000.0);
    EXPECT_DOUBLE_EQ(f.window->list().at(1).value1, 1000.0);
    EXPECT_DOUBLE_EQ(f.window->list().at(2).value1, 2000.0);
}

}  // namespace
}  // namespace z9::ui
