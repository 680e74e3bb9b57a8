// The window in every shipped language: switching without a restart, the language menu, the tool
// bar and its dialog, the window's own keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <fstream>

#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "shell/tool_buttons.h"
#include "ui/caption_table.h"
#include "ui/key_router.h"
#include "ui/form_tool_bar.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/station_window.h"
#include "ui/tool_bar.h"
#include "ui/window_keys.h"

namespace z9::ui {
namespace {

// Switches the main window between the language packs in its `lang` folder at run time and checks
// that every visible caption is filled in, that the choice is saved and read back, and that packs
// which cannot load change nothing. It also checks the tool bar read from its file and edited in
// its dialog, the window's key table and its page steps, and that the English window carries no
// Chinese text. Each fixture owns a temporary home. Its destructor closes the window before
// resetting the texts, so the next test starts from the built-in texts.
struct LanguageFixture {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    LanguageFixture() { QDir(dir.path()).mkpath(QStringLiteral("lang")); }
    ~LanguageFixture() {
        window.reset();
        resetTexts();
    }
    void put(const QString& name, const QByteArray& bytes) {
        QFile f(dir.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    MainWindow& open() {
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
        return *window;
    }
    LanguageMenu& lang() { return *window->findChild<LanguageMenu*>(); }
    MainToolBar& bar() { return *window->findChild<MainToolBar*>(); }
    int indexOf(const std::string& file) {
        const auto& l = lang().library().list();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].file == file) return static_cast<int>(i);
        return -1;
    }
};

// A caption is bad when it is empty or blank, or when it starts with '#'.
bool badText(const QString& s) { return s.trimmed().isEmpty() || s.startsWith(QLatin1Char('#')); }

// Every caption the operator can see: menus and items, tool-bar hints, tabs, status panels, the
// grid's titles, labels, buttons and group titles of the window and its dialogs.
std::vector<QString> badCaptions(MainWindow& w) {
    std::vector<QString> bad;
    for (QAction* a : w.menuBar()->findChildren<QAction*>()) {
        // Separators, actions without an object name and hidden actions are left out.
        if (a->isSeparator() || a->objectName().isEmpty() || !a->isVisible()) continue;
        if (badText(a->text())) bad.push_back(a->objectName() + QStringLiteral(": ") + a->text());
    }
    for (QAction* a : w.findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions())
        if (!a->isSeparator() && badText(a->toolTip())) bad.push_back(QStringLiteral("hint ") + a->objectName());
    for (int i = 0; i < w.pages()->count(); ++i)
        if (badText(w.pages()->tabText(i))) bad.push_back(QStringLiteral("tab %1").arg(i));
    // Only status panels 0 and 2 are checked for text.
    for (int i : {0, 2})
        if (badText(w.panel(i))) bad.push_back(QStringLiteral("status %1").arg(i));
    const QAbstractItemModel* m = w.grid()->view()->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString t = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Grid titles are checked only for a '#' start, because a blank title passes.
        if (t.startsWith(QLatin1Char('#'))) bad.push_back(QStringLiteral("grid title ") + t);
    }
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text().startsWith(QLatin1Char('#'))) bad.push_back(l->objectName() + QStringLiteral(": ") + l->text());
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->text().startsWith(QLatin1Char('#'))) bad.push_back(b->objectName() + QStringLiteral(": ") + b->text());
    return bad;
}

