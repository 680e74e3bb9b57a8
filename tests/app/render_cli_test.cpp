// zeta900-sim render run as a user would: the frame file, the truth lines, refused scenes and
// usage errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// code stays -1 unless the process exited normally.
struct CliRun {
    int code = -1;
    std::string out, err;
};

// Runs the simulator through the shell with stdout and stderr sent to pid-named temporary files,
// reads both back and deletes them; two calls in one process reuse the same file names.
CliRun runRender(const std::string& args) {
    const fs::path dir = fs::temp_directory_path();
    const std::string o = (dir / ("z9_render_out_" + std::to_string(::getpid()))).string();
    const std::string e = (dir / ("z9_render_err_" + std::to_string(::getpid()))).string();
    const std::string cmd = std::string(Z9_BIN_DIR) + "/zeta900-sim render " + args + " > " + o + " 2> " + e;
    const int rc = std::system(cmd.c_str());
    CliRun r;
    r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::stringstream so, se;
    so << std::ifstream(o).rdbuf();
    se << std::ifstream(e).rdbuf();
    r.out = so.str();
    r.err = se.str();
    fs::remove(o);
    fs::remove(e);
    return r;
}

}  // namespace

TEST(RenderCli, WritesTheFrameAndPrintsTheTruth) {
    const fs::path bmp = fs::temp_directory_path() / ("z9_render_" + std::to_string(::getpid()) + ".bmp");
    const std::string scene = std::string(Z9_SHARE_DIR) + "/scenes/demo.json";
    const CliRun r = runRender("--scene " + scene + " --x 120 --y 85 --cal 100 --bottom 255 --seed 3 --truth -o " + bmp.string());
    ASSERT_EQ(r.code, 0) << r.err;
    // A 54-byte header plus 704 × 480 pixels of 3 bytes each; 704 × 3 = 2112 is a multiple of 4,
    // so the rows carry no padding.
    EXPECT_EQ(fs::file_size(bmp), 54u + 704u * 480u * 3u);
    // The cross-circle target stands under the crosshair.
    EXPECT_NE(r.out.find("cross_circle 19 351.0000 239.0000 100.0000\n"), std::string::npos) << r.out;
    fs::remove(bmp);
}

TEST(RenderCli, RefusedScenesAndUsageErrors) {
    const fs::path dir = fs::temp_directory_path() / ("z9_render_bad_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "bad.json") << R"({"features": [{"type": "hole", "x": 1, "y": 1, "d": -0.5}]})";
    CliRun r = runRender("--scene " + (dir / "bad.json").string() + " --x 0 --y 0 -o " + (dir / "f.bmp").string());
    EXPECT_EQ(r.code, 1);
    // A scene error names the file, the feature's index and type, and the key that failed.
    EXPECT_NE(r.err.find("bad.json: features[0] (hole): \"d\" must be greater than 0"), std::string::npos) << r.err;
    // A refused scene must leave no frame file behind.
    EXPECT_FALSE(fs::exists(dir / "f.bmp"));
    // Missing --y is a usage error (2), even though the scene given would also be refused.
    r = runRender("--scene " + (dir / "bad.json").string() + " --x 0 -o " + (dir / "f.bmp").string());
    EXPECT_EQ(r.code, 2);
    // A calibration of 0 is likewise refused as usage, with exit code 2.
    r = runRender("--scene " + (dir / "bad.json").string() + " --x 0 --y 0 --cal 0 -o " + (dir / "f.bmp").string());
    EXPECT_EQ(r.code, 2);
    fs::remove_all(dir);
}
