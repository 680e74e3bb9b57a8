/*
 * Keeps the program's language texts. A default pack is parsed once from compiled-in source, and
 * the current pack is held in a shared_ptr that is read and replaced with std::atomic_load and
 * std::atomic_store. A reader therefore keeps its snapshot alive while another thread swaps packs.
 * A lookup tries the current pack, then the default pack, and gives "#<id>" when neither has the
 * id.
 */
#include "shell/texts.h"

#include <atomic>
#include <cstdio>

namespace z9 {

extern const std::string_view kDefaultTextsSource;

namespace {

std::shared_ptr<const LanguagePack> makeDefault() {
    LineError e;
    // If parsing fails, an empty pack is used, so every lookup falls through to "#<id>".
    auto pack = parseLanguagePack(kDefaultTextsSource, &e, false);
    if (!pack) {
        // The build checks the default texts; reaching this means a broken build input.
        std::fprintf(stderr, "default texts, line %d: %s\n", e.line, e.reason.c_str());
        return std::make_shared<LanguagePack>();
    }
    return std::make_shared<const LanguagePack>(std::move(*pack));
}

const std::shared_ptr<const LanguagePack>& defaultPtr() {
    static const std::shared_ptr<const LanguagePack> p = makeDefault();
    return p;
}

std::shared_ptr<const LanguagePack>& currentSlot() {
    // Initialised from the default pack on first use, so currentPack never returns null.
    static std::shared_ptr<const LanguagePack> p = defaultPtr();
    return p;
}

std::shared_ptr<const LanguagePack> loadCurrent() { return std::atomic_load(&currentSlot()); }

}  // namespace

const LanguagePack& defaultPack() { return *defaultPtr(); }

std::string textFrom(const LanguagePack& pack, int id) {
    if (auto it = pack.texts.find(id); it != pack.texts.end()) return it->second;
    const TextTable& d = defaultPack().texts;
    if (auto it = d.find(id); it != d.end()) return it->second;
    return "#" + std::to_string(id);
}

std::string text(int id) { return textFrom(*loadCurrent(), id); }

bool hasText(int id) { return loadCurrent()->texts.count(id) || defaultPack().texts.count(id); }

void useLanguagePack(std::shared_ptr<const LanguagePack> pack) {
    // A null pack means the default pack.
    if (!pack) pack = defaultPtr();
    std::atomic_store(&currentSlot(), std::move(pack));
}

int loadTexts(std::string_view source) {
    auto pack = parseLanguagePack(source, nullptr, false);
    if (!pack) return -1;
    // Counted before the move empties pack.
    const int n = static_cast<int>(pack->texts.size());
    useLanguagePack(std::make_shared<const LanguagePack>(std::move(*pack)));
    return n;
}

void resetTexts() { useLanguagePack(defaultPtr()); }

std::shared_ptr<const LanguagePack> currentPack() { return loadCurrent(); }

}  // namespace z9
