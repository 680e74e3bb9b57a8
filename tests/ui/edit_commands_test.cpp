// The record-editing commands in the main window, driven as an operator would: menu items open the
// dialogs, the fields are typed, "確  定" / "O.K." applies one operation, the list and the grid follow.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>

#include "data/edit_ops.h"
#include "data/kinds.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "ui/edit_commands.h"
#include "ui/form_copy.h"
#include "ui/form_copy_connect.h"
#include "ui/form_modify.h"
#include "ui/link_panel.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/measure_grid.h"

namespace z9::ui {
namespace {

// The coordinates and the diameter are in micrometres, as threeCircles shows: 1000 stands for 1
// mm.
MeasureRecord circle(double x, double y, double d) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 1;
    r.x[0] = x;
    r.y[0] = y;
    r.value1 = d;
    return r;
}

// The two end points go in slots 1 and 2, the midpoint in slot 0 and their distance in value1. For
// example, (0,0)–(1000,0) gives a midpoint of (500,0) and value1 = 1000.
MeasureRecord twoPoint(double x1, double y1, double x2, double y2) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 111;
    r.x[1] = x1, r.y[1] = y1, r.x[2] = x2, r.y[2] = y2;
    r.x[0] = (x1 + x2) / 2, r.y[0] = (y1 + y2) / 2;
    r.value1 = std::hypot(x2 - x1, y2 - y1);
    return r;
}

// This is the raw bytes of every record followed by nextId. Two equal strings mean no field and no
// id counter changed, which is how the refusal tests prove "nothing changed".
std::string bytes(const MeasureList& l) {
    return std::string(reinterpret_cast<const char*>(l.records().data()), l.records().size_bytes()) +
           std::to_string(l.nextId);
}

// The modal dialog now open, made the active window so that focus moves as it does for the operator.
QDialog* activeDialog() {
    // This is null when no modal widget is open or the open one is not a QDialog. The caller's
    // ASSERT then reports the menu item that opened nothing.
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    }
    return d;
}

void screenshot(QWidget* w, const char* name) {
    // The picture is written to /tmp/z9-<name>.png.
    w->grab().save(QStringLiteral("/tmp/z9-%1.png").arg(QString::fromLatin1(name)));
}

struct EditWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    EditCommands* edit = nullptr;

    EditWindow() {
        // The window opens on a fresh temporary home and is then made active, so keyboard clicks
        // and focus checks behave as they do for an operator.
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit = &window->editCommands();
        // what start-up said (no capture device, …) is not this test's business
        host.messages.clear();
        host.questions.clear();
    }
    MeasureList& list() { return window->list(); }
    int add(MeasureRecord r) {
        // The record takes the list's nextId as its id before it is appended. That id is returned
        // so that relation records can refer to it, as the Delete-key test does.
        r.id = list().nextId;
        list().appendCopy(r);
        return r.id;
    }
    // Three circles at (1, 0.1), (2, 0.2), (3, 0.3) mm, diameters 1, 2, 3 mm, and a grid that shows them.
    void threeCircles() {
        for (int i = 0; i < 3; ++i) add(circle(1000.0 * (i + 1), 100.0 * (i + 1), 1000.0 * (i + 1)));
        // The grid does not follow appendCopy by itself. Without this refresh, gridRows would not
        // count the new records.
        window->refreshGrid();
    }
    // The count includes the trailing empty row: three records give 4.
    int gridRows() const { return window->grid()->model()->rowCount(); }
    // Runs `menuItem`; while its dialog is open, `inDialog` fills it and presses its button. A dialog
    // still open afterwards (a refused check) is closed with Cancel after `whileRefused` looked at it.
    void run(const char* menuItem, std::function<void(QDialog*)> inDialog,
             std::function<void(QDialog*)> whileRefused = {}) {
        // This is queued before the trigger, so it runs inside the modal dialog's own event loop
        // once exec starts. The by-reference captures stay valid because trigger() blocks until
        // the dialog closes.
        QTimer::singleShot(0, [&] {
            auto* d = activeDialog();
            ASSERT_NE(d, nullptr) << "no dialog opened by " << menuItem;
            inDialog(d);
            // A dialog still visible after its button was pressed means the input was refused.
            // reject() closes it so that exec returns and run can finish.
            if (d->isVisible()) {
                if (whileRefused) whileRefused(d);
                d->reject();
            }
        });
        QAction* a = window->action(QString::fromLatin1(menuItem));
        ASSERT_NE(a, nullptr) << menuItem;
        a->trigger();
        // When no dialog opened, trigger() returned without an event loop. The queued callback
        // runs here instead, finds no dialog and fails with the menu item's name.
        QApplication::processEvents();  // a dialog that did not open: the check above runs now
    }
};

