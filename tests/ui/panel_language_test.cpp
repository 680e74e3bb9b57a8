// The video page (aid, position, lights, edge finding), the laser and the system setup panels in
// every shipped language: no Chinese left in English, no caption cut off, the way back to Chinese;
// and the window's keys on the twin: the light keys reach the light controller, Enter takes one step
// at a time and repeats the last command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "shell/scripted_host.h"
#include "shell/system_config.h"
#include "shell/texts.h"
#include "sim/simulated_machine.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/measure_menu.h"
#include "ui/station_window.h"
#include "ui/system_setup_panel.h"

namespace z9::ui {
namespace {

// Joins the strings, each on its own line indented by two spaces, for a failure message.
std::string listed(const std::vector<QString>& v) {
    QString all;
    for (const QString& s : v) all += QStringLiteral("\n  ") + s;
    return all.toStdString();
}

// True when any character lies in U+3000 to U+9FFF or U+FF00 to U+FFEF, the Unicode ranges holding
// CJK punctuation, kana and ideographs, and full-width forms; an empty string gives false.
bool hasChinese(const QString& s) {
    for (const QChar c : s)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9fff) || (c.unicode() >= 0xff00 && c.unicode() <= 0xffef)) return true;
    return false;
}

// The panels of this test, by object name (widgets, dialogs and menus).
const char* const kPanels[] = {"GroupBoxAid",      "ButtonStart",       "PanelLaser",     "PanelLaserHighOn4Point",
                               "PanelSystemSetup", "PanelVideoMessage", "LaserBasicData", "SpeedButtonLaser",
                               "PanelPosition",    "PanelLight",        "cbbCircleType",  "GroupBoxGL",
                               "btGo1",            "btGo8"};
// Menus are reached through their actions rather than as child widgets, so they are collected
// apart from the panels.
const char* const kMenus[] = {"Laser", "miPicture"};

// One caption as shown: where names the object, with a suffix for table titles, window titles and
// hints; widget is kept only when that widget's width limits the text, for the fit check.
struct Caption {
    QString where;
    QString text;
    QWidget* widget = nullptr;  // set for a label or button whose text must fit it
};

// Gathers the captions of a widget and of all its descendants; the widget itself is prepended so
// its own text counts too. Word-wrapped labels get no widget, since wrapping lets their text grow,
// and group titles, combo items and table headers are never fit-checked.
void collect(QWidget* w, std::vector<Caption>& out) {
    QList<QWidget*> all = w->findChildren<QWidget*>();
    all.prepend(w);
    for (QWidget* c : all) {
        const QString name = c->objectName();
        if (auto* l = qobject_cast<QLabel*>(c)) out.push_back({name, l->text(), l->wordWrap() ? nullptr : l});
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) out.push_back({name, b->text(), b});
        else if (auto* g = qobject_cast<QGroupBox*>(c)) out.push_back({name, g->title()});
        else if (auto* box = qobject_cast<QComboBox*>(c))
            for (int i = 0; i < box->count(); ++i) out.push_back({name, box->itemText(i)});
        else if (auto* t = qobject_cast<QTableWidget*>(c))
            for (int i = 0; i < t->columnCount(); ++i)
                if (auto* h = t->horizontalHeaderItem(i)) out.push_back({name + QStringLiteral(" title"), h->text()});
        // Window titles and tooltips are collected from every widget whatever its type, because
        // these two checks sit outside the if-else chain.
        if (c->isWindow()) out.push_back({name + QStringLiteral(" window title"), c->windowTitle()});
        if (!c->toolTip().isEmpty()) out.push_back({name + QStringLiteral(" hint"), c->toolTip()});
    }
}

// Collects a menu's title and its items, going down into submenus; a submenu's own action is not
// listed, because its title comes from the recursive call instead.
void collect(QMenu* m, std::vector<Caption>& out) {
    out.push_back({m->objectName(), m->title()});
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) collect(a->menu(), out);
        else out.push_back({a->objectName(), a->text()});
    }
}

