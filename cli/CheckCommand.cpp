// kvirta --check and --commands: compile a program file and print what the compiler says.
#include "CheckCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "CommandLine.h"
#include "CompileProgram.h"
#include "Cp1251.h"
#include "DiagnosticHints.h"
#include "ExamCompiler.h"
#include "ExamNotation.h"
#include "LogoCompiler.h"
#include "SourceFile.h"

namespace kvirta {

namespace {

// Each diagnostic with its hint on the line after it, then what the text itself hides.
void WriteWithHints(std::ostream& diagnostics, const ProgramSource& source,
                    const TLogoCompiler& compiler, const CompileResult& result,
                    const HintContext& context) {
    // An entry marked OfText has no diagnostic line of its own, so only its hint is written. Each
    // pair is followed by NoteStandardOutput while errno still reflects the write.
    for (const HintedDiagnostic& shown : HintedDiagnostics(compiler, result, source, context)) {
        if (!shown.OfText)
            diagnostics << shown.Message << '\n';
        diagnostics << shown.Hint.Text << '\n';
        NoteStandardOutput();
    }
}

} // namespace

HintLanguage ProcessLanguage() {
    // The variables are checked in this order, and the first one that is set and non-empty
    // decides. An empty value counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return HintLanguageOfLocale(value);
    }
    return HintLanguage::Russian;
}

int CompileProgramFile(const CommandLineOptions& options, std::ostream& diagnostics,
                       TLogoCommands& commands, std::vector<std::string>* included) {
    ProgramSource source;
    if (const CompileResult read = ReadProgramSource(options.File, source);
        read.Outcome != CompileOutcome::Accepted) {
        std::cerr << "kvirta: " << read.Message << '\n';
        return kExitUsage;
    }
    // An empty --include-dir counts as not given, so the include folder falls back to the one
    // derived from the program file.
    const std::string includeDir = options.IncludeDir && !options.IncludeDir->empty()
                                       ? IncludeDirFromOption(*options.IncludeDir)
                                       : IncludeDirFor(options.File);
    // --exam, or the file's own first comment, chooses exam notation; nothing else does.
    const bool exam = options.Exam || DeclaresExamNotation(source.Text);
    TLogoCompiler logoCompiler;
    ExamCompiler examCompiler;
    // Both compilers are always constructed; the reference selects which one compiles, and is
    // later read for Commands, MessagesShown and IncludedFiles.
    TLogoCompiler& compiler = exam ? examCompiler : logoCompiler;
    // With hints the lines are written when the compilation is over: a hint reads the
    // whole text and asks whether exam notation would take it.
    if (!options.Hints)
        compiler.OnMessage = [&diagnostics, &compiler](const std::string&) {
            diagnostics << compiler.MessagesShown.back() << '\n';
            NoteStandardOutput();
        };
    // A program the turtle language rejects is tried once more in exam notation, for the hint.
    const CompileResult result = exam && !options.Hints
                                     ? CompileProgramText(compiler, std::move(source), includeDir)
                                     : CompileProgramText(compiler, source, includeDir);
    if (included != nullptr)
        *included = compiler.IncludedFiles();
    // The source is moved only when exam is set and hints are off. In that case !exam is false
    // here, and the hint branch is skipped, so no step reads the moved-from text.
    const bool examWouldDo = !exam && result.Outcome != CompileOutcome::Accepted &&
                             result.Outcome != CompileOutcome::FileError &&
                             CompilesInExamNotation(source, includeDir);
    // The offer goes to stderr in Russian whatever the locale. It is called only on the Rejected
    // and NumberOutOfRange outcomes.
    const auto hint = [&] {
        if (examWouldDo)
            std::cerr << kExamNotationHint << '\n';
    };
    if (options.Hints) {
        HintContext context;
        context.Exam = exam;
        context.Language = ProcessLanguage();
        if (examWouldDo)
            context.ExamOffer = context.Language == HintLanguage::English
                                    ? kExamNotationHintEnglish
                                    : kExamNotationHint;
        WriteWithHints(diagnostics, source, compiler, result, context);
    }
    switch (result.Outcome) {
    case CompileOutcome::Accepted:
        diagnostics.flush();
        NoteStandardOutput();
        // Commands are moved out only on acceptance; on any other outcome the caller's `commands`
        // is left untouched.
        commands = std::move(compiler.Commands);
        return kExitOk;
    case CompileOutcome::Rejected:
        diagnostics.flush();
        NoteStandardOutput();
        hint();
        return kExitRejected;
    case CompileOutcome::NumberOutOfRange:
        // Without hints, the result's own message is added as a diagnostic line here. With hints,
        // nothing more is written to the stream at this point.
        if (!options.Hints) {
            diagnostics << result.Message << '\n' << std::flush;
            NoteStandardOutput();
        }
        diagnostics.flush();
        hint();
        return kExitRejected;
    case CompileOutcome::FileError:
        break;
    }
    // Only FileError reaches this point. Diagnostics are flushed first so their lines come before
    // the stderr message when both streams share a terminal.
    diagnostics.flush();
    NoteStandardOutput();
    std::cerr << "kvirta: " << result.Message << '\n';
    return kExitUsage;
}

namespace {
int& FirstOutputError() {
    // A value of 0 means no failed write has been noted yet. The value persists for the life of
    // the process.
    static int error = 0;
    return error;
}
} // namespace

void NoteStandardOutput() {
    // Only the first failure is kept. If errno is 0 at that moment, EIO is stored instead.
    if (FirstOutputError() == 0 && (!std::cout.good() || std::ferror(stdout)))
        FirstOutputError() = errno != 0 ? errno : EIO;
}

int FinishStandardOutput(int code) {
    // errno is cleared so that a failure in the flushes below reports its own errno rather than a
    // stale one.
    errno = 0;
    std::cout.flush();
    if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    // The first noted failure wins, then the errno left by the flush, then EIO. For example, a
    // pipe closed during the command listing reports the errno noted at that write, not the
    // flush's.
    const int cause = FirstOutputError() != 0 ? FirstOutputError() : errno != 0 ? errno : EIO;
    std::cerr << "kvirta: cannot write to standard output: " << std::strerror(cause) << '\n';
    return kExitUsage;
}

int RunCheckCommand(const CommandLineOptions& options) {
    // With --commands, diagnostics go to stderr so that standard output carries only the command
    // list.
    const bool dump = options.Mode == RunMode::Commands;
    TLogoCommands commands;
    const int code = CompileProgramFile(options, dump ? std::cerr : std::cout, commands);
    if (code == kExitOk && dump) {
        // The list is printed only after a successful compile, one command per line, converted
        // from CP1251 to UTF-8.
        for (int i = 0; i < commands.Count(); ++i) {
            std::cout << Cp1251ToUtf8(CommandToStr(commands, i)) << '\n';
            NoteStandardOutput();
        }
    }
    // A failed write turns any code, kExitOk or kExitRejected alike, into kExitUsage.
    return FinishStandardOutput(code);
}

} // namespace kvirta
