// The one way a program is compiled, whoever asks: the run, printing, --check and the
// completion list.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// A program text as the compiler takes it: Windows-1251, with the characters that the code
/// page cannot hold kept aside (they stand in the text as "?"; include names keep them).
struct ProgramSource {
    std::string Text;
    std::vector<UnencodableChar> Unencodable;

    ProgramSource() = default;
    ProgramSource(std::string text) : Text(std::move(text)) {}      // NOLINT: a plain text
    ProgramSource(const char* text) : Text(text) {}                 // NOLINT: a plain text
    /// The text of UTF-8 (an editor's text): Utf8ToCp1251, the unencodable kept aside.
    static ProgramSource FromUtf8(std::string_view utf8);
};

/// Compiles `source` with `compiler`: sets its Source, SourceUnencodable and IncludeDir (a
/// folder ending with "/", see IncludeDirFor), empties its Commands and compiles. The caller
/// sets OnMessage before and reads Commands, Subroutines and Messages (MessagesShown to
/// show them) after. Nothing the program or its files can do makes this throw.
CompileResult CompileProgramText(TLogoCompiler& compiler, ProgramSource source,
                                 std::string includeDir);

/// Reads the program file at `path` (the rules of DecodeProgramBytes, at most
/// kMaxProgramFileBytes) and compiles it as CompileProgramText does. The include folder is
/// `includeDir` when it is not empty, otherwise the file's own folder. A file that cannot be
/// read gives FileError with the message "cannot read <path>: <reason>".
CompileResult CompileProgramFile(TLogoCompiler& compiler, const std::string& path,
                                 const std::string& includeDir = {});

/// Reads the program file at `path` into `source` as CompileProgramFile does, without
/// compiling it: Accepted, or FileError with the message "cannot read <path>: <reason>".
CompileResult ReadProgramSource(const std::string& path, ProgramSource& source);

/// Whether `source` compiles in exam notation without a fatal diagnostic (`includeDir` as for
/// CompileProgramText). Asked after the turtle language rejected a program: when it says
/// yes, the program is likely an exam task typed without the exam notation switched on, and
/// the user is offered the switch; the turtle language's diagnostic stays as it was.
bool CompilesInExamNotation(const ProgramSource& source, const std::string& includeDir);

} // namespace kvirta
