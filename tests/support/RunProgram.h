// Running a program (the kvirta executable, a tool, the test itself) from a test: its output,
// its errors and its exit code.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvirta::testing_support {

/// How a program ended and what it wrote.
struct ProgramRun {
    int Code = -1;      ///< the exit code; -1 when the program did not exit by itself
    int Signal = 0;     ///< the signal that ended it, if one did
    std::string Out;    ///< standard output
    std::string Err;    ///< standard error
    long MaxRssKb = -1; ///< the most memory it held, in kB
};

/// A user and group to run a program as.
struct UserIds {
    uid_t Uid = 0;
    gid_t Gid = 0;
};

/// What the program gets besides its arguments.
struct RunSettings {
    /// Variables set (or, with an empty value, set empty) on top of the test's environment.
    std::vector<std::pair<std::string, std::string>> Environment;
    /// Standard input; the program reads end-of-file after it.
    std::string Input;
    /// The program is killed after this long.
    unsigned TimeoutSeconds = 120;
    /// The user and group it runs as, without supplementary groups (only the superuser can
    /// give them); by default the test's own.
    std::optional<UserIds> RunAs;
};

/// Runs `program` with `args` and waits for it to end. Standard output and error go through
/// files, so that a program writing much to both cannot block. Fails the test when the
/// program cannot be started.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const RunSettings& settings = {});

/// Runs the kvirta executable under test.
ProgramRun RunKvirta(const std::vector<std::string>& args, const RunSettings& settings = {});

/// Runs `self` (this test executable or a copy of it) with only the current test selected and
/// checks that the test passed there. A test does its work in such a child when it needs a
/// process of its own: an unusual environment, or a state that must not reach other tests.
void RunCurrentTestInChild(const std::string& self, const RunSettings& settings = {});
/// True in the child that RunCurrentTestInChild started.
bool InTestChild();

/// For a test of file permissions, which do not bind the superuser: when the test runs as the
/// superuser, runs it again in a child as the unprivileged user "nobody" (with a home and a
/// temporary folder of its own), checks that it passed there and returns true, and the test
/// returns at once. Where privileges cannot be dropped, skips the test and says why (also
/// returning true). For any other user returns false: the test goes on in this process.
///
///     if (testing_support::RunCurrentTestUnprivileged())
///         return;
bool RunCurrentTestUnprivileged();

} // namespace kvirta::testing_support