// Fixture for the language tests: the window opened on a fresh temporary home folder with both
// setup flags false and the last field left empty.
struct PanelWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    PanelWindow() {
        window.open(StationSetup{dir.path().toStdString(), false, false, {}}, host);
        window->show();
        QApplication::processEvents();
    }
    ~PanelWindow() {
        // The window is torn down explicitly here, before resetTexts is called; left to member
        // destruction it would go only after the destructor body.
        window.reset();
        resetTexts();
    }
    // Triggers the language menu item whose pack file matches, taking the menu item at the same
    // index as the pack in the library's list. An unknown pack fails the test.
    void choose(const std::string& pack) {
        auto* lang = window->findChild<LanguageMenu*>();
        const auto& l = lang->library().list();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].file == pack) return lang->items()[i]->trigger();
        FAIL() << pack << " is not among the shipped packs";
    }
    // A panel or menu that can't be found is reported but doesn't stop the collection, so a single
    // run lists every one that is missing.
    std::vector<Caption> captions() {
        std::vector<Caption> all;
        for (const char* name : kPanels) {
            QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_NE(w, nullptr) << name;
            if (w) collect(w, all);
        }
        for (const char* name : kMenus) {
            QMenu* m = window->menu(QString::fromLatin1(name));
            EXPECT_NE(m, nullptr) << name;
            if (m) collect(m, all);
        }
        return all;
    }
    // Opens every panel of the test as the operator does (the setup panel without its pass code).
    void showPanels() {
        // Each panel is opened and grabbed in turn; the setup panel is filled, shown and raised
        // directly, and closeAllPanels clears the view before the two-point item opens the video
        // message panel.
        window->action(QStringLiteral("LaserHighOn4Point"))->trigger();
        shot("lang_%1_laser4.png");
        window->action(QStringLiteral("LaserTeaching"))->trigger();
        shot("lang_%1_laser.png");
        auto* setup = window->findChild<SystemSetupPanel*>(QStringLiteral("PanelSystemSetup"));
        setup->fill();
        setup->show();
        setup->raise();
        shot("lang_%1_setup.png");
        setup->hide();
        window->closeAllPanels();
        window->action(QStringLiteral("miHTwoPoint"))->trigger();  // the video message panel
        shot("lang_%1_video.png");
    }
    void shot(const char* pattern) {
        QApplication::processEvents();
        // The file's language tag is zh when text(1000) holds Chinese and en otherwise, so the
        // same pattern serves both languages; the files go into Z9_BIN_DIR.
        const QString lang = hasChinese(QString::fromStdString(text(1000))) ? QStringLiteral("zh") : QStringLiteral("en");
        window->grab().save(QStringLiteral(Z9_BIN_DIR "/") + QString::fromLatin1(pattern).arg(lang));
    }
};

// Drops the ampersand that marks a Qt mnemonic, so the width is measured on the text as shown:
// Laser Thickness(&L) is measured as Laser Thickness(L).
QString plain(QString s) { return s.remove(QLatin1Char('&')); }

// The panels are opened before the captions are collected, so each caption is read in the state it
// is shown in. A caption that starts with # is counted as missing.
TEST(PanelLanguage, EnglishPanelsHoldNoChineseAndEveryCaptionFits) {
    PanelWindow f;
    f.choose("en.lang");
    ASSERT_EQ(f.window->menu(QStringLiteral("Laser"))->title(), QStringLiteral("Laser Thickness(&L)"));
    f.showPanels();
    std::vector<QString> chinese, missing, cut;
    for (const Caption& c : f.captions()) {
        if (hasChinese(c.text)) chinese.push_back(c.where + QStringLiteral(": ") + c.text);
        if (c.text.startsWith(QLatin1Char('#'))) missing.push_back(c.where + QStringLiteral(": ") + c.text);
        if (c.widget && !c.text.isEmpty()) {
            // The room is the contents width, less 8 pixels for a button; an empty caption is
            // never counted as cut off.
            const int room = c.widget->contentsRect().width() - (qobject_cast<QAbstractButton*>(c.widget) ? 8 : 0);
            if (c.widget->fontMetrics().horizontalAdvance(plain(c.text)) > room)
                cut.push_back(c.where + QStringLiteral(": ") + c.text);
        }
    }
    EXPECT_TRUE(chinese.empty()) << "Chinese captions:" << listed(chinese);
    EXPECT_TRUE(missing.empty()) << "missing:" << listed(missing);
    EXPECT_TRUE(cut.empty()) << "cut off:" << listed(cut);

    // The grid of the main list and the laser grid take the language's titles.
    auto* laserGrid = f.window->findChild<QTableWidget*>(QStringLiteral("StringGridLaser"));
    EXPECT_EQ(laserGrid->horizontalHeaderItem(3)->text(), QStringLiteral("Thickness"));
    EXPECT_EQ(f.window->findChild<QPushButton*>(QStringLiteral("ButtonLaserHighOn4Point"))->text(), QStringLiteral("Base-1"));
}

