// zeta900-cli acs and move on the twin as a script would run them: one chain against the scene's
// curves (X bands, Y band, squareness, report, moves with their truth) and the refusals that must
// leave the home's files as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tool_run.h"

namespace {

namespace fs = std::filesystem;
using z9::testing::ToolRun;

using Curve = std::vector<std::pair<double, double>>;
// The scene's curves (share/scenes/compensation.json).
const Curve kErrorX{{0, 0}, {100, 6}, {200, 13}, {300, 20}, {400, 14}, {500, 6}, {600, -2}};
const Curve kErrorY{{0, 0}, {100, -5}, {200, 8}, {300, 20}, {400, 16}};
const Curve kMarkError{{0, 0}, {150, 0.6}, {300, -0.4}, {450, 0.5}, {600, 0}};

// Linear interpolation on a curve sorted by position, clamped to the end values outside it:
// at(kErrorX, 250) = 13 + 50/100 * (20 − 13) = 16.5.
double at(const Curve& c, double mm) {
    if (mm <= c.front().first) return c.front().second;
    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        if (mm <= c[i + 1].first)
            return c[i].second + (mm - c[i].first) / (c[i + 1].first - c[i].first) * (c[i + 1].second - c[i].second);
    return c.back().second;
}

// Reads the leading run of numbers on each output line. With a prefix, only lines starting with it
// count, and the prefix is cut off first. Reading stops at the first non-number, and lines without
// a leading number are dropped, so text-only lines vanish.
std::vector<std::vector<double>> numberLines(const std::string& text, const std::string& prefix = "") {
    std::vector<std::vector<double>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!prefix.empty() && line.rfind(prefix, 0) != 0) continue;
        std::istringstream l(line.substr(prefix.size()));
        std::vector<double> v;
        for (double d; l >> d;) v.push_back(d);
        if (!v.empty()) out.push_back(v);
    }
    return out;
}

class AcsCli : public ::testing::Test {
protected:
    // The process id keeps the directories of parallel runs apart; SetUp empties the directory
    // first so that leftovers of an earlier run can't count.
    fs::path dir = fs::temp_directory_path() / ("z9-acs-cli-" + std::to_string(::getpid()));
    fs::path home = dir / "home";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The glass ruler's standard: every mark's true place.
        std::ofstream s(dir / "STD.TXT");
        char b[64];
        // Writes 61 marks every 10 mm from 0 to 600, each at its nominal place plus the mark error
        // turned from µm into mm. Mark 15 at 150 mm is written as 150.000600.
        for (int k = 0; k <= 60; ++k) {
            std::snprintf(b, sizeof b, "STDGlassRuler:%5d%12.6lf\n", k * 10, k * 10 + at(kMarkError, k * 10) / 1000.0);
            s << b;
        }
        s << "#END\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string scene() { return std::string(Z9_SHARE_DIR) + "/scenes/compensation.json"; }
    ToolRun run(const std::string& args) {
        // Every run uses the compensation scene and this test's home, so the CAL tables written by
        // one run are seen by the next.
        return z9::testing::runTool("zeta900-cli", args + " --simulate " + scene() + " --home " + home.string());
    }
    std::map<std::string, std::string> calFiles() {
        std::map<std::string, std::string> out;
        std::error_code ec;
        // The error_code overload yields no entries when CAL doesn't exist yet, instead of
        // throwing. Keying by file name means any changed, added or removed file alters the map.
        for (const auto& e : fs::directory_iterator(home / "CAL", ec)) {
            std::ifstream f(e.path(), std::ios::binary);
            std::stringstream s;
            s << f.rdbuf();
            out[e.path().filename().string()] = s.str();
        }
        return out;
    }
};

}  // namespace

