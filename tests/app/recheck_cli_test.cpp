// zeta900-cli recheck on the twin: a program of the demo holes measured again against the scene's
// truth, the judgements and the options that change them, and the inputs it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tool_run.h"

namespace {

namespace fs = std::filesystem;
using z9::testing::runTool;

// Path of the demo scene that every test runs against; RefusedInputs also reads its text and
// writes a copy with a different machine type.
const std::string kScene = std::string(Z9_SHARE_DIR) + "/scenes/demo.json";

// One programmed row of the data file; recordLine treats a kind above 100 as a manual row, and
// upper and lower (default ±5 µm) go into the tolerance decimals after the nominal.
struct Hole {
    int kind;
    double x, y, d;        // programmed place and nominal diameter, µm
    double upper = 5.0, lower = -5.0;
};

// One record line of a revision 8.6 data file (48 integers, 30 decimals, name, second text).
std::string recordLine(const Hole& h, int id, double magnification) {
    std::ostringstream o;
    // The magnification cancels out, so the value is d × 750: a 1000 µm hole gives 1000 / 1000 ×
    // 0.75 × 1e6 = 750000.
    const int size = static_cast<int>(h.d / 1000.0 * magnification * 0.75 / magnification * 1e6);
    // For a manual row, each of the two six-integer groups starts with the radius d / 2 / 1000 ×
    // 1e6 instead, e.g. 1000000 for d = 2000.
    const bool manual = h.kind > 100;
    // Six integers here (kind, three zeros, id, zero), then 24 + 6 + 12 below, makes the 48 the
    // line needs.
    o << h.kind << ",0,0,0," << id << ",0";
    for (int i = 0; i < 24; ++i) o << ",-3";
    for (int i = 0; i < 6; ++i) o << ",0";
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 6; ++i) o << "," << (i == 0 ? (manual ? static_cast<int>(h.d / 2.0 / 1000.0 * 1e6) : size) : 0);
    // Each decimal is written with six places, so the 30 decimals of the five groups below read
    // like "100003.000000".
    auto put = [&o](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, ",%.6f", v);
        o << buf;
    };
    for (int i = 0; i < 6; ++i) put(0);
    for (int i = 0; i < 6; ++i) put(i == 0 ? h.x : 0);
    for (int i = 0; i < 6; ++i) put(i == 0 ? h.y : 0);
    for (int i = 0; i < 6; ++i) put(0);
    // Nominal, upper, lower, nominal again and two zeros: the sixth decimal group.
    for (double v : {h.d, h.upper, h.lower, h.d, 0.0, 0.0}) put(v);
    o << ",H" << id << "  \n";
    return o.str();
}

// Writes the header, the calibration line, three all-zero records and then one record per hole
// numbered from 1, ending with "#END"; returns the path as text so it can be joined into a command
// line.
std::string writeProgram(const fs::path& file, const std::vector<Hole>& holes) {
    std::ofstream out(file);
    out << "#ZETA900 Measurement Data for Rev8.6 2005.03.30.\nCCDCalibrationAvg: 100.000000\n";
    std::string zero = "0";
    // An all-zero record with the same 48 integers and 30 decimals as recordLine.
    for (int i = 1; i < 48; ++i) zero += ",0";
    for (int i = 0; i < 30; ++i) zero += ",0.000000";
    for (int i = 0; i < 3; ++i) out << zero << ",  \n";
    for (std::size_t i = 0; i < holes.size(); ++i) out << recordLine(holes[i], static_cast<int>(i) + 1, 100.0);
    out << "#END\n";
    return file.string();
}

// Splits on newlines and keeps empty lines, so line counts match the tool's output exactly.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class RecheckCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps each test's home apart, and remove_all clears whatever an earlier
        // run with the same pid left behind.
        dir_ = fs::temp_directory_path() / ("z9-recheck-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "home");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A home whose configuration has the machine type, no delay and the small holes' scan radius.
    std::string home(int machineType) {
        // Starts from the tool's own configuration text, so keys not set below keep the values it
        // prints.
        const std::string h = (dir_ / "home").string();
        const auto shown = runTool("zeta900-cli", "config show --home " + h);
        std::string cfg = shown.out;
        auto set = [&cfg](const std::string& key, const std::string& value) {
            // Replaces the whole line from the key to its newline; a key that the text lacks is
            // skipped silently, and on the last line without a newline it replaces to the end.
            const auto at = cfg.find(key);
            if (at == std::string::npos) return;
            const auto end = cfg.find('\n', at);
            cfg.replace(at, end - at, key + " " + value);
        };
        set("Machine_Type:", std::to_string(machineType));
        set("AutoRecheckDelayTime:", "0");
        set("Min_Scan_r:", "10");
        // The edited text is saved as ZETA900.SYS in the home, which the commands below are
        // pointed at with --home.
        std::ofstream(dir_ / "home" / "ZETA900.SYS") << cfg;
        return h;
    }
    fs::path dir_;
};

