/*
 * Loads language packs and keeps the list and checked entry for a run. startIndex picks an entry
 * from the stored name, falling back to entry 0, and select loads that entry's pack through
 * loadLanguageEntry and installs it with useLanguagePack, updating checked_ only after a
 * successful load.
 */
#include "shell/language_library.h"

#include "shell/texts.h"

namespace z9 {

std::shared_ptr<const LanguagePack> loadLanguageEntry(const LanguageEntry& entry, std::string* error) {
    // The compiled-in pack is wrapped with a do-nothing deleter so releasing the pointer never
    // deletes it.
    if (entry.path.empty()) return std::shared_ptr<const LanguagePack>(&defaultPack(), [](const LanguagePack*) {});
    auto pack = readLanguagePack(entry.path, error);
    if (!pack) return nullptr;
    return std::make_shared<const LanguagePack>(std::move(*pack));
}

bool resolvePackArgument(const std::vector<LanguageEntry>& list, const std::string& arg, LanguageEntry& entry) {
    std::error_code ec;
    // An existing file is taken as given even when it is outside the found list.
    if (!arg.empty() && std::filesystem::is_regular_file(arg, ec)) {
        entry = LanguageEntry{};
        entry.path = arg;
        entry.file = std::filesystem::path(arg).filename().string();
        return true;
    }
    // A path that is not an existing file is refused rather than matched by its name alone.
    if (arg.find_first_of("/\\") != std::string::npos) return false;
    const int i = matchLanguage(list, arg);
    if (i < 0) return false;
    entry = list[static_cast<std::size_t>(i)];
    return true;
}

int LanguageLibrary::startIndex(std::string_view languageDll, const std::function<bool(int)>& usable) const {
    // -1 only for an empty list; otherwise entry 0 is the fallback when the name is unmatched or
    // `usable` rejects it.
    if (list_.empty()) return -1;
    const int i = matchLanguage(list_, languageDll);
    if (i >= 0 && (!usable || usable(i))) return i;
    return 0;
}

bool LanguageLibrary::select(int index, std::string* error) {
    if (index < 0 || index >= static_cast<int>(list_.size())) {
        if (error) *error = "no language entry " + std::to_string(index);
        return false;
    }
    auto pack = loadLanguageEntry(list_[static_cast<std::size_t>(index)], error);
    // On a refused pack the current language and checked_ stay as they were.
    if (!pack) return false;
    useLanguagePack(std::move(pack));
    checked_ = index;
    return true;
}

}  // namespace z9
