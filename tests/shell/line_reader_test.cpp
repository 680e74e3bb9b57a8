/*
 * Checks LineReader, which hands out a text one line at a time with only the LF or CRLF end
 * removed. It refuses a line longer than 4096 bytes or holding a NUL byte; after that, next gives
 * nothing and error() names the line and the reason. readTextFile is checked on a missing path and
 * against a size limit.
 */
#include "shell/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace z9 {
namespace {

TEST(LineReader, WholeLinesWithOnlyTheLineEndRemoved) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
        int refusedLine;  // 0: read to the end
        const char* reason;
    } cases[] = {
        {"empty text", "", {}, 0, ""},
        {"LF and CRLF, no end on the last", "a\r\n b \t\n\nlast", {"a", " b \t", "", "last"}, 0, ""},
        {"blanks and a CR inside are kept", " x\ry \r\n", {" x\ry "}, 0, ""},
        {"Big5 bytes pass", "\xAD\xBF\xB2\x76\n", {"\xAD\xBF\xB2\x76"}, 0, ""},
        {"4096 bytes is a line", std::string(4096, 'a') + "\r\n", {std::string(4096, 'a')}, 0, ""},
        {"4097 bytes is refused", "ok\n" + std::string(4097, 'a') + "\nnot read\n", {"ok"}, 2,
         "the line is longer than 4096 bytes"},
        {"a NUL byte is refused", std::string("one\ntw\0o\nthree\n", 15), {"one"}, 2, "the line holds a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineReader r(c.text);
        std::vector<std::string> got;
        // Each line is a view, so got copies it into a std::string before the next call.
        std::string_view line;
        while (r.next(line)) got.emplace_back(line);
        EXPECT_EQ(got, c.lines);
        EXPECT_FALSE(r.next(line));  // nothing after the end or a refusal
        if (c.refusedLine == 0) {
            EXPECT_FALSE(r.error());
        } else {
            ASSERT_TRUE(r.error());
            // Lines count from 1: in the 4097 case the long line is the second, after "ok".
            EXPECT_EQ(r.error()->line, c.refusedLine);
            EXPECT_EQ(r.error()->reason, c.reason);
            // lineErrorText joins the path, the line number and the reason as path:line: reason.
            EXPECT_EQ(lineErrorText("/h/ZETA900.SYS", *r.error()), "/h/ZETA900.SYS:" + std::to_string(c.refusedLine) + ": " + c.reason);
        }
    }
}

TEST(LineReader, FileLimits) {
    std::string out, why;
    EXPECT_FALSE(readTextFile("/nonexistent-z9/x.txt", out, &why));
    EXPECT_NE(why.find("/nonexistent-z9/x.txt"), std::string::npos);
    // /proc/self/exe, the running test binary, is far larger than the limit of 16 bytes given as
    // the fourth argument.
    EXPECT_FALSE(readTextFile("/proc/self/exe", out, &why, 16));  // larger than the caller's limit
    EXPECT_NE(why.find("too large"), std::string::npos);
}

}  // namespace
}  // namespace z9
