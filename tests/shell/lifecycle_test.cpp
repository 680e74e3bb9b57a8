/*
 * Checks the start-up machinery. A StepSequence orders its steps by their create_step place, not
 * by when they were added, and runs them until one returns EndSequence. A Lifecycle runs its
 * first-paint steps on the first call only. The date texts are built for a given day.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/date_texts.h"
#include "shell/scripted_host.h"
#include "shell/startup_sequence.h"

namespace z9 {
namespace {

TEST(StepSequence, RunsInPlaceOrderAndStopsWhenAStepEndsIt) {
    StepSequence s;
    std::vector<std::string> log;
    auto step = [&](const char* n, StepResult r = StepResult::Continue) {
        return [&log, n, r] {
            log.push_back(n);
            return r;
        };
    };
    s.add(create_step::GridTitles, "grid", step("grid"));
    s.add(create_step::ReadConfiguration, "config", step("config"));
    s.add(create_step::CaptureDriver, "capture", step("capture", StepResult::EndSequence));
    s.add(create_step::ReadConfiguration, "config2", step("config2"));
    // Steps sort by their place, and the two ReadConfiguration steps keep the order they were
    // added in.
    EXPECT_EQ(s.names(), (std::vector<std::string>{"config", "config2", "capture", "grid"}));
    // run() gives false because capture ended the sequence, so grid never runs but stays listed.
    EXPECT_FALSE(s.run());
    EXPECT_EQ(log, (std::vector<std::string>{"config", "config2", "capture"}));
    EXPECT_TRUE(s.contains("grid"));
}

TEST(Lifecycle, FirstPaintRunsOnce) {
    Lifecycle l;
    int n = 0;
    l.firstPaint.add(paint_step::LoadAutosave, "autosave", [&] {
        ++n;
        return StepResult::Continue;
    });
    EXPECT_TRUE(l.runFirstPaintOnce());
    EXPECT_FALSE(l.runFirstPaintOnce());
    EXPECT_EQ(n, 1);
}

TEST(DateTexts, CompactAndLocalCalendar) {
    auto t = makeDateTexts(2026, 3, 7);
    EXPECT_EQ(t.compact, "260307");
    EXPECT_EQ(t.local, "115 年  3 月  7 日");
}

}  // namespace
}  // namespace z9
