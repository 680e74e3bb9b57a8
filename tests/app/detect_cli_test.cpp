// Runs zeta900-cli detect on frames that zeta900-sim renders, as a user would: result lines in
// image order, "fail" with its reason on stderr, exit code 1 when any image failed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

using z9::testing::ToolRun;

// Each test gets a directory named after the process id. It is created before the test and removed
// with its contents after.
class DetectCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("z9-detect-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ToolRun run(const std::string& tool, const std::string& args) { return z9::testing::runTool(tool, args); }
    // Renders the features with the stage at (100, 80) mm (200 px/mm) into NAME.bmp.
    fs::path frame(const std::string& name, const std::string& features, const std::string& lights = "") {
        // The stage renders at the same (100, 80) mm the scene starts at. A feature's offset from
        // that point in mm, times 200, is its pixel offset from about (351, 239), with pixel y
        // growing as stage y falls.
        const fs::path scene = dir / (name + ".json");
        std::ofstream(scene) << R"({"machine":{"type":4,"start_mm":[100,80,0]},"camera":{"px_per_mm":[200,200]},"features":[)"
                             << features << "]}";
        const fs::path out = dir / (name + ".bmp");
        // lights is spliced in as extra render options, e.g. "--top 0 --bottom 255"; empty leaves
        // the render defaults.
        const ToolRun r = run("zeta900-sim", "render --scene " + scene.string() + " --x 100 --y 80 " + lights + " -o " + out.string());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void.
        EXPECT_EQ(r.code, 0) << r.err;
        return out;
    }
};

// Each output line gives one vector, holding the numbers read until the first word that is not a
// number. A "fail" line gives an empty vector, so index i still matches image i.
std::vector<std::vector<double>> numbers(const std::string& text) {
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::vector<double> v;
        double d;
        while (l >> d) v.push_back(d);
        lines.push_back(v);
    }
    return lines;
}

}  // namespace

TEST_F(DetectCli, CirclesInABatchWithAFailureInTheMiddle) {
    // Hole centre at pixel (351 + 0.0123·200, 239 + 0.0013·200) = (353.46, 239.26), r = 60.
    const auto a = frame("a", R"({"type":"hole","x":100.0123,"y":79.9987,"d":0.6})");
    const auto flat = frame("flat", "");
    const auto b = frame("b", R"({"type":"hole","x":99.95,"y":80.02,"d":0.3})", "--top 0 --bottom 255");
    // Three images go into one call, and the results come out in image order.
    const ToolRun r = run("zeta900-cli", "detect circle " + a.string() + " " + flat.string() + " " + b.string());
    // The exit code is 1 because the featureless frame failed, though the other two images were
    // found.
    EXPECT_EQ(r.code, 1);
    const auto v = numbers(r.out);
    ASSERT_EQ(v.size(), 3u) << r.out;
    ASSERT_EQ(v[0].size(), 3u);
    EXPECT_NEAR(v[0][0], 353.46, 0.03);
    EXPECT_NEAR(v[0][1], 239.26, 0.03);
    EXPECT_NEAR(v[0][2], 60.0, 0.03);
    EXPECT_NE(r.out.find("\nfail\n"), std::string::npos);
    // The failure reason on stderr names the image it belongs to.
    EXPECT_NE(r.err.find("flat.bmp"), std::string::npos);
    // For hole b, x = 351 + (99.95 − 100)·200 = 341, y = 239 − (80.02 − 80)·200 = 235, and r =
    // 0.15·200 = 30.
    EXPECT_NEAR(v[2][0], 341.0, 0.03);
    EXPECT_NEAR(v[2][1], 235.0, 0.03);
    EXPECT_NEAR(v[2][2], 30.0, 0.03);
    // Four decimals.
    EXPECT_NE(r.out.find('.'), std::string::npos);
    // With four decimals, in "353.4600 ..." the character five places after the first point is the
    // separating space.
    EXPECT_EQ(r.out.substr(r.out.find('.') + 5, 1), " ");
}

