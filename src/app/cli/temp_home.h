#pragma once
// A temporary home folder for a command run on the twin without --home, removed at the end.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace z9::app {

class TempHome {
public:
    explicit TempHome(const std::string& prefix = "zeta900-cli") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (char* p = ::mkdtemp(pattern.data())) path_ = p;
    }
    ~TempHome() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace z9::app
