// Compensation files: the writers read back by the loader, the squareness and standard files, the
// separation of a standard, and the service that loads all of them into the coordinate model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "coords/compensation_files.h"
#include "coords/compensation_service.h"

namespace z9 {

namespace {

class AcsFiles : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("z9-acsf-" + std::to_string(::getpid()));
    // The folder is cleared first, so SetUp can also be called again inside a test to start each
    // case empty.
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    std::string read(const std::string& name) {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void writeTable(const char* axis, const std::vector<double>& bands, const std::vector<double>& raw,
                    const std::vector<double>& truth) {
        // "ACSData" has 7 letters, so index 7 is the X that axis replaces, e.g. "ACSDataY.TXT".
        const std::string main = std::string("ACSDataX.TXT").replace(7, 1, axis);
        write(main, compensationMainText(static_cast<int>(raw.size()), bands));
        // Every band gets the same values with interval 10. Band 150000 lands in ACSDataX.150 and
        // band 0 in ACSDataX.0.
        for (double b : bands)
            write(bandFileName(dir / main, b).filename().string(), compensationBandText(10, raw, truth));
    }
};

}  // namespace

TEST_F(AcsFiles, WrittenTablesLoadBack) {
    writeTable("X", {0, 150000}, {0, 10000, 20000}, {0, 10002, 20003});
    EXPECT_EQ(read("ACSDataX.TXT"),
              "#It's an Dori Zampensation Main Data File. It was made by VORTANE DORI ZA., LTD.\n"
              "#It's very important for ZETA900 system. Please don't change or delete it.\n"
              "TotalPoint: 3\nTotalSect: 2\n#CompensationSectionPoint\nCompensationSection: 0.000000\n"
              "CompensationSection: 150000.000000\n#END\n");
    // Only the first 147 characters are compared: the header, the count, the interval and the
    // first value.
    EXPECT_EQ(read("ACSDataX.150").substr(0, 147),
              "#It's an Dori Zampensation Value File. It was made by VORTANE DORI ZA., LTD.\nTotalACS: 3\n"
              "IntervalACS: 10\n#CompensationValue\nEachValueACS: 0.000000\n");
    CompensationTable t;
    ASSERT_TRUE(loadCompensationTable(dir / "ACSDataX.TXT", t).loaded);
    // Raw 15000 lies halfway between 10000 and 20000, whose true values are 10002 and 20003, so
    // 10002 + 0.5·10001 = 15002.5.
    EXPECT_DOUBLE_EQ(t.lookup(15000, 1), 15002.5);
}

TEST_F(AcsFiles, LoaderRefusesValuesThatCannotBeLookedUp) {
    struct Case {
        const char* name;
        std::vector<double> bands, raw, truth;
        std::string bandText;  // replaces the written band file when not empty
    };
    const std::string nanBand =
        "#V\nTotalACS: 2\nIntervalACS: 10\nEachValueACS: 0\nRealValueACS: 0\nEachValueACS: nan\nRealValueACS: 10\n#END\n";
    // Each case must be refused with text id 6036 and leave the table inactive rather than
    // half-loaded.
    for (const Case& c : {Case{"raw not ascending", {0}, {0, 20000, 10000}, {0, 10000, 20000}, ""},
                          Case{"true not ascending", {0}, {0, 10000, 20000}, {0, 20000, 10000}, ""},
                          Case{"bands not ascending", {150000, 0}, {0, 10000}, {0, 10000}, ""},
                          Case{"nan value", {0}, {0, 10000}, {0, 10000}, nanBand}}) {
        // Resets the folder, so one case's files never leak into the next.
        SetUp();
        writeTable("X", c.bands, c.raw, c.truth);
        if (!c.bandText.empty()) write("ACSDataX.0", c.bandText);
        CompensationTable t;
        const auto r = loadCompensationTable(dir / "ACSDataX.TXT", t);
        EXPECT_FALSE(r.loaded) << c.name;
        EXPECT_EQ(r.textId, 6036) << c.name;
        EXPECT_FALSE(t.active()) << c.name;
    }
}

TEST_F(AcsFiles, Squareness) {
    // 9.9e-5 is written as 990.000000, a factor of 1e7, and read back within 1e-12.
    ASSERT_TRUE(writeSquarenessFile(dir / "ACSDataA.TXT", 9.9e-5));
    EXPECT_NE(read("ACSDataA.TXT").find("RightAngleCompen: 990.000000\n#END\n"), std::string::npos);
    std::string message;
    EXPECT_NEAR(readSquarenessFile(dir / "ACSDataA.TXT", &message).value_or(0), 9.9e-5, 1e-12);
    EXPECT_TRUE(message.empty());
    // A missing file gives no value and leaves the message empty.
    EXPECT_FALSE(readSquarenessFile(dir / "none.TXT", &message));
    EXPECT_TRUE(message.empty());
    // A non-number, the out-of-range 200000, nan and a file with no entry each give no value and a
    // message containing "ignored".
    for (const char* bad : {"RightAngleCompen: abc\n", "RightAngleCompen: 200000\n", "RightAngleCompen: nan\n", "#END\n"}) {
        write("ACSDataA.TXT", bad);
        message.clear();
        EXPECT_FALSE(readSquarenessFile(dir / "ACSDataA.TXT", &message)) << bad;
        EXPECT_NE(message.find("ignored"), std::string::npos) << bad << message;
    }
}

TEST_F(AcsFiles, GlassStandard) {
    GlassStandard s;
    s.nominalMm = {0, 10, 20};
    s.trueMm = {0, 10.0012, 19.9995};
    write("STD.TXT", glassStandardText(s));
    // Nominal marks are padded to width 5 and true values written with six decimals.
    EXPECT_EQ(read("STD.TXT"), "STDGlassRuler:    0    0.000000\nSTDGlassRuler:   10   10.001200\n"
                               "STDGlassRuler:   20   19.999500\n#END\n");
    GlassStandard back;
    ASSERT_TRUE(readGlassStandard(dir / "STD.TXT", back).ok);
    EXPECT_DOUBLE_EQ(back.at(10).value_or(0), 10.0012);
    // 30 is not a nominal mark, so at() gives no value.
    EXPECT_FALSE(back.at(30));

    std::string many;
    // Indices 0…151 make 152 entries, which must be refused.
    for (int i = 0; i <= 151; ++i) many += "STDGlassRuler:" + std::to_string(i * 10) + " " + std::to_string(i * 10) + ".0\n";
    struct Case {
        const char* name;
        std::string text;
        int textId;
    };
    // Each bad file fails with text id 6048 and leaves the standard empty; a missing file gives
    // 6047 instead.
    for (const Case& c : {Case{"nan", "STDGlassRuler:   10         nan\n", 6048},
                          Case{"short", "STDGlassRuler:   10\n", 6048},
                          Case{"empty", "#END\n", 6048},
                          Case{"not ascending", "STDGlassRuler: 10 10.0\nSTDGlassRuler: 0 0.0\n", 6048},
                          Case{"152 entries", many, 6048}}) {
        write("BAD.TXT", c.text);
        GlassStandard g;
        const auto r = readGlassStandard(dir / "BAD.TXT", g);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.textId, c.textId) << c.name;
        EXPECT_EQ(g.size(), 0u) << c.name;
    }
    GlassStandard g;
    EXPECT_EQ(readGlassStandard(dir / "missing.TXT", g).textId, 6047);
}

