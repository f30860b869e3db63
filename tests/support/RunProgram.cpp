// Running a program from a test.
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "TempFolder.h"

namespace kvirta::testing_support {

namespace {

namespace fs = std::filesystem;

/// Set in the child that RunCurrentTestInChild starts.
constexpr const char* kChildVariable = "KVIRTA_TEST_CHILD";
/// The exit code of a child that could not become the user it should run as.
constexpr int kCannotDropPrivileges = 125;

/// In a child made by fork: becomes `user`, without supplementary groups.
bool BecomeUser(const UserIds& user) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.Gid) == 0 && ::setuid(user.Uid) == 0;
}

/// Whether `user` may read and run the file at `path`, found by a child that becomes `user`;
/// empty when it may, otherwise why not.
std::string UserCannotRun(const UserIds& user, const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!BecomeUser(user))
            ::_exit(100 + (errno & 0x7f));
        ::_exit(::access(path.c_str(), R_OK | X_OK) == 0 ? 0 : 1);
    }
    if (pid < 0)
        return std::string("cannot fork: ") + std::strerror(errno);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::string("lost the child: ") + std::strerror(errno);
    }
    if (!WIFEXITED(status))
        return "the child did not exit";
    const int code = WEXITSTATUS(status);
    if (code == 0)
        return std::string();
    if (code == 1)
        return "it may not read or run " + path;
    return std::string("cannot become that user: ") + std::strerror(code - 100);
}

/// A folder of `user`'s own, readable by nobody else.
// The leak checker's options as the child needs them: a suppressions file that the user may
// not reach where it is (a checkout in a private home) is read from a copy in `folder`.
std::string LeakOptionsFor(const fs::path& folder) {
    const char* value = std::getenv("LSAN_OPTIONS");
    if (!value)
        return {};
    std::string options = value;
    const std::string key = "suppressions=";
    const auto at = options.find(key);
    if (at == std::string::npos)
        return options;
    const auto begin = at + key.size();
    const auto end = options.find(':', begin);
    const fs::path file = options.substr(begin, end == std::string::npos ? end : end - begin);
    const fs::path copy = folder / "lsan.supp";
    std::error_code error;
    if (!fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error) ||
        ::chmod(copy.c_str(), 0644) != 0)
        return options;
    return options.replace(begin, end == std::string::npos ? std::string::npos : end - begin,
                           copy.string());
}

std::string GiveFolder(const fs::path& path, const UserIds& user) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        return "cannot make " + path.string() + ": " + error.message();
    if (::chown(path.c_str(), user.Uid, user.Gid) != 0 || ::chmod(path.c_str(), 0700) != 0)
        return "cannot give " + path.string() + " away: " + std::strerror(errno);
    return std::string();
}

/// Skips the current test (from a function that returns a value).
void SkipTest(const std::string& why) {
    GTEST_SKIP() << why;
}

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
        if (settings.RunAs && !BecomeUser(*settings.RunAs))
            ::_exit(kCannotDropPrivileges);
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
    if (settings.RunAs && run.Code == kCannotDropPrivileges)
        ADD_FAILURE() << "cannot run " << program << " as user " << settings.RunAs->Uid;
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

bool RunCurrentTestUnprivileged() {
    if (::geteuid() != 0)
        return false;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        SkipTest("file permissions do not bind the superuser, and there is no user \"nobody\" "
                 "to run the test as");
        return true;
    }
    const UserIds user{nobody->pw_uid, nobody->pw_gid};
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        SkipTest("cannot find this test's executable to run it as the user nobody: " +
                 error.message());
        return true;
    }

    // The child's home, temporary and runtime folders are its own, inside one that everybody
    // may pass through.
    const TempFolder folder;
    std::string why;
    if (::chmod(folder.Path().c_str(), 0711) != 0)
        why = "cannot open " + folder.Path().string() + " to others: " + std::strerror(errno);
    for (const char* name : {"home", "tmp", "runtime"}) {
        if (why.empty())
            why = GiveFolder(folder / name, user);
    }
    // The executable is run where it is when the user may reach it there, else from a copy.
    std::string program = self.string();
    if (why.empty() && !UserCannotRun(user, program).empty()) {
        const fs::path copy = folder / self.filename();
        program = copy.string();
        if (!fs::copy_file(self, copy, error))
            why = "cannot copy " + self.string() + ": " + error.message();
        else if (::chmod(copy.c_str(), 0755) != 0)
            why = "cannot open " + program + " to others: " + std::strerror(errno);
        else
            why = UserCannotRun(user, program);
    }
    if (!why.empty()) {
        SkipTest("file permissions do not bind the superuser, and the test cannot run as the "
                 "user nobody: " +
                 why);
        return true;
    }

    std::cout << "[ NOTE     ] run again as the user nobody: file permissions do not bind the "
                 "superuser\n";
    RunSettings settings;
    settings.RunAs = user;
    settings.Environment = {
        {"HOME", (folder / "home").string()},
        {"TMPDIR", (folder / "tmp").string()},
        {"XDG_CONFIG_HOME", (folder / "home/.config").string()},
        {"XDG_CACHE_HOME", (folder / "home/.cache").string()},
        {"XDG_DATA_HOME", (folder / "home/.local/share").string()},
        {"XDG_STATE_HOME", (folder / "home/.local/state").string()},
        {"XDG_RUNTIME_DIR", (folder / "runtime").string()},
        {"QT_QPA_PLATFORM", "offscreen"},
    };
    if (const std::string leakOptions = LeakOptionsFor(folder.Path()); !leakOptions.empty())
        settings.Environment.emplace_back("LSAN_OPTIONS", leakOptions);
    RunCurrentTestInChild(program, settings);
    return true;
}

} // namespace kvirta::testing_support
