#pragma once

namespace z9::ui {

// Parses the command line (--home DIR, --simulate [SCENE]), starts the window and runs the event
// loop. Returns the process exit code.
int runApplication(int argc, char** argv);

}  // namespace z9::ui
