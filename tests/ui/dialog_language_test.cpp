// The dialogs and the CNC, SPC, re-check, calibration and print panels in another language: after a
// switch to English none of their captions, titles, column titles or list items keeps a Chinese
// text or shows a missing id, and the way back gives the Chinese captions again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "ui/cnc_menu.h"
#include "ui/form_add_shape.h"
#include "ui/form_copy.h"
#include "ui/form_copy_connect.h"
#include "ui/form_data_comparison.h"
#include "ui/form_input_basic_data.h"
#include "ui/form_modify.h"
#include "ui/form_mult_shap.h"
#include "ui/form_pass.h"
#include "ui/form_save_format.h"
#include "ui/form_scan_area.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/print_menu.h"
#include "ui/spc_menu.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

// Each QChar is one UTF-16 unit, tested against two ranges: 0x3000–0x9FFF (CJK punctuation, kana
// and the unified ideographs) and 0xFF00–0xFFEF (halfwidth and fullwidth forms). For example, "確定"
// hits the first range, while "OK" and "Unit : mm" hit neither.
bool hasCjk(const QString& s) {
    for (const QChar c : s)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF)) return true;
    return false;
}

// Every text of `root` and its children an operator can read, as "object: text".
QStringList texts(QWidget& root) {
    QStringList out;
    // Each entry is prefixed with the object's name and ": ". The test later splits at that
    // separator to look at the text alone, and the failure messages say which widget is at fault.
    auto add = [&](const QObject* o, const QString& t) { out << (o->objectName() + QStringLiteral(": ") + t); };
    QList<QWidget*> all = root.findChildren<QWidget*>();
    // findChildren returns only descendants, so the root is added in front to check its own title
    // and tooltip too.
    all.prepend(&root);
    for (QWidget* w : all) {
        // Only top-level windows (the dialogs) have a title an operator sees. Child widgets would
        // report an inherited or empty title.
        if (w->isWindow()) add(w, w->windowTitle());
        if (!w->toolTip().isEmpty()) add(w, w->toolTip());
        // The else-if chain takes each widget by its first matching type only. A table view
        // without a model is skipped, because the init-statement condition requires `v &&
        // v->model()`.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b, b->text());
        else if (auto* l = qobject_cast<QLabel*>(w)) add(l, l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w)) add(g, g->title());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) add(c, c->itemText(i));
        else if (auto* v = qobject_cast<QTableView*>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i) add(v, v->model()->headerData(i, Qt::Horizontal).toString());
    }
    return out;
}

// The temporary directory is declared first, so it is destroyed last, after the window that uses
// it as its home.
struct DialogsFixture {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    DialogsFixture() {
        // The temporary home gets a lang folder before the window opens on it.
        QDir(dir.path()).mkpath(QStringLiteral("lang"));
        window.open(StationSetup{dir.path().toStdString(), false, false, {}}, host);
    }
    ~DialogsFixture() {
        // The window is released before resetTexts, so no widget is still alive when the text
        // tables return to their starting state for the next test.
        window.reset();
        resetTexts();
    }
    MainWindow& w() { return *window; }
    void choose(const std::string& file) {
        // This relies on the menu's items() and the library's list() being in the same order,
        // because the item is picked by the index of the matching file name.
        auto& lang = *w().findChild<LanguageMenu*>();
        const auto& l = lang.library().list();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].file == file) {
                lang.items()[i]->trigger();
                return;
            }
        // This is reached only when no pack has that file name. FAIL() ends this void function and
        // fails the test.
        FAIL() << file << " is not among the shipped packs";
    }
    // The dialogs built once at start, and the panels, by name.
    std::vector<std::pair<QString, QWidget*>> dialogs() {
        MainWindow& m = w();
        std::vector<std::pair<QString, QWidget*>> out;
        // These are looked up by object name under the main window. A missing one gives a null
        // pointer, which the test catches with its ASSERT_TRUE on each entry.
        for (const char* name : {"FormCNC", "FormCNCTools", "FormCNCTolerance", "FormDataComparison", "FormCopy",
                                 "FormCopyConnect", "FormModify", "FormAddShape"})
            out.emplace_back(QString::fromLatin1(name), m.findChild<QDialog*>(QString::fromLatin1(name)));
        out.emplace_back(QStringLiteral("FormSaveFormat"), m.formSaveFormat());
        out.emplace_back(QStringLiteral("FormInputBasicData"), &m.findChild<PrintMenu*>()->basicDataForm());
        out.emplace_back(QStringLiteral("FormScanArea"), &FormScanArea::of(m, m.station()));
        out.emplace_back(QStringLiteral("SPC standards"), m.findChild<SpcMenu*>()->formSPCSTDDialog());
        // The calibration and video panels are children of the main window. Their names start with
        // "Panel", and the width check below filters on that prefix.
        for (const char* name : {"PanelCCDOrigin", "PanelCCDHorizontalAngle", "PanelCCDVerticalAngle", "PanelCCDCalibrationAuto",
                                 "PanelCCDCalibration2", "PanelCCDCalibration3", "PanelZoom", "PanelVideoData"})
            out.emplace_back(QString::fromLatin1(name), m.findChild<QWidget*>(QString::fromLatin1(name)));
        out.emplace_back(QStringLiteral("chart tab"), m.chartTab());
        return out;
    }
};