TEST_F(AcsCli, ChainAgainstTheScene) {
    const std::string std = " --std " + (dir / "STD.TXT").string();
    // Before any table the report shows the scale error curve: +20 µm at 300 mm.
    auto r = run("acs report x --at 0,30000 --interval 100 --count 4 --settle-ms 0 -o " + (dir / "before.REP").string());
    ASSERT_EQ(r.code, 0) << r.err;
    auto rows = numberLines(r.out);
    ASSERT_GE(rows.size(), 4u);
    // The fourth row is the point 300 from the start at step 100. Its column 3 times 1000 is
    // compared in µm with kErrorX at 300, which is 20.
    EXPECT_NEAR(rows[3][3] * 1000.0, 20.0, 2.0) << r.out;

    // X: two bands, Y: one band; errors within 1 µm of the curve.
    r = run("acs run x --at 0,30000 --at 0,230000 --interval 100 --count 7 --settle-ms 0 --write" + std);
    ASSERT_EQ(r.code, 0) << r.err;
    auto points = numberLines(r.out);
    ASSERT_EQ(points.size(), 14u) << r.out;  // 2 × 7 points
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_NEAR(points[i][3], at(kErrorX, points[i][0] * 100) - at(kErrorX, 0), 1.0) << r.out;
    r = run("acs run y --at 630000,0 --interval 100 --count 5 --settle-ms 0 --write" + std);
    ASSERT_EQ(r.code, 0) << r.err;
    points = numberLines(r.out);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(points[i][3], at(kErrorY, points[i][0] * 100), 1.0) << r.out;
    auto files = calFiles();
    // One table per band, named by axis and by the band's coordinate over 1000: --at 0,30000 gives
    // ACSDataX.30, and the Y band at 630000 gives ACSDataY.630.
    EXPECT_EQ(files.count("ACSDataX.30") + files.count("ACSDataX.230") + files.count("ACSDataY.630"), 3u);

    // Squareness: 30 arc seconds within 3.
    const std::string corners = " --at 150000,100000 --at 350000,100000 --at 350000,300000 --at 150000,300000";
    // --truth makes the tool also print the scene's real squareness, which is checked below as
    // text.
    r = run("acs squareness --settle-ms 0 --write --truth" + corners);
    ASSERT_EQ(r.code, 0) << r.err;
    auto sq = numberLines(r.out, "squareness ");
    ASSERT_EQ(sq.size(), 1u) << r.out;
    EXPECT_NEAR(sq[0][0], 30.0, 3.0);
    EXPECT_NE(r.out.find("truth squareness +30.000"), std::string::npos) << r.out;

    // After the tables: the report within 2 µm, the REP written.
    r = run("acs report x --at 0,30000 --interval 100 --count 7 --settle-ms 0 --truth -o " + (dir / "after.REP").string());
    ASSERT_EQ(r.code, 0) << r.err;
    rows = numberLines(r.out);
    // This report runs after the tables above were written, and every point's value must be within
    // 2 µm of zero.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_LE(std::abs(rows[i][3] * 1000.0), 2.0) << r.out;
    EXPECT_TRUE(fs::exists(dir / "after.REP"));

    // Moves arrive within 2 µm of the truth.
    for (auto [x, y] : {std::pair{123456.0, 87654.0}, std::pair{512000.0, 333000.0}, std::pair{40000.0, 260000.0}}) {
        r = run("move " + std::to_string(x) + " " + std::to_string(y) + " --truth");
        ASSERT_EQ(r.code, 0) << r.err;
        const auto t = numberLines(r.out, "truth ");
        ASSERT_EQ(t.size(), 1u) << r.out;
        EXPECT_NEAR(t[0][0], x, 2.0) << r.out;
        EXPECT_NEAR(t[0][1], y, 2.0) << r.out;
    }
}

TEST_F(AcsCli, RefusalsLeaveTheFiles) {
    // A table to keep.
    auto r = run("acs run x --at 0,30000 --interval 100 --count 2 --settle-ms 0 --write");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto before = calFiles();
    // The CAL contents after this run are the baseline that every refusal below is compared with.
    ASSERT_EQ(before.size(), 2u);
    fs::path shortStd = dir / "SHORT.TXT";
    // The second mark of this standard has no position; that case expects error 6048.
    std::ofstream(shortStd) << "STDGlassRuler:    0    0.000000\nSTDGlassRuler:   10\n#END\n";
    struct Case {
        std::string args;
        int code;
        std::string err;  // start of stderr
    };
    // Fractional, non-numeric, zero and negative intervals and a count of 152 all expect 6037. The
    // unknown axis z is a usage error with exit 2 and an empty expected prefix, which any stderr
    // matches.
    for (const Case& c : {Case{"acs run x --at 0,30000 --interval 2.5 --write", 1, "6037"},
                          Case{"acs run x --at 0,30000 --interval abc --write", 1, "6037"},
                          Case{"acs run x --at 0,30000 --interval 0 --write", 1, "6037"},
                          Case{"acs run x --at 0,30000 --interval -5 --write", 1, "6037"},
                          Case{"acs run x --at 0,30000 --count 152 --write", 1, "6037"},
                          Case{"acs run x --at 0,30000 --count 3 --std " + (dir / "NONE.TXT").string(), 1, "6047"},
                          Case{"acs run x --at 0,30000 --count 3 --std " + shortStd.string(), 1, "6048"},
                          Case{"acs run x --at 300000,150000 --count 3 --write", 1, "band 1 point 0: mark not found"},
                          Case{"acs run z --at 0,30000", 2, ""},
                          Case{"acs report x --at 0,30000 --interval 0 -o " + (dir / "x.REP").string(), 1, "6037"},
                          Case{"acs report x --at 0,30000 --count 2 -o /nonexistent/x.REP", 1, "Can't Open this file."},
                          Case{"acs squareness --at 1,1 --at 2,2 --at 3,3 --at 4,4", 1,
                               "Please do Machine Compensation X-axis and Y-axis first."}}) {
        // --settle-ms 0 is added to every case, including those refused before any move.
        r = run(c.args + " --settle-ms 0");
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << "\n" << r.err;
        // Each refusal with exit 1 must print exactly one line on stderr.
        if (c.code == 1) EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        // Whatever the case, the CAL files must match the baseline byte for byte.
        EXPECT_EQ(calFiles(), before) << c.args;
    }
}
