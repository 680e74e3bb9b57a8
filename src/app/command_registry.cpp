/*
 * Holds the process-wide list of commands and runs the one named on the command line. Each command
 * file adds its entry from a static Registrar before main runs, so main only calls dispatch.
 * dispatch checks argv[1] against the names in registration order and hands the matching command
 * an argument vector rebuilt without the command word. A missing, unknown or help word prints the
 * usage text, with the commands sorted by name.
 */
#include "command_registry.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace z9::app {

std::vector<Command>& commands() {
    // A function-local static is constructed on first use, so a Registrar in another file can push
    // into it during static initialisation whatever the order in which the files are initialised.
    static std::vector<Command> all;
    return all;
}

static void printUsage(const std::string& tool, std::FILE* out) {
    std::fprintf(out, "usage: %s <command> [options] <inputs>\n\ncommands:\n", tool.c_str());
    // The list is copied, so the sort only orders the usage text and leaves the registry in
    // registration order.
    auto list = commands();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const auto& c : list) std::fprintf(out, "  %-12s %s\n", c.name.c_str(), c.summary.c_str());
    std::fprintf(out, "\n'%s <command> --help' shows a command's options.\n", tool.c_str());
}

int dispatch(const std::string& tool, int argc, char** argv) {
    if (argc < 2) {
        printUsage(tool, stderr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(tool, stdout);
        return kExitOk;
    }
    for (const auto& c : commands()) {
        if (c.name == name) {
            // argv[0] becomes "<tool> <name>" so the command's own usage and help show both words;
            // label must live until the call returns because args points into it.
            std::string label = tool + " " + name;
            std::vector<char*> args;
            args.push_back(label.data());
            for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
            // The trailing null mirrors a real argv; the count passed on leaves it out, so "tool
            // cmd -x" gives argc 2 with args {"tool cmd", "-x"}.
            args.push_back(nullptr);
            return c.run(static_cast<int>(args.size()) - 1, args.data());
        }
    }
    std::fprintf(stderr, "%s: unknown command '%s'\n", tool.c_str(), name.c_str());
    printUsage(tool, stderr);
    return kExitUsage;
}

}  // namespace z9::app
