// zeta900-cli texts: the language packs without a window.
//   texts check PACK [--home DIR]            "missing N", then each default id PACK lacks
//   texts show ID [--pack PACK] [--home DIR]  one text, from PACK or the configured pack
//   texts packs [--home DIR]                  the language list in menu order
// PACK is a path or the file name of a pack found in the share folder or <home>/lang/.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "command_registry.h"
#include "shell/home_folder.h"
#include "shell/language_library.h"
#include "shell/share_folder.h"
#include "shell/system_config.h"
#include "shell/texts.h"

namespace {

using namespace z9;

// Looks in the share folder found from the program's directory and in the home folder's language
// folder.
std::vector<LanguageEntry> languages(const HomeFolder& home) {
    return findLanguages(languageFolders(programBinDir(), home.root()));
}

// The pack PACK names, read whole; null after a message on stderr.
std::shared_ptr<const LanguagePack> packOf(const std::vector<LanguageEntry>& list, const std::string& arg) {
    LanguageEntry entry;
    // An argument that names neither a file nor a found pack prints one line and gives null.
    if (!resolvePackArgument(list, arg, entry)) {
        std::fprintf(stderr, "%s: no such file or language pack\n", arg.c_str());
        return nullptr;
    }
    std::string error;
    auto pack = loadLanguageEntry(entry, &error);
    // A pack that resolves but fails to load also gives null, after the loader's error.
    if (!pack) std::fprintf(stderr, "%s\n", error.c_str());
    return pack;
}

int runTexts(int argc, char** argv) {
    CLI::App app{"Language packs: check one against the default pack, show a text, list the packs.", "texts"};
    // Exactly one of check, show or packs must be given.
    app.require_subcommand(1);
    // home is bound to the --home option of every subcommand, so whichever one was parsed fills
    // it.
    std::string home, packArg, showPack;
    int id = 0;
    auto* check = app.add_subcommand("check", "print 'missing N' and every default id the pack lacks");
    check->add_option("PACK", packArg, "a pack file, or the file name of a found pack")->required();
    check->add_option("--home", home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
    auto* show = app.add_subcommand("show", "print one text, with the fallback to the default pack");
    show->add_option("ID", id, "text id")->required();
    show->add_option("--pack", showPack, "a pack file or a found pack's file name (default: LanguageDLL:)");
    show->add_option("--home", home, "home folder");
    auto* packs = app.add_subcommand("packs", "list the packs: file, name, font, character set");
    packs->add_option("--home", home, "home folder");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    const HomeFolder folder = HomeFolder::resolve(home);
    const auto list = languages(folder);

    if (check->parsed()) {
        const auto pack = packOf(list, packArg);
        if (!pack) return app::kExitRefused;
        std::string out;
        int missing = 0;
        // Goes over the default pack's ids; each one the checked pack lacks is counted and listed
        // with its escaped default text. The list is buffered because the count must be printed
        // first.
        for (const auto& [i, t] : defaultPack().texts) {
            if (pack->texts.count(i)) continue;
            ++missing;
            out += std::to_string(i) + "\t" + escapePackText(t) + "\n";
        }
        std::printf("missing %d\n", missing);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return app::kExitOk;
    }
    if (show->parsed()) {
        std::shared_ptr<const LanguagePack> pack;
        if (!showPack.empty()) {
            pack = packOf(list, showPack);
            if (!pack) return app::kExitRefused;
        } else {
            SystemConfig config;
            // The result is ignored: without a readable configuration the defaults stand and the
            // pack is chosen from them.
            readSystemConfig(folder.file(kConfigFileName), config, nullptr);
            const int i = matchLanguage(list, config.languageDll);
            std::string error;
            // matchLanguage gives -1 for no match; then no load is tried and error stays empty.
            if (i >= 0) pack = loadLanguageEntry(list[static_cast<std::size_t>(i)], &error);
            if (!pack) {
                // The fallback is silent when nothing matched; a message appears only if a matched
                // pack failed to load.
                if (!error.empty()) std::fprintf(stderr, "%s (the default pack is used)\n", error.c_str());
                // An empty entry loads the default pack.
                pack = loadLanguageEntry(LanguageEntry{}, nullptr);
            }
        }
        // An id present in either pack is printable, because textFrom falls back to the default
        // pack.
        if (!pack->texts.count(id) && !defaultPack().texts.count(id)) {
            std::fprintf(stderr, "texts show: no text has the id %d\n", id);
            return app::kExitRefused;
        }
        std::printf("%s\n", textFrom(*pack, id).c_str());
        return app::kExitOk;
    }
    (void)packs;
    for (const auto& e : list)
        std::printf("%s\t%s\t%s\t%s\n", e.file.c_str(), e.info.name.c_str(), e.info.font.c_str(), e.info.charset.c_str());
    return app::kExitOk;
}

const app::Registrar reg{{"texts", "language packs (texts check PACK | show ID [--pack PACK] | packs; --home DIR)", runTexts}};

}  // namespace