// The demo holes, 0.4–2 mm at 100 px/mm, each found again within 2 µm of the scene's truth; a
// programmed hole the board does not have fails and is left as it was.
TEST_F(RecheckCli, DemoHolesWithinTwoMicrometres) {
    // The 101500 row is a 300 µm hole that the scene does not have; row 1 is programmed 3 µm and 2
    // µm off its hole.
    const std::vector<Hole> holes = {{1, 100003, 79998, 1000}, {1, 103000, 80000, 800}, {1, 105500, 80000, 600},
                                     {1, 107500, 80000, 400},  {1, 101500, 80000, 300}, {1, 96000, 80000, 2000}};
    const std::string program = writeProgram(dir_ / "holes.ORG", holes);
    const std::string out = (dir_ / "after.ORG").string();
    const auto r = runTool("zeta900-cli", "recheck " + program + " --simulate " + kScene + " --truth -o " + out +
                                              " --home " + home(4));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = linesOf(r.out);
    // With --truth, each hole prints a judgement line and a truth line, and one summary line
    // follows.
    ASSERT_EQ(lines.size(), 2 * holes.size() + 1) << r.out;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        int n = 0, kind = 0, tn = 0;
        double x, y, v, tx, ty, td;
        char judgement[8] = {};
        // %7s keeps the judgement within the 8-byte buffer, leaving room for its terminator.
        ASSERT_EQ(std::sscanf(lines[2 * i].c_str(), "%d %d %lf %lf %lf %7s", &n, &kind, &x, &y, &v, judgement), 6);
        ASSERT_EQ(std::sscanf(lines[2 * i + 1].c_str(), "truth %d %lf %lf %lf", &tn, &tx, &ty, &td), 4);
        EXPECT_EQ(n, static_cast<int>(i) + 1);
        EXPECT_EQ(tn, n);
        // A failed row reports its programmed x and nominal unchanged rather than a measurement.
        if (holes[i].x == 101500) {
            EXPECT_STREQ(judgement, "FAIL") << lines[2 * i];
            EXPECT_EQ(x, 101500.0);
            EXPECT_EQ(v, 300.0);
            continue;
        }
        EXPECT_STREQ(judgement, "OK") << lines[2 * i];
        EXPECT_NEAR(x, tx, 2.0) << lines[2 * i];
        EXPECT_NEAR(y, ty, 2.0) << lines[2 * i];
        EXPECT_NEAR(v, td, 2.0) << lines[2 * i];
    }
    // Prefix check for total 6, OK 5, NG 0 and FAIL 1; the trailing space stops "1" matching a
    // longer number, and the rest of the line is not checked.
    EXPECT_EQ(lines.back().rfind("summary 6 5 0 1 ", 0), 0u) << lines.back();
    // The list after the run reads back, with the measured centre in place of the programmed one.
    std::ifstream written(out);
    std::stringstream body;
    body << written.rdbuf();
    EXPECT_NE(body.str().find("#END"), std::string::npos);
    // The programmed 100003 of row 1 must be gone from the list, which shows that the measured
    // centre was written in its place.
    EXPECT_EQ(body.str().find("100003.000000"), std::string::npos);
}