TEST(LanguageWindow, EveryShippedPackCaptionsTheWholeWindowWithoutARestart) {
    LanguageFixture f;
    MainWindow& w = f.open();
    QAction* file = w.menu(QStringLiteral("miFile"))->menuAction();
    EXPECT_EQ(file->text(), QStringLiteral("檔案(&F)"));
    // The test needs the three packs the build installs, and the first item in the menu is the one
    // checked at start.
    ASSERT_GE(f.lang().items().size(), 3u) << "shipped packs in the build's share/lang";
    EXPECT_TRUE(f.lang().items()[0]->isChecked());

    for (const char* pack : {"en.lang", "zh-CN.lang", "zh-TW.lang"}) {
        const int i = f.indexOf(pack);
        ASSERT_GE(i, 0) << pack;
        // An item is disabled when the font its pack names is missing, so this failure points to
        // the font and not to the pack.
        ASSERT_TRUE(f.lang().items()[static_cast<std::size_t>(i)]->isEnabled()) << pack << ": its font is not installed";
        f.lang().items()[static_cast<std::size_t>(i)]->trigger();
        EXPECT_TRUE(f.lang().items()[static_cast<std::size_t>(i)]->isChecked()) << pack;
        const auto bad = badCaptions(w);
        // `bad.front()` is read only when the check fails.
        EXPECT_TRUE(bad.empty()) << pack << ": " << bad.size() << " bad, first " << bad.front().toStdString();
        if (std::string(pack) == "en.lang") {
            EXPECT_EQ(file->text(), QStringLiteral("File(&F)"));
            EXPECT_EQ(w.action(QStringLiteral("miOpen"))->text(), QStringLiteral("Open(&O)"));
            EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("CCD Video"));
            std::ifstream sys(f.dir.path().toStdString() + "/ZETA900.SYS");
            std::string all((std::istreambuf_iterator<char>(sys)), {});
            // The choice reaches the system file as soon as the item is picked, not when the
            // window closes.
            EXPECT_NE(all.find("LanguageDLL: en.lang\n"), std::string::npos);  // written at once
        }
        if (std::string(pack) == "zh-CN.lang") EXPECT_EQ(w.action(QStringLiteral("miSave"))->text(), QStringLiteral("保存文件(&S)"));
    }
    // After the last pack, the File menu shows the same caption it had at start.
    EXPECT_EQ(file->text(), QStringLiteral("檔案(&F)"));
    EXPECT_EQ(std::count(f.host.messages.begin(), f.host.messages.end(), "Load Language Library Fail."), 0);
}

TEST(LanguageWindow, TheChoiceHoldsAfterARestart) {
    LanguageFixture f;
    f.open();
    f.lang().items()[static_cast<std::size_t>(f.indexOf("en.lang"))]->trigger();
    // Both the window and the texts are reset, so the reopened window reads the language again
    // from the saved system file.
    f.window.reset();
    resetTexts();
    MainWindow& again = f.open();
    EXPECT_EQ(again.menu(QStringLiteral("miFile"))->menuAction()->text(), QStringLiteral("File(&F)"));
    EXPECT_TRUE(f.lang().items()[static_cast<std::size_t>(f.indexOf("en.lang"))]->isChecked());
}

TEST(LanguageWindow, MissingFontDisablesAndABrokenPackChangesNothing) {
    LanguageFixture f;
    f.put(QStringLiteral("lang/nofont.lang"),
          "@FileDescription\tMulti-Language\n@InternalName\tNo Font\n@FontName\tNo Such Font 123\n@CharSet\t0\n1000\tX\n");
    f.put(QStringLiteral("lang/broken.lang"),
          "@FileDescription\tMulti-Language\n@InternalName\tBroken\n@FontName\tDejaVu Sans\n@CharSet\t0\n1000\tA\n1000\tB\n");
    MainWindow& w = f.open();
    const int nofont = f.indexOf("nofont.lang");
    const int broken = f.indexOf("broken.lang");
    ASSERT_GE(nofont, 0);
    ASSERT_GE(broken, 0);
    EXPECT_FALSE(f.lang().items()[static_cast<std::size_t>(nofont)]->isEnabled());
    EXPECT_TRUE(f.lang().items()[static_cast<std::size_t>(broken)]->isEnabled());

    // Switching to English first means the failed load has a pack that differs from the start-up
    // one to keep.
    f.lang().items()[static_cast<std::size_t>(f.indexOf("en.lang"))]->trigger();
    f.lang().items()[static_cast<std::size_t>(broken)]->trigger();
    ASSERT_FALSE(f.host.messages.empty());
    EXPECT_EQ(f.host.messages.back(), "Load Language Library Fail.");
    // The failed load shows exactly one message.
    EXPECT_EQ(std::count(f.host.messages.begin(), f.host.messages.end(), "Load Language Library Fail."), 1);
    EXPECT_EQ(w.menu(QStringLiteral("miFile"))->menuAction()->text(), QStringLiteral("File(&F)"));
    EXPECT_EQ(text(1000), "File");  // the texts stay those of the pack loaded before
    EXPECT_TRUE(f.lang().items()[static_cast<std::size_t>(f.indexOf("en.lang"))]->isChecked());
    EXPECT_FALSE(f.lang().items()[static_cast<std::size_t>(broken)]->isChecked());
}