TEST_F(DetectCli, LevelsSeedTypeAndLevelsOptions) {
    const auto a = frame("ring", R"({"type":"ring","x":100.0,"y":80.0,"d":0.8,"d_inner":0.3})");
    ToolRun r = run("zeta900-cli", "detect levels " + a.string());
    EXPECT_EQ(r.code, 0) << r.err;
    auto v = numbers(r.out);
    ASSERT_EQ(v.size(), 1u);
    ASSERT_EQ(v[0].size(), 2u);
    // levels prints two numbers, the lower first.
    EXPECT_LT(v[0][0], v[0][1]);
    // The ring's outer diameter of 0.8 mm gives r = 80 px and its inner hole r = 30 px. --type 2
    // here selects the 80 px circle.
    r = run("zeta900-cli", "detect circle " + a.string() + " --type 2 --seed 351,239");
    EXPECT_EQ(r.code, 0) << r.err;
    v = numbers(r.out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0][2], 80.0, 0.05);
    r = run("zeta900-cli", "detect circle " + a.string() + " --seed 351,239");
    v = numbers(r.out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0][2], 30.0, 0.05);  // the true circle at the centre is the hole
    // Levels near white leave nothing to find: the single result is "fail" and the exit code is 1.
    r = run("zeta900-cli", "detect circle " + a.string() + " --levels 254,255");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "fail\n");
}

TEST_F(DetectCli, SubPixelEdgesLinesWidthRectangleMarkAndArc) {
    const auto edge = frame("edge", R"({"type":"edge","x1":100.05,"y1":70,"x2":100.05,"y2":90})");
    ToolRun r = run("zeta900-cli", "detect edge " + edge.string() + " --window 0,40,30");
    EXPECT_EQ(r.code, 0) << r.err;
    auto v = numbers(r.out);
    ASSERT_EQ(v.size(), 1u);
    // The edge at x 100.05 mm lies 0.05·200 = 10 px right of column 351.
    EXPECT_NEAR(v[0][0], 361.0, 0.1);
    r = run("zeta900-cli", "detect line " + edge.string() + " " + edge.string() + " --window 0,40,30");
    v = numbers(r.out);
    // Given the same image twice, line detection gives two lines per image.
    ASSERT_EQ(v.size(), 4u);  // two lines per image
    for (const auto& p : v) EXPECT_NEAR(p[0], 361.0, 0.05);
    const auto trace = frame("trace", R"({"type":"trace","x1":90,"y1":80,"x2":110,"y2":80,"w":0.1})");
    r = run("zeta900-cli", "detect line-width " + trace.string() + " --window 0,40,20");
    EXPECT_EQ(r.code, 0) << r.err;
    v = numbers(r.out);
    // line-width prints five rows, the first holding the width: 0.1 mm · 200 = 20 px.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_NEAR(v[0][0], 20.0, 0.05);
    EXPECT_NEAR((v[1][1] + v[3][1]) / 2, 239.0, 0.05);  // A1 and B1 either side of the centre line
    const auto pad = frame("pad", R"({"type":"pad","x":100,"y":80,"w":0.5,"h":0.3})");
    r = run("zeta900-cli", "detect rect " + pad.string());
    EXPECT_EQ(r.code, 0) << r.err;
    v = numbers(r.out);
    ASSERT_EQ(v.size(), 1u);
    ASSERT_EQ(v[0].size(), 5u);
    // The 0.5 × 0.3 mm pad centred on the stage gives a 100 × 60 px rectangle at (351, 239).
    EXPECT_NEAR(v[0][0], 351.0, 0.05);
    EXPECT_NEAR(v[0][1], 239.0, 0.05);
    EXPECT_NEAR(v[0][2], 100.0, 0.05);
    EXPECT_NEAR(v[0][3], 60.0, 0.05);
    // An upright ruler mark 4 px wide at column 357.2, and a lying one (window 400 × 60) at row 236.6.
    const auto upright = frame("mark", R"({"type":"trace","x1":100.031,"y1":78.5,"x2":100.031,"y2":81.5,"w":0.02})");
    r = run("zeta900-cli", "detect mark " + upright.string() + " --seed 357,240");
    EXPECT_EQ(r.code, 0) << r.err;
    v = numbers(r.out);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0][0], 357.2, 0.03);
    // The reported row is exactly the seed's own row.
    EXPECT_NEAR(v[0][1], 240.0, 1e-9);
    // The second line holds the angle, 90 for the upright mark.
    EXPECT_NEAR(v[1][0], 90.0, 0.05);
    const auto lying = frame("lying", R"({"type":"trace","x1":98.5,"y1":80.012,"x2":101.5,"y2":80.012,"w":0.02})");
    r = run("zeta900-cli", "detect mark " + lying.string() + " --seed 352,237 --window 0,200,30");
    EXPECT_EQ(r.code, 0) << r.err;
    v = numbers(r.out);
    ASSERT_EQ(v.size(), 2u);
    // y 80.012 mm maps to 239 − 2.4 = 236.6.
    EXPECT_NEAR(v[0][1], 236.6, 0.03);
    // For the lying mark the angle only has to be a multiple of 180.
    EXPECT_NEAR(std::remainder(v[1][0], 180.0), 0.0, 0.05);
    const auto arc = frame("arc", R"({"type":"hole","x":99.25,"y":80,"d":1.5})");
    r = run("zeta900-cli", "detect arc " + arc.string() + " --aid 150,40,100");
    EXPECT_EQ(r.code, 0) << r.err;
    v = numbers(r.out);
    ASSERT_EQ(v.size(), 1u);
    // The hole at x 99.25 mm with d 1.5 mm has its centre 150 px left of column 351, at 201, and a
    // radius of 150 px.
    EXPECT_NEAR(v[0][0], 201.0, 0.2);
    EXPECT_NEAR(v[0][2], 150.0, 0.2);
}

