// zeta900-cli: the measuring program's core without a window.
#include "command_registry.h"

int main(int argc, char** argv) { return z9::app::dispatch("zeta900-cli", argc, argv); }
