// Stand-in for the window in builds without a GUI.
#include <iostream>

#include "CommandLine.h"

namespace kvirta {

int RunWindow(int, char**, const CommandLineOptions&) {
    std::cerr << "kvirta: the window is not available in this build; see kvirta --help\n";
    return kExitUsage;
}

} // namespace kvirta
