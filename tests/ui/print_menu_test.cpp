// The printing commands of the window on the offscreen platform, with the printers of a
// PdfPrintHost: miPrint by tab, the basic-data dialog, the spreadsheet export and the labels (F8).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command_output.h"
#include "reports/basic_data.h"
#include "reports/labels.h"
#include "reports/print_host.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "ui/form_input_basic_data.h"
#include "ui/main_window.h"
#include "ui/print_menu.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

namespace fs = std::filesystem;
using z9::testing::commandOutput;

// Builds a station in a temporary home with its print host swapped for PDF printers and its
// desktop opener replaced, so each print and export in these tests ends up as a file in that home.
struct Fixture {
    // Declared first, so the home directory exists before the window opens in it and is removed
    // only after the window and host are destroyed.
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    // Prints take their output path from the queued `files`, and printed jobs are logged in
    // `jobs`; with no path queued, the print dialog counts as cancelled.
    reports::PdfPrintHost printers;
    PrintMenu* menu = nullptr;
    // Paths handed to the desktop opener, in order, so the export test can check what would have
    // been opened.
    std::vector<std::string> opened;

    Fixture() {
        // The system file is written before open so the station reads it at start-up; the unnamed
        // stream is destroyed at the end of the statement, which flushes and closes the file
        // first.
        std::ofstream(dir.filePath("ZETA900.SYS").toStdString()) << "Rel5.1\nMachine_Type: 4\n#END\n";
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
        // The menu is a child of the main window, found by its object name.
        menu = window->findChild<PrintMenu*>(QStringLiteral("PrintMenu"));
        // Set before any command runs, so that every print of a test goes to `printers`.
        menu->setPrintHost(&printers);
        // Recording the path and returning false makes each export behave as if no program could
        // open the file, which produces the message checked in the spreadsheet test.
        menu->openWithDesktop = [this](const QString& f) {
            opened.push_back(f.toStdString());
            return false;
        };
        host.messages.clear();  // the start-up's (files of a fresh home)
        // Report columns NO. and Value.
        window->reportSettings().format.switchItem(1, true);
        window->reportSettings().format.switchItem(5, true);
    }
    // Full path of a file in the temporary home, as a standard string for the file-system calls
    // and the pdf tool commands.
    std::string file(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    // Appends n circle records and refreshes the grid. Circle i sits at x = 1000·i with value 2000
    // + i, so three circles give 2000, 2001 and 2002. Only the first carries a name, which the
    // label test looks for.
    void addCircles(int n) {
        for (int i = 0; i < n; ++i) {
            MeasureRecord r = MeasureRecord::zero();
            r.kind = 1;
            r.x[0] = 1000.0 * i;
            r.value1 = 2000.0 + i;
            if (i == 0) r.setName("first");
            window->list().appendCopy(r);
        }
        window->refreshGrid();
    }
    // The basic-data dialog answers O.K. after `fill`.
    void answerBasicData(std::function<void(FormInputBasicData&)> fill = {}) {
        // Stands in for the modal dialog: the fill runs on the real form, then O.K. is clicked so
        // the form keeps its fields, and true reports an accepted dialog.
        menu->runBasicData = [fill](FormInputBasicData& form) {
            if (fill) fill(form);
            form.okClick();
            return true;
        };
    }
};

// Each File-menu print action must exist under its object name with its caption; the captions are
// UTF-8 literals, hence the conversion before comparing.
TEST(PrintMenu, FileMenuItems) {
    Fixture f;
    MainWindow& w = *f.window;
    const struct {
        const char* name;
        const char* caption;
    } items[] = {{"miPrint", "列印(&P)"}, {"miTransExcel", "轉出 Excel"}, {"miLabelPrint", "Label Printer"},
                 {"miFilmneed", "Film need"}, {"miDailyRep", "Film Daily Report"}, {"miPrintPreview", "預覽列印"}};
    for (const auto& i : items) {
        QAction* a = w.action(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
    }
    EXPECT_EQ(w.action("miLabelPrint")->shortcut(), QKeySequence(Qt::Key_F8));
    // The film items do nothing.
    w.action("miFilmneed")->trigger();
    w.action("miDailyRep")->trigger();
    // Neither a message nor a print job comes from the two film items.
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_TRUE(f.printers.jobs.empty());
}

TEST(PrintMenu, PrintByTab) {
    Fixture f;
    MainWindow& w = *f.window;
    f.addCircles(3);
    f.answerBasicData([](FormInputBasicData& form) {
        form.findChild<QLineEdit*>("EditComp")->setText("ACME");
        form.findChild<QLineEdit*>("EditName")->setText("Plate 7");
    });
    // Video tab and data tab: the measurement report.
    for (QWidget* tab : {w.videoTab(), w.dataTab()}) {
        w.pages()->setCurrentWidget(tab);
        const std::string pdf = f.file(tab == w.videoTab() ? "video.pdf" : "data.pdf");
        f.printers.files.push_back(pdf);
        w.action("miPrint")->trigger();
        ASSERT_TRUE(fs::exists(pdf));
        // With -layout, pdftotext keeps a line together, so a label and its value such as "Name
        // Plate 7" are found as one string.
        const std::string text = commandOutput("pdftotext -layout " + pdf + " -");
        EXPECT_NE(text.find("ACME"), std::string::npos) << text;
        EXPECT_NE(text.find("Name Plate 7"), std::string::npos) << text;
        // The third circle's value 2002 appears in the report as 2.002.
        EXPECT_NE(text.find("2.002"), std::string::npos) << text;
        // Three records fit on one page, so the footer reads 1/1.
        EXPECT_NE(text.find("Page 1/1"), std::string::npos) << text;
    }
    // The dialog wrote the kind's file.
    reports::BasicData back;
    // Reading the file back shows the O.K. click stored the company field, not only used it for
    // the print.
    EXPECT_EQ(reports::readBasicDataFile(f.file("ZETA900MD.Dat"), back), reports::ReadResult::Read);
    EXPECT_EQ(back[reports::Value::Company], "ACME");

    // Picture tab: the picture, one page.
    w.pages()->setCurrentWidget(w.pictureTab());
    f.printers.files.push_back(f.file("picture.pdf"));
    w.action("miPrint")->trigger();
    EXPECT_TRUE(fs::exists(f.file("picture.pdf")));
    // The picture print is checked through the title in the PDF's metadata, as pdfinfo lists it.
    EXPECT_NE(commandOutput("pdfinfo " + f.file("picture.pdf")).find("VORTANE DORI ZA., LTD. ZETA900 SYSTEM"), std::string::npos);

    // Chart tab while empty: nothing.
    w.pages()->setCurrentWidget(w.chartTab());
    f.printers.files.push_back(f.file("chart.pdf"));
    w.action("miPrint")->trigger();
    // An empty chart tab prints nothing, so chart.pdf is never written and the job count stays at
    // the three earlier prints.
    EXPECT_FALSE(fs::exists(f.file("chart.pdf")));
    EXPECT_EQ(f.printers.jobs.size(), 3u);

    // Cancelled basic data or print dialog: no job.
    f.printers.files.clear();
    w.pages()->setCurrentWidget(w.videoTab());
    // A cancelled basic-data dialog makes the report print return false.
    f.menu->runBasicData = [](FormInputBasicData& form) {
        form.cancelClick();
        return false;
    };
    EXPECT_FALSE(f.menu->printMeasurementReport());
    f.answerBasicData();
    EXPECT_FALSE(f.menu->printMeasurementReport());  // no file: the print dialog was cancelled
    // Neither cancel path adds a job to the three from before.
    EXPECT_EQ(f.printers.jobs.size(), 3u);
}

TEST(PrintMenu, PreviewShowsTheDocumentOfTheTab) {
    Fixture f;
    MainWindow& w = *f.window;
    f.addCircles(3);
    int pages = 0;
    QString title;
    // Replaces the preview with a hook that lays the document out on the canvas of a separate PDF
    // host, counting its pages and keeping the title, so nothing reaches the fixture's printers.
    f.menu->showPreview = [&](reports::PagedDocument& doc, const QString& t) {
        reports::PdfPrintHost pdf;
        pdf.files.push_back(f.file("preview.pdf"));
        reports::PrintRequest r;
        auto job = pdf.choosePrinter(r);
        pages = doc.layout(job->canvas());
        title = t;
    };
    w.pages()->setCurrentWidget(w.dataTab());
    w.action("miPrintPreview")->trigger();
    // Three records give a one-page data report.
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, "VORTANE ZETA900 SYSTEM");
    w.pages()->setCurrentWidget(w.pictureTab());
    w.action("miPrintPreview")->trigger();
    // The picture tab previews under a different title from the data tab's report.
    EXPECT_EQ(title, "VORTANE DORI ZA., LTD. ZETA900 SYSTEM");
    EXPECT_TRUE(f.printers.jobs.empty());  // a preview prints nothing
}

TEST(PrintMenu, PageRangeOfTheDialog) {
    Fixture f;
    // 400 records make at least three pages, as the page-3 footer found below shows.
    f.addCircles(400);
    f.answerBasicData();
    // With answerRange set, the PDF host answers the print dialog with a page range, here 2 to 3.
    f.printers.answerRange = true;
    f.printers.fromPage = 2;
    f.printers.toPage = 3;
    f.printers.files.push_back(f.file("range.pdf"));
    f.window->action("miPrint")->trigger();
    const std::string info = commandOutput("pdfinfo " + f.file("range.pdf"));
    // pdfinfo pads the field, so the match includes the spaces and the newline; two pages means
    // only the range was printed.
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const std::string text = commandOutput("pdftotext -layout " + f.file("range.pdf") + " -");
    // The footers keep the page numbers of the whole document: page 1 is absent, while pages 2 and
    // 3 keep their numbers.
    EXPECT_EQ(text.find("Page 1/"), std::string::npos);
    EXPECT_NE(text.find("Page 2/"), std::string::npos);
    EXPECT_NE(text.find("Page 3/"), std::string::npos);
}

TEST(PrintMenu, BasicDataDialogRoundTrip) {
    Fixture f;
    // The form is shown directly, outside the print path, to test how it loads and saves the
    // kind's basic-data file.
    FormInputBasicData& form = f.menu->basicDataForm();
    form.showForKind(8);
    EXPECT_TRUE(f.host.messages.empty());  // first use of the kind: no file, no message
    EXPECT_EQ(form.findChild<QComboBox*>("ComboBoxComp")->currentText(), "20");
    EXPECT_EQ(form.findChild<QComboBox*>("ComboBoxReportName")->currentText(), "16");
    EXPECT_EQ(form.findChild<QComboBox*>("ComboBoxBrief")->currentText(), "10");
    // Kind 8 shows the value-type check box and hides the sample edit; kinds 1 and 31 below flip
    // these.
    EXPECT_FALSE(form.findChild<QCheckBox*>("cbValueType")->isHidden());
    EXPECT_TRUE(form.findChild<QLineEdit*>("EditSample")->isHidden());
    form.findChild<QLineEdit*>("EditPeriod")->setText("Q3");
    form.findChild<QComboBox*>("ComboBoxItem")->setCurrentIndex(6);
    form.findChild<QCheckBox*>("cbValueType")->setChecked(true);
    // The label edit: read-only until double-clicked, read-only again after Enter.
    QLineEdit* label = form.findChild<QLineEdit*>("LabelPeried");
    // Shown so that the double click and the key press reach a visible widget.
    form.show();
    EXPECT_TRUE(label->isReadOnly());
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_FALSE(label->isReadOnly());
    label->setText(QString::fromUtf8("期間"));
    QTest::keyClick(label, Qt::Key_Return);
    EXPECT_TRUE(label->isReadOnly());
    // A screenshot of the filled form, saved into the build directory for inspection.
    const QString shot = QString::fromLatin1(Z9_BIN_DIR) + "/print_basic_data.png";
    form.grab().save(shot);
    // O.K. writes the fields to the kind's file, which the next showForKind reads back.
    form.okClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Showing kind 8 again reloads every field from the file, including the edited label text.
    form.showForKind(8);
    EXPECT_EQ(form.findChild<QLineEdit*>("EditPeriod")->text(), "Q3");
    EXPECT_EQ(form.findChild<QLineEdit*>("LabelPeried")->text(), QString::fromUtf8("期間"));
    EXPECT_EQ(form.findChild<QComboBox*>("ComboBoxItem")->currentText(), "14");
    EXPECT_TRUE(form.findChild<QCheckBox*>("cbValueType")->isChecked());
    // Cancel goes back to the file.
    form.findChild<QLineEdit*>("EditPeriod")->setText("changed");
    // Cancel drops the typed text and reloads the fields from the file, so the period returns to
    // Q3.
    form.cancelClick();
    EXPECT_EQ(form.findChild<QLineEdit*>("EditPeriod")->text(), "Q3");
    // Save and Load through the file dialogs.
    f.host.saveFiles.push_back(f.file("copy.Dat"));
    form.saveClick();
    form.findChild<QLineEdit*>("EditPeriod")->setText("other");
    f.host.openFiles.push_back(f.file("copy.Dat"));
    form.loadClick();
    EXPECT_EQ(form.findChild<QLineEdit*>("EditPeriod")->text(), "Q3");

    // Other kinds: caption by text id, their own controls.
    form.showForKind(1);
    EXPECT_EQ(form.windowTitle(), QString::fromStdString(text(6173)));
    EXPECT_EQ(form.findChild<QLineEdit*>("EditPeriod")->text(), "");  // Repoet1B.Dat not written yet
    EXPECT_TRUE(form.findChild<QCheckBox*>("cbValueType")->isHidden());
    form.showForKind(31);
    EXPECT_FALSE(form.findChild<QLineEdit*>("EditSample")->isHidden());
    form.showForKind(10);
    // Kind 10 also hides the company edit and the item list.
    EXPECT_TRUE(form.findChild<QLineEdit*>("EditComp")->isHidden());
    EXPECT_TRUE(form.findChild<QComboBox*>("ComboBoxItem")->isHidden());
    form.hide();

    // An unreadable file of the kind: the message, empty fields.
    fs::create_directory(f.file("ZETA900MD.Dat") + ".d");
    fs::remove(f.file("ZETA900MD.Dat"));
    fs::rename(f.file("ZETA900MD.Dat") + ".d", f.file("ZETA900MD.Dat"));
    form.showForKind(8);
    ASSERT_FALSE(f.host.messages.empty());
    // The failed read shows the message and leaves the fields empty instead of keeping earlier
    // values.
    EXPECT_EQ(f.host.messages.back(), reports::kCantReadBasicData);
    EXPECT_EQ(form.findChild<QLineEdit*>("EditPeriod")->text(), "");
}

TEST(PrintMenu, SpreadsheetExport) {
    Fixture f;
    MainWindow& w = *f.window;
    w.action("miTransExcel")->trigger();
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], "There is no data in measured area.");
    f.addCircles(3);
    // The scripted save dialog returns this path; the export writes the file there, then hands the
    // path to the desktop opener.
    f.host.saveFiles.push_back(f.file("list.xlsx"));
    w.action("miTransExcel")->trigger();
    ASSERT_TRUE(fs::exists(f.file("list.xlsx")));
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0], f.file("list.xlsx"));
    ASSERT_EQ(f.host.messages.size(), 2u);
    // Because the opener returns false, the host reports where the file was saved.
    EXPECT_EQ(f.host.messages[1], "The spreadsheet was saved as " + f.file("list.xlsx") + ", but no program could open it.");
    // A cancelled save dialog writes nothing.
    w.action("miTransExcel")->trigger();
    EXPECT_EQ(f.opened.size(), 1u);
}

