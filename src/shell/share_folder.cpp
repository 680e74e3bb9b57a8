/*
 * Finds the share folder by trying fixed paths relative to the binary's folder, which it reads
 * from the Linux /proc/self/exe link.
 */
#include "shell/share_folder.h"

namespace z9 {

std::vector<std::filesystem::path> shareFolderCandidates(const std::filesystem::path& binDir) {
    return {binDir / ".." / "share", binDir / ".." / ".." / "share", binDir / ".." / "share" / "zeta900"};
}

std::filesystem::path findShared(const std::filesystem::path& binDir, const std::filesystem::path& sub) {
    for (const auto& dir : shareFolderCandidates(binDir)) {
        std::error_code ec;
        // Errors count as absent; an empty binDir makes the candidates relative to the working
        // folder.
        if (std::filesystem::exists(dir / sub, ec)) return (dir / sub).lexically_normal();
    }
    return {};
}

std::filesystem::path programBinDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace z9
