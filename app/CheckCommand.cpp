// kvirta --check and --commands: compile a program file and print what the compiler says.
#include "CheckCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "CommandLine.h"
#include "Cp1251.h"
#include "ExamCompiler.h"
#include "LogoCompiler.h"

namespace kvirta {

// Makes two cheap checks first: the path is a regular file, and its reported size is within the
// limit. If file_size fails, that check is skipped and the read loop enforces the limit. Every
// message starts with "cannot read <path>: ".
bool ReadProgramFile(const std::string& path, std::string& cp1251Text, std::string& error) {
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "cannot read " + path + ": " +
                (std::filesystem::exists(path, status) ? "not a regular file" : "no such file");
        return false;
    }
    // Built once because both the early size check and the check after reading use it; 64 MiB
    // divided by 1 MiB gives "64 MB".
    const std::string tooLarge = "cannot read " + path + ": the file is larger than " +
                                 std::to_string(kMaxProgramFileBytes / (1024 * 1024)) + " MB";
    const auto size = std::filesystem::file_size(path, status);
    if (!status && size > kMaxProgramFileBytes) {
        error = tooLarge;
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // At most one byte more than the limit: a file that grows while it is read is refused too.
    std::string bytes;
    char chunk[65536];
    std::size_t read = 0;
    // Each read asks only for the bytes left to reach the limit plus one. Example: with 10 bytes
    // short of the limit already read, the next request is 11 bytes, so an oversized file stops at
    // exactly limit + 1 bytes.
    while (bytes.size() <= kMaxProgramFileBytes &&
           (read = std::fread(chunk, 1,
                              std::min(sizeof chunk, kMaxProgramFileBytes + 1 - bytes.size()),
                              file.get())) > 0)
        bytes.append(chunk, read);
    if (std::ferror(file.get())) {
        // A failed fread may leave errno at zero, so EIO is reported instead, keeping the message
        // from naming no error.
        error = "cannot read " + path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    if (bytes.size() > kMaxProgramFileBytes) {
        error = tooLarge;
        return false;
    }
    cp1251Text = ProgramTextFromFileBytes(bytes);
    return true;
}

std::string IncludeDirFor(const std::string& programPath) {
    const std::string folder = std::filesystem::path(programPath).parent_path().string();
    // "prog.txt" has an empty parent and gives "./"; "dir/prog.txt" gives "dir/".
    return folder.empty() ? "./" : IncludeDirFromOption(folder);
}

std::string IncludeDirFromOption(const std::string& folder) {
    // An empty folder stays empty, and "lib/" is kept unchanged.
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

int CompileProgramFile(const CommandLineOptions& options, std::ostream& diagnostics,
                       TLogoCommands& commands) {
    std::string source;
    std::string error;
    if (!ReadProgramFile(options.File, source, error)) {
        std::cerr << "kvirta: " << error << '\n';
        return kExitUsage;
    }

    TLogoCompiler logoCompiler;
    TExamCompiler examCompiler;
    // Both compilers are built, but only the one chosen by --exam is filled in and run, through
    // its TLogoCompiler base.
    TLogoCompiler& compiler = options.Exam ? examCompiler : logoCompiler;
    compiler.Source = source;
    compiler.IncludeDir = options.IncludeDir ? IncludeDirFromOption(*options.IncludeDir)
                                             : IncludeDirFor(options.File);
    compiler.OnMessage = [&diagnostics](const std::string& line) {
        // Compiler messages are in Windows-1251 and are converted one line at a time as they
        // arrive.
        diagnostics << Cp1251ToUtf8(line) << '\n';
    };
    try {
        compiler.Compile();
    } catch (const ECompilerError&) {
        diagnostics.flush();
        return kExitRejected;
    } catch (const EConvertError& e) {
        diagnostics << e.what() << '\n' << std::flush;
        return kExitRejected;
    } catch (const std::exception& e) {
        // An include file that exists but cannot be read.
        std::cerr << "kvirta: " << e.what() << '\n';
        return kExitUsage;
    }
    diagnostics.flush();
    // Commands are copied to the caller only after a successful compile; on any failure the
    // caller's list is left untouched.
    commands.Assign(compiler.Commands);
    return kExitOk;
}

int RunCheckCommand(const CommandLineOptions& options) {
    // With --commands the diagnostics go to stderr, so stdout holds only the command list. With
    // --check they go to stdout.
    const bool dump = options.Mode == RunMode::Commands;
    TLogoCommands commands;
    if (const int code = CompileProgramFile(options, dump ? std::cerr : std::cout, commands))
        return code;
    if (dump) {
        for (int i = 0; i < commands.Count(); ++i)
            std::cout << Cp1251ToUtf8(CommandToStr(commands.Items(i))) << '\n';
        std::cout.flush();
    }
    return kExitOk;
}

} // namespace kvirta
