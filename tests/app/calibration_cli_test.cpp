// zeta900-cli ccd and align as a script runs them: the output lines and their accuracy against the
// twin's truth, the files written (and not written on failure), the refusals and usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tool_run.h"

namespace {

namespace fs = std::filesystem;
using z9::testing::ToolRun;

class CalibrationCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The pid keeps parallel test processes from sharing a directory; any leftover is removed
        // before use.
        dir = fs::temp_directory_path() / ("z9-calibration-cli-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Unlike the ACS tests, no scene or home is added here; each call states its own.
    static ToolRun cli(const std::string& args) { return z9::testing::runTool("zeta900-cli", args); }
    static std::string scene() { return std::string(Z9_SHARE_DIR) + "/scenes/calibration.json"; }
    void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CalibrationCli, ShowPrintsTheCalibrationOrNamesTheFileAndReason) {
    write(dir / "good.CCD", "#CCD\nCCDCalibrationX: 200.000000\nCCDCalibrationY: 198.000000\n#END\n");
    auto r = cli("ccd show " + (dir / "good.CCD").string());
    ASSERT_EQ(r.code, 0) << r.err;
    // The third number combines X and Y: for 200 and 198 it is 198.99749, which equals sqrt(200 ×
    // 198).
    EXPECT_EQ(r.out, "200.00000 198.00000 198.99749\n");

    // Each bad file must fail with exit 1 and empty stdout, with stderr starting with the file
    // path. The reason follows the path, and ":1:" names the offending line where it is given.
    struct Case {
        const char* name;
        const char* content;
        const char* reason;
    } cases[] = {
        {"zero.CCD", "CCDCalibrationX: 0\nCCDCalibrationY: 200\n", ":1: CCDCalibrationX: must be greater than 0"},
        {"ratio.CCD", "CCDCalibrationX: 250\nCCDCalibrationY: 100\n", ": CCDCalibrationX and CCDCalibrationY differ"},
        {"half.CCD", "CCDCalibrationX: 250\n", ": CCDCalibrationY: is missing"},
        {"nan.CCD", "CCDCalibrationX: nan\nCCDCalibrationY: 100\n", ":1: CCDCalibrationX: is not a finite number"},
    };
    for (const auto& c : cases) {
        write(dir / c.name, c.content);
        r = cli("ccd show " + (dir / c.name).string());
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.err.rfind((dir / c.name).string(), 0), 0u) << r.err;
        // The ratio case is checked only for its exit code and path, not for its reason text.
        if (std::string(c.name) != "ratio.CCD") EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    r = cli("ccd show " + (dir / "none.CCD").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, (dir / "none.CCD").string() + ": no such file\n");
    // A missing subcommand, calibrate without --at, and an unknown method are all usage errors
    // with exit 2.
    EXPECT_EQ(cli("ccd").code, 2);
    EXPECT_EQ(cli("ccd calibrate --simulate " + scene()).code, 2);
    EXPECT_EQ(cli("ccd calibrate --simulate " + scene() + " --at 1,2 --method fast").code, 2);
}

TEST_F(CalibrationCli, CalibrateWritesThroughTheOkPathAndFailsWithoutADot) {
    const fs::path home = dir / "home";
    // The point is given in mm here. The later scale-auto call gives a point near it as
    // 200040,150060 without --unit.
    auto r = cli("ccd calibrate --simulate " + scene() + " --at 200.08,149.95 --unit mm --truth --write --settle-ms 0 --home " +
                 home.string());
    ASSERT_EQ(r.code, 0) << r.err;
    double x = 0, y = 0, tx = 0, ty = 0;
    // The output is the measured pair, then a "truth" line with the scene's values; sscanf must
    // fill all four.
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%lf %lf\ntruth %lf %lf", &x, &y, &tx, &ty), 4) << r.out;
    EXPECT_EQ(tx, 200.0);
    EXPECT_EQ(ty, 198.0);
    // The measured values must lie within 0.05% of truth: for 200 that is ±0.1.
    EXPECT_NEAR(x / tx, 1.0, 5e-4);
    EXPECT_NEAR(y / ty, 1.0, 5e-4);
    const auto shown = cli("ccd show --home " + home.string());
    ASSERT_EQ(shown.code, 0) << shown.err;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.5f %.5f", x, y);
    // show prints five decimals, so its first two fields must equal the measured values formatted
    // the same way.
    EXPECT_EQ(shown.out.rfind(expected, 0), 0u) << shown.out << " vs " << expected;

    // No dot: "Fail: <step>", exit 1, the stored calibration untouched.
    const std::string before = text(home / "CCDCalibration.dat");
    // The scene has no dot at 150000,150000, so calibration fails at its first step.
    r = cli("ccd calibrate --simulate " + scene() + " --at 150000,150000 --write --settle-ms 0 --home " + home.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("Fail: coarse first mark"), std::string::npos) << r.err;
    // The stored calibration must be byte for byte what it was before the failed run.
    EXPECT_EQ(text(home / "CCDCalibration.dat"), before);

    // The scale-auto method, without --write or --home, must reach the same accuracy.
    r = cli("ccd calibrate --simulate " + scene() + " --at 200040,150060 --method scale-auto --truth --settle-ms 0");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%lf %lf\ntruth %lf %lf", &x, &y, &tx, &ty), 4) << r.out;
    EXPECT_NEAR(x / tx, 1.0, 5e-4);
    EXPECT_NEAR(y / ty, 1.0, 5e-4);
}

TEST_F(CalibrationCli, AlignOnTheTurnedWorkpiece) {
    const fs::path ogd = dir / "turned.OGD";
    // Two points on the turned workpiece; the truth lines carry the scene's angle and origin for
    // comparison.
    auto r = cli("align --simulate " + scene() + " --at 400030,249980 --at 479960,251760 --truth --settle-ms 0 --write " +
                 ogd.string());
    ASSERT_EQ(r.code, 0) << r.err;
    double a = 0, ox = 0, oy = 0, ta = 0, tox = 0, toy = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "angle %lf\norigin %lf %lf\ntruth angle %lf\ntruth origin %lf %lf", &a, &ox, &oy,
                          &ta, &tox, &toy),
              6)
        << r.out;
    // The scene's angle is 1.25. The measured angle must agree within 0.001, and the origin within
    // 2 on both axes.
    EXPECT_NEAR(ta, 1.25, 1e-6);
    EXPECT_NEAR(a, ta, 0.001);
    EXPECT_NEAR(ox, tox, 2.0);
    EXPECT_NEAR(oy, toy, 2.0);
    EXPECT_NE(r.out.find("angle +1.2"), std::string::npos);
    const std::string file = text(ogd);
    // The written file starts with the fixed header line and has a marker count of 1 just before
    // #END.
    EXPECT_EQ(file.rfind("#This is the Original Data file that is made by ZETA900 SYSTEM.\n", 0), 0u);
    EXPECT_NE(file.find("OriginalData_Marker: 1\n#END\n"), std::string::npos);

    // A circle missing at the second point: the point is named, nothing is written.
    const fs::path none = dir / "none.OGD";
    r = cli("align --simulate " + scene() + " --at 400000,250000 --at 300000,300000 --settle-ms 0 --write " + none.string());
    EXPECT_EQ(r.code, 1);
    // The error names the failing point by its role and coordinates, and the output file is never
    // created.
    EXPECT_NE(r.err.find("second point (300000,300000)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(none));

    // One point, three points and an unknown unit are all usage errors with exit 2.
    EXPECT_EQ(cli("align --simulate " + scene() + " --at 400000,250000").code, 2);
    EXPECT_EQ(cli("align --simulate " + scene() + " --at 1,2 --at 3,4 --at 5,6").code, 2);
    EXPECT_EQ(cli("align --simulate " + scene() + " --at 1,2 --at 3,4 --unit yard").code, 2);
}

}  // namespace
