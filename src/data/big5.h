#pragma once
// Chinese texts in the measurement files are Big5 (code page 950), as the machine's files always
// were; the program holds them as UTF-8. Reading accepts either.
#include <optional>
#include <string>
#include <string_view>

namespace z9 {

// True when `s` is well-formed UTF-8 (plain ASCII included).
bool isValidUtf8(std::string_view s);
// UTF-8 -> Big5. Characters Big5 lacks become '?'.
std::string utf8ToBig5(std::string_view utf8);
// UTF-8 -> the bytes a text file of ours holds: Big5, unless Big5 lacks one of its characters or the
// Big5 bytes would not read back as the same text through fileTextToUtf8 (they can be well-formed
// UTF-8 themselves); then the UTF-8 as it is, which reads back whole.
std::string textForFile(std::string_view utf8);
// Text read from a file -> UTF-8: ASCII and well-formed UTF-8 are taken as they are, anything else is
// decoded as Big5. Nothing when the bytes are neither (binary garbage).
std::optional<std::string> fileTextToUtf8(std::string_view bytes);
// Cuts a UTF-8 text to at most `maxBytes` bytes without splitting a character.
std::string cutUtf8(std::string_view s, std::size_t maxBytes);

}  // namespace z9
