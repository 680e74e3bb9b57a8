#pragma once
// A tiny registry for the command-line tools: each file in cli/ (or sim/) registers the commands it
// implements with a static Registrar, so adding a command never touches main().
#include <functional>
#include <string>
#include <vector>

namespace z9::app {

// Exit codes shared by every command: 0 success, 1 refused input, 2 usage error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    std::string name;     // first word on the command line, e.g. "config" or "detect"
    std::string summary;  // one line for the usage text
    // Receives the words after the command name; argv[0] is "<tool> <name>".
    std::function<int(int argc, char** argv)> run;
};

std::vector<Command>& commands();

struct Registrar {
    explicit Registrar(Command c) { commands().push_back(std::move(c)); }
};

// Looks up argv[1] and runs it; prints the usage text for an unknown or missing command.
int dispatch(const std::string& tool, int argc, char** argv);

}  // namespace z9::app
