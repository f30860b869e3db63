// Tests of the comment that declares exam notation: the forms recognised, the marker added
// for saving, and the test for a program that only exam notation accepts.
#include <gtest/gtest.h>

#include <string>

#include "CompileProgram.h"
#include "Cp1251.h"
#include "ExamNotation.h"
#include "LogoCompiler.h"

namespace kvirta {
namespace {

// The first comment declares exam notation when nothing but blanks, tabs or line ends comes before
// it. Its three words match in any letter case, with any run of white space between them, and Ё
// counts as Е. Text before the comment, another comment first, extra words or a nested comment, a
// missing or changed word, words run together, or no closing brace all leave the notation
// undeclared.
TEST(NotationMarker, TheFirstCommentDeclaresExamNotation) {
    const struct {
        const char* Text;
        bool Declares;
    } cases[] = {
        {"{ Запись задач ЕГЭ }\nПовтори 4 [Вперёд 1]", true},
        {"{Запись задач ЕГЭ}", true},
        {"\n\n   \t{  запись\tЗАДАЧ\n  егэ  }\n{ ромб }", true},
        {"\r\n{ Запись  задач ЁГЭ }", true},
        {"", false},
        {"{ }", false},
        {"Вперёд 1 { Запись задач ЕГЭ }", false},
        {"{ Ромб }\n{ Запись задач ЕГЭ }", false},
        {"{ Запись задач ЕГЭ: ромб }", false},
        {"{ Запись задач ЕГЭ { ромб } }", false},
        {"{ Запись задач }", false},
        {"{ Записи задач ЕГЭ }", false},
        {"{ Запись задач ЕГЭ", false},
        {"{ Запись задачЕГЭ }", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Each case is checked three ways: as Windows-1251 bytes, as UTF-8, and as UTF-8 behind a
        // byte order mark, which must not hide the comment.
        EXPECT_EQ(DeclaresExamNotation(Utf8ToCp1251(c.Text)), c.Declares);
        EXPECT_EQ(DeclaresExamNotationUtf8(c.Text), c.Declares);
        EXPECT_EQ(DeclaresExamNotationUtf8("\xEF\xBB\xBF" + std::string(c.Text)), c.Declares);
    }
}

// The marker goes in front followed by the text's own line end, so CR LF text gets CR LF and any
// other text, even empty text, gets a bare LF. Text that already declares the notation, such as
// the last case with its leading blank, comes back unchanged, and a byte order mark stays ahead of
// the marker.
TEST(NotationMarker, AddedInFrontOnceAndSkippedByTheTurtleLanguage) {
    const struct {
        const char* Text;
        const char* Marked;
    } cases[] = {
        {"вперед 10", "{ Запись задач ЕГЭ }\nвперед 10"},
        {"", "{ Запись задач ЕГЭ }\n"},
        {"вперед 10\r\nналево 90\r\n", "{ Запись задач ЕГЭ }\r\nвперед 10\r\nналево 90\r\n"},
        {"{ ромб }\nвперед 10", "{ Запись задач ЕГЭ }\n{ ромб }\nвперед 10"},
        {" {запись задач егэ} вперед 10", " {запись задач егэ} вперед 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Cp1251ToUtf8(WithExamNotationMarker(Utf8ToCp1251(c.Text))), c.Marked);
        EXPECT_EQ(WithExamNotationMarkerUtf8(c.Text), c.Marked);
        EXPECT_EQ(WithExamNotationMarkerUtf8("\xEF\xBB\xBF" + std::string(c.Text)),
                  "\xEF\xBB\xBF" + std::string(c.Marked));
        EXPECT_TRUE(DeclaresExamNotationUtf8(c.Marked));
        // The turtle language reads the marked text as it reads the text.
        TLogoCompiler plain;
        TLogoCompiler marked;
        ASSERT_EQ(CompileProgramText(plain, Utf8ToCp1251(c.Text), "./").Outcome,
                  CompileOutcome::Accepted);
        ASSERT_EQ(CompileProgramText(marked, Utf8ToCp1251(c.Marked), "./").Outcome,
                  CompileOutcome::Accepted);
        ASSERT_EQ(marked.Commands.Count(), plain.Commands.Count());
        for (int i = 0; i < plain.Commands.Count(); ++i)
            EXPECT_EQ(CommandToStr(marked.Commands, i), CommandToStr(plain.Commands, i));
    }
}

// Programs written in exam notation, with brackets or with "раз … Конец", compile, as does a plain
// command. A loop body without brackets and a command with a missing word do not.
TEST(NotationMarker, WhetherARejectedProgramCompilesInExamNotation) {
    const struct {
        const char* Text;
        bool Compiles;
    } cases[] = {
        {"Повтори 4 [Вперёд 10 Направо 90]", true},
        {"Повтори 5 раз Сместиться на (1, 2) Сместиться на (2, −1) Конец", true},
        {"вперед 10", true},
        {"Повтори 4 Вперёд 10", false},
        {"вперед 1 перо", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CompilesInExamNotation(ProgramSource::FromUtf8(c.Text), "./"), c.Compiles);
    }
}

} // namespace
} // namespace kvirta
