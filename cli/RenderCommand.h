// kvirta --render and --trace: the run of a compiled program on an off-screen turtle.
#pragma once

#include <iosfwd>

#include "CommandLine.h"
#include "LogoCommands.h"

namespace kvirta {

class CommandDeadline;
class LogoTrail;

/// Runs `commands` on an off-screen turtle set up from the options, prints the trace to `out`
/// (for --trace), run-time errors and failures to `errors`, and writes the picture when
/// options.Output names a file (never over options.File). `deadline`, when given, stops the
/// whole command at the --timeout. Returns the process's exit code. The turtle takes the
/// commands over (move them in when they are not needed after). `keptTrail`, when given,
/// receives the trail drawn (also when the run failed or timed out), kept up to its own
/// MaxSegments().
int RenderProgramme(const CommandLineOptions& options, TLogoCommands commands,
                    std::ostream& out, std::ostream& errors, CommandDeadline* deadline = nullptr,
                    LogoTrail* keptTrail = nullptr);

} // namespace kvirta
