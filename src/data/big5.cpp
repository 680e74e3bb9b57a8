/*
 * Converts text between UTF-8 and Big5 (code page 950) through iconv, and returns pure ASCII
 * unchanged. Each conversion function keeps its own thread_local Converter, so a descriptor is
 * opened once per thread and never shared between threads. isValidUtf8 and hasBig5Form are plain
 * byte scans without any conversion. textForFile and FileTextEncoding use them to decide which
 * encoding a text or a whole file takes.
 */
#include "data/big5.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace z9 {

namespace {

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
public:
    // iconv_open returns (iconv_t)−1 on failure, and run then gives nothing.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts; on an invalid sequence either substitutes `replacement` for one input character
    // (skipping `skip(in)` bytes) or fails.
    template <typename Skip>
    std::optional<std::string> run(std::string_view in, bool substitute, Skip skip) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
        // The descriptor is reused across calls, so its shift state is reset first.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        std::vector<char> buf(in.size() * 4 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char* dst = buf.data();
            std::size_t dstLeft = buf.size();
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf.data(), static_cast<std::size_t>(dst - buf.data()));
            if (r != static_cast<std::size_t>(-1)) continue;
            // E2BIG only means the buffer is full. The bytes produced so far are already appended,
            // and iconv resumes from where it stopped.
            if (errno == E2BIG) continue;
            if (!substitute) return std::nullopt;
            std::size_t n = skip(std::string_view(src, srcLeft));
            // A skip length of 0 or one past the input drops the rest of the input instead.
            if (n == 0 || n > srcLeft) n = srcLeft;
            out += '?';
            src += n;
            srcLeft -= n;
            // Resets the state after the substitution so that the next character starts clean.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::size_t utf8CharLength(std::string_view s) {
    if (s.empty()) return 0;
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        unsigned cp;
        if (c < 0x80) { ++i; continue; }
        else if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
        else return false;
        for (std::size_t k = 1; k <= n; ++k) {
            // A sequence cut short by the end of the text is refused.
            if (i + k >= s.size()) return false;
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Refuses overlong forms, code points above U+10FFFF and surrogates. Example: 0xC0 0x80
        // decodes to 0 with n = 1, which is overlong.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::string utf8ToBig5(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    thread_local Converter conv("CP950", "UTF-8");
    // With substitution on, any character Big5 lacks becomes '?'. An unopenable descriptor gives
    // an empty string.
    auto r = conv.run(utf8, true, utf8CharLength);
    return r.value_or(std::string());
}

std::string textForFile(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    thread_local Converter conv("CP950", "UTF-8");
    auto big5 = conv.run(utf8, false, utf8CharLength);
    // A conversion failure or a failed round trip keeps the UTF-8 text. An empty optional compares
    // unequal to the text.
    if (!big5 || fileTextToUtf8(*big5) != utf8) return std::string(utf8);
    return *big5;
}

bool hasBig5Form(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) continue;
        // 0x80 and 0xFF cannot lead a pair, and a lead in the last byte has no partner.
        if (c == 0x80 || c == 0xFF || i + 1 == bytes.size()) return false;
        const auto t = static_cast<unsigned char>(bytes[++i]);
        if (!((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE))) return false;
    }
    return true;
}

std::optional<std::string> big5ToUtf8(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    thread_local Converter conv("UTF-8", "CP950");
    return conv.run(bytes, false, utf8CharLength);
}

std::optional<std::string> fileTextToUtf8(std::string_view bytes) {
    // UTF-8 is tried before Big5.
    if (isAscii(bytes) || isValidUtf8(bytes)) return std::string(bytes);
    return big5ToUtf8(bytes);
}

std::optional<std::string> FileTextEncoding::toUtf8(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    // utf8() caches its decision for the whole file on the first call.
    if (utf8()) return std::string(bytes);  // the whole file is well-formed, so is this text
    return big5ToUtf8(bytes);
}

std::string cutUtf8(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n));
}

}  // namespace z9
