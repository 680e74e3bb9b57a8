/*
 * Tests the code lock that guards a settings group. A code is checked only when its eighth
 * character arrives, and the fifth wrong code ends the try. Besides its own code, a group also
 * opens with a master code. A changed code is written to that group's own file. Codes are stored
 * scrambled: each allowed character becomes a three-digit number on a PSW line, under a fixed
 * header. Each test works in a fresh temporary folder made by LockDir.
 */
#include "shell/access_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/scripted_host.h"

namespace z9 {
namespace {

using Event = AccessLock::Event;

// The folder name joins the process id with this object's address, so locks in separate tests
// never share a folder. The destructor removes the folder with everything in it.
struct LockDir {
    std::filesystem::path path;
    LockDir() {
        path = std::filesystem::temp_directory_path() / ("z9lock-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(path);
    }
    ~LockDir() { std::filesystem::remove_all(path); }
};

// The tests use the third argument as the group's default code and the fourth as the master code.
AccessLock makeLock(const LockDir& d, PassGroup g) { return AccessLock(d.path, g, "58715273", "13572846"); }

// Each allowed character scrambles to a three-digit number from 100 to 999 that unscrambles back
// to it; 99 and 1000 unscramble to nothing.
TEST(PassCode, EveryCodeCharacterScramblesToThreeDigitsAndBack) {
    for (char c = 0; c >= 0 && c < 127; ++c) {
        if (!isPassCodeChar(c)) continue;
        int n = scramblePassChar(c);
        EXPECT_GE(n, 100);
        EXPECT_LE(n, 999);
        EXPECT_EQ(unscramblePassChar(n), c);
    }
    EXPECT_FALSE(unscramblePassChar(99));
    EXPECT_FALSE(unscramblePassChar(1000));
}

// A fixed seed makes the file's random parts repeatable. The text must start with two fixed lines
// and then a PSW00001 line that parses back to the code.
TEST(PassCode, FileRoundTripAndFormat) {
    std::mt19937 rng(3);
    std::string text = formatPassCodeFile("Ab3dE9xZ", rng);
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "The following lines are required for ZETA900 application.");
    std::getline(in, line);
    EXPECT_EQ(line, "Please do not remove or change them.");
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 13), "PSW00001 --> ");
    EXPECT_EQ(parsePassCodeFile(text), "Ab3dE9xZ");
    // Other lines are skipped; reading stops at #END; a damaged line is skipped.
    EXPECT_EQ(parsePassCodeFile("junk\nPSW00001 --> 12" + std::to_string(scramblePassChar('7')) + " tail\nPSW2 --> x\n#END\n"
                                "PSW00003 --> 1" + std::to_string(scramblePassChar('8')) + "\n"),
              "7");
}

// Text shorter than eight characters is not checked and gives no event.
TEST(AccessLock, SevenCharactersDoNothingTheEighthChecks) {
    LockDir d;
    auto lock = makeLock(d, PassGroup::SystemSetup);
    lock.open();
    EXPECT_FALSE(lock.codeFileExists());
    EXPECT_EQ(lock.textChanged("5871527"), Event::None);
    EXPECT_EQ(lock.textChanged("58715273"), Event::Accepted);
    EXPECT_TRUE(lock.unlocked());
}

// Wrong codes count up through attempt(). The fifth ends the try, and confirm then returns false
// even without a host.
TEST(AccessLock, FifthWrongCodeCancels) {
    LockDir d;
    auto lock = makeLock(d, PassGroup::Compensation);
    lock.open();
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(lock.textChanged("00000000"), Event::Wrong);
        EXPECT_EQ(lock.attempt(), i);
    }
    EXPECT_EQ(lock.textChanged("00000000"), Event::TooManyWrong);
    EXPECT_FALSE(lock.unlocked());
    EXPECT_FALSE(lock.confirm(nullptr));
}

// The inner scope ends the first lock before the folder is read again. A space or a dot makes a
// new code invalid. Only the Compensation file is written, so the SystemSetup lock still takes the
// default code. After the change, the master code still opens Compensation.
TEST(AccessLock, ChangingTheCodeWritesOnlyThatGroupsFile) {
    LockDir d;
    ScriptedHost host;
    {
        auto lock = makeLock(d, PassGroup::Compensation);
        lock.open();
        ASSERT_EQ(lock.textChanged("13572846"), Event::Accepted);  // master code
        lock.beginChange();
        EXPECT_EQ(lock.textChanged("abc 1234"), Event::NewCodeInvalid);
        EXPECT_EQ(lock.textChanged("abc.1234"), Event::NewCodeInvalid);
        EXPECT_EQ(lock.textChanged("abcD1234"), Event::NewCodeValid);
        EXPECT_TRUE(lock.confirm(&host));
    }
    EXPECT_TRUE(std::filesystem::exists(d.path / "PassWord.dat"));
    EXPECT_FALSE(std::filesystem::exists(d.path / "PassSYS.dat"));
    auto lock = makeLock(d, PassGroup::Compensation);
    lock.open();
    EXPECT_TRUE(lock.codeFileExists());
    EXPECT_EQ(lock.textChanged("58715273"), Event::Wrong);  // the old default no longer opens
    EXPECT_EQ(lock.textChanged("abcD1234"), Event::Accepted);
    lock.open();
    EXPECT_EQ(lock.textChanged("13572846"), Event::Accepted);  // the master still does
    auto sys = makeLock(d, PassGroup::SystemSetup);
    sys.open();
    EXPECT_EQ(sys.textChanged("58715273"), Event::Accepted);
    EXPECT_TRUE(host.messages.empty());
}

// An empty master code means there is no master, so the usual master is just a wrong code.
TEST(AccessLock, EmptyMasterCodeDisablesIt) {
    LockDir d;
    AccessLock lock(d.path, PassGroup::SystemSetup, "11111111", "");
    lock.open();
    EXPECT_EQ(lock.textChanged("13572846"), Event::Wrong);
    EXPECT_EQ(lock.textChanged("11111111"), Event::Accepted);
}

// confirm still returns true when the file cannot be written; the failure shows as exactly one
// message through the host.
TEST(AccessLock, UnwritableCodeFileShowsTheMessageButCloses) {
    AccessLock lock("/nonexistent-z9-dir", PassGroup::SystemSetup, "58715273", "13572846");
    lock.open();
    ASSERT_EQ(lock.textChanged("58715273"), Event::Accepted);
    lock.beginChange();
    ASSERT_EQ(lock.textChanged("12345678"), Event::NewCodeValid);
    ScriptedHost host;
    EXPECT_TRUE(lock.confirm(&host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Can't open PASSWORD file.");
}

}  // namespace
}  // namespace z9
