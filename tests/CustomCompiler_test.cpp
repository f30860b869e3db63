// Tests of the compiler base: the character reader, character classes and diagnostic lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CustomCompiler.h"
#include "Cp1251.h"

namespace kvirta {
namespace {

using Lines = std::vector<std::string>;

// The base compiles nothing; this one also lets the tests splice text into the stream.
class TestCompiler : public TCustomCompiler {
public:
    using TCustomCompiler::InputDepth;
    using TCustomCompiler::SpliceText;
};

// Diagnostics are stored in Windows-1251. They are converted so they can be compared with UTF-8
// literals.
Lines Utf8Lines(const Lines& lines) {
    Lines out;
    for (const std::string& line : lines)
        out.push_back(Cp1251ToUtf8(line));
    return out;
}

// Reads the whole text: each character with its line, until reading past the end fails.
std::string ReadAll(TestCompiler& compiler, std::vector<int>* lines = nullptr) {
    std::string read;
    for (;;) {
        // The current character is appended before advancing, so the NUL that stands after the
        // last character is part of the result. The NextChar past it throws and ends the loop.
        read += compiler.CurrentChar;
        // The line is taken before NextChar, so it is the line of the character just appended.
        if (lines)
            lines->push_back(compiler.CurrentLine());
        try {
            compiler.NextChar();
        } catch (const ECompilerError&) {
            return read;
        }
    }
}

// Compiling an empty source leaves CurrentChar at NUL with no messages. Only the next NextChar is
// fatal: it throws and also stores the same line in Messages, and CurrentChar stays NUL.
TEST(CustomCompiler, EmptyTextThenReadingPastItsEnd) {
    TestCompiler compiler;
    compiler.Compile();
    EXPECT_EQ(compiler.CurrentChar, '\0');
    EXPECT_TRUE(compiler.Messages.empty());
    try {
        compiler.NextChar();
        FAIL() << "read past the end";
    } catch (const ECompilerError& e) {
        EXPECT_EQ(Cp1251ToUtf8(e.what()), "ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла");
    }
    EXPECT_EQ(Utf8Lines(compiler.Messages), Lines{"ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла"});
    EXPECT_EQ(compiler.CurrentChar, '\0');
}

// A NUL inside Source is read as an ordinary character. Only reading past the real end gives the
// single message.
TEST(CustomCompiler, NulInsideTheTextReadsAsNul) {
    TestCompiler compiler;
    compiler.Source = std::string("a\0b", 3);
    compiler.Init();
    EXPECT_EQ(ReadAll(compiler), std::string("a\0b\0", 4));
    EXPECT_EQ(compiler.Messages.size(), 1u);
}

TEST(CustomCompiler, DiagnosticLines) {
    struct Case {
        void (*Produce)(TestCompiler&);
        const char* Line;
        bool Raises;
    };
    const std::vector<Case> cases = {
        {[](TestCompiler& c) { c.Error(Utf8ToCp1251("текст")); }, "ОШИБКА: текст", false},
        {[](TestCompiler& c) { c.Warning(Utf8ToCp1251("текст")); }, "ПРЕДУПРЕЖДЕНИЕ: текст",
         false},
        {[](TestCompiler& c) { c.Fatal(Utf8ToCp1251("текст")); }, "ФАТАЛЬНАЯ ОШИБКА: текст", true},
        {[](TestCompiler& c) { c.Expected(Utf8ToCp1251("текст")); },
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: текст", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        for (const bool subscribed : {false, true}) {
            TestCompiler compiler;
            compiler.Source = "ab";
            compiler.Compile();
            // None of the expected lines holds "abc", so these methods do not append the token
            // text.
            compiler.TokenText = "abc";
            Lines published;
            if (subscribed)
                compiler.OnMessage = [&](const std::string& line) {
                    // The line is stored before the subscriber hears of it.
                    EXPECT_EQ(compiler.Messages.back(), line);
                    published.push_back(Cp1251ToUtf8(line));
                };
            bool raised = false;
            try {
                c.Produce(compiler);
            } catch (const ECompilerError& e) {
                raised = true;
                EXPECT_EQ(Cp1251ToUtf8(e.what()), c.Line);
            }
            EXPECT_EQ(raised, c.Raises);
            EXPECT_EQ(Utf8Lines(compiler.Messages), Lines{c.Line});
            EXPECT_EQ(compiler.MessageLines, std::vector<int>{1});
            EXPECT_EQ(published, subscribed ? Lines{c.Line} : Lines{});
        }
    }
}

// A second Compile drops the messages and lines of the first and starts reading the new source at
// its first character.
TEST(CustomCompiler, EveryCompileStartsAfresh) {
    TestCompiler compiler;
    compiler.Source = "x";
    compiler.Compile();
    compiler.Warning("w");
    compiler.Source = "y";
    compiler.Compile();
    EXPECT_TRUE(compiler.Messages.empty());
    EXPECT_TRUE(compiler.MessageLines.empty());
    EXPECT_EQ(compiler.CurrentChar, 'y');
}

// Digits are 0–9. Latin letters and bytes 0xC0–0xFF are letters, but 0xA8 and 0xB8 are not. Codes
// 1–30 and space are white space, but 0 and 31 are not. Only '+' and '-' are add operators.
TEST(CustomCompiler, CharacterClasses) {
    TestCompiler c;
    struct Case {
        unsigned char Char;
        bool Digit, Letter, White, AddOp;
    };
    const std::vector<Case> cases = {
        {'0', true, false, false, false},
        {'9', true, false, false, false},
        {'A', false, true, false, false},
        {'f', false, true, false, false},
        {'G', false, true, false, false},
        {'z', false, true, false, false},
        {0xC0, false, true, false, false},  // А
        {0xFF, false, true, false, false},  // я
        {0xA8, false, false, false, false}, // Ё
        {0xB8, false, false, false, false}, // ё
        {'_', false, false, false, false},
        {0, false, false, false, false},
        {1, false, false, true, false},
        {30, false, false, true, false},
        {31, false, false, false, false},
        {' ', false, false, true, false},
        {'{', false, false, false, false},
        {'+', false, false, false, true},
        {'-', false, false, false, true},
        {'*', false, false, false, false},
        {'/', false, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.Char));
        const char ch = static_cast<char>(k.Char);
        EXPECT_EQ(c.IsDigit(ch), k.Digit);
        EXPECT_EQ(c.IsLetter(ch), k.Letter);
        EXPECT_EQ(c.IsAlphaNumeric(ch), k.Digit || k.Letter);
        EXPECT_EQ(c.IsWhiteSpace(ch), k.White);
        EXPECT_EQ(c.IsAddOp(ch), k.AddOp);
    }
}

// IsAlphaNumeric goes through the virtual IsLetter, so an override that widens letters widens it
// too.
TEST(CustomCompiler, AlphaNumericFollowsOverriddenClasses) {
    class UnderscoreLetters : public TestCompiler {
    public:
        bool IsLetter(char c) override { return c == '_' || TCustomCompiler::IsLetter(c); }
    } compiler;
    EXPECT_TRUE(compiler.IsAlphaNumeric('_'));
}

// The newline characters carry the line they end, and the CR and LF of a CRLF share one line.
// "\n\r" is two endings, so after d the lines run 4, 5 and then 6 for e and the final NUL.
TEST(CustomCompiler, LinesOfTheMainText) {
    TestCompiler compiler;
    compiler.Source = "a\nb\r\nc\rd\n\re";
    compiler.Init();
    std::vector<int> lines;
    EXPECT_EQ(ReadAll(compiler, &lines), compiler.Source + '\0');
    //                                   a  \n b  \r \n c  \r d  \n \r e  NUL
    EXPECT_EQ(lines, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6}));
}

TEST(CustomCompiler, SplicedTextIsReadBeforeTheCurrentCharacter) {
    TestCompiler compiler;
    compiler.Source = "a\nbc";
    compiler.Init();
    compiler.NextChar();
    compiler.NextChar(); // CurrentChar is 'b', on line 2
    compiler.SpliceText("X\n\nY", 1);
    std::vector<int> lines;
    // Reading the first spliced character raises the input depth to 1. Once the spliced text has
    // been read, the depth is back to 0.
    compiler.NextChar();
    EXPECT_EQ(compiler.InputDepth(), 1);
    EXPECT_EQ(ReadAll(compiler, &lines), std::string("X\n\nYbc\0", 7));
    EXPECT_EQ(lines, (std::vector<int>{2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(compiler.InputDepth(), 0);

    // An empty text only puts the current character back.
    compiler.Source = "ab";
    compiler.Init();
    compiler.SpliceText("", 1);
    // Here CurrentChar is 'a' again, not 'b'.
    compiler.NextChar();
    EXPECT_EQ(ReadAll(compiler), std::string("ab\0", 3));
}

} // namespace
} // namespace kvirta
