// The laser files written on a desktop whose locale has a decimal comma read back the same.
#include <gtest/gtest.h>

#include "comma_locale.h"
#include "laser/laser_files.h"

namespace z9 {
namespace {

TEST(LaserFiles, TeachingFileKeepsThePointUnderACommaLocale) {
    testing::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << testing::kCommaLocaleMissing;
    const std::vector<laser::TeachEntry> entries{{"0100", 100250.0, 80125.0}, {"0101", 101500.0, 80000.0}};
    const std::string text = laser::teachingFileText(entries);
    EXPECT_NE(text.find("100250.000"), std::string::npos);
    std::string error;
    const auto back = laser::parseTeachingFile(text, "t.LTD", &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 2u);
    EXPECT_DOUBLE_EQ((*back)[0].xUm, 100250.0);
    EXPECT_EQ(laser::valueCell(120.5), " 0.1205");
    EXPECT_EQ(laser::coaText({0.125})->find(','), std::string::npos);
}

}  // namespace
}  // namespace z9
