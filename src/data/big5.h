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
// True when every byte from 0x81 up leads a two-byte Big5 pair (second byte 0x40–0x7E or 0xA1–0xFE):
// the bytes have the form of Big5 text. A scan without a conversion, for whole files.
bool hasBig5Form(std::string_view bytes);
// Big5 -> UTF-8, whatever else the bytes might be; nothing when they are not Big5.
std::optional<std::string> big5ToUtf8(std::string_view bytes);
// How the texts of one file are taken. Big5 bytes can be well-formed UTF-8 too, so the choice is made
// once for the whole file, the first time a text needs it: Big5, the files' own encoding, when the
// whole file reads as Big5 (what this program writes always does); else UTF-8 when it is well-formed
// UTF-8; else Big5 (its texts are then refused one by one).
class FileTextEncoding {
public:
    explicit FileTextEncoding(std::string_view wholeFile) : file_(wholeFile) {}
    bool utf8() {
        if (!utf8_) utf8_ = !hasBig5Form(file_) && isValidUtf8(file_);
        return *utf8_;
    }
    // A text of the file -> UTF-8; nothing when it is not text in the file's encoding.
    std::optional<std::string> toUtf8(std::string_view bytes);

private:
    std::string_view file_;
    std::optional<bool> utf8_;
};
// Cuts a UTF-8 text to at most `maxBytes` bytes without splitting a character.
std::string cutUtf8(std::string_view s, std::size_t maxBytes);

}  // namespace z9
