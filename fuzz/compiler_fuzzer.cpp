// Fuzz target of the compiler: arbitrary bytes as the program text, compiled against an include
// folder whose files include one another, themselves, a missing file and text that is not a
// program. Whatever the text, the compiler ends with commands or with one fatal line, and the
// commands of an accepted program run without a run-time error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "CompilerTexts.h"
#include "Cp1251.h"
#include "LogoCompiler.h"
#include "Logo.h"

namespace {

namespace fs = std::filesystem;

fs::path& IncludeFolder() {
    static fs::path folder;
    return folder;
}

void RemoveIncludeFolder() {
    std::error_code ignored;
    fs::remove_all(IncludeFolder(), ignored);
}

void Put(const std::string& utf8Name, const std::string& cp1251Text) {
    std::ofstream(IncludeFolder() / fs::path(std::u8string(utf8Name.begin(), utf8Name.end())),
                  std::ios::binary)
        << cp1251Text;
}

void PutProgram(const std::string& utf8Name, const std::string& utf8Text) {
    Put(utf8Name, kvirta::Utf8ToCp1251(utf8Text));
}

void MakeIncludeFolder() {
    std::string pattern = (fs::temp_directory_path() / "kvirta-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    IncludeFolder() = pattern;
    std::atexit(RemoveIncludeFolder);

    PutProgram("a.logo", "вперед 10\nналево 90\n");
    PutProgram("sub.logo", "подпрограмма квадрат\n  цикл 4 вперед 10 налево 90 конец цикла\n"
                           "конец пп\n");
    PutProgram("квадрат.logo", "#подключить \"sub.logo\"\nвызвать квадрат\n");
    PutProgram("self.logo", "вперед 1\n#подключить \"self.logo\"\n");
    PutProgram("ping.logo", "#подключить pong.logo\n");
    PutProgram("pong.logo", "налево 1 #подключить \"ping.logo\"");
    PutProgram("open.logo", "{ a comment without its end");
    PutProgram("half.logo", "цикл 3 вперед");
    Put("utf8.logo", "\xEF\xBB\xBFвперед 5 { UTF-8 }\n");
    Put("binary.logo", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE", 18));
    Put("empty.logo", "");
    // Each file of the chain includes the next one twice: 2^3 copies of the last. (Longer
    // chains are bounded by the compiler's limits, which its tests show; here they would only
    // slow the fuzzing down.)
    for (int i = 0; i < 3; ++i) {
        const std::string next = "twice" + std::to_string(i + 1) + ".logo";
        PutProgram("twice" + std::to_string(i) + ".logo",
                   "#подключить \"" + next + "\"\n#подключить \"" + next + "\"\n");
    }
    PutProgram("twice3.logo", "вперед 3;");
}

int LineCount(const std::string& text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    return lines;
}

// Compiles `source`; returns whether it was accepted, and checks what the compiler promises
// whatever the outcome.
bool CompileAndCheck(kvirta::TLogoCompiler& compiler, const std::string& source) {
    compiler.Source = source;
    compiler.IncludeDir = IncludeFolder().string() + "/";
    compiler.Commands.Clear();
    bool accepted = false;
    try {
        compiler.Compile();
        accepted = true;
    } catch (const kvirta::ECompilerError& error) {
        // The fatal line is the last diagnostic, word for word.
        if (compiler.Messages.empty() || compiler.Messages.back() != error.what() ||
            !compiler.Messages.back().starts_with(kvirta::CompilerText(kvirta::ctFatalPrefix)))
            std::abort();
    } catch (const kvirta::EConvertError&) {
    } catch (const std::runtime_error&) {
        // An include file that exists but cannot be read.
    }
    if (compiler.MessageLines.size() != compiler.Messages.size())
        std::abort();
    const int lines = LineCount(source);
    for (int line : compiler.MessageLines)
        if (line < 1 || line > lines)
            std::abort();
    for (int i = 0; i < compiler.Commands.Count(); ++i) {
        const kvirta::TLogoCommand& command = compiler.Commands.Items(i);
        if (command.Line < 1 || command.Line > lines)
            std::abort();
        kvirta::CommandToStr(compiler.Commands, i);
    }
    return accepted;
}

// Runs an accepted program on a small turtle for a bounded number of commands: the commands
// of an accepted program pair up, so the run never meets an empty stack or a missing
// subroutine and never leaves the list.
void RunAccepted(const kvirta::TLogoCommands& commands) {
    kvirta::TLogo logo;
    logo.SetSize(32, 24);
    logo.Programme().Assign(commands);
    int notifications = 0;
    logo.OnNotify = [&notifications](kvirta::TLogo& turtle) {
        if (!turtle.Stopped() && ++notifications > 2000)
            turtle.Stop();
    };
    if (logo.Run() != kvirta::kLogoGoOn || !logo.LastRunTimeError().empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeIncludeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    kvirta::TLogoCompiler compiler;
    const bool accepted = CompileAndCheck(compiler, source);
    // A second compilation by the same compiler starts afresh and comes to the same end.
    const auto messages = compiler.Messages;
    const int count = compiler.Commands.Count();
    if (CompileAndCheck(compiler, source) != accepted || compiler.Messages != messages ||
        compiler.Commands.Count() != count)
        std::abort();
    if (accepted)
        RunAccepted(compiler.Commands);
    return 0;
}
