// The Station on its own, as the command line and the tests build it: start-up on the twin, one
// automatic measurement from the command to the stored record, the calibration's change
// notification, and the exchangeable host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/scripted_host.h"
#include "station/console_host.h"
#include "station/simulation.h"
#include "station/station.h"

namespace z9 {
namespace {

namespace fs = std::filesystem;

struct TempHome {
    fs::path path = fs::temp_directory_path() / ("z9-station-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempHome() { fs::remove_all(path); }
    ~TempHome() { fs::remove_all(path); }
};

StationOptions twin(const fs::path& home, bool link) {
    StationOptions o;
    o.home = home.string();
    o.simulate = true;
    o.machineLink = link;
    o.scene = std::string(Z9_SHARE_DIR) + "/scenes/demo.json";
    return o;
}

TEST(Station, StartsOnTheTwinInANewHomeAndMeasuresTheHoleTrue) {
    TempHome home;
    ScriptedHost host;
    host.answers = {false};  // no homing: the stage stays on the coupon
    Station s(twin(home.path, true), host);
    ASSERT_TRUE(s.startUp()) << (host.messages.empty() ? "" : host.messages.back());
    // seeded as an installer would: configuration and the simulated camera's calibration
    EXPECT_TRUE(fs::exists(home.path / "ZETA900.SYS"));
    EXPECT_EQ(s.calibration.current().calX, 100.0);
    EXPECT_NEAR(s.calibration.current().umPerPixelX, 10.0, 1e-12);
    for (const auto& m : host.messages) EXPECT_EQ(m, "Connected OK");
    ASSERT_NE(s.machine(), nullptr);
    EXPECT_TRUE(s.link.state.connected);
    EXPECT_EQ(s.config.machineType, 4);

    ASSERT_TRUE(s.session.machine.readPosition());  // asked again while a busy machine is slow to answer
    ASSERT_EQ(s.link.moveToXY(103000.0, 80000.0), kMoveDone);
    s.session.procedure.start("miACircleCD");
    ASSERT_TRUE(s.session.procedure.isOpen());
    s.session.procedure.ok();
    ASSERT_EQ(s.list.count(), 1);
    EXPECT_EQ(s.list.at(0).kind, 1);
    EXPECT_NEAR(s.list.at(0).value1, 800.0, 2.0);
    EXPECT_NEAR(s.list.at(0).x[0], 103000.0, 2.0);
    EXPECT_NEAR(s.list.at(0).y[0], 80000.0, 2.0);
    // the automatic circle left the aid at the hole's radius in pixels
    EXPECT_EQ(s.aid.shape, AidShape::Circle);
    EXPECT_NEAR(s.aid.circleR, 40, 1);

    s.shutDown();
    EXPECT_TRUE(host.terminating());
    EXPECT_TRUE(fs::exists(home.path / "CCDCalibration.dat"));
}

// A newcomer's first run on the twin: the report has columns and the Go buttons lead to the scene's
// features (named ones first, grid copies after), not to a bare corner of the stage.
TEST(Station, ANewHomeOnTheTwinHasReportColumnsAndStoredPlaces) {
    TempHome home;
    ScriptedHost host;
    Station s(twin(home.path, false), host);
    ASSERT_TRUE(s.startUp());
    ReportFormat f;
    ASSERT_TRUE(loadReportFormatFile(home.path / "DataForm.FMD", f, &host));
    EXPECT_EQ(f.columns(), (std::vector<int>{1, 2, 3, 4, 5, 10, 11}));
    EXPECT_DOUBLE_EQ(s.config.gotoX[0], 100000.0);  // the first named feature that is no edge: drill 1.00
    EXPECT_DOUBLE_EQ(s.config.gotoY[0], 80000.0);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_LT(s.config.gotoX[i], kStoredPositionNotSet) << i;

    sim::Scene one = emptyBoard();
    one.features.resize(2);
    one.features[1].copy = 1;  // a grid copy comes after the first copy, a repeated place not at all
    one.features[0].x = one.features[1].x = 1.0;
    const auto places = scenePlacesUm(one);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0][0], 1000.0);
}

// The light controller's line opens before the configuration is read, yet on the device the
// configuration maps it to.
TEST(Station, TheLightChannelOpensOnTheConfiguredDevice) {
    TempHome home;
    fs::create_directories(home.path);
    std::ofstream(home.path / "ZETA900.SYS") << "Rel5.1\nMachine_Type: 4\nCOM2_Device: /dev/ttyUSB-lights\n#END\n";
    ScriptedHost host;
    StationOptions o;
    o.home = home.path.string();
    o.machineLink = true;
    Station s(o, host);
    std::vector<std::string> opened;
    s.link.openPort = [&](const std::string& path, int, const SerialTimeouts&, PortOpenError* err) {
        opened.push_back(path);
        if (err) *err = PortOpenError::NotFound;
        return std::unique_ptr<SerialPort>();
    };
    s.startUp();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), "/dev/ttyUSB-lights");
}

