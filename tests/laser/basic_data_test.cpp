// The laser basic data file and the dialog's number rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "laser/laser_basic_data.h"

namespace z9::laser {
namespace {

namespace fs = std::filesystem;

// Checks the basic data record against its file and dialog rules: the exact text with every field
// at six decimals closed by #END, a write-read round trip in a per-process temporary directory, a
// missing file read as success with defaults kept, and a malformed file refused with a file:line
// error. It also checks strict number parsing, the judgement window and the compensation factor.
TEST(BasicDataFile, ExactTextRoundTripMissingAndRefused) {
    const fs::path dir = fs::temp_directory_path() / ("z9-laser-basic-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    BasicData d;
    d.base = 35;
    d.soild = 0.1;
    d.tolerance = 0.02;
    EXPECT_EQ(basicDataText(d),
              "LaserBase: 35.000000\nLaserSoild: 0.100000\nLaserTolerance: 0.020000\nLaserCompensationHigh: 0.000000\n"
              "LaserCompensation: 0.000000\nLaserSetVar: 0.050000\nLaserFaultCalibration: 0.000000\n#END\n");
    ASSERT_TRUE(writeBasicData(dir / kBasicDataFileName, d));
    BasicData r;
    ASSERT_TRUE(readBasicData(dir / kBasicDataFileName, r));
    EXPECT_EQ(r.base, 35);
    EXPECT_EQ(r.tolerance, 0.02);
    BasicData untouched;
    EXPECT_TRUE(readBasicData(dir / "missing.dat", untouched));  // silent
    EXPECT_EQ(untouched.setVar, 0.05);
    std::ofstream(dir / "bad.dat") << "LaserBase: 1\nLaserSoild: x\n#END\n";
    std::string error;
    BasicData b;
    EXPECT_FALSE(readBasicData(dir / "bad.dat", b, &error));
    EXPECT_NE(error.find("bad.dat:2:"), std::string::npos) << error;
    EXPECT_EQ(b.base, 0);  // nothing taken from a refused file
    fs::remove_all(dir);
}

TEST(BasicDataFile, StrictNumbers) {
    EXPECT_EQ(parseStrictNumber("0.02").value_or(-1), 0.02);
    EXPECT_EQ(parseStrictNumber(" -3 ").value_or(0), -3);
    for (const char* bad : {"", "x", "1,5", "0.1x", "nan", "inf", "1e999"}) EXPECT_FALSE(parseStrictNumber(bad)) << bad;
    EXPECT_FALSE(parseStrictNumber("-0.1", true));
}

TEST(BasicDataFile, WindowAndCompensation) {
    BasicData d;
    EXPECT_STREQ(d.judgement(500), "-");
    d.soild = 0.1;
    d.tolerance = 0.02;
    // The upper bound is (0.1 + 0.02) mm = 120 µm, so 119 passes and 121 fails.
    EXPECT_STREQ(d.judgement(119), "OK");
    EXPECT_STREQ(d.judgement(121), "NG");
    d.compensationHigh = 100;
    d.compensation = -10;
    // (−10 / 100 + 1) × 100 = 90.
    EXPECT_DOUBLE_EQ(d.compensated(100), 90);
    // A zero edit gives 1000, while 250 is kept.
    EXPECT_EQ(BasicData::delayFromEdit(0), 1000);
    EXPECT_EQ(BasicData::delayFromEdit(250), 250);
}

}  // namespace
}  // namespace z9::laser
