// kvirta --check and --commands.
#include "CommandLine.h"

namespace kvirta {
int RunCheckCommand(const CommandLineOptions&) { return kExitUsage; }
} // namespace kvirta
