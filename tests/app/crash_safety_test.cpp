// Crash safety of the file writes: zeta900-cli convert of a 100 000-record data file is killed with
// SIGKILL at random moments, most of them in the last part of the run where the file is written.
// The target file is always the old or the new one, never torn.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Starts `zeta900-cli convert IN -o OUT` with its output thrown away.
pid_t startConvert(const fs::path& in, const fs::path& out) {
    const std::string cli = std::string(Z9_BIN_DIR) + "/zeta900-cli";
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(cli.c_str(), cli.c_str(), "convert", in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// A data file of the current revision with `records` copies of one hole record.
std::string bigDataFile(int records) {
    const std::string fixture = readAll(std::string(Z9_TEST_DATA) + "/data/rev86.ORG");
    std::istringstream in(fixture);
    std::string line, head, hole;
    // The header and the original-data lines, then the first hole record.
    while (std::getline(in, line) && hole.empty()) {
        if (line.rfind("1,120,", 0) == 0) hole = line + "\n";
        else head += line + "\n";
    }
    std::string text = head;
    text.reserve(text.size() + hole.size() * static_cast<std::size_t>(records) + 8);
    for (int i = 0; i < records; ++i) text += hole;
    return text + "#END\n";
}

TEST(CrashSafety, KilledConvertLeavesTheOldOrTheNewFile) {
    const fs::path dir = fs::temp_directory_path() / ("z9-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path big = dir / "big.ORG", out = dir / "out.ORG";
    writeAll(big, bigDataFile(100000));

    // The new file and how long a whole run takes.
    auto t0 = Clock::now();
    pid_t pid = startConvert(big, out);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const double runMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string fresh = readAll(out);
    ASSERT_GT(fresh.size(), std::size_t{100000});
    ASSERT_NE(fresh.find("#END"), std::string::npos);

    const std::string old = readAll(std::string(Z9_TEST_DATA) + "/data/unmarked.ORG");
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> late(0.5, 1.1), early(0.0, 0.5);
    int sawOld = 0, sawNew = 0;
    constexpr int kKills = 16;
    for (int k = 0; k < kKills; ++k) {
        writeAll(out, old);
        const double at = runMs * (k % 4 == 0 ? early(rng) : late(rng));
        pid = startConvert(big, out);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(at * 1000)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string now = readAll(out);
        if (now == old) ++sawOld;
        else if (now == fresh) ++sawNew;
        else FAIL() << "kill " << k << " at " << at << " ms left a torn file of " << now.size() << " bytes";
    }
    EXPECT_EQ(sawOld + sawNew, kKills);
    std::printf("crash safety: run %.0f ms, %d kills left the old file, %d the new one\n", runMs, sawOld, sawNew);
    fs::remove_all(dir);
}

}  // namespace
