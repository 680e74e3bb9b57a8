/*
 * Finds the home folder from an argument, the environment or the default, creates its sub-folders
 * and maps the machine's backslash paths into it.
 */
#include "shell/home_folder.h"

#include <cstdlib>
#include <system_error>

namespace z9 {

HomeFolder HomeFolder::resolve(const std::string& explicitDir) {
    if (!explicitDir.empty()) return HomeFolder(std::filesystem::absolute(explicitDir));
    // An empty variable counts as unset, like a missing one.
    if (const char* env = std::getenv("ZETA900_HOME"); env && *env) return HomeFolder(std::filesystem::absolute(env));
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        // With neither variable set the folder lands under the working directory.
        base = std::filesystem::current_path();
    }
    return HomeFolder(base / "zeta900");
}

bool HomeFolder::ensure(std::string* error) const {
    std::error_code ec;
    // create_directories also makes any missing parents, root included, and succeeds when they
    // exist.
    for (const char* sub : {"CAL", "DATA/ORG", "DATA/REP"}) {
        std::filesystem::create_directories(root_ / sub, ec);
        if (ec) {
            if (error) *error = "Can't create the folder " + (root_ / sub).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::filesystem::path HomeFolder::file(const std::string& relative) const {
    std::string r = relative;
    // "CAL\\ACSDataX.TXT" becomes root/CAL/ACSDataX.TXT.
    for (char& c : r)
        if (c == '\\') c = '/';
    return root_ / r;
}

}  // namespace z9
