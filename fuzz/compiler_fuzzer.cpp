// Fuzz target of the compiler: arbitrary bytes as the program text, compiled against an include
// folder whose files include one another, themselves, a missing file and text that is not a
// program. Whatever the text, the compiler ends with commands or with one fatal line, and the
// commands of an accepted program run without a run-time error. The hints under the
// diagnostics are made for every text, in both languages and both notations, and every place
// they and the compiler name lies inside the text (or the included file) it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "CompileProgram.h"
#include "CompilerTexts.h"
#include "Cp1251.h"
#include "DiagnosticHints.h"
#include "ExamCompiler.h"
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

void Check(bool promise) {
    if (!promise)
        std::abort();
}

// A piece of a text lies inside it, on the line it says.
void CheckSpan(const kvirta::TextSpan& span, const std::string& text) {
    if (!span.Known())
        return;
    Check(span.Begin <= span.End && span.End <= text.size());
    Check(span.Line == LineCount(text.substr(0, span.Begin)));
}

void CheckFileSpan(const kvirta::FileSpan& span, const kvirta::TLogoCompiler& compiler,
                   int lines) {
    if (!span.Known())
        return;
    const std::string* text = compiler.IncludedFileText(span.File);
    Check(text != nullptr);
    Check(span.Begin <= span.End && span.End <= text->size());
    Check(span.Line == LineCount(text->substr(0, span.Begin)));
    Check(span.DirectiveLine >= 1 && span.DirectiveLine <= lines);
}

// The hints of every diagnostic and of the text itself: a sentence each, pointing inside the
// program, or inside the included file it names.
void CheckHints(const kvirta::TLogoCompiler& compiler, const std::string& source,
                const kvirta::CompileResult& result, bool exam) {
    const int lines = LineCount(source);
    for (const kvirta::MessagePlace& place : compiler.MessagePlaces) {
        CheckSpan(place.Token, source);
        CheckSpan(place.Previous, source);
        CheckSpan(place.OpenBlock, source);
        CheckFileSpan(place.TokenInFile, compiler, lines);
        CheckFileSpan(place.PreviousInFile, compiler, lines);
        CheckFileSpan(place.OpenBlockInFile, compiler, lines);
    }
    const std::vector<kvirta::DiagnosticToHint> diagnostics =
        kvirta::DiagnosticsToHint(compiler, result);
    for (const kvirta::HintLanguage language :
         {kvirta::HintLanguage::Russian, kvirta::HintLanguage::English}) {
        kvirta::HintContext context;
        context.Exam = exam;
        context.Language = language;
        const kvirta::DiagnosticHints hints(kvirta::ProgramSource(source), context);
        std::vector<kvirta::DiagnosticHint> given;
        for (const kvirta::DiagnosticToHint& diagnostic : diagnostics)
            given.push_back(hints.For(diagnostic));
        if (auto hint = hints.ForText())
            given.push_back(*hint);
        for (const kvirta::DiagnosticHint& hint : given) {
            Check(!hint.Text.empty() && kvirta::IsValidUtf8(hint.Text) && !hint.Topic.empty());
            Check(hint.Line >= 1 && hint.Line <= lines);
            Check(hint.Begin <= hint.End && hint.End <= source.size());
            if (hint.Length > 0) {
                Check(hint.End - hint.Begin == static_cast<std::size_t>(hint.Length));
                Check(hint.Line == LineCount(source.substr(0, hint.Begin)));
                std::size_t lineStart = hint.Begin;
                while (lineStart > 0 && source[lineStart - 1] != '\n' &&
                       source[lineStart - 1] != '\r')
                    --lineStart;
                Check(static_cast<int>(hint.Begin - lineStart) + 1 == hint.Column);
            }
            if (!hint.File.empty()) {
                const std::string* text = compiler.IncludedFileText(hint.File);
                Check(text != nullptr && hint.Length == 0);
                Check(hint.FileLine >= 1 && hint.FileLine <= LineCount(*text));
            }
        }
    }
}

// Compiles `source`; returns whether it was accepted, and checks what the compiler promises
// whatever the outcome, the hints included.
bool CompileAndCheck(kvirta::TLogoCompiler& compiler, const std::string& source,
                     bool exam = false) {
    compiler.Source = source;
    compiler.IncludeDir = IncludeFolder().string() + "/";
    compiler.Commands.Clear();
    bool accepted = false;
    kvirta::CompileResult result;
    try {
        compiler.Compile();
        accepted = true;
    } catch (const kvirta::ECompilerError& error) {
        // The fatal line is the last diagnostic, word for word.
        if (compiler.Messages.empty() || compiler.Messages.back() != error.what() ||
            (!exam &&
             !compiler.Messages.back().starts_with(kvirta::CompilerText(kvirta::ctFatalPrefix))))
            std::abort();
        result.Outcome = kvirta::CompileOutcome::Rejected;
    } catch (const kvirta::EConvertError& error) {
        result = {kvirta::CompileOutcome::NumberOutOfRange, error.what()};
    } catch (const std::runtime_error& error) {
        // An include file that exists but cannot be read.
        result = {kvirta::CompileOutcome::FileError, error.what()};
    }
    if (compiler.MessagePlaces.size() != compiler.Messages.size())
        std::abort();
    CheckHints(compiler, source, result, exam);
    if (compiler.MessageLines.size() != compiler.Messages.size())
        std::abort();
    const int lines = LineCount(source);
    for (int line : compiler.MessageLines)
        if (line < 1 || line > lines)
            std::abort();
    for (int i = 0; i < compiler.Commands.Count(); ++i) {
        const kvirta::TLogoCommand& command = compiler.Commands.Items(i);
        // Exam notation's list begins with the tail lowered, a command of no line.
        if (command.Line < (exam ? 0 : 1) || command.Line > lines)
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
    // The same text in exam notation, for its diagnostics' hints.
    kvirta::ExamCompiler exam;
    CompileAndCheck(exam, source, true);
    return 0;
}
