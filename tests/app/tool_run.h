#pragma once
// Runs one of the built tools (build/bin/NAME ARGS) as a user would and collects its exit code,
// standard output and standard error.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace z9::testing {

struct ToolRun {
    int code = -1;
    std::string out, err;
};

inline ToolRun runTool(const std::string& tool, const std::string& args) {
    const std::filesystem::path err =
        std::filesystem::temp_directory_path() / ("z9-tool-stderr-" + std::to_string(::getpid()) + ".txt");
    const std::string cmd = std::string(Z9_BIN_DIR) + "/" + tool + " " + args + " 2>" + err.string();
    ToolRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    std::error_code ec;
    std::filesystem::remove(err, ec);
    return r;
}

}  // namespace z9::testing
