// The fixed window's layout as an operator sees it: the light panel's controls inside their group,
// the homing text in full, message boxes as wide as their caption, the multi-frame dialog with all
// eight columns in view, no maximise button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/scripted_host.h"
#include "ui/form_mult_shap.h"
#include "ui/link_panel.h"
#include "ui/main_window.h"
#include "ui/qt_operator_host.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

// Opens the station with the demo scene in a fresh temporary home folder, then shows the window
// and handles pending events so every widget has its real size before a test measures it.
struct LayoutWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    LayoutWindow() {
        window.open(StationSetup{dir.path().toStdString(), true, false, std::string(Z9_SHARE_DIR) + "/scenes/demo.json"}, host);
        window->show();
        QApplication::processEvents();
    }
};

// True only when w is a descendant of box and its whole rectangle, moved into box's coordinates,
// lies within box's own rectangle; a control that sticks out by one pixel on any side fails.
bool inside(const QWidget* w, const QWidget* box) {
    return box->isAncestorOf(w) && box->rect().contains(QRect(w->mapTo(box, QPoint(0, 0)), w->size()));
}

TEST(WindowLayout, LightPanelControlsLieInsideTheirGroup) {
    LayoutWindow f;
    auto* group = f.window->findChild<QGroupBox*>("gbLight");
    ASSERT_NE(group, nullptr);
    // The eight section buttons are named cbt1 to cbt8, and each must sit wholly inside the light
    // group.
    for (int k = 1; k <= 8; ++k) {
        auto* b = f.window->findChild<QPushButton*>(QStringLiteral("cbt%1").arg(k));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(inside(b, group)) << "section " << k;
    }
    for (const char* name : {"pbLight", "pb_cbt7"}) {
        auto* bar = f.window->findChild<QProgressBar*>(name);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(inside(bar, group)) << name;
    }
    // The inner-light button and both full-light buttons are checked the same way.
    for (const char* name : {"cbtInner", "btTopLightFull", "btDownLightFull"})
        EXPECT_TRUE(inside(f.window->findChild<QPushButton*>(name), group)) << name;
    // The grabbed picture of the group's parent is saved in the build's binary folder.
    group->parentWidget()->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/light_panel_group.png"));
}

TEST(WindowLayout, HomingTextIsNotCut) {
    LayoutWindow f;
    // The two strings become the two lines of the HomingText label measured below.
    f.window->linkPanel().drawHomingText("The machine is going home now.", "Please wait...");
    auto* label = f.window->findChild<QLabel*>("HomingText");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    // Each line's text advance plus a 12 px allowance must fit the label's width, and two line
    // heights plus the same allowance must fit its height.
    const QFontMetrics fm(label->font());
    for (const QString& line : label->text().split('\n'))
        EXPECT_LE(fm.horizontalAdvance(line) + 12, label->width()) << line.toStdString();
    EXPECT_LE(2 * fm.height() + 12, label->height());
    f.window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/homing_text.png"));
    f.window->linkPanel().hideHomingText();
}

TEST(WindowLayout, NoMaximiseButtonOnTheFixedWindow) {
    LayoutWindow f;
    // Equal minimum and maximum sizes fix the window's size, besides the missing maximise hint.
    EXPECT_FALSE(f.window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f.window->minimumSize(), f.window->maximumSize());
}

TEST(WindowLayout, MultiFrameDialogShowsAllEightColumns) {
    MultiFrameTable table;
    FormMultShap dialog(table, QStringLiteral("mm"));
    dialog.show();
    QApplication::processEvents();
    auto* grid = dialog.findChild<QTableWidget*>("sgMultShap");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columnCount(), 8);
    // When the last column's right edge is within the viewport width, all eight columns show
    // without a horizontal scroll.
    const int last = grid->columnCount() - 1;
    EXPECT_LE(grid->horizontalHeader()->sectionPosition(last) + grid->horizontalHeader()->sectionSize(last),
              grid->viewport()->width());
    const QFontMetrics fm(grid->horizontalHeader()->font());
    // Each header title must also fit within its own column's width.
    for (int c = 0; c <= last; ++c) {
        const QString title = grid->horizontalHeaderItem(c)->text();
        EXPECT_LE(fm.horizontalAdvance(title), grid->horizontalHeader()->sectionSize(c)) << title.toStdString();
    }
    dialog.grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/multi_frame_dialog.png"));
}

TEST(WindowLayout, MessageBoxIsAsWideAsItsCaption) {
    QWidget parent;
    QtOperatorHost host(&parent);
    int width = 0, captionWidth = 0;
    // The timer fires inside the modal loop that showMessage runs; it measures the open box and
    // then accepts it so showMessage returns.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        captionWidth = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
        box->accept();
    });
    host.showMessage("OK");
    // The box must be at least 120 px wider than the text advance of its caption.
    EXPECT_GE(width, captionWidth + 120);
}

}  // namespace
}  // namespace z9::ui
