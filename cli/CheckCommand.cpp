// kvirta --check and --commands: compile a program file and print what the compiler says.
#include "CheckCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

#include "CommandLine.h"
#include "CompileProgram.h"
#include "Cp1251.h"
#include "ExamCompiler.h"
#include "ExamNotation.h"
#include "LogoCompiler.h"
#include "SourceFile.h"

namespace kvirta {

int CompileProgramFile(const CommandLineOptions& options, std::ostream& diagnostics,
                       TLogoCommands& commands) {
    ProgramSource source;
    if (const CompileResult read = ReadProgramSource(options.File, source);
        read.Outcome != CompileOutcome::Accepted) {
        std::cerr << "kvirta: " << read.Message << '\n';
        return kExitUsage;
    }
    const std::string includeDir = options.IncludeDir && !options.IncludeDir->empty()
                                       ? IncludeDirFromOption(*options.IncludeDir)
                                       : IncludeDirFor(options.File);
    // --exam, or the file's own first comment, chooses exam notation; nothing else does.
    const bool exam = options.Exam || DeclaresExamNotation(source.Text);
    TLogoCompiler logoCompiler;
    ExamCompiler examCompiler;
    TLogoCompiler& compiler = exam ? examCompiler : logoCompiler;
    compiler.OnMessage = [&diagnostics, &compiler](const std::string&) {
        diagnostics << compiler.MessagesShown.back() << '\n';
    };
    // A program the turtle language rejects is tried once more in exam notation, for the hint.
    const CompileResult result = exam ? CompileProgramText(compiler, std::move(source), includeDir)
                                      : CompileProgramText(compiler, source, includeDir);
    const auto hint = [&] {
        if (!exam && CompilesInExamNotation(source, includeDir))
            std::cerr << kExamNotationHint << '\n';
    };
    switch (result.Outcome) {
    case CompileOutcome::Accepted:
        diagnostics.flush();
        commands = std::move(compiler.Commands);
        return kExitOk;
    case CompileOutcome::Rejected:
        diagnostics.flush();
        hint();
        return kExitRejected;
    case CompileOutcome::NumberOutOfRange:
        diagnostics << result.Message << '\n' << std::flush;
        hint();
        return kExitRejected;
    case CompileOutcome::FileError:
        break;
    }
    diagnostics.flush();
    std::cerr << "kvirta: " << result.Message << '\n';
    return kExitUsage;
}

int FinishStandardOutput(int code) {
    errno = 0;
    std::cout.flush();
    if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    const int cause = errno != 0 ? errno : EIO;
    std::cerr << "kvirta: cannot write to standard output: " << std::strerror(cause) << '\n';
    return kExitUsage;
}

int RunCheckCommand(const CommandLineOptions& options) {
    const bool dump = options.Mode == RunMode::Commands;
    TLogoCommands commands;
    const int code = CompileProgramFile(options, dump ? std::cerr : std::cout, commands);
    if (code == kExitOk && dump) {
        for (int i = 0; i < commands.Count(); ++i)
            std::cout << Cp1251ToUtf8(CommandToStr(commands, i)) << '\n';
    }
    return FinishStandardOutput(code);
}

} // namespace kvirta