// The aid title is read in Chinese before any switch, so after English and back it must equal that
// same value, not only differ from English.
TEST(PanelLanguage, BackToChineseRecaptionsThePanels) {
    PanelWindow f;
    auto* aid = f.window->findChild<QGroupBox*>(QStringLiteral("GroupBoxAid"));
    auto* laserGrid = f.window->findChild<QTableWidget*>(QStringLiteral("StringGridLaser"));
    const QString chineseAid = aid->title();
    EXPECT_EQ(chineseAid, QString::fromUtf8("輔助框"));
    EXPECT_EQ(laserGrid->horizontalHeaderItem(0)->text(), QString::fromUtf8("點別"));
    f.choose("en.lang");
    EXPECT_EQ(aid->title(), QStringLiteral("Measuring aid"));
    EXPECT_EQ(laserGrid->horizontalHeaderItem(0)->text(), QStringLiteral("Point"));
    EXPECT_EQ(f.window->findChild<QComboBox*>(QStringLiteral("cbbCircleType"))->itemText(0), QStringLiteral("Round"));
    EXPECT_EQ(f.window->findChild<QPushButton*>(QStringLiteral("btGo2"))->toolTip(),
              QStringLiteral("Left click: go to stored position 2; right click: store the current position here"));
    f.choose("zh-TW.lang");
    EXPECT_EQ(aid->title(), chineseAid);
    EXPECT_EQ(laserGrid->horizontalHeaderItem(0)->text(), QString::fromUtf8("點別"));
    EXPECT_EQ(f.window->findChild<QLabel*>(QStringLiteral("LabeledWaitTime"))->text(), QString::fromUtf8("機台移動時等待時間 (mSec)"));
    EXPECT_EQ(f.window->findChild<QPushButton*>(QStringLiteral("btVedioMOK"))->text(), QString::fromUtf8("確  定"));
    auto* circles = f.window->findChild<QComboBox*>(QStringLiteral("cbbCircleType"));
    EXPECT_EQ(circles->itemText(0), QString::fromUtf8("正圓"));
    // Five circle types, indices 0 to 4, the same range the twin test picks from.
    EXPECT_EQ(circles->count(), 5);
    EXPECT_EQ(f.window->findChild<QPushButton*>(QStringLiteral("cbt3"))->toolTip(), QString::fromUtf8("分區光源 3"));
    // The gauge button keeps its state's caption through a switch.
    auto* gauge = f.window->findChild<QPushButton*>(QStringLiteral("SpeedButtonLaser"));
    // The gauge starts off, and its caption must still read OFF after two language switches.
    EXPECT_EQ(gauge->text(), QStringLiteral("OFF"));
    f.showPanels();
    for (const Caption& c : f.captions())
        EXPECT_FALSE(c.text.startsWith(QLatin1Char('#'))) << c.where.toStdString();
}

