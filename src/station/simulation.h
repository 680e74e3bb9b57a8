#pragma once
// The digital twin of a --simulate run: the scene (the one given, else the demo scene found on the
// search path, else an empty board), the simulated machine behind its pseudo-terminals and the
// simulated camera that renders the scene at the machine's true stage position.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/scene.h"

namespace z9 {

// Loads the scene of a --simulate run. `given` empty: the first existing file of `search`, else an
// empty board. Throws sim::SceneError naming the file and the key when the scene does not load.
sim::Scene loadSimulationScene(const std::string& given, const std::vector<std::filesystem::path>& search);

// Eight places worth going to on the scene, for the stored positions of a --simulate run: the centres
// of its named features first (the first copy of a grid), then of the others, in the file's order,
// board edges and glass carriers last, no place twice, in stage µm. Fewer when the scene has fewer.
std::vector<std::array<double, 2>> scenePlacesUm(const sim::Scene& scene);

// A board without features (what the camera sees when no scene could be read).
sim::Scene emptyBoard();

// The demo scene's places relative to a program file in `binDir` (build tree and installed tree).
std::vector<std::filesystem::path> demoScenePaths(const std::filesystem::path& binDir);

}  // namespace z9
