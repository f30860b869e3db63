// The one way a program is compiled, whoever asks: the run, printing, --check and the
// completion list.
#pragma once

#include <string>

#include "LogoCompiler.h"

namespace kvirta {

/// How a compilation ended.
enum class CompileOutcome {
    Accepted,         ///< the program compiled; the commands are in the compiler
    Rejected,         ///< a fatal diagnostic stopped it (its line went to the messages)
    NumberOutOfRange, ///< a number does not fit; Message is that text (ASCII)
    FileError,        ///< a file could not be read (or memory ran out); Message says which
                      ///< and why (UTF-8)
};

struct CompileResult {
    CompileOutcome Outcome = CompileOutcome::Accepted;
    std::string Message;
};

/// Compiles `source` (Windows-1251) with `compiler`: sets its Source and IncludeDir (a folder
/// ending with "/", see IncludeDirFor), empties its Commands and compiles. The caller sets
/// OnMessage before and reads Commands, Subroutines and Messages after. Nothing the program
/// or its files can do makes this throw.
CompileResult CompileProgramText(TLogoCompiler& compiler, std::string source,
                                 std::string includeDir);

/// Reads the program file at `path` (the rules of DecodeProgramBytes, at most
/// kMaxProgramFileBytes) and compiles it as CompileProgramText does. The include folder is
/// `includeDir` when it is not empty, otherwise the file's own folder. A file that cannot be
/// read gives FileError with the message "cannot read <path>: <reason>".
CompileResult CompileProgramFile(TLogoCompiler& compiler, const std::string& path,
                                 const std::string& includeDir = {});

} // namespace kvirta
