// zeta900-cli dxf and graphic, run as a user runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tool_run.h"

namespace fs = std::filesystem;
using z9::testing::runTool;

namespace {

// One record for line(): kind and id, up to six (x, y) slots, and the values that line() writes
// into fixed fields.
struct Rec {
    int kind, id;
    std::vector<std::pair<double, double>> slots;  // slot 0, 1, ...
    double value1 = 0, value2 = 0, rotation = 0;
};

// One record line of the current data file revision.
std::string line(const Rec& r) {
    // Every field starts as "0", making a record of 78 comma-separated fields, the count the list
    // command demands of each row.
    std::vector<std::string> f(78, "0");
    f[0] = std::to_string(r.kind);
    f[4] = std::to_string(r.id);
    auto d = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.6f", v);
        return std::string(b);
    };
    // Fields 48 to 77 are written with six decimals even when zero.
    for (int i = 48; i < 78; ++i) f[static_cast<std::size_t>(i)] = d(0);
    f[48] = d(r.rotation);
    // Slot i's x goes to field 54 + i and its y to 60 + i, so more than six slots would overwrite
    // the y fields.
    for (std::size_t i = 0; i < r.slots.size(); ++i) {
        f[54 + i] = d(r.slots[i].first);
        f[60 + i] = d(r.slots[i].second);
    }
    f[75] = d(r.value1);
    f[76] = d(r.value2);
    std::string s;
    for (const auto& x : f) s += x + ",";
    // Each field, the last included, is followed by a comma, and two spaces end the line.
    return s + "  \n";
}

class GraphicCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("z9-graphic-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::vector<Rec>& recs) {
        // Every file gets the current header and a calibration line.
        std::string text = "#ZETA900 Measurement Data for Rev8.6 2005.03.30.\nCCDCalibrationAvg: 445.120000\n";
        // Three zero records come before the test's own records.
        for (int i = 0; i < 3; ++i) text += line({0, 0, {}});
        for (const auto& r : recs) text += line(r);
        text += "#END\n";
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // A circle, a line, an X distance, a point and a five-point rectangle.
    std::string mixed() {
        // Coordinates are in µm: (10000, 5000) lists as (10.000, 5.000) mm. The circle's 2000
        // lists as r = 1.000, so value1 holds its diameter.
        return write("mixed.ORG", {{101, 1, {{10000, 5000}}, 2000},
                                   {111, 2, {{0, 0}, {0, 0}, {3000, 4000}}, 5000},
                                   {113, 3, {{0, 0}, {1000, 1000}, {3000, 2000}}, 2000},
                                   {41, 4, {{-1000, 2000}}},
                                   {132, 5, {{6000, -2000}}, 4000, 2000, 350}});
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(GraphicCli, GraphicListsTheElementsAndDrawsTheView) {
    const std::string org = mixed();
    const auto png = dir / "view.png";
    const auto r = runTool("zeta900-cli", "graphic " + org + " -o " + png.string() + " --unit mm --view --show-num 1");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream out(r.out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(out, l);) lines.push_back(l);
    // Expect a view line, the unit line and one line per element, five in all.
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0].rfind("view ", 0), 0u);
    EXPECT_EQ(lines[1], "Unit = mm");
    EXPECT_EQ(lines[2], "1圓 r=  1.000,圓心(10.000,5.000)");
    EXPECT_EQ(lines[3], "2線 長=  5.000,點1(0.000,0.000),點2(3.000,4.000)");
    // The X distance keeps the y of its first slot, giving a line from (1, 1) to (3, 1) of length
    // 2.
    EXPECT_EQ(lines[4], "3線 長=  2.000,點1(1.000,1.000),點2(3.000,1.000)");
    EXPECT_EQ(lines[5], "4點 = ( -1.000,  2.000)");
    // The rectangle's length and width are its value1 and value2.
    EXPECT_EQ(lines[6], "5矩形 L=  4.000,W=  2.000");
    // A PNG of 680 x 590.
    const std::string bytes = read(png);
    ASSERT_GT(bytes.size(), 24u);
    // A PNG file starts with an eight-byte signature whose bytes 1 to 3 are "PNG". The IHDR chunk
    // that follows holds the width at offset 16 and the height at 20, big-endian.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), 680u);
    EXPECT_EQ(be32(20), 590u);
}

