#pragma once
// Language texts by string id: 1000s menus and hints, 2000s buttons, 4000s panels and column titles,
// 5000s kind names, 6000s messages. The default (Traditional Chinese) pack is compiled in from
// share/lang/zh-TW/*.txt, so every id it has always has a text; a loaded pack (shell/language_pack.h)
// replaces it, and an id the loaded pack lacks falls back to the default pack's text.
// Texts are data, never format strings: a "%" in a translation is printed as it stands.
#include <memory>
#include <string>
#include <string_view>

#include "shell/language_pack.h"

namespace z9 {

// The text of `id` in the current language, else in the default pack; "#<id>" when neither has
// it. A copy: it stays valid when the pack is replaced.
std::string text(int id);
// True when the current or the default pack has a text for `id`.
bool hasText(int id);

// The compiled-in default pack (version record and texts).
const LanguagePack& defaultPack();
// The text of `id` in `pack` with the same fallback as text().
std::string textFrom(const LanguagePack& pack, int id);

// Makes `pack` the current language (texts are swapped in one step: readers see the old or the new
// table, never a mix).
void useLanguagePack(std::shared_ptr<const LanguagePack> pack);
// Parses `source` as pack texts (no version record needed) and makes it current; a refused source
// changes nothing and gives -1. Returns the number of texts read.
int loadTexts(std::string_view source);
// Back to the default pack.
void resetTexts();
// The current pack (the default pack when none was loaded).
std::shared_ptr<const LanguagePack> currentPack();

}  // namespace z9
