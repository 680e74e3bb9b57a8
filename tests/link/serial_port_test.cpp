// The serial port layer against a raw pseudo-terminal: the test plays the device on the master side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "link/port_names.h"
#include "link/serial_port.h"
#include "sim/pty.h"

namespace z9 {

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock since t0, truncated by duration_cast; the timing windows
// below compare against this.
long long msSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// Owns one pseudo-terminal per test: the test writes to the master as the device would, and the
// port under test opens the slave path. A failed open is only an EXPECT, so the later asserts on
// the port stop the test.
struct Line {
    sim::Pty pty;
    Line() { EXPECT_TRUE(pty.open()); }
    // Sends the string without its terminator in one write and asserts the full length went out,
    // so a short write fails here rather than skewing the byte counts expected later.
    void deviceSends(const char* s) { ASSERT_EQ(::write(pty.masterFd(), s, strlen(s)), static_cast<ssize_t>(strlen(s))); }
};

}  // namespace

// COM n maps to /dev/ttyS(n-1), so COM1 gives ttyS0 and COM3 gives ttyS2; an override entry for
// port 3 replaces that default.
TEST(SerialPort, ComNamesMapToDevices) {
    EXPECT_EQ(comDevice(1), "/dev/ttyS0");
    EXPECT_EQ(comDevice(3), "/dev/ttyS2");
    EXPECT_EQ(comDevice(3, {{3, "/dev/ttyUSB0"}}), "/dev/ttyUSB0");
    EXPECT_EQ(comName(2), "COM2");
}

TEST(SerialPort, OpenRefusesMissingBusyAndNonTerminalDevices) {
    PortOpenError err{};
    EXPECT_EQ(openSerialPort("/dev/does-not-exist-z9", 9600, {}, &err), nullptr);
    EXPECT_EQ(err, PortOpenError::NotFound);
    EXPECT_EQ(openSerialPort("/dev/null", 9600, {}, &err), nullptr);
    EXPECT_EQ(err, PortOpenError::NotSerial);

    Line line;
    auto first = openSerialPort(line.pty.slavePath(), 9600, {}, &err);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(openSerialPort(line.pty.slavePath(), 9600, {}, &err), nullptr);
    EXPECT_EQ(err, PortOpenError::Busy);
    EXPECT_EQ(openSerialPort(line.pty.slavePath(), 12345, {}, &err), nullptr);  // still busy
    // With the first port released, the same 12345 baud now gets past the busy check and is
    // refused as BadSettings, which shows the busy check comes first.
    first.reset();
    EXPECT_EQ(openSerialPort(line.pty.slavePath(), 12345, {}, &err), nullptr);
    EXPECT_EQ(err, PortOpenError::BadSettings);
    auto again = openSerialPort(line.pty.slavePath(), 19200, {}, &err);
    ASSERT_NE(again, nullptr);  // closing released the line
    // Reading the speed back from the pty shows that 19200 was actually set on the line.
    EXPECT_EQ(line.pty.lineBaud(), 19200);
}

TEST(SerialPort, ReadTimeoutsFollowTheFiveValues) {
    struct Case {
        const char* name;
        SerialTimeouts t;
        std::size_t ask;
        const char* before;  // sent before the read
        int expectBytes;
        long long minMs, maxMs;
    };
    // The five timeout values are interval, total multiplier, total constant, write multiplier and
    // write constant. In "total", 10 bytes asked gives 5 × 10 + 50 = 100 ms, inside 95–180. In
    // "interval", the 20 ms gap after three bytes ends the read long before 5 × 10 + 1000 ms.
    const Case cases[] = {
        // nothing comes: the total limit 5 × 10 + 50 ms
        {"total", {50, 5, 50, 5, 50}, 10, "", 0, 95, 180},
        // three bytes and a pause: the interval limit ends the read early
        {"interval", {20, 5, 1000, 5, 50}, 10, "abc", 3, 15, 150},
        // everything there: at once
        {"complete", {50, 5, 50, 5, 50}, 3, "xyz", 3, 0, 30},
        // return at once with what is there
        {"at once", {kMaxTimeout, 0, 0, 0, 0}, 10, "", 0, 0, 30},
        // first byte mode: the constant when nothing comes
        {"first byte", {kMaxTimeout, kMaxTimeout, 60, 0, 0}, 10, "", 0, 55, 140},
        {"first byte there", {kMaxTimeout, kMaxTimeout, 500, 0, 0}, 10, "q", 1, 0, 60},
    };
    for (const auto& c : cases) {
        Line line;
        auto port = openSerialPort(line.pty.slavePath(), 115200, c.t);
        ASSERT_NE(port, nullptr) << c.name;
        if (*c.before) line.deviceSends(c.before);
        // This pause lets the bytes reach the slave before the clock starts, so "complete" and
        // "first byte there" can return within their 30 and 60 ms limits.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<std::uint8_t> buf(c.ask);
        const auto t0 = Clock::now();
        EXPECT_EQ(port->read(buf), c.expectBytes) << c.name;
        const auto ms = msSince(t0);
        EXPECT_GE(ms, c.minMs) << c.name;
        EXPECT_LE(ms, c.maxMs) << c.name;
    }
}

TEST(SerialPort, PurgeDiscardsWaitingBytes) {
    Line line;
    // With kMaxTimeout and zeros, a read returns at once with whatever is buffered, so the 0 below
    // shows the purge left nothing waiting.
    auto port = openSerialPort(line.pty.slavePath(), 9600, {kMaxTimeout, 0, 0, 0, 0});
    ASSERT_NE(port, nullptr);
    line.deviceSends("stale");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(port->purge());
    std::array<std::uint8_t, 8> buf{};
    EXPECT_EQ(port->read(buf), 0);
    line.deviceSends("ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The line still works after a purge: only the two new bytes come back.
    EXPECT_EQ(port->read(buf), 2);
}

TEST(SerialPort, VanishedDeviceFailsAtOnceWithoutHanging) {
    auto line = std::make_unique<Line>();
    // Closing the pty 50 ms into the read must end it with -1 within a second. After that the port
    // reports unhealthy and a write also gives -1.
    auto port = openSerialPort(line->pty.slavePath(), 9600, {0, 0, 0, 0, 0});  // would wait for ever
    ASSERT_NE(port, nullptr);
    std::thread puller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        line->pty.close();
    });
    std::array<std::uint8_t, 4> buf{};
    const auto t0 = Clock::now();
    EXPECT_EQ(port->read(buf), -1);
    EXPECT_LT(msSince(t0), 1000);
    // The join makes sure the close has finished before health is checked.
    puller.join();
    EXPECT_FALSE(port->healthy());
    const std::uint8_t b = 'R';
    EXPECT_EQ(port->write({&b, 1}), -1);
}

}  // namespace z9
