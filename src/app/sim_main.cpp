// zeta900-sim: the simulated machine on its own (controller and auxiliary emulators, frame renderer).
// Without a command word it serves the emulators: `zeta900-sim [--scene FILE] [--machine-type N]`.
#include <string>
#include <vector>

#include "command_registry.h"

int main(int argc, char** argv) {
    if (argc < 2 || (argv[1][0] == '-' && std::string(argv[1]) != "--help" && std::string(argv[1]) != "-h")) {
        std::vector<char*> args{argv[0], const_cast<char*>("serve")};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        return z9::app::dispatch("zeta900-sim", static_cast<int>(args.size()) - 1, args.data());
    }
    return z9::app::dispatch("zeta900-sim", argc, argv);
}
