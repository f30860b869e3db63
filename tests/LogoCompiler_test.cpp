// Tests of the turtle language compiler: tokens, include directive, grammar and diagnostics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CompilerTexts.h"
#include "Cp1251.h"
#include "LogoCompiler.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

/// What one compile of a text gave, in UTF-8 for readable comparisons.
struct Outcome {
    bool Accepted = false;
    Lines Diagnostics;
    // Copied without conversion. For plain sources it equals the converted diagnostics, but it
    // keeps on-disk path bytes that Windows-1251 cannot hold (see
    // NamesAndPathsKeepTheFileSystemsBytes).
    Lines Shown; // MessagesShown
    Lines Commands;
    // Parallel to Diagnostics, one line number for each message; CommandLines is parallel to
    // Commands in the same way.
    std::vector<int> DiagnosticLines;
    std::vector<int> CommandLines;
};

Outcome CompileUtf8(const std::string& source, const std::string& includeDir = "") {
    TLogoCompiler compiler;
    // The second argument receives a record of characters the conversion could not represent. This
    // lets include names keep bytes that Windows-1251 lacks.
    compiler.Source = Utf8ToCp1251(source, compiler.SourceUnencodable);
    compiler.IncludeDir = includeDir;
    Outcome outcome;
    Lines published;
    compiler.OnMessage = [&published](const std::string& line) {
        published.push_back(Cp1251ToUtf8(line));
    };
    // Only ECompilerError counts as rejection. Any other exception, such as EConvertError or a
    // read failure, leaves this helper, so tests expecting those call Compile themselves.
    try {
        compiler.Compile();
        outcome.Accepted = true;
    } catch (const ECompilerError& e) {
        // A fatal error is both appended to Messages and thrown, so the thrown text must be the
        // last message.
        EXPECT_EQ(compiler.Messages.back(), e.what());
    }
    for (const std::string& line : compiler.Messages)
        outcome.Diagnostics.push_back(Cp1251ToUtf8(line));
    // OnMessage must receive every message, in the same order as Messages.
    EXPECT_EQ(outcome.Diagnostics, published);
    outcome.Shown = compiler.MessagesShown;
    outcome.DiagnosticLines = compiler.MessageLines;
    // Commands are collected even after a rejection; ExpectCases compares them only for accepted
    // texts.
    for (int i = 0; i < compiler.Commands.Count(); ++i) {
        outcome.Commands.push_back(Cp1251ToUtf8(CommandToStr(compiler.Commands, i)));
        outcome.CommandLines.push_back(compiler.Commands.Items(i).Line);
    }
    return outcome;
}

struct Case {
    const char* Source;
    Lines Diagnostics;
    Lines Commands; // checked when the text is accepted
    bool Accepted;
};

void ExpectCases(const std::vector<Case>& cases, const std::string& includeDir = "") {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("source: ") + c.Source);
        const Outcome outcome = CompileUtf8(c.Source, includeDir);
        EXPECT_EQ(outcome.Accepted, c.Accepted);
        EXPECT_EQ(outcome.Diagnostics, c.Diagnostics);
        // For these sources the lines shown must equal the diagnostics exactly.
        EXPECT_EQ(outcome.Shown, c.Diagnostics);
        if (c.Accepted) {
            EXPECT_EQ(outcome.Commands, c.Commands);
        }
    }
}

constexpr bool kAccepted = true;
constexpr bool kRejected = false;

// Tokens of a text, as "code:text" in UTF-8, up to and including the end of the text, or up to
// a fatal diagnostic, which then ends the list.
Lines Tokens(const std::string& source) {
    // Init prepares the lexer without parsing, so NextToken can be driven by hand.
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(source);
    compiler.Init();
    Lines tokens;
    try {
        // The empty() test forces at least one read before Token is checked. An empty text
        // therefore yields the single "16:" entry, 16 being the code of tkEndOfText.
        while (tokens.empty() || compiler.Token != tkEndOfText) {
            compiler.NextToken();
            tokens.push_back(std::to_string(compiler.Token) + ":" +
                             Cp1251ToUtf8(compiler.TokenText));
        }
    } catch (const ECompilerError& e) {
        // A fatal lexer error becomes the last entry in place of further tokens.
        tokens.push_back(Cp1251ToUtf8(e.what()));
    }
    return tokens;
}