TEST(Station, WithoutTheLinkNoLinkStepIsRegistered) {
    TempHome home;
    ScriptedHost host;
    Station s(twin(home.path, false), host);
    for (const char* step : {"open light channel", "controller handshake"})
        EXPECT_FALSE(s.lifecycle.formCreate.contains(step)) << step;
    EXPECT_FALSE(s.lifecycle.firstPaint.contains("go home question"));
    ASSERT_TRUE(s.startUp());
    EXPECT_EQ(s.machine(), nullptr);
    // the camera alone on the twin looks where the coordinate model stands: the scene's start
    EXPECT_DOUBLE_EQ(s.coords.workX, 100000.0);
    ASSERT_TRUE(s.grabFrame());
    EXPECT_LT(s.grabber.gray.at(352, 240), 60);  // inside the 1.00 drill
}

TEST(Station, CalibrationChangesReachEveryListenerWithDerivedValues) {
    CameraCalibration cal;
    std::vector<double> seen;
    cal.onChange([&](const CcdCalibration& c) { seen.push_back(c.magnification); });
    cal.onChange([&](const CcdCalibration& c) { seen.push_back(c.umPerPixelY); });
    const CcdCalibration& ref = cal.current();
    cal.setScale(200.0, 50.0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], 100.0);  // √(200·50)
    EXPECT_DOUBLE_EQ(seen[1], 20.0);
    EXPECT_DOUBLE_EQ(ref.umPerPixelX, 5.0);  // every holder of the reference sees the change
    EXPECT_DOUBLE_EQ(ref.ratio, 4.0);
}

TEST(Station, TheHostCanBeExchangedWhileItRuns) {
    TempHome home;
    ScriptedHost first, second;
    Station s(twin(home.path, false), first);
    s.setHost(&second);
    s.host().showMessage("to the second");
    s.setHost(nullptr);
    s.host().showMessage("back to the first");
    EXPECT_EQ(second.messages, std::vector<std::string>{"to the second"});
    EXPECT_EQ(first.messages.back(), "back to the first");
}

TEST(Station, ConsoleHostPrintsMessagesOnOneLineAndAnswersNo) {
    std::FILE* out = std::tmpfile();
    ConsoleHost host(out);
    host.quiet = {"Connected OK"};
    host.showMessage("Connected OK");
    host.showMessage("first\nsecond");
    EXPECT_FALSE(host.askYesNo("Go Home?"));
    std::rewind(out);
    char buf[64] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, out), nullptr);
    EXPECT_STREQ(buf, "first; second\n");
    EXPECT_EQ(std::fgets(buf, sizeof buf, out), nullptr);
    std::fclose(out);
    EXPECT_EQ(host.messages().size(), 2u);
}

}  // namespace
}  // namespace z9
