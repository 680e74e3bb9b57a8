#pragma once
// The home folder holds what the machine program keeps beside itself: ZETA900.SYS, calibration and
// compensation files, DATA\ORG and DATA\REP, the autosave. Chosen by --home DIR, else
// $ZETA900_HOME, else ~/.local/share/zeta900.
#include <filesystem>
#include <string>

namespace z9 {

class HomeFolder {
public:
    HomeFolder() = default;
    explicit HomeFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // Resolves the folder from an explicit argument (may be empty), the environment and the default.
    static HomeFolder resolve(const std::string& explicitDir);

    // Creates the folder with CAL/, DATA/ORG/ and DATA/REP/ when missing. False with `error` set when
    // it cannot be created.
    bool ensure(std::string* error = nullptr) const;

    const std::filesystem::path& root() const { return root_; }
    // A file beside the program, given as the machine's relative path ("CAL\\ACSDataX.TXT").
    std::filesystem::path file(const std::string& relative) const;

private:
    std::filesystem::path root_;
};

}  // namespace z9
