// The stage compensation in the main window, tried as an operator tries it: the X run on the twin
// opened through its menu with the pass code, a short run with the mark traced on the live picture,
// O.K. and Finish writing the table; the precision report run, its standard, title, REP file and
// print; the squareness and second-run refusals; the glass-ruler standard separation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "coords/compensation_table.h"
#include "reports/print_host.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "ui/acs_panels.h"
#include "ui/caption_table.h"
#include "ui/form_pass.h"
#include "ui/language_menu.h"
#include "ui/linked_twin_window.h"
#include "ui/print_menu.h"

namespace z9::ui {
namespace {

using z9::testing::pdfText;

std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The pass-code dialog, answered as soon as it opens: the code typed, then O.K.; an empty code
// presses Esc instead.
void answerPassCode(const QString& code) {
    QTimer::singleShot(0, [code] {
        auto* d = qobject_cast<FormPass*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d) << "no pass-code dialog";
        if (code.isEmpty()) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(d->edit(), code);
        ASSERT_TRUE(d->okButton()->isEnabled());
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
}

// A standard of `marks` marks `pitch` mm apart, each `offsetPerMarkMm` longer than the one before.
void writeStandard(const std::filesystem::path& p, int marks, int pitch, double offsetPerMarkMm) {
    std::ofstream s(p);
    char b[64];
    for (int k = 0; k < marks; ++k) {
        std::snprintf(b, sizeof b, "STDGlassRuler:%5d%12.6lf\n", k * pitch, k * pitch + k * offsetPerMarkMm);
        s << b;
    }
    s << "#END\n";
}

struct AcsWindow : LinkedTwinWindow {
    AcsPanels* panels = nullptr;
    reports::PdfPrintHost printers;
    AcsWindow() : LinkedTwinWindow("compensation.json") {
        panels = window->findChild<AcsPanels*>(QStringLiteral("AcsPanels"));
        panels->settleMs = 0;
        window->findChild<PrintMenu*>()->setPrintHost(&printers);
    }
    std::filesystem::path cal(const char* name) const { return std::filesystem::path(dir.path().toStdString()) / "CAL" / name; }
    void setEdit(const char* name, const char* value) {
        auto* e = find<QLineEdit>(name);
        ASSERT_TRUE(e) << name;
        e->setText(QString::fromLatin1(value));
    }
    void screenshot(const char* name) const { window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/" + name)); }
};

TEST(AcsPanels, XRunThroughTheLockThenTheReportOnTheNewTable) {
    AcsWindow t;
    ASSERT_TRUE(t.panels);
    // A cancelled lock opens nothing and leaves the tables as they are.
    answerPassCode(QString());
    t.window->action("ACSX")->trigger();
    EXPECT_FALSE(t.find("PanelACS")->isVisible());
    EXPECT_FALSE(std::filesystem::exists(t.cal("ACSDataX.TXT")));

    // Mark 0 of the X ruler at Y 30 under the crosshair, the run through the default code.
    ASSERT_TRUE(t.moveTo(0.0, 30000.0));
    answerPassCode(QStringLiteral("58715273"));
    t.window->action("ACSX")->trigger();
    ASSERT_TRUE(t.find("PanelACS")->isVisible());
    EXPECT_FALSE(t.button("ButtonACSOK")->isEnabled());
    EXPECT_EQ(t.button("ButtonACSOK")->text(), QStringLiteral("1 O.K."));
    EXPECT_EQ(t.find<QLineEdit>("EditACSEnd")->text(), QStringLiteral("600"));

    // A bad interval is refused before anything moves.
    t.setEdit("EditACSInterval", "7");
    t.click("SpeedButtonACSDo");
    EXPECT_EQ(t.lastMessage(), text(6037));
    EXPECT_FALSE(t.button("SpeedButtonACSDo")->isChecked());

    // Three marks 100 mm apart, no standard file (the dialog cancelled), No to a second line. Every
    // traced mark is drawn on the live picture while the run goes on.
    t.setEdit("EditACSEnd", "200");
    t.setEdit("EditACSInterval", "100");
    t.host.answers = {false};
    int traced = 0;
    bool shot = false;
    t.host.onPump = [&] {
        const auto& marks = t.station->session.detector.marks;
        if (marks.outline.size() == 2 && marks.outline[0].size() > 20) {
            ++traced;
            if (!shot) t.screenshot("acs_run_trace.png");
            shot = true;
        }
    };
    t.click("SpeedButtonACSDo");
    t.host.onPump = nullptr;
    EXPECT_EQ(t.lastMessage(), text(6038));
    EXPECT_GE(traced, 3 * 6) << "six traced centres per point";
    EXPECT_TRUE(t.station->session.detector.marks.empty()) << "the trace is taken off after the run";
    EXPECT_EQ(t.find<QProgressBar>("ProgressACS")->value(), 3);
    EXPECT_TRUE(t.find<QLineEdit>("EditACSError")->text().startsWith(QStringLiteral("2) ")));
    t.screenshot("acs_run_panel.png");
    ASSERT_TRUE(t.button("ButtonACSOK")->isEnabled());
    t.click("ButtonACSOK");
    EXPECT_EQ(t.button("ButtonACSOK")->text(), QStringLiteral("2 O.K."));
    EXPECT_FALSE(std::filesystem::exists(t.cal("ACSDataX.TXT"))) << "bands stay in memory until Finish";
    t.click("ButtonACSFinish");
    EXPECT_FALSE(t.find("PanelACS")->isVisible());
    const std::string main = readFile(t.cal("ACSDataX.TXT"));
    EXPECT_NE(main.find("TotalPoint: 3"), std::string::npos) << main;
    EXPECT_NE(main.find("TotalSect: 1"), std::string::npos) << main;
    EXPECT_TRUE(t.station->coords.tableX.active());
    EXPECT_EQ(t.host.statusPanels[7], "X");

    // The report on the new table: no pass code, three rows, then its standard, title, file and print.
    ASSERT_TRUE(t.moveTo(0.0, 30000.0));
    t.window->action("ACSReportX")->trigger();
    ASSERT_TRUE(t.find("PanelACSReport")->isVisible());
    EXPECT_FALSE(t.button("ButtonACSReportSave")->isEnabled());
    t.setEdit("EditACSReportEnd", "200");
    t.setEdit("EditACSReportInterval", "100");
    t.click("SpeedButtonACSReportDo");
    EXPECT_EQ(t.lastMessage(), text(6040));
    auto* grid = t.find<QTableWidget>("StringGridACSReport");
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 1)->text().toDouble(), 200.0);
    // The table corrects the scale error: every measured distance within 2 µm of its nominal.
    for (int r = 0; r < 3; ++r) EXPECT_LE(std::abs(grid->item(r, 3)->text().toDouble()), 0.002) << r;
    EXPECT_FALSE(t.button("SpeedButtonACSReportDo")->isEnabled());
    ASSERT_TRUE(t.button("ButtonACSReportSave")->isEnabled());

    // Load STD: marks 100 mm apart, each 1 µm longer; column 3 becomes standard − measured.
    const std::filesystem::path std = std::filesystem::path(t.dir.path().toStdString()) / "STD.TXT";
    writeStandard(std, 3, 100, 0.001);
    t.host.openFiles = {std.string()};
    t.click("ButtonACSReportLoadSTD");
    EXPECT_EQ(grid->item(2, 1)->text().toDouble(), 200.002);
    EXPECT_NEAR(grid->item(2, 3)->text().toDouble(), 200.002 - grid->item(2, 2)->text().toDouble(), 1e-9);

    // FormReportTitle keeps what is typed.
    t.panels->runDialog = [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EditPerson"))->setText(QStringLiteral("Chen"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("EditAxis"))->text(), QStringLiteral("X Axis"));
        return int(QDialog::Accepted);
    };
    t.click("ButtonACSReportTitle");
    EXPECT_EQ(t.panels->reportTitle().person, "Chen");

    const std::string rep = (std::filesystem::path(t.dir.path().toStdString()) / "X.REP").string();
    t.host.saveFiles = {rep};
    t.click("ButtonACSReportSave");
    const std::string repText = readFile(rep);
    EXPECT_NE(repText.find("Chen"), std::string::npos);
    EXPECT_NE(repText.find("\n   200    "), std::string::npos) << repText;

    const std::string pdf = (std::filesystem::path(t.dir.path().toStdString()) / "X.pdf").string();
    t.printers.files = {pdf};
    t.click("ButtonACSReportPrint");
    const std::string printed = pdfText(pdf);
    EXPECT_NE(printed.find("Page 1/1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("200.002"), std::string::npos) << printed;
    t.screenshot("acs_report_panel.png");
    t.click("ButtonACSReportClose");
    EXPECT_FALSE(t.find("PanelACSReport")->isVisible());
}

TEST(AcsPanels, RefusalsLeaveTheFilesAndSeparationWritesTheStandard) {
    AcsWindow t;
    t.window->accessCheck = [](PassGroup g) { return g == PassGroup::Compensation; };
    // A second run needs a table of its axis; the squareness needs both.
    t.window->action("ACSY2")->trigger();
    EXPECT_EQ(t.lastMessage(), text(6050));
    EXPECT_FALSE(t.find("PanelACS")->isVisible());
    t.window->action("ACSA")->trigger();
    EXPECT_EQ(t.lastMessage(), text(6401));
    EXPECT_FALSE(t.find("PanelACSA")->isVisible());

    // A run cancelled after one band leaves no table file; the tables come back from the files.
    ASSERT_TRUE(t.moveTo(630000.0, 0.0));
    t.window->action("ACSY")->trigger();
    ASSERT_TRUE(t.find("PanelACS")->isVisible());
    t.setEdit("EditACSEnd", "100");
    t.setEdit("EditACSInterval", "100");
    t.host.answers = {false};
    t.click("SpeedButtonACSDo");
    ASSERT_EQ(t.lastMessage(), text(6039));
    t.click("ButtonACSOK");
    t.click("ButtonACSCancel");
    EXPECT_FALSE(t.find("PanelACS")->isVisible());
    EXPECT_FALSE(std::filesystem::exists(t.cal("ACSDataY.TXT")));

    // The separation: the standard from mark 100 on, named after the source and the suffix.
    const std::filesystem::path source = std::filesystem::path(t.dir.path().toStdString()) / "RULER.TXT";
    writeStandard(source, 31, 10, 0.0001);
    auto fill = [&](const std::string& file, const char* start, const char* suffix) {
        t.panels->runDialog = [=](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EditGlassSTDFile"))->setText(QString::fromStdString(file));
            d.findChild<QLineEdit*>(QStringLiteral("EditGlassSTDStart"))->setText(QString::fromLatin1(start));
            d.findChild<QLineEdit*>(QStringLiteral("EditGlassSTDSuffix"))->setText(QString::fromLatin1(suffix));
            d.findChild<QPushButton*>(QStringLiteral("ButtonGlassSTDSeparateOK"))->click();
            return d.result();
        };
        t.window->action("GlassSTDSeparate")->trigger();
    };
    fill("", "0", "B");
    EXPECT_EQ(t.lastMessage(), text(6404));
    fill(source.string() + ".none", "0", "B");
    EXPECT_EQ(t.lastMessage(), text(6405));
    fill(source.string(), "100", "");  // an empty suffix would overwrite the source
    EXPECT_EQ(t.lastMessage().rfind(text(6407), 0), 0u) << t.lastMessage();
    fill(source.string(), "100", "B");
    const std::filesystem::path written = std::filesystem::path(t.dir.path().toStdString()) / "RULERB.TXT";
    ASSERT_TRUE(std::filesystem::exists(written)) << t.lastMessage();
    GlassStandard s;
    ASSERT_TRUE(readGlassStandard(written, s).ok);
    ASSERT_EQ(s.size(), 21u) << "the marks the source has beyond mark 100, none made up";
    EXPECT_NEAR(*s.at(0.0), 0.0, 1e-9);
    EXPECT_NEAR(*s.at(10.0), 10.0001, 1e-9);
}

TEST(AcsPanels, SecondLineIsWrittenToItsOwnFileAfterTheTable) {
    AcsWindow t;
    t.window->accessCheck = [](PassGroup) { return true; };
    ASSERT_TRUE(t.moveTo(630000.0, 0.0));
    t.window->action("ACSY")->trigger();
    t.setEdit("EditACSEnd", "100");
    t.setEdit("EditACSInterval", "100");
    // Yes to the second line: the band is kept and the panel asks for the second line.
    t.host.answers = {true};
    t.click("SpeedButtonACSDo");
    ASSERT_EQ(t.host.questions.back(), text(6054)) << t.lastMessage();
    EXPECT_EQ(t.find<QLabel>("LabelACSTitle")->text(), tx(4017));
    EXPECT_FALSE(t.button("ButtonACSOK")->isEnabled());
    t.click("SpeedButtonACSDo");
    ASSERT_TRUE(t.button("ButtonACSOK")->isEnabled()) << t.lastMessage();
    t.click("ButtonACSOK");
    EXPECT_FALSE(t.button("SpeedButtonACSDo")->isEnabled()) << "a second line keeps one band";
    t.click("ButtonACSFinish");
    const std::string main = readFile(t.cal("ACSDataY.TXT"));
    EXPECT_NE(main.find("TotalSect: 1"), std::string::npos) << main;
    const std::string second = readFile(t.cal("ACSDataY2.TXT"));
    EXPECT_NE(second.find("TotalACS: 2"), std::string::npos) << second;
    EXPECT_TRUE(t.station->coords.tableY.active());
    EXPECT_FALSE(t.station->coords.tableX.active());
}

// Both tables active (one band each, straight), written as a run writes them and loaded.
void writeTables(Station& s) {
    CompensationService service(s.home.file("CAL"));
    std::filesystem::create_directories(service.folder());
    for (AcsAxis a : {AcsAxis::X, AcsAxis::Y}) {
        ASSERT_TRUE(writeFileAtomic(bandFileName(service.mainFile(a), 0.0),
                                    compensationBandText(100, {0.0, 100000.0}, {0.0, 100000.0})));
        ASSERT_TRUE(writeFileAtomic(service.mainFile(a), compensationMainText(2, {0.0})));
    }
    reloadCompensation(s);
    ASSERT_TRUE(s.coords.tableX.active() && s.coords.tableY.active());
}

bool hasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x2E80) return true;
    return false;
}

TEST(AcsPanels, SquarenessFromTwoDiagonalsAndThePanelsInEnglish) {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window(StationSetup{dir.path().toStdString(), false, false, {}}, host);
    window->show();
    Station& s = *window.station;
    window->accessCheck = [](PassGroup g) { return g == PassGroup::Compensation; };
    writeTables(s);
    auto* square = window->findChild<QWidget*>(QStringLiteral("PanelACSA"));
    auto* cal = window->findChild<QPushButton*>(QStringLiteral("ButtonACSACal"));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("ButtonACSAOK"));

