// kvirta --compare: whether a pupil's program draws the picture of a reference program (either
// may be a target file, whose drawing is taken as it stands).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "LogoTrail.h"

namespace kvirta {

/// Most segments of each drawing that --compare compares: the two drawings and the work on
/// them then take some hundreds of megabytes at most.
inline constexpr std::size_t kMaxComparedSegments = 2'000'000;

/// Compiles the program file `path` with the options' include folder and notation and runs
/// it headlessly as --render does, bounded by options.TimeoutSeconds of its own, keeping its
/// trail (up to trail.MaxSegments()). Diagnostics and run-time errors go to `errors`, each failure
/// followed by a line that names `role` ("the pupil's program", "the reference program") and the
/// file. Returns kExitOk, or the exit code of the failure: kExitRejected, kExitUsage,
/// kExitRunTimeError (also a drawing with more segments than the trail may keep), kExitTimeout.
/// `included`, when given, receives (appended) the paths of the files the program includes.
int DrawProgramFile(const CommandLineOptions& options, const std::string& path,
                    const std::string& role, LogoTrail& trail, std::ostream& errors,
                    std::vector<std::string>* included = nullptr);

} // namespace kvirta
