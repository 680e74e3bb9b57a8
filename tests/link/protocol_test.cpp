// Every rule of the controller protocol against the simulated controller over real ptys.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "link/position_commands.h"
#include "link/position_frame.h"
#include "sim_fixture.h"

namespace z9::test {

namespace {
using Clock = std::chrono::steady_clock;
// Elapsed whole milliseconds on the steady clock, used to bound how long failing exchanges may
// take.
long long msSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}
// Builds a valid position frame from counts: one check byte plus three bytes per count, so two
// counts give 7 bytes.
std::vector<std::uint8_t> frameOf(std::initializer_list<std::int32_t> counts) {
    std::vector<std::int32_t> c(counts);
    std::vector<std::uint8_t> f(1 + 3 * c.size());
    buildFrame(f, c);
    return f;
}
}  // namespace

using Presence = LinkFixture;

// Connecting resets the X origin and the rotation but not the Z origin, and fires onConnected
// once. A second open on a channel that is already open is refused.
TEST_F(Presence, ConnectsResetsTheWorkpieceFrameAndReports) {
    startMachine(fastSetup());
    coords.workOriginX = 5;
    coords.workOriginZ = 7;
    coords.rotationAngle = 30;
    int connectedCalls = 0;
    link->onConnected = [&] { ++connectedCalls; };
    ASSERT_TRUE(link->openControllerChannel());
    EXPECT_TRUE(link->state.connected);
    EXPECT_EQ(host.statusPanels[6], "Connected O.K.");
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), "Connected OK");
    EXPECT_EQ(coords.workOriginX, 0);
    EXPECT_EQ(coords.rotationAngle, 0);
    EXPECT_EQ(coords.workOriginZ, 7);  // a connection leaves the Z origin
    EXPECT_EQ(connectedCalls, 1);
    EXPECT_FALSE(link->openControllerChannel());  // already open
}

// A muted controller must fail well within 400 ms and leave the channel closed, which the later
// successful open proves.
TEST_F(Presence, SilentControllerFailsWithinTheCheckTime) {
    startMachine(fastSetup());
    machine->controller().setMuted(true);
    const auto t0 = Clock::now();
    EXPECT_FALSE(link->openControllerChannel());
    EXPECT_LT(msSince(t0), 400);
    EXPECT_FALSE(link->state.connected);
    EXPECT_FALSE(link->controllerOpen());
    // The line was closed: another program may open it now.
    machine->controller().setMuted(false);
    EXPECT_TRUE(link->openControllerChannel());
}

// A missing device, and a device already held by the link's own auxiliary channel, both put the
// handle message on panel 6. A second link whose auxiliary device is missing reports through a
// message instead.
TEST_F(Presence, MissingOrHeldPortsGiveTheirMessages) {
    startMachine(fastSetup());
    link->settings.controllerDevice = "/dev/z9-no-such-port";
    EXPECT_FALSE(link->openControllerChannel());
    EXPECT_EQ(host.statusPanels[6], "INVALID HANDLE VALUE");

    // A controller configured on the auxiliary line's device collides with it.
    ASSERT_TRUE(link->openAuxChannel());
    link->settings.controllerDevice = machine->auxPath();
    host.statusPanels.clear();
    EXPECT_FALSE(link->openControllerChannel());
    EXPECT_EQ(host.statusPanels[6], "INVALID HANDLE VALUE");

    ControllerLink other(host, coords);
    other.settings.auxDevice = "/dev/z9-no-such-port";
    EXPECT_FALSE(other.openAuxChannel());
    EXPECT_EQ(host.messages.back(), "INVALID HANDLE COM2 VALUE!");
}

// Garbage ahead of the connect echo is skipped, and the open still succeeds.
TEST_F(Presence, StrayBytesBeforeTheEchoAreSkipped) {
    startMachine(fastSetup());
    machine->controller().injectFault(sim::Fault::Garbage);
    EXPECT_TRUE(link->openControllerChannel());
}

using ReadPosition = LinkFixture;

