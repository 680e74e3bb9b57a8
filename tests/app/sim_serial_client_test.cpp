// An independent serial client (python3-serial) talks to zeta900-sim and gets the protocol's answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Falls back to whatever python3 is found on PATH when neither system path exists.
std::string python() {
    // The system interpreter carries python3-serial; a user-installed python3 may not.
    for (const char* p : {"/usr/bin/python3", "/bin/python3"})
        if (std::filesystem::exists(p)) return p;
    return "python3";
}

// Starts zeta900-sim with its stdout on a pipe, then reads at most its first two lines for the
// "controller " and "aux " device paths; either stays empty if that line is missing. The
// destructor sends SIGTERM and reaps the process.
struct SimProcess {
    pid_t pid = -1;
    FILE* out = nullptr;
    std::string controller, aux;
    explicit SimProcess(const std::string& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            // The exec prefix makes the shell replace itself with the simulator, so pid and the
            // SIGTERM in the destructor reach the simulator itself.
            const std::string cmd = std::string(Z9_BIN_DIR) + "/zeta900-sim " + args;
            ::execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        out = ::fdopen(fds[0], "r");
        std::array<char, 256> line{};
        // Only two lines are read; anything more the simulator prints stays in the pipe.
        for (int i = 0; i < 2 && std::fgets(line.data(), line.size(), out); ++i) {
            std::string s(line.data());
            if (!s.empty() && s.back() == '\n') s.pop_back();
            if (s.rfind("controller ", 0) == 0) controller = s.substr(11);
            if (s.rfind("aux ", 0) == 0) aux = s.substr(4);
        }
    }
    ~SimProcess() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int st = 0;
            ::waitpid(pid, &st, 0);
        }
        if (out) std::fclose(out);
    }
};

// Returns the command's stdout; status gets the exit code, or -1 if it did not exit normally, and
// stays untouched if popen fails.
std::string run(const std::string& cmd, int* status = nullptr) {
    std::string result;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return result;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) result += buf.data();
    const int st = ::pclose(p);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return result;
}

}  // namespace

TEST(SimSerialClient, PythonSerialGetsTheControllerAnswers) {
    SimProcess sim("--machine-type 6 --speed 500");
    ASSERT_FALSE(sim.controller.empty());
    ASSERT_FALSE(sim.aux.empty());
    // counts reads 24-bit big-endian signed values after the first byte, so 0x01 0x86 0xA0 gives
    // 100000, and ok checks that the first byte equals the sum of the rest modulo 256. The move
    // from 100000,80000 by +1000,−2000 ends at 101000 78000.
    const std::string script = R"PY(
import serial, sys, time
c = serial.Serial(sys.argv[1], 9600, timeout=1)
a = serial.Serial(sys.argv[2], 9600, timeout=1)
def counts(f):
    v = [(f[o] << 16) | (f[o + 1] << 8) | f[o + 2] for o in range(1, len(f), 3)]
    return [x - (1 << 24) if x & 0x800000 else x for x in v]
def ok(f):
    return f[0] == sum(f[1:]) % 256
c.write(b'C'); print('echo', c.read(1).decode())
c.write(b'T'); f = c.read(10); print('T', len(f), ok(f), *counts(f))
c.write(b'R'); f = c.read(7); print('R', len(f), ok(f), *counts(f))
c.write(b'G+001000  -002000\r')
reports = 0
while True:
    b = c.read(1)
    if b == b'*' or not b: break
    if b == b'R':
        f = c.read(7); reports += ok(f)
print('end', b.decode(), reports > 0)
c.write(b'T'); f = c.read(10); print('T', *counts(f))
c.write(b'L+000250\r'); print('z', c.read(1).decode())
c.write(b'I\x80'); print('bottom', c.read(1).decode())
a.write(b'A\x80\x40'); print('top', a.read(1).decode())
a.write(b'G\x05'); print('sections', a.read(1).decode())
c.write(b'H'); c.timeout = 5; print('home', c.read(1).decode())
c.write(b'T'); f = c.read(10); print('T', *counts(f))
)PY";
    int status = -1;
    // The heredoc inside $(...) hands the script to Python without shell expansion, and 2>&1 puts
    // any Python error into out for the assertion message.
    const std::string out =
        run(python() + " -c \"$(cat <<'EOF'\n" + script + "\nEOF\n)\" " + sim.controller + " " + sim.aux + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out,
              "echo C\n"
              "T 10 True 100000 80000 0\n"
              "R 7 True 100000 80000\n"
              "end * True\n"
              "T 101000 78000 0\n"
              "z *\n"
              "bottom *\n"
              "top *\n"
              "sections *\n"
              "home *\n"
              "T 0 0 0\n");
}

TEST(SimSerialClient, CliReadsMovesAndHomesThroughThePty) {
    SimProcess sim("--machine-type 4 --speed 500");
    ASSERT_FALSE(sim.controller.empty());
    const std::string cli = std::string(Z9_BIN_DIR) + "/zeta900-cli ";
    const std::string home = " --home " + (std::filesystem::temp_directory_path() / "z9-cli-link-home").string();
    int status = -1;
    // Position prints x, y and z with three decimals.
    EXPECT_EQ(run(cli + "position --port " + sim.controller + home, &status), "100000.000 80000.000 0.000\n");
    EXPECT_EQ(status, 0);
    // The target 123456.7, 65432.1 is reported back as 123457, 65432, rounded to whole units.
    EXPECT_EQ(run(cli + "move --port " + sim.controller + home + " 123456.7 65432.1", &status),
              "4\n123457.000 65432.000 0.000\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run(cli + "home --port " + sim.controller + home, &status), "Go home O.K.\n0.000 0.000 0.000\n");
    EXPECT_EQ(status, 0);
    // A port that does not exist must make the CLI exit with code 1.
    run(cli + "position --port /dev/z9-missing" + home + " 2>&1", &status);
    EXPECT_EQ(status, 1);
}
