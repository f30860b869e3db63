// Running a program from a test.
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"

namespace kvirta::testing_support {

namespace {

/// Set in the child that RunCurrentTestInChild starts.
constexpr const char* kChildVariable = "KVIRTA_TEST_CHILD";

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const RunSettings& settings) {
    const TempFolder folder;
    const std::string in = folder.Write("stdin", settings.Input);
    const std::string out = (folder / "stdout").string();
    const std::string err = (folder / "stderr").string();

    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(settings.TimeoutSeconds); // kept across exec: SIGALRM ends a hung program
        for (const auto& [name, value] : settings.Environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (inFd < 0 || outFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 ||
            ::dup2(errFd, 2) < 0)
            ::_exit(126);
        ::execvp(argv[0], argv.data()); // a name without "/" is looked up in PATH
        ::_exit(127);
    }
    ProgramRun run;
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            ADD_FAILURE() << "lost " << program;
            return run;
        }
    }
    if (WIFEXITED(status))
        run.Code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.Signal = WTERMSIG(status);
    if (run.Code == 127)
        ADD_FAILURE() << "cannot run " << program;
    run.MaxRssKb = usage.ru_maxrss;
    run.Out = ReadWholeFile(out);
    run.Err = ReadWholeFile(err);
    return run;
}

ProgramRun RunKvirta(const std::vector<std::string>& args, const RunSettings& settings) {
    return RunProgram(KVIRTA_EXECUTABLE, args, settings);
}

bool InTestChild() {
    return std::getenv(kChildVariable) != nullptr;
}

void RunCurrentTestInChild(const std::string& self, const RunSettings& settings) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    RunSettings childSettings = settings;
    childSettings.Environment.emplace_back(kChildVariable, "1");
    const ProgramRun child = RunProgram(
        self,
        {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
        childSettings);
    EXPECT_EQ(child.Code, 0) << child.Out << child.Err;
    EXPECT_NE(child.Out.find("[  PASSED  ] 1 test"), std::string::npos) << child.Out << child.Err;
}

} // namespace kvirta::testing_support
