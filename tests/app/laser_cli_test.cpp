// zeta900-cli laser on the twin, end to end: teaching and running on the paste deposits of a tilted
// board against the truth computed here from the scene, four base points on a tilted board, COA
// files, refusals and exit codes; a python3-serial client reads gauge frames from zeta900-sim.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using z9::testing::runTool;

// The scene's board: 500 µm at (100, 80) mm, tilted 1 µm/mm in x and −0.5 µm/mm in y.
double board(double xMm, double yMm) { return 500.0 + 1.0 * (xMm - 100.0) - 0.5 * (yMm - 80.0); }

// A paste deposit: its centre and its height above the board.
struct Deposit {
    double x, y, h;  // mm, mm, µm
};
const Deposit kDeposits[] = {{102, 82, 120}, {104, 82, 130}, {112, 90, 95}, {113, 90, 150}};

// Returns the height of the last deposit whose 1 × 1 mm square holds the point, else 0. For
// example, pasteAt(104, 82) = 130 and pasteAt(103, 82) = 0.
double pasteAt(double xMm, double yMm) {
    double h = 0;
    for (const auto& d : kDeposits)
        if (std::abs(xMm - d.x) <= 0.5 && std::abs(yMm - d.y) <= 0.5) h = d.h;
    return h;
}

class LaserCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name in the directory keeps the tests of one process apart.
        dir = fs::temp_directory_path() / ("z9-laser-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string features;
        for (const auto& d : kDeposits) {
            if (!features.empty()) features += ",\n";
            // Each deposit becomes a 1 × 1 mm paste feature, the same square pasteAt tests.
            features += "{\"type\": \"paste\", \"x\": " + std::to_string(d.x) + ", \"y\": " + std::to_string(d.y) +
                        ", \"w\": 1.0, \"h\": 1.0, \"height_um\": " + std::to_string(d.h) + "}";
        }
        // Noise is 0.5 µm with a fixed seed, and the tilt matches board().
        scene = writeScene("scene.json", 4, R"("noise_um": 0.5, "seed": 5, "board_tilt_um_per_mm": [1.0, -0.5])", features);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Builds a scene with the machine type, motion limits and the given laser settings. The
    // refusals below use type 3 and "fitted": false.
    std::string writeScene(const std::string& name, int type, const std::string& laser, const std::string& features = "") {
        const fs::path p = dir / name;
        std::ofstream(p) << R"({"machine": {"type": )" << type
                         << R"(, "speed_mm_s": 300, "accel_mm_s2": 3000, "laser": {)" << laser
                         << R"(}}, "features": [)" << features << "]}";
        return p.string();
    }
    std::string file(const std::string& name, const std::string& text = "") {
        const fs::path p = dir / name;
        if (!text.empty()) std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Each run in a fresh temporary home: a home written by an earlier run carries its saved
    // link time-outs, which a loaded test machine may not meet at start-up.
    std::string home() const { return ""; }
    // Splits the output into lines of whitespace-separated words.
    static std::vector<std::vector<std::string>> lines(const std::string& out) {
        std::vector<std::vector<std::string>> r;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream w(line);
            std::vector<std::string> words;
            std::string word;
            while (w >> word) words.push_back(word);
            r.push_back(words);
        }
        return r;
    }
    fs::path dir;
    std::string scene;
};

TEST_F(LaserCli, ReadIsTheSceneHeight) {
    const auto r = runTool("zeta900-cli", "laser read --simulate " + scene + " --at 104,82 --unit mm --truth" + home());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto l = lines(r.out);
    ASSERT_EQ(l.size(), 2u) << r.out;
    EXPECT_EQ(l[1][0], "truth");
    // The truth is board(104, 82) + 130 = 503 + 130 = 633 µm. The measured value carries noise, so
    // it only needs to be within 2 µm.
    EXPECT_NEAR(std::stod(l[1][2]), board(104, 82) + 130, 1e-6);
    EXPECT_NEAR(std::stod(l[0][1]), board(104, 82) + 130, 2.0);
}

