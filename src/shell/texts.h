#pragma once
// Language texts by string id: 1000s menus and hints, 2000s buttons, 4000s panels and column titles,
// 5000s kind names, 6000s messages. The default (Traditional Chinese) table is compiled in from
// share/lang/zh-TW/*.txt, one "id<TAB>text" line each ("\n" in a text stands for a line break).
#include <string>
#include <string_view>

namespace z9 {

// The text of `id` in the current language; "#<id>" when no text exists. A copy: it stays valid
// when the table is replaced and two calls in one expression never share storage.
std::string text(int id);
// True when the current table has a text for `id`.
bool hasText(int id);

// Replaces the current table by one parsed from `source` (same format as the files). Ids missing
// from `source` fall back to the default table. Returns the number of texts read.
int loadTexts(std::string_view source);
// Back to the built-in default table.
void resetTexts();

}  // namespace z9