// When the field is missing, this records a failure and returns null, so the caller's next use of
// it fails visibly.
QLineEdit* edit(QDialog* d, const char* name) {
    auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(e, nullptr) << name;
    return e;
}
void type(QDialog* d, const char* name, const char* text) {
    QLineEdit* e = edit(d, name);
    // Selecting everything first makes the typed keys replace the preset contents, as an operator
    // overtyping the field would.
    e->selectAll();
    QTest::keyClicks(e, QString::fromUtf8(text));
}
void press(QDialog* d, const char* button) {
    auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    // This is a real mouse click rather than click(), so the press goes through the focus and
    // event handling the dialog sees from an operator.
    QTest::mouseClick(b, Qt::LeftButton);
}

TEST(EditCommands, MenusCarryTheItemsWithTheirCaptionsAndF5) {
    EditWindow f;
    ASSERT_NE(f.edit, nullptr);
    QMenu* edit = f.window->menu(QStringLiteral("miEdit"));
    ASSERT_NE(edit, nullptr);
    for (const char* item : {"miModify", "miCopy", "miCopyConnect", "miDelete", "miOffsetData", "miOffsetOrigin",
                             "miRotation", "miMirrorTB", "miMirrorLR", "miExpansivity", "miMultiOrigin", "miEditTol"})
        EXPECT_NE(edit->findChild<QAction*>(QString::fromLatin1(item)), nullptr) << item;
    // The captions are checked in the default Chinese pack, which a fresh home starts with.
    EXPECT_EQ(f.window->action("miModify")->text(), QString::fromUtf8("修改"));
    EXPECT_EQ(f.window->action("miModify")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(f.window->action("miOffsetData")->text(), QString::fromUtf8("資料位移"));
    QMenu* editM = f.window->menu(QStringLiteral("miEditM"));
    ASSERT_NE(editM, nullptr);
    EXPECT_EQ(editM->title(), QString::fromUtf8("編輯量測"));
    for (const char* item : {"miGravity", "miETwoPoint", "miETwoPointX", "miETwoPointY", "miEMaxDist2C", "miEMinDist2C",
                             "miEDistPointToLine", "miEDist2Line", "miEMaxDistCtoL", "miEMinDistCtoL", "miEPoint2CCut"})
        EXPECT_NE(editM->findChild<QAction*>(QString::fromLatin1(item)), nullptr) << item;
    EXPECT_EQ(f.window->action("miEMaxDist2C")->text(), QString::fromUtf8("兩圓最長距"));
}

TEST(EditCommands, CopyFromTheMenuAppendsShiftedCopiesAndRefreshesTheGrid) {
    EditWindow f;
    f.threeCircles();
    // The defaults cover the whole list (records 1 to 3) with one copy.
    f.run("miCopy", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("拷貝"));
        EXPECT_EQ(edit(d, "EditStart")->text(), "1");
        EXPECT_EQ(edit(d, "EditEnd")->text(), "3");
        EXPECT_EQ(edit(d, "EditCopyNum")->text(), "1");
        EXPECT_FALSE(edit(d, "EditRotation")->isHidden());
        EXPECT_EQ(d->findChild<QLabel*>("LabelUnit")->text(), "Unit : mm");
        type(d, "EditOffSetX", "10");
        // Two copies of three records with X + 10 mm give 3 + 2 × 3 = 9 records.
        type(d, "EditCopyNum", "2");
        screenshot(d, "form-copy");
        press(d, "ButtonOK");
    });
    ASSERT_EQ(f.list().count(), 9);
    // Index 3 is the first copy of circle 1: 1000 + 10000 = 11000. Index 8 is the second copy of
    // circle 3: 3000 + 2 × 10000 = 23000.
    EXPECT_DOUBLE_EQ(f.list().at(3).x[0], 11000.0);
    EXPECT_DOUBLE_EQ(f.list().at(8).x[0], 23000.0);
    EXPECT_EQ(f.gridRows(), 10);  // nine records and the empty row
    EXPECT_TRUE(f.host.messages.empty());
}

