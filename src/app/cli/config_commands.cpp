// zeta900-cli config show [--home DIR]: the system configuration as the program reads it, printed
// exactly as the program would write it back (defaults where the file lacks a key).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "command_registry.h"
#include "shell/home_folder.h"
#include "shell/pass_code.h"
#include "shell/system_config.h"

namespace {

// Two subcommands share one parser and exactly one must be given; passcode is handled first and
// returns, so reaching the home folder code means show was parsed.
int runConfig(int argc, char** argv) {
    CLI::App app{"Shows the system configuration (ZETA900.SYS) of the home folder.", "config"};
    std::string home;
    app.require_subcommand(1);
    auto* show = app.add_subcommand("show", "print the configuration as it would be written back");
    show->add_option("--home", home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
    std::string code;
    auto* pass = app.add_subcommand("passcode", "print the scrambled form of a pass code for the "
                                                "Pass_Default: / Pass_Master: lines of ZETA900.SYS");
    pass->add_option("CODE", code, "eight digits or letters")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? z9::app::kExitOk : z9::app::kExitUsage;
    }
    if (pass->parsed()) {
        if (!z9::isValidPassCode(code)) {
            // A code that parsed but is not a valid pass code returns kExitRefused, not the usage
            // code.
            std::fprintf(stderr, "config passcode: a pass code is eight digits or letters\n");
            return z9::app::kExitRefused;
        }
        std::printf("%s\n", z9::scramblePassCode(code).c_str());
        return z9::app::kExitOk;
    }
    const z9::HomeFolder folder = z9::HomeFolder::resolve(home);
    const auto path = folder.file(z9::kConfigFileName);
    z9::SystemConfig config;
    // A failed read still prints: the configuration keeps its defaults where the file gave no
    // value, and the warning goes to stderr so stdout holds only the formatted text.
    if (!z9::readSystemConfig(path, config, nullptr))
        std::fprintf(stderr, "%s: %s (defaults shown)\n", path.string().c_str(), z9::kConfigFileMessage);
    const std::string text = z9::formatSystemConfig(config);
    // fwrite sends the formatted text as is, adding no newline of its own.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return z9::app::kExitOk;
}

const z9::app::Registrar reg{{"config", "show the system configuration (config show [--home DIR]; config passcode CODE)", runConfig}};

}  // namespace
