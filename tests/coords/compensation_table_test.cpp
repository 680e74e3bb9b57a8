/*
 * Tests a compensation table that maps a scale reading to a corrected one by interpolating within
 * bands along the axis, and the loader that builds the table from a main file and one value file
 * per band. The main file lists the band start positions. rulerTable sets the table directly,
 * while the file fixture writes both kinds of file into a temporary directory named by process id,
 * which each test creates and removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "coords/compensation_table.h"

namespace z9 {

namespace {
CompensationTable rulerTable() {
    CompensationTable t;
    // There are two bands starting at 0 and 300000 µm, each with points at 0, 10000 and 20000.
    // Band 0 reads +2 and +3 at its later points and band 1 reads −1 and −2, so a lookup in the
    // wrong band shows up at once.
    EXPECT_TRUE(t.set({0, 300000}, 3, {0, 10000, 20000, 0, 10000, 20000}, {0, 10002, 20003, 0, 9999, 19998}));
    return t;
}
}  // namespace

TEST(CompensationTable, BandByMidpoints) {
    const auto t = rulerTable();
    EXPECT_EQ(t.bandFor(149000), 0);
    // The bands switch halfway between their starts: 0 and 300000 give 150000, which already
    // belongs to band 1. Readings far outside either end stay in the nearest band.
    EXPECT_EQ(t.bandFor(150000), 1);  // the midpoint itself is not below it
    EXPECT_EQ(t.bandFor(151000), 1);
    EXPECT_EQ(t.bandFor(-1e9), 0);
    EXPECT_EQ(t.bandFor(1e9), 1);
}

TEST(CompensationTable, LookupAndInverse) {
    const auto t = rulerTable();
    struct Case {
        double x, forward;
    };
    // Worked values for band 0: 15000 lies halfway between 10002 and 20003, giving 15002.5. 25000
    // lies past the last point and keeps its +3, and −5 lies before the first point and keeps its
    // zero correction.
    for (const Case c : {Case{15000, 15002.5}, Case{25000, 25003}, Case{-5, -5}, Case{0, 0}, Case{10000, 10002},
                         Case{20000, 20003}}) {
        EXPECT_DOUBLE_EQ(t.lookup(c.x, 0), c.forward) << c.x;
        EXPECT_NEAR(t.inverseLookup(c.forward, 0), c.x, 1e-9) << c.x;
    }
    // In band 1, 15000 lies halfway between 9999 and 19998, which is 14998.5.
    EXPECT_DOUBLE_EQ(t.lookup(15000, 1), 14998.5);
    CompensationTable inactive;
    // A table that was never set passes the reading through unchanged.
    EXPECT_EQ(inactive.lookup(123, 0), 123);
}

class CompensationFiles : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("z9-acs-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    void mainFile(int points) {
        write("ACSDataX.TXT",
              "#It's an Dori Zampensation Main Data File. It was made by VORTANE DORI ZA., LTD.\n"
              "#It's very important for ZETA900 system. Please don't change or delete it.\n"
              "TotalPoint: " + std::to_string(points) + "\nTotalSect: 2\n#CompensationSectionPoint\n"
              "CompensationSection: 0.000000\nCompensationSection: 150000.000000\n#END\n");
    }
    static std::string band(int pairs) {
        // Each value file declares three points and then lists nominal and real pairs. Pair i
        // reads i·10000 against i·10000 + i, so a file of three pairs turns 15000 into 15001.5.
        std::string s = "#It's an Dori Zampensation Value File. It was made by VORTANE DORI ZA., LTD.\nTotalACS: 3\nIntervalACS: 10\n#CompensationValue\n";
        for (int i = 0; i < pairs; ++i)
            s += "EachValueACS: " + std::to_string(i * 10000) + ".0\nRealValueACS: " + std::to_string(i * 10000 + i) + ".0\n";
        return s + "#END\n";
    }
};

TEST_F(CompensationFiles, LoadsMainAndBandFiles) {
    mainFile(3);
    write("ACSDataX.0", band(3));
    // The value files take their suffix from the band starts in the main file counted in
    // thousands: 0 gives .0 and 150000 gives .150.
    write("ACSDataX.150", band(3));
    CompensationTable t;
    const auto r = loadCompensationTable(dir / "ACSDataX.TXT", t);
    ASSERT_TRUE(r.loaded) << r.detail;
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.bandCount(), 2);
    EXPECT_DOUBLE_EQ(t.lookup(15000, 1), 15001.5);
}

TEST_F(CompensationFiles, RefusesBadTables) {
    struct Case {
        const char* name;
        int bandPairs;
        bool secondBand;
        int textId;
    };
    // A value file with more or fewer pairs than it declares gives text 6036, and a missing band
    // file gives 6035. In each case the table stays inactive.
    for (const Case c : {Case{"too many values", 4, true, 6036}, Case{"no values", 0, true, 6036},
                         Case{"band file missing", 3, false, 6035}}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        mainFile(3);
        write("ACSDataX.0", band(3));
        if (c.secondBand) write("ACSDataX.150", band(c.bandPairs));
        CompensationTable t;
        const auto r = loadCompensationTable(dir / "ACSDataX.TXT", t);
        EXPECT_FALSE(r.loaded) << c.name;
        EXPECT_EQ(r.textId, c.textId) << c.name;
        EXPECT_FALSE(t.active()) << c.name;
    }
    // A NUL byte in a band file: the file and the line are named.
    mainFile(3);
    write("ACSDataX.150", band(3));
    std::ofstream(dir / "ACSDataX.0", std::ios::binary) << std::string("#C\nTotalACS: 3\0\n", 15) << band(3);
    CompensationTable t;
    const auto refused = loadCompensationTable(dir / "ACSDataX.TXT", t);
    EXPECT_FALSE(refused.loaded);
    EXPECT_EQ(refused.textId, 6036);
    EXPECT_EQ(refused.detail, (dir / "ACSDataX.0").string() + ":2: the line holds a NUL byte");
    const auto none = loadCompensationTable(dir / "ACSDataY.TXT", t);
    EXPECT_FALSE(none.loaded);
    EXPECT_EQ(none.textId, 0);  // no table is nothing to report
}

}  // namespace z9
