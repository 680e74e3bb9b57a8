/*
 * Drives the main timer cycle with fake hooks that record list size, autosaves, title and shown
 * positions, and checks its rules. Position reads happen at most every 101 ms and are skipped
 * while a move, an automatic run or another page is active. An autosave runs every 600 ticks, and
 * its failure ends the tick. The status panel texts are checked last.
 */
#include <gtest/gtest.h>

#include <thread>

#include "link/main_timer_cycle.h"
#include "sim_fixture.h"

namespace z9::test {

class MainTimer : public LinkFixture {
protected:
    int listCount = 0;
    int recordsPerPart = 0;
    int autosaves = 0;
    bool autosaveOk = true;
    bool automatic = false;
    bool videoPage = true;
    std::string title;
    std::vector<std::pair<PositionTexts, std::string>> shown;
    // Each hook reads or writes a fixture field, so a test steers the cycle by setting fields and
    // checks the results in them; writeAutosave counts its calls and returns autosaveOk.
    MainTimerHooks hooks() {
        MainTimerHooks h;
        h.listCount = [this] { return listCount; };
        h.recordsPerPart = [this] { return recordsPerPart; };
        h.clearRecordsPerPart = [this] { recordsPerPart = 0; };
        h.writeAutosave = [this] {
            ++autosaves;
            return autosaveOk;
        };
        h.automaticRunActive = [this] { return automatic; };
        h.videoPageActive = [this] { return videoPage; };
        h.setTitle = [this](const std::string& t) { title = t; };
        h.showPosition = [this](const PositionTexts& t, const std::string& c) { shown.emplace_back(t, c); };
        return h;
    }
};

// The second tick comes too soon and returns false, yet tickCount reaches 3, so every tick is
// counted even when it skips the read.
TEST_F(MainTimer, ReadsAtMostEvery101Ms) {
    connect();
    MainTimerCycle timer(*link, hooks());
    EXPECT_TRUE(timer.tick());
    EXPECT_FALSE(timer.tick());  // too soon
    std::this_thread::sleep_for(std::chrono::milliseconds(102));
    EXPECT_TRUE(timer.tick());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first.labelX, "X = 100.000");
    EXPECT_EQ(host.statusPanels[3], "100.000 , 80.000");
    EXPECT_EQ(title, "ZETA900 - New File");
    EXPECT_EQ(timer.tickCount(), 3);
}

// Each skip condition is set alone and then cleared; only the last tick reads, so the controller
// sees a single "R".
TEST_F(MainTimer, SkipsTheReadWhileBusyOrAutomaticOrOffThePage) {
    connect();
    MainTimerCycle timer(*link, hooks());
    link->state.xyMoveBusy = true;
    EXPECT_FALSE(timer.tick());
    link->state.xyMoveBusy = false;
    automatic = true;
    EXPECT_FALSE(timer.tick());
    automatic = false;
    videoPage = false;
    EXPECT_FALSE(timer.tick());
    videoPage = true;
    EXPECT_TRUE(timer.tick());
    EXPECT_EQ(sent(), "R");
}

// Starting from 598, the first tick is 599: no autosave, but recordsPerPart is cleared because the
// list's 3 records are fewer than 5. Tick 600 autosaves, fails, reports the failure and shows no
// position. From 1199 the next tick is 1200, the next multiple of 600.
TEST_F(MainTimer, AutosaveEvery600TicksAndAFailureEndsTheTick) {
    connect();
    MainTimerCycle timer(*link, hooks());
    listCount = 3;
    recordsPerPart = 5;
    timer.setTickCount(598);
    title = "kept";
    timer.tick();
    EXPECT_EQ(autosaves, 0);
    EXPECT_EQ(recordsPerPart, 0);  // fewer records than recordsPerPart
    EXPECT_EQ(title, "kept");      // a list with records keeps its title
    std::this_thread::sleep_for(std::chrono::milliseconds(102));
    autosaveOk = false;
    shown.clear();
    EXPECT_FALSE(timer.tick());  // tick 600
    EXPECT_EQ(autosaves, 1);
    EXPECT_EQ(host.messages.back(), "AutoSave fail,\n\nPlease save your file first.");
    EXPECT_TRUE(shown.empty());
    timer.setTickCount(1199);
    autosaveOk = true;
    EXPECT_TRUE(timer.tick());
    EXPECT_EQ(autosaves, 2);
}

// A tick clears panel 7 and, with a nonzero right-angle compensation, writes "A" to panel 9.
TEST_F(MainTimer, StatusIndicators) {
    connect();
    MainTimerCycle timer(*link, hooks());
    host.statusPanels[7] = "X1";
    coords.settings.rightAngleCompen = 1e-5;
    timer.tick();
    EXPECT_EQ(host.statusPanels[7], "");
    EXPECT_EQ(host.statusPanels[9], "A");
}

// Pins the mapping from lens count to magnification text at two points, one of them a negative
// count, each printed with one decimal.
TEST(MainTimerC, LensCountShownAsMagnification) {
    EXPECT_EQ(MainTimerCycle::cLabel(-1105), "C = 34.3");
    EXPECT_EQ(MainTimerCycle::cLabel(2835), "C = 122.0");
}

}  // namespace z9::test