TEST(LanguageWindow, ToolBarFromItsFileAndTheDialogsDefault) {
    LanguageFixture f;
    // The file lists three entries. The middle one, feature 9999, comes out as the separator at
    // index 1.
    f.put(QStringLiteral("ToolButton.TXT"), "#VORTANE ZETA900 Tool Button File\nToolButton: 42 1052\nToolButton: 9999 0\nToolButton: 1 1003\n#END\n");
    MainWindow& w = f.open();
    QToolBar* bar = w.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions()[0]->toolTip(), QStringLiteral("儲存檔案"));
    EXPECT_TRUE(bar->actions()[1]->isSeparator());
    EXPECT_FALSE(bar->actions()[0]->icon().isNull());
    EXPECT_EQ(bar->actions()[2]->toolTip(), QString::fromStdString(text(1052)));

    FormToolBar* d = f.bar().dialog();
    // The dialog offers 43 features, while its default bar has 44 buttons.
    EXPECT_EQ(d->featureList()->count(), 43);
    d->setButtons(f.bar().buttons());
    d->defaultClick();
    EXPECT_EQ(d->buttons().size(), 44u);
    d->toolBarList()->setCurrentRow(0);
    d->removeClick();
    // Removing row 0, inserting Open and moving it by one puts Open at index 1, where it reads as
    // {0, 1002}.
    d->featureList()->setCurrentRow(2);  // Open
    d->insertClick();
    d->moveClick(1);
    EXPECT_EQ(d->buttons()[1], (ToolButton{0, 1002}));
    // The dialog runs modally inside `miToolBarClick`. This timer presses Default and then OK from
    // inside that run, so the bar and its file come back as the defaults.
    QTimer::singleShot(0, d, [d] {
        d->findChild<QPushButton*>(QStringLiteral("btDefault"))->click();
        d->findChild<QPushButton*>(QStringLiteral("btToolBarOK"))->click();
    });
    f.bar().miToolBarClick();
    EXPECT_EQ(bar->actions().size(), 44);
    EXPECT_EQ(readToolButtonFile(f.dir.path().toStdString() + "/ToolButton.TXT"), defaultToolBar());

    f.lang().items()[static_cast<std::size_t>(f.indexOf("en.lang"))]->trigger();
    EXPECT_EQ(bar->actions()[1]->toolTip(), QStringLiteral("Open"));  // hints re-read
    QAction* open = bar->actions()[1];
    bool opened = false;
    QObject::connect(w.action(QStringLiteral("miOpen")), &QAction::triggered, [&] { opened = true; });
    // The Open action shows a modal file dialog, and closing it here lets `trigger` return.
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    open->trigger();
    EXPECT_TRUE(opened);
}

