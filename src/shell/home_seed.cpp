/*
 * Prepares the home folder and, only when it was new, writes the configuration and optional
 * calibration files into it, returning what happened rather than showing it.
 */
#include "shell/home_seed.h"

#include <filesystem>
#include <system_error>

#include "shell/atomic_file.h"

namespace z9 {

namespace {

// Absent, or a folder with nothing in it.
bool isNewFolder(const std::filesystem::path& root) {
    std::error_code ec;
    // A failing existence check counts as not new, so nothing is seeded over a folder that could
    // not be inspected.
    if (!std::filesystem::exists(root, ec)) return !ec;
    if (!std::filesystem::is_directory(root, ec)) return false;
    return std::filesystem::is_empty(root, ec) && !ec;
}

}  // namespace

HomeSeedOutcome prepareHomeFolder(const HomeFolder& home, const SystemConfig& config,
                                  const std::optional<CcdCalibration>& calibration) {
    HomeSeedOutcome out;
    // Checked before ensure(), which would make even a new folder non-empty with its sub-folders.
    const bool fresh = isNewFolder(home.root());
    if (!home.ensure(&out.error)) return out;
    out.ready = true;
    if (!fresh) return out;
    out.seeded = true;
    // Shared by both writes; each error is copied out right after its own write.
    std::string why;
    const auto configPath = home.file(kConfigFileName);
    out.wroteConfig = writeFileAtomic(configPath, formatSystemConfig(config), &why);
    if (!out.wroteConfig) out.error = configPath.string() + ": " + why;
    if (calibration) {
        const auto calPath = home.file(kCcdCalibrationFileName);
        out.wroteCalibration = writeFileAtomic(calPath, formatCcdCalibration(*calibration), &why);
        // The first error is kept, so a config failure is not overwritten by a calibration
        // failure.
        if (!out.wroteCalibration && out.error.empty()) out.error = calPath.string() + ": " + why;
    }
    return out;
}

}  // namespace z9