TEST(DialogLanguage, EnglishLeavesNoChineseCaptionAndTheWayBackRestoresIt) {
    DialogsFixture f;
    // Everything built so far is switched to English after construction, so this also checks that
    // existing widgets are retranslated.
    f.choose("en.lang");
    for (auto& [name, d] : f.dialogs()) {
        ASSERT_TRUE(d) << name.toStdString();
        for (const QString& t : texts(*d)) {
            EXPECT_FALSE(hasCjk(t)) << name.toStdString() << " " << t.toStdString();
            // The "object: " prefix is removed first. A text that then begins with '#' is taken as
            // an id the pack has no text for.
            EXPECT_FALSE(t.section(QStringLiteral(": "), 1).startsWith(QLatin1Char('#'))) << name.toStdString() << " " << t.toStdString();
        }
    }
    // The panels' buttons have fixed sizes: the English captions fit them.
    for (auto& [name, d] : f.dialogs()) {
        // Only the entries named "Panel…" are checked. The dialogs, "SPC standards" and the chart
        // tab lay out freely.
        if (!name.startsWith(QStringLiteral("Panel"))) continue;
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->objectName().toStdString() << ": "
                                                                                    << b->text().toStdString();
    }
    // Dialogs built on each open take the language then.
    MainWindow& w = f.w();
    // These two dialogs are built after the switch, so they check that construction itself reads
    // the current language.
    FormMultShap frames(w.station().multiFrames, QStringLiteral("mm"), &w);
    FormPass pass(AccessLock(f.dir.path().toStdString(), PassGroup::SystemSetup, "58715273", "13572846"), &f.host, &w);
    // An explicit initializer_list of QDialog* lets the loop run over two dialogs of different
    // types.
    for (QDialog* d : std::initializer_list<QDialog*>{&frames, &pass})
        for (const QString& t : texts(*d)) EXPECT_FALSE(hasCjk(t)) << t.toStdString();

    // Spot checks of the English wording, then back to the default pack.
    auto* originOk = w.findChild<QAbstractButton*>(QStringLiteral("ButtonCCDOriginOK"));
    auto* comparison = w.findChild<FormDataComparison*>();
    ASSERT_TRUE(originOk && comparison);
    EXPECT_EQ(originOk->text(), QStringLiteral("OK"));
    // The same button object is read again after the switch back. So the Chinese caption shows
    // that the existing widget is retranslated, not rebuilt.
    f.choose("zh-TW.lang");
    EXPECT_EQ(originOk->text(), QStringLiteral("確定"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("PanelCCDOriginTitle"))->text(), QStringLiteral("設定影像座標原點"));
    EXPECT_EQ(comparison->findChild<QAbstractButton*>(QStringLiteral("ButtonOK"))->text(), QStringLiteral("確定"));
}

// Pictures of some dialogs and panels in English (set Z9_SCREENSHOTS to a folder to keep them).
TEST(DialogLanguage, Screenshots) {
    const char* out = std::getenv("Z9_SCREENSHOTS");
    // The pictures are written only into a folder the caller names. Without the variable the test
    // is skipped, not failed.
    if (!out) GTEST_SKIP() << "Z9_SCREENSHOTS not set";
    DialogsFixture f;
    MainWindow& w = f.w();
    w.show();
    f.choose("en.lang");
    auto save = [&](QWidget* d, const char* name) {
        d->show();
        d->adjustSize();
        // The short wait lets the shown and resized widget paint before it is grabbed. hide()
        // afterwards keeps the next picture clear.
        QTest::qWait(30);
        d->grab().save(QString::fromLatin1(out) + QStringLiteral("/lang_en_") + QString::fromLatin1(name) + QStringLiteral(".png"));
        d->hide();
    };
    // Only the entries named "Form…" are saved here. The panels are grabbed below as part of the
    // whole window, because they sit inside it.
    for (auto& [name, d] : f.dialogs())
        if (name.startsWith(QStringLiteral("Form"))) save(d, name.toLatin1().constData());
    // The calibration panels on the video page.
    w.showVideoTab();
    for (const char* panel : {"PanelCCDOrigin", "PanelCCDHorizontalAngle", "PanelCCDCalibration3"}) {
        QWidget* p = w.findChild<QWidget*>(QString::fromLatin1(panel));
        p->show();
        p->raise();
        QTest::qWait(30);
        w.grab().save(QString::fromLatin1(out) + QStringLiteral("/lang_en_") + QString::fromLatin1(panel) + QStringLiteral(".png"));
        // Each panel is hidden again, so the next panel's picture does not show two panels
        // overlapping.
        p->hide();
    }
}

}  // namespace
}  // namespace z9::ui
