// The decoding rules of program files, the same for every reader: the window, the command
// line, included files and the completion and template lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QString>
#include <QStringList>

#include "CompileProgram.h"
#include "Completion.h"
#include "Cp1251.h"
#include "ProgramFile.h"
#include "SourceFile.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

struct DecodingCase {
    const char* Name;
    std::string Bytes;
    std::string Editor;   // the text the editor shows, UTF-8
    std::string Compiler; // the text the compiler reads, Windows-1251
    TextEncoding Encoding;
    bool Replaced;
};

std::string Cp(const char* utf8) {
    return Utf8ToCp1251(utf8);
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
};

class ProgramTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvirta-text-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Put(const std::string& name, const std::string& bytes) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir_;
};

// What a compilation leaves to be seen: its diagnostics and its commands.
std::string Compiled(TLogoCompiler& compiler, const CompileResult& result) {
    std::string seen = std::to_string(static_cast<int>(result.Outcome)) + "|" + result.Message;
    for (const std::string& line : compiler.Messages)
        seen += "|" + line;
    for (int i = 0; i < compiler.Commands.Count(); ++i)
        seen += "|" + CommandToStr(compiler.Commands, i);
    return seen;
}

TEST_F(ProgramTextTest, EveryReaderDecodesAlike) {
    for (const DecodingCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Put("case.logo", c.Bytes);

        const ProgramFileText decoded = DecodeProgramBytes(c.Bytes);
        EXPECT_EQ(decoded.Utf8, c.Editor);
        EXPECT_EQ(decoded.Encoding, c.Encoding);
        EXPECT_EQ(decoded.Replaced, c.Replaced);
        EXPECT_EQ(decoded.HasNul, c.Bytes.find('\0') != std::string::npos);
        EXPECT_EQ(Utf8ToCp1251(decoded.Utf8), c.Compiler);
        EXPECT_EQ(ProgramSourceFromBytes(c.Bytes), c.Compiler);

        // The window.
        const ProgramText window = ReadProgramFile(QString::fromStdString(path));
        const QByteArray shown = window.Lines.join(QLatin1Char('\n')).toUtf8();
        EXPECT_EQ(shown.toStdString(), c.Editor);
        EXPECT_EQ(window.Encoding, c.Encoding);
        EXPECT_EQ(window.Replaced, c.Replaced);

        // The command line.
        TLogoCompiler command;
        const CompileResult commandResult = CompileProgramFile(command, path);
        EXPECT_EQ(command.Source, c.Compiler);

        // An included file: read after the line end that follows the directive.
        TLogoCompiler expected;
        const CompileResult expectedResult =
            CompileProgramText(expected, "\r\n" + c.Compiler, "./");
        TLogoCompiler including;
        const CompileResult includingResult =
            CompileProgramText(including, Cp("#подключить \"case.logo\"\r\n"), dir_.string() + "/");
        EXPECT_EQ(Compiled(including, includingResult), Compiled(expected, expectedResult));
        EXPECT_EQ(Compiled(command, commandResult), Compiled(expected, expectedResult));

        // The completion and template lists.
        EXPECT_EQ(ReadListFile(path), c.Compiler);
    }
}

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