TEST_F(AcsFiles, SeparatesAStandard) {
    GlassStandard s;
    for (int k = 0; k <= 8; ++k) {
        s.nominalMm.push_back(k * 10);
        // True values drift by 0.0001 mm per mark, e.g. 30.0003 at 30 and 50.0005 at 50.
        s.trueMm.push_back(k * 10 + k * 0.0001);
    }
    write("STD.TXT", glassStandardText(s));
    std::filesystem::path out;
    std::string error;
    ASSERT_TRUE(separateGlassStandard(dir / "STD.TXT", 30, "_30", &out, &error)) << error;
    EXPECT_EQ(out, dir / "STD_30.TXT");
    GlassStandard sep;
    ASSERT_TRUE(readGlassStandard(out, sep).ok);
    // The marks are moved to start from zero: 50.0005 − 30.0003 = 20.0002 becomes the true value
    // at nominal 20.
    ASSERT_EQ(sep.size(), 6u);  // marks 30 … 80 only, no zeros beyond the end
    EXPECT_NEAR(sep.at(20).value_or(0), 20.0002, 1e-9);

    const std::string before = read("STD.TXT");
    // An empty suffix, a start that is not a mark (35) and a start past the end (200) must each be
    // refused with an error, and the file must stay unchanged.
    for (auto [start, suffix] : {std::pair{30, std::string()}, std::pair{35, std::string("_x")}, std::pair{200, std::string("_x")}}) {
        EXPECT_FALSE(separateGlassStandard(dir / "STD.TXT", start, suffix, nullptr, &error)) << start << suffix;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(separateGlassStandard(dir / "nothing.TXT", 0, "_x", nullptr, &error));
    EXPECT_EQ(error, "Glass standard file doesn't exist !");
    EXPECT_EQ(read("STD.TXT"), before);
}

TEST_F(AcsFiles, ServiceLoadsEverything) {
    // X gets two bands and Y one. ACSDataX2.TXT is a band file loaded as X's second table, and Y
    // has none.
    writeTable("X", {0, 300000}, {0, 10000, 20000}, {0, 10002, 20003});
    writeTable("Y", {0}, {0, 10000}, {0, 9999});
    write("ACSDataX2.TXT", compensationBandText(10, {0, 10000}, {0, 10001}));
    ASSERT_TRUE(writeSquarenessFile(dir / "ACSDataA.TXT", 1e-4));
    CompensationService acs(dir);
    CoordinateModel coords;
    // An empty message list means every file loaded.
    EXPECT_TRUE(acs.loadAll(coords).empty());
    EXPECT_TRUE(coords.tableX.active());
    EXPECT_TRUE(coords.tableY.active());
    EXPECT_TRUE(acs.second(AcsAxis::X).active());
    EXPECT_FALSE(acs.second(AcsAxis::Y).active());
    EXPECT_DOUBLE_EQ(coords.settings.rightAngleCompen, 1e-4);

    // The configuration's squareness hands over: the file is rewritten with it.
    const double fromSys = 2e-5;
    // A squareness passed in wins over the file and is written back to it.
    acs.loadAll(coords, &fromSys);
    EXPECT_DOUBLE_EQ(coords.settings.rightAngleCompen, 2e-5);
    EXPECT_NEAR(readSquarenessFile(dir / "ACSDataA.TXT").value_or(0), 2e-5, 1e-13);

    // A refused file is reported and leaves its table off; the other stays.
    write("ACSDataY.0", "#V\nEachValueACS: 1\n#END\n");
    write("ACSDataA.TXT", "RightAngleCompen: x\n");
    const auto messages = acs.loadAll(coords);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].textId, 6036);
    EXPECT_TRUE(coords.tableX.active());
    EXPECT_FALSE(coords.tableY.active());
    EXPECT_EQ(coords.settings.rightAngleCompen, 0.0);
}

}  // namespace z9
