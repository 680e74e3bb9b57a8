/*
 * Checks pass codes, maps each code character to a three-digit number and back, and writes and
 * reads code files made of those numbers. Every writer and reader here goes through the one pair
 * scramblePassChar and unscramblePassChar.
 */
#include "shell/pass_code.h"

#include <cstdio>

namespace z9 {

const char* passCodeFileName(PassGroup group) {
    return group == PassGroup::SystemSetup ? "PassSYS.dat" : "PassWord.dat";
}

bool isPassCodeChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isValidPassCode(std::string_view code) {
    if (code.size() != kPassCodeLength) return false;
    for (char c : code)
        if (!isPassCodeChar(c)) return false;
    return true;
}

// Characters 0x30–0x7A are mixed with a fixed pattern and spread over 100–989 in steps of seven.
int scramblePassChar(char c) {
    const int v = static_cast<unsigned char>(c) & 0x7F;
    // 'A' (0x41) gives 0x41 ^ 0x5A = 27, then 27 × 7 + 100 = 289; only the low seven bits of the
    // byte are used.
    return ((v ^ 0x5A) * 7) + 100;
}

std::optional<char> unscramblePassChar(int number) {
    if (number < 100 || number > 999) return std::nullopt;
    const int t = number - 100;
    // Reverses the steps: 289 gives t = 189, 189 / 7 = 27 and 27 ^ 0x5A = 0x41, 'A'. A number off
    // the step of seven, or a result that is not a code character, yields nullopt.
    if (t % 7 != 0) return std::nullopt;
    const int v = (t / 7) ^ 0x5A;
    if (v < 0 || v > 0x7F) return std::nullopt;
    const char c = static_cast<char>(v);
    if (!isPassCodeChar(c)) return std::nullopt;
    return c;
}

std::string scramblePassCode(std::string_view code) {
    std::string out;
    for (char c : code) out += std::to_string(scramblePassChar(c));
    return out;
}

std::optional<std::string> unscramblePassCode(std::string_view digits) {
    // Accepts one to 64 characters, each written as three decimal digits.
    if (digits.empty() || digits.size() % 3 != 0 || digits.size() > 3 * 64) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        int n = 0;
        for (std::size_t k = i; k < i + 3; ++k) {
            if (digits[k] < '0' || digits[k] > '9') return std::nullopt;
            n = n * 10 + (digits[k] - '0');
        }
        auto c = unscramblePassChar(n);
        if (!c) return std::nullopt;
        out += *c;
    }
    return out;
}

std::string formatPassCodeFile(std::string_view code, std::mt19937& rng) {
    std::string out = "The following lines are required for ZETA900 application.\n"
                      "Please do not remove or change them.\n";
    std::uniform_int_distribution<int> prefix(0, 999);
    int line = 1;
    for (char c : code) {
        char buf[64];
        // The prefix is printed without padding, but the scrambled value always has three digits,
        // so prefix 7 and 'A' write "7289" and the reader takes the last three.
        std::snprintf(buf, sizeof buf, "PSW%05d --> %d%d\n", line++, prefix(rng), scramblePassChar(c));
        out += buf;
    }
    out += "#END\n";
    return out;
}

std::string parsePassCodeFile(std::string_view text) {
    std::string code;
    std::size_t pos = 0;
    while (pos < text.size() && code.size() < kPassCodeLength) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.substr(0, 4) == "#END") break;
        if (line.substr(0, 3) != "PSW") continue;
        std::size_t arrow = line.find("--> ");
        if (arrow == std::string_view::npos) continue;
        std::string_view word = line.substr(arrow + 4);
        // Cutting at a blank, tab or carriage return lets CRLF files and trailing text still yield
        // the number.
        std::size_t blank = word.find_first_of(" \t\r");
        if (blank != std::string_view::npos) word = word.substr(0, blank);
        if (word.size() < 3) continue;
        std::string_view last = word.substr(word.size() - 3);
        int n = 0;
        bool digits = true;
        for (char ch : last) {
            if (ch < '0' || ch > '9') digits = false;
            else n = n * 10 + (ch - '0');
        }
        if (!digits) continue;
        // A number that maps to no code character is skipped, which leaves the result shorter.
        if (auto c = unscramblePassChar(n)) code += *c;
    }
    return code;
}

}  // namespace z9
