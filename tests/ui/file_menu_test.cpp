/*
 * Drives the station's main window through its menu actions. A ScriptedHost stands in for the
 * operator: its queues (openFiles, saveFiles, answers, saveChoices) are filled before an action
 * fires, and the file dialogs, questions and save prompts that action raises take their replies
 * from them. Each test builds a Fixture, which is a temporary folder seeded with a minimal
 * ZETA900.SYS and CCDCalibration.dat, a host and a StationWindow. Once open() is called, tests
 * trigger actions by object name, read the "sgMD" grid through cell(), and check the files written
 * into the folder. The FormPass tests stand alone with their own folder and host.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "data/file_ops.h"
#include "shell/scripted_host.h"
#include "ui/form_pass.h"
#include "comma_locale.h"
#include "ui/form_save_format.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/measure_grid.h"
#include "ui/system_setup_panel.h"

namespace z9::ui {
namespace {

// Joins the compile-time macro and the literal into the fixture folder path; the trailing slash
// lets file names be appended directly.
const std::string kFixtures = Z9_TEST_DATA "/data/";

// dir is declared first, so it is destroyed last and still exists when the window's close writes
// or deletes files in it.
struct Fixture {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    // With withConfig false the folder starts empty; every test here uses the default.
    explicit Fixture(bool withConfig = true) {
        if (withConfig) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // before open() reads it; Machine_Type 4 is what the setup test later expects as the
            // combo index.
            std::ofstream(dir.filePath("ZETA900.SYS").toStdString()) << "Rel5.1\nMachine_Type: 4\n#END\n";
            std::ofstream(dir.filePath("CCDCalibration.dat").toStdString())
                << "CCDCalibrationX: 445.12\nCCDCalibrationY: 445.12\nCCDCalibrationShow: 139.089\n#END\n";
        }
    }
    // Must run before cell() or any action, since both go through window->; it returns the
    // window's MainWindow.
    MainWindow& open() {
        window.open(StationSetup{dir.path().toStdString(), true, false}, host);
        return *window;
    }
    // row is counted from 1 and col from 0: cell(1, 0) reads model row 0, and with four records
    // cell(5, …) is the trailing empty row.
    QString cell(int row, int col) {
        QAbstractItemModel* m = window->findChild<QTableView*>("sgMD")->model();
        return m->data(m->index(row - 1, col)).toString();
    }
};

TEST(FileMenu, OpenShowsTheRecordsAndTheUnitMenuRebuildsTheTexts) {
    Fixture f;
    MainWindow& w = f.open();
    // A complete configuration opens without any message to the operator.
    EXPECT_TRUE(f.host.messages.empty());
    f.host.openFiles.push_back(kFixtures + "rev86.ORG");
    w.action("miOpen")->trigger();
    EXPECT_EQ(w.list().count(), 4);
    QTableView* grid = w.findChild<QTableView*>("sgMD");
    EXPECT_EQ(grid->model()->rowCount(), 5);  // four records and the empty row
    EXPECT_EQ(w.windowTitle(), QString::fromStdString("ZETA900 - " + kFixtures + "rev86.ORG"));
    // The first column holds the record number right-aligned in five characters.
    EXPECT_EQ(f.cell(1, 0), "    1");
    EXPECT_FALSE(f.cell(1, 1).isEmpty());
    EXPECT_EQ(f.cell(5, 0), "");

    // Column 4 is captured while in mm so the comparison after the switch proves that the cells
    // were re-formatted, not just the menu check marks.
    const QString mm = f.cell(1, 4);
    w.action("miUnitum")->trigger();
    EXPECT_TRUE(w.action("miUnitum")->isChecked());
    EXPECT_FALSE(w.action("miUnitmm")->isChecked());
    EXPECT_EQ(w.display().unitFactor, 1.0);
    EXPECT_NE(f.cell(1, 4), mm);
    EXPECT_EQ(w.grid()->unitPanel()->text(), "um");
    w.action("miDecimal0")->trigger();
    EXPECT_EQ(w.display().decimals, 0);
    // With zero decimals, column 2 is expected to carry no decimal point.
    EXPECT_FALSE(f.cell(1, 2).contains('.'));
}

TEST(FileMenu, SaveAsWritesReportAndDataThatReopenIdentically) {
    Fixture f;
    MainWindow& w = f.open();
    f.host.openFiles.push_back(kFixtures + "rev86.ORG");
    w.action("miOpen")->trigger();
    const std::string rep = f.dir.filePath("DATA/REP/part.REP").toStdString();
    const std::string org = f.dir.filePath("DATA/ORG/part.ORG").toStdString();
    // Save As takes its two paths in order: the report first, then the data file; the title then
    // names the report.
    f.host.saveFiles = {rep, org};
    w.action("miSaveAs")->trigger();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(rep)));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(org)));
    EXPECT_EQ(w.windowTitle(), QString::fromStdString("ZETA900 - " + rep));

    // New asks, then clears; reopening the saved file gives the same list, saved again byte-identical.
    f.host.answers.push_back(true);
    // New takes the queued yes before clearing; the grid keeps its one empty row.
    w.action("miNew")->trigger();
    EXPECT_EQ(w.list().count(), 0);
    EXPECT_EQ(w.findChild<QTableView*>("sgMD")->model()->rowCount(), 1);
    f.host.openFiles.push_back(org);
    w.action("miOpen")->trigger();
    EXPECT_EQ(w.list().count(), 4);
    const std::string org2 = f.dir.filePath("DATA/ORG/again.ORG").toStdString();
    f.host.saveFiles = {f.dir.filePath("DATA/REP/again.REP").toStdString(), org2};
    w.action("miSaveAs")->trigger();
    QFile a(QString::fromStdString(org)), b(QString::fromStdString(org2));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Byte equality of the first and second saves shows that opening and saving again loses
    // nothing.
    EXPECT_EQ(a.readAll(), b.readAll());
}

// On a desktop that writes decimal commas the window's files still read back: Save As, then Open the
// saved file, and the configuration written at the close.
TEST(FileMenu, SaveAndOpenUnderACommaLocale) {
    Fixture f;
    MainWindow& w = f.open();
    testing::CommaLocale comma;
    // Fails with kCommaLocaleMissing when the system offers no comma locale, since the test would
    // otherwise prove nothing.
    ASSERT_TRUE(comma.active()) << testing::kCommaLocaleMissing;
    f.host.openFiles.push_back(kFixtures + "rev86.ORG");
    w.action("miOpen")->trigger();
    ASSERT_EQ(w.list().count(), 4);
    const std::string org = f.dir.filePath("DATA/ORG/comma.ORG").toStdString();
    f.host.saveFiles = {f.dir.filePath("DATA/REP/comma.REP").toStdString(), org};
    w.action("miSaveAs")->trigger();
    f.host.answers.push_back(true);
    w.action("miNew")->trigger();
    f.host.openFiles.push_back(org);
    w.action("miOpen")->trigger();
    EXPECT_EQ(w.list().count(), 4);
    // Only the file's magnification is shown ("… 139.1(3.2) …"), with points.
    for (const std::string& m : f.host.messages) EXPECT_EQ(m.find(','), std::string::npos) << m;
    EXPECT_FALSE(f.cell(1, 2).contains(','));
    w.station().saveConfiguration();
    QFile sys(f.dir.filePath("ZETA900.SYS"));
    ASSERT_TRUE(sys.open(QIODevice::ReadOnly));
    // The configuration written under the comma locale must still use a point in its numbers.
    EXPECT_TRUE(sys.readAll().contains("RulerUnitX: 1.000000"));
}

TEST(FileMenu, ColumnSixClickTogglesTheExclusion) {
    Fixture f;
    MainWindow& w = f.open();
    f.host.openFiles.push_back(kFixtures + "rev86.ORG");
    w.action("miOpen")->trigger();
    // Showing the window and processing events lays out the grid; without this, visualRect would
    // not give a point the click can hit.
    w.show();
    QApplication::processEvents();
    QTableView* grid = w.findChild<QTableView*>("sgMD");
    // excluded is stored as a number, so it is compared as a flag.
    const bool before = w.list()[0].excluded != 0;
    QRect r = grid->visualRect(grid->model()->index(0, 6));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w.list()[0].excluded != 0, !before);
    EXPECT_EQ(f.cell(1, 6), before ? "" : "X");
    // After the click the current cell is expected in column 5, not in the clicked column.
    EXPECT_EQ(grid->currentIndex().column(), 5);
}

// f is built before the inner source window so the autosave can be written into f's folder before
// f opens.
TEST(FileMenu, AutosaveIsReloadedAtTheFirstPaintAndDeletedAtClose) {
    Fixture f;
    {
        // The autosave a crashed run left behind.
        Fixture source;
        MainWindow& s = source.open();
        source.host.openFiles.push_back(kFixtures + "rev86.ORG");
        s.action("miOpen")->trigger();
        // The HomeFolder points at f's folder, where f's window will look for AutoSave.tmp.
        HomeFolder home(f.dir.path().toStdString());
        ASSERT_TRUE(writeAutosave(home, s.list()));
    }
    MainWindow& w = f.open();
    // Opening does not reload; the reload waits for the first paint, so QTRY_COMPARE keeps the
    // event loop running until the count arrives.
    EXPECT_EQ(w.list().count(), 0);
    w.show();
    QTRY_COMPARE(w.list().count(), 4);
    EXPECT_EQ(w.findChild<QTableView*>("sgMD")->model()->rowCount(), 5);
    w.firstPaint();  // only once
    // A second firstPaint call must not load the autosave again or duplicate the records.
    EXPECT_EQ(w.list().count(), 4);
    w.close();
    // A clean close deletes the autosave.
    EXPECT_FALSE(QFile::exists(f.dir.filePath("AutoSave.tmp")));
}

// Closing with records no file holds asks first: Cancel keeps the window, its list and the autosave;
// Save saves (a cancelled save keeps the window too); Discard closes. A list just opened is not asked about.
TEST(FileMenu, CloseAsksBeforeUnsavedRecordsAreLost) {
    Fixture f;
    MainWindow& w = f.open();
    w.show();
    const QString copy = f.dir.filePath("part.ORG");
    // Working on a copy keeps the report that Save writes beside the file inside the temporary
    // folder.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kFixtures + "rev86.ORG"), copy));
    f.host.openFiles.push_back(copy.toStdString());
    w.action("miOpen")->trigger();
    EXPECT_FALSE(hasUnsavedRecords(w.fileState(), w.list()));
    // Changing a value makes the list differ from its file, so closing must now ask.
    w.list().at(0).value1 += 1.0;  // a record measured again
    HomeFolder home(f.dir.path().toStdString());
    ASSERT_TRUE(writeAutosave(home, w.list()));
    // Baseline for counting the close questions below.
    const std::size_t asked = f.host.questions.size();

    f.host.saveChoices = {SaveChoice::Cancel, SaveChoice::Save};  // the save's dialogs: cancelled
    // The first close takes Cancel; the second takes Save, but no save path is queued, so the save
    // is cancelled and the window stays.
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.close());
    EXPECT_EQ(f.host.questions.size(), asked + 2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.list().count(), 4);
    EXPECT_TRUE(QFile::exists(f.dir.filePath("AutoSave.tmp")));

    const std::string org = f.dir.filePath("DATA/ORG/closing.ORG").toStdString();
    f.host.saveFiles = {org};  // Save writes part.REP beside the file and asks where the data go
    f.host.saveChoices = {SaveChoice::Save};
    // With a path queued, Save writes the data, and the close completes and removes the autosave.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(org)));
    EXPECT_FALSE(QFile::exists(f.dir.filePath("AutoSave.tmp")));

    // A fresh fixture opens the saved file, so its list matches a file and closing asks nothing.
    Fixture g;
    MainWindow& v = g.open();
    v.show();
    g.host.openFiles.push_back(org);
    v.action("miOpen")->trigger();
    const std::size_t before = g.host.questions.size();
    EXPECT_TRUE(v.close());  // just opened: nothing to lose, nothing asked
    EXPECT_EQ(g.host.questions.size(), before);
}

TEST(FileMenu, ReportFormatDialogWritesDataFormFmd) {
    Fixture f;
    MainWindow& w = f.open();
    FormSaveFormat* d = w.formSaveFormat();
    d->reload();
    d->check(1)->setChecked(true);
    d->check(5)->setChecked(true);
    // The second checked column is expected to get order 2 in its order field.
    EXPECT_EQ(d->orderEdit(5)->text(), "2");
    d->btOKClick();
    EXPECT_TRUE(QFile::exists(f.dir.filePath("DataForm.FMD")));
    // OK writes DataForm.FMD to the folder and leaves the checked columns in order.
    EXPECT_EQ(w.reportSettings().format.columns(), (std::vector<int>{1, 5}));
}

TEST(SystemSetup, PanelEditsAndWritesTheConfiguration) {
    Fixture f;
    MainWindow& w = f.open();
    SystemSetupPanel* p = w.systemSetupPanel();
    bool asked = false;
    // Replaces the access prompt and records that the menu action consulted it.
    p->accessCheck = [&] {
        asked = true;
        return true;
    };
    w.action("miSYSData")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(p->isVisibleTo(&w));
    EXPECT_EQ(p->combo("ComboBoxMachineType")->currentIndex(), 4);
    p->edit("EditRS232BaudRate")->setText("19200");
    p->edit("edCircle_Method")->setText("5");
    // The out-of-range and non-numeric entries below check how OK corrects them: circle method 5
    // is expected to become 101, range -2 to become 1, and "abc" to become 0.
    p->edit("edErrorPrintOutRange")->setText("-2");
    p->edit("edTop_Light_Max")->setText("abc");
    p->ButtonSystemSetupOKClick();
    EXPECT_FALSE(p->isVisibleTo(&w));
    EXPECT_EQ(w.config().comBaud, 19200);
    EXPECT_EQ(w.config().circleMeasureMethod, 101);
    EXPECT_EQ(w.config().errorPrintOutRange, 1);
    EXPECT_EQ(w.config().topLightMax, 0);
    SystemConfig back;
    // Reading the file back shows that OK also wrote the baud rate to disk.
    ASSERT_TRUE(readSystemConfig(f.dir.filePath("ZETA900.SYS").toStdString(), back, nullptr));
    EXPECT_EQ(back.comBaud, 19200);

    p->accessCheck = [] { return false; };  // a refused code opens nothing
    w.action("miSYSData")->trigger();
    EXPECT_FALSE(p->isVisibleTo(&w));
}

TEST(FormPass, EightCharactersCheckAndFiveWrongCancel) {
    QTemporaryDir dir;
    ScriptedHost host;
    // The lock is built from the folder, the group and two codes; OK stays disabled until eight
    // characters are typed.
    FormPass d(AccessLock(dir.path().toStdString(), PassGroup::SystemSetup, "58715273", "13572846"), &host);
    EXPECT_FALSE(d.okButton()->isEnabled());
    QTest::keyClicks(d.edit(), "5871527");
    EXPECT_FALSE(d.okButton()->isEnabled());
    QTest::keyClicks(d.edit(), "3");
    EXPECT_TRUE(d.okButton()->isEnabled());
    EXPECT_TRUE(d.changeButton()->isEnabled());
    // Once the right code is in, Cancel is disabled, and so Esc cannot dismiss the dialog.
    EXPECT_FALSE(d.cancelButton()->isEnabled());
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);  // Cancel is disabled now: Esc does nothing
    EXPECT_TRUE(d.isVisible());
    d.ButtonChangeClick();
    EXPECT_EQ(d.edit()->echoMode(), QLineEdit::Normal);
    QTest::keyClicks(d.edit(), "new-code");
    // Typing a code with punctuation is expected to leave the edit empty.
    EXPECT_TRUE(d.edit()->text().isEmpty());  // refused: punctuation
    QTest::keyClicks(d.edit(), "NewCode1");
    d.ButtonOKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Accepting the new code writes PassSYS.dat to the folder.
    EXPECT_TRUE(QFile::exists(dir.filePath("PassSYS.dat")));

    FormPass again(AccessLock(dir.path().toStdString(), PassGroup::SystemSetup, "58715273", "13572846"), &host);
    again.open();
    // Five wrong eight-character codes close the dialog as rejected; QTRY_VERIFY waits because the
    // close may come through the event loop.
    for (int i = 0; i < 5; ++i) QTest::keyClicks(again.edit(), "00000000");
    QTRY_VERIFY(!again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

// After the right code the operator confirms with Enter, as with the OK button.
TEST(FormPass, EnterConfirmsARightCode) {
    QTemporaryDir dir;
    ScriptedHost host;
    FormPass d(AccessLock(dir.path().toStdString(), PassGroup::SystemSetup, "58715273", "13572846"), &host);
    d.show();
    d.activateWindow();
    // The dialog is made active so that Return reaches its default button.
    QApplication::setActiveWindow(&d);
    QTest::keyClicks(d.edit(), "58715273");
    ASSERT_TRUE(d.okButton()->isEnabled());
    // Falls back to the edit when no widget has focus, for platforms without a real window
    // manager.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : d.edit();
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
}

}  // namespace
}  // namespace z9::ui
