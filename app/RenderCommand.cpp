// kvirta --render and --trace.
#include "CommandLine.h"

namespace kvirta {
int RunRenderCommand(const CommandLineOptions&) { return kExitUsage; }
} // namespace kvirta
