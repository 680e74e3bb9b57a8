// The configuration as the link sees it, and the stored positions that live in the configuration.
#include <gtest/gtest.h>

#include <functional>

#include "link/link_settings.h"
#include "link/position_commands.h"
#include "sim_fixture.h"

namespace z9::test {
namespace {

// Each case edits a fresh default SystemConfig, converts it with the same base, and runs a
// predicate on the result. The base supplies the devices and the home timeout, which the
// configuration does not hold; comBaud always comes from the configuration.
TEST(LinkSettingsFrom, TakesTheConfigurationAndKeepsWhatItDoesNotHold) {
    struct Case {
        const char* what;
        std::function<void(SystemConfig&)> edit;
        std::function<bool(const LinkSettings&)> check;
    } cases[] = {
        {"defaults", [](SystemConfig&) {},
         [](const LinkSettings& s) {
             // Default values include port 1 at 9600 baud, a 50 ms check time, a 20000 ms goto
             // wait and a 50 ms read interval, with Check_R on.
             return s.machineType == 0 && s.comPort == 1 && s.comBaud == 9600 && s.checkR && s.comCheckTimeMs == 50 &&
                    s.gotoWaitTimeMs == 20000 && s.autoRecheckDelayMs == 200 && s.timeouts.readInterval == 50;
         }},
        {"port and machine",
         [](SystemConfig& c) {
             c.machineType = 7;
             c.comPort = 3;
             c.comBaud = 115200;
         },
         [](const LinkSettings& s) { return s.machineType == 7 && s.comPort == 3 && s.comBaud == 115200; }},
        {"baud of zero or less gives 9600", [](SystemConfig& c) { c.comBaud = -5; },
         [](const LinkSettings& s) { return s.comBaud == 9600; }},
        {"time-outs in order, negative gives 0",
         [](SystemConfig& c) {
             // A negative read interval becomes 0; the other four values are copied in order to
             // the five timeout fields.
             c.readIntervalTimeout = -1;
             c.readTotalTimeoutMultiplier = 2;
             c.readTotalTimeoutConstant = 3;
             c.writeTotalTimeoutMultiplier = 4;
             c.writeTotalTimeoutConstant = 5;
         },
         [](const LinkSettings& s) {
             return s.timeouts.readInterval == 0 && s.timeouts.readTotalMultiplier == 2 &&
                    s.timeouts.readTotalConstant == 3 && s.timeouts.writeTotalMultiplier == 4 &&
                    s.timeouts.writeTotalConstant == 5;
         }},
        {"waits and Check_R",
         [](SystemConfig& c) {
             c.comCheckTime = 80;
             c.gotoWaitTime = 9000;
             c.autoRecheckDelayTime = 0;
             // A checkR of 0 turns the flag off.
             c.checkR = 0;
         },
         [](const LinkSettings& s) {
             return s.comCheckTimeMs == 80 && s.gotoWaitTimeMs == 9000 && s.autoRecheckDelayMs == 0 && !s.checkR;
         }},
        {"light bars",
         [](SystemConfig& c) {
             c.lightModal = 1;
             c.topLightMin = 1;
             c.topLightMax = 2;
             c.downLightMin = 3;
             c.downLightMax = 4;
         },
         [](const LinkSettings& s) {
             return s.lightModal == 1 && s.topLightMin == 1 && s.topLightMax == 2 && s.downLightMin == 3 &&
                    s.downLightMax == 4;
         }},
        {"device lines", [](SystemConfig& c) { c.comDevices[2] = "/dev/ttyUSB1"; },
         [](const LinkSettings& s) { return s.deviceOverrides.size() == 1 && s.deviceOverrides.at(2) == "/dev/ttyUSB1"; }},
        {"base keeps devices and protocol limits", [](SystemConfig&) {},
         [](const LinkSettings& s) {
             // These three fields never appear in SystemConfig, so they come through unchanged
             // from base.
             return s.controllerDevice == "/dev/pts/9" && s.auxDevice == "/dev/pts/10" && s.homeTimeoutMs == 123;
         }},
    };
    LinkSettings base;
    base.controllerDevice = "/dev/pts/9";
    base.auxDevice = "/dev/pts/10";
    base.homeTimeoutMs = 123;
    // If base won here, the defaults case would see 4800 instead of 9600.
    base.comBaud = 4800;  // comes from the configuration, not from base
    for (const auto& c : cases) {
        SystemConfig config;
        c.edit(config);
        EXPECT_TRUE(c.check(linkSettingsFrom(config, base))) << c.what;
    }
}

using StoredPositions = LinkFixture;

// PositionCommands stores and recalls goto slots and the working start inside the given
// SystemConfig. saveConfiguration is replaced by a counter so no file is written.
TEST_F(StoredPositions, GoButtonsAndWorkingStartLiveInTheConfiguration) {
    connect();
    SystemConfig config;
    PositionCommands commands(*link, config);
    int saves = 0;
    commands.saveConfiguration = [&] {
        ++saves;
        return true;
    };

    // An unset slot is refused with a prompt to set it first; slot 8 and a store at -1 are out of
    // range and refused too.
    EXPECT_EQ(commands.gotoStored(2), kMoveRefused);
    EXPECT_EQ(host.messages.back(), "Please Setting it first.");
    EXPECT_EQ(commands.gotoStored(8), kMoveRefused);
    EXPECT_FALSE(commands.storeGoto(-1));

    ASSERT_EQ(link->moveByScale(true, 120000, 90000), kMoveDone);
    // Slot index 2 is reported to the user as "Go 3"; the scale position is stored in it, and the
    // other slots keep kStoredPositionNotSet.
    ASSERT_TRUE(commands.storeGoto(2));
    EXPECT_EQ(host.messages.back(), "Go 3 is set O.K.");
    EXPECT_NEAR(config.gotoX[2], 120000, 1.0);
    EXPECT_NEAR(config.gotoY[2], 90000, 1.0);
    EXPECT_EQ(config.gotoX[1], kStoredPositionNotSet);

    ASSERT_TRUE(commands.workStart());
    // By this point saveConfiguration has run exactly once across storeGoto and workStart.
    EXPECT_EQ(saves, 1);
    EXPECT_NEAR(config.workingStartX, 120000, 1.0);

    // The configuration written and read again moves the stage back there.
    SystemConfig reread;
    // The slots are written to text, parsed into a new config and used by a new PositionCommands,
    // so the slots must survive the text form.
    parseSystemConfig(formatSystemConfig(config), reread);
    PositionCommands after(*link, reread);
    // The stage is moved away first so that reaching the stored point needs real travel; 3 counts
    // of tolerance allow for stopping error.
    ASSERT_EQ(link->moveByScale(true, 50000, 40000), kMoveDone);
    EXPECT_EQ(after.gotoStored(2), kMoveDone);
    EXPECT_NEAR(coords.scaleX, 120000, 3.0);
    EXPECT_NEAR(coords.scaleY, 90000, 3.0);
    ASSERT_EQ(link->moveByScale(true, 50000, 40000), kMoveDone);
    // The return value is not checked; arriving at the working start's X is what counts.
    after.gotoWorkStart();
    EXPECT_NEAR(coords.scaleX, 120000, 3.0);

    EXPECT_FALSE(commands.autoGotoWorkStart());
    // Auto goto starts off, and the toggle returns the new state, true.
    EXPECT_TRUE(commands.toggleAutoGotoWorkStart());
    EXPECT_TRUE(commands.autoGotoWorkStart());
}

}  // namespace
}  // namespace z9::test
