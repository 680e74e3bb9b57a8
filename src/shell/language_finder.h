#pragma once
// The language list: packs found in the share folder beside the binaries (share/lang/) and in the
// home folder (<home>/lang/). Only version records are read. A file of the same name in the home
// wins over the shipped one. The default pack comes first (the compiled-in one when no file of its
// name is found), then the others by file name.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/language_pack.h"

namespace z9 {

// File name of the default (Traditional Chinese) pack as shipped.
inline constexpr std::string_view kDefaultPackFile = "zh-TW.lang";

struct LanguageEntry {
    std::string file;             // file name only: what LanguageDLL: keeps
    std::filesystem::path path;   // empty for the compiled-in default
    PackInfo info;                // name, font and character set from the version record
    bool isDefault() const;
};

// Lists the packs of `folders`, in order (a later folder wins on the same file name).
std::vector<LanguageEntry> findLanguages(const std::vector<std::filesystem::path>& folders);
// The pack folders of a program whose binaries are in `binDir` with the home folder `home`.
std::vector<std::filesystem::path> languageFolders(const std::filesystem::path& binDir, const std::filesystem::path& home);

// The index of the entry that `languageDll` names: its file name (any folder before it dropped)
// equal to an entry's file name, ignoring case, or failing that the same stem ("English.DLL" matches
// "english.lang"). -1 when none matches (the caller takes the default pack, entry 0).
int matchLanguage(const std::vector<LanguageEntry>& list, std::string_view languageDll);

}  // namespace z9