TEST(WindowKeys, KeyTable) {
    const struct {
        KeyTab tab;
        bool gridFocus;
        int bottom;
        int key;
        KeyAction action;
    } cases[] = {
        {KeyTab::Video, false, 0, Qt::Key_PageUp, KeyAction::PageUp},
        {KeyTab::Video, true, 0, Qt::Key_PageUp, KeyAction::None},
        {KeyTab::Data, false, 0, Qt::Key_PageDown, KeyAction::PageDown},
        {KeyTab::Data, true, 0, Qt::Key_PageDown, KeyAction::None},
        {KeyTab::Data, false, 0, Qt::Key_Up, KeyAction::None},
        {KeyTab::Video, false, 0, Qt::Key_Up, KeyAction::RowUp},
        {KeyTab::Video, false, 0, Qt::Key_Down, KeyAction::RowDown},
        {KeyTab::Video, true, 0, Qt::Key_Down, KeyAction::None},
        {KeyTab::Video, true, 0, Qt::Key_F12, KeyAction::LastRow},
        {KeyTab::Other, false, 0, Qt::Key_F12, KeyAction::None},
        {KeyTab::Video, false, 0, Qt::Key_BracketRight, KeyAction::TopLightUp},
        {KeyTab::Video, false, 0, Qt::Key_BracketLeft, KeyAction::TopLightDown},
        {KeyTab::Video, false, 299, Qt::Key_Apostrophe, KeyAction::BottomLightUp},
        {KeyTab::Video, false, 300, Qt::Key_Apostrophe, KeyAction::None},
        {KeyTab::Video, false, 310, Qt::Key_Semicolon, KeyAction::None},
        {KeyTab::Video, false, 10, Qt::Key_Semicolon, KeyAction::BottomLightDown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decideKey({c.tab, c.gridFocus, c.bottom}, c.key), c.action) << int(c.tab) << " " << c.key;

    const struct {
        KeyTab tab;
        int top, rows, visible, up, down;
    } pages[] = {
        {KeyTab::Video, 1, 100, 5, 1, 4},   {KeyTab::Video, 4, 100, 5, 1, 7},    {KeyTab::Video, 5, 100, 5, 2, 8},
        {KeyTab::Video, 94, 100, 5, 91, 96}, {KeyTab::Video, 1, 4, 5, 1, 1},      {KeyTab::Data, 1, 100, 20, 1, 20},
        {KeyTab::Data, 20, 100, 20, 1, 39},  {KeyTab::Data, 21, 100, 20, 2, 40}, {KeyTab::Data, 75, 100, 20, 56, 80},
        {KeyTab::Data, 1, 10, 20, 1, 1},
    };
    for (const auto& p : pages) {
        EXPECT_EQ(pageUpTop(p.tab, p.top, p.visible), p.up) << p.top;
        EXPECT_EQ(pageDownTop(p.tab, p.top, p.rows, p.visible), p.down) << p.top;
    }
}

TEST(WindowKeys, F12SelectsTheLastRowAndF1OpensTheHelp) {
    LanguageFixture f;
    MainWindow& w = f.open();
    // Twelve records fill more rows than one page of the grid shows.
    for (int i = 0; i < 12; ++i) {
        w.list().nextSlot().kind = 101;
        w.list().appendRecord();
    }
    w.refreshGrid();
    w.show();
    w.showVideoTab();
    // Focus is put on the tab widget and not the grid, because the table blocks the arrow keys
    // when the grid has focus.
    w.pages()->setFocus();
    const auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        return w.keys().route(e);
    };
    EXPECT_TRUE(press(Qt::Key_F12));
    // F12 selects the last grid row, and Up then moves one row above it.
    EXPECT_EQ(w.selectedRow(), w.gridModel().rowCount() - 1);
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(w.selectedRow(), w.gridModel().rowCount() - 2);
    w.action(QStringLiteral("miManual"))->trigger();
    auto* keys = w.findChild<WindowKeys*>();
    ASSERT_TRUE(keys->helpWindow());
    EXPECT_EQ(keys->helpWindow()->windowTitle(), QStringLiteral("說明主題"));
}

// Screenshots of the window in each language (set Z9_SCREENSHOTS to a folder to keep them).
// Texts with Chinese characters in them (CJK ideographs, CJK punctuation, full-width forms).
bool hasChinese(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // These ranges cover CJK symbols and punctuation up to the unified ideographs, the
        // compatibility ideographs, and the half-width and full-width forms.
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
    }
    return false;
}

QString describe(const QObject* o) {
    QString path = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty()) path += QLatin1Char(' ') + o->objectName();
    // The path names only the nearest ancestor with an object name, and it skips the names Qt
    // gives its inner widgets ("qt_…").
    for (const QObject* p = o->parent(); p; p = p->parent())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            path += QStringLiteral(" in ") + p->objectName();
            break;
        }
    return path;
}

