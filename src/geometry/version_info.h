#pragma once
// Version record of a language pack: the "@Key<TAB>value" lines at the top of the pack file
// (for example "@FileDescription	Multi-Language", "@InternalName	English", "@FontName	Arial",
// "@CharSet	0"), read before the first text line.
#include <filesystem>
#include <string>
#include <string_view>

namespace z9 {

// The value of `key` (FileDescription, InternalName, FontName or CharSet) in the version record of
// `file`, read by the language packs' own reader (shell/language_pack.h); false when the file cannot
// be read, is no language pack or has no such key. Values are cut to 255 bytes.
bool GetDLLInfo(const std::filesystem::path& file, std::string_view key, std::string& out);

}  // namespace z9
