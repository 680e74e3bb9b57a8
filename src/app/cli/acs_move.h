#pragma once
// `zeta900-cli move --simulate SCENE X Y [--truth]`: the move on the twin with the home's
// configuration and every compensation table, as the window makes it.
#include <string>

namespace z9::app {

// Prints "result R X Y" (result code, workpiece position after the move, µm) and with `truth`
// "truth X Y", the stage's true position in the same workpiece frame. Returns the exit code.
int moveOnTwin(const std::string& scene, const std::string& home, double x, double y, bool truth);

}  // namespace z9::app
