// Value helpers of the geometry library: edge runs, means, chart factors, number texts, the
// version record of language packs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "geometry/chart_factors.h"
#include "geometry/edge_values.h"
#include "geometry/number_text.h"
#include "geometry/version_info.h"

using namespace z9;

TEST(EdgeValues, MostFrequentValueFirstOnTies) {
    const std::vector<int> v{7, 3, 3, 7, 9, 9, 9, 1};
    int mode, count;
    GetMostOne(0, 7, v, mode, count);
    EXPECT_EQ(mode, 9);
    EXPECT_EQ(count, 3);
    GetMostOne(0, 3, v, mode, count);  // 7 and 3 twice each: 7 comes first
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(count, 2);
    GetMostOne(5, 2, v, mode, count);  // empty range
    EXPECT_EQ(count, 0);
    GetMostOne(6, 99, v, mode, count);  // clipped to the table
    EXPECT_EQ(count, 1);
}

TEST(EdgeValues, StraighteningReplacesOnlyOutliers) {
    std::vector<int> v{10, 11, 12, 40, 14, 15, 0, 17, 18, 19};
    ModifyBeeline(v, 0, 9);
    EXPECT_EQ(v, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    std::vector<int> w{5, 5, 6, 5, 5};  // within 2 of the line: kept
    ModifyBeeline(w, 0, 4);
    EXPECT_EQ(w, (std::vector<int>{5, 5, 6, 5, 5}));
}

TEST(EdgeValues, MeanNotPulledBySingleOutliers) {
    const std::vector<double> v{350.2, 350.4, 350.3, 361.0, 350.1, 340.0};
    EXPECT_NEAR(CountAvgOnCenter(v, 6, 2), (350.2 + 350.4 + 350.3 + 350.1) / 4, 1e-12);
    EXPECT_NEAR(CountAvgOnCenter(v, 6, 0), (350.2 + 350.4 + 350.3 + 361.0 + 350.1 + 340.0) / 6, 1e-12);
    EXPECT_NEAR(CountAvgOnCenter(v, 6, 1), (350.2 + 350.3) / 2, 1e-12);
    EXPECT_EQ(CountAvgOnCenter(v, 0, 2), 0.0);
    EXPECT_NEAR(CountAvgOnCenter(v, 2, 2), (350.2 + 350.4) / 2, 1e-12);  // too few to drop any
}

// d2 of the range of n standard normal values, by numerical integration.
static double d2(int n) {
    double s = 0.0;
    const double h = 0.001;
    for (double x = -9; x < 9; x += h) {
        const double F = 0.5 * std::erfc(-x / std::numbers::sqrt2);
        s += (1 - std::pow(F, n) - std::pow(1 - F, n)) * h;
    }
    return s;
}

TEST(ChartFactors, A2FollowsFromTheRangeOfNormalSamples) {
    for (int n = 2; n <= 25; ++n) {
        double a2, d3, d4;
        ASSERT_TRUE(GetXRChartA2_D3_D4(n, a2, d3, d4));
        EXPECT_NEAR(a2, 3.0 / (d2(n) * std::sqrt(double(n))), 0.0015) << n;
        EXPECT_NEAR(d3 + d4, n <= 6 ? d4 : 2.0, 0.0021) << n;  // D3 = 1 − 3d3/d2, D4 = 1 + 3d3/d2
        EXPECT_GE(d3, 0.0);
    }
    double a2, d3, d4;
    EXPECT_FALSE(GetXRChartA2_D3_D4(1, a2, d3, d4));
    EXPECT_FALSE(GetXRChartA2_D3_D4(26, a2, d3, d4));
    EXPECT_EQ(a2, 0.0);
}

TEST(ChartFactors, DefaultSubgroups) {
    const struct {
        int total, n, k;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {5, 2, 3}, {10, 5, 2}, {23, 5, 5}, {100, 5, 20}};
    for (const auto& c : cases) {
        int n, k;
        GetXRChartSampleData(c.total, n, k);
        EXPECT_EQ(n, c.n) << c.total;
        EXPECT_EQ(k, c.k) << c.total;
    }
}

TEST(NumberText, DrillCoordinates) {
    const struct {
        const char* text;
        int unit, zero, format;
        double want;
    } cases[] = {
        {"12345", 0, 0, 0, 12345.0},      // leading zeros left out: 12.345 mm
        {"-012345", 0, 0, 0, -12345.0},
        {"12345", 0, 1, 0, 12345.0},      // 00.000 full width
        {"123", 0, 1, 0, 12300.0},        // trailing zeros left out: 12.300 mm
        {"1", 1, 1, 1, 25400.0 * 10.0},   // 1 -> 10.0000 in
        {"1.5", 1, 0, 3, 38100.0},        // a decimal point wins over the format
        {"+2.25", 0, 2, 0, 2250.0},
        {"", 0, 0, 0, 0.0},
        {"-", 0, 2, 0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(CNCXYPos(c.text, c.unit, c.zero, c.format), c.want, 1e-6) << c.text;
}

TEST(NumberText, FixedDecimals) {
    std::string s;
    ftoa_Decimal(s, 3.14159, 3);
    EXPECT_EQ(s, "3.142");
    ftoa_Decimal(s, -0.0001, 2);
    EXPECT_EQ(s, "0.00");
    ftoa_Decimal(s, 12.5, 0);
    EXPECT_EQ(s, "12");  // printf rounding to even
    ftoa_Decimal(s, 1.0, 99);
    EXPECT_EQ(s.size(), 17u);  // capped at 15 decimals
}

TEST(VersionInfo, ReadsTheRecordOfALanguagePack) {
    const auto dir = std::filesystem::temp_directory_path() / "z9_version_info_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "english.txt";
    {
        std::ofstream f(file, std::ios::binary);
        f << "\xEF\xBB\xBF# English texts\r\n@FileDescription\tMulti-Language\r\n@InternalName\tEnglish\n@FontName\tArial\n"
             "1000\tFile\n@CharSet\t0\n";
    }
    std::string v;
    EXPECT_TRUE(GetDLLInfo(file, "FileDescription", v));
    EXPECT_EQ(v, "Multi-Language");
    EXPECT_TRUE(GetDLLInfo(file, "FontName", v));
    EXPECT_EQ(v, "Arial");
    EXPECT_FALSE(GetDLLInfo(file, "CharSet", v));  // after the first text line: not part of the record
    EXPECT_FALSE(GetDLLInfo(file, "Missing", v));
    EXPECT_FALSE(GetDLLInfo(dir / "absent.txt", "FileDescription", v));
    {
        std::ofstream f(dir / "binary.dll", std::ios::binary);
        static const char kBinary[] = "MZ\0\0@FileDescription\tMulti-Language\n";
        f << std::string(kBinary, sizeof kBinary - 1);
    }
    EXPECT_FALSE(GetDLLInfo(dir / "binary.dll", "FileDescription", v));
    {
        // The packs' own reader: another description is no pack, a long value is cut at a character.
        std::ofstream(dir / "other.txt") << "@FileDescription\tSomething Else\n@FontName\tArial\n1000\tFile\n";
        std::string font = "@FileDescription\tMulti-Language\n@FontName\t";
        for (int i = 0; i < 150; ++i) font += "\xC3\xA9";  // 300 bytes of two-byte characters
        std::ofstream(dir / "long.txt") << font << "\n1000\tFile\n";
    }
    EXPECT_FALSE(GetDLLInfo(dir / "other.txt", "FontName", v));
    EXPECT_TRUE(GetDLLInfo(dir / "long.txt", "FontName", v));
    EXPECT_EQ(v.size(), 254u);
    EXPECT_EQ(static_cast<unsigned char>(v.back()), 0xA9);
    std::filesystem::remove_all(dir);
}