    // A list with records is dropped only when the operator agrees.
    MeasureRecord other = MeasureRecord::zero();
    other.kind = 1;
    s.list.appendCopy(other);
    host.answers = {false};
    window->action("ACSA")->trigger();
    EXPECT_FALSE(square->isVisible());
    EXPECT_EQ(s.list.count(), 1);
    host.answers = {true};
    window->action("ACSA")->trigger();
    ASSERT_TRUE(square->isVisible());
    EXPECT_EQ(s.list.count(), 0);

    // One record is not two diagonals; the diagonals 141.421 and 141.435 mm give about 9.9e-5 rad.
    s.list.appendCopy(other);
    cal->click();
    EXPECT_EQ(host.messages.back(), text(6402));
    EXPECT_FALSE(ok->isEnabled());
    s.list.clearList();
    for (double d : {141421.0, 141435.0}) {
        MeasureRecord r = MeasureRecord::zero();
        r.kind = 11;  // distance of two points
        r.value1 = d;
        s.list.appendCopy(r);
    }
    cal->click();
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_FALSE(square->isVisible());
    EXPECT_NEAR(s.coords.settings.rightAngleCompen, 9.9e-5, 0.1e-5);
    const double stored = s.coords.settings.rightAngleCompen;
    EXPECT_NE(readFile(std::filesystem::path(dir.path().toStdString()) / "CAL" / "ACSDataA.TXT").find("RightAngleCompen:"),
              std::string::npos);
    // Opening the panel measures without the squareness; Cancel brings the stored one back.
    window->action("ACSA")->trigger();
    EXPECT_EQ(s.coords.settings.rightAngleCompen, 0.0);
    window->findChild<QPushButton*>(QStringLiteral("ButtonACSACancel"))->click();
    EXPECT_NEAR(s.coords.settings.rightAngleCompen, stored, 1e-9);

