/*
 * prepareHomeFolder readies a home folder at start. In every case tested it makes DATA/REP and
 * reports the folder ready. It writes the system configuration, and the CCD calibration when one
 * is passed, only into a folder that was absent or empty. The tests cover each starting state,
 * check that seeded files read back without messages, and check that a folder that cannot be made
 * gives an error naming its path.
 */
#include "shell/home_seed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "shell/atomic_file.h"
#include "shell/scripted_host.h"

namespace z9 {
namespace {

namespace fs = std::filesystem;

// Gives each process a fresh folder, emptied first so that leftovers from an earlier run cannot
// change the outcome.
fs::path scratch() {
    const fs::path d = fs::temp_directory_path() / ("z9seed-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(HomeSeed, OnlyANewFolderIsSeeded) {
    const fs::path base = scratch();
    const auto twin = CcdCalibration::from(212.5, 211.0);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> before;  // the folder as it was found
        bool withCalibration;
        // Whether the folder was seeded, and whether each file exists afterwards.
        bool seeded, config, calibration;
    } cases[] = {
        {"absent, with the twin's calibration", [](const fs::path&) {}, true, true, true, true},
        {"absent, no calibration known", [](const fs::path&) {}, false, true, true, false},
        {"existing but empty", [](const fs::path& d) { fs::create_directories(d); }, true, true, true, true},
        {"an installation that lost its files",
         [](const fs::path& d) { fs::create_directories(d / "DATA" / "ORG"); }, true, false, false, false},
        {"only the calibration lost",
         [](const fs::path& d) {
             fs::create_directories(d);
             writeFileAtomic(d / kConfigFileName, "Machine_Type: 4\n");
         },
         true, false, true, false},
    };
    // n gives each case its own subfolder of base, so no case sees another's files.
    int n = 0;
    for (const auto& c : cases) {
        const HomeFolder home(base / std::to_string(n++));
        c.before(home.root());
        const auto calibration = c.withCalibration ? std::optional<CcdCalibration>(twin) : std::nullopt;
        const HomeSeedOutcome o = prepareHomeFolder(home, SystemConfig{}, calibration);
        EXPECT_TRUE(o.ready) << c.what;
        EXPECT_TRUE(o.error.empty()) << c.what << ": " << o.error;
        EXPECT_EQ(o.seeded, c.seeded) << c.what;
        EXPECT_TRUE(fs::is_directory(home.root() / "DATA" / "REP")) << c.what;
        EXPECT_EQ(fs::exists(home.file(kConfigFileName)), c.config) << c.what;
        EXPECT_EQ(fs::exists(home.file(kCcdCalibrationFileName)), c.calibration) << c.what;
    }
    fs::remove_all(base);
}

// What the first start reads from a seeded folder: no message, the twin's magnification.
TEST(HomeSeed, FirstStartReadsTheSeededFilesWithoutMessages) {
    const fs::path base = scratch();
    const HomeFolder home(base / "new");
    SystemConfig config;
    config.machineType = 7;
    // Machine type 7 differs from the default, so reading it back shows the file came from this
    // configuration.
    ASSERT_TRUE(prepareHomeFolder(home, config, CcdCalibration::from(212.5, 211.0)).seeded);

    ScriptedHost host;
    SystemConfig read;
    EXPECT_TRUE(readSystemConfig(home.file(kConfigFileName), read, &host));
    EXPECT_EQ(read.machineType, 7);
    CcdCalibration cal;
    EXPECT_TRUE(readCcdCalibration(home.file(kCcdCalibrationFileName), cal));
    EXPECT_FALSE(cal.isDefault());
    EXPECT_EQ(cal.calX, 212.5);
    EXPECT_EQ(cal.calY, 211.0);
    EXPECT_TRUE(host.messages.empty());

    // Started again after the files were deleted: nothing is seeded, the messages come back.
    fs::remove(home.file(kConfigFileName));
    fs::remove(home.file(kCcdCalibrationFileName));
    // The folder already holds DATA, so it is no longer new and nothing is written. Reading the
    // missing configuration then fails with the standard message.
    EXPECT_FALSE(prepareHomeFolder(home, config, CcdCalibration::from(212.5, 211.0)).seeded);
    EXPECT_FALSE(readSystemConfig(home.file(kConfigFileName), read, &host));
    EXPECT_EQ(host.messages.back(), kConfigFileMessage);
    fs::remove_all(base);
}

TEST(HomeSeed, UncreatableFolderReportsWhy) {
    // /proc refuses new folders, so the outcome is neither ready nor seeded, and the error names
    // the path.
    const HomeSeedOutcome o = prepareHomeFolder(HomeFolder("/proc/z9-no-such-home"));
    EXPECT_FALSE(o.ready);
    EXPECT_FALSE(o.seeded);
    EXPECT_NE(o.error.find("/proc/z9-no-such-home"), std::string::npos) << o.error;
}

}  // namespace
}  // namespace z9
