/*
 * Builds the language list by scanning pack folders and matching a stored language name against
 * it. findLanguages reads each regular file's version record through readPackInfo, keys entries by
 * lower-case file name so a later folder replaces an earlier one, then puts the default pack first
 * and the rest in key order. matchLanguage compares a stored value by file name, then by stem,
 * ignoring case.
 */
#include "shell/language_finder.h"

#include <algorithm>
#include <map>

#include "shell/share_folder.h"
#include "shell/texts.h"

namespace z9 {

namespace {

// Only ASCII letters are folded, so other bytes compare as they are.
std::string lower(std::string_view s) {
    std::string o(s);
    for (char& c : o)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return o;
}

// The file name of a stored value that may carry a folder written with "\" or "/".
std::string_view baseName(std::string_view v) {
    const auto cut = v.find_last_of("\\/");
    return cut == std::string_view::npos ? v : v.substr(cut + 1);
}

std::string_view stem(std::string_view name) {
    const auto dot = name.rfind('.');
    // A leading dot alone is not an extension: ".lang" keeps its whole name.
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

bool LanguageEntry::isDefault() const { return lower(file) == lower(kDefaultPackFile); }

std::vector<LanguageEntry> findLanguages(const std::vector<std::filesystem::path>& folders) {
    std::map<std::string, LanguageEntry> byName;  // lower-case file name → entry
    for (const auto& folder : folders) {
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec), end;
        // A folder that is missing or unreadable is skipped without error.
        for (; !ec && it != end; it.increment(ec)) {
            std::error_code fe;
            if (!it->is_regular_file(fe)) continue;
            LanguageEntry e;
            // Files whose version record cannot be read are not listed.
            if (!readPackInfo(it->path(), e.info)) continue;
            e.file = it->path().filename().string();
            e.path = it->path();
            byName[lower(e.file)] = std::move(e);
        }
    }
    std::vector<LanguageEntry> list;
    const auto d = byName.find(lower(kDefaultPackFile));
    if (d != byName.end()) {
        list.push_back(d->second);
        byName.erase(d);
    } else {
        LanguageEntry e;
        e.file = std::string(kDefaultPackFile);
        e.info = defaultPack().info;
        list.push_back(std::move(e));
    }
    // std::map yields the rest sorted by lower-case file name.
    for (auto& [name, e] : byName) list.push_back(std::move(e));
    return list;
}

std::vector<std::filesystem::path> languageFolders(const std::filesystem::path& binDir, const std::filesystem::path& home) {
    std::vector<std::filesystem::path> dirs;
    if (auto shared = findShared(binDir, "lang"); !shared.empty()) dirs.push_back(shared);
    if (!home.empty()) dirs.push_back(home / "lang");
    return dirs;
}

int matchLanguage(const std::vector<LanguageEntry>& list, std::string_view languageDll) {
    // e.g. "C:\\x\\English.DLL" becomes "english.dll", whose stem "english" matches "English.lang"
    // in the second pass.
    const std::string want = lower(baseName(languageDll));
    if (want.empty()) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (lower(list[i].file) == want) return static_cast<int>(i);
    // Exact names are tried across the whole list first, so a stem match never hides an exact one
    // further down.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (lower(stem(list[i].file)) == stem(want)) return static_cast<int>(i);
    return -1;
}

}  // namespace z9
