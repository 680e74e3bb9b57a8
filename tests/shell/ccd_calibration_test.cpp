#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "shell/atomic_file.h"
#include "shell/ccd_calibration.h"
#include "shell/scripted_host.h"

namespace z9 {
namespace {

TEST(CcdCalibration, DerivedFactors) {
    CcdCalibration c = CcdCalibration::from(200.0, 50.0);
    EXPECT_DOUBLE_EQ(c.umPerPixelX, 5.0);
    EXPECT_DOUBLE_EQ(c.umPerPixelY, 20.0);
    EXPECT_DOUBLE_EQ(c.magnification, 100.0);
    EXPECT_DOUBLE_EQ(c.kx, 2.0);
    EXPECT_DOUBLE_EQ(c.ky, 0.5);
    EXPECT_DOUBLE_EQ(c.meanUmPerPixel(), 12.5);
    EXPECT_EQ(c.magnificationLabel(), "31.2(0.7)");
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
        // Values the file's six decimals write as 0: a magnification that small is not usable.
        {"CCDCalibrationX: 0.0000001\nCCDCalibrationY: 0.0000001\n", 1.0, 1.0, false},
    };
    for (const auto& c : cases) {
        CcdCalibration v;
        EXPECT_EQ(parseCcdCalibration(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v.calX, c.x);
        EXPECT_EQ(v.calY, c.y);
    }
    auto dir = std::filesystem::temp_directory_path() / ("z9ccd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const CcdCalibration w = CcdCalibration::from(201.25, 198.5, 3.0);
    ScriptedHost host;
    ASSERT_TRUE(writeCcdCalibration(dir / kCcdCalibrationFileName, w, &host));
    CcdCalibration r;
    EXPECT_TRUE(readCcdCalibration(dir / kCcdCalibrationFileName, r));
    EXPECT_EQ(r.calX, 201.25);
    EXPECT_EQ(r.calY, 198.5);
    EXPECT_EQ(r.showFactor, 3.0);
    EXPECT_DOUBLE_EQ(r.magnification, std::sqrt(201.25 * 198.5));  // derived on reading
    // A show factor too small for six decimals is the default one, as 0 is: the file reads back the same.
    ASSERT_TRUE(parseCcdCalibration("CCDCalibrationX: 200\nCCDCalibrationY: 200\nCCDCalibrationShow: 0.00000000086\n", r));
    EXPECT_EQ(r.showFactor, CcdCalibration::kDefaultShowFactor);
    // A value whose "%f" text is long (1e99: a hundred digits) reads back whole.
    ASSERT_TRUE(parseCcdCalibration("CCDCalibrationX: 1e99\nCCDCalibrationY: 1e99\n", r));
    CcdCalibration again;
    ASSERT_TRUE(parseCcdCalibration(formatCcdCalibration(r), again));
    EXPECT_EQ(again.calX, 1e99);
    EXPECT_FALSE(readCcdCalibration(dir / "missing.dat", r));
    EXPECT_EQ(r.calX, 1.0);
    // A file that is not a calibration file: reset, and the reason names the line.
    writeFileAtomic(dir / "bad.dat", "CCDCalibrationX: 200\nCCDCalibrationY: 200" + std::string(5000, ' ') + "\n");
    std::string why;
    EXPECT_FALSE(readCcdCalibration(dir / "bad.dat", r, &why));
    EXPECT_TRUE(r.isDefault());
    EXPECT_EQ(why, (dir / "bad.dat").string() + ":2: the line is longer than 4096 bytes");
    EXPECT_FALSE(writeCcdCalibration("/nonexistent-z9/x.dat", w, &host));
    EXPECT_EQ(host.messages.back(), "Can't open CCDCalibration data file.");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace z9
