/*
 * Builds the Language submenu of the System menu with one checkable item per language pack found
 * in `folders()`. Item `i` and entry `i` of `library_.list()` stay in step, so an item index is
 * also a pack index. The constructor only registers the build as a create step. That step lists
 * the packs, loads a start pack and re-captions the window. Choosing an item later loads that
 * pack, stores its file name in the system config and re-captions again.
 */
#include "ui/language_menu.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>

#include "shell/share_folder.h"
#include "shell/system_config.h"
#include "shell/texts.h"
#include "station/station.h"
#include "ui/caption_table.h"
#include "ui/main_window.h"

namespace z9::ui {

LanguageMenu::LanguageMenu(MainWindow& window, Station& station) : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("LanguageMenu"));
    fontInstalled = [](const std::string& family) {
        return QFontDatabase::families().contains(QString::fromStdString(family));
    };
    // The lambda captures `this` and asks for the home root on each call, so it reads whatever the
    // station holds when the menu is built.
    folders = [this] { return languageFolders(programBinDir(), station_.home.root()); };

    QMenu* system = window_.ensureMenu(QStringLiteral("miSystem"), caption("miSystem"));
    menu_ = system->addMenu(caption("miLanguage"));
    menu_->setObjectName(QStringLiteral("miLanguage"));
    menu_->menuAction()->setObjectName(QStringLiteral("miLanguageItem"));
    // No language change while an automatic run holds the window.
    connect(system, &QMenu::aboutToShow, this, [this] { menu_->menuAction()->setEnabled(!station_.run.anyRun()); });

    station_.lifecycle.formCreate.add(create_step::LanguageMenu, "language menu", [this] {
        buildLanguageMenu();
        return StepResult::Continue;
    });
}

void LanguageMenu::buildLanguageMenu() {
    // A second build deletes the earlier actions first, so items never pile up and indexes stay in
    // line with the new list.
    for (QAction* a : items_) delete a;
    items_.clear();
    library_.find(folders());
    const auto& list = library_.list();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        // A pack with an empty name is listed by its file name.
        auto* a = new QAction(QString::fromStdString(e.info.name.empty() ? e.file : e.info.name), menu_);
        a->setObjectName(QStringLiteral("MultiLanguage%1").arg(i));
        a->setData(static_cast<int>(i));
        a->setCheckable(true);
        a->setEnabled(fontInstalled(e.info.font));
        const int index = static_cast<int>(i);
        // The index is captured by value, so each item keeps its own pack index.
        connect(a, &QAction::triggered, this, [this, index] { chooseLanguage(index); });
        menu_->addAction(a);
        items_.push_back(a);
    }
    // With no packs the menu stays empty and nothing is loaded.
    if (list.empty()) return;
    // The predicate lets `startIndex` ask, by index, whether an item is enabled, which means its
    // font is installed.
    const int start = library_.startIndex(station_.config.languageDll,
                                          [this](int i) { return items_[static_cast<std::size_t>(i)]->isEnabled(); });
    checkOnly(start);
    std::string error;
    if (library_.select(start, &error)) {
        recaption();
    } else {
        station_.host().showMessage(text(kLoadLanguageFailId));
        // After a failed load, index -1 matches no item, so no item stays checked.
        checkOnly(-1);
    }
}

bool LanguageMenu::chooseLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    // Triggering a checkable action flips its check, so re-choosing the loaded pack would untick
    // it; `checkOnly` puts the mark back.
    if (index == library_.checked()) {
        checkOnly(index);
        return true;
    }
    return loadLanguage(index);
}

bool LanguageMenu::loadLanguage(int index) {
    std::string error;
    if (!library_.select(index, &error)) {
        station_.host().showMessage(text(kLoadLanguageFailId));
        // The mark goes back to the pack that is still loaded, undoing the check Qt gave the
        // failed item.
        checkOnly(library_.checked());
        return false;
    }
    checkOnly(index);
    // The config keeps the pack's file name, not its display name, and is written only after a
    // successful load.
    station_.config.languageDll = library_.list()[static_cast<std::size_t>(index)].file;
    writeSystemConfig(station_.home.file(kConfigFileName), station_.config, &station_.host());
    recaption();
    return true;
}

void LanguageMenu::recaption() {
    // An open measurement would keep prompts of the old language: it is cancelled.
    if (station_.session.procedure.isOpen()) station_.session.procedure.cancel();
    applyFont();
    applyCaptions(window_);
    window_.closeAllPanels();
    window_.refreshGrid();
    emit languageChanged();
}

void LanguageMenu::checkOnly(int index) {
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->setChecked(static_cast<int>(i) == index);
}

void LanguageMenu::applyFont() {
    const std::string family = currentPack()->info.font;
    QFont f = window_.font();
    QStringList families;
    if (!family.empty()) families << QString::fromStdString(family);
    // The pack's own font comes first, then the fallbacks in order, each added once. An empty pack
    // font leaves only the fallbacks.
    for (const char* fallback : {"Noto Sans CJK TC", "Noto Sans CJK SC", "DejaVu Sans"})
        if (!families.contains(QLatin1String(fallback))) families << QLatin1String(fallback);
    f.setFamilies(families);
    window_.setFont(f);
}

}  // namespace z9::ui
