/*
 * Tests the language pack format and its lookup. A pack is UTF-8 text: @ records first, then lines
 * of a tab-separated id and text, and every refusal names its line. The tests also check the
 * built-in default pack and the per-id fallback of the global text table. Finally they cover the
 * search of folders for .lang files and the matching of a stored file name against the list found.
 */
#include "shell/language_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/language_finder.h"
#include "shell/texts.h"

namespace z9 {
namespace {

const std::string kRecord = "@FileDescription\tMulti-Language\n@InternalName\tTest\n@FontName\tDejaVu Sans\n@CharSet\t0\n";

struct Refusal {
    const char* what;
    std::string bytes;
    int line;
    const char* reason;  // a part of the reason
};

TEST(LanguagePack, RefusalsNameTheLine) {
    const Refusal cases[] = {
        {"no record", "1000\tFile\n", 1, "no version record"},
        {"only comments", "# nothing\n", 1, "no version record"},
        {"other description", "@FileDescription\tResources\n1000\tFile\n", 2, "FileDescription"},
        {"line without tab", kRecord + "1000\tFile\n1001 Open\n", 6, "without a tab"},
        {"id not a number", kRecord + "abc\tFile\n", 5, "not an integer"},
        {"id with a sign", kRecord + "+1000\tFile\n", 5, "not an integer"},
        {"id with trailing text", kRecord + "1000x\tFile\n", 5, "not an integer"},
        {"empty id", kRecord + "\tFile\n", 5, "not an integer"},
        {"id below the range", kRecord + "999\tx\n", 5, "outside"},
        {"id above the range", kRecord + "7000\tx\n", 5, "outside"},
        {"duplicate id", kRecord + "1000\ta\n1001\tb\n1000\tc\n", 7, "twice"},
        {"invalid UTF-8", kRecord + "1000\t\xC3\x28\n", 5, "UTF-8"},
        {"overlong UTF-8", kRecord + "1000\t\xC0\xAF\n", 5, "UTF-8"},
        {"surrogate", kRecord + "1000\t\xED\xA0\x80\n", 5, "UTF-8"},
        {"binary", kRecord + std::string("1000\tA\0B\n", 9), 5, "NUL"},
        {"record after texts", kRecord + "1000\tx\n@FontName\tY\n", 6, "after the first text"},
        {"too large", kRecord + std::string(kMaxPackBytes, 'x'), 0, "larger than"},
    };
    for (const auto& c : cases) {
        LineError e;
        EXPECT_FALSE(parseLanguagePack(c.bytes, &e)) << c.what;
        EXPECT_EQ(e.line, c.line) << c.what;
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.what << ": " << e.reason;
    }
}

// A byte-order mark, CRLF endings, comments and blank lines are all accepted. The font name is cut
// to 255 bytes on a character boundary, 85 three-byte characters. A backslash-n becomes a newline
// while a lone % stays as written, and escapePackText turns the newline back. An empty text at
// 6999 is kept.
TEST(LanguagePack, AcceptsBomCrlfLongFontAndKeepsPercent) {
    std::string wide;  // 100 three-byte characters: 300 bytes
    for (int i = 0; i < 100; ++i) wide += "\xE9\xAB\x94";
    const std::string bytes = "\xEF\xBB\xBF# comment\r\n@FileDescription\tMulti-Language\r\n@FontName\t" + wide +
                              "\r\n@CharSet\t136\r\n1000\t%s 100%\\nnext\r\n\r\n6999\t\r\n";
    LineError e;
    const auto p = parseLanguagePack(bytes, &e);
    ASSERT_TRUE(p) << e.reason;
    EXPECT_EQ(p->info.font.size(), 255u);  // 85 whole characters, none split
    EXPECT_EQ(p->info.font, wide.substr(0, 255));
    EXPECT_EQ(p->info.charset, "136");
    EXPECT_EQ(p->texts.at(1000), "%s 100%\nnext");
    EXPECT_EQ(p->texts.at(6999), "");
    EXPECT_EQ(escapePackText(p->texts.at(1000)), "%s 100%\\nnext");
}

// textFrom looks in the given pack, then in the default pack, and otherwise gives "#" followed by
// the id.
TEST(LanguagePack, DefaultPackIsWholeAndFallsBackPerId) {
    const LanguagePack& d = defaultPack();
    EXPECT_EQ(d.info.description, kPackDescription);
    EXPECT_GT(d.texts.size(), 150u);
    for (const auto& [id, t] : d.texts) {
        EXPECT_GE(id, kFirstTextId);
        EXPECT_LE(id, kLastTextId);
    }
    LanguagePack partial;
    partial.texts[6000] = "Controller silent";
    EXPECT_EQ(textFrom(partial, 6000), "Controller silent");
    EXPECT_EQ(textFrom(partial, 6001), d.texts.at(6001));  // lacking: the default's text
    EXPECT_EQ(textFrom(partial, 1999), "#1999");            // nobody has it

    // useLanguagePack installs the pack behind text(). A refused load returns −1 and leaves that
    // pack in place, and resetTexts returns to the default.
    useLanguagePack(std::make_shared<const LanguagePack>(partial));
    EXPECT_EQ(text(6000), "Controller silent");
    EXPECT_EQ(text(6001), d.texts.at(6001));
    EXPECT_EQ(loadTexts("1000\tbroken\n1000\ttwice\n"), -1);  // refused: the current pack stays
    EXPECT_EQ(text(6000), "Controller silent");
    resetTexts();
    EXPECT_EQ(text(6000), d.texts.at(6000));
}

// A per-process temporary folder, removed both on creation and on destruction; put writes the
// bytes unchanged in binary mode.
struct Folder {
    std::filesystem::path dir;
    explicit Folder(const std::string& name) : dir(std::filesystem::temp_directory_path() / ("z9-lang-" + name + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    void put(const std::string& name, const std::string& bytes) const { std::ofstream(dir / name, std::ios::binary) << bytes; }
};

// A minimal valid pack whose internal name is the given one, so a test can tell which file an
// entry came from.
std::string record(const std::string& name) {
    return "@FileDescription\tMulti-Language\n@InternalName\t" + name + "\n@FontName\tF\n@CharSet\t0\n1000\tx\n";
}

// zh-TW.lang counts as the default and comes first. The rest are ordered by file name ignoring
// case, so A comes before b. The home folder's en.lang replaces the shared one because its folder
// is listed later. A .txt file, a pack with another description and a binary file are left out.
TEST(LanguageFinder, DefaultFirstThenByNameHomeWins) {
    Folder shared("share"), home("home");
    shared.put("zh-TW.lang", record("TW"));
    shared.put("en.lang", record("English shipped"));
    shared.put("b.lang", record("B"));
    shared.put("notes.txt", "1000\tno record\n");
    shared.put("other.lang", "@FileDescription\tSomething\n1000\tx\n");
    shared.put("binary.lang", std::string("\x7f" "ELF\0\0\0", 8));
    home.put("en.lang", record("English of the home"));
    home.put("A.lang", record("A"));
    const auto list = findLanguages({shared.dir, home.dir});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].file, "zh-TW.lang");
    EXPECT_TRUE(list[0].isDefault());
    EXPECT_EQ(list[1].file, "A.lang");
    EXPECT_EQ(list[2].file, "b.lang");
    EXPECT_EQ(list[3].info.name, "English of the home");
    EXPECT_EQ(list[3].path, home.dir / "en.lang");

    // With no folder on disk, the list holds only the built-in pack, with an empty path.
    const auto none = findLanguages({home.dir / "missing"});  // nothing on disk: the built-in default
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].isDefault());
    EXPECT_TRUE(none[0].path.empty());
    EXPECT_EQ(none[0].info.name, defaultPack().info.name);
}

// Only the file part of the stored path counts, compared without case or extension and only as a
// whole name, so "Eng" and "nglish.lang" match nothing.
TEST(LanguageFinder, MatchesFileNameIgnoringCaseAndFolder) {
    std::vector<LanguageEntry> list(3);
    list[0].file = "zh-TW.lang";
    list[1].file = "English.lang";
    list[2].file = "English2.lang";
    const struct {
        const char* stored;
        int index;
    } cases[] = {
        {"English.lang", 1}, {"english.LANG", 1}, {"C:\\ZETA900\\English.DLL", 1}, {"/opt/z/English2.lang", 2},
        {"Eng", -1},          {"", -1},            {"nglish.lang", -1},           {"ZH-tw.lang", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(matchLanguage(list, c.stored), c.index) << c.stored;
}

}  // namespace
}  // namespace z9