TEST(PrintMenu, LabelsOnTheLabelPrinter) {
    Fixture f;
    MainWindow& w = *f.window;
    // The label printer is picked by name from the printer list, and the first entry is passed
    // over, as the job log below shows.
    f.printers.printers = {"Office", "EZ-2P Label"};
    f.printers.dpi = 203;
    // With no records yet, the label command stops with the no-data message.
    w.action("miLabelPrint")->trigger();
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], reports::kNoMeasuredData);
    f.addCircles(2);
    f.printers.files.push_back(f.file("labels.pdf"));
    // The window is shown and activated so that the F8 key click reaches its shortcut.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F8);
    ASSERT_TRUE(fs::exists(f.file("labels.pdf")));
    const std::string text = commandOutput("pdftotext -layout " + f.file("labels.pdf") + " -");
    // The two circles give labels 0001 and 0002, and the named first circle adds its name after
    // the R: prefix.
    for (const char* want : {"0001", "0002", "R:first", "--------------------"}) EXPECT_NE(text.find(want), std::string::npos) << want;
    // rfind at position 0 checks that the first logged job begins by opening the label printer.
    EXPECT_EQ(f.printers.jobs[0].rfind("open EZ-2P Label 210.0x", 0), 0u) << f.printers.jobs[0];
    // The range print of the re-check run.
    f.printers.files.push_back(f.file("range.pdf"));
    // With two records, the range 1 to 7 covers one of them, so one label is printed.
    const reports::LabelOutcome out = f.menu->printLabelRange(1, 7);
    EXPECT_TRUE(out.printed);
    EXPECT_EQ(out.labels, 1);
    // With no label printer left in the list, the range print reports noPrinter and the host shows
    // the matching message.
    f.printers.printers = {"Office"};
    EXPECT_TRUE(f.menu->printLabelRange(0, 1).noPrinter);
    EXPECT_EQ(f.host.messages.back(), reports::kNoLabelPrinter);
    w.hide();
}

}  // namespace
}  // namespace z9::ui