// The window on the twin with every light fitted; keys go through the window as the operator types them.
struct TwinKeys {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    TwinKeys() {
        // A system config with top light 120, section light 0 and bottom light 90 is written into
        // the home folder before the window opens, so the open reads it from there.
        SystemConfig cfg;
        cfg.machineType = 4;
        cfg.topLight = 120;
        cfg.sectionLight = 0;
        cfg.bottomLight = 90;
        writeSystemConfig(std::filesystem::path(dir.path().toStdString()) / "ZETA900.SYS", cfg, nullptr);
        // The first question the host is asked is answered with no.
        host.answers = {false};  // no homing
        window.open(StationSetup{dir.path().toStdString(), true, true, std::string(Z9_SHARE_DIR) + "/scenes/demo.json"}, host);
        window->show();
        // Keys go to the focus widget, so the window must be active and the page widget focused
        // before the tests type anything.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->showVideoTab();
        window->pages()->setFocus();
    }
    sim::MachineSnapshot lights() const { return window->station().machine()->model().snapshot(); }
    void key(int k) {
        // Falls back to the window itself when no widget has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), static_cast<Qt::Key>(k));
    }
};

// Trace: ] steps the top light 120 to 121 to 122, [ takes it back to 121, the apostrophe raises
// the bottom light from 90 to 91, and two semicolons lower it to 89.
TEST(TwinKeys, LightKeysStepTheLightsOnTheTwin) {
    TwinKeys t;
    auto& link = t.window->station().link;
    ASSERT_TRUE(link.state.connected);
    ASSERT_TRUE(link.lights.topFitted);
    // Both lights are set through the link first, so the starting values don't rest on what the
    // config or the opening left.
    link.setLights(120, 0, link.lights.inner, 90);
    ASSERT_EQ(t.lights().topLight, 120);
    const struct {
        int key;
        int top, bottom;
    } steps[] = {
        {Qt::Key_BracketRight, 121, 90}, {Qt::Key_BracketRight, 122, 90}, {Qt::Key_BracketLeft, 121, 90},
        {Qt::Key_Apostrophe, 121, 91},   {Qt::Key_Semicolon, 121, 90},    {Qt::Key_Semicolon, 121, 89},
    };
    for (const auto& s : steps) {
        t.key(s.key);
        EXPECT_EQ(t.lights().topLight, s.top) << "key " << s.key;
        EXPECT_EQ(t.lights().bottomLight, s.bottom) << "key " << s.key;
    }
    // At the top of its range the light stays.
    link.setLights(link.settings.topLightMax, 0, link.lights.inner, 89);
    t.key(Qt::Key_BracketRight);
    EXPECT_EQ(t.lights().topLight, link.settings.topLightMax);
}

// Worked example: (102000, 82000) and (105000, 86000) differ by 3000 and 4000, so the record holds
// 5000 within 1.
TEST(TwinKeys, EnterTakesOneStepAtATimeAndRepeatsTheLastCommand) {
    TwinKeys t;
    MainWindow& w = *t.window;
    auto& procedure = w.measureMenu().procedure();
    auto& link = w.station().link;
    ASSERT_TRUE(link.state.connected);

    w.action(QStringLiteral("miHTwoPoint"))->trigger();
    ASSERT_TRUE(procedure.isOpen());
    ASSERT_EQ(link.moveToXY(102000, 82000), kMoveDone);
    t.key(Qt::Key_Return);  // first point
    ASSERT_EQ(link.moveToXY(105000, 86000), kMoveDone);
    t.key(Qt::Key_Return);  // second point: the result shows
    EXPECT_TRUE(procedure.isOpen());
    EXPECT_EQ(w.list().count(), 0);
    t.key(Qt::Key_Return);  // OK: the record is stored, and that one key does nothing more
    ASSERT_EQ(w.list().count(), 1);
    EXPECT_EQ(w.list().at(0).kind, 111);
    EXPECT_NEAR(w.list().at(0).value1, 5000.0, 1.0);
    EXPECT_FALSE(procedure.isOpen());
    EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("PanelVideoMessage"))->isVisible());

    t.key(Qt::Key_Enter);  // no panel: the last command again
    EXPECT_TRUE(procedure.isOpen());
    EXPECT_EQ(procedure.kind(), 111);
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("PanelVideoMessage"))->isVisible());
    EXPECT_EQ(w.list().count(), 1);
    // Escape closes the repeated procedure without adding a record.
    t.key(Qt::Key_Escape);
    EXPECT_FALSE(procedure.isOpen());
    EXPECT_EQ(w.list().count(), 1);
}

}  // namespace
}  // namespace z9::ui
