// Entry point: reads the command line and runs a headless mode, or loads the window.
#include <iostream>
#include <string>
#include <vector>

#include "CheckCommand.h"
#include "CommandLine.h"
#include "CountCommand.h"
#include "WindowModule.h"

int main(int argc, char** argv) {
    using namespace kvirta;
    // Drops argv[0], so the parser sees only the user's arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    // An empty result means the arguments were refused, and `error` then holds the message.
    const auto options = ParseCommandLine(args, error);
    if (!options) {
        std::cerr << "kvirta: " << error << "\nTry 'kvirta --help'.\n";
        return kExitUsage;
    }
    switch (options->Mode) {
    case RunMode::Help:
        std::cout << UsageText();
        // The exit code passes through FinishStandardOutput before it is returned.
        return FinishStandardOutput(kExitOk);
    case RunMode::Version:
        std::cout << VersionLine();
        return FinishStandardOutput(kExitOk);
    case RunMode::Check:
    case RunMode::Commands:
        return RunCheckCommand(*options);
    case RunMode::Render:
    case RunMode::Trace:
        return RunRenderCommand(*options);
    case RunMode::Count:
        return RunCountCommand(*options);
    case RunMode::Compare:
        return RunCompareCommand(*options);
    case RunMode::Gallery:
        return RunGalleryCommand(*options);
    // The only mode that leaves the switch; every other mode returns from inside it.
    case RunMode::Window:
        break;
    }
    // The full argc and argv go to the module, so the window side sees the command line as the
    // process got it.
    return RunWindowModule(argc, argv, options->File);
}