TEST_F(DetectCli, BadImagesAndUsage) {
    const fs::path junk = dir / "junk.bmp";
    // The file starts with the bitmap signature but holds no valid header.
    std::ofstream(junk) << "BM not really a bitmap";
    ToolRun r = run("zeta900-cli", "detect circle " + junk.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "fail\n");
    EXPECT_NE(r.err.find("junk.bmp"), std::string::npos);
    // A valid 24-bit bitmap of the wrong size.
    const fs::path small = dir / "small.bmp";
    {
        // Rows of a 24-bit bitmap are padded to four bytes: 10 px · 3 = 30 bytes, padded to 32.
        // The header is 54 bytes.
        const int w = 10, h = 10, row = 32, size = 54 + row * h;
        std::string b(static_cast<std::size_t>(size), '\0');
        auto put = [&](int at, int v, int n) {
            for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        // The header fields are little-endian: signature, file size at 2, pixel offset 54 at 10,
        // info header size 40 at 14, width and height at 18 and 22, one plane at 26, and 24 bits
        // per pixel at 28. The pixel bytes stay zero.
        b[0] = 'B';
        b[1] = 'M';
        put(2, size, 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, w, 4);
        put(22, h, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        std::ofstream(small, std::ios::binary) << b;
    }
    r = run("zeta900-cli", "detect levels " + small.string());
    EXPECT_EQ(r.code, 1);
    // The message names the image size the tool expects.
    EXPECT_NE(r.err.find("704 x 480"), std::string::npos) << r.err;
    // Giving no image at all is a usage error.
    r = run("zeta900-cli", "detect circle");
    EXPECT_EQ(r.code, 2);
    r = run("zeta900-cli", "detect edge " + junk.string());  // the window is required
    EXPECT_EQ(r.code, 2);
    // A seed needs exactly two numbers.
    r = run("zeta900-cli", "detect circle " + junk.string() + " --seed 1,2,3");
    EXPECT_EQ(r.code, 2);
}