TEST_F(GraphicCli, StepsDeleteAddShiftRevertAndPick) {
    const std::string org = mixed();
    const auto png = dir / "v.png";
    // Delete elements 1-2, add record 1 again, shift the origin by (1, 1) mm.
    auto r = runTool("zeta900-cli", "graphic " + org + " -o " + png.string() +
                                        " --unit mm --delete 1-2 --add 1-1 --shift 1,1");
    ASSERT_EQ(r.code, 0) << r.err;
    // After elements 1 and 2 are deleted, the rest move up and the re-added circle comes last as
    // element 4. Shifting the origin by (1, 1) mm subtracts 1 from every coordinate, so the
    // circle's centre (10, 5) becomes (9, 4) and the point (−1, 2) becomes (−2, 1).
    EXPECT_EQ(r.out,
              "1線 長=  2.000,點1(0.000,0.000),點2(2.000,0.000)\n"
              "2點 = ( -2.000,  1.000)\n"
              "3矩形 L=  4.000,W=  2.000\n"
              "4圓 r=  1.000,圓心(9.000,4.000)\n");
    // --revert cancels the shift, so the circle is back at (10, 5).
    r = runTool("zeta900-cli", "graphic " + org + " -o " + png.string() + " --unit mm --shift 1,1 --revert");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("1圓 r=  1.000,圓心(10.000,5.000)"), std::string::npos);
    // A click at the circle's centre picks element 1 of record 1; after deleting element 1 the
    // circle, added again, is element 5 of record 1.
    r = runTool("zeta900-cli", "graphic " + org + " -o " + png.string() + " --view");
    ASSERT_EQ(r.code, 0);
    double x0 = 0, y0 = 0, s = 0;
    // With --view, the first output line gives the view's origin x0, y0 and its scale s.
    ASSERT_EQ(std::sscanf(r.out.c_str(), "view %lf %lf %lf", &x0, &y0, &s), 3);
    // A point maps to pixel ((x − x0)·s, (y0 − y)·s), rounded. Screen y grows downward while the
    // data's y grows upward.
    const std::string at = std::to_string(static_cast<int>((10000 - x0) * s + 0.5)) + "," +
                           std::to_string(static_cast<int>((y0 - 5000) * s + 0.5));
    r = runTool("zeta900-cli", "graphic " + org + " -o " + png.string() + " --pick " + at);
    // pick prints the element number, then the record number.
    EXPECT_NE(r.out.find("pick 1 1\n"), std::string::npos) << r.out;
    r = runTool("zeta900-cli", "graphic " + org + " -o " + png.string() + " --delete 1-1 --add 1-1 --pick " + at);
    EXPECT_NE(r.out.find("pick 5 1\n"), std::string::npos) << r.out;
}

TEST_F(GraphicCli, DxfOfTheRecordsAndOfTheView) {
    const std::string one = write("one.ORG", {{101, 1, {{10000, 5000}}, 2000}});
    const auto out = dir / "one.dxf";
    auto r = runTool("zeta900-cli", "dxf " + one + " -o " + out.string() + " --unit inch");
    ASSERT_EQ(r.code, 0) << r.err;
    // One circle and no skipped records.
    EXPECT_EQ(r.out, "entities 1 LINE 0 CIRCLE 1 ARC 0 POINT 0 skipped 0\n");
    // DXF group codes 10, 20 and 30 hold the centre and 40 the radius. In inches, 10 mm is
    // 0.393701, 5 mm is 0.196850 and the 1 mm radius is 0.039370.
    EXPECT_EQ(read(out), "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n 10\n0.393701\n 20\n0.196850\n 30\n0\n"
                         " 40\n0.039370\n  0\nENDSEC\n  0\nEOF\n");

    const std::string org = mixed();
    r = runTool("zeta900-cli", "dxf " + org + " -o " + out.string() + " --unit mm");
    ASSERT_EQ(r.code, 0) << r.err;
    // The six lines are one for the line, one for the X distance and four for the rectangle's
    // sides; with the circle that makes 7.
    EXPECT_EQ(r.out, "entities 7 LINE 6 CIRCLE 1 ARC 0 POINT 0 skipped 1\n");  // the point has no record entity
    // Working from the graphic, shifting by (10, 5) mm puts the circle's centre at the origin.
    // Deleting elements 2-3 drops the line and the X distance, leaving four lines, the circle and
    // the point.
    r = runTool("zeta900-cli", "dxf " + org + " --from-graphic -o " + out.string() + " --unit mm --shift 10,5 --delete 2-3");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "entities 6 LINE 4 CIRCLE 1 ARC 0 POINT 1 skipped 0\n");
    EXPECT_EQ(read(out).rfind("  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n 10\n0.000000\n 20\n0.000000\n 30\n0\n 40\n1.000000\n", 0), 0u);
}

