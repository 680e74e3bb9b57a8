// The laser gauge: the reply rules, the twin's answer on the shared auxiliary line, and the link's
// messages for every way an exchange can fail.
#include <gtest/gtest.h>

#include <string>

#include "link/gauge_link.h"
#include "link/gauge_reply.h"
#include "sim_fixture.h"

namespace z9::test {
namespace {

// Copies the characters of a string into a byte vector, so the cases below can write replies as
// text, including the empty reply.
std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The cases show the layout: a header starting "@00RX" that must sit at the very first byte, a
// byte at index 7 where F means negative, and four decimal digits at indexes 8 to 11. Twelve bytes
// are enough for Ok, and trailing FF check bytes are accepted. For example, "@00RX00F0123" has F
// at index 7 and digits 0123, so it reads as -123. Any non-digit in the four digit places gives
// BadDigits, and fewer than 12 bytes give Short.
TEST(GaugeReply, Table) {
    struct Case {
        const char* name;
        std::string bytes;
        GaugeReplyStatus status;
        int height;
    } cases[] = {
        {"positive", "@00RX0000123FF*\r", GaugeReplyStatus::Ok, 123},
        {"F is negative", "@00RX00F0123FF*\r", GaugeReplyStatus::Ok, -123},
        {"9999 accepted", "@00RX0009999FF*\r", GaugeReplyStatus::Ok, 9999},
        {"zero", "@00RX0000000", GaugeReplyStatus::Ok, 0},
        {"12 bytes are enough", "@00RX0000042", GaugeReplyStatus::Ok, 42},
        {"11 bytes", "@00RX000004", GaugeReplyStatus::Short, 0},
        {"nothing", "", GaugeReplyStatus::Short, 0},
        {"wrong header", "@01RX0000123FF*\r", GaugeReplyStatus::BadHeader, 0},
        {"stray byte in front", "x@00RX0000123FF*\r", GaugeReplyStatus::BadHeader, 0},
        {"out of range dashes", "@00RX000----FF*\r", GaugeReplyStatus::BadDigits, 0},
        {"blank digit", "@00RX0000 23FF*\r", GaugeReplyStatus::BadDigits, 0},
        {"sign in digits", "@00RX000-123FF*\r", GaugeReplyStatus::BadDigits, 0},
    };
    for (const auto& c : cases) {
        const auto r = parseGaugeReply(bytesOf(c.bytes));
        EXPECT_EQ(r.status, c.status) << c.name;
        // The height is compared only for Ok cases; the failing cases say nothing about it.
        if (c.status == GaugeReplyStatus::Ok) EXPECT_EQ(r.heightUm, c.height) << c.name;
    }
}

// The round trip covers zero, both signs and the four-digit limit of 9999.
TEST(GaugeReply, BuiltRepliesReadBackWithTheirCheck) {
    for (long h : {0L, 1L, -1L, 512L, -9999L, 9999L}) {
        const auto r = gaugeReplyFor(h);
        EXPECT_EQ(parseGaugeReply(r).heightUm, h);
        // Recomputes the check as the XOR of the 12 bytes before it, printed as two upper-case hex
        // digits, then checks the '*' and carriage return that close every built reply.
        std::uint8_t x = 0;
        for (int i = 0; i < 12; ++i) x ^= r[static_cast<std::size_t>(i)];
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", x);
        EXPECT_EQ(r[12], hex[0]);
        EXPECT_EQ(r[13], hex[1]);
        EXPECT_EQ(r[14], '*');
        EXPECT_EQ(r[15], '\r');
    }
    // 10000 and -12345 need more than four digits, so replies built for them do not read back as a
    // height.
    EXPECT_EQ(parseGaugeReply(gaugeReplyFor(10000)).status, GaugeReplyStatus::BadDigits);
    EXPECT_EQ(parseGaugeReply(gaugeReplyFor(-12345)).status, GaugeReplyStatus::BadDigits);
}

// Fixture with a connected link and a laser gauge on the twin's auxiliary line that answers 480
// µm. It records each onSwitched value and counts onReadFailed calls, so tests can check the
// switch and failure callbacks.
class GaugeOnTwin : public LinkFixture {
protected:
    void SetUp() override {
        connect();
        sim::LaserSetup s;
        s.zeroUm = 480.0;
        setGauge(s);
        gauge = std::make_unique<GaugeLink>(*link);
        gauge->onSwitched = [this](bool on) { switches.push_back(on); };
        gauge->onReadFailed = [this] { ++released; };
    }
    // Replaces the twin's gauge; tests call this mid-test to change the height or fitted state
    // that the next read sees.
    void setGauge(const sim::LaserSetup& s) { machine->aux().setGauge(std::make_shared<sim::LaserGauge>(s, nullptr)); }
    std::unique_ptr<GaugeLink> gauge;
    std::vector<bool> switches;
    int released = 0;
};

// A read on a gauge that is off switches it on first, which is why there is one onSwitched(true)
// and two identical requests. The reply is the 16-byte built form. Gauge and lights share the
// auxiliary line, so the light state and host messages must come through untouched.
TEST_F(GaugeOnTwin, ReadsTheBoardAndNeverTouchesTheLights) {
    const auto before = machine->model().snapshot();
    const auto messagesBefore = host.messages.size();
    auto h = gauge->readHeight();
    ASSERT_TRUE(h) << gauge->lastError();
    EXPECT_DOUBLE_EQ(*h, 480.0);
    EXPECT_TRUE(gauge->isOn());
    EXPECT_EQ(switches, std::vector<bool>{true});
    EXPECT_EQ(gauge->lastReply().size(), 16u);
    const auto after = machine->model().snapshot();
    EXPECT_EQ(after.topLight, before.topLight);
    EXPECT_EQ(after.innerLight, before.innerLight);
    EXPECT_EQ(after.sections, before.sections);
    EXPECT_EQ(host.messages.size(), messagesBefore);
    // Two requests went out: the switch-on and the read.
    EXPECT_EQ(sentAux(), "@00RX4A*\r@00RX4A*\r");
}

// 0x40 and 0x0D are the ASCII '@' and carriage return that open and close gauge replies. Sent as
// light levels, they must change only the top light, and a gauge read afterwards must still
// succeed.
TEST_F(GaugeOnTwin, LightLevelsThatLookLikeGaugeBytesStayLevels) {
    link->lights.configure(0, -1, -1);
    link->settings.topLightMin = -1;  // every level is sent as it is
    for (int level : {0x40, 0x0D}) {
        ASSERT_TRUE(link->setLights(level, link->lights.sections, link->lights.inner, link->lights.bottom));
        EXPECT_EQ(machine->model().snapshot().topLight, level);
    }
    EXPECT_TRUE(gauge->readHeight());
}

// -37 µm reads back with its sign, while 12000 µm does not fit the four reply digits, so that read
// fails with the not-ready message.
TEST_F(GaugeOnTwin, NegativeAndOutOfRangeHeights) {
    sim::LaserSetup s;
    s.zeroUm = -37.0;
    setGauge(s);
    EXPECT_EQ(gauge->readHeight().value_or(0), -37.0);
    s.zeroUm = 12000.0;
    setGauge(s);
    EXPECT_FALSE(gauge->readHeight());
    EXPECT_EQ(host.messages.back(), kGaugeNotReady);
}

// Each case switches the gauge on, breaks the exchange in one way and then reads. Every case but
// the stopped device reports not ready. Every failure switches the gauge off, fires onReadFailed
// once more and frees the light flag.
TEST_F(GaugeOnTwin, EveryFaultGivesItsMessageAndSwitchesOff) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"no reply", [&] { machine->aux().injectFault(sim::Fault::DropReply, 2); }, kGaugeNotReady},
        {"short reply", [&] { machine->aux().injectFault(sim::Fault::ShortReply); }, kGaugeNotReady},
        {"garbled reply", [&] { machine->aux().injectFault(sim::Fault::Garbage); }, kGaugeNotReady},
        {"gauge not fitted", [&] { sim::LaserSetup s; s.fitted = false; setGauge(s); }, kGaugeNotReady},
        {"device gone", [&] { machine->aux().stop(); }, kGaugeWriteError},
    };
    int n = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(gauge->switchOn()) << c.name;
        c.arrange();
        EXPECT_FALSE(gauge->readHeight()) << c.name;
        ASSERT_FALSE(host.messages.empty()) << c.name;
        EXPECT_EQ(host.messages.back(), c.message) << c.name;
        EXPECT_FALSE(gauge->isOn()) << c.name;
        EXPECT_EQ(released, ++n) << c.name;
        EXPECT_FALSE(link->state.lightBusy) << c.name;
        // Clears injected faults and refits a default gauge, so the next case starts from a
        // working exchange.
        machine->aux().clearFaults();
        setGauge(sim::LaserSetup{});
    }
}

