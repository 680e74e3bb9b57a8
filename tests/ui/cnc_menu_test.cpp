// The drill import, tool table and comparison in the window, driven as an operator would: Load CNC
// with its dialog, the tool table typed and applied, a hole moved, F9 with a red deviation cell.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "shell/scripted_host.h"
#include "ui/cnc_menu.h"
#include "ui/form_cnc.h"
#include "ui/form_data_comparison.h"
#include "ui/main_window.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

class CncMenuTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    CncMenu* cnc = nullptr;

    void SetUp() override {
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
        cnc = window->findChild<CncMenu*>(QStringLiteral("cncMenu"));
        ASSERT_NE(cnc, nullptr);
    }
    std::string put(const std::string& name, const std::string& text) {
        const std::string p = dir.path().toStdString() + "/" + name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Load CNC with the dialog filled in: mm, decimal point, the file.
    void loadDrill(const std::string& file) {
        cnc->runDialog = [&](QDialog* d) {
            EXPECT_EQ(d, cnc->formCNC());
            programs::DrillSettings s;
            s.unit = 0;
            s.zeros = programs::DrillZeros::Point;
            cnc->formCNC()->fill(s, file);
            return int(QDialog::Accepted);
        };
        window->action(QStringLiteral("miLoadCNC"))->trigger();
    }
};

TEST_F(CncMenuTest, LoadCncToolTableAndComparisonWithARedCell) {
    window->resize(1024, 740);
    window->show();
    QApplication::processEvents();
    host.messages.clear();  // the start-up's own (no calibration in a fresh home)
    MeasureList& list = window.station->list;
    loadDrill(put("board.drl", "M48\nT1C0.8\nT2C1.2\n%\nT1\nX10.0Y20.0\nX30.0Y20.0\nT2\nX50.0Y5.0\nM30\n"));
    ASSERT_TRUE(host.messages.empty()) << host.messages.front();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(window->gridModel().cellText(3, 5), "T2");
    EXPECT_EQ(cnc->standards().count(), 3);

    // A refused file leaves the list as it was.
    loadDrill(put("bad.drl", "T1\nX1.0Y1.0\nX1.2.3Y1\n"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("bad.drl:3:"), std::string::npos) << host.messages[0];
    EXPECT_EQ(list.count(), 3);
    host.messages.clear();

    // The tool table: sorted tools; a row that is no number refuses the table, then the diameters apply.
    cnc->runDialog = [&](QDialog* d) {
        auto* f = cnc->formCNCTools();
        EXPECT_EQ(d, f);
        QTableWidget* g = f->grid();
        EXPECT_EQ(g->rowCount(), 3);
        EXPECT_EQ(g->item(0, 1)->text(), "T1");
        g->item(0, 2)->setText("0,8");
        f->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
        EXPECT_EQ(host.messages.size(), 1u);
        EXPECT_FALSE(f->result() == QDialog::Accepted && list.at(0).value1 != 0);
        g->item(0, 2)->setText("0.8");
        g->item(1, 2)->setText("1.2");
        // Typing into the last row opens another.
        g->setItem(2, 1, new QTableWidgetItem("T9"));
        EXPECT_EQ(g->rowCount(), 4);
        f->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
        return f->result();
    };
    window->action(QStringLiteral("miEditCNC"))->trigger();
    EXPECT_EQ(host.messages.at(0), "Row 1: \"0,8\" is not a number.");
    EXPECT_DOUBLE_EQ(list.at(0).value1, 800);
    EXPECT_DOUBLE_EQ(list.at(2).value1, 1200);
    EXPECT_DOUBLE_EQ(cnc->standards().entries[2].diameter, 1200);  // the standard follows the table
    host.messages.clear();

    // The measured board: hole 2 lies 15 µm off in X, hole 3 is 150 µm too small.
    list.at(1).x[0] += 15;
    list.at(2).value1 -= 150;
    window->refreshGrid();
    bool shown = false;
    cnc->runDialog = [&](QDialog* d) {
        auto* f = cnc->formDataComparison();
        EXPECT_EQ(d, f);
        f->show();
        f->resize(940, 300);
        QApplication::processEvents();
        ComparisonModel* m = f->model();
        EXPECT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->index(1, 7).data().toString(), "0.015");
        EXPECT_EQ(m->index(1, 7).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(m->index(0, 7).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
        EXPECT_TRUE(m->isRed(2, 9));
        EXPECT_FALSE(m->isRed(1, 8));
        // Update with a wider X,Y tolerance: the cell is no longer red.
        f->edUpTol()->setText("0.02");
        f->findChild<QPushButton*>(QStringLiteral("btReRun"))->click();
        EXPECT_FALSE(m->isRed(1, 7));
        f->edUpTol()->setText("0.01");
        f->findChild<QPushButton*>(QStringLiteral("btReRun"))->click();
        EXPECT_TRUE(m->isRed(1, 7));
        // Save appends the report.
        host.saveFiles.push_back(dir.path().toStdString() + "/board.REP");
        f->findChild<QPushButton*>(QStringLiteral("btSave"))->click();
        // The tolerance has no tool rows yet: the hole report cannot be printed.
        f->findChild<QPushButton*>(QStringLiteral("btPrint"))->click();
        f->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/cnc_comparison.png"));
        window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/cnc_window.png"));
        shown = true;
        f->hide();
        return int(QDialog::Accepted);
    };
    QTest::keyClick(window.get(), Qt::Key_F9);
    if (!shown) window->action(QStringLiteral("miComparison"))->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Please set tool's tolerance first."});
    std::ifstream rep(dir.path().toStdString() + "/board.REP");
    std::string first;
    std::getline(rep, first);
    EXPECT_EQ(first, "CNC Report (DIA and X,Y Coord)");
}

TEST_F(CncMenuTest, StandardFileLoadAndMismatch) {
    loadDrill(put("board.drl", "T1\nX10.0Y20.0\nX30.0Y20.0\n"));
    ASSERT_EQ(window.station->list.count(), 2);
    // A standard file of another length: F9 refuses.
    ASSERT_TRUE(cnc->loadStdFile(put("one.STD", "Unit = mm\n1 X:1 Y:1 D:0.5 R:T1\n")));
    EXPECT_EQ(cnc->tolerance().tools.size(), 1u);
    window->action(QStringLiteral("miComparison"))->trigger();
    EXPECT_EQ(host.messages.back(), "Measured data do not match the standard data.");
    // A refused standard file keeps the one loaded.
    EXPECT_FALSE(cnc->loadStdFile(put("bad.STD", "no unit\n")));
    EXPECT_EQ(host.messages.back(), dir.path().toStdString() + "/bad.STD:1: File or Unit is wrong.");
    EXPECT_EQ(cnc->standards().count(), 1);
    // Any list load rebuilds it.
    emit window->listLoaded();
    EXPECT_EQ(cnc->standards().count(), 2);
}

}  // namespace
}  // namespace z9::ui
