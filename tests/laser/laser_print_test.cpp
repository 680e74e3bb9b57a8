// The printed laser lists: title, heads, one line per row with the position in mm and the value as
// the grid shows it, pages with their footers, "." under a comma locale.
#include <gtest/gtest.h>

#include "comma_locale.h"
#include "laser/laser_print.h"

namespace z9::laser {
namespace {

// Under the comma locale every number must still print with a point.
TEST(LaserPrint, RunListLinesUnderACommaLocale) {
    testing::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << testing::kCommaLocaleMissing;
    std::vector<LaserRow> rows(3);
    // Rows hold positions in µm and one value per layer.
    rows[0] = {"0100", 100250.0, 80125.0, {std::optional<double>(512.0)}};
    rows[1] = {"0101", 101500.0, 80000.0, {std::optional<double>(90.0), std::optional<double>(120.5)}};
    rows[2] = {"0102", -2000.0, 0.0, {std::nullopt}};  // not measured yet: no value
    const std::vector<std::string> lines = laserPrintLines(rows);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "雷 射 錫 膏 測 厚 資 料");
    EXPECT_EQ(lines[1], "點別      POS-X      POS-Y      厚度");
    // Positions print in mm with three decimals, values in mm with four: 512 µm is 0.5120.
    EXPECT_EQ(lines[2], "0100   100.250     80.125     0.5120");
    EXPECT_EQ(lines[3], "0101   101.500     80.000     0.1205");  // the last layer
    // A row without a value ends after the spaces before the value column.
    EXPECT_EQ(lines[4], "0102    -2.000      0.000   ");
}

TEST(LaserPrint, FourBaseListShowsTheGridCells) {
    std::vector<FourBaseRow> rows(2);
    rows[0] = {"基-1", 1000.0, 2000.0, 300.0, ""};
    rows[1] = {"量01", 5000.0, 6000.0, std::nullopt, ""};  // refused with 6020: no thickness
    const std::vector<std::string> lines = fourBasePrintLines(rows);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "雷 射 錫 膏 測 厚 資 料 (4 基點)");
    // An underline row of equals signs sits between the head and the rows.
    EXPECT_EQ(lines[2], "=====  ========   ========   ========");
    EXPECT_EQ(lines[3], "基-1     1.000      2.000    0.3000");
    // The missing thickness leaves the value cell empty.
    EXPECT_EQ(lines[4], "量01     5.000      6.000   ");
}

TEST(LaserPrint, PagesAndFooters) {
    const struct {
        int lines, perPage;
        std::vector<std::size_t> sizes;
    } cases[] = {{0, 10, {}}, {10, 10, {10}}, {11, 10, {10, 1}}, {25, 10, {10, 10, 5}}, {3, 0, {1, 1, 1}}};
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (int i = 0; i < c.lines; ++i) lines.push_back("line " + std::to_string(i));
        const std::vector<PrintPage> pages = printPages(lines, c.perPage);
        ASSERT_EQ(pages.size(), c.sizes.size()) << c.lines << " lines, " << c.perPage << " a page";
        std::size_t next = 0;
        // next tracks where each page must start, so pages take lines in order with none skipped
        // or repeated.
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].lines.size(), c.sizes[p]);
            EXPECT_EQ(pages[p].lines.front(), lines[next]);
            next += pages[p].lines.size();
            // Each footer numbers its page out of the total page count.
            EXPECT_EQ(pages[p].footer,
                      "Page " + std::to_string(p + 1) + "/" + std::to_string(pages.size()) + "    VORTANE ZETA900 SYSTEM...");
        }
        // All lines are used.
        EXPECT_EQ(next, lines.size());
    }
}

}  // namespace
}  // namespace z9::laser
