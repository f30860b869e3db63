// The decoding rules of program files, the same for every reader: the window, the command
// line, included files and the completion and template lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include "CompileProgram.h"
#include "Completion.h"
#include "Cp1251.h"
#include "ProgramFile.h"
#include "SourceFile.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

// One decoding case: the file bytes, the UTF-8 text the editor must show, the Windows-1251 text
// the compiler must get, the detected encoding, and whether any bytes were replaced by "?".
struct DecodingCase {
    const char* Name;
    std::string Bytes;
    std::string Editor;   // the text the editor shows, UTF-8
    std::string Compiler; // the text the compiler reads, Windows-1251
    TextEncoding Encoding;
    bool Replaced;
};

// A shorthand for the Windows-1251 bytes of a UTF-8 literal, used to build the expected compiler
// text.
std::string Cp(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

// The bytes of a text in a Unicode encoding, with its byte-order mark, as Qt writes them.
std::string Wide(QStringConverter::Encoding encoding, const char* utf8) {
    // The mark is written first, so the decoder can tell UTF-16 from UTF-32 and the byte order
    // from it.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder(QString::fromUtf8(utf8));
    return bytes.toStdString();
}

const DecodingCase kCases[] = {
    {"ascii", "forward 10", "forward 10", "forward 10", TextEncoding::Cp1251, false},
    {"windows-1251", Cp("вперед 10"), "вперед 10", Cp("вперед 10"), TextEncoding::Cp1251, false},
    {"utf-8", "вперед 10", "вперед 10", Cp("вперед 10"), TextEncoding::Utf8, false},
    {"utf-8 with mark", "\xEF\xBB\xBFвперед 10", "вперед 10", Cp("вперед 10"),
     TextEncoding::Utf8Bom, false},
    {"mark, then windows-1251", "\xEF\xBB\xBF" + Cp("вперед 10"), "?????? 10", "?????? 10",
     TextEncoding::Utf8Bom, true},
    {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a", "?a", TextEncoding::Utf8Bom,
     false},
    {"beyond windows-1251", "вперед 10 {✓}", "вперед 10 {✓}", Cp("вперед 10 {?}"),
     TextEncoding::Utf8, false},
    {"unassigned byte 0x98", "a\x98", "a\xC2\x98", "a\x98", TextEncoding::Cp1251, false},
    {"not quite utf-8", "\xC3\xA9\xFF", "Г©я", "\xC3\xA9\xFF", TextEncoding::Cp1251, false},
    {"nul in windows-1251", Cp("вперед 10") + std::string(1, '\0') + Cp("налево 90"),
     "вперед 10" + std::string(1, '\0') + "налево 90",
     Cp("вперед 10") + std::string(1, '\0') + Cp("налево 90"), TextEncoding::Cp1251, false},
    {"nul first", std::string(1, '\0') + "a", std::string(1, '\0') + "a",
     std::string(1, '\0') + "a", TextEncoding::Cp1251, false},
    {"utf-16 le", Wide(QStringConverter::Utf16LE, "вперед 10\r\nналево 90"),
     "вперед 10\r\nналево 90", Cp("вперед 10\r\nналево 90"), TextEncoding::Utf16Le, false},
    {"utf-16 be", Wide(QStringConverter::Utf16BE, "вперед 10\nналево 90"),
     "вперед 10\nналево 90", Cp("вперед 10\nналево 90"), TextEncoding::Utf16Be, false},
    {"utf-32 le", Wide(QStringConverter::Utf32LE, "вперед 10"), "вперед 10", Cp("вперед 10"),
     TextEncoding::Utf32Le, false},
    {"utf-32 be", Wide(QStringConverter::Utf32BE, "вперед 10\r"), "вперед 10\r",
     Cp("вперед 10\r"), TextEncoding::Utf32Be, false},
    {"utf-16 beyond windows-1251", Wide(QStringConverter::Utf16LE, "вперед 10 {✓ \U0001F600}"),
     "вперед 10 {✓ \U0001F600}", Cp("вперед 10 {? ?}"), TextEncoding::Utf16Le, false},
    {"utf-16 with a nul", Wide(QStringConverter::Utf16LE, "a") + std::string(2, '\0') + "b" +
     std::string(1, '\0'), std::string("a") + '\0' + "b", std::string("a") + '\0' + "b",
     TextEncoding::Utf16Le, false},
    {"utf-16, a lone surrogate and a cut-off unit",
     std::string("\xFF\xFE" "a\0\0\xD8" "b\0" "c", 9), "a?b?", "a?b?", TextEncoding::Utf16Le,
     true},
    {"utf-32 beyond unicode", std::string("\0\0\xFE\xFF" "\0\0\0a" "\0\x11\0\0", 12), "a?", "a?",
     TextEncoding::Utf32Be, true},
};

// The directory name carries the process id, so test processes running at once do not share it.
// SetUp first removes anything an earlier run left there.
class ProgramTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvirta-text-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is binary, so NUL bytes and CR LF pairs are written unchanged. The temporary
    // stream is closed at the end of its statement, before the path is returned.
    std::string Put(const std::string& name, const std::string& bytes) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir_;
};