// The second read must return 200, not the 100 from the late reply already waiting in the input,
// so a stale frame is never taken as the answer to a new request.
TEST_F(GaugeOnTwin, ALateReplyDoesNotShiftTheNextFrame) {
    sim::LaserSetup s;
    s.zeroUm = 100.0;
    setGauge(s);
    ASSERT_TRUE(gauge->switchOn());
    machine->aux().injectFault(sim::Fault::LateReply, 1, 300);
    EXPECT_FALSE(gauge->readHeight());  // nothing in time
    std::this_thread::sleep_for(std::chrono::milliseconds(350));  // the late one is waiting now
    s.zeroUm = 200.0;
    setGauge(s);
    EXPECT_EQ(gauge->readHeight().value_or(0), 200.0);
}

// With the channels closed, switching on fails with the write error and the gauge stays off. While
// a light command holds the line, a read fails without writing a byte.
TEST_F(GaugeOnTwin, ChannelNotOpenAndBusyLine) {
    link->closeChannels();
    EXPECT_FALSE(gauge->switchOn());
    EXPECT_EQ(host.messages.back(), kGaugeWriteError);
    EXPECT_FALSE(gauge->isOn());
    ASSERT_TRUE(link->openAuxChannel());
    link->state.lightBusy = true;  // a light command is under way
    const auto sentBefore = sentAux().size();
    EXPECT_FALSE(gauge->readHeight());
    EXPECT_EQ(sentAux().size(), sentBefore);
    link->state.lightBusy = false;
}

// Switching off changes only local state and fires onSwitched(false); nothing goes out on the
// auxiliary line.
TEST_F(GaugeOnTwin, ReleasingTheButtonNeedsNoExchange) {
    ASSERT_TRUE(gauge->switchOn());
    const auto sentBefore = sentAux().size();
    gauge->switchOff();
    EXPECT_FALSE(gauge->isOn());
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    EXPECT_EQ(sentAux().size(), sentBefore);
}

}  // namespace
}  // namespace z9::test