TEST_F(ReadPosition, EachMachineTypeAsksAndDecodesItsFrame) {
    struct Case {
        int type;
        char request;
        bool z;
    };
    for (const Case c : {Case{2, 'R', false}, Case{3, 'T', true}, Case{4, 'R', false}, Case{5, 'T', true},
                         Case{6, 'T', true}, Case{7, 'T', true}}) {
        SCOPED_TRACE(c.type);
        auto setup = fastSetup(c.type);
        setup.startMm = {12.5, 34.25, 3.0};
        setup.zoomZStart = 150;
        setup.zoomCStart = -1105;
        connect(setup);
        // Preset, so that a type reading no Z can be seen to leave it untouched.
        coords.workZ = -99;
        ASSERT_TRUE(link->readPosition());
        EXPECT_EQ(sent(), std::string(1, c.request));
        EXPECT_DOUBLE_EQ(coords.workX, 12500);
        EXPECT_DOUBLE_EQ(coords.workY, 34250);
        if (c.type == 7) {
            EXPECT_EQ(coords.counts.z, 150);
            EXPECT_EQ(coords.counts.c, -1105);
        } else if (c.z) {
            EXPECT_DOUBLE_EQ(coords.workZ, 3000);
        } else {
            EXPECT_DOUBLE_EQ(coords.workZ, -99);  // 7-byte frames leave Z alone
        }
        TearDown();
    }
}

// Type 1 has no scales: the read succeeds at once and nothing is sent.
TEST_F(ReadPosition, NoScalesMeansNothingToRead) {
    connect(fastSetup(1));
    EXPECT_TRUE(link->readPosition());
    EXPECT_EQ(sent(), "");
}