// Every text the window's widgets and actions carry, whether shown now or not: captions, titles,
// hints, items of lists and combo boxes, tab texts, table titles.
std::vector<QString> chineseTexts(MainWindow& w) {
    std::vector<QString> found;
    auto check = [&](const QObject* o, const QString& what, const QString& t) {
        if (hasChinese(t)) found.push_back(describe(o) + QLatin1Char(' ') + what + QStringLiteral(": ") + t);
    };
    QList<QWidget*> widgets = w.findChildren<QWidget*>();
    // Named top-level windows outside the main window, such as dialogs made at start, are added
    // along with their children.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w && top->parentWidget() == nullptr && top->objectName().size() > 0 && !widgets.contains(top)) {
            widgets.push_back(top);
            widgets.append(top->findChildren<QWidget*>());
        }
    widgets.push_back(&w);
    for (QWidget* x : widgets) {
        check(x, QStringLiteral("tool tip"), x->toolTip());
        if (x->isWindow()) check(x, QStringLiteral("title"), x->windowTitle());
        if (auto* b = qobject_cast<QAbstractButton*>(x)) check(x, QStringLiteral("text"), b->text());
        if (auto* l = qobject_cast<QLabel*>(x)) check(x, QStringLiteral("text"), l->text());
        if (auto* g = qobject_cast<QGroupBox*>(x)) check(x, QStringLiteral("title"), g->title());
        if (auto* m = qobject_cast<QMenu*>(x)) check(x, QStringLiteral("title"), m->title());
        if (auto* c = qobject_cast<QComboBox*>(x))
            for (int i = 0; i < c->count(); ++i) check(x, QStringLiteral("item"), c->itemText(i));
        if (auto* t = qobject_cast<QTabWidget*>(x))
            for (int i = 0; i < t->count(); ++i) check(x, QStringLiteral("tab"), t->tabText(i));
        if (auto* v = qobject_cast<QAbstractItemView*>(x); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int c = 0; c < m->columnCount(); ++c) check(x, QStringLiteral("title"), m->headerData(c, Qt::Horizontal).toString());
        }
    }
    for (QAction* a : w.findChildren<QAction*>()) {
        // A language's own name stays in its own script in every language.
        if (a->isSeparator() || a->objectName().startsWith(QLatin1String("MultiLanguage"))) continue;
        check(a, QStringLiteral("text"), a->text());
        // A hint that only repeats the action's text is checked once.
        if (a->toolTip() != a->text()) check(a, QStringLiteral("hint"), a->toolTip());
    }
    // Sorting and removing duplicates gives each text one line in the failure report.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// In English nothing of the window is Chinese: the panels, dialogs made at start, their grids and
// hints all take their texts from the loaded pack.
TEST(LanguageWindow, TheEnglishWindowShowsNoChinese) {
    LanguageFixture f;
    MainWindow& w = f.open();
    f.lang().items()[static_cast<std::size_t>(f.indexOf("en.lang"))]->trigger();
    const auto found = chineseTexts(w);
    QString list;
    for (const QString& s : found) list += QStringLiteral("\n  ") + s;
    EXPECT_TRUE(found.empty()) << found.size() << " texts with Chinese characters:" << list.toStdString();
}

TEST(LanguageWindow, Screenshots) {
    const char* out = std::getenv("Z9_SCREENSHOTS");
    // The test runs only when Z9_SCREENSHOTS names a folder to write into.
    if (!out) GTEST_SKIP() << "Z9_SCREENSHOTS not set";
    LanguageFixture f;
    MainWindow& w = f.open();
    w.show();
    for (const char* pack : {"en.lang", "zh-CN.lang", "zh-TW.lang"}) {
        f.lang().items()[static_cast<std::size_t>(f.indexOf(pack))]->trigger();
        // The short wait lets the new captions and the opened menus paint before they are grabbed.
        QTest::qWait(20);
        w.grab().save(QString::fromLatin1(out) + QStringLiteral("/window-") + QString::fromLatin1(pack) + QStringLiteral(".png"));
        for (const char* m : {"miFile", "miMeasure", "miSystem"}) {
            QMenu* menu = w.menu(QString::fromLatin1(m));
            menu->popup(QPoint(10, 40));
            QTest::qWait(20);
            menu->grab().save(QString::fromLatin1(out) + QStringLiteral("/menu-") + QString::fromLatin1(m) + QStringLiteral("-") +
                              QString::fromLatin1(pack) + QStringLiteral(".png"));
            menu->hide();
        }
        FormToolBar* d = f.bar().dialog();
        // The dialog is filled with the default bar and given new captions, so each shot shows the
        // same buttons in the current language.
        d->setButtons(defaultToolBar());
        d->recaption();
        d->show();
        QTest::qWait(20);
        d->grab().save(QString::fromLatin1(out) + QStringLiteral("/toolbar-dialog-") + QString::fromLatin1(pack) + QStringLiteral(".png"));
        d->hide();
    }
}

}  // namespace
}  // namespace z9::ui
