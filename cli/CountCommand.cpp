// kvirta --count: compile a program file, count what it draws and print the counts.
#include "CountCommand.h"

#include <iostream>

#include "CheckCommand.h"
#include "CommandDeadline.h"
#include "ExamCount.h"

namespace kvirta {

int RunCountCommand(const CommandLineOptions& options) {
    CommandDeadline deadline(options.TimeoutSeconds, std::cerr);
    // The counts own standard output; the compiler's diagnostics go to standard error.
    TLogoCommands commands;
    if (const int code = CompileProgramFile(options, std::cerr, commands))
        return code;
    ExamCountControl control;
    if (options.TimeoutSeconds > 0)
        control.Deadline = deadline.Deadline();
    const ExamCountResult result = CountExamFigures(commands, control);
    if (result.Refusal == ExamRefusal::TimedOut) {
        std::cerr << "kvirta: the count was stopped after " << options.TimeoutSeconds
                  << " seconds\n";
        return kExitTimeout;
    }
    if (!result.Ok) {
        std::cerr << "kvirta: " << result.Error << '\n';
        return kExitRunTimeError;
    }
    std::cout << (options.Json ? ExamCountsJson(result.Counts) : ExamCountsText(result.Counts))
              << std::flush;
    NoteStandardOutput();
    return FinishStandardOutput(kExitOk);
}

} // namespace kvirta
