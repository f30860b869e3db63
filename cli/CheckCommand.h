// kvirta --check and --commands, and the compilation of the program file that the other
// headless modes share.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DiagnosticHints.h"
#include "LogoCommands.h"

namespace kvirta {

/// The line on standard error under the diagnostics of a program that the turtle language
/// rejects but exam notation accepts (UTF-8).
inline constexpr const char* kExamNotationHint =
    "Похоже на запись задач ЕГЭ: добавьте ключ --exam.";
/// The same offer in English, for the hints of an English locale.
inline constexpr const char* kExamNotationHintEnglish =
    "This looks like exam task notation: add the --exam option.";

/// The language of the process's locale: the first of LC_ALL, LC_MESSAGES and LANG that is
/// set and not empty, as the window decides; Russian when none is.
HintLanguage ProcessLanguage();

/// Reads and compiles the program file of the options (its folder, or --include-dir, is the
/// include folder), writing each diagnostic line in UTF-8 to `diagnostics`. The program is in
/// exam notation with --exam or when its first comment declares it (DeclaresExamNotation);
/// otherwise, when the turtle language rejects it and exam notation would not, the diagnostics
/// stay as they are and kExamNotationHint goes to stderr. Returns kExitOk with the program in
/// `commands`, kExitRejected when the compiler rejects it (the conversion failure of a number
/// included), or kExitUsage when a file cannot be read (said on stderr). With --hints each
/// diagnostic is followed by its hint (see HintForDiagnostic), in the language of the locale.
/// `included`, when given, receives the paths of the files the program includes (as opened).
int CompileProgramFile(const CommandLineOptions& options, std::ostream& diagnostics,
                       TLogoCommands& commands, std::vector<std::string>* included = nullptr);

/// Notes the reason of the first failed write on standard output; called right after each
/// write, while errno still holds it.
void NoteStandardOutput();

/// Flushes standard output and reports a failed write on it ("kvirta: cannot write to
/// standard output: <reason>" on stderr, the reason of the first failure in the system's
/// words). Returns `code`, or kExitUsage when a write failed.
int FinishStandardOutput(int code);

} // namespace kvirta
