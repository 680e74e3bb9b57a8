// A drill program of 100 000 records opened through the File menu: time to open and show, and the
// window's resident memory afterwards (figures printed; the limits are generous so that a busy
// machine does not fail the test, the targets are 1 s and 200 MB).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <fstream>

#include "data/data_file.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/measure_grid.h"

namespace z9::ui {
namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

TEST(LargeList, HundredThousandRecordsOpenAndShow) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.ORG").toStdString();
    {
        MeasureList list;
        const int kinds[] = {1, 11, 21, 31, 42, 101, 103, 111, 160, 211};
        for (int i = 0; i < 100000; ++i) {
            MeasureRecord& r = list.nextSlot();
            r.kind = kinds[i % 10];
            r.id = list.nextId;
            r.x[0] = 1000.0 + i;
            r.y[0] = 2000.0 - i;
            r.value1 = 500.0 + (i % 97);
            r.value2 = 45.0;
            r.topLight[1] = static_cast<std::int16_t>(i > 2 ? (i - 1) % 30000 : 0);
            r.topLight[2] = static_cast<std::int16_t>(i > 2 ? (i - 2) % 30000 : 0);
            r.setName("H" + std::to_string(i));
            ASSERT_TRUE(list.appendRecord());
        }
        ASSERT_TRUE(writeFileAtomic(path, dataFileText(list, 445.12)));
    }
    std::ofstream(dir.filePath("CCDCalibration.dat").toStdString()) << "CCDCalibrationX: 445.12\nCCDCalibrationY: 445.12\n#END\n";
    ScriptedHost host;
    StationWindow wStation(StationSetup{dir.path().toStdString(), false, false}, host);
    MainWindow& w = *wStation;
    w.show();
    QApplication::processEvents();
    const long before = residentKb();

    host.openFiles.push_back(path);
    QElapsedTimer t;
    t.start();
    w.action("miOpen")->trigger();
    QTableView* grid = w.findChild<QTableView*>("sgMD");
    grid->model()->rowCount();
    w.grab();  // painted once with the rows
    const qint64 ms = t.elapsed();
    ASSERT_EQ(w.list().count(), 100000);
    EXPECT_EQ(grid->model()->rowCount(), 100001);

    // Moving to the last row and a unit switch (every row rebuilt) stay quick too.
    t.restart();
    w.action("miUnitum")->trigger();
    w.grid()->selectRow(100000);
    w.grab();
    const qint64 unitMs = t.elapsed();
    const long after = residentKb();
    std::printf("[ figures ] open+show 100000 records: %lld ms; unit switch + last row: %lld ms; RSS %ld MB (before open %ld MB)\n",
                static_cast<long long>(ms), static_cast<long long>(unitMs), after / 1024, before / 1024);
    EXPECT_LT(ms, 5000);
    EXPECT_LT(after, 400 * 1024);
}

}  // namespace
}  // namespace z9::ui