// One range operation per row: the menu item, what is typed, and what the list looks like after.
struct RangeCase {
    const char* item;
    std::vector<std::pair<const char*, const char*>> typed;
    std::function<void(EditWindow&)> check;
};

TEST(EditCommands, EachRangeOperationFromItsMenuItem) {
    const std::vector<RangeCase> cases = {
        {"miOffsetData", {{"EditOffSetX", "1"}, {"EditOffSetY", "-2"}, {"EditEnd", "2"}},
         [](EditWindow& f) {
             // The range is records 1 to 2, shifted by X + 1 mm and Y − 2 mm. So record 1's x goes
             // 1000 → 2000 and record 2's y goes 200 → −1800.
             EXPECT_DOUBLE_EQ(f.list().at(0).x[0], 2000.0);
             EXPECT_DOUBLE_EQ(f.list().at(1).y[0], -1800.0);
             EXPECT_DOUBLE_EQ(f.list().at(2).x[0], 3000.0);  // outside the range
         }},
        {"miRotation", {{"EditRotation", "90"}, {"EditStart", "3"}},
         [](EditWindow& f) {
             // Only record 3, at (3000, 300), is rotated by 90°, so its coordinates trade places.
             // abs() leaves the direction of the turn unchecked.
             EXPECT_NEAR(std::abs(f.list().at(2).y[0]), 3000.0, 1e-6);
             EXPECT_NEAR(std::abs(f.list().at(2).x[0]), 300.0, 1e-6);
             EXPECT_DOUBLE_EQ(f.list().at(0).x[0], 1000.0);
         }},
        {"miMirrorLR", {}, [](EditWindow& f) { EXPECT_DOUBLE_EQ(f.list().at(1).x[0], -2000.0); }},
        {"miMirrorTB", {},
         [](EditWindow& f) {
             // Top-bottom mirroring keeps x and negates y: record 2 goes from (2000, 200) to
             // (2000, −200).
             EXPECT_DOUBLE_EQ(f.list().at(1).x[0], 2000.0);
             EXPECT_DOUBLE_EQ(f.list().at(1).y[0], -200.0);
         }},
        {"miExpansivity", {{"EditOffSetX", "2"}},
         [](EditWindow& f) { EXPECT_DOUBLE_EQ(f.list().at(2).x[0], 6000.0); }},
        {"miDelete", {{"EditStart", "2"}, {"EditEnd", "2"}},
         [](EditWindow& f) {
             // Deleting record 2 alone leaves x 1000 and 3000. The grid shrinks to two records
             // plus the empty row.
             ASSERT_EQ(f.list().count(), 2);
             EXPECT_DOUBLE_EQ(f.list().at(1).x[0], 3000.0);
             EXPECT_EQ(f.gridRows(), 3);
         }},
        {"miMultiOrigin", {{"edMultiOrigin", "1"}, {"EditStart", "2"}},
         [](EditWindow& f) {
             // The origin number 1 is set from record 2 to the end of the list, so record 1 keeps
             // 0.
             EXPECT_EQ(f.list().at(0).originNo, 0);
             EXPECT_EQ(f.list().at(2).originNo, 1);
         }},
        {"miEditTol", {{"EditOffSetX", "0.05"}, {"EditOffSetY", "-0.02"}},
         [](EditWindow& f) {
             // The tolerances are typed in mm and stored in µm for every record: 0.05 → 50 and
             // −0.02 → −20.
             EXPECT_DOUBLE_EQ(f.list().at(0).upperTol, 50.0);
             EXPECT_DOUBLE_EQ(f.list().at(2).lowerTol, -20.0);
         }},
        {"miGravity", {},
         [](EditWindow& f) {
             // The centre of gravity is appended as a fourth record, and the list's current kind
             // follows the new record.
             ASSERT_EQ(f.list().count(), 4);
             EXPECT_EQ(f.list().at(3).kind, 250);
             EXPECT_EQ(f.list().currentKind, 250);
             // weights 1, 4, 9 at x 1, 2, 3 mm
             EXPECT_NEAR(f.list().at(3).x[0], (1.0 * 1000 + 4.0 * 2000 + 9.0 * 3000) / 14.0, 1e-6);
             EXPECT_EQ(f.gridRows(), 5);
         }},
        {"miETwoPoint", {{"EditOffSetX", "1"}, {"EditOffSetY", "3"}},
         [](EditWindow& f) {
             // Records 1 and 3 are (1000, 100) and (3000, 300), so the appended distance is
             // hypot(2000, 200), about 2009.98.
             ASSERT_EQ(f.list().count(), 4);
             EXPECT_EQ(f.list().at(3).kind, 211);
             EXPECT_NEAR(f.list().at(3).value1, std::hypot(2000.0, 200.0), 1e-6);
             EXPECT_EQ(f.list().currentKind, 211);
         }},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.item);
        // Each case gets a fresh window with the same three circles, so no case sees another's
        // changes.
        EditWindow f;
        f.threeCircles();
        f.run(c.item, [&](QDialog* d) {
            for (const auto& [name, text] : c.typed) type(d, name, text);
            press(d, "ButtonOK");
        });
        // The streamed front() is evaluated only when the expectation fails, that is, when there
        // is a message to print.
        EXPECT_TRUE(f.host.messages.empty()) << f.host.messages.front();
        c.check(f);
    }
}

