// Runs zeta900-cli measure on the digital twin as a script would: the record line, the truth lines
// from the scene, and the refusals (a scene that does not load, a position outside the travel).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tool_run.h"

namespace {

namespace fs = std::filesystem;
using z9::testing::ToolRun;

class MeasureCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("z9-measure-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ToolRun run(const std::string& args) { return z9::testing::runTool("zeta900-cli", "measure " + args); }
    static std::string demo() { return std::string(Z9_SHARE_DIR) + "/scenes/demo.json"; }
};

// The words of each output line.
std::vector<std::vector<std::string>> lines(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::vector<std::string> words;
        std::string w;
        while (l >> w) words.push_back(w);
        out.push_back(words);
    }
    return out;
}

TEST_F(MeasureCli, CircleOnTheTwinMatchesItsTruth) {
    const ToolRun r = run("circle --simulate " + demo() + " --at 100000,80000 --truth");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto l = lines(r.out);
    ASSERT_EQ(l.size(), 2u) << r.out;
    ASSERT_EQ(l[0].size(), 4u);  // kind x y D
    EXPECT_EQ(l[0][0], "1");
    ASSERT_EQ(l[1].size(), 5u);  // truth hole x y d
    EXPECT_EQ(l[1][0], "truth");
    EXPECT_EQ(l[1][1], "hole");
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(std::stod(l[0][i]), std::stod(l[1][i + 1]), 2.0) << i;
}

TEST_F(MeasureCli, UnitsAndTheOtherKinds) {
    // --unit mm reads and prints millimetres
    ToolRun r = run("circle --simulate " + demo() + " --at 103,80 --unit mm");
    ASSERT_EQ(r.code, 0) << r.err;
    auto l = lines(r.out);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NEAR(std::stod(l[0][1]), 103.0, 0.002);
    EXPECT_NEAR(std::stod(l[0][3]), 0.8, 0.002);
    // the pad 1.5 × 0.8: kind 31 prints length and width
    r = run("rect --simulate " + demo() + " --at 105000,85000 --truth");
    ASSERT_EQ(r.code, 0) << r.err;
    l = lines(r.out);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0][0], "31");
    ASSERT_EQ(l[0].size(), 5u);
    EXPECT_EQ(l[1][1], "pad");
}

TEST_F(MeasureCli, RefusedInputs) {
    // A scene that does not load: one line naming the file and the key.
    const fs::path bad = dir / "bad.json";
    std::ofstream(bad) << R"({"camera": {"noise": 1e999}, "features": []})";
    ToolRun r = run("circle --simulate " + bad.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("noise"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Outside the travel: the move is refused, nothing is measured.
    r = run("circle --simulate " + demo() + " --at 900000,80000");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Go to fail"), std::string::npos) << r.err;
    // Nothing under the crosshair: the procedure's message.
    r = run("circle --simulate " + demo() + " --at 300000,300000");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
    // Usage errors.
    EXPECT_EQ(run("square --simulate " + demo()).code, 2);
    EXPECT_EQ(run("circle").code, 2);
}

}  // namespace
