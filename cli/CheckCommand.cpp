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
#include "LogoCompiler.h"

namespace kvirta {

int CompileProgramFile(const CommandLineOptions& options, std::ostream& diagnostics,
                       TLogoCommands& commands, std::vector<std::string>* included) {
    TLogoCompiler logoCompiler;
    ExamCompiler examCompiler;
    TLogoCompiler& compiler = options.Exam ? examCompiler : logoCompiler;
    compiler.OnMessage = [&diagnostics, &compiler](const std::string&) {
        diagnostics << compiler.MessagesShown.back() << '\n';
        NoteStandardOutput();
    };
    const CompileResult result =
        CompileProgramFile(compiler, options.File, options.IncludeDir.value_or(std::string()));
    if (included != nullptr)
        *included = compiler.IncludedFiles();
    switch (result.Outcome) {
    case CompileOutcome::Accepted:
        diagnostics.flush();
        NoteStandardOutput();
        commands = std::move(compiler.Commands);
        return kExitOk;
    case CompileOutcome::Rejected:
        diagnostics.flush();
        NoteStandardOutput();
        return kExitRejected;
    case CompileOutcome::NumberOutOfRange:
        diagnostics << result.Message << '\n' << std::flush;
        NoteStandardOutput();
        return kExitRejected;
    case CompileOutcome::FileError:
        break;
    }
    diagnostics.flush();
    NoteStandardOutput();
    std::cerr << "kvirta: " << result.Message << '\n';
    return kExitUsage;
}

namespace {
int& FirstOutputError() {
    static int error = 0;
    return error;
}
} // namespace

void NoteStandardOutput() {
    if (FirstOutputError() == 0 && (!std::cout.good() || std::ferror(stdout)))
        FirstOutputError() = errno != 0 ? errno : EIO;
}

int FinishStandardOutput(int code) {
    errno = 0;
    std::cout.flush();
    if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    const int cause = FirstOutputError() != 0 ? FirstOutputError() : errno != 0 ? errno : EIO;
    std::cerr << "kvirta: cannot write to standard output: " << std::strerror(cause) << '\n';
    return kExitUsage;
}

int RunCheckCommand(const CommandLineOptions& options) {
    const bool dump = options.Mode == RunMode::Commands;
    TLogoCommands commands;
    const int code = CompileProgramFile(options, dump ? std::cerr : std::cout, commands);
    if (code == kExitOk && dump) {
        for (int i = 0; i < commands.Count(); ++i) {
            std::cout << Cp1251ToUtf8(CommandToStr(commands, i)) << '\n';
            NoteStandardOutput();
        }
    }
    return FinishStandardOutput(code);
}

} // namespace kvirta
