#pragma once
// Language packs: one UTF-8 text file per language. "#" starts a comment; the version record comes
// first, one "@Key<TAB>value" line per key (FileDescription, InternalName, FontName, CharSet); then
// one "id<TAB>text" line per text ("\n" in a text stands for a line break).
//
//   @FileDescription	Multi-Language
//   @InternalName	English
//   @FontName	DejaVu Sans
//   @CharSet	0
//   1000	File
//
// A pack is refused as a whole, with the line at fault: no version record or a FileDescription
// other than "Multi-Language", a text line without a tab, an id that is not an integer in
// 1000–6999, a duplicate id, invalid UTF-8, a NUL byte, over 1 MiB. A byte-order mark and CRLF line
// ends are accepted; version values are cut to kMaxPackValueBytes at a character boundary.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/line_reader.h"

namespace z9 {

inline constexpr std::string_view kPackDescription = "Multi-Language";
inline constexpr std::size_t kMaxPackBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPackValueBytes = 255;
inline constexpr int kFirstTextId = 1000;
inline constexpr int kLastTextId = 6999;

// The version record of a pack.
struct PackInfo {
    std::string description;  // FileDescription
    std::string name;         // InternalName: the name in the language menu
    std::string font;         // FontName
    std::string charset;      // CharSet
};

using TextTable = std::map<int, std::string>;

struct LanguagePack {
    PackInfo info;
    TextTable texts;
};

// Parses a whole pack. With `requireRecord` false the version record may be missing (the texts
// compiled into the program are parsed that way); every other rule holds.
std::optional<LanguagePack> parseLanguagePack(std::string_view bytes, LineError* error, bool requireRecord = true);
// Reads and parses a pack file; `error` is "FILE:LINE: reason" (or "FILE: reason").
std::optional<LanguagePack> readLanguagePack(const std::filesystem::path& file, std::string* error);

// Reads only the version record of `file` (stops at the first text line): what the finder needs.
// False when the file cannot be read, has no record or is not a language pack.
bool readPackInfo(const std::filesystem::path& file, PackInfo& info);

// "\n" for every line break: how a text is written on one line of a pack.
std::string escapePackText(std::string_view text);

}  // namespace z9
