#pragma once
// The program's languages for one run: the list found at start (shell/language_finder.h), the
// checked entry and the loading of a pack. A load parses the whole file into a new pack and makes
// it current only when it was read whole; a refused pack leaves the texts as they were.
//
//   LanguageLibrary lang;
//   lang.find(languageFolders(programBinDir(), home.root()));
//   lang.select(lang.startIndex(config.languageDll, fontInstalled), &error);
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/language_finder.h"
#include "shell/language_pack.h"

namespace z9 {

// The message of a refused pack in the window.
inline constexpr const char* kLoadLanguageFailMessage = "Load Language Library Fail.";

// Reads the pack of `entry` (the compiled-in default when it has no file). Null with `error` set
// ("FILE:LINE: reason") when the pack is refused.
std::shared_ptr<const LanguagePack> loadLanguageEntry(const LanguageEntry& entry, std::string* error);

// The pack a command line names: an existing file, else the file name of a found pack (ignoring
// case). -1 in `index` when `arg` is a path outside the list. False when neither.
bool resolvePackArgument(const std::vector<LanguageEntry>& list, const std::string& arg, LanguageEntry& entry);

class LanguageLibrary {
public:
    void find(const std::vector<std::filesystem::path>& folders) { list_ = findLanguages(folders); }
    const std::vector<LanguageEntry>& list() const { return list_; }
    int checked() const { return checked_; }

    // Start-up: the entry `languageDll` names when `usable` says so, else the default (entry 0).
    int startIndex(std::string_view languageDll, const std::function<bool(int)>& usable = {}) const;
    // Loads entry `index` and makes it the current language and the checked entry. False with
    // `error` set when the pack is refused (nothing changes then).
    bool select(int index, std::string* error);

private:
    std::vector<LanguageEntry> list_;
    int checked_ = -1;
};

}  // namespace z9