TEST_F(GraphicCli, PrintedPageHoldsTheElementNumbers) {
    // The test skips rather than fails when pdftotext is missing.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const std::string org = mixed();
    const auto pdf = dir / "page.pdf";
    const auto r = runTool("zeta900-cli", "graphic " + org + " -o " + pdf.string() + " --show-num 1");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto txt = dir / "page.txt";
    ASSERT_EQ(std::system(("pdftotext " + pdf.string() + " " + txt.string()).c_str()), 0);
    const std::string text = read(txt);
    // Each element number from 1 to 5 must appear in the page text.
    for (const char* n : {"1", "2", "3", "4", "5"}) EXPECT_NE(text.find(n), std::string::npos) << n;
    if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
        const auto info = dir / "info.txt";
        ASSERT_EQ(std::system(("pdfinfo " + pdf.string() + " >" + info.string()).c_str()), 0);
        // The PDF information must list the fixed system name the tool writes.
        EXPECT_NE(read(info).find("VORTANE DORI ZA., LTD. ZETA900 SYSTEM"), std::string::npos);
        EXPECT_NE(read(info).find("842 x 595"), std::string::npos) << read(info);  // A4 landscape
    }
}

TEST_F(GraphicCli, RefusalsAndUsage) {
    const std::string org = mixed();
    const std::string png = (dir / "x.png").string();
    const std::string empty = write("empty.ORG", {});
    const std::string blank = write("blank.ORG", {{21, 1, {{0, 0}}, 100}});  // a line width: no figure
    const std::string bad = (dir / "bad.ORG").string();
    std::ofstream(bad) << "#ZETA900 Measurement Data for Rev8.6 2005.03.30.\nCCDCalibrationAvg: 445.12\n1,2,x\n";
    struct Case {
        std::string args;
        int code;
        std::string err;  // part of stderr
    };
    // Each case must fail with its exit code and include its text in stderr.
    const std::vector<Case> cases = {
        {"graphic " + org + " -o " + png + " --unit km", 2, "unknown unit"},
        {"graphic " + org + " -o " + png + " --delete 3-2", 2, "bad range"},
        {"dxf " + org + " -o " + png + " --add 0-2", 2, "bad range"},
        {"graphic " + org + " -o " + (dir / "x.bmp").string(), 2, ".png"},
        {"graphic " + org + " -o " + png + " --select 6", 1, "--select 6"},
        {"graphic " + (dir / "missing.ORG").string() + " -o " + png, 1, "missing.ORG"},
        {"graphic " + bad + " -o " + png, 1, "bad.ORG:3:"},
        {"graphic " + empty + " -o " + png, 1, "目前沒有任何量測資料"},
        {"dxf " + empty + " -o " + png, 1, "DXF"},
        {"dxf " + blank + " --from-graphic -o " + png, 1, "目前沒有任何量測資料"},
        {"dxf " + org + " -o " + (dir / "no" / "such.dxf").string(), 1, "Can't open this file."},
        {"dxf " + org + " --from-graphic -o " + (dir / "no" / "such.dxf").string(), 1, "Can't open DXF file."},
        {"graphic " + org + " -o " + (dir / "no" / "such.png").string(), 1, "Can't open this file."},
    };
    for (const auto& c : cases) {
        const auto r = runTool("zeta900-cli", c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        // Refusals print nothing on stdout and never create the PNG. The same png path serves
        // every case, so each check also covers the cases before it.
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_FALSE(fs::exists(png)) << c.args;
    }
    // Records with nothing to draw: an empty view; the records' DXF is the empty frame.
    auto r = runTool("zeta900-cli", "graphic " + blank + " -o " + png + " --view");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "view 0 0 1\nUnit = um\n");
    r = runTool("zeta900-cli", "dxf " + blank + " -o " + (dir / "blank.dxf").string());
    EXPECT_EQ(r.code, 0);
    // The line-width record is counted as skipped.
    EXPECT_EQ(r.out, "entities 0 LINE 0 CIRCLE 0 ARC 0 POINT 0 skipped 1\n");
    // An export that fails leaves the old file as it was.
    const auto target = dir / "keep";
    // A directory with contents at the output path makes the export fail; the directory and its
    // contents must survive.
    fs::create_directories(target / "inside");
    r = runTool("zeta900-cli", "dxf " + org + " -o " + target.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fs::exists(target / "inside"));
}

}  // namespace