TEST(EditCommands, RelationDialogShowsTheRecordNumberPrompts) {
    EditWindow f;
    f.threeCircles();
    f.run("miEMaxDist2C", [&](QDialog* d) {
        // the kind's name without the "(..)" the grid fills with record numbers
        EXPECT_EQ(d->windowTitle() + QStringLiteral("(..)"), QString::fromStdString(kindName(214)));
        // A relation command hides the range fields and instead prefills record numbers 1 and 3 as
        // its two prompts.
        EXPECT_TRUE(edit(d, "EditStart")->isHidden());
        EXPECT_EQ(edit(d, "EditOffSetX")->text(), "1");
        EXPECT_EQ(edit(d, "EditOffSetY")->text(), "3");
        bool found = false;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisibleTo(d) && l->text() == "1st Circle NO.:") found = true;
        EXPECT_TRUE(found);
        screenshot(d, "form-copy-relation");
        // Cancel on a relation command appends nothing, as the count of 3 afterwards shows.
        d->reject();
    });
    EXPECT_EQ(f.list().count(), 3);
}

TEST(EditCommands, OriginOffsetMovesTheWorkOriginAndLeavesTheRecords) {
    EditWindow f;
    f.threeCircles();
    ASSERT_NE(link, nullptr);
    const std::string before = bytes(f.list());
    f.run("miOffsetOrigin", [&](QDialog* d) {
        EXPECT_TRUE(edit(d, "EditStart")->isHidden());
        type(d, "EditOffSetX", "1.5");
        type(d, "EditOffSetY", "-2");
        press(d, "ButtonOK");
    });
    // Moving the origin leaves every record byte for byte as it was. Only the coordinate model
    // changes, by 1.5 mm → 1500 and −2 mm → −2000.
    EXPECT_EQ(bytes(f.list()), before);
    EXPECT_DOUBLE_EQ(f.window->station().coords.workOriginX, 1500.0);
    EXPECT_DOUBLE_EQ(f.window->station().coords.workOriginY, -2000.0);
}

