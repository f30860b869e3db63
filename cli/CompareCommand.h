// kvirta --compare: whether a pupil's program draws the picture of a reference program.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "LogoTrail.h"

namespace kvirta {

/// Compiles the program file `path` with the options' include folder and notation and runs
/// it headlessly as --render does, bounded by options.TimeoutSeconds of its own, keeping its
/// trail. Diagnostics and run-time errors go to `errors`, each failure followed by a line
/// that names `role` ("the pupil's program", "the reference program") and the file. Returns
/// kExitOk, or the exit code of the failure: kExitRejected, kExitUsage, kExitRunTimeError
/// (also a drawing with more lines than a trail keeps), kExitTimeout. `included`, when
/// given, receives (appended) the paths of the files the program includes.
int DrawProgramFile(const CommandLineOptions& options, const std::string& path,
                    const std::string& role, LogoTrail& trail, std::ostream& errors,
                    std::vector<std::string>* included = nullptr);

} // namespace kvirta
