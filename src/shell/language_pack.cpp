/*
 * Turns the bytes of a language pack into its version record and a table of texts keyed by id,
 * refusing the whole pack at the first broken rule. parse does this in one pass over LineReader
 * lines. It reads @ lines into PackInfo until the first text line and checks the record there,
 * then stores each id with its unescaped text. readPackInfo runs the same pass on the head of a
 * file and stops at that first text line.
 */
#include "shell/language_pack.h"

#include <charconv>
#include <fstream>

namespace z9 {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Length of the valid UTF-8 sequence starting at s[i], 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    // The lead byte sets the length and the least code point that length may carry; C3 A9 gives cp
    // = (0x03 << 6) | 0x29 = 0xE9, so n is 2.
    if ((c & 0xE0) == 0xC0) n = 2, min = 0x80, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, min = 0x800, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, min = 0x10000, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below min 0x80), values above 0x10FFFF and the
    // UTF-16 surrogate range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// `value` cut to at most `max` bytes without splitting a character (value is valid UTF-8).
std::string cutValue(std::string_view value, std::size_t max) {
    std::size_t end = 0;
    while (end < value.size()) {
        const std::size_t n = utf8Length(value, end);
        // With max 255, a value of 254 ASCII bytes and then a two-byte character leaves end at
        // 254, so no character is split.
        if (n == 0 || end + n > max) break;
        end += n;
    }
    return std::string(value.substr(0, end));
}

std::string unescape(std::string_view t) {
    std::string value;
    value.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            value += '\n';
            ++i;
        } else {
            value += t[i];
        }
    }
    return value;
}

void setField(PackInfo& info, std::string_view key, std::string_view value) {
    // Unknown keys are ignored; a key given twice keeps its last value, cut to kMaxPackValueBytes.
    std::string v = cutValue(value, kMaxPackValueBytes);
    if (key == "FileDescription") info.description = std::move(v);
    else if (key == "InternalName") info.name = std::move(v);
    else if (key == "FontName") info.font = std::move(v);
    else if (key == "CharSet") info.charset = std::move(v);
}

// Parses the version record and (unless `recordOnly`) the texts.
std::optional<LanguagePack> parse(std::string_view bytes, LineError* error, bool requireRecord, bool recordOnly) {
    auto fail = [&](int line, std::string reason) -> std::optional<LanguagePack> {
        if (error) *error = LineError{line, std::move(reason)};
        return std::nullopt;
    };
    if (bytes.size() > kMaxPackBytes)
        return fail(0, "the file is larger than " + std::to_string(kMaxPackBytes) + " bytes");
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    LanguagePack pack;
    LineReader reader(bytes);
    std::string_view line;
    bool inRecord = true;
    bool sawRecord = false;
    while (reader.next(line)) {
        const int n = reader.number();
        // Checked before the comment test, so a bad byte inside a comment still refuses the pack.
        if (!validUtf8(line)) return fail(n, "the line is not valid UTF-8");
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        if (line.front() == '@') {
            if (!inRecord) return fail(n, "a version record line after the first text line");
            if (tab == std::string_view::npos) return fail(n, "a version record line without a tab");
            setField(pack.info, line.substr(1, tab - 1), line.substr(tab + 1));
            sawRecord = true;
            continue;
        }
        // The first line that is neither blank, comment nor @ ends the record, and the record is
        // judged here, at this line's number.
        if (inRecord) {
            inRecord = false;
            if (requireRecord) {
                if (!sawRecord) return fail(n, "no version record (@FileDescription) before the first text");
                if (pack.info.description != kPackDescription)
                    return fail(n, "the FileDescription is not " + std::string(kPackDescription));
            }
            // Returns before this text line is checked, so broken texts do not fail readPackInfo.
            if (recordOnly) return pack;
        }
        if (tab == std::string_view::npos) return fail(n, "a text line without a tab");
        int id = 0;
        const char* first = line.data();
        const char* last = line.data() + tab;
        // The id must fill every byte before the tab: "12a", " 1000", an empty id or an int
        // overflow fail here, while "-5" parses and then fails the range check.
        const auto [p, ec] = std::from_chars(first, last, id);
        if (ec != std::errc{} || p != last || tab == 0)
            return fail(n, "the id '" + std::string(line.substr(0, tab)) + "' is not an integer");
        if (id < kFirstTextId || id > kLastTextId)
            return fail(n, "the id " + std::to_string(id) + " is outside " + std::to_string(kFirstTextId) + "-" +
                               std::to_string(kLastTextId));
        // emplace keeps the first entry, so a repeated id refuses the pack instead of overwriting
        // it.
        if (!pack.texts.emplace(id, unescape(line.substr(tab + 1))).second)
            return fail(n, "the id " + std::to_string(id) + " is given twice");
    }
    // next() also returns false at a refused line, so its error is checked after the loop.
    if (reader.error()) return fail(reader.error()->line, reader.error()->reason);
    // Still in the record means no text line was seen; the error then carries the last line's
    // number, 0 for an empty file.
    if (inRecord && requireRecord) {
        const int n = reader.number();
        if (!sawRecord) return fail(n, "no version record (@FileDescription)");
        if (pack.info.description != kPackDescription)
            return fail(n, "the FileDescription is not " + std::string(kPackDescription));
    }
    return pack;
}

}  // namespace

std::optional<LanguagePack> parseLanguagePack(std::string_view bytes, LineError* error, bool requireRecord) {
    return parse(bytes, error, requireRecord, false);
}

std::optional<LanguagePack> readLanguagePack(const std::filesystem::path& file, std::string* error) {
    std::string bytes;
    std::string why;
    if (!readTextFile(file, bytes, &why, kMaxPackBytes)) {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    }
    LineError e;
    auto pack = parseLanguagePack(bytes, &e);
    if (!pack && error) *error = e.line > 0 ? lineErrorText(file, e) : file.string() + ": " + e.reason;
    return pack;
}

bool readPackInfo(const std::filesystem::path& file, PackInfo& info) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxPackBytes) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The record sits in the first lines: read a block, not the whole file.
    std::string head(16384, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // A full block may end inside a line, even inside a character, so it is cut back to its last
    // newline; a shorter read holds the whole file.
    if (const auto nl = head.rfind('\n'); in.gcount() == 16384 && nl != std::string::npos) head.resize(nl + 1);
    const auto pack = parse(head, nullptr, true, true);
    if (!pack) return false;
    info = pack->info;
    return true;
}

std::string escapePackText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A text holding one line break between a and b becomes a, backslash, n, b: four bytes.
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace z9