TEST(LogoLexer, TokensAndTheirTexts) {
    struct TokenCase {
        const char* Source;
        Lines Tokens;
    };
    // Keywords match in any case while TokenText keeps the spelling. A name may contain digits,
    // but a number ends where a letter starts. A sign joins the next number across spaces and
    // comments. Nested comments are skipped whole. "вперёд" yields the name "впер" and then a
    // fatal error, because ё is not a letter.
    const std::vector<TokenCase> cases = {
        {"ВПЕРЕД Вперед вперед", {"4:ВПЕРЕД", "4:Вперед", "4:вперед", "16:"}},
        {"вперёд", {"2:впер", "ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ё"}}, // ё is no letter
        {"вперед10 10вперед", {"2:вперед10", "12:10", "4:вперед", "16:"}},
        {"- 10 -{x}10 +7", {"12:-10", "12:-10", "12:+7", "16:"}},
        {"{ a { b } c } вперед", {"4:вперед", "16:"}},
        {"подпрограмма конец налево направо назад поднять опустить перо пп цикл цикла вызвать",
         {"1:подпрограмма", "3:конец", "5:налево", "6:направо", "7:назад", "8:поднять",
          "9:опустить", "10:перо", "11:пп", "13:цикл", "14:цикла", "15:вызвать", "16:"}},
        {"Квадрат2 ABC9", {"2:Квадрат2", "2:ABC9", "16:"}},
        {"", {"16:"}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.Source);
        const Lines tokens = Tokens(c.Source);
        EXPECT_EQ(tokens, c.Tokens);
    }
}

TEST(LogoLexer, EndOfTextRepeatsWithoutReading) {
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251("вперед");
    compiler.Init();
    // Each further NextToken after the end returns tkEndOfText again, with no diagnostic.
    EXPECT_EQ(compiler.NextToken(), tkForward);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(compiler.NextToken(), tkEndOfText);
    EXPECT_TRUE(compiler.Messages.empty());
}

