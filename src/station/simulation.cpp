/*
 * Finds and loads the scene of a simulated run, derives the stage places worth storing from it,
 * and supplies the empty board used when no scene is available.
 */
#include "station/simulation.h"

#include <algorithm>

#include "shell/share_folder.h"

namespace z9 {

sim::Scene loadSimulationScene(const std::string& given, const std::vector<std::filesystem::path>& search) {
    // A given path skips the search; its load errors propagate.
    if (!given.empty()) return sim::loadScene(given);
    for (const auto& p : search) {
        std::error_code ec;
        // The error_code form makes an unreadable candidate count as absent instead of throwing.
        if (std::filesystem::is_regular_file(p, ec)) return sim::loadScene(p);
    }
    return emptyBoard();
}

std::vector<std::array<double, 2>> scenePlacesUm(const sim::Scene& scene) {
    using sim::FeatureType;
    // Scene coordinates are in mm; × 1000 gives stage µm. Traces and edges are placed at their
    // midpoint.
    auto centre = [](const sim::Feature& f) -> std::array<double, 2> {
        if (f.type == FeatureType::Trace || f.type == FeatureType::Edge)
            return {(f.x1 + f.x2) / 2.0 * 1000.0, (f.y1 + f.y2) / 2.0 * 1000.0};
        return {f.x * 1000.0, f.y * 1000.0};
    };
    auto rank = [](const sim::Feature& f) {
        // Ranks order the places: named features 0, unnamed 1, grid copies 2, edges and glass 3.
        if (f.type == FeatureType::Edge || f.type == FeatureType::Glass) return 3;
        if (f.copy > 0) return 2;
        return f.name.empty() ? 1 : 0;
    };
    std::vector<std::array<double, 2>> places;
    // One pass per rank in file order, stopping at 8 places; a centre equal to one already taken
    // is skipped.
    for (int r = 0; r <= 3 && places.size() < 8; ++r)
        for (const sim::Feature& f : scene.features) {
            if (places.size() == 8) break;
            if (rank(f) != r) continue;
            const auto c = centre(f);
            if (std::find(places.begin(), places.end(), c) == places.end()) places.push_back(c);
        }
    return places;
}

sim::Scene emptyBoard() { return sim::parseScene(R"({"features": []})", "(empty board)"); }

std::vector<std::filesystem::path> demoScenePaths(const std::filesystem::path& binDir) {
    std::vector<std::filesystem::path> paths;
    // One candidate per share folder, in the order shareFolderCandidates() returns them.
    for (const auto& share : shareFolderCandidates(binDir)) paths.push_back(share / "scenes" / "demo.json");
    return paths;
}

}  // namespace z9