TEST(EditCommands, BadInputGivesTheMessageKeepsTheDialogAndChangesNothing) {
    struct Bad {
        const char* item;
        const char* field;
        const char* text;
        const char* message;
    };
    // The refused inputs are: a comma as decimal point, zero copies, an end record 4 past the
    // three records, a non-number angle, and 9 as the second record number of a relation.
    const Bad cases[] = {
        {"miOffsetData", "EditOffSetX", "1,5", "Data error, Please input again."},
        {"miCopy", "EditCopyNum", "0", "Data error, Please input again."},
        {"miCopy", "EditEnd", "4", "Data error, Please input again."},
        {"miRotation", "EditRotation", "abc", "Data error, Please input again."},
        {"miETwoPoint", "EditOffSetY", "9", "Data error, Please input again."},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.field);
        EditWindow f;
        f.threeCircles();
        const std::string before = bytes(f.list());
        bool stillOpen = false;
        f.run(
            c.item,
            [&](QDialog* d) {
                type(d, c.field, c.text);
                press(d, "ButtonOK");
            },
            [&](QDialog* d) {
                // This runs only when the dialog stayed open after OK. Focus must be back on the
                // field that was refused.
                stillOpen = true;
                EXPECT_EQ(d->focusWidget(), edit(d, c.field));
            });
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0], c.message);
        EXPECT_EQ(bytes(f.list()), before);
        // The refusal leaves the grid as well: three records and the empty row.
        EXPECT_EQ(f.gridRows(), 4);  // three records and the empty row
    }
}

TEST(EditCommands, RangeOperationOnAnEmptyListSaysThereIsNoData) {
    EditWindow f;
    // On an empty list, OK in a range dialog gives the "no data" message instead of acting.
    f.run("miMirrorLR", [&](QDialog* d) { press(d, "ButtonOK"); });
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], "There isn't any data !");
}

TEST(EditCommands, EnterMovesToTheNextVisibleField) {
    EditWindow f;
    f.threeCircles();
    f.run("miOffsetData", [&](QDialog* d) {
        QLineEdit* end = edit(d, "EditEnd");
        end->setFocus();
        // Return in a field moves focus on rather than pressing OK. From EditEnd it goes straight
        // to EditOffSetX.
        QTest::keyClick(end, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), edit(d, "EditOffSetX"));
        QTest::keyClick(edit(d, "EditOffSetY"), Qt::Key_Return);  // the last field: on to the button
        EXPECT_EQ(d->focusWidget(), d->findChild<QPushButton*>("ButtonOK"));
        // Reaching the button by Return does not press it, so the dialog is still open.
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    EXPECT_EQ(f.list().count(), 3);
}

TEST(EditCommands, AngleInputReturnsTheTypedAngle) {
    EditWindow f;
    QTimer::singleShot(0, [&] {
        auto* d = activeDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("輸入角度差"));
        // The dialog is preset with the angle the caller passes, here 12.5.
        EXPECT_EQ(edit(d, "EditRotation")->text(), "12.5");
        EXPECT_TRUE(edit(d, "EditStart")->isHidden());
        type(d, "EditRotation", "-30");
        press(d, "ButtonOK");
    });
    // angleInput blocks in the dialog until the queued callback presses OK, then returns the typed
    // −30.
    const std::optional<double> a = f.edit->angleInput(12.5);
    QApplication::processEvents();
    ASSERT_TRUE(a.has_value());
    EXPECT_DOUBLE_EQ(*a, -30.0);
}

// --- modify dialog