// What a compilation leaves to be seen: its diagnostics and its commands.
std::string Compiled(TLogoCompiler& compiler, const CompileResult& result) {
    // The outcome, the message, every compiler message and every command are joined with "|", so
    // two compilations compare as one string.
    std::string seen = std::to_string(static_cast<int>(result.Outcome)) + "|" + result.Message;
    for (const std::string& line : compiler.Messages)
        seen += "|" + line;
    for (int i = 0; i < compiler.Commands.Count(); ++i)
        seen += "|" + CommandToStr(compiler.Commands, i);
    return seen;
}

// Six readers must agree on each case: DecodeProgramBytes, ProgramSourceFromBytes, the window's
// ReadProgramFile, the command line's CompileProgramFile, an include directive and ReadListFile.
TEST_F(ProgramTextTest, EveryReaderDecodesAlike) {
    for (const DecodingCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Put("case.logo", c.Bytes);

        const ProgramFileText decoded = DecodeProgramBytes(c.Bytes);
        EXPECT_EQ(decoded.Utf8, c.Editor);
        EXPECT_EQ(decoded.Encoding, c.Encoding);
        EXPECT_EQ(decoded.Replaced, c.Replaced);
        // HasNul must be set exactly when the decoded text contains a NUL.
        EXPECT_EQ(decoded.HasNul, c.Editor.find('\0') != std::string::npos);
        EXPECT_EQ(Utf8ToCp1251(decoded.Utf8), c.Compiler);
        EXPECT_EQ(ProgramSourceFromBytes(c.Bytes), c.Compiler);

        // The window.
        const ProgramText window = ReadProgramFile(QString::fromStdString(path));
        const QByteArray shown = window.Lines.join(QLatin1Char('\n')).toUtf8();
        // (The window's lines have lost their line ends.)
        std::string lines;
        // A CR LF pair or a lone CR becomes one LF, which matches the window's lines joined with
        // "\n". For example, "вперед 10\r\nналево 90" gives "вперед 10\nналево 90".
        for (std::size_t i = 0; i < c.Editor.size(); ++i) {
            if (c.Editor[i] == '\r' && i + 1 < c.Editor.size() && c.Editor[i + 1] == '\n')
                continue;
            lines += c.Editor[i] == '\r' ? '\n' : c.Editor[i];
        }
        EXPECT_EQ(shown.toStdString(), lines);
        EXPECT_EQ(window.Encoding, c.Encoding);
        EXPECT_EQ(window.Replaced, c.Replaced);

        // The command line.
        TLogoCompiler command;
        const CompileResult commandResult = CompileProgramFile(command, path);
        EXPECT_EQ(command.Source, c.Compiler);

        // An included file: read after the line end that follows the directive.
        TLogoCompiler expected;
        // The "\r\n" in front puts the case text on the line after the directive, as it is when
        // included, so both compilations work on the same text.
        const CompileResult expectedResult =
            CompileProgramText(expected, "\r\n" + c.Compiler, "./");
        TLogoCompiler including;
        // The directive names "case.logo" relative to the directory passed last, which ends with
        // "/".
        const CompileResult includingResult =
            CompileProgramText(including, Cp("#подключить \"case.logo\"\r\n"), dir_.string() + "/");
        EXPECT_EQ(Compiled(including, includingResult), Compiled(expected, expectedResult));
        // The command-line compilation must leave the same messages and commands as the include
        // does.
        EXPECT_EQ(Compiled(command, commandResult), Compiled(expected, expectedResult));

        // The completion and template lists.
        EXPECT_EQ(ReadListFile(path), c.Compiler);
    }
}

// Every case without replaced bytes must encode back to its exact bytes, marks included. With two
// marks, the first comes from the encoding and the second from the text itself.
TEST_F(ProgramTextTest, WrittenBackAsRead) {
    for (const DecodingCase& c : kCases) {
        if (c.Replaced)
            continue; // those bytes are gone; the window says so
        SCOPED_TRACE(c.Name);
        const ProgramFileText decoded = DecodeProgramBytes(c.Bytes);
        EXPECT_EQ(EncodeProgramText(decoded.Utf8, decoded.Encoding), c.Bytes);
    }
}

} // namespace
} // namespace kvirta
