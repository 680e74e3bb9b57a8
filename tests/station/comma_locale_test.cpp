// Files written on a desktop whose locale writes numbers with a decimal comma read back the same, in
// that locale and in the C locale of the command line, and the screen keeps "." as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "comma_locale.h"
#include "data/data_file.h"
#include "data/measure_list.h"
#include "shell/ccd_calibration.h"
#include "shell/system_config.h"
#include "shell/units.h"
#include "video/aid_settings.h"
#include "video/picture_state.h"

namespace z9 {
namespace {

TEST(CommaLocale, FilesAndScreenTextsKeepThePoint) {
    testing::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << testing::kCommaLocaleMissing;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");  // the locale is really in force for plain printf

    SystemConfig c;
    c.rulerUnitX = 0.5;
    const std::string sys = formatSystemConfig(c);
    EXPECT_NE(sys.find("RulerUnitX: 0.500000\n"), std::string::npos);
    SystemConfig c2;
    EXPECT_FALSE(parseSystemConfig(sys, c2));
    EXPECT_EQ(c2.rulerUnitX, 0.5);

    const CcdCalibration cal = CcdCalibration::from(445.12, 440.5, 139.089);
    const std::string ccd = formatCcdCalibration(cal);
    EXPECT_NE(ccd.find("CCDCalibrationX: 445.120000\n"), std::string::npos);
    CcdCalibration cal2;
    ASSERT_TRUE(parseCcdCalibration(ccd, cal2));
    EXPECT_EQ(cal2.calY, 440.5);
    EXPECT_EQ(cal.magnificationLabel().find(','), std::string::npos);

    MeasureList list;
    MeasureRecord& r = list.nextSlot();
    r.kind = 1;
    r.x[0] = 12500.25;
    r.value1 = 1000.5;
    list.appendRecord(nullptr);
    const std::string org = dataFileText(list, 445.12);
    EXPECT_NE(org.find("CCDCalibrationAvg: 445.120000\n"), std::string::npos);
    MeasureList back;
    const DataFileInfo info = readDataFileText(org, back, LoadMode::Replace);
    ASSERT_FALSE(info.error) << info.error->reason;
    EXPECT_EQ(info.calibration, 445.12);
    EXPECT_EQ(back.at(0).x[0], 12500.25);

    DisplayState d;
    EXPECT_EQ(d.toDisplay(1500.0), "1.500");
    EXPECT_EQ(d.fromDisplay("1.25"), 1250.0);
    EXPECT_EQ(rotationToText(12.5).find(','), std::string::npos);

    PictureState p;
    p.originX = 12.75;
    PictureState p2;
    DisplayState d2;
    ASSERT_TRUE(readPictureData(pictureDataText(p, d), p2, d2));
    EXPECT_EQ(p2.originX, 12.75);
}

}  // namespace
}  // namespace z9