TEST(EditCommands, F5OpensModifyAndOkStoresTheRecord) {
    EditWindow f;
    f.threeCircles();
    // A nominal of 0 makes the dialog preset the D-standard from the measured value, which is 2 mm
    // for this circle.
    f.list().at(1).nominal = 0;
    // Grid row 2 shows record NO. 2, which is list index 1.
    f.window->grid()->selectRow(2);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* d = activeDialog();
        ASSERT_NE(d, nullptr);
        opened = true;
        EXPECT_EQ(d->windowTitle(), "Modify Data");
        EXPECT_EQ(d->findChild<QLabel*>("LabelRecord")->text(), "It's Modifying the datum of NO. 2");
        EXPECT_EQ(d->findChild<QLabel*>("lbV1STD")->text(), "D-Standard : ");
        EXPECT_EQ(edit(d, "edV1STD")->text(), "2.000");  // nominal preset from the value
        EXPECT_EQ(edit(d, "edV1UpTol")->text(), "0.1");
        EXPECT_EQ(edit(d, "edV1LowTol")->text(), "-0.1");
        EXPECT_TRUE(edit(d, "EditV2")->isHidden());
        EXPECT_TRUE(edit(d, "EditBrief")->isReadOnly());
        type(d, "EditX", "5.5");
        type(d, "EditRemark", "HOLE A");
        type(d, "edV1LowTol", "0.02");
        QTest::keyClick(edit(d, "edV1LowTol"), Qt::Key_Return);  // leaving it makes it negative
        EXPECT_EQ(edit(d, "edV1LowTol")->text(), "-0.02");
        EXPECT_EQ(d->focusWidget(), d->findChild<QPushButton*>("btOK"));
        screenshot(d, "form-modify");
        press(d, "btOK");
    });
    QTest::keyClick(f.window.get(), Qt::Key_F5);
    QApplication::processEvents();
    ASSERT_TRUE(opened);
    const MeasureRecord& r = f.list().at(1);
    // The typed millimetres are stored in micrometres: 5.5 → 5500, and −0.02 → −20.
    EXPECT_DOUBLE_EQ(r.x[0], 5500.0);
    EXPECT_DOUBLE_EQ(r.lowerTol, -20.0);
    EXPECT_DOUBLE_EQ(r.nominal, 2000.0);
    EXPECT_EQ(r.nameText(), "HOLE A");
    bool shown = false;
    // The updated record must reach the grid: some cell of row 2 shows 5.500.
    for (const std::string& cell : f.window->gridModel().rowTexts(2)) shown = shown || cell.find("5.500") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.window->selectedRow(), 3);  // showRecord selects the next row
}

TEST(EditCommands, ModifyRefusesABadOriginAndKeepsTheRecord) {
    EditWindow f;
    f.threeCircles();
    f.window->grid()->selectRow(2);
    const MeasureRecord before = f.list().at(1);
    f.run(
        "miModify",
        [&](QDialog* d) {
            type(d, "EditX", "7");
            // Origin 3 is refused for record NO. 2. The message says the origin couldn't be
            // greater than the record number.
            type(d, "edMultiOrigin", "3");
            press(d, "btOK");
        },
        [&](QDialog* d) { EXPECT_EQ(d->focusWidget(), edit(d, "edMultiOrigin")); });
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], "Origin couldn't be graeter than the record number.");
    EXPECT_DOUBLE_EQ(f.list().at(1).x[0], before.x[0]);
    // The refused OK stores nothing: X keeps its old value even though 7 was typed alongside.
    EXPECT_EQ(f.list().at(1).originNo, 0);
}

TEST(EditCommands, ModifyOnTheEmptyRowShowsTheTextAndNoDialog) {
    EditWindow f;
    f.threeCircles();
    // With three records, row 4 is the empty row. No dialog opens, so run() is not used here.
    f.window->grid()->selectRow(4);
    f.window->action("miModify")->trigger();
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], text(6046));
}

