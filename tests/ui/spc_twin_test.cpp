// The SPC menu on holes measured in the window on the simulated camera: the operator measures the
// coupon's drills three times round, loads their standard places, prints the radar chart and the hole
// report, then names the records and prints the X-R chart of one drill.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <string>

#include "command_output.h"
#include "programs/cnc_standard.h"
#include "reports/print_host.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"
#include "ui/cnc_menu.h"
#include "ui/main_window.h"
#include "ui/print_menu.h"
#include "ui/spc_menu.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

using z9::testing::pdfText;

struct Drill {
    double x, y, d;  // mm
};
// Drills of the demo coupon.
constexpr Drill kDrills[] = {{100.0, 80.0, 1.0}, {103.0, 80.0, 0.8}, {105.5, 80.0, 0.6}, {96.0, 80.0, 2.0}};

TEST(SpcTwin, MeasuredHolesToChartsAndPrints) {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    window.open(StationSetup{dir.path().toStdString(), true, false}, host);
    Station& station = *window.station;
    window->show();
    QApplication::processEvents();
    reports::PdfPrintHost printers;
    auto* print = window->findChild<PrintMenu*>();
    print->setPrintHost(&printers);
    int basicDataShown = 0;
    print->runBasicData = [&](FormInputBasicData&) { return ++basicDataShown, true; };
    auto* spc = window->findChild<SpcMenu*>();
    spc->runDialog = [](QDialog* d) {
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return d->result();
    };

    // Three rounds over the drills, the stage a few micrometres off each time.
    host.messages.clear();
    for (int round = 0; round < 3; ++round) {
        for (const Drill& d : kDrills) {
            station.coords.workX = d.x * 1000.0 + 3.0 * round;
            station.coords.workY = d.y * 1000.0 - 2.0 * round;
            window->action("miACircleCD")->trigger();
            QTest::mouseClick(window->findChild<QPushButton*>("btVedioMOK"), Qt::LeftButton);
        }
    }
    ASSERT_EQ(station.list.count(), 12) << (host.messages.empty() ? "" : host.messages.front());
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(station.list.at(i).value1, kDrills[i % 4].d * 1000.0, 5.0) << i;

    // Their standard places: the drills' nominal centres and diameters.
    MeasureList nominal = station.list;
    for (int i = 0; i < nominal.count(); ++i) {
        nominal.at(i).x[0] = kDrills[i % 4].x * 1000.0;
        nominal.at(i).y[0] = kDrills[i % 4].y * 1000.0;
        nominal.at(i).value1 = kDrills[i % 4].d * 1000.0;
    }
    const std::string stdFile = dir.filePath("coupon.STD").toStdString();
    ASSERT_TRUE(writeFileAtomic(stdFile, programs::stdFileText(nominal, station.display)));
    auto* cnc = window->findChild<CncMenu*>();
    ASSERT_TRUE(cnc->loadStdFile(stdFile));
    ASSERT_EQ(station.cncStandards.count(), 12);

    // Radar: basic data asked, the chart tab shows it, the print button prints it.
    host.messages.clear();
    window->action("miCNCRadar")->trigger();
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    EXPECT_EQ(basicDataShown, 1);
    EXPECT_EQ(window->pages()->currentWidget(), window->chartTab());
    spc->paintBox()->picture().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/spc_twin_radar.png"));
    window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/spc_twin_window.png"));
    const std::string radar = dir.filePath("radar.pdf").toStdString();
    printers.files.push_back(radar);
    ASSERT_TRUE(spc->printChart());
    EXPECT_NE(pdfText(radar).find("12"), std::string::npos) << "the total of holes";

    // The hole report of the same holes: every hole within the ±10 µm X,Y tolerance.
    const std::string holes = dir.filePath("holes.pdf").toStdString();
    printers.files.push_back(holes);
    ASSERT_TRUE(spc->printKind(2));
    const std::string text = pdfText(holes);
    EXPECT_NE(text.find("X,Y TOLERANCE"), std::string::npos) << text;

    // Names on the records, the SPC standard table from them, the X-R chart of drill "D100".
    const char* names[] = {"D100", "D080", "D060", "D200"};
    for (int i = 0; i < station.list.count(); ++i) station.list.at(i).setName(names[i % 4]);
    window->action("miSPCStandard")->trigger();
    ASSERT_EQ(station.spcStandards.size(), 4u);
    window->action("miSPCChart")->trigger();
    EXPECT_EQ(spc->typeBox()->currentText(), QStringLiteral("D100"));
    const std::string chart = dir.filePath("xr.pdf").toStdString();
    printers.files.push_back(chart);
    ASSERT_TRUE(spc->printChart());
    EXPECT_NE(pdfText(chart).find("Total : 3"), std::string::npos);
}

}  // namespace
}  // namespace z9::ui
