#include "station/simulation.h"

namespace z9 {

sim::Scene loadSimulationScene(const std::string& given, const std::vector<std::filesystem::path>& search) {
    if (!given.empty()) return sim::loadScene(given);
    for (const auto& p : search) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return sim::loadScene(p);
    }
    return emptyBoard();
}

sim::Scene emptyBoard() { return sim::parseScene(R"({"features": []})", "(empty board)"); }

std::vector<std::filesystem::path> demoScenePaths(const std::filesystem::path& binDir) {
    return {binDir / "../share/scenes/demo.json", binDir / "../../share/scenes/demo.json",
            binDir / "../share/zeta900/scenes/demo.json"};
}

}  // namespace z9
