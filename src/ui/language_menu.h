#pragma once
// The language menu `miLanguage` ("選擇語系(&L)", in the System menu) and the switching of the
// window's language without a restart. At start (create step 9) the packs are listed
// (shell/language_finder.h), one item "MultiLanguage<n>" per pack (disabled when the pack's font is
// not installed), and the pack LanguageDLL: names is loaded. Choosing another item loads its pack;
// on success LanguageDLL: is written at once and the whole window is re-captioned (caption table,
// tool-bar hints, grid); a refused pack shows "Load Language Library Fail." and changes nothing.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "shell/language_library.h"

class QAction;
class QMenu;

namespace z9 {
class Station;
}

namespace z9::ui {

// Text ids of the two fixed English messages (same wording in every shipped pack).
inline constexpr int kLoadLanguageFailId = 3000;     // "Load Language Library Fail."
inline constexpr int kToolButtonFileMessageId = 3001;  // "Can't open the Tool Button file."

class MainWindow;

class LanguageMenu : public QObject {
    Q_OBJECT
public:
    LanguageMenu(MainWindow& window, Station& station);

    // Start-up step 9: lists the packs, builds the menu, loads the configured pack.
    void buildLanguageMenu();
    // The menu item of entry `index` was chosen: moves the check mark and, for another pack, loads it.
    // True when the entry is the loaded one afterwards.
    bool chooseLanguage(int index);
    // Re-captions the window from the current texts.
    void recaption();

    const LanguageLibrary& library() const { return library_; }
    QMenu* menu() const { return menu_; }
    const std::vector<QAction*>& items() const { return items_; }

    // Whether a font family is installed (Qt's font database unless a test replaces it).
    std::function<bool(const std::string& family)> fontInstalled;
    // Pack folders (the share folder beside the binaries and <home>/lang unless a test replaces them).
    std::function<std::vector<std::filesystem::path>()> folders;

signals:
    // Texts changed: whatever keeps captions outside the caption table re-reads them.
    void languageChanged();

private:
    bool loadLanguage(int index);
    void checkOnly(int index);
    void applyFont();

    MainWindow& window_;
    Station& station_;
    LanguageLibrary library_;
    QMenu* menu_ = nullptr;
    std::vector<QAction*> items_;
};

}  // namespace z9::ui
