#include <gtest/gtest.h>

#include <filesystem>

#include "shell/ccd_calibration_file.h"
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
    EXPECT_EQ(s.names(), (std::vector<std::string>{"config", "config2", "capture", "grid"}));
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

TEST(CcdCalibrationFile, ReadWriteAndTheResetRules) {
    struct Case {
        const char* text;
        double x, y;
        bool ok;
    } cases[] = {
        {"#CCD\nCCDCalibrationX: 200.5\nCCDCalibrationY: 199.5\nCCDCalibrationShow: 3.2\n#END\n", 200.5, 199.5, true},
        {"CCDCalibrationX: 0\nCCDCalibrationY: 199.5\n", 1.0, 1.0, false},
        {"CCDCalibrationX: 500\nCCDCalibrationY: 200\n", 1.0, 1.0, false},
        {"CCDCalibrationX: nan\nCCDCalibrationY: 200\n", 1.0, 1.0, false},
        {"", 1.0, 1.0, false},
    };
    for (const auto& c : cases) {
        CcdCalibrationValues v;
        EXPECT_EQ(parseCcdCalibration(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v.calX, c.x);
        EXPECT_EQ(v.calY, c.y);
    }
    auto dir = std::filesystem::temp_directory_path() / ("z9ccd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CcdCalibrationValues w{201.25, 198.5, 3.0};
    ScriptedHost host;
    ASSERT_TRUE(writeCcdCalibration(dir / kCcdCalibrationFileName, w, &host));
    CcdCalibrationValues r;
    EXPECT_TRUE(readCcdCalibration(dir / kCcdCalibrationFileName, r));
    EXPECT_EQ(r.calX, 201.25);
    EXPECT_EQ(r.calY, 198.5);
    EXPECT_EQ(r.show, 3.0);
    EXPECT_FALSE(readCcdCalibration(dir / "missing.dat", r));
    EXPECT_EQ(r.calX, 1.0);
    EXPECT_FALSE(writeCcdCalibration("/nonexistent-z9/x.dat", w, &host));
    EXPECT_EQ(host.messages.back(), "Can't open CCDCalibration data file.");
    std::filesystem::remove_all(dir);
}

TEST(DateTexts, CompactAndLocalCalendar) {
    auto t = makeDateTexts(2026, 3, 7);
    EXPECT_EQ(t.compact, "260307");
    EXPECT_EQ(t.local, "115 年  3 月  7 日");
}

}  // namespace
}  // namespace z9
