// zeta900-cli spc, run as a user runs it, against figures worked out here by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "app/tool_run.h"
#include "data/data_file.h"
#include "data/measure_list.h"
#include "data/record.h"
#include "shell/atomic_file.h"
#include "video/frame_file.h"

namespace fs = std::filesystem;
using z9::testing::pdfText;
using z9::testing::runTool;

namespace {

class SpcCli : public ::testing::Test {
protected:
    // The folder name carries the process id, so test processes running at the same time never
    // share files, and TearDown removes the whole folder afterwards.
    fs::path dir = fs::temp_directory_path() / ("z9_spc_cli_" + std::to_string(::getpid()));
    fs::path org = dir / "parts.ORG";

    void SetUp() override {
        fs::create_directories(dir);
        // Each pass appends one D1 bore and then one D10 record, so the file holds 14 records
        // alternating D1, D10. The later "records 14", "x.total 14" and "bin 0 14" expectations
        // count both names.
        z9::MeasureList list;
        // Seven bores "D1" (µm) among other records, one named with two words.
        const std::vector<double> bores{1001, 999, 1003, 1000, 998, 1002, 1004};
        for (std::size_t i = 0; i < bores.size(); ++i) {
            z9::MeasureRecord r = z9::MeasureRecord::zero();
            r.kind = z9::kind::AutoCircle;
            // Only the fourth bore (index 3, value 1000) carries the two-word name, so it counts
            // for D1 and also makes the single P7 value.
            r.setName(i == 3 ? "D1,P7" : "D1");
            r.value1 = bores[i];
            // Nominal 1000 with +5/−5 gives the usl 1005 and lsl 995 expected when no standard
            // file is given, and ca is measured against this nominal.
            r.nominal = 1000;
            r.upperTol = 5;
            r.lowerTol = -5;
            // X runs 0, 100, …, 600, so every D1 hole has its own place for the hole charts and
            // reports.
            r.x[0] = 100.0 * static_cast<double>(i);
            list.appendCopy(r);
            // A name that merely starts with D1 must not be taken by --name D1, or the D1 total
            // would be 14 instead of 7.
            z9::MeasureRecord other = z9::MeasureRecord::zero();
            other.kind = z9::kind::AutoCircle;
            other.setName("D10");
            other.value1 = 5000;
            list.appendCopy(other);
        }
        // A fatal failure here stops SetUp, and gtest then skips the test body instead of running
        // it on a missing file.
        ASSERT_TRUE(z9::writeFileAtomic(org, z9::dataFileText(list, 100.0)));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads whitespace-separated tokens two at a time as key and value, e.g. "total 7\nn 3\n"
    // gives {total: 7, n: 3}. A repeated key keeps its last value, and a lone trailing token is
    // dropped.
    static std::map<std::string, std::string> lines(const std::string& out) {
        std::map<std::string, std::string> m;
        std::istringstream in(out);
        std::string k, v;
        while (in >> k >> v) m[k] = v;
        return m;
    }
};

TEST_F(SpcCli, FiguresOfOneCharacteristic) {
    // --sample 3 sets the subgroup size. The seven bores then split in file order into two full
    // subgroups and one of a single value.
    const auto r = runTool("zeta900-cli", "spc " + org.string() + " --name D1 --sample 3");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto m = lines(r.out);
    // Subgroups {1001, 999, 1003} {1000, 998, 1002} {1004}: means 1001, 1000, 1004; ranges 4, 4, 0.
    const double mean = (1001.0 + 1000.0 + 1004.0) / 3.0, rbar = 8.0 / 3.0;
    double ss = 0;
    // Sigma is the sample deviation of all seven values taken about that subgroup-mean average,
    // with the n−1 = 6 divisor.
    for (double v : {1001.0, 999.0, 1003.0, 1000.0, 998.0, 1002.0, 1004.0}) ss += (v - mean) * (v - mean);
    const double sigma = std::sqrt(ss / 6.0);
    // 1.023, 2.574 and 0 are the A2, D4 and D3 control-chart factors for subgroups of 3. So ucl_x
    // = 1001.667 + 1.023·2.667 = 1004.395 and ca = 1.667/5 = 0.333; cpk uses the usl side.
    const std::map<std::string, double> want{
        {"total", 7},        {"n", 3},
        {"subgroups", 3},    {"usl", 1005},
        {"lsl", 995},        {"max", 1004},
        {"min", 998},        {"mean", mean},
        {"rbar", rbar},      {"ucl_x", mean + 1.023 * rbar},
        {"lcl_x", mean - 1.023 * rbar}, {"ucl_r", 2.574 * rbar},
        {"lcl_r", 0},        {"sigma", sigma},
        {"cp", 10 / (6 * sigma)}, {"cpk", (1005 - mean) / (3 * sigma)},
        {"ca", (mean - 1000) / 5},
    };
    for (const auto& [key, value] : want) {
        // Asserting presence first keeps m.at from throwing when the tool leaves a key out; the
        // whole output is printed to show which.
        ASSERT_TRUE(m.count(key)) << key << "\n" << r.out;
        EXPECT_NEAR(std::stod(m.at(key)), value, 1e-7) << key;  // twelve significant digits
    }
    // The keys come in the documented order.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "total 7");
    EXPECT_NE(r.out.find("sigma"), std::string::npos);
    EXPECT_LT(r.out.find("lcl_r"), r.out.find("sigma"));
    // The trailing space in "ca " matches only the key followed by its value, not those two
    // letters inside a longer word.
    EXPECT_LT(r.out.find("cpk"), r.out.find("ca "));

    // Without --sample the expected subgroup size is 3, seven values halved and rounded down.
    // --unit mm prints the 1004 µm maximum as 1.004.
    const auto mm = lines(runTool("zeta900-cli", "spc " + org.string() + " --name D1 --unit mm").out);
    EXPECT_EQ(mm.at("max"), "1.004");
    EXPECT_EQ(mm.at("n"), "3") << "seven values: subgroups of half the values";
}

TEST_F(SpcCli, StandardFileNoValuesAndRefusals) {
    const fs::path std1 = dir / "limits.std";
    // The D1 line's fourth and fifth fields are expected back as usl 1010 and lsl 990, in place of
    // the 1005/995 stored with the records. Q9 has a line but no records.
    ASSERT_TRUE(z9::writeFileAtomic(std1, "\"1\" \"D1\" \"1000\" \"1010\" \"990\"\n\"2\" \"Q9\" \"1\" \"2\" \"0\"\nEND\n"));
    auto m = lines(runTool("zeta900-cli", "spc " + org.string() + " --name D1 --spc-std " + std1.string()).out);
    EXPECT_EQ(m.at("usl"), "1010");
    EXPECT_EQ(m.at("lsl"), "990");

    // A characteristic with limits but no records is not an error: exit 0, total 0 and every
    // figure printed as n/a.
    const auto none = runTool("zeta900-cli", "spc " + org.string() + " --name Q9 --spc-std " + std1.string());
    ASSERT_EQ(none.code, 0) << none.err;
    m = lines(none.out);
    EXPECT_EQ(m.at("total"), "0");
    for (const char* k : {"n", "usl", "mean", "rbar", "sigma", "cp", "ca"}) EXPECT_EQ(m.at(k), "n/a") << k;

    const fs::path bad = dir / "bad.std";
    ASSERT_TRUE(z9::writeFileAtomic(bad, "\"1\" \"D1\" \"1000\" \"x\" \"990\"\nEND\n"));
    struct Case {
        std::string args;
        int code;
        std::string err;
    };
    // Bad arguments (negative sample, --name with no value) exit 2, while failures found at run
    // time (unknown name, bad or missing standard file) exit 1. The empty expected error always
    // matches, since find("") returns 0.
    const std::vector<Case> cases{
        {"--name P8", 1, "\"P8\""},
        {"--name D1 --sample -1", 2, "negative"},
        {"--name D1 --spc-std " + bad.string(), 1, bad.string() + ":1:"},
        {"--name D1 --spc-std " + (dir / "missing.std").string(), 1, "missing.std"},
        {"--name", 2, ""},
    };
    for (const Case& c : cases) {
        const auto r = runTool("zeta900-cli", "spc " + org.string() + " " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
        // A refused run must print nothing on standard output, so scripts never read half a set of
        // figures.
        if (c.code != 0) {
            EXPECT_EQ(r.out, "") << c.args;
        }
    }
    // A record whose name holds two words belongs to both.
    m = lines(runTool("zeta900-cli", "spc " + org.string() + " --name P7").out);
    EXPECT_EQ(m.at("total"), "1");
    EXPECT_EQ(m.at("sigma"), "n/a");
}

TEST_F(SpcCli, ChartToPictureAndPdf) {
    // Every chart run gets --home pointing at a fresh folder inside dir, which TearDown removes
    // with the rest.
    const std::string home = " --home " + (dir / "home").string();
    fs::create_directories(dir / "home");
    const fs::path png = dir / "d1.png", pdf = dir / "d1.pdf";
    auto r = runTool("zeta900-cli", "chart xr " + org.string() + " --name D1 --sample 3 -o " + png.string() + home);
    ASSERT_EQ(r.code, 0) << r.err;
    // The chart command also prints the figures, starting with the same "total 7" line as spc.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "total 7");
    // More than 1000 bytes is only a rough sign that a real picture was drawn.
    EXPECT_GT(fs::file_size(png), 1000u);

    r = runTool("zeta900-cli", "chart xr " + org.string() + " --name D1 --sample 3 -o " + pdf.string() + home);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = pdfText(pdf.string());
    EXPECT_NE(text.find("Total : 7"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1/1"), std::string::npos);
    // 1004.395 is the ucl_x worked out in FiguresOfOneCharacteristic, 1001.667 + 1.023·2.667.
    EXPECT_NE(text.find("1004.395"), std::string::npos) << "the X-bar chart's UCL value";

    struct Case {
        std::string args;
        int code;
    };
    // Exit 2 marks argument errors (no --name or --std, wrong output extension, unknown chart
    // kind). Exit 1 marks failures found while running (no Q9 records, output folder absent).
    const std::vector<Case> cases{
        {"chart xr " + org.string() + " -o " + png.string(), 2},                          // neither --name nor --std
        {"chart xr " + org.string() + " --name D1 -o " + (dir / "d1.txt").string(), 2},  // not png or pdf
        {"chart pie " + org.string() + " --name D1 -o " + png.string(), 2},
        {"chart xr " + org.string() + " --name Q9 -o " + png.string(), 1},
        {"chart xr " + org.string() + " --name D1 -o " + (dir / "no" / "such" / "x.png").string(), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(runTool("zeta900-cli", c.args + home).code, c.code) << c.args;
}

TEST_F(SpcCli, HoleChartsAgainstTheStandardFile) {
    const std::string home = " --home " + (dir / "home").string();
    fs::create_directories(dir / "home");
    const fs::path stdFile = dir / "parts.STD", png = dir / "c.png";
    // The standard file is saved from the same data file, so each of the 14 holes sits exactly on
    // its standard place with zero deviation.
    ASSERT_EQ(runTool("zeta900-cli", "std save " + org.string() + " -o " + stdFile.string()).code, 0);
    // Every hole on its standard place.
    auto r = runTool("zeta900-cli", "chart radar " + org.string() + " --std " + stdFile.string() + " -o " + png.string() + home);
    ASSERT_EQ(r.code, 0) << r.err;
    // With zero deviation all 14 records fall in the first radar bin and none in the next.
    EXPECT_NE(r.out.find("bin 0 14\nbin 1 0\n"), std::string::npos) << r.out;
    r = runTool("zeta900-cli", "chart histogram " + org.string() + " --std " + stdFile.string() + " -o " + png.string() + home);
    ASSERT_EQ(r.code, 0) << r.err;
    // Equal deviations put all 14 values into the same histogram bin.
    EXPECT_NE(r.out.find("xbin 7 14\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("count_scale 0.375\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("x.total 14\n"), std::string::npos) << r.out;
    r = runTool("zeta900-cli", "chart deviation " + org.string() + " --std " + stdFile.string() + " --circles -o " + png.string() + home);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("out 0\n"), std::string::npos) << r.out;

    // Another program's standard file, equal tolerances, a chart without its standard file.
    const fs::path other = dir / "other.STD";
    // A standard file with a header and unit but no records cannot be matched against the 14
    // measured records, so the run exits 1 with that message.
    ASSERT_TRUE(z9::writeFileAtomic(other, "ZETA900 CNC Standard File.\nUnit = um\n\n"));
    r = runTool("zeta900-cli", "chart radar " + org.string() + " --std " + other.string() + " -o " + png.string() + home);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Measured data do not match the standard data."), std::string::npos) << r.err;
    // Equal X and Y tolerances (5,5) are refused with exit 1, as is 3,3 in the holes cases below.
    r = runTool("zeta900-cli", "chart radar " + org.string() + " --std " + stdFile.string() + " --xy-tol 5,5 -o " + png.string() + home);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Tolerance are wrong."), std::string::npos) << r.err;
    // The histogram without --std is an argument error, exit 2.
    EXPECT_EQ(runTool("zeta900-cli", "chart histogram " + org.string() + " -o " + png.string() + home).code, 2);

    // The hole-position reports of the same program.
    const fs::path pdf = dir / "holes.pdf";
    // Each report kind fits the 14 records on one page, and the tool reports pages, the range
    // printed and the record count.
    for (const char* kind : {"1", "2", "12"}) {
        r = runTool("zeta900-cli", "holes " + org.string() + " --std " + stdFile.string() + " --kind " + kind + " -o " +
                                       pdf.string() + home);
        ASSERT_EQ(r.code, 0) << kind << ": " << r.err;
        EXPECT_EQ(r.out, "pages 1\nprinted 1-1\nrecords 14\n") << kind;
        const std::string text = pdfText(pdf.string());
        EXPECT_NE(text.find("Page 1/1"), std::string::npos) << kind;
        if (std::string(kind) == "12") {
            EXPECT_NE(text.find("D10"), std::string::npos) << "group lines name the tools";
        }
    }
    struct Case {
        std::string args;
        int code;
    };
    const std::vector<Case> cases{
        {"--pages 0", 2},
        {"--pages 5-2", 2},
        {"--kind 3", 2},
        {"--tool Q1=5,-5", 1},
        {"--tool D1=5", 2},
        {"--xy-tol 3,3", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTool("zeta900-cli", "holes " + org.string() + " --std " + stdFile.string() + " " + c.args + " -o " +
                                             pdf.string() + home)
                      .code,
                  c.code)
            << c.args;
    // --tool takes a name with an upper and a lower tolerance. "D1=5" with one value exits 2, an
    // unknown tool Q1 exits 1, and the open range "2-" past the single page is still accepted.
    r = runTool("zeta900-cli", "holes " + org.string() + " --std " + stdFile.string() + " --tool D1=0.5,-0.5 --pages 2- -o " +
                                   pdf.string() + home);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "pages 1\nprinted 1-1\nrecords 14\n") << "a range past the end is clamped";
}

TEST_F(SpcCli, PrintCommandTakesEveryHoleAndSpcKind) {
    const std::string home = " --home " + (dir / "home").string();
    fs::create_directories(dir / "home");
    const fs::path stdFile = dir / "parts.STD", pdf = dir / "kind.pdf";
    ASSERT_EQ(runTool("zeta900-cli", "std save " + org.string() + " -o " + stdFile.string()).code, 0);
    struct Case {
        std::string kind;
        std::string seen;  // a text the printed page holds
    };
    const std::vector<Case> cases{
        {"1", "D10"}, {"2", "X,Y TOLERANCE"}, {"12", "D10"}, {"3", "Total : 14"}, {"4", "Total"}, {"5", "Total"},
        {"6", "Page 1/1"}, {"7", "Page 1/1"},
    };
    // Each report kind, with the standard file given, must print one page holding the expected
    // text.
    for (const Case& c : cases) {
        const auto r = runTool("zeta900-cli", "print " + org.string() + " --kind " + c.kind + " --std " + stdFile.string() +
                                                  " -o " + pdf.string() + home);
        ASSERT_EQ(r.code, 0) << c.kind << ": " << r.err;
        EXPECT_EQ(r.out, "pages 1\nprinted 1-1\nrecords 14\n") << c.kind;
        EXPECT_NE(pdfText(pdf.string()).find(c.seen), std::string::npos) << c.kind;
    }
    // Kind 31 needs --name and --sample like the chart command and prints the same X-bar chart.
    auto r = runTool("zeta900-cli", "print " + org.string() + " --kind 31 --name D1 --sample 3 -o " + pdf.string() + home);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = pdfText(pdf.string());
    EXPECT_NE(text.find("Total : 7"), std::string::npos) << text;
    EXPECT_NE(text.find("1004.395"), std::string::npos) << "the X-bar chart's UCL value, as the chart command draws it";

    const std::vector<std::pair<std::string, int>> refusals{
        {"--kind 4", 2},                                          // no standard file
        {"--kind 31", 2},                                         // no characteristic
        {"--kind 9", 2},                                          // no such report
        {"--kind 31 --name Q9", 1},                               // nobody is named so
        {"--kind 4 --std " + (dir / "none.STD").string(), 1},    // the standard file is missing
        {"--kind 2 --std " + stdFile.string() + " --xy-tol 2,2", 1},
    };
    for (const auto& [args, code] : refusals)
        EXPECT_EQ(runTool("zeta900-cli", "print " + org.string() + " " + args + " -o " + pdf.string() + home).code, code) << args;
}

// The radar's rings, read back from the chart tab's picture: walking out from the centre (where the
// red axes cross) at 45°, the rings come black, blue, red, purple, lime, yellow.
TEST_F(SpcCli, RadarRingColoursReadBackFromThePicture) {
    const std::string home = " --home " + (dir / "home").string();
    fs::create_directories(dir / "home");
    const fs::path stdFile = dir / "parts.STD", png = dir / "radar.png";
    ASSERT_EQ(runTool("zeta900-cli", "std save " + org.string() + " -o " + stdFile.string()).code, 0);
    // Six ring radii are given, so the walk below should meet six ring colours.
    const auto r = runTool("zeta900-cli", "chart radar " + org.string() + " --std " + stdFile.string() +
                                              " --rings 0.01,0.02,0.03,0.04,0.05,0.06 -o " + png.string() + home);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string bytes, why;
    // The read is capped at 64 MiB (64 << 20 bytes).
    ASSERT_TRUE(z9::readFileLimited(png, bytes, 64 << 20, &why)) << why;
    z9::Image24 image;
    ASSERT_TRUE(z9::decodePng(bytes, image, &why)) << why;
    // 840×1188 pixels is an A4 page (210×297 mm) at the 4 dots/mm the axis check below assumes.
    ASSERT_EQ(image.width, 840);
    ASSERT_EQ(image.height, 1188);

    // Reads p[2] as red and p[0] as blue, so every comparison below uses 0xRRGGBB values.
    auto rgb = [&](int x, int y) {
        const std::uint8_t* p = image.row(y) + 3 * x;
        return (p[2] << 16) | (p[1] << 8) | p[0];
    };
    // The axes: the row and the column with the most red.
    int cx = 0, cy = 0, bestRow = 0, bestCol = 0;
    // The horizontal axis is the row with the most pure-red pixels; with the strict >, a tie keeps
    // the first row.
    for (int y = 0; y < image.height; ++y) {
        int n = 0;
        for (int x = 0; x < image.width; ++x) n += rgb(x, y) == 0xFF0000;
        if (n > bestRow) bestRow = n, cy = y;
    }
    for (int x = 0; x < image.width; ++x) {
        int n = 0;
        for (int y = 0; y < image.height; ++y) n += rgb(x, y) == 0xFF0000;
        if (n > bestCol) bestCol = n, cx = x;
    }
    // 160 mm at 4 dots/mm is 640 pixels, so more than 500 leaves room for rings and marks drawn
    // over the axis.
    ASSERT_GT(bestRow, 500) << "160 mm of axis at 4 dots/mm";
    ASSERT_GT(bestCol, 500);
    std::vector<int> seen;
    // The walk goes up and to the right at 45°, starting at k = 2 to step off the red axis pixels
    // at the crossing. It skips white and repeats of the last colour and records each colour the
    // first time it is met, so the red ring comes third even though the axes are red too.
    for (int k = 2; cx + k < image.width && cy - k >= 0; ++k) {
        const int c = rgb(cx + k, cy - k);
        if (c == 0xFFFFFF || (!seen.empty() && seen.back() == c)) continue;
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    const std::vector<int> rings{0x000000, 0x0000FF, 0xFF0000, 0x800080, 0x00FF00, 0xFFFF00};
    // Colours met past the sixth ring are allowed; only the first six must be the rings in order.
    ASSERT_GE(seen.size(), rings.size());
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 6), rings);
}

}  // namespace
