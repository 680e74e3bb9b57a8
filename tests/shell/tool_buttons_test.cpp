/*
 * Checks the tool button file. Each line holds an image number and a command id, and the file
 * lists the bar from right to left, so parseToolButtonFile reverses it into left-to-right order.
 * formatToolButtonFile writes it back under a header line and ends with #END. Image 9999 is a
 * divider and drops its id. Malformed lines, unknown images and bad ids are skipped and counted,
 * and the bar stops at kMaxToolButtons.
 */
#include "shell/tool_buttons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace z9 {
namespace {

TEST(ToolButtons, FileLinesRightToLeftWithDividerAndSkips) {
    const struct {
        const char* what;
        const char* text;
        std::vector<ToolButton> bar;  // left to right
        int skipped;
    } cases[] = {
        {"plain", "#VORTANE ZETA900 Tool Button File\nToolButton: 1 1003\nToolButton: 0 1002\n#END\n",
         {{0, 1002}, {1, 1003}}, 0},
        {"divider", "ToolButton: 42 1052\nToolButton: 9999 0\nToolButton: 38 1001\n", {{38, 1001}, {}, {42, 1052}}, 0},
        {"divider keeps no id", "ToolButton: 9999 1234\n", {{}}, 0},
        {"malformed lines skipped",
         "ToolButton: 0\nToolButton: x 1002\nToolButton: 0 1002 7\nToolButton 0 1002\nnoise\nToolButton:  2\t1006 \n", {{2, 1006}}, 5},
        {"unknown image and bad id", "ToolButton: 3 1002\nToolButton: 0 99\nToolButton: -1 1002\nToolButton: 1 1003\n", {{1, 1003}}, 3},
        {"CRLF and lines after #END", "ToolButton: 0 1002\r\n#END\r\nToolButton: 1 1003\r\n", {{0, 1002}}, 0},
        {"empty", "", {}, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 makes a parser that never writes the count fail, including the cases
        // where the count should be 0.
        int skipped = -1;
        EXPECT_EQ(parseToolButtonFile(c.text, &skipped), c.bar) << c.what;
        EXPECT_EQ(skipped, c.skipped) << c.what;
    }
}

TEST(ToolButtons, CapsAtTwoHundred) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += "ToolButton: 0 1002\n";
    int skipped = 0;
    // The bar holds 200 buttons, and the remaining 250 − 200 = 50 lines count as skipped.
    EXPECT_EQ(parseToolButtonFile(text, &skipped).size(), kMaxToolButtons);
    EXPECT_EQ(skipped, 50);
}

TEST(ToolButtons, DefaultBarFeaturesAndRoundTrip) {
    const auto& features = toolFeatures();
    ASSERT_EQ(features.size(), 43u);
    // features[0] is the divider; every other feature must have a menu item and an image no other
    // feature uses.
    EXPECT_TRUE(features[0].divider());
    for (std::size_t i = 1; i < features.size(); ++i) {
        EXPECT_FALSE(toolImageItem(features[i].image).empty()) << features[i].image;
        for (std::size_t j = 1; j < i; ++j) EXPECT_NE(features[i].image, features[j].image);
    }
    const auto bar = defaultToolBar();
    // The default bar has 44 buttons, 4 of them dividers.
    ASSERT_EQ(bar.size(), 44u);
    EXPECT_EQ(bar[0], (ToolButton{38, 1001}));
    EXPECT_EQ(bar[1], (ToolButton{0, 1002}));
    EXPECT_TRUE(bar[4].divider());
    EXPECT_EQ(bar.back(), (ToolButton{22, 1093}));
    EXPECT_EQ(std::count_if(bar.begin(), bar.end(), [](const ToolButton& b) { return b.divider(); }), 4);
    EXPECT_EQ(toolImageItem(0), "miOpen");
    EXPECT_EQ(toolImageItem(49), "miETwoPoint");
    EXPECT_EQ(toolImageItem(9999), "");

    const std::string file = formatToolButtonFile(bar);
    EXPECT_EQ(file.substr(0, 35), "#VORTANE ZETA900 Tool Button File\nT");
    EXPECT_NE(file.find("ToolButton: 22 1093\n"), std::string::npos);
    // Written rightmost first, the order the parser reverses.
    EXPECT_LT(file.find("ToolButton: 22 1093"), file.find("ToolButton: 38 1001"));  // rightmost first
    EXPECT_EQ(file.substr(file.size() - 5), "#END\n");
    EXPECT_EQ(parseToolButtonFile(file), bar);

    const auto dir = std::filesystem::temp_directory_path() / ("z9-toolbar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A missing file gives a false result; missingFileToolBar holds the single {0, 1002} button.
    EXPECT_FALSE(readToolButtonFile(dir / kToolButtonFileName));  // missing
    EXPECT_EQ(missingFileToolBar(), (std::vector<ToolButton>{{0, 1002}}));
    ASSERT_TRUE(writeToolButtonFile(dir / kToolButtonFileName, bar));
    EXPECT_EQ(readToolButtonFile(dir / kToolButtonFileName), bar);
    std::string error;
    // Writing into a directory that doesn't exist fails and fills the error text.
    EXPECT_FALSE(writeToolButtonFile(dir / "missing" / kToolButtonFileName, bar, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace z9
