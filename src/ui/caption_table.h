#pragma once
// The caption table: which control shows which text id, and the accelerator kept beside the text
// ("(&F)" after text 1000 gives "檔案(&F)" or "File(&F)"). Controls are found by object name; the
// table is applied when a language is loaded, so every menu, tab, panel title, button and dialog
// title it lists takes the new language at once. Controls are created with caption(name), so the
// first language shown is the loaded one too.
#include <QString>
#include <string_view>
#include <vector>

class QObject;

namespace z9::ui {

struct CaptionEntry {
    std::string_view name;         // object name of the control
    int id;                        // text id
    std::string_view accelerator;  // appended as it stands ("(&F)"), may be empty
};

// The whole table: the fixed entries, then the Measure menu's items with their kind names.
const std::vector<CaptionEntry>& captionTable();
// The entry of `objectName`, null when the table has none.
const CaptionEntry* findCaption(std::string_view objectName);

// text(id) as a QString.
QString tx(int id);
// The caption of `objectName` in the current language (with its accelerator); "#<name>" when the
// table lacks it, so a missing entry shows at once.
QString caption(std::string_view objectName);

// Sets the caption of every object under `root` (and `root`) that the table names: a menu's title,
// an action's or button's or label's text, a group box's title, a tab's text, a window's title.
// Returns how many were set.
int applyCaptions(QObject& root);

}  // namespace z9::ui
