// zeta900-cli texts and toolbar as a script would run them, on the shipped packs of the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tool_run.h"

namespace {

using z9::testing::runTool;

struct Home {
    std::filesystem::path dir;
    // The name joins the test's tag and the process id. Leftovers are removed before lang/ is
    // created, so the packs in the home come only from put.
    explicit Home(const std::string& n) : dir(std::filesystem::temp_directory_path() / ("z9-texts-" + n + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "lang");
    }
    ~Home() { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next runTool reads it.
    void put(const std::string& name, const std::string& bytes) const { std::ofstream(dir / name, std::ios::binary) << bytes; }
    // The leading space lets the argument be appended straight onto a command string.
    std::string arg() const { return " --home " + dir.string(); }
};

// True when `s` holds a character of the CJK blocks (ideographs, kana, hangul, CJK punctuation,
// full-width forms).
bool hasCjk(const std::string& s) {
    // Decodes UTF-8 by its lead byte: 0xF0 and up take 4 bytes, 0xE0 take 3, 0xC0 take 2, and each
    // further byte adds 6 bits. For example E4 BF 9D gives 0x4FDD, which lies in the first range.
    // A stray continuation byte stays below 0x100 and never matches, and a sequence cut off at the
    // end uses only the bytes present.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        unsigned cp = c;
        std::size_t n = 1;
        if (c >= 0xF0) cp = c & 0x07, n = 4;
        else if (c >= 0xE0) cp = c & 0x0F, n = 3;
        else if (c >= 0xC0) cp = c & 0x1F, n = 2;
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x20000)
            return true;
        i += n;
    }
    return false;
}

TEST(TextsCli, EveryShippedPackIsCompleteAndEnglishHoldsNoCjk) {
    Home h("shipped");
    // Each pack is listed on one line with tab-separated fields: file, display name, font and a
    // count.
    const auto packs = runTool("zeta900-cli", "texts packs" + h.arg());
    ASSERT_EQ(packs.code, 0) << packs.err;
    EXPECT_EQ(packs.out,
              "zh-TW.lang\t繁體中文\tNoto Sans CJK TC\t136\n"
              "en.lang\tEnglish\tDejaVu Sans\t0\n"
              "zh-CN.lang\t简体中文\tNoto Sans CJK SC\t134\n")
        << "the Simplified pack is built with OpenCC (Debian package opencc)";
    // A complete pack reports exactly "missing 0" and nothing else.
    for (const char* pack : {"zh-TW.lang", "en.lang", "zh-CN.lang"}) {
        const auto r = runTool("zeta900-cli", std::string("texts check ") + pack + h.arg());
        EXPECT_EQ(r.code, 0) << pack << r.err;
        EXPECT_EQ(r.out, "missing 0\n") << pack;
    }
    // The shipped English pack is read from share/lang beside the bin folder the build names.
    const std::string english = std::string(Z9_BIN_DIR) + "/../share/lang/en.lang";
    std::ifstream in(english, std::ios::binary);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        EXPECT_FALSE(hasCjk(line)) << english << ":" << n << ": " << line;
    }
    // If the file could not be opened the loop never runs and n stays 0, so this check catches a
    // silently skipped scan.
    EXPECT_GT(n, 100);
    EXPECT_EQ(runTool("zeta900-cli", "texts show 1003 --pack zh-CN.lang" + h.arg()).out, "保存文件\n");  // mainland wording
}

TEST(TextsCli, CheckShowAndRefusals) {
    Home h("check");
    // Lines starting with @ form the header, and the @InternalName and @FontName values show up in
    // the packs listing. 6001 holds a literal backslash-n, which show turns into a real line
    // break.
    h.put("lang/part.lang", "@FileDescription\tMulti-Language\n@InternalName\tPart\n@FontName\tX\n@CharSet\t0\n"
                            "6000\tsilent\n6001\t100% \\nsure\n");
    h.put("lang/broken.lang", "@FileDescription\tMulti-Language\n6000\ta\n6000\tb\n");
    h.put("ZETA900.SYS", "LanguageDLL: C:\\ZETA900\\PART.DLL\n#END\n");
    const auto check = runTool("zeta900-cli", "texts check part.lang" + h.arg());
    ASSERT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.out.substr(0, 8), "missing ");
    // check lists each missing id as id, tab, text. 6000 is in the pack so it is not listed, while
    // 6002 is.
    EXPECT_EQ(check.out.find("\n6000\t"), std::string::npos);
    EXPECT_NE(check.out.find("\n6002\t"), std::string::npos);
    EXPECT_NE(check.out.find("\n6113\t下列檔案不存在，要中止嗎？\\n\n"), std::string::npos);  // line breaks as \n

    const auto broken = runTool("zeta900-cli", "texts check broken.lang" + h.arg());
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("broken.lang:3: the id 6000 is given twice"), std::string::npos) << broken.err;
    EXPECT_EQ(runTool("zeta900-cli", "texts check nothere.lang" + h.arg()).code, 1);

    // Without --pack: the pack LanguageDLL: names (an old value with a folder and .DLL matches the stem).
    EXPECT_EQ(runTool("zeta900-cli", "texts show 6001" + h.arg()).out, "100% \nsure\n");
    EXPECT_EQ(runTool("zeta900-cli", "texts show 6002 --pack part.lang" + h.arg()).out,
              runTool("zeta900-cli", "texts show 6002 --pack zh-TW.lang" + h.arg()).out);  // per-id fallback
    // An unknown id exits 1, and a missing id or subcommand is an argument error, exit 2.
    EXPECT_EQ(runTool("zeta900-cli", "texts show 6999" + h.arg()).code, 1);
    EXPECT_EQ(runTool("zeta900-cli", "texts show" + h.arg()).code, 2);
    EXPECT_EQ(runTool("zeta900-cli", "texts" + h.arg()).code, 2);

    const auto packs = runTool("zeta900-cli", "texts packs" + h.arg());
    EXPECT_NE(packs.out.find("\npart.lang\tPart\tX\t0\n"), std::string::npos) << packs.out;
    EXPECT_NE(packs.out.find("\nbroken.lang\t"), std::string::npos);  // listed by its record; refused when loaded
}

TEST(ToolbarCli, ShowsTheBarLeftToRight) {
    Home h("toolbar");
    EXPECT_EQ(runTool("zeta900-cli", "toolbar show" + h.arg()).out, "1\t0\t1002\tmiOpen\n");  // no file: one Open button
    h.put("ToolButton.TXT", "#VORTANE ZETA900 Tool Button File\nToolButton: 42 1052\nToolButton: 9999 0\n"
                            "ToolButton: 7 1000\nbroken\nToolButton: 1 1003\n#END\n");
    const auto r = runTool("zeta900-cli", "toolbar show" + h.arg());
    EXPECT_EQ(r.code, 0);
    // Rows are numbered from 1 and ordered by the first field, so 1 comes before 42 although the
    // file lists it later. A divider takes the second place, and neither the 9999 line nor the
    // broken line shows up as a button.
    EXPECT_EQ(r.out, "1\t1\t1003\tmiSave\n2\tdivider\n3\t42\t1052\tmiACircleCD\n");
    EXPECT_EQ(runTool("zeta900-cli", "toolbar" + h.arg()).code, 2);
    // Without --home, a bad option still exits 2.
    EXPECT_EQ(runTool("zeta900-cli", "toolbar show --bad").code, 2);
}

}  // namespace