TEST(LogoLexer, Diagnostics) {
    // An unclosed comment gives the unexpected-end message followed by the unclosed-comment
    // message. When every statement before it is complete, the text is still accepted, with those
    // two messages. Inside an open repeat, the missing ЦИКЛА adds a third message and rejects the
    // text.
    ExpectCases({
        {"вперед -",
         {"ФАТАЛЬНАЯ ОШИБКА: Неверное представление целого числа. Ожидалась цифра после знака -"},
         {},
         kRejected},
        {"вперед +",
         {"ФАТАЛЬНАЯ ОШИБКА: Неверное представление целого числа. Ожидалась цифра после знака +"},
         {},
         kRejected},
        {"вперед -x",
         {"ФАТАЛЬНАЯ ОШИБКА: Неверное представление целого числа. Ожидалась цифра после знака -"},
         {},
         kRejected},
        {"}", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: }"}, {}, kRejected},
        {";", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ;"}, {}, kRejected},
        {"_", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: _"}, {}, kRejected},
        {"ё", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ё"}, {}, kRejected},
        {"вперед (10)", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ("}, {}, kRejected},
        {"#подключи",
         {"ФАТАЛЬНАЯ ОШИБКА: Неизвестная директива предпроцессора: #подключи"},
         {},
         kRejected},
        {"#", {"ФАТАЛЬНАЯ ОШИБКА: Неизвестная директива предпроцессора: #"}, {}, kRejected},
        {"#подключить2", // a digit ends the directive's name
         {"ФАТАЛЬНАЯ ОШИБКА: #подключть \"2\". Указаынный файл не найден."},
         {},
         kRejected},
        {"вперед 1 {",
         {"ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла",
          "ОШИБКА: Обнаружен незакрытый комментарий. Ожидалось }"},
         {"вперед 1"},
         kAccepted},
        {"вперед 1 { a { b }",
         {"ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла",
          "ОШИБКА: Обнаружен незакрытый комментарий. Ожидалось }"},
         {"вперед 1"},
         kAccepted},
        {"цикл 2 вперед 1 {",
         {"ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла",
          "ОШИБКА: Обнаружен незакрытый комментарий. Ожидалось }",
          "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА"},
         {},
         kRejected},
        // A "{" right after a nested comment's "}" does not open a comment of its own, so the
        // outer comment ends at the next "}".
        {"{ {a}{b} } вперед 1", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: }"}, {}, kRejected},
        {"{{a}} вперед 1", {}, {"вперед 1"}, kAccepted},
    });
}

TEST(LogoParser, Statements) {
    // Semicolons are optional, and one may follow each statement. Keywords ignore case and may
    // have comments between their words. Leading zeros and a plus sign vanish from the output.
    // Zero and negative repeat counts are accepted. A lone "конец" ends the program, and whatever
    // follows it, even invalid characters, is ignored.
    ExpectCases({
        {"", {}, {}, kAccepted},
        {"  { только комментарий }\r\n\t", {}, {}, kAccepted},
        {"вперед 10; налево 90;", {}, {"вперед 10", "налево 90"}, kAccepted},
        {"назад 1 направо 2", {}, {"назад 1", "направо 2"}, kAccepted},
        {"поднять перо; опустить {x} ПЕРО;", {}, {"поднять перо", "опустить перо"}, kAccepted},
        {"вперед -50", {}, {"вперед -50"}, kAccepted},
        {"вперед +7", {}, {"вперед 7"}, kAccepted},
        {"вперед 007", {}, {"вперед 7"}, kAccepted},
        {"вперед 2147483647 назад -2147483648",
         {},
         {"вперед 2147483647", "назад -2147483648"},
         kAccepted},
        {"цикл 0 вперед 10 конец цикла", {}, {"цикл 0", "вперед 10", "конец цикла"}, kAccepted},
        {"цикл -3 вперед 10 конец {и} цикла;",
         {},
         {"цикл -3", "вперед 10", "конец цикла"},
         kAccepted},
        {"цикл 2 цикл 3 налево 1 конец цикла конец цикла",
         {},
         {"цикл 2", "цикл 3", "налево 1", "конец цикла", "конец цикла"},
         kAccepted},
        {"вперед 10 конец вперед 20", {}, {"вперед 10"}, kAccepted},
        {"вперед 10 конец; ) что угодно", {}, {"вперед 10"}, kAccepted},
        {"вперед 10 ;", {}, {"вперед 10"}, kAccepted},
    });
}

TEST(LogoParser, Subroutines) {
    // Names are compared without regard to case, both for calls and for duplicates. A repeated
    // declaration is only a warning, and both copies are kept. A call to the subroutine being
    // declared is fatal even inside a repeat. A call must name a subroutine declared earlier. A
    // declaration is refused after any other statement, inside a repeat, or inside another
    // declaration.
    ExpectCases({
        {"подпрограмма Квадрат вперед 10 конец пп вызвать квадрат",
         {},
         {"подпрограмма Квадрат", "вперед 10", "конец пп", "вызвать квадрат"},
         kAccepted},
        {"подпрограмма а вперед 10 конец пп; вызвать а;",
         {},
         {"подпрограмма а", "вперед 10", "конец пп", "вызвать а"},
         kAccepted},
        {"подпрограмма а конец пп подпрограмма б вызвать А конец пп вызвать Б",
         {},
         {"подпрограмма а", "конец пп", "подпрограмма б", "вызвать А", "конец пп", "вызвать Б"},
         kAccepted},
        {"подпрограмма а вперед 1 конец пп подпрограмма А вперед 2 конец пп вызвать а",
         {"ПРЕДУПРЕЖДЕНИЕ: Подпрограмма \"А\" уже была объявлена ранее."},
         {"подпрограмма а", "вперед 1", "конец пп", "подпрограмма А", "вперед 2", "конец пп",
          "вызвать а"},
         kAccepted},
        {"подпрограмма а вызвать а конец пп",
         {"ФАТАЛЬНАЯ ОШИБКА: Рекурсивный вызов: данная рекурсия является бесконечной."},
         {},
         kRejected},
        {"подпрограмма а цикл 2 вызвать А конец цикла конец пп",
         {"ФАТАЛЬНАЯ ОШИБКА: Рекурсивный вызов: данная рекурсия является бесконечной."},
         {},
         kRejected},
        {"подпрограмма а вызвать б конец пп",
         {"ФАТАЛЬНАЯ ОШИБКА: вызвать б. Указанная процедура не была объявлена ранее."},
         {},
         kRejected},
        {"вызвать Квадрат",
         {"ФАТАЛЬНАЯ ОШИБКА: вызвать Квадрат. Указанная процедура не была объявлена ранее."},
         {},
         kRejected},
        {"подпрограмма цикл",
         {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: имя подпрограммы, но получено \"цикл\""},
         {},
         kRejected},
        {"вызвать",
         {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: имя подпрограммы, но получено \"\""},
         {},
         kRejected},
        {"вызвать 5",
         {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: имя подпрограммы, но получено \"5\""},
         {},
         kRejected},
        {"подпрограмма а вперед 1", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ПП"}, {}, kRejected},
        {"подпрограмма а вперед 1 конец цикла", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ПП"}, {}, kRejected},
        {"подпрограмма а подпрограмма б конец пп конец пп",
         {"ФАТАЛЬНАЯ ОШИБКА: Объявления подпрограмм не допустимо внутри подпрограммы."},
         {},
         kRejected},
        {"вперед 10 подпрограмма а конец пп",
         {"ФАТАЛЬНАЯ ОШИБКА: Объявления подпрограмм не допустимо внутри подпрограммы."},
         {},
         kRejected},
        {"цикл 2 подпрограмма а конец пп конец цикла",
         {"ФАТАЛЬНАЯ ОШИБКА: Объявления подпрограмм не допустимо внутри подпрограммы."},
         {},
         kRejected},
    });
}

TEST(LogoParser, StructureDiagnostics) {
    // A bare name is taken as a subroutine call missing its keyword. A second word of a two-word
    // keyword found alone is reported. A ";" is accepted only directly after a statement, so a
    // doubled or leading ";" is an invalid character.
    ExpectCases({
        {"квадрат",
         {"ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ."},
         {},
         kRejected},
        {"перо",
         {"ФАТАЛЬНАЯ ОШИБКА: Ключевое слово ПЕРО без ключвого слова ПОДНЯТЬ или ОПУСТИТЬ."},
         {},
         kRejected},
        {"пп", {"ФАТАЛЬНАЯ ОШИБКА: Ключевое слово ПП без ключвого слова КОНЕЦ."}, {}, kRejected},
        {"цикла",
         {"ФАТАЛЬНАЯ ОШИБКА: Ключевое слово ЦИКЛА без ключвого слова КОНЕЦ."},
         {},
         kRejected},
        {"10", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: Ключевое слово"}, {}, kRejected},
        {"вперед", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло."}, {}, kRejected},
        {"налево вперед", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло."}, {}, kRejected},
        {"цикл вперед 1", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло."}, {}, kRejected},
        {"поднять 10", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ПЕРО"}, {}, kRejected},
        {"опустить", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ПЕРО"}, {}, kRejected},
        {"цикл 4 вперед 10", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА"}, {}, kRejected},
        {"цикл 4 вперед 10 конец пп", {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА"}, {}, kRejected},
        {"вперед 10;;", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ;"}, {}, kRejected},
        {"; вперед 10", {"ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ;"}, {}, kRejected},
    });
}

TEST(LogoParser, NulByteEndsTheText) {
    TLogoCompiler compiler;
    // The UTF-8 text is 29 bytes: two 14-byte commands around one NUL. In Windows-1251 each letter
    // takes one byte, giving 8 + 1 + 8 = 17. The compile stops at the NUL, so only the first
    // command appears.
    compiler.Source = Utf8ToCp1251(std::string("вперед 1\0вперед 2", 29));
    ASSERT_EQ(compiler.Source.size(), 17u);
    compiler.Compile();
    ASSERT_EQ(compiler.Commands.Count(), 1);
    EXPECT_EQ(compiler.Commands.Items(0).Param, 1);
}

// Literals outside the int range raise EConvertError, whose message quotes the literal as written,
// sign included. It is not a compiler diagnostic, so neither Messages nor OnMessage sees anything.
TEST(LogoParser, NumberOutOfRangeIsAConversionError) {
    for (const char* number : {"99999999999", "2147483648", "-2147483649", "+4294967296"}) {
        SCOPED_TRACE(number);
        TLogoCompiler compiler;
        compiler.Source = Utf8ToCp1251(std::string("вперед 1 цикл ") + number + " конец цикла");
        Lines published;
        compiler.OnMessage = [&published](const std::string& line) { published.push_back(line); };
        try {
            compiler.Compile();
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + number + "' is not a valid integer value");
        }
        EXPECT_TRUE(compiler.Messages.empty());
        EXPECT_TRUE(published.empty());
    }
}

TEST(LogoParser, SubroutinesKeptAfterAFailure) {
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251("подпрограмма а конец пп подпрограмма Б вперед");
    EXPECT_THROW(compiler.Compile(), ECompilerError);
    // Subroutines keeps the names declared before the failure, in their declared spelling, while
    // HasSubroutine ignores case.
    EXPECT_EQ(compiler.Subroutines, (Lines{Utf8ToCp1251("а"), Utf8ToCp1251("Б")}));
    EXPECT_TRUE(compiler.HasSubroutine(Utf8ToCp1251("б")));
    EXPECT_FALSE(compiler.HasSubroutine(Utf8ToCp1251("в")));
    EXPECT_FALSE(compiler.CurrentSub.empty()); // the failure stopped inside the body

    // A new compile starts afresh: no names, no lines; Commands is the caller's to clear.
    compiler.Source = Utf8ToCp1251("вперед 1");
    compiler.Compile();
    EXPECT_TRUE(compiler.Subroutines.empty());
    EXPECT_TRUE(compiler.Messages.empty());
    EXPECT_TRUE(compiler.CurrentSub.empty());
    // A second compile leaves the keyword table at 13 entries rather than adding to it.
    EXPECT_EQ(compiler.Keywords.size(), 13u);
    EXPECT_EQ(compiler.Commands.Count(), 5); // four from the failed compile, then one
}

TEST(LogoParser, DeepNestingNeverOverflowsTheStack) {
    {
        SCOPED_TRACE("a million nested comments");
        // A million nested comments followed by as many closings are skipped without deep
        // recursion.
        const Outcome outcome =
            CompileUtf8(std::string(1'000'000, '{') + std::string(1'000'000, '}') + " вперед 1");
        EXPECT_TRUE(outcome.Accepted);
        EXPECT_EQ(outcome.Commands, Lines{"вперед 1"});
    }
    {
        SCOPED_TRACE("a million unclosed comments");
        // A million unclosed openings still give just the two end-of-text messages.
        const Outcome outcome = CompileUtf8("вперед 1 " + std::string(1'000'000, '{'));
        EXPECT_TRUE(outcome.Accepted);
        EXPECT_EQ(outcome.Diagnostics.size(), 2u);
    }
    std::string loops;
    for (int i = 0; i < 100'000; ++i)
        loops += "цикл 1 ";
    // 100,000 open repeats stop at the nesting limit with a single diagnostic, which names 1000
    // levels.
    const Outcome deep = CompileUtf8(loops);
    EXPECT_FALSE(deep.Accepted);
    EXPECT_EQ(deep.Diagnostics,
              Lines{"ФАТАЛЬНАЯ ОШИБКА: Слишком глубокое вложение циклов (больше 1000 уровней)."});

    // Builds `depth` nested repeats around one forward, each closed. kMaxRepeatDepth levels yield
    // 2 × depth + 1 commands, one repeat and one end per level plus the forward; one more level is
    // rejected.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "цикл 2 ";
        text += "вперед 1";
        for (int i = 0; i < depth; ++i)
            text += " конец цикла";
        return text;
    };
    const Outcome deepest = CompileUtf8(nested(TLogoCompiler::kMaxRepeatDepth));
    EXPECT_TRUE(deepest.Accepted);
    EXPECT_EQ(deepest.Commands.size(), 2u * TLogoCompiler::kMaxRepeatDepth + 1);
    EXPECT_FALSE(CompileUtf8(nested(TLogoCompiler::kMaxRepeatDepth + 1)).Accepted);
}

TEST(LogoParser, LinesOfCommandsAndDiagnostics) {
    const Outcome commands = CompileUtf8(
        "вперед 1\nналево 2\r\nнаправо 3\rназад 4\n\nцикл 2\n поднять\nперо\nконец\nцикла");
    EXPECT_TRUE(commands.Accepted);
    EXPECT_EQ(commands.CommandLines, (std::vector<int>{1, 2, 3, 4, 6, 7, 9}));

    struct LineCase {
        const char* Source;
        std::vector<int> Lines;
    };
    // A diagnostic takes the line of the token where it arose. At the end of text that is the line
    // after the last newline, and the unclosed-comment message that follows gives the comment's
    // opening line. A duplicate declaration is reported on the second declaration's line.
    const std::vector<LineCase> cases = {
        {"вперед 1\n\nперо", {3}},
        {"вперед 1\r\n\r\nвперед\r\nналево", {4}}, // the token that stands where a number should
        {"подпрограмма\nцикл\n", {2}},
        {"вперед 1\n{ x\n\n", {4, 2}}, // end of text, then the comment's first line
        {"подпрограмма а конец пп\nподпрограмма а конец пп", {2}},
        {"вперед 1\n  }", {2}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(CompileUtf8(c.Source).DiagnosticLines, c.Lines);
    }
}

// Include files in a temporary folder of their own.
class IncludeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name in the folder name keep concurrent runs and separate
        // tests apart. Any leftover folder is removed first.
        dir_ = fs::temp_directory_path() /
               ("kvirta-include-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
    }
    void TearDown() override {
        std::error_code ignored;
        // The unreadable-file test strips every permission from locked.logo, so rights are
        // restored before removal. Errors are ignored because the file usually does not exist.
        fs::permissions(dir_ / "locked.logo", fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    // Writes a file; `utf8` text is stored as Windows-1251 unless `keepUtf8`.
    void Write(const std::string& name, const std::string& utf8, bool keepUtf8 = false) {
        // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of
        // the statement, so the file is complete before any compile reads it.
        std::ofstream(dir_ / name, std::ios::binary) << (keepUtf8 ? utf8 : Utf8ToCp1251(utf8));
    }
    // The trailing slash matters: diagnostics show the path tried as this folder followed directly
    // by the name.
    std::string Dir() const { return dir_.string() + "/"; }
    Outcome Compile(const std::string& source) { return CompileUtf8(source, Dir()); }

    fs::path dir_;
};

TEST_F(IncludeTest, IncludedTextReplacesTheDirective) {
    Write("lib.logo", "подпрограмма квадрат цикл 4 вперед 10 направо 90 конец цикла конец пп\n");
    Write("two.logo", "#подключить \"lib.logo\"\nподпрограмма круг вызвать квадрат конец пп");
    Write("move.logo", "вперед 5");
    Write("empty.logo", "");
    Write("my lib.logo", "назад 3");
    Write("sub/deep.logo", "налево 7");
    Write("utf8.logo", "подпрограмма Звезда вперед 1 конец пп", /*keepUtf8=*/true);
    // The directive ignores case. Its name may be quoted or run up to whitespace, and a comment
    // may stand before the name. Backslashes act as slashes. A UTF-8 file is read as well. The
    // included text is spliced in place, so it may sit between a keyword and its number. The
    // character after the closing quote follows the included text directly: `"move.logo"0` turns
    // "вперед 5" into "вперед 50".
    ExpectCases(
        {
            {"#подключить \"lib.logo\"\nвызвать Квадрат",
             {},
             {"подпрограмма квадрат", "цикл 4", "вперед 10", "направо 90", "конец цикла",
              "конец пп", "вызвать Квадрат"},
             kAccepted},
            {"#ПОДКЛЮЧИТЬ \"two.logo\" вызвать круг",
             {},
             {"подпрограмма квадрат", "цикл 4", "вперед 10", "направо 90", "конец цикла",
              "конец пп", "подпрограмма круг", "вызвать квадрат", "конец пп", "вызвать круг"},
             kAccepted},
            {"#подключить move.logo   \nналево 1", {}, {"вперед 5", "налево 1"}, kAccepted},
            {"#подключить {файл} \"my lib.logo\"", {}, {"назад 3"}, kAccepted},
            {"#подключить \"sub\\deep.logo\" #подключить \"sub/deep.logo\"",
             {},
             {"налево 7", "налево 7"},
             kAccepted},
            {"вперед 1 #подключить \"empty.logo\"\nвперед 2",
             {},
             {"вперед 1", "вперед 2"},
             kAccepted},
            {"вперед #подключить \"empty.logo\" 2", {}, {"вперед 2"}, kAccepted},
            {"#подключить \"utf8.logo\" вызвать звезда",
             {},
             {"подпрограмма Звезда", "вперед 1", "конец пп", "вызвать звезда"},
             kAccepted},
            // The directive is the last thing in the text.
            {"налево 1 #подключить \"move.logo\"", {}, {"налево 1", "вперед 5"}, kAccepted},
            // The character after the closing quote comes after the included text.
            {"#подключить \"move.logo\"0", {}, {"вперед 50"}, kAccepted},
            {"#подключить \"move.logo\"налево 9", {}, {"вперед 5", "налево 9"}, kAccepted},
            // An included text may end in the middle of a statement.
            {"вперед #подключить \"empty.logo\"\n#подключить \"move.logo\"",
             {"ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло."},
             {},
             kRejected},
        },
        Dir());
}

TEST_F(IncludeTest, FullPathsAndNamesNotFound) {
    Write("move.logo", "вперед 5");
    const std::string dir = Dir();
    // A full path ignores IncludeDir, which here names a folder that does not exist.
    ExpectCases({{("#подключить \"" + dir + "move.logo\"").c_str(), {}, {"вперед 5"}, kAccepted}},
                "/nowhere/");

    // The not-found message gives the path actually tried. That is IncludeDir plus the name with
    // backslashes turned into slashes, or just the folder for an empty or missing name. A folder
    // or a device counts as not found, and a drive-letter name is treated as relative.
    auto notFound = [](const std::string& name) {
        return Lines{"ФАТАЛЬНАЯ ОШИБКА: #подключть \"" + name + "\". Указаынный файл не найден."};
    };
    EXPECT_EQ(Compile("#подключить \"нет.logo\"").Diagnostics, notFound(dir + "нет.logo"));
    EXPECT_EQ(Compile("#подключить \"sub\\нет.logo\"").Diagnostics, notFound(dir + "sub/нет.logo"));
    EXPECT_EQ(Compile("#подключить \"\"").Diagnostics, notFound(dir));
    EXPECT_EQ(Compile("#подключить").Diagnostics, notFound(dir));
    EXPECT_EQ(Compile("#подключить \"sub\"").Diagnostics, notFound(dir + "sub"));
    EXPECT_EQ(Compile("#подключить \"/dev/zero\"").Diagnostics, notFound("/dev/zero"));
    EXPECT_EQ(Compile("#подключить \"C:\\lib.logo\"").Diagnostics, notFound(dir + "C:/lib.logo"));
}

TEST_F(IncludeTest, NamesAndPathsKeepTheFileSystemsBytes) {
    // A UTF-8 program keeps the characters of its include names that Windows-1251 cannot
    // hold, in an included UTF-8 file too. The diagnostics stay Windows-1251; the lines
    // shown give the path as it is on disk.
    fs::create_directories(dir_ / "Café ★");
    fs::create_directories(dir_ / "d\xE9");
    Write("Café ★/é.logo", "вперед 5");
    Write("Café ★/★ star.logo", "#подключить \"é.logo\"\nналево 1", /*keepUtf8=*/true);
    Write("d\xE9/m.logo", "назад 2");
    const std::string dir = Dir();
    auto notFound = [](const std::string& path) {
        return Lines{"ФАТАЛЬНАЯ ОШИБКА: #подключть \"" + path + "\". Указаынный файл не найден."};
    };
    const struct {
        std::string Folder;
        std::string Source;
        Lines Commands;
        Lines Diagnostics; // in UTF-8 as the Windows-1251 lines read
        Lines Shown;
    } cases[] = {
        {dir + "Café ★/", "#подключить \"é.logo\"", {"вперед 5"}, {}, {}},
        {dir + "Café ★/", "#подключить \"★ star.logo\"", {"вперед 5", "налево 1"}, {}, {}},
        {"/nowhere/", "#подключить \"" + dir + "Café ★\\é.logo\"", {"вперед 5"}, {}, {}},
        {dir + "Café ★/", "#подключить \"нет.logo\"", {},
         notFound(dir + "Caf? ?/нет.logo"), notFound(dir + "Café ★/нет.logo")},
        {dir + "Café ★/", "#подключить \"ü.logo\"", {},
         notFound(dir + "Caf? ?/?.logo"), notFound(dir + "Café ★/ü.logo")},
        {"/nowhere/", "#подключить \"/nowhere/ü ★.logo\"", {},
         notFound("/nowhere/? ?.logo"), notFound("/nowhere/ü ★.logo")},
        {dir + "d\xE9/", "#подключить \"m.logo\"", {"назад 2"}, {}, {}},
        {dir + "d\xE9/", "#подключить \"нет.logo\"", {},
         notFound(dir + "d?/нет.logo"), notFound(dir + "d\xE9/нет.logo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const Outcome outcome = CompileUtf8(c.Source, c.Folder);
        // A case with no diagnostics is one expected to be accepted.
        EXPECT_EQ(outcome.Accepted, c.Diagnostics.empty());
        EXPECT_EQ(outcome.Diagnostics, c.Diagnostics);
        EXPECT_EQ(outcome.Shown, c.Shown);
        if (outcome.Accepted) {
            EXPECT_EQ(outcome.Commands, c.Commands);
        }
    }
}

TEST_F(IncludeTest, SelfInclusionStopsAtTheDepthLimit) {
    const Lines tooDeep = {
        "ФАТАЛЬНАЯ ОШИБКА: Слишком глубокое вложение файлов #подключить (больше 32 уровней)."};
    // A file including itself, one whose name ends the text, and two files including each other
    // all run into the include-depth limit and give the single diagnostic.
    Write("self.logo", "вперед 1\n#подключить \"self.logo\"\n");
    Write("tail.logo", "#подключить \"tail.logo\""); // nothing after the name
    Write("ping.logo", "#подключить \"pong.logo\"\n");
    Write("pong.logo", "#подключить \"ping.logo\"\n");
    for (const char* name : {"self.logo", "tail.logo", "ping.logo"}) {
        SCOPED_TRACE(name);
        const Outcome outcome = Compile(std::string("#подключить \"") + name + "\"");
        EXPECT_FALSE(outcome.Accepted);
        EXPECT_EQ(outcome.Diagnostics, tooDeep);
    }

    // Exactly the deepest allowed chain compiles.
    for (int i = 1; i < TLogoCompiler::kMaxIncludeDepth; ++i)
        Write("chain" + std::to_string(i) + ".logo",
              "#подключить \"chain" + std::to_string(i + 1) + ".logo\"\n");
    // Files chain1 to chainN each include the next. With N equal to kMaxIncludeDepth and the last
    // holding a statement, the chain compiles.
    Write("chain" + std::to_string(TLogoCompiler::kMaxIncludeDepth) + ".logo", "вперед 32");
    EXPECT_EQ(Compile("#подключить \"chain1.logo\"").Commands, Lines{"вперед 32"});
    // Making the last link include one more file goes one level past the limit.
    Write("chain" + std::to_string(TLogoCompiler::kMaxIncludeDepth) + ".logo",
          "#подключить \"move.logo\"");
    Write("move.logo", "вперед 33");
    EXPECT_EQ(Compile("#подключить \"chain1.logo\"").Diagnostics, tooDeep);
}

TEST_F(IncludeTest, ManyIncludesInARowNeverOverflowTheStack) {
    Write("empty.logo", "{ nothing }");
    std::string text;
    for (int i = 0; i < 100'000; ++i)
        text += "#подключить \"empty.logo\"\n";
    // 100,000 consecutive includes of a comment-only file compile without deep recursion. The
    // directive limit quoted below is "more than 100000", so exactly this many is allowed.
    const Outcome outcome = Compile(text + "вперед 1");
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_EQ(outcome.Commands, Lines{"вперед 1"});
}

TEST_F(IncludeTest, IncludedTextIsBounded) {
    // Files that include the next one twice, down to the deepest level allowed: 2^31 copies
    // of the last, which the directive count stops early.
    const int last = TLogoCompiler::kMaxIncludeDepth - 1;
    // File i includes file i + 1 twice, down to level `last`, so twice0 would expand to 2^last
    // copies. The directive count stops it first.
    for (int i = 0; i < last; ++i) {
        const std::string next = "twice" + std::to_string(i + 1) + ".logo";
        Write("twice" + std::to_string(i) + ".logo",
              "#подключить \"" + next + "\"\n#подключить \"" + next + "\"\n");
    }
    Write("twice" + std::to_string(last) + ".logo", "вперед 1\n");
    // A file of 4 MB that includes itself first: 64 MB are read long before the depth limit.
    Write("heavy.logo", "#подключить \"heavy.logo\"\n{" + std::string(4 << 20, ' ') + "}\n");
    // One file a byte above the bound (a sparse file of NUL bytes).
    std::ofstream(dir_ / "huge.logo");
    fs::resize_file(dir_ / "huge.logo", kMaxProgramFileBytes + 1);

    const std::string tooMuch = "ФАТАЛЬНАЯ ОШИБКА: Слишком много текста подключено директивами "
                                "#подключить (больше 64 МБ).";
    const std::string tooMany =
        "ФАТАЛЬНАЯ ОШИБКА: Слишком много директив #подключить (больше 100000).";
    const struct {
        const char* Source;
        std::string Diagnostic;
    } cases[] = {
        {"вперед 1\n#подключить \"twice0.logo\"", tooMany},
        {"#подключить \"heavy.logo\"", tooMuch},
        {"#подключить \"huge.logo\"", tooMuch},
    };
    // Each source is refused with exactly one diagnostic: the directive count for the doubling
    // chain, and the total-text bound for both the self-including heavy file and the single
    // oversized file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const Outcome outcome = Compile(c.Source);
        EXPECT_FALSE(outcome.Accepted);
        EXPECT_EQ(outcome.Diagnostics, Lines{c.Diagnostic});
    }
}

TEST_F(IncludeTest, LinesOfIncludedTextAreTheDirectiveLine) {
    Write("lib.logo", "вперед 1\nвперед 2\n\n\nвперед 3\n#подключить \"inner.logo\"\n");
    Write("inner.logo", "\n\nналево 4\nперо");
    const Outcome outcome = Compile("назад 1\n\n#подключить \"lib.logo\"\nназад 2\nнаправо");
    EXPECT_EQ(outcome.Commands, (Lines{"назад 1", "вперед 1", "вперед 2", "вперед 3", "налево 4"}));
    EXPECT_EQ(outcome.CommandLines, (std::vector<int>{1, 3, 3, 3, 3}));
    EXPECT_EQ(outcome.DiagnosticLines, std::vector<int>{3});

    const Outcome after = Compile("#подключить \"lib.logo\"\nназад 2\n\nнаправо");
    EXPECT_EQ(after.DiagnosticLines, std::vector<int>{1}); // "перо" of inner.logo
}

TEST_F(IncludeTest, UnreadableFileIsNotADiagnostic) {
    // A file without read permission stops only other users than the superuser; reading the
    // process's own memory from offset 0 fails for everyone.
    std::vector<std::string> names = {"/proc/self/mem"};
    // Root ignores permission bits, so the locked file is tried only for other users.
    if (::geteuid() != 0) {
        Write("locked.logo", "вперед 1");
        fs::permissions(dir_ / "locked.logo", fs::perms::none);
        names.push_back("locked.logo");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // An absolute name missing on this system is skipped.
        if (name.front() == '/' && !fs::exists(name))
            continue;
        TLogoCompiler compiler;
        compiler.Source = Utf8ToCp1251("#подключить \"" + name + "\"");
        compiler.IncludeDir = Dir();
        // A read failure must raise std::runtime_error naming the file, not ECompilerError, and
        // leave Messages empty.
        try {
            compiler.Compile();
            ADD_FAILURE() << "accepted";
        } catch (const ECompilerError&) {
            ADD_FAILURE() << "a diagnostic";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        EXPECT_TRUE(compiler.Messages.empty());
    }
}

TEST(CompilerTexts, EveryTextConvertsExactly) {
    // Each compiler text's UTF-8 form must convert exactly and without loss to its Windows-1251
    // form; ctCompilerTextCount bounds the ids.
    for (int id = 0; id < ctCompilerTextCount; ++id) {
        bool lossless = false;
        const auto text = static_cast<CompilerTextId>(id);
        EXPECT_EQ(Utf8ToCp1251(CompilerTextUtf8(text), &lossless), CompilerText(text));
        EXPECT_TRUE(lossless) << CompilerTextUtf8(text);
    }
}

} // namespace
} // namespace kvirta
