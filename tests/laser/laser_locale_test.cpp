// The laser files: written on a desktop whose locale has a decimal comma they read back the same; the
// multi-layer reader refuses what would give rows of another width than the layer count.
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

TEST(LaserFiles, LayerFileRowsMatchTheLayerCount) {
    const std::string head = "TeachingFile: a.LTD\nTotalLayers: 2\nTotalRecords: 2\n#Start\n";
    const struct {
        std::string body;
        bool ok;
    } cases[] = {
        {"LMM00001 -->  0.1200  0.1300\nLMM00002 -->  0.1000\n#END\n", true},  // a short row: empty layers
        {"LMM00001 -->  0.1200  0.1300  0.1400\n#END\n", false},              // more values than layers
        {"LMM00001 -->  0.1200  0.1300\nTotalLayers: 59\nLMM00002 -->  0.1\n", false},  // count changed
    };
    // A teaching file name with a control character would not survive being written again.
    std::string error;
    EXPECT_FALSE(laser::parseLayerFile("TeachingFile:#\r \nTotalLayers: 2\n", "m.LMM", &error));
    EXPECT_FALSE(laser::parseMeasureFile("TeachingFile:#\r \n", "m.LMD", &error));
    // A value beyond ±10⁹ would not fit the fixed-point cell it is written back in.
    EXPECT_FALSE(laser::parseLayerFile(head + "LMM00001 -->  0.1E102\n", "m.LMM", &error));
    for (const auto& c : cases) {
        std::string error;
        const auto f = laser::parseLayerFile(head + c.body, "m.LMM", &error);
        EXPECT_EQ(f.has_value(), c.ok) << c.body << error;
        if (f)
            for (const auto& row : f->rows) EXPECT_EQ(row.size(), 2u);
    }
}

}  // namespace
}  // namespace z9
