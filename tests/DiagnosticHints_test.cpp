// Tests of the hints under the diagnostics: each usual slip with the exact diagnostic the
// compiler gives for it and the hint that points at the fault.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CompileProgram.h"
#include "Cp1251.h"
#include "DiagnosticHints.h"
#include "ExamCompiler.h"
#include "LogoCompiler.h"
#include "TempFolder.h"

namespace kvirta {
namespace {

// The exam offer that HintOf puts in the context. The ExamNotationTask row expects it as the hint
// itself.
constexpr const char* kOffer = "Похоже на запись задач ЕГЭ: добавьте ключ --exam.";

struct Row {
    const char* Name;
    std::string Source; // UTF-8; std::string so that a NUL byte can stand in it
    bool Exam;
    HintLanguage Language;
    // In the NumberTooLarge rows this is the text of the integer conversion, not a line the
    // compiler shows.
    std::string Diagnostic; // the last diagnostic exactly, UTF-8; empty when there is none
    std::string Hint;
    // Line and Column are 1-based. Length counts the bytes of the Windows-1251 text, and 0 means
    // nothing is underlined, as for the exam offer with column 0.
    int Line, Column, Length;
};

constexpr HintLanguage kRu = HintLanguage::Russian;
constexpr HintLanguage kEn = HintLanguage::English;
const std::string kWithoutCall =
    "ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.";
// The offending character follows this prefix, or '?' when it has no Windows-1251 byte, as for the
// minus sign and the full-width digit.
const std::string kIllegal = "ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ";

// The hint of the last diagnostic of a compilation, or the text's own hint when the program
// compiled without one. The exam offer is made as the callers make it.
struct Got {
    std::string Diagnostic;
    DiagnosticHint Hint;
    bool HasHint = false;
};

// Both compilers are used through the common TLogoCompiler reference. The exam offer is made only
// for a program not in exam notation that the Logo compiler did not accept and that does compile
// as exam notation.
Got HintOf(const Row& row) {
    const ProgramSource source = ProgramSource::FromUtf8(row.Source);
    TLogoCompiler logo;
    ExamCompiler exam;
    TLogoCompiler& compiler = row.Exam ? exam : logo;
    const CompileResult result = CompileProgramText(compiler, source, {});
    HintContext context;
    context.Exam = row.Exam;
    context.Language = row.Language;
    if (!row.Exam && result.Outcome != CompileOutcome::Accepted &&
        CompilesInExamNotation(source, {}))
        context.ExamOffer = kOffer;
    Got got;
    const std::vector<DiagnosticToHint> diagnostics = DiagnosticsToHint(compiler, result);
    if (!diagnostics.empty()) {
        // A number out of range is reported through the result's message, not through the shown
        // lines, so that is the diagnostic compared.
        got.Diagnostic = result.Outcome == CompileOutcome::NumberOutOfRange
                             ? result.Message
                             : compiler.MessagesShown.back();
        // Only the last diagnostic of the compilation is hinted.
        got.Hint = HintForDiagnostic(source, diagnostics.back(), context);
        got.HasHint = true;
    } else if (auto hint = TextHint(source, context)) {
        got.Hint = *hint;
        got.HasHint = true;
    }
    return got;
}

TEST(DiagnosticHints, EachUsualSlipPointsAtItsWord) {
    const std::vector<Row> rows = {
        {"Typo", "вперед 10\nнаправ 90", false, kRu, kWithoutCall,
         "Строка 2: неизвестное слово «направ». Может быть, «направо»?", 2, 1, 6},
        {"TypoEnglish", "вперед 10\nнаправ 90", false, kEn, kWithoutCall,
         "Line 2: unknown word «направ». Did you mean «направо»?", 2, 1, 6},
        {"PhraseAsOneWord", "поднятьперо\nвперед 10", false, kRu, kWithoutCall,
         "Строка 1: неизвестное слово «поднятьперо». Может быть, «поднять перо»?", 1, 1, 11},
        {"PhraseSecondWord", "цикл 2\n  вперед 1\nконец цыкла", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА",
         "Строка 3: «конец цыкла». Может быть, «конец цикла»?", 3, 1, 11},
        {"SubroutineTypo", "подпрограмма квадрат\nвперед 10\nконец пп\nквадарт", false, kRu,
         kWithoutCall, "Строка 4: неизвестное слово «квадарт». Может быть, «вызвать квадрат»?", 4,
         1, 7},
        {"CalledSubroutineTypo", "подпрограмма квадрат\nвперед 10\nконец пп\nвызвать квадарт",
         false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: вызвать квадарт. Указанная процедура не была объявлена ранее.",
         "Строка 4: неизвестное слово «квадарт». Может быть, «квадрат»?", 4, 9, 7},
        {"Yo", "налево 90\nвперёд 100", false, kRu, kWithoutCall,
         "Строка 2: в командах пишется е, а не ё: «вперед»", 2, 1, 6},
        {"YoEnglish", "вперёд 100", false, kEn, kWithoutCall,
         "Line 1: commands are written with е, not ё: «вперед»", 1, 1, 6},
        {"LatinLetter", "впeред 100", false, kRu, kWithoutCall,
         "Строка 1, позиция 3: в слове «впeред» 3-я буква «e» — латинская; наберите её в "
         "русской раскладке: «вперед»",
         1, 3, 1},
        {"LatinLetterEnglish", "цикл 2 вперед 1 кoнец цикла", false, kEn, kWithoutCall,
         "Line 1, column 18: in «кoнец» the 2nd letter «o» is Latin; type it on the Russian "
         "keyboard layout: «конец»",
         1, 18, 1},
        {"LetterOInNumber", "вперед 1О0", false, kRu, kWithoutCall,
         "Строка 1, позиция 9: в числе «1О0» 2-й знак — буква «О», а не цифра «0»: «100»", 1, 9,
         1},
        {"LetterBeInNumber", "налево б0", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло.",
         "Строка 1, позиция 8: в числе «б0» 1-й знак — буква «б», а не цифра «6»: «60»", 1, 8, 1},
        {"LetterZeAfterCommand", "вперед З0", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло.",
         "Строка 1, позиция 8: в числе «З0» 1-й знак — буква «З», а не цифра «3»: «30»", 1, 8, 1},
        {"NumberMissing", "вперед\nналево 90", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло.",
         "Строка 1: после «вперед» нужно число, например «вперед 100»", 1, 1, 6},
        {"PenMissing", "вперед 1\n поднять\nвперед 1", false, kRu, "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ПЕРО",
         "Строка 2: после «поднять» пишется «перо»: «поднять перо»", 2, 2, 7},
        {"SubroutineWithoutCall", "подпрограмма квадрат\nвперед 10\nконец пп\nквадрат", false,
         kRu, kWithoutCall,
         "Строка 4: чтобы выполнить подпрограмму «квадрат», напишите «вызвать квадрат»", 4, 1, 7},
        {"NumberTooLarge", "вперед 10\nвперед 99999999999", false, kRu,
         "'99999999999' is not a valid integer value",
         "Строка 2: число 99999999999 слишком велико; наибольшее допустимое число — 2147483647", 2,
         8, 11},
        {"NumberTooLargeEnglish", "цикл -3000000000", false, kEn,
         "'-3000000000' is not a valid integer value",
         "Line 1: the number -3000000000 is too large; the smallest allowed number is "
         "-2147483648",
         1, 6, 11},
        {"LoopOpen", "вперед 10\n\nцикл 4\n  вперед 10\n  налево 90\n", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА",
         "цикл в строке 3 не закрыт: не хватает «конец цикла»", 3, 1, 4},
        {"InnerLoopOpen", "цикл 2\n  цикл 4\n    вперед 10\nконец цикла\n", false, kEn,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА",
         "the loop on line 1 is not closed: «конец цикла» is missing", 1, 1, 4},
        {"SubroutineOpen", "подпрограмма квадрат\n  вперед 10\n", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ПП",
         "подпрограмма «квадрат» в строке 1 не закрыта: не хватает «конец пп»", 1, 1, 12},
        {"NulEndsTheProgram", std::string("вперед 1\nвперед 2") + '\0' + " налево 90", false, kRu, "",
         "в строке 2 программа обрывается (нулевой символ): всё после него не выполняется", 2, 9,
         1},
        {"NulInsideLoop", std::string("цикл 2\nвперед 10") + '\0' + "\nконец цикла", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА",
         "в строке 2 программа обрывается (нулевой символ): всё после него не выполняется", 2, 10,
         1},
        {"NulInExamNotation", std::string("Вперёд 10\nНаправо") + '\0' + " 90", true, kRu,
         "Строка 2: нулевой символ (код 0) посреди текста: уберите его.",
         "Строка 2, позиция 8: нулевой символ (U+0000), невидимый: удалите его", 2, 8, 1},
        {"NoBreakSpace", "вперед\u00a0100", false, kRu, kIllegal + "\u00a0",
         "Строка 1, позиция 7: неразрывный пробел (U+00A0) — замените его обычным пробелом", 1, 7,
         1},
        {"MinusSign", "налево \u2212100", false, kRu, kIllegal + "?",
         "Строка 1, позиция 8: знак минуса «−» (U+2212) — наберите минус клавишей «-»", 1, 8, 1},
        {"FullWidthDigits", "вперед １００", false, kEn, kIllegal + "?",
         "Line 1, column 8: full-width digit «１» (U+FF11) — type the ordinary digit «1»", 1, 8,
         1},
        {"SoftHyphen", "впе\u00adред 10", false, kRu, kWithoutCall,
         "Строка 1, позиция 4: в слове «впе\u00adред» — мягкий перенос (U+00AD) — удалите его", 1,
         4, 1},
        {"ExamNumberWithExponent", "Вперёд 1e12", true, kRu,
         "Строка 1: неизвестная команда «e12».",
         "Строка 1: числа пишутся только цифрами, без «e»: «1e12» — не число; наибольшее "
         "допустимое — 2147483647",
         1, 8, 4},
        {"ExamNumberTooLarge", "Вперёд 10\nНазад 3000000000", true, kRu,
         "Строка 2: число «3000000000» слишком велико.",
         "Строка 2: число 3000000000 слишком велико; наибольшее допустимое число — 2147483647", 2,
         7, 10},
        {"ExamNotationTask", "Повтори 4 [Вперёд 10 Направо 90]", false, kRu, kWithoutCall,
         kOffer, 1, 0, 0},
        {"AsItStands", "вызвать вперед", false, kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: имя подпрограммы, но получено \"вперед\"",
         "Строка 1, слово «вперед»", 1, 9, 6},
        {"AsItStandsEnglish", "вперед 10\n перо", false, kEn,
         "ФАТАЛЬНАЯ ОШИБКА: Ключевое слово ПЕРО без ключвого слова ПОДНЯТЬ или ОПУСТИТЬ.",
         "Line 2, the word «перо»", 2, 2, 4},
        {"OtherCharacter", "вперед 10 @", false, kRu, kIllegal + "@",
         "Строка 1, позиция 11: символ «@» (U+0040) — в командах он не используется", 1, 11, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const Got got = HintOf(row);
        EXPECT_EQ(got.Diagnostic, row.Diagnostic);
        ASSERT_TRUE(got.HasHint);
        EXPECT_EQ(got.Hint.Text, row.Hint);
        EXPECT_EQ(got.Hint.Line, row.Line);
        EXPECT_EQ(got.Hint.Column, row.Column);
        EXPECT_EQ(got.Hint.Length, row.Length);
        // The place is the bytes of the word: they begin at the line and column given.
        if (row.Length > 0) {
            const std::string text = ProgramSource::FromUtf8(row.Source).Text;
            int line = 1;
            std::size_t lineStart = 0;
            for (std::size_t i = 0; i < got.Hint.Begin; ++i)
                if (text[i] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
            EXPECT_EQ(line, row.Line);
            EXPECT_EQ(static_cast<int>(got.Hint.Begin - lineStart) + 1, row.Column);
            EXPECT_EQ(got.Hint.End - got.Hint.Begin, static_cast<std::size_t>(row.Length));
        }
    }
}

// Texts changed at random bytes (a fixed seed): whatever the compilers say of them, each hint
// is a sentence that points inside the text, at the line and column its bytes stand on.
TEST(DiagnosticHints, EveryHintPointsInsideTheText) {
    // One seed in Logo notation, one in exam notation, and one with CRLF, a lone Windows-1251 byte
    // and a NUL.
    const std::vector<std::string> seeds = {
        "подпрограмма квадрат\nцикл 4 вперед 10 направо 90 конец цикла\nконец пп\nвызвать квадрат",
        "Повтори 4 [Вперёд 10 Направо 90]\nСместиться на (1, -2)\nнц 3 раз Вперёд 2.5 кц",
        std::string("вперед 1\r\nналево\xA0 90 {комментарий}\n") + '\0' + "\xAD\xB8 -5 #x",
    };
    // The explicit length 27 keeps the leading NUL, which would otherwise end the literal. The
    // literal is split after "\xE5" so the hex escape does not swallow the letters that follow.
    const std::string bytes = std::string("\0\n\r {}[]();,.-+#?1О0e\xA0\xAD\xB8\xE5" "aeoр", 27) +
                              "\xF6\xE8\xEA\xEB";
    // A fixed seed makes every round repeat the same changes, so a failing text can be reproduced.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        ProgramSource source(seeds[round % seeds.size()]);
        const int changes = 1 + static_cast<int>(random() % 4);
        // Editing stops once the text is empty, since the position is taken modulo its size.
        for (int i = 0; i < changes && !source.Text.empty(); ++i) {
            const std::size_t at = random() % source.Text.size();
            const char byte = bytes[random() % bytes.size()];
            switch (random() % 3) {
            case 0: source.Text[at] = byte; break;
            case 1: source.Text.insert(source.Text.begin() + static_cast<long>(at), byte); break;
            // std::string::erase stops at the end, so removing up to six bytes near the end cannot
            // overrun.
            default: source.Text.erase(at, 1 + random() % 6); break;
            }
        }
        for (const bool exam : {false, true}) {
            TLogoCompiler logo;
            ExamCompiler examCompiler;
            TLogoCompiler& compiler = exam ? examCompiler : logo;
            const CompileResult result = CompileProgramText(compiler, source, {});
            HintContext context;
            context.Exam = exam;
            const DiagnosticHints hints(source, context);
            std::vector<DiagnosticHint> given;
            for (const DiagnosticToHint& diagnostic : DiagnosticsToHint(compiler, result))
                given.push_back(hints.For(diagnostic));
            if (auto hint = hints.ForText())
                given.push_back(*hint);
            // '\n' and a '\r' not followed by '\n' each end a line, the same rule the reader
            // follows in LinesOfTheMainText. This count is the upper bound for hint.Line.
            int lines = 1;
            for (std::size_t i = 0; i < source.Text.size(); ++i)
                lines += source.Text[i] == '\n' ||
                         (source.Text[i] == '\r' &&
                          (i + 1 == source.Text.size() || source.Text[i + 1] != '\n'));
            for (const DiagnosticHint& hint : given) {
                SCOPED_TRACE(Cp1251ToUtf8(source.Text) + " / " + hint.Text);
                ASSERT_FALSE(hint.Text.empty());
                ASSERT_TRUE(IsValidUtf8(hint.Text));
                ASSERT_GE(hint.Line, 1);
                ASSERT_LE(hint.Line, lines);
                ASSERT_LE(hint.Begin, hint.End);
                ASSERT_LE(hint.End, source.Text.size());
                if (hint.Length > 0) {
                    ASSERT_EQ(hint.End - hint.Begin, static_cast<std::size_t>(hint.Length));
                    // Here a line starts after either '\n' or '\r', so the column is the distance
                    // from the nearest one plus one.
                    std::size_t lineStart = hint.Begin;
                    while (lineStart > 0 && source.Text[lineStart - 1] != '\n' &&
                           source.Text[lineStart - 1] != '\r')
                        --lineStart;
                    ASSERT_EQ(static_cast<int>(hint.Begin - lineStart) + 1, hint.Column);
                }
            }
        }
    }
}

// A fault inside an included file: the hint reads that file, names it and its line, and the
// line of the program whose directive includes it; the program's line is where the window
// marks it. The diagnostic stays as the compiler gives it.
TEST(DiagnosticHints, AFaultInAnIncludedFileNamesTheFileItsLineAndTheDirective) {
    const testing_support::TempFolder folder;
    folder.Write("lib.logo", Utf8ToCp1251("вперед 10\nнаправ 90\n"));
    folder.Write("loop.logo", Utf8ToCp1251("вперед 1\n{ угол }\n\nцикл 3\n  вперед 10\n"));
    folder.Write("num.logo", Utf8ToCp1251("вперед\n"));
    folder.Write("sub.logo", Utf8ToCp1251("подпрограмма квадрат\nвперед 10\nконец пп\n"));
    folder.Write("nested.logo", Utf8ToCp1251("\n#подключить \"lib.logo\"\n"));
    struct Case {
        const char* Name;
        const char* Program;
        HintLanguage Language;
        const char* Diagnostic;
        const char* Hint;
        const char* File; // empty: the place is in the program
        // The line of the program's directive, which is also where the window marks it.
        int Line;         // of the program
        int FileLine;
    };
    const Case cases[] = {
        {"Typo", "налево 5\n#подключить \"lib.logo\"\nвперед 1", kRu, kWithoutCall.c_str(),
         "Файл «lib.logo», строка 2: неизвестное слово «направ». Может быть, «направо»? "
         "(подключён в строке 2 программы)",
         "lib.logo", 2, 2},
        {"TypoEnglish", "налево 5\n#подключить \"lib.logo\"\nвперед 1", kEn, kWithoutCall.c_str(),
         "File «lib.logo», line 2: unknown word «направ». Did you mean «направо»? "
         "(included at line 2 of the program)",
         "lib.logo", 2, 2},
        // The loop left open in the file is found at the end of the program.
        {"OpenLoop", "налево 5\n#подключить \"loop.logo\"\nвперед 1\n", kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА",
         "цикл в строке 4 файла «loop.logo» не закрыт: не хватает «конец цикла» "
         "(подключён в строке 2 программы)",
         "loop.logo", 2, 4},
        // The command without its number is in the file, the token after it in the program.
        {"MissingNumber", "#подключить \"num.logo\"\nналево 4", kRu,
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло.",
         "Файл «num.logo», строка 1: после «вперед» нужно число, например «вперед 100» "
         "(подключён в строке 1 программы)",
         "num.logo", 1, 1},
        // A subroutine of the file named without "вызвать" in the program: the program's hint.
        {"SubroutineOfTheFile", "#подключить \"sub.logo\"\n\nквадрат", kRu, kWithoutCall.c_str(),
         "Строка 3: чтобы выполнить подпрограмму «квадрат», напишите «вызвать квадрат»", "", 3, 0},
        // Through a file that includes another: the innermost file, the program's directive.
        {"Nested", "вперед 1\n\n#подключить \"nested.logo\"", kRu, kWithoutCall.c_str(),
         "Файл «lib.logo», строка 2: неизвестное слово «направ». Может быть, «направо»? "
         "(подключён в строке 3 программы)",
         "lib.logo", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ProgramSource source = ProgramSource::FromUtf8(c.Program);
        TLogoCompiler compiler;
        const CompileResult result = CompileProgramText(compiler, source, folder.Dir());
        ASSERT_EQ(result.Outcome, CompileOutcome::Rejected);
        EXPECT_EQ(compiler.MessagesShown.back(), c.Diagnostic);
        HintContext context;
        context.Language = c.Language;
        const DiagnosticHint hint =
            HintForDiagnostic(source, DiagnosticsToHint(compiler, result).back(), context);
        EXPECT_EQ(hint.Text, c.Hint);
        EXPECT_EQ(hint.Line, c.Line);
        // An empty File means the hint places the fault in the program itself, so there is no file
        // line to check.
        if (*c.File == '\0') {
            EXPECT_EQ(hint.File, "");
            continue;
        }
        // File is the full path, the folder joined with the file name, not the name in the
        // directive.
        EXPECT_EQ(hint.File, folder.Dir() + c.File);
        EXPECT_EQ(hint.FileLine, c.FileLine);
        // Nothing of the program is underlined for a word of another file.
        EXPECT_EQ(hint.Length, 0);
        EXPECT_EQ(hint.Begin, hint.End);
    }
}

// The places in an included file of many diagnostics: each on its own line of the file, the
// token, the command before it and the open block alike.
TEST(DiagnosticHints, PlacesInAnIncludedFileStandOnTheirLines) {
    const testing_support::TempFolder folder;
    folder.Write("twice.logo",
                 Utf8ToCp1251("подпрограмма а конец пп\r\nподпрограмма б\rконец пп\n"
                              "\nподпрограмма а конец пп подпрограмма\n б конец пп\n"));
    TLogoCompiler compiler;
    const CompileResult result = CompileProgramText(
        compiler, ProgramSource::FromUtf8("\n#подключить \"twice.logo\"\nвперед 1"), folder.Dir());
    // The repeated declarations are accepted, yet each still leaves a place, two in all.
    ASSERT_EQ(result.Outcome, CompileOutcome::Accepted);
    ASSERT_EQ(compiler.MessagePlaces.size(), 2u);
    const std::vector<std::pair<int, int>> lines = {{5, 5}, {6, 5}}; // name, "подпрограмма"
    for (std::size_t i = 0; i < 2; ++i) {
        const MessagePlace& place = compiler.MessagePlaces[i];
        EXPECT_EQ(place.TokenInFile.File, folder.Dir() + "twice.logo");
        EXPECT_EQ(place.TokenInFile.Line, lines[i].first) << i;
        EXPECT_EQ(place.PreviousInFile.Line, lines[i].second) << i;
        EXPECT_EQ(place.OpenBlockInFile.Line, lines[i].second) << i;
        EXPECT_EQ(place.TokenInFile.DirectiveLine, 2);
        // Each name is one letter, one byte in Windows-1251.
        EXPECT_EQ(place.TokenInFile.End - place.TokenInFile.Begin, 1u);
        // In the program the place is the one after the directive, without width.
        EXPECT_EQ(place.Token.Line, 2);
        EXPECT_EQ(place.Token.Begin, place.Token.End);
    }
}

// The list that --check --hints writes and a gallery card shows: each diagnostic with its hint,
// then the text's own hint of a NUL byte only where no listed diagnostic told it.
TEST(DiagnosticHints, HintedDiagnosticsListEachDiagnosticThenWhatTheTextHides) {
    struct Case {
        const char* Name;
        std::string Source;
        // At most this many compiler diagnostics are listed. SIZE_MAX lists them all, 0 lists
        // none.
        std::size_t Most;
        std::size_t Count;              // diagnostics in all
        std::vector<bool> OfText;       // the entries listed, in order
        std::vector<std::string> Hints; // their hints' texts
    };
    const std::string nulLine2 =
        "в строке 2 программа обрывается (нулевой символ): всё после него не выполняется";
    const std::string typo = "Строка 2: неизвестное слово «направ». Может быть, «направо»?";
    // With Most 0 the loop's diagnostic is counted but not listed, so the NUL's own hint appears
    // instead. When the listed diagnostic already tells of the NUL, the text's hint is not added
    // again.
    const std::vector<Case> cases = {
        {"Typo", "вперед 10\nнаправ 90", SIZE_MAX, 1, {false}, {typo}},
        {"TypoNoneListed", "вперед 10\nнаправ 90", 0, 1, {}, {}},
        {"NulWithoutADiagnostic",
         std::string("вперед 1\nвперед 2") + '\0' + " налево 90",
         SIZE_MAX,
         0,
         {true},
         {nulLine2}},
        {"NulToldByTheDiagnostic",
         std::string("цикл 2\nвперед 10") + '\0' + "\nконец цикла",
         SIZE_MAX,
         1,
         {false},
         {nulLine2}},
        {"NulAfterAnUnlistedDiagnostic",
         std::string("цикл 2\nвперед 10") + '\0' + "\nконец цикла",
         0,
         1,
         {true},
         {nulLine2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ProgramSource source = ProgramSource::FromUtf8(c.Source);
        TLogoCompiler compiler;
        const CompileResult result = CompileProgramText(compiler, source, {});
        // Set to a value no case expects, so the check shows HintedDiagnostics wrote the count.
        std::size_t count = 99;
        const std::vector<HintedDiagnostic> listed =
            HintedDiagnostics(compiler, result, source, HintContext{}, c.Most, &count);
        EXPECT_EQ(count, c.Count);
        ASSERT_EQ(listed.size(), c.OfText.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].OfText, c.OfText[i]) << i;
            EXPECT_EQ(listed[i].Hint.Text, c.Hints[i]) << i;
            if (listed[i].OfText) {
                EXPECT_TRUE(listed[i].Message.empty());
            } else {
                ASSERT_LT(i, compiler.MessagesShown.size());
                EXPECT_EQ(listed[i].Message, compiler.MessagesShown[i]);
                EXPECT_EQ(listed[i].Line, 2);
            }
        }
    }
}

// English comes only from a locale whose language part is "en" in any case, followed by nothing,
// '_', '.' or '@'. "eng", "C", an empty string and other languages give Russian.
TEST(DiagnosticHints, LanguageOfTheLocale) {
    const std::vector<std::pair<const char*, HintLanguage>> cases = {
        {"en_US.UTF-8", kEn}, {"EN_gb", kEn},  {"en", kEn},          {"en@euro", kEn},
        {"ru_RU.UTF-8", kRu}, {"C", kRu},      {"C.UTF-8", kRu},     {"eng", kRu},
        {"", kRu},            {"de_DE", kRu},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(HintLanguageOfLocale(locale), language) << locale;
}

TEST(DiagnosticHints, PlacesOfTheTurtleDiagnosticsKeepTheirLines) {
    // The places come in beside the lines: the lines and texts stay as they were.
    TLogoCompiler compiler;
    const CompileResult result =
        CompileProgramText(compiler, ProgramSource::FromUtf8("вперед\n\nналево 90"), {});
    ASSERT_EQ(result.Outcome, CompileOutcome::Rejected);
    ASSERT_EQ(compiler.MessagePlaces.size(), 1u);
    EXPECT_EQ(compiler.MessageLines, std::vector<int>{3});
    const MessagePlace& place = compiler.MessagePlaces[0];
    EXPECT_EQ(place.Token, (TextSpan{3, 8, 14}));
    EXPECT_EQ(place.Previous, (TextSpan{1, 0, 6}));
    // No block is open when the number is missing, so there is no open-block place.
    EXPECT_FALSE(place.OpenBlock.Known());
}

} // namespace
} // namespace kvirta