    // In English every caption of the menus and panels is English and fits its button.
    auto* lang = window->findChild<LanguageMenu*>();
    const auto& packs = lang->library().list();
    for (std::size_t i = 0; i < packs.size(); ++i)
        if (packs[i].file == "en.lang") lang->items()[i]->trigger();
    ASSERT_FALSE(hasChinese(window->action("ACSX")->text()));
    std::vector<QString> wrong;
    for (const char* name : {"ACSX", "ACSY", "ACSX2", "ACSY2", "ACSA", "ACSReportX", "ACSReportY", "GlassSTDSeparate"}) {
        const QString t = window->action(name)->text();
        if (t.isEmpty() || hasChinese(t) || t.startsWith(QLatin1Char('#'))) wrong.push_back(QString::fromLatin1(name) + ": " + t);
    }
    for (auto [open, name] : {std::pair{"ACSX", "PanelACS"}, std::pair{"ACSA", "PanelACSA"}, std::pair{"ACSReportY", "PanelACSReport"}}) {
        window->action(open)->trigger();
        QWidget* p = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(p->isVisible()) << name;
        if (std::string(name) == "PanelACS") window->grab().save(QStringLiteral(Z9_BIN_DIR "/acs_run_panel_en.png"));
        for (QLabel* l : p->findChildren<QLabel*>())
            if (hasChinese(l->text()) || l->text().startsWith(QLatin1Char('#'))) wrong.push_back(l->objectName() + ": " + l->text());
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (hasChinese(b->text()) || b->fontMetrics().horizontalAdvance(b->text()) > b->contentsRect().width() - 8)
                wrong.push_back(b->objectName() + ": " + b->text());
        if (auto* grid = p->findChild<QTableWidget*>())
            for (int c = 0; c < grid->columnCount(); ++c)
                if (hasChinese(grid->horizontalHeaderItem(c)->text())) wrong.push_back(grid->horizontalHeaderItem(c)->text());
    }
    window->closeAllPanels();
    EXPECT_TRUE(wrong.empty()) << wrong.front().toStdString();
    window.reset();
    resetTexts();
}

}  // namespace
}  // namespace z9::ui