// Without --truth, each row prints only its judgement line, so each case expects one line per row
// it reached plus the summary.
TEST_F(RecheckCli, JudgementsAndOptions) {
    // Row 2 is programmed 30 µm off its hole; row 3 has a nominal far from its hole; row 4 is a manual
    // circle confirmed where the stage stands.
    const std::vector<Hole> holes = {{1, 100000, 80000, 1000},
                                     {1, 103030, 80000, 800},
                                     {1, 105500, 80000, 900},
                                     {101, 96000, 80000, 2000, 1e6, -1e6}};
    const std::string program = writeProgram(dir_ / "p.ORG", holes);
    const std::string base = "recheck " + program + " --simulate " + kScene + " --home " + home(4);
    struct Case {
        std::string options;
        std::vector<std::string> judgements;
        std::string summary;
    } cases[] = {
        {"", {"OK", "OK", "NG", "OK"}, "summary 4 3 1 0"},
        {"--xy-tol 0.01 --unit mm", {"OK", "NG", "NG", "OK"}, "summary 4 2 2 0"},
        {"--stop-on-ng", {"OK", "OK", "NG"}, "summary 4 2 1 0"},
        {"--manual cancel --from 3", {"NG", "FAIL"}, "summary 2 0 1 1"},
    };
    for (const Case& c : cases) {
        const auto r = runTool("zeta900-cli", base + " " + c.options);
        ASSERT_EQ(r.code, 0) << c.options << "\n" << r.err;
        const auto lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), c.judgements.size() + 1) << c.options << "\n" << r.out;
        for (std::size_t i = 0; i < c.judgements.size(); ++i) {
            const std::string& l = lines[i];
            // The judgement is taken as the last word of the line.
            EXPECT_EQ(l.substr(l.rfind(' ') + 1), c.judgements[i]) << c.options << ": " << l;
        }
        EXPECT_EQ(lines.back().rfind(c.summary + " ", 0), 0u) << c.options << ": " << lines.back();
    }
}

// Exit code 1 marks input the tool refuses, and 2 marks a usage error; inError is the text the
// stderr message must contain.
TEST_F(RecheckCli, RefusedInputs) {
    const std::string good = writeProgram(dir_ / "good.ORG", {{1, 100000, 80000, 1000}});
    const std::string far = writeProgram(dir_ / "far.ORG", {{1, 100000, 80000, 1000}, {1, 900000, 80000, 1000}});
    const std::string empty = writeProgram(dir_ / "empty.ORG", {});
    std::ofstream(dir_ / "bad.json") << "{\n  \"machine\": { \"typo\": 1 }\n}\n";
    const std::string scene = " --simulate " + kScene;
    struct Case {
        std::string args;
        int code;
        std::string inError;  // the stderr line names this
    } cases[] = {
        {"recheck " + (dir_ / "missing.ORG").string() + scene, 1, "missing.ORG"},
        {"recheck " + empty + scene, 1, "empty.ORG"},
        {"recheck " + good + " --simulate " + (dir_ / "bad.json").string(), 1, "bad.json"},
        {"recheck " + far + scene + " -o " + (dir_ / "out.ORG").string(), 1, "row 2"},
        {"recheck " + good + scene + " --manual maybe", 2, ""},
        {"recheck " + good + scene + " --from 0", 2, ""},
        {"recheck " + good, 2, ""},
    };
    for (const Case& c : cases) {
        // home(4) rewrites the configuration for each case, so every run sees the same settings.
        const auto r = runTool("zeta900-cli", c.args + " --home " + home(4));
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        if (!c.inError.empty()) EXPECT_NE(r.err.find(c.inError), std::string::npos) << c.args << "\n" << r.err;
        // A refused or misused run must print no summary line.
        if (c.code != 0) EXPECT_EQ(r.out.find("summary"), std::string::npos) << c.args;
    }
    // The far program's row 2 lies outside the travel, so the -o file must not be written at all.
    EXPECT_FALSE(fs::exists(dir_ / "out.ORG"));
    // The twin's machine type is the scene's: a manual stage cannot run a program.
    std::ifstream demo(kScene);
    std::stringstream text;
    text << demo.rdbuf();
    std::string manual = text.str();
    // Replaces the nine characters of "\"type\": 4"; the demo scene must contain exactly that
    // spelling, or find returns npos and replace throws.
    manual.replace(manual.find("\"type\": 4"), 9, "\"type\": 3");
    std::ofstream(dir_ / "manual.json") << manual;
    const auto manualStage =
        runTool("zeta900-cli", "recheck " + good + " --simulate " + (dir_ / "manual.json").string() + " --home " + home(4));
    EXPECT_EQ(manualStage.code, 1);
    // The home still says type 4, so the refusal shows that the scene's machine type overrides the
    // configuration.
    EXPECT_NE(manualStage.err.find("machine type 3"), std::string::npos) << manualStage.err;
}

}  // namespace