TEST(EditCommands, ModifySwitchesTheViewModeAndTheStopSwitch) {
    EditWindow f;
    f.threeCircles();
    f.window->grid()->selectRow(1);
    ASSERT_FALSE(f.edit->stopOnOutOfTolerance());
    f.run("miModify", [&](QDialog* d) {
        auto* stop = d->findChild<QPushButton*>("btStop");
        EXPECT_EQ(stop->text(), QString::fromStdString(text(6230) + "-Off"));
        // Each click toggles the stop switch and shows its state as the "-Off" / "-On" suffix.
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_EQ(stop->text(), QString::fromStdString(text(6230) + "-On"));
        d->findChild<QComboBox*>("cbShowDataType")->setCurrentIndex(1);
        press(d, "btOK");
    });
    EXPECT_TRUE(f.edit->stopOnOutOfTolerance());
    // View mode 1, chosen in the combo, reaches both the display settings and the grid model.
    EXPECT_EQ(f.window->display().gridViewMode, 1);
    EXPECT_EQ(f.window->gridModel().viewMode(), 1);
}

// --- copy connect

TEST(EditCommands, CopyConnectLoadsTheStageAndCopiesTheBlock) {
    EditWindow f;
    f.threeCircles();
    ASSERT_NE(link, nullptr);
    // This is the stage position that ButtonSet copies into the base point fields, formatted as
    // the display shows coordinates.
    f.window->station().coords.workX = 50000.0;
    f.window->station().coords.workY = 20000.0;
    f.run("miCopyConnect", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("拷貝連板"));
        EXPECT_EQ(edit(d, "MaskEditNo1")->text(), "1");
        EXPECT_EQ(edit(d, "BasePointX")->text(), "0");
        press(d, "ButtonSet");
        EXPECT_EQ(edit(d, "BasePointX")->text().toStdString(), basePointText(50000.0, f.window->display()));
        EXPECT_EQ(edit(d, "BasePointY")->text().toStdString(), basePointText(20000.0, f.window->display()));
        // The block runs from record 1 (MaskEditNo1) to record 2, and is mirrored left-right with
        // a new origin.
        type(d, "MaskEditNo2", "2");
        d->findChild<QComboBox*>("ComboBoxMirror")->setCurrentIndex(1);
        d->findChild<QCheckBox*>("cbNewOrigin")->setChecked(true);
        screenshot(d, "form-copy-connect");
        press(d, "ButtonOK");
    });
    // Two copied records are added to the three.
    ASSERT_EQ(f.list().count(), 5);
    // base record 1 at (1, 0) mm goes to (50, 20) mm; record 2 one millimetre right of it, mirrored left
    EXPECT_DOUBLE_EQ(f.list().at(3).x[0], 50000.0);
    EXPECT_DOUBLE_EQ(f.list().at(3).y[0], 20000.0);
    EXPECT_DOUBLE_EQ(f.list().at(4).y[0], 20100.0);
    // Record 2 lies (+1000, +100) from record 1. Placed at base (50000, 20000) and mirrored
    // left-right, it becomes (50000 − 1000, 20000 + 100).
    EXPECT_DOUBLE_EQ(f.list().at(4).x[0], 49000.0);
    EXPECT_EQ(f.list().at(4).originNo, 4);
    EXPECT_EQ(f.gridRows(), 6);
}

TEST(EditCommands, CopyConnectRefusesABadRecordNumber) {
    EditWindow f;
    f.threeCircles();
    const std::string before = bytes(f.list());
    f.run(
        "miCopyConnect",
        [&](QDialog* d) {
            // 9 is past the three records, so the copy is refused and focus returns to that field.
            type(d, "MaskEditNo3", "9");
            press(d, "ButtonOK");
        },
        [&](QDialog* d) { EXPECT_EQ(d->focusWidget(), edit(d, "MaskEditNo3")); });
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], text(6104));
    EXPECT_EQ(bytes(f.list()), before);
}

// --- kind switch and Delete key

