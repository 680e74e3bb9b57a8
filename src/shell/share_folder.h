#pragma once
// The share folder: what the program ships beside its binaries (language packs, demo scenes,
// tool-bar images). One lookup for every reader of it.
#include <filesystem>
#include <vector>

namespace z9 {

// Folders that may hold the share folder of binaries in `binDir`, most specific first:
// <bin>/../share (a build tree or an install prefix), <bin>/../../share (the source tree, beside a
// build folder), <bin>/../share/zeta900 (an installed layout).
std::vector<std::filesystem::path> shareFolderCandidates(const std::filesystem::path& binDir);
// The first candidate holding `sub` (a file or a folder), empty when none does.
std::filesystem::path findShared(const std::filesystem::path& binDir, const std::filesystem::path& sub);
// The folder of the running program's binary (empty when it cannot be told).
std::filesystem::path programBinDir();

}  // namespace z9