// Each case reads a good position first, moves the true stage to 200, 150 mm, then injects one
// fault. A read that recovers within the window shows 200000. One that does not fails and keeps
// the old X and Y. Either way the busy flag is cleared, all within 250 ms.
TEST_F(ReadPosition, BadFramesKeepThePreviousPosition) {
    struct Case {
        const char* name;
        std::function<void(sim::ControllerEmulator&)> fault;
        bool ok;  // a retry within the window still gets a good frame
    };
    const Case cases[] = {
        {"corrupt check byte, then good", [](auto& e) { e.injectFault(sim::Fault::CorruptCheck); }, true},
        {"every check byte corrupt", [](auto& e) { e.injectFault(sim::Fault::CorruptCheck, 1000); }, false},
        {"short frame", [](auto& e) { e.injectFault(sim::Fault::ShortReply, 1000); }, false},
        {"no reply", [](auto& e) { e.injectFault(sim::Fault::DropReply, 1000); }, false},
        {"too late", [](auto& e) { e.injectFault(sim::Fault::LateReply, 1000, 120); }, false},
        {"all nines", [](auto& e) { e.setFixedFrame({0x36, 9, 9, 9, 9, 9, 9}); }, false},
        {"repeated frame", [](auto& e) { e.injectFault(sim::Fault::RepeatReply); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connect();
        // Where a retry must succeed, the window leaves room for a busy computer's scheduling: the
        // retry is what is tested, not how fast this process gets the processor back.
        if (c.ok) link->settings.comCheckTimeMs = 200;
        // This first good read fixes the values that a failed read must keep.
        ASSERT_TRUE(link->readPosition());
        const double x = coords.workX, y = coords.workY;
        // Moves the stage behind the link's back, so a successful second read shows up as a new X.
        machine->model().teleportMm(200, 150, 0);
        c.fault(machine->controller());
        const auto t0 = Clock::now();
        EXPECT_EQ(link->readPosition(), c.ok);
        EXPECT_LT(msSince(t0), 250);
        EXPECT_FALSE(link->state.positionReadBusy);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(coords.workX, 200000);
        } else {
            EXPECT_EQ(coords.workX, x);
            EXPECT_EQ(coords.workY, y);
        }
        TearDown();
    }
}

// The 24-bit extremes survive the real serial exchange, not only the helper functions.
TEST_F(ReadPosition, NegativeAndExtremeCountsDecode) {
    connect();
    machine->controller().setFixedFrame(frameOf({-8388608, 8388607}));
    ASSERT_TRUE(link->readPosition());
    EXPECT_EQ(coords.counts.x, -8388608);
    EXPECT_EQ(coords.counts.y, 8388607);
}

// While another read runs, a read returns true without sending anything, since that read's values
// will stand. When not connected, a read is refused.
TEST_F(ReadPosition, RefusedWhenNotConnectedAndSkippedWhileBusy) {
    connect();
    link->state.positionReadBusy = true;
    EXPECT_TRUE(link->readPosition());  // the running read's values count
    EXPECT_EQ(sent(), "");
    link->state.positionReadBusy = false;
    link->state.connected = false;
    EXPECT_FALSE(link->readPosition());
}

// A controller that disappears gives a read or write error on panel 6 within 200 ms and clears the
// busy flag; later moves are refused.
TEST_F(ReadPosition, VanishedControllerReportsAReadErrorWithoutHanging) {
    connect();
    machine->vanishController();
    const auto t0 = Clock::now();
    EXPECT_FALSE(link->readPosition());
    EXPECT_LT(msSince(t0), 200);
    EXPECT_TRUE(host.statusPanels[6] == "RS232 ERROR : Cann't read" || host.statusPanels[6] == "RS232 ERROR : Cann't write");
    EXPECT_FALSE(link->state.positionReadBusy);
    EXPECT_EQ(link->moveToXY(0, 0), kMoveRefused);
}

using Moves = LinkFixture;

// From the connect position of 100000, 80000 (shown by the timer test as 100.000, 80.000), the
// link first reads with 'R', then sends the difference 50000, 40000 as a G command. After the end
// byte it shows the new position, frees the move flag and enables goto again.
TEST_F(Moves, MoveToXYReachesTheTargetAndShowsIt) {
    connect();
    const int r = link->moveToXY(150000, 120000);
    EXPECT_EQ(r, kMoveDone);
    EXPECT_NEAR(coords.workX, 150000, 1);
    EXPECT_NEAR(coords.workY, 120000, 1);
    const auto pos = machine->model().truePositionMm();
    EXPECT_NEAR(pos[0], 150.0, 0.001);
    EXPECT_EQ(sent().substr(0, 1), "R");
    EXPECT_NE(sent().find("G+050000  +040000\r"), std::string::npos);
    ASSERT_FALSE(view.positions.empty());
    EXPECT_EQ(view.positions.back().labelX, "X = 150.000");
    EXPECT_EQ(host.statusPanels[3], "150.000 , 120.000");
    EXPECT_FALSE(link->state.xyMoveBusy);
    ASSERT_FALSE(view.gotoEnabled.empty());
    EXPECT_TRUE(view.gotoEnabled.back());
}

// While the stage travels the window keeps running: a position read (timer, a measurement), a stored
// position press or Go Home from a handler must neither swallow the move's end byte nor cut the move.
TEST_F(Moves, HandlersDuringTheWaitDoNotStallTheMove) {
    connect();
    SystemConfig config;
    PositionCommands positions(*link, config);
    int calls = 0;
    // Every fifth pump runs a read, a stored-position press and Go Home. None of them may send
    // homing or store a position while the move waits.
    host.onPump = [&] {
        if (++calls % 5 != 0) return;
        link->readPosition();
        positions.storeGoto(0);
        link->goHome();
    };
    const auto t0 = Clock::now();
    EXPECT_EQ(link->moveToXY(150000, 120000), kMoveDone);
    host.onPump = nullptr;
    EXPECT_LT(msSince(t0), 1500);  // the end byte was seen, not the 3 s time-out
    EXPECT_GT(calls, 5);
    EXPECT_EQ(sent().find('H'), std::string::npos);  // no homing sent during the move
    // The press during the move stored nothing, so the not-set marker remains.
    EXPECT_EQ(config.gotoX[0], kStoredPositionNotSet);
    EXPECT_NEAR(coords.workX, 150000, 1);
    EXPECT_TRUE(positions.storeGoto(0));  // after the move it stores where the stage stands
    EXPECT_NEAR(config.gotoX[0], 150000, 1);
}

// The video page shown again: a move flag left set by an abandoned move is freed, but a page change
// inside a running move wait (its event pump) leaves the flag and the move's end byte alone.
TEST_F(Moves, VideoPageShownFreesOnlyAStuckMoveFlag) {
    connect();
    link->state.xyMoveBusy = true;  // stuck: no wait runs
    EXPECT_FALSE(link->moveWaitRunning());
    link->videoPageShown();
    EXPECT_FALSE(link->state.xyMoveBusy);

    // Inside a running wait, the page change must leave the flag set. The move still finishes on
    // its end byte and clears both flags afterwards.
    int shown = 0;
    host.onPump = [&] {
        EXPECT_TRUE(link->moveWaitRunning());
        link->videoPageShown();
        ++shown;
        EXPECT_TRUE(link->state.xyMoveBusy);
    };
    const auto t0 = Clock::now();
    EXPECT_EQ(link->moveToXY(90000, 60000), kMoveDone);
    host.onPump = nullptr;
    EXPECT_LT(msSince(t0), 1500);  // the end byte was read, not the 3 s time-out
    EXPECT_GT(shown, 0);
    EXPECT_FALSE(link->moveWaitRunning());
    EXPECT_FALSE(link->state.xyMoveBusy);
}

// Moves under 3 counts on both axes do nothing and send no G; 3 counts on either axis, of either
// sign, is enough.
TEST_F(Moves, ThresholdOfThreeCounts) {
    struct Case {
        double dx, dy;
        int result;
        bool sends;
    };
    for (const Case c : {Case{2, 2, kMoveNothingToDo, false}, Case{-2.9, 2.9, kMoveNothingToDo, false},
                         Case{3, 0, kMoveDone, true}, Case{0, -3, kMoveDone, true}}) {
        connect();
        ASSERT_TRUE(link->readPosition());
        machine->controller().clearReceived();
        EXPECT_EQ(link->moveToXY(coords.workX + c.dx, coords.workY + c.dy), c.result) << c.dx << "," << c.dy;
        EXPECT_EQ(sent().find('G') != std::string::npos, c.sends) << c.dx << "," << c.dy;
        TearDown();
    }
}

// A move starts from the previous move's end read only while the stage cannot have moved since:
// nothing else went to the controller and the read is recent. Otherwise it reads the position first.
TEST_F(Moves, StartPositionComesFromTheLastEndReadOnlyWhileItHolds) {
    struct Case {
        const char* name;
        std::function<void(ControllerLink&)> between;
        bool readsFirst;
    };
    const std::vector<Case> cases = {
        {"right after a move", [](ControllerLink&) {}, false},
        {"after another command", [](ControllerLink& l) { EXPECT_TRUE(l.checkController()); }, true},
        {"after a timer read", [](ControllerLink& l) { EXPECT_TRUE(l.readPosition()); }, true},
        {"after the hold time",
         [](ControllerLink&) {
             std::this_thread::sleep_for(std::chrono::milliseconds(ControllerLink::kEndReadHoldsMs + 50));
         },
         true},
    };
    connect();
    // The request byte for the configured type marks a leading position read in what was sent.
    const char request = static_cast<char>(machineTypeInfo(link->settings.machineType).positionRequest);
    double x = 100000;
    // Each round makes a move, runs the case's action, then makes a second move. The second move's
    // first sent byte shows whether it read the position first, and it must still land on the
    // target.
    for (const auto& c : cases) {
        ASSERT_EQ(link->moveToXY(x += 1000, 80000), kMoveDone) << c.name;
        c.between(*link);
        machine->controller().clearReceived();
        ASSERT_EQ(link->moveToXY(x += 2000, 81000), kMoveDone) << c.name;
        const std::string s = sent();
        ASSERT_FALSE(s.empty()) << c.name;
        EXPECT_EQ(s[0] == request, c.readsFirst) << c.name << ": " << s;
        const auto pos = machine->model().truePositionMm();
        EXPECT_NEAR(pos[0], x / 1000.0, 0.001) << c.name;
        EXPECT_NEAR(pos[1], 81.0, 0.001) << c.name;
    }
    // A stage pushed while the link cannot know it: the next move from a fresh read still lands.
    machine->model().teleportMm(90, 70, 0);
    // Waiting past the hold time forces a fresh read, so the move starts from the pushed position
    // and still lands at 95 mm.
    std::this_thread::sleep_for(std::chrono::milliseconds(ControllerLink::kEndReadHoldsMs + 50));
    ASSERT_EQ(link->moveToXY(95000, 75000), kMoveDone);
    EXPECT_NEAR(machine->model().truePositionMm()[0], 95.0, 0.001);
}

// A calibration move sends A instead of G with the same difference: 100010 - 100000 gives +000010.
TEST_F(Moves, CalibrationMoveSendsA) {
    connect();
    EXPECT_EQ(link->moveToXY(100010, 80000, true), kMoveDone);
    EXPECT_NE(sent().find("A+000010  "), std::string::npos) << sent();  // dY may print as -000000
}

// With no end byte the wait runs out after 300 ms, yet the move counts as done because the stage
// stands at the target, and no time-out message is shown.
TEST_F(Moves, MissingEndByteNearTheTargetStillCounts) {
    connect();
    link->settings.gotoWaitTimeMs = 300;
    machine->controller().injectFault(sim::Fault::NeverArrive);
    EXPECT_EQ(link->moveToXY(110000, 80000), kMoveDone);
    EXPECT_TRUE(host.messages.empty() || host.messages.back() != "Go to fail(Out of time_XY)");
}

// The travel limit stops the stage at 105 mm, 5 mm short of 110 mm. After the end-byte wait the
// move is refused with the XY time-out message, within one second.
TEST_F(Moves, MissingEndByteOffTargetFails) {
    auto setup = fastSetup();
    setup.travelMm = {105, 400, 100};  // the stage stops at 105 mm, far from the target
    connect(setup);
    link->settings.gotoWaitTimeMs = 300;
    machine->model().teleportMm(100, 80, 0);
    machine->controller().injectFault(sim::Fault::NeverArrive);
    const auto t0 = Clock::now();
    EXPECT_EQ(link->moveToXY(110000, 80000), kMoveRefused);
    EXPECT_LT(msSince(t0), 1000);
    EXPECT_EQ(host.messages.back(), "Go to fail(Out of time_XY)");
}

// At 200 mm/s the 30 mm move lasts long enough for several reports. They reach the view only with
// checkR; otherwise only the final position is shown.
TEST_F(Moves, ProgressReportsAreShownOnlyWithCheckR) {
    for (bool checkR : {true, false}) {
        auto setup = fastSetup();
        setup.speedMmS = 200;  // slow enough for a few reports
        connect(setup);
        link->settings.checkR = checkR;
        view.positions.clear();
        EXPECT_EQ(link->moveToXY(130000, 80000), kMoveDone);
        if (checkR) EXPECT_GT(view.positions.size(), 2u);
        else EXPECT_EQ(view.positions.size(), 1u);  // only the final position
        TearDown();
    }
}

// Each refusal happens before any byte is written: type 3 has no motors, a running Z or XY move
// blocks new XY moves, and moveByScale obeys the same XY flag.
TEST_F(Moves, RefusalsFollowTheBusyFlagsAndMachineType) {
    connect(fastSetup(3));
    EXPECT_EQ(link->moveToXY(0, 0), kMoveRefused);  // type 3 has no motors
    TearDown();
    connect();
    link->state.zMoveBusy = true;
    EXPECT_EQ(link->moveToXY(0, 0), kMoveRefused);
    link->state.zMoveBusy = false;
    link->state.xyMoveBusy = true;
    EXPECT_EQ(link->moveToXY(0, 0), kMoveRefused);
    EXPECT_EQ(link->moveByScale(true, 0, 0), kMoveRefused);
    EXPECT_EQ(sent(), "");
}

// Scale moves work in the scale frame at 0.5 µm per count. From 100000, 80000, the absolute target
// 120000, 90000 is 20000 and 10000 µm away, sent as 40000 and 20000 counts. The relative move of
// -1000, 500 µm becomes -2000, +1000 counts.
TEST_F(Moves, MoveByScaleAbsoluteAndRelative) {
    auto setup = fastSetup();
    setup.umPerCount = {0.5, 0.5, 1.0};
    connect(setup);
    coords.settings.rulerUnitX = coords.settings.rulerUnitY = 0.5;
    coords.workOriginX = 50000;  // scale moves ignore the workpiece frame
    EXPECT_EQ(link->moveByScale(true, 120000, 90000), kMoveDone);
    EXPECT_NE(sent().find("G+040000  +020000\r"), std::string::npos);
    EXPECT_NEAR(coords.scaleX, 120000, 0.5);
    machine->controller().clearReceived();
    EXPECT_EQ(link->moveByScale(true, 120002, 90002), kMoveNothingToDo);  // within 3 µm
    EXPECT_EQ(link->moveByScale(false, -1000, 500), kMoveDone);
    EXPECT_NE(sent().find("G-002000  +001000\r"), std::string::npos);
    EXPECT_NEAR(coords.scaleY, 90500, 0.5);
}

// Z starts at 10 mm, which is 10000 µm. The target 10012.9 is 12.9 µm away and is sent truncated
// as 12. When the later move times out, the link also releases the laser view once.
TEST_F(Moves, ZMoveTruncatesAndWaitsForTheEndByte) {
    auto setup = fastSetup(6);
    setup.startMm = {100, 80, 10};
    connect(setup);
    EXPECT_EQ(link->moveToZ(10000 + 12.9), kMoveDone);
    EXPECT_NE(sent().find("L+000012\r"), std::string::npos);
    EXPECT_EQ(machine->controller().movesStarted(), 1) << machine->model().truePositionMm()[2];
    ASSERT_TRUE(link->readPosition());  // the Z move itself does not read the end position
    // The 12-count move landed at 10012, so asking for that Z again is nothing to do.
    EXPECT_DOUBLE_EQ(coords.workZ, 10012);
    EXPECT_EQ(link->moveToZ(coords.workZ), kMoveNothingToDo);
    EXPECT_FALSE(link->state.zMoveBusy);

    // A shortened wait, so the time-out case finishes quickly.
    link->settings.gotoWaitTimeMs = 200;
    machine->controller().injectFault(sim::Fault::NeverArrive);
    EXPECT_EQ(link->moveToZ(5000), kMoveRefused);
    EXPECT_EQ(host.messages.back(), "Go to fail(Out of time_Z)");
    EXPECT_EQ(view.laserReleased, 1);
}

// On type 7 a Z move also sends L with the difference, here 250 counts, and the next frame shows
// the new Z as counts.z 400.
TEST_F(Moves, ZMoveOnTheZoomMachineShowsInThePositionFrame) {
    auto setup = fastSetup(7);
    setup.startMm = {100, 80, 3};
    setup.zoomZStart = 150;
    connect(setup);
    ASSERT_TRUE(link->readPosition());
    ASSERT_EQ(coords.counts.z, 150);
    EXPECT_EQ(link->moveToZ(coords.workZ + 250), kMoveDone);
    EXPECT_NE(sent().find("L+000250\r"), std::string::npos);
    ASSERT_TRUE(link->readPosition());
    EXPECT_EQ(coords.counts.z, 400);
    EXPECT_EQ(link->moveToZ(coords.workZ), kMoveNothingToDo);
}

TEST_F(Moves, ZMoveRefusedBelowTypeSix) {
    connect(fastSetup(5));
    EXPECT_EQ(link->moveToZ(1000), kMoveRefused);
}

// Zoom moves send X with the two values 400 and 2835, and the next read shows them as counts z and
// c. Asking for the same pair again is nothing to do, and a missing end byte gives the ZC time-out
// message.
TEST_F(Moves, ZoomAxesMoveWithYReports) {
    auto setup = fastSetup(7);
    setup.zoomCountsPerS = 20000;
    connect(setup);
    EXPECT_EQ(link->moveZoomAxes(400, 2835), kMoveDone);
    EXPECT_NE(sent().find("X+000400  +002835\r"), std::string::npos);
    ASSERT_TRUE(link->readPosition());
    EXPECT_EQ(coords.counts.z, 400);
    EXPECT_EQ(coords.counts.c, 2835);
    // The last report received during the move carries a nonzero count in one of its two 24-bit
    // fields.
    EXPECT_EQ(decodeCount(link->lastZoomReport(), 1) != 0 || decodeCount(link->lastZoomReport(), 4) != 0, true);
    EXPECT_EQ(link->moveZoomAxes(400, 2835), kMoveNothingToDo);

    link->settings.gotoWaitTimeMs = 200;
    machine->controller().injectFault(sim::Fault::NeverArrive);
    EXPECT_EQ(link->moveZoomAxes(0, 0), kMoveRefused);
    EXPECT_EQ(host.messages.back(), "Go to fail(Out of time_ZC)");
}

// Homing on type 5 sends B and then H. Unlike a connect, it also resets the Z origin and the angle
// offset. The view shows homing texts and redraws its overlay once, and the next read gives X as
// 0.
TEST_F(Moves, HomingSendsBThenHAndResetsTheFrame) {
    connect(fastSetup(5));
    coords.workOriginX = 10;
    coords.workOriginZ = 5;
    coords.rotationAngle = 12;
    coords.angleOffset = 2;
    link->goHome();
    EXPECT_EQ(sent().substr(0, 2), "BH");
    EXPECT_EQ(host.messages.back(), "Go home O.K.");
    EXPECT_EQ(coords.workOriginX, 0);
    EXPECT_EQ(coords.workOriginZ, 0);
    EXPECT_EQ(coords.rotationAngle, 0);
    EXPECT_EQ(coords.angleOffset, 0);
    EXPECT_GT(view.homingTexts, 0);
    EXPECT_EQ(view.overlayRedraws, 1);
    EXPECT_FALSE(link->state.xyMoveBusy);
    ASSERT_TRUE(link->readPosition());
    EXPECT_DOUBLE_EQ(coords.workX, 0);
}

// On a time-out the message asks for a redo, and the work origin stays as it was.
TEST_F(Moves, HomingTimesOutWithItsMessage) {
    connect(fastSetup(4));
    link->settings.homeTimeoutMs = 200;
    coords.workOriginX = 10;
    machine->controller().injectFault(sim::Fault::NeverArrive);
    link->goHome();
    EXPECT_EQ(host.messages.back(), "Go home fail--Out of time. Please redo it.");
    EXPECT_EQ(coords.workOriginX, 10);  // coordinate system unchanged
}

// Below type four a homing request sends nothing.
TEST_F(Moves, NoHomingBelowTypeFour) {
    connect(fastSetup(3));
    link->goHome();
    EXPECT_EQ(sent(), "");
}

using Lights = LinkFixture;

// Top and inner go to the auxiliary line as "A" with two level bytes, sections as "G" with the
// mask, and bottom to the controller as "I" with its level. A level at the configured minimum goes
// out as 0, and an unchanged light sends nothing. For example, top 200 with inner 0 is A, 0xC8,
// 0x00.
TEST_F(Lights, ModeZeroSendsEachChangedLight) {
    connect(fastSetup(4));
    link->lights.configure(100, 0, 100);
    using S = std::string;
    struct Case {
        int top, sections, inner, bottom;
        S aux;
        S controller;
    };
    const Case cases[] = {
        {200, 0, 0, 100, S("A\xC8\x00", 3), S()},  // top level
        {55, 0, 0, 100, S("A\x00\x00", 3), S()},   // at the minimum: sent as 0
        {55, 0x05, 0, 100, S("G\x05", 2), S()},     // sections
        {55, 0x05, 0, 50, S(), S("I\x00", 2)},      // bottom below min + 1: 0
        {55, 0x05, 0, 51, S(), S("I\x33", 2)},
        {55, 0x05, 0, 51, S(), S()},                 // nothing changed: nothing sent
    };
    for (const auto& c : cases) {
        machine->controller().clearReceived();
        machine->aux().clearReceived();
        ASSERT_TRUE(link->setLights(c.top, c.sections, c.inner, c.bottom));
        EXPECT_EQ(sentAux(), c.aux) << c.top << " " << c.sections << " " << c.bottom;
        EXPECT_EQ(sent(), c.controller) << c.top << " " << c.sections << " " << c.bottom;
    }
    // The link keeps the levels that were asked for, such as 55 for top, not the 0 that was sent.
    EXPECT_EQ(link->lights.top, 55);
    EXPECT_EQ(link->lights.sections, 5);
    EXPECT_EQ(link->lights.bottom, 51);
    EXPECT_EQ(machine->model().snapshot().sections, 5);
    EXPECT_EQ(machine->model().snapshot().bottomLight, 51);
}

// With innerChosen, the A command carries top 100 and inner 90, as 0x64 and 0x5A.
TEST_F(Lights, InnerLevelWhenInnerIsChosen) {
    connect(fastSetup(4));
    link->lights.configure(100, -3, -3);
    link->lights.innerChosen = true;
    ASSERT_TRUE(link->setLights(100, 0, 90, 0));
    EXPECT_EQ(sentAux(), std::string("A\x64\x5A", 3));
    EXPECT_EQ(link->lights.inner, 90);
    EXPECT_EQ(machine->model().snapshot().innerLight, 90);
}

// A bottom lamp configured at 300 only switches: 301 sends "L" and switches it on, and 302 sends
// "N" and switches it off.
TEST_F(Lights, SwitchOnlyBottomLightSendsLOrN) {
    connect(fastSetup(6));  // with a Z axis, so the lone "L" must not start a Z move
    link->lights.configure(-3, -3, 300);
    ASSERT_TRUE(link->setLights(0, 0, 0, 301));
    EXPECT_EQ(sent(), "L");
    EXPECT_TRUE(machine->model().snapshot().bottomSwitchedOn);
    machine->controller().clearReceived();
    ASSERT_TRUE(link->setLights(0, 0, 0, 302));
    EXPECT_EQ(sent(), "N");
    EXPECT_FALSE(machine->model().snapshot().bottomSwitchedOn);
    EXPECT_EQ(machine->controller().movesStarted(), 0);
}

// In light mode 1, the top and bottom levels, 100 and 200, travel together in one A command on the
// auxiliary line, and the controller gets nothing. A negative top keeps the current 100.
TEST_F(Lights, ModeOneSendsTopAndBottomTogether) {
    connect(fastSetup(4));
    link->settings.lightModal = 1;
    machine->aux().setLightModal(1);
    link->lights.configure(100, -3, 100);
    ASSERT_TRUE(link->setLights(-1, 0, 0, 200));  // negative: keep the current top level
    EXPECT_EQ(sentAux(), std::string("A\x64\xC8", 3));
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(machine->model().snapshot().bottomLight, 200);
}

// A dropped acknowledgement fails the call and clears the busy flag; a flag that is already set
// refuses the next call.
TEST_F(Lights, MissingAcknowledgementFailsAndFreesTheFlag) {
    connect(fastSetup(4));
    link->lights.configure(100, 0, -3);
    machine->aux().injectFault(sim::Fault::DropReply);
    EXPECT_FALSE(link->setLights(200, 0, 0, 0));
    EXPECT_FALSE(link->state.lightBusy);
    link->state.lightBusy = true;
    EXPECT_FALSE(link->setLights(210, 0, 0, 0));
}

// Without an auxiliary channel the write fails, panel 6 reports it, and top keeps 100.
TEST_F(Lights, MissingAuxLineReportsTheWriteError) {
    startMachine(fastSetup(4));
    ASSERT_TRUE(link->openControllerChannel());
    link->lights.configure(100, -3, -3);
    EXPECT_FALSE(link->setLights(200, 0, 0, 0));
    EXPECT_EQ(host.statusPanels[6], "COM2 Read Error.");
    EXPECT_EQ(link->lights.top, 100);  // a failed write stores nothing
}

TEST_F(Lights, StartAndEndSwitchEveryFittedLightOff) {
    connect(fastSetup(4));
    link->lights.configure(150, 3, 120);
    link->lightsOffAtStart();
    EXPECT_EQ(sentAux(), std::string("A\x00\x00G\x00", 5));
    EXPECT_EQ(sent(), std::string("I\x00", 2));
    EXPECT_EQ(link->lights.top, 0);
    EXPECT_EQ(link->lights.sections, 0);
    EXPECT_EQ(link->lights.bottom, 0);
    link->setLights(200, 0x81, 0, 100);
    machine->aux().clearReceived();
    machine->controller().clearReceived();
    link->lightsOffAtEnd();
    EXPECT_EQ(sentAux(), std::string("A\x00\x00G\x00", 5));
    EXPECT_EQ(sent(), std::string("I\x00", 2));
}

}  // namespace z9::test