TEST_F(LaserCli, TeachAndRunOnTheDepositsOfATiltedBoard) {
    // Two groups, each a base followed by its points.
    const std::string plan = file("plan.txt",
                                  "base 101 82\npoint 102 82\npoint 104 82\n"
                                  "base 111.5 89\npoint 112 90\npoint 113 90\n");
    auto r = runTool("zeta900-cli", "laser teach --simulate " + scene + " --unit mm --plan " + plan + " -o " +
                                        file("t.LTD") + home());
    ASSERT_EQ(r.code, 0) << r.err;
    auto l = lines(r.out);
    ASSERT_EQ(l.size(), 6u) << r.out;
    EXPECT_EQ(l[0][4], "base");
    // Points get "-" in the status column, while bases get "base".
    EXPECT_EQ(l[1][4], "-");
    // Base reference and point: the thickness is the paste plus the board's rise between them.
    const double expect1 = board(102, 82) + 120 - board(101, 82);
    // The expected value is board(102, 82) + 120 − board(101, 82) = 501 + 120 − 500 = 121 µm.
    EXPECT_NEAR(std::stod(l[1][3]), expect1, 2.0);

    r = runTool("zeta900-cli", "laser run " + file("t.LTD") + " --simulate " + scene + " --unit mm --delay-ms 0 -o " +
                                   file("m.LMD") + " --coa " + file("a.COA") + " --truth" + home());
    ASSERT_EQ(r.code, 0) << r.err;
    l = lines(r.out);
    std::map<int, double> truth;
    std::vector<std::vector<std::string>> rows;
    // Truth lines go into a map keyed by row number, and the group and rows summary lines are set
    // aside. Everything else is a measurement row.
    for (const auto& w : l)
        if (w[0] == "truth") truth[std::stoi(w[1])] = std::stod(w[3]);
        else if (w[0] != "group" && w[0] != "rows") rows.push_back(w);
    ASSERT_EQ(rows.size(), 6u) << r.out;
    double baseTruth = 0;
    for (const auto& w : rows) {
        const int n = std::stoi(w[0]);
        const double x = std::stod(w[1]), y = std::stod(w[2]), v = std::stod(w[3]);
        const double heightTruth = board(x, y) + pasteAt(x, y);
        EXPECT_NEAR(truth[n], heightTruth, 1e-6) << "the twin's own truth is the scene's";
        // A base reports its absolute height; each following point reports its height above the
        // latest base.
        if (w[4] == "base") {
            baseTruth = heightTruth;
            EXPECT_NEAR(v, heightTruth, 2.0);
        } else {
            EXPECT_EQ(w[4], "-");
            EXPECT_NEAR(v, heightTruth - baseTruth, 2.0) << "row " << n;
        }
    }
    // The summary reads 6 of 6 rows, none NG.
    EXPECT_EQ(l.back(), (std::vector<std::string>{"rows", "6/6", "ng", "0"}));
    // The group line for 01 sits third from the end, with 2 as its sixth word.
    EXPECT_EQ(l[l.size() - 3][0], "group");
    EXPECT_EQ(l[l.size() - 3][1], "01");
    EXPECT_EQ(l[l.size() - 3][5], "2");
    std::ifstream coa(dir / "a.COA");
    std::string coaText((std::istreambuf_iterator<char>(coa)), {});
    EXPECT_EQ(coaText.substr(0, 7), "A\n1\nHOU");
    // The COA file has six lines.
    EXPECT_EQ(std::count(coaText.begin(), coaText.end(), '\n'), 6);

    // The COA of two measurement files.
    fs::copy_file(dir / "m.LMD", dir / "m2.LMD");
    r = runTool("zeta900-cli", "laser coa " + file("m.LMD") + " " + file("m2.LMD") + " -o " + file("b.COA"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Two files of two groups each give 4 values in one block.
    EXPECT_EQ(r.out, "values 4 blocks 1\n");
}

TEST_F(LaserCli, LayersAndTheAcceptanceWindow) {
    const std::string basic = file("basic.dat",
                                   "LaserBase: 0\nLaserSoild: 0.13\nLaserTolerance: 0.02\n"
                                   "LaserCompensationHigh: 0\nLaserCompensation: 0\n#END\n");
    const std::string plan = file("plan.txt", "base 101 82\npoint 102 82\npoint 104 82\nbase 112 89\npoint 112 90\n");
    auto r = runTool("zeta900-cli", "laser teach --simulate " + scene + " --unit mm --basic " + basic + " --plan " +
                                        plan + " -o " + file("t.LTD") + home());
    ASSERT_EQ(r.code, 0) << r.err;
    auto l = lines(r.out);
    ASSERT_EQ(l.size(), 5u) << r.out;
    EXPECT_EQ(l[1][4], "OK");       // ≈ 121
    EXPECT_EQ(l[2][4], "OK");       // ≈ 133
    EXPECT_EQ(l[4][4], "dropped");  // ≈ 96: outside 110–150
    r = runTool("zeta900-cli", "laser run " + file("t.LTD") + " --simulate " + scene + " --unit mm --delay-ms 0 --layers 2 -o " +
                                   file("l.LMM") + " --basic " + basic + home());
    ASSERT_EQ(r.code, 0) << r.err;
    l = lines(r.out);
    // Group 01 has a base and two points, and group 02 loses its dropped point, so 3 + 1 = 4 rows.
    EXPECT_EQ(l.back(), (std::vector<std::string>{"rows", "4/4", "ng", "0"}));  // group 02 kept its base only
    std::ifstream lmm(dir / "l.LMM", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(lmm)), {});
    // The layer count is written into the output file.
    EXPECT_NE(text.find("TotalLayers: 2\n"), std::string::npos);
}

TEST_F(LaserCli, FourBasePointsOnATiltedBoard) {
    // 30 × 30 mm around the deposits, board tilted 1 µm/mm; points inside, outside and near a base.
    const std::string flat = writeScene("tilted.json", 4, R"("board_tilt_um_per_mm": [1.0, 1.0])",
                                        R"({"type": "paste", "x": 112, "y": 90, "w": 1, "h": 1, "height_um": 95},
                                           {"type": "paste", "x": 135, "y": 118, "w": 1, "h": 1, "height_um": 80})");
    const auto r = runTool("zeta900-cli", "laser four-base --simulate " + flat +
                                              " --unit mm --base 100,80 --base 130,80 --base 130,110 --base 100,110"
                                              " --at 112,90 --at 135,118 --at 101,81 --truth -o " +
                                              file("f.LMD") + home());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto l = lines(r.out);
    // Four base lines come first, then a measurement line and a truth line for each of the three
    // points.
    ASSERT_EQ(l.size(), 10u) << r.out;
    // The bases are not listed in the order given: base 1 is (100, 110).
    EXPECT_EQ(l[0], (std::vector<std::string>{"base", "1", "100.000", "110.000", "530.000"}));
    EXPECT_EQ(l[1][3], "80.000");
    for (std::size_t i = 4; i < 10; i += 2) {
        EXPECT_EQ(l[i + 1][0], "truth");
        // Each point's value must be within 2 µm of its truth line.
        EXPECT_NEAR(std::stod(l[i][3]), std::stod(l[i + 1][3]), 2.0) << r.out;
    }
    EXPECT_EQ(l[4][4], "interp");
    EXPECT_EQ(l[6][4], "interp");  // outside the bases
    // The point at (135, 118) lies outside the bases, yet interpolation still gives the 80 µm
    // paste height within 2 µm.
    EXPECT_NEAR(std::stod(l[6][3]), 80.0, 2.0);
    EXPECT_EQ(l[8][4], "base2");   // within 1.5 mm of the bottom-left base: its height, 2 µm tilt stays
}

TEST_F(LaserCli, BasesTooCloseGive6020) {
    // Two pairs of bases sit at x 100 and 100.05 mm, so all four lie within 0.05 mm of one line.
    const auto r = runTool("zeta900-cli", "laser four-base --simulate " + scene +
                                              " --unit mm --base 100,110 --base 100,80 --base 100.05,100 --base 100.05,70"
                                              " --at 115,95" + home());
    EXPECT_EQ(r.code, 1);
    // The point's row ends with "-" in place of a value, followed by 6020.
    EXPECT_EQ(lines(r.out).back(), (std::vector<std::string>{"01", "115.000", "95.000", "-", "6020"}));
}

TEST_F(LaserCli, CoaKeepsTheFirst96Values) {
    std::string lmd = "#x\nTeachingFile:  t.LTD\nTotalRecords: 200\n#Start\n";
    char buf[64];
    int n = 0;
    for (int g = 1; g <= 99; ++g)
        for (int p = 0; p < 2; ++p) {
            // 99 groups of two rows make 198 lines, with row numbers 1 to 198. The value for group
            // g is 0.(1000 + g).
            std::snprintf(buf, sizeof buf, "LMD%05d --> %02d%02d   0.%04d\n", ++n, g, p, 1000 + g);
            lmd += buf;
        }
    lmd += "#END\n";
    const auto r = runTool("zeta900-cli", "laser coa " + file("big.LMD", lmd) + " -o " + file("c.COA"));
    ASSERT_EQ(r.code, 0) << r.err;
    // The tool keeps one value per group: 96 kept in 12 blocks of 8, and 99 − 96 = 3 left out.
    EXPECT_EQ(r.out, "values 96 blocks 12\n");
    EXPECT_NE(r.err.find("left out 3"), std::string::npos) << r.err;
}

TEST_F(LaserCli, RefusalsAndExitCodes) {
    struct Case {
        const char* name;
        std::string args;
        int code;
        std::string err;
    } cases[] = {
        {"no subcommand", "laser", 2, "usage"},
        {"no machine", "laser read --at 1,2", 2, "--simulate"},
        {"bad --at", "laser read --simulate " + scene + " --at 1", 2, "X,Y"},
        {"bad teaching file", "laser run " + file("bad.LTD", "#\nLTD00001 --> 0101  1  2\n") + " --simulate " + scene, 1,
         "bad.LTD:2: the first entry must be a base"},
        {"missing teaching file", "laser run " + (dir / "none.LTD").string() + " --simulate " + scene, 1, "Can't open this file."},
        {"machine type 3", "laser read --simulate " + writeScene("t3.json", 3, "") + " --at 1,2", 1, "machine type 3"},
        {"gauge not fitted", "laser read --simulate " + writeScene("nf.json", 4, R"("fitted": false)") + " --at 100000,80000", 1,
         "Laster isn't ready yet. Please check power and connection."},
        {"bad plan", "laser teach --simulate " + scene + " --plan " + file("p.txt", "base 1\n") + " -o " + file("x.LTD"), 1, "p.txt:1"},
        {"no files for coa", "laser coa " + (dir / "a.LMD").string() + " -o " + file("c.COA"), 1, ""},
    };
    // Each case checks the exit code and a piece of stderr; an empty expected piece matches any
    // stderr.
    for (const auto& c : cases) {
        const auto r = runTool("zeta900-cli", c.args);  // each in a fresh temporary home
        EXPECT_EQ(r.code, c.code) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
}

struct SimProcess {
    pid_t pid = -1;
    FILE* out = nullptr;
    // Holds the text after "aux " on one of the simulator's first two output lines.
    std::string aux;
    // Starts the simulator with its stdout on a pipe, then reads its first lines.
    explicit SimProcess(const std::string& args) {
        int fds[2];
        // If the pipe fails, pid stays -1 and aux stays empty, which the test's check on aux
        // catches.
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            // The pipe's write end has become the child's stdout. "exec" inside the shell makes
            // the simulator replace the shell, so pid is the simulator's own and SIGTERM reaches
            // it. _exit(127) ends the child if execl itself fails, without running exit handlers.
            const std::string cmd = std::string(Z9_BIN_DIR) + "/zeta900-sim " + args;
            ::execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        out = ::fdopen(fds[0], "r");
        char line[256];
        // At most two lines are read, so the constructor returns once the simulator has printed
        // them; another fgets would block while it runs.
        for (int i = 0; i < 2 && std::fgets(line, sizeof line, out); ++i) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            if (s.rfind("aux ", 0) == 0) aux = s.substr(4);
        }
    }
    ~SimProcess() {
        // Terminate the simulator, then reap it so no zombie remains.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int st = 0;
            ::waitpid(pid, &st, 0);
        }
        // Closing the FILE also closes the pipe's read end.
        if (out) std::fclose(out);
    }
};

