// zeta900-cli import / std / compare as a user runs them: a drill file with its tool file into a data
// file and a standard file, the comparison and its reports, DXF and DTR, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tool_run.h"

namespace {

namespace fs = std::filesystem;
using z9::testing::ToolRun;

class ImportCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("z9-import-cli-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the \r\n line ends of the drill text.
    std::string put(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // This is appended to commands so each run uses the test's own home directory.
    std::string home() const { return " --home " + (dir / "home").string(); }
    static ToolRun run(const std::string& args) { return z9::testing::runTool("zeta900-cli", args); }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ImportCli, DrillWithToolsStandardAndComparison) {
    // The drill header declares metric units and tools T1 of 0.8 mm and T2 of 1.2 mm. Three holes
    // follow, two with T1 and one with T2.
    const std::string drill = put("board.drl", "M48\r\nMETRIC,TZ\r\nT1C0.8\r\nT2C1.2\r\n%\r\nT1\r\nX10.0Y20.0\r\nX30.0Y20.0\r\nT2\r\nX50.0Y5.0");
    const std::string too = put("board.too", "T1 DIA=0.800\nT2C1.200\n");
    ToolRun r = run("import drill " + drill + " --unit mm --too " + too + " --std " + path("board.STD") + " -o " +
                    path("board.ORG") + home());
    ASSERT_EQ(r.code, 0) << r.err;
    // The settings line reports what was read: three holes and two tools.
    EXPECT_EQ(r.out, "# settings unit=mm zeros=point coord=abs format=0 kind=1 holes=3 tools=2\n");
    EXPECT_NE(read(path("board.ORG")).find("#ZETA900 Measurement Data"), std::string::npos);
    EXPECT_NE(read(path("board.STD")).find("D:1.2000"), std::string::npos);

    // The measured holes: the nominal list with one hole moved 15 µm and one diameter 150 µm over.
    std::string org = read(path("board.ORG"));
    r = run("compare " + path("board.ORG") + " --std " + path("board.STD") + " -o " + path("board.REP"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Compared with the standard made from it, every hole is 0 off and OK. The summary reads 3
    // holes, 3 OK, 0 NG.
    EXPECT_EQ(r.out, "1 0.000 0.000 0.000 OK\n2 0.000 0.000 0.000 OK\n3 0.000 0.000 0.000 OK\nsummary 3 3 0\n");
    const std::string measuredStd = put("measured.STD",
                                        "ZETA900 CNC Standard File.\nUnit = mm\n\n"
                                        "00001  c  X:10.015  Y:20  D:0.8  R:T1\n"
                                        "00002  c  X:30  Y:20  D:0.8  R:T1\n"
                                        "00003  c  X:50  Y:5  D:1.35  R:T2\n");
    r = run("std save " + path("board.ORG") + " -o " + path("again.STD"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Saving a standard from the data file again gives the same file the import wrote.
    EXPECT_EQ(read(path("again.STD")), read(path("board.STD")));
    // Compared the other way round: the standard says where the holes should be.
    r = run("compare " + path("board.ORG") + " --std " + measuredStd + " --xy-tol 10,-10 --tool T2=200,-100 --unit um"
            " --report xy -o " + path("board.REP"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Hole 1 is 10.000 − 10.015 mm = −15 µm off in X, beyond the 10 µm tolerance. Hole 3 is 1.2 −
    // 1.35 mm = −150 µm off in diameter, below the −100 allowed for T2. Hole 2 matches, so the
    // summary is 3 holes, 1 OK, 2 NG.
    EXPECT_EQ(r.out, "1 -15.000 0.000 0.000 NG\n2 0.000 0.000 0.000 OK\n3 0.000 0.000 -150.000 NG\nsummary 3 1 2\n");
    const std::string rep = read(path("board.REP"));
    EXPECT_EQ(rep.find("CNC Report (DIA and X,Y Coord)"), 0u);
    EXPECT_NE(rep.find("X,Y Coord Report"), std::string::npos);

    // A standard with one entry, set against three holes.
    const std::string shortStd = put("short.STD", "Unit = mm\n1 X:1 Y:1 R:T1\n");
    r = run("compare " + path("board.ORG") + " --std " + shortStd);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Measured data do not match the standard data."), std::string::npos);
}

TEST_F(ImportCli, DxfAndDtr) {
    const std::string fixtures = std::string(Z9_TEST_DATA) + "/dxf/";
    ToolRun r = run("import dxf " + fixtures + "drawing_r2018.dxf --circle-method 101 --cal 100 -o " + path("d.ORG") + home());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "# dxf circle=4 arc=2 line=1 point=1 records=8 skipped=5\n");
    // Entities that are not imported are listed on stderr, INSERT among them.
    EXPECT_NE(r.err.find("INSERT 1"), std::string::npos);
    r = run("import dxf " + fixtures + "drawing_binary.dxf -o " + path("b.ORG") + home());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("binary DXF is not supported; save as ASCII DXF"), std::string::npos);
    // A refused import writes no data file.
    EXPECT_FALSE(fs::exists(path("b.ORG")));

    // Three input lines, one of them blank, give two records.
    const std::string dtr = put("e.DTR", "3, T5 ,1,0,0,0,0,0,0,0,0,10.5,20.25,0.8,0\n\n4,L,111,0,0,1,1\n");
    r = run("import dtr " + dtr + " -o " + path("e.ORG") + home());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "# dtr lines=3 records=2\n");
}

TEST_F(ImportCli, RefusalsAndUsage) {
    struct Case {
        const char* what;
        std::string args;
        int code;
        std::string err;  // start of the one stderr line
    };
    const std::string bad = put("bad.drl", "T1\nX1.0Y1.0\nX1.2.3Y4\n");
    const std::string nul = put("nul.drl", std::string("T1\n\0\n", 5));
    const std::string junk = put("junk.DTR", "1,a,1,x\n");
    const std::string empty = put("empty.drl", "");
    const Case cases[] = {
        {"bad number", "import drill " + bad + " -o " + path("o.ORG"), 1, bad + ":3: "},
        {"NUL byte", "import drill " + nul + " -o " + path("o.ORG"), 1, nul + ":2: "},
        {"DTR junk", "import dtr " + junk + " -o " + path("o.ORG"), 1, junk + ":1: "},
        {"missing file", "import dtr " + path("none.DTR") + " -o " + path("o.ORG"), 1, "Can't open"},
        {"no -o", "import drill " + bad, 2, ""},
        {"bad zeros", "import drill " + bad + " --zeros both -o " + path("o.ORG"), 2, ""},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args + home());
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        if (!c.err.empty()) {
            // Each error is a single stderr line starting with file:line:.
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.what << ": " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what;
        }
        // No case may leave an output file behind.
        EXPECT_FALSE(fs::exists(path("o.ORG"))) << c.what;
    }
    const ToolRun e = run("import drill " + empty + " -o " + path("e.ORG") + home());
    EXPECT_EQ(e.code, 0) << e.err;
    // An empty drill file imports with default settings: inch, leading zeros, and no holes or
    // tools.
    EXPECT_EQ(e.out, "# settings unit=inch zeros=lead coord=abs format=0 kind=1 holes=0 tools=0\n");
}

}  // namespace
