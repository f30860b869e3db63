// kvirta --count: the counts of an exam task's drawing, as text or JSON.
#pragma once

#include "CommandLine.h"

namespace kvirta {

/// Compiles the program file, runs it as the turtle would and prints its counts (Russian
/// lines, or one JSON object with --json). Returns the process's exit code.
int RunCountCommand(const CommandLineOptions& options);

} // namespace kvirta