TEST(EditCommands, ChangeButtonSwitchesTheSelectedRecordsKind) {
    EditWindow f;
    f.add(circle(0, 0, 1000));
    f.add(twoPoint(0, 0, 1000, 0));
    f.window->refreshGrid();
    f.window->pages()->setCurrentWidget(f.window->dataTab());
    QPushButton* change = f.edit->changeButton();
    ASSERT_TRUE(change->isVisible());
    // The button is checked while the data page is current.
    EXPECT_EQ(change->text(), "Change");
    f.window->grid()->selectRow(1);
    QTest::mouseClick(change, Qt::LeftButton);
    // A circle switches to kind 101 without a question.
    EXPECT_EQ(f.list().at(0).kind, 101);
    f.window->grid()->selectRow(2);
    // The scripted host answers "no" to the next question. Refusing the change still turns the
    // two-point record into kind 18.
    f.host.answers = {false};
    QTest::mouseClick(change, Qt::LeftButton);
    ASSERT_EQ(f.host.questions.size(), 1u);
    EXPECT_EQ(f.host.questions[0], "要改成兩圓中心距嗎？");
    EXPECT_EQ(f.list().at(1).kind, 18);
    f.window->grid()->selectRow(3);  // the empty row
    QTest::mouseClick(change, Qt::LeftButton);
    // On the empty row the button does nothing, and no record is added.
    EXPECT_EQ(f.list().count(), 2);
    f.window->grab().save(QStringLiteral("/tmp/z9-data-tab-change.png"));
}

TEST(EditCommands, DeleteKeyRemovesTheRecordWithItsDependants) {
    EditWindow f;
    const int a = f.add(circle(0, 0, 1000));
    const int b = f.add(circle(3000, 4000, 1000));
    MeasureRecord rel = MeasureRecord::zero();
    rel.kind = 211;
    // The relation refers to the two circles by the ids add() returned, kept in topLight slots 1
    // and 2.
    rel.topLight[1] = static_cast<std::int16_t>(a);
    rel.topLight[2] = static_cast<std::int16_t>(b);
    f.add(rel);
    f.add(circle(9000, 0, 1000));
    f.window->refreshGrid();
    f.window->showVideoTab();
    f.window->grid()->selectRow(1);
    QTableView* view = f.window->grid()->view();
    view->setFocus();
    // Delete acts on the video page. It asks once and then removes record 1 together with the
    // relation that refers to it, leaving the circles at x 3000 and 9000.
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(f.host.questions.size(), 1u);
    ASSERT_EQ(f.list().count(), 2);
    EXPECT_DOUBLE_EQ(f.list().at(0).x[0], 3000.0);
    EXPECT_DOUBLE_EQ(f.list().at(1).x[0], 9000.0);
    EXPECT_EQ(f.gridRows(), 3);
}

TEST(EditCommands, EnterOnTheVideoTabReopensTheLastRelationCommand) {
    EditWindow f;
    f.threeCircles();
    f.window->showVideoTab();
    // Return reopens the dialog of the list's current kind, set here to 216.
    f.list().currentKind = 216;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* d = activeDialog();
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        d->reject();
    });
    f.window->grid()->view()->setFocus();
    QTest::keyClick(f.window->grid()->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(title + QStringLiteral("(..)"), QString::fromStdString(kindName(216)));  // caption without "(..)"
}

TEST(EditCommands, DeleteKeyDoesNothingOnTheDataTabOrTheEmptyRow) {
    EditWindow f;
    f.threeCircles();
    f.window->pages()->setCurrentWidget(f.window->dataTab());
    f.window->grid()->selectRow(1);
    // On the data page the Delete key leaves the list alone.
    QTest::keyClick(f.window->grid()->view(), Qt::Key_Delete);
    EXPECT_EQ(f.list().count(), 3);
    f.window->showVideoTab();
    f.window->grid()->selectRow(4);
    // On the empty row, Delete does nothing even on the video page.
    QTest::keyClick(f.window->grid()->view(), Qt::Key_Delete);
    EXPECT_EQ(f.list().count(), 3);
}

}  // namespace
}  // namespace z9::ui
