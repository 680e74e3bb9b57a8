// The SPC menu and the chart tab on the offscreen platform: the standard table, the control chart
// of one characteristic, the rings of the radar chart, the checks and printing to a PDF file.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command_output.h"
#include "reports/print_host.h"
#include "shell/scripted_host.h"
#include "ui/cnc_menu.h"
#include "ui/form_data_comparison.h"
#include "ui/main_window.h"
#include "ui/print_menu.h"
#include "ui/spc_menu.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

using z9::testing::pdfText;

// Pixels of the picture that are not white.
int inked(const QImage& image) {
    // Counts non-white pixels on every second row and column, about a quarter of the picture,
    // which is enough to tell a drawn chart from a blank one; the thresholds in the tests apply to
    // this sampled count.
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// A station holding sixteen bore records loaded through the CNC menu, with print output going to
// PDF files and every SPC dialog answered with OK.
struct Fixture {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    reports::PdfPrintHost printers;
    SpcMenu* spc = nullptr;

    Fixture() {
        std::ofstream(dir.filePath("ZETA900.SYS").toStdString()) << "Rel5.1\nMachine_Type: 4\n#END\n";
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
        spc = window->findChild<SpcMenu*>(QStringLiteral("SpcMenu"));
        auto* print = window->findChild<PrintMenu*>(QStringLiteral("PrintMenu"));
        print->setPrintHost(&printers);
        // The basic-data dialog is skipped and counted as accepted, leaving its fields untouched.
        print->runBasicData = [](FormInputBasicData&) { return true; };
        // Clicks the OK button of the dialog's button box and returns the dialog's result, in
        // place of running it modally.
        spc->runDialog = [](QDialog* d) {
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return d->result();
        };
        // Eight bores "D1" and eight "D2" at their drilled places, a few micrometres off.
        MeasureList list;
        // Even indices are D1 and odd ones D2, eight of each; values run from 798 to 802 through i
        // % 5 − 2, x lies within 1 of 1000·i, and y lies within 1.5 of 2000.
        for (int i = 0; i < 16; ++i) {
            MeasureRecord r = MeasureRecord::zero();
            r.kind = kind::AutoCircle;
            r.setName(i % 2 ? "D2" : "D1");
            r.value1 = 800 + (i % 5) - 2;
            r.x[0] = 1000.0 * i + (i % 3) - 1;
            r.y[0] = 2000.0 + (i % 4) - 1.5;
            list.appendCopy(r);
        }
        window->findChild<CncMenu*>()->loadList(std::move(list));
    }
};

TEST(SpcMenuWindow, StandardTableChartAndPrint) {
    Fixture f;
    ASSERT_NE(f.spc, nullptr);
    ASSERT_NE(f.window->action(QStringLiteral("miSPCChart")), nullptr);

    // The chart before a standard table: the message, no chart.
    f.spc->miCNCDIAClick(31);
    ASSERT_FALSE(f.host.messages.empty());
    EXPECT_EQ(f.host.messages.back(), "Please set STD Value and tolerance first.");

    f.window->action(QStringLiteral("miSPCStandard"))->trigger();
    EXPECT_EQ(f.spc->formSPCSTD()->grid()->rowCount(), 3) << "D1, D2 and the empty last row";
    // One standard row per record name: D1 and D2.
    ASSERT_EQ(f.spc->standardRows().size(), 2u);

    f.window->action(QStringLiteral("miSPCChart"))->trigger();
    EXPECT_EQ(f.window->pages()->currentWidget(), f.window->chartTab());
    EXPECT_EQ(f.spc->typeBox()->count(), 2);
    // The type box lists the two names and starts at the first.
    EXPECT_EQ(f.spc->typeBox()->currentText(), QStringLiteral("D1"));
    const QImage first = f.spc->paintBox()->picture();
    // More than 2000 sampled dark pixels means a chart was drawn.
    EXPECT_GT(inked(first), 2000);
    first.save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/spc_chart_tab.png"));
    f.spc->typeBox()->setCurrentIndex(1);
    // Switching to D2 repaints the chart with the other characteristic's values.
    EXPECT_NE(f.spc->paintBox()->picture(), first) << "another characteristic, another chart";

    const std::string pdf = f.dir.filePath("chart.pdf").toStdString();
    f.printers.files.push_back(pdf);
    // The print takes the queued chart.pdf; the eight records of the chosen name give the total of
    // 8.
    ASSERT_TRUE(f.spc->printChart());
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Total : 8"), std::string::npos) << text;
    EXPECT_NE(text.find("D2"), std::string::npos);

    // The File menu's print on the chart tab prints the same chart.
    const std::string again = f.dir.filePath("again.pdf").toStdString();
    f.printers.files.push_back(again);
    // miPrint on the chart tab reaches the same chart print and writes it into the next queued
    // file.
    f.window->action(QStringLiteral("miPrint"))->trigger();
    EXPECT_NE(pdfText(again).find("Total : 8"), std::string::npos);
}

TEST(SpcMenuWindow, HoleChartsAndTheRings) {
    Fixture f;
    // The radar chart opens on the chart tab with the ring edits visible.
    f.window->action(QStringLiteral("miCNCRadar"))->trigger();
    EXPECT_EQ(f.window->pages()->currentWidget(), f.window->chartTab());
    EXPECT_TRUE(f.spc->ringEdit(0)->parentWidget()->isVisibleTo(f.window.get()));
    EXPECT_GT(inked(f.spc->paintBox()->picture()), 2000);
    f.spc->paintBox()->picture().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/spc_radar_tab.png"));

    f.spc->ringEdit(0)->setText(QStringLiteral("0.2"));
    // Leaving the first ring edit copies its value to all six rings.
    f.spc->ringEditExit(0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.spc->ringEdit(i)->text(), QStringLiteral("0.2")) << i;

    // Each hole-chart kind draws without a message, and the ring edits stay visible only for kind
    // 5.
    for (int kind : {1, 2, 12, 3, 5, 6, 7}) {
        f.host.messages.clear();
        f.spc->miCNCDIAClick(kind);
        EXPECT_TRUE(f.host.messages.empty()) << kind << ": " << (f.host.messages.empty() ? "" : f.host.messages.back());
        EXPECT_GT(inked(f.spc->paintBox()->picture()), 1000) << kind;
        EXPECT_EQ(f.spc->ringEdit(0)->parentWidget()->isVisibleTo(f.window.get()), kind == 5) << kind;
    }

    // The comparison dialog's print: the hole report.
    const std::string pdf = f.dir.filePath("holes.pdf").toStdString();
    f.printers.files.push_back(pdf);
    auto* cnc = f.window->findChild<CncMenu*>();
    // Fills the tool rows of the tolerance from the standards before the comparison is prepared.
    cnc->tolerance().toolsFrom(cnc->standards());  // the tool table's rows
    auto* comparison = cnc->formDataComparison();
    comparison->prepare(f.window.station->list, f.window->findChild<CncMenu*>()->standards(),
                        f.window->findChild<CncMenu*>()->tolerance());
    f.host.messages.clear();
    comparison->findChild<QPushButton*>(QStringLiteral("btPrint"))->click();
    // If the text is missing, the host's last message is printed to explain why.
    EXPECT_NE(pdfText(pdf).find("X,Y TOLERANCE"), std::string::npos)
        << (f.host.messages.empty() ? std::string() : f.host.messages.back());

    // Equal X,Y tolerances are refused before anything is shown.
    f.window->findChild<CncMenu*>()->tolerance().xyUp = 0;
    f.window->findChild<CncMenu*>()->tolerance().xyLow = 0;
    f.spc->miCNCDIAClick(4);
    ASSERT_FALSE(f.host.messages.empty());
    EXPECT_EQ(f.host.messages.back(), "Tolerance are wrong.");
}

}  // namespace
}  // namespace z9::ui
