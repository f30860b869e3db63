// kvirta --check and --commands, and the reading of program files that other headless modes
// share.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "CommandLine.h"
#include "LogoCommands.h"

namespace kvirta {

/// Program files above this size are refused rather than read, as the editor refuses them.
inline constexpr std::size_t kMaxProgramFileBytes = 64 * 1024 * 1024;

/// Reads a program file: Windows-1251, unless it is valid UTF-8 holding non-ASCII bytes or
/// starts with a UTF-8 byte-order mark (then it is converted). Line ends are kept as they are.
/// Returns false, with a one-line message naming the file in `error`, when the path is not a
/// regular file, is larger than kMaxProgramFileBytes or cannot be read.
bool ReadProgramFile(const std::string& path, std::string& cp1251Text, std::string& error);

/// The include folder of a program file: its folder with a trailing '/', or "./" when the
/// path names no folder.
std::string IncludeDirFor(const std::string& programPath);

/// A folder given on the command line as an include folder, with a trailing '/' added when
/// missing.
std::string IncludeDirFromOption(const std::string& folder);

/// Reads and compiles the program file of the options (its folder, or --include-dir, is the
/// include folder), writing each diagnostic line in UTF-8 to `diagnostics`. Returns kExitOk
/// with the program in `commands`, kExitRejected when the compiler rejects it (the conversion
/// failure of a number included), or kExitUsage when a file cannot be read (said on stderr).
int CompileProgramFile(const CommandLineOptions& options, std::ostream& diagnostics,
                       TLogoCommands& commands);

} // namespace kvirta
