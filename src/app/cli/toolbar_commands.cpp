// zeta900-cli toolbar show [--home DIR]: the tool bar ToolButton.TXT of the home gives, left to right,
// "pos<TAB>image<TAB>id<TAB>menu item" per button and "pos<TAB>divider" per divider.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "command_registry.h"
#include "shell/home_folder.h"
#include "shell/tool_buttons.h"

namespace {

// Reads the tool bar file of the resolved home and prints one line per entry in file order.
int runToolbar(int argc, char** argv) {
    CLI::App app{"The tool bar of the home folder (ToolButton.TXT).", "toolbar"};
    app.require_subcommand(1);
    std::string home;
    auto* show = app.add_subcommand("show", "print the buttons from left to right");
    show->add_option("--home", home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? z9::app::kExitOk : z9::app::kExitUsage;
    }
    const z9::HomeFolder folder = z9::HomeFolder::resolve(home);
    const auto read = z9::readToolButtonFile(folder.file(z9::kToolButtonFileName));
    // When the file cannot be read, the built-in bar for a missing file is printed instead.
    const auto buttons = read ? *read : z9::missingFileToolBar();
    // Positions are 1-based and count dividers as well as buttons.
    int pos = 1;
    for (const auto& b : buttons) {
        if (b.divider())
            std::printf("%d\tdivider\n", pos);
        else
            std::printf("%d\t%d\t%d\t%s\n", pos, b.image, b.id, std::string(z9::toolImageItem(b.image)).c_str());
        ++pos;
    }
    return z9::app::kExitOk;
}

const z9::app::Registrar reg{{"toolbar", "show the tool bar (toolbar show [--home DIR])", runToolbar}};

}  // namespace