TEST_F(LaserCli, PythonSerialReadsGaugeFramesFromTheSimulator) {
    SimProcess sim("serve --scene " + writeScene("serve.json", 4, R"("zero_um": -42)"));
    ASSERT_FALSE(sim.aux.empty());
    // The script opens the device path the simulator printed, at 9600 baud with a 0.5 s timeout.
    // It prints the first reply's length, its first 12 characters and the text after byte 14. It
    // then prints whether bytes 12–13 are the hex XOR of the first 12, how many bytes the second
    // command returns, and the one-byte reply to the third.
    const std::string script = R"PY(
import serial, sys
a = serial.Serial(sys.argv[1], 9600, timeout=0.5)
a.write(b'@00RX4A*\r'); f = a.read_until(b'\r'); print(len(f), f[:12].decode(), f[14:].decode().strip())
x = 0
for b in f[:12]: x ^= b
print(f[12:14].decode() == '%02X' % x)
a.write(b'@00RX9Z*\r'); print(len(a.read(16)))
a.write(b'A\x40\x0d'); print(a.read(1).decode())
)PY";
    std::string py = "/usr/bin/python3";
    // Falls back to python3 on PATH when /usr/bin has none.
    if (!fs::exists(py)) py = "python3";
    // The quoted here-document delimiter keeps the shell from expanding anything in the script,
    // and the surrounding double quotes pass it as one argument to -c. 2>&1 puts Python's errors
    // into out so they show in a failed comparison.
    const std::string cmd = py + " -c \"$(cat <<'EOF'\n" + script + "\nEOF\n)\" " + sim.aux + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    // The expected output is a 16-byte reply, a matching checksum, nothing within the timeout for
    // the second command, and "*" for the third.
    EXPECT_EQ(out, "16 @00RX00F0042 *\nTrue\n0\n*\n");
}

}  // namespace
