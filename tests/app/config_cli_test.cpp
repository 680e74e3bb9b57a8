// Runs the built zeta900-cli config show as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tool_run.h"
#include "shell/system_config.h"

namespace {

namespace fs = std::filesystem;

z9::testing::ToolRun cli(const std::string& args) { return z9::testing::runTool("zeta900-cli", args); }

struct Home {
    fs::path path = fs::temp_directory_path() / ("z9-config-cli-" + std::to_string(::getpid()));
    Home() { fs::create_directories(path); }
    ~Home() { fs::remove_all(path); }
};

TEST(ConfigCli, ShowPrintsWhatTheWriterWouldWrite) {
    Home home;
    // Without a file: the defaults.
    z9::testing::ToolRun r = cli("config show --home " + home.path.string());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, z9::formatSystemConfig(z9::SystemConfig{}));

    // An old file (no Rel5.1): machine type shifted by two, unknown lines kept, missing keys default.
    std::ofstream(home.path / "ZETA900.SYS") << "Machine_Type: 2\nCOM_Baud: 19200\nSomething: 1\nCOM2_Device: /dev/ttyUSB1\n";
    r = cli("config show --home " + home.path.string());
    EXPECT_EQ(r.code, 0);
    z9::SystemConfig expected;
    expected.machineType = 4;
    expected.comBaud = 19200;
    expected.comDevices[2] = "/dev/ttyUSB1";
    expected.otherLines = {"Something: 1"};
    EXPECT_EQ(r.out, z9::formatSystemConfig(expected));

    // A scrambled code put into the file becomes the default code.
    z9::testing::ToolRun p = cli("config passcode Abc12345");
    ASSERT_EQ(p.code, 0);
    std::ofstream(home.path / "ZETA900.SYS") << "Pass_Default: " << p.out;
    z9::SystemConfig c;
    ASSERT_TRUE(z9::readSystemConfig(home.path / "ZETA900.SYS", c, nullptr));
    EXPECT_EQ(c.passDefaultCode, "Abc12345");
    EXPECT_EQ(cli("config passcode abc").code, 1);

    EXPECT_EQ(cli("config").code, 2);
    EXPECT_EQ(cli("config show --bogus").code, 2);
}

}  // namespace
