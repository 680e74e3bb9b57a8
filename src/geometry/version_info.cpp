/*
 * Looks up one field of a language pack's version record by key name, through the pack reader.
 */
#include "geometry/version_info.h"

#include "shell/language_pack.h"

namespace z9 {

bool GetDLLInfo(const std::filesystem::path& file, std::string_view key, std::string& out) {
    out.clear();
    PackInfo info;
    if (!readPackInfo(file, info)) return false;  // the one reader of version records
    // Only these four key names map to a field; any other key, or an empty field, gives false with
    // out cleared.
    const std::string* value = key == "FileDescription" ? &info.description
                               : key == "InternalName"  ? &info.name
                               : key == "FontName"      ? &info.font
                               : key == "CharSet"       ? &info.charset
                                                        : nullptr;
    if (!value || value->empty()) return false;
    out = *value;
    return true;
}

}  // namespace z9
