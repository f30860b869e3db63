// Tests of the exam notation compiler: the printed tasks' commands, the turtle language's
// statements mixed in, decimals, and the diagnostic sentences with their places.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "ExamCompiler.h"
#include "ExamTexts.h"
#include "Logo.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The result of one compile, gathered for the checks. Accepted is true only when Compile returned
// without throwing. A non-fatal message can still sit in Diagnostics beside an accepted program.
// Lines_, Columns and Diagnostics are parallel, one entry per message, in order.
struct Outcome {
    bool Accepted = false;
    Lines Diagnostics;
    Lines Commands;
    // Named with a trailing underscore so that it does not take the name of the Lines alias that
    // the two fields above use as their type.
    std::vector<int> Lines_;
    std::vector<int> Columns;
    TLogoCommands List;
};

// Runs the exam compiler on a UTF-8 source and copies out everything the tests look at. A fatal
// fault arrives as an ECompilerError and leaves Accepted false. Both paths still collect the
// messages and whatever commands were produced.
Outcome CompileExam(const std::string& source, const std::string& includeDir = "") {
    ExamCompiler compiler;
    // The compiler works on Windows-1251 text, so the UTF-8 literal of each test is converted
    // before it is handed over.
    compiler.Source = Utf8ToCp1251(source, compiler.SourceUnencodable);
    // Used as a bare prefix: with "/nonexistent/", a missing «нет такого.logo» is reported as
    // «/nonexistent/нет такого.logo». That is why the include test adds "/" to its folder.
    compiler.IncludeDir = includeDir;
    Outcome outcome;
    try {
        compiler.Compile();
        // Reached only when Compile returns normally. This does not mean there were no messages,
        // as NonFatalDiagnostics shows.
        outcome.Accepted = true;
    } catch (const ECompilerError& e) {
        // A fatal error is both thrown and recorded, and its text must be the last message.
        // Because of this, Diagnostics always holds the fatal sentence, and the rejection tests
        // can read it from there.
        EXPECT_EQ(compiler.Messages.back(), e.what());
    }
    // Messages are kept in Windows-1251. They are turned back into UTF-8 so that the expectations
    // can be written as ordinary literals.
    for (const std::string& line : compiler.Messages)
        outcome.Diagnostics.push_back(Cp1251ToUtf8(line));
    outcome.Lines_ = compiler.MessageLines;
    outcome.Columns = compiler.MessageColumns;
    // Columns must match the messages one for one, or indexing Columns[0] in the rejection tests
    // would not line up with the sentence.
    EXPECT_EQ(compiler.MessageColumns.size(), compiler.Messages.size());
    // Each command is rendered in the turtle language's own spelling. This is how "Повтори 4
    // [...]" comes out as "цикл 4" … "конец цикла".
    for (int i = 0; i < compiler.Commands.Count(); ++i)
        outcome.Commands.push_back(Cp1251ToUtf8(CommandToStr(compiler.Commands, i)));
    // Kept whole for the tests that need the numbers stored beside the commands: distances and
    // vectors, which the text form alone does not prove.
    outcome.List = compiler.Commands;
    return outcome;
}

// An expected compile. An empty Source still yields the leading pen-down command, as the first
// case with no commands shows.
struct Accepted {
    const char* Source;
    Lines Commands; // after the first, "опустить перо"
};

// Keywords match in any letter case and with ё or е. A decimal takes a point or a comma and is
// normalised: "2,25" becomes "2.25", "10.0" becomes "10" and "007" becomes "7". Brackets need no
// surrounding blanks, and ";" is an optional separator.
TEST(ExamNotation, CommandsAsTheTasksPrintThem) {
    const std::vector<Accepted> cases = {
        {"", {}},
        {"Повтори 4 [Вперёд 10 Направо 90]", {"цикл 4", "вперед 10", "направо 90", "конец цикла"}},
        {"повтори 2[вперед 1 налево 60]", {"цикл 2", "вперед 1", "налево 60", "конец цикла"}},
        {"ПОВТОРИ 2 [ВПЕРЁД 3 НАЗАД 4]", {"цикл 2", "вперед 3", "назад 4", "конец цикла"}},
        {"Повтори 2 [Повтори 3 [Вперёд 1] Направо 120]",
         {"цикл 2", "цикл 3", "вперед 1", "конец цикла", "направо 120", "конец цикла"}},
        {"Повтори 2[Повтори 3[Вперёд 1]]",
         {"цикл 2", "цикл 3", "вперед 1", "конец цикла", "конец цикла"}},
        {"Поднять хвост Вперёд 5 Опустить хвост", {"поднять перо", "вперед 5", "опустить перо"}},
        {"поднять\nХВОСТ", {"поднять перо"}},
        {"Повтори 2 [ ]", {"цикл 2", "конец цикла"}},
        {"Вперёд 2.5 Назад 2,25", {"вперед 2.5", "назад 2.25"}},
        {"Вперёд 10.0 Назад 007 Направо 90,00", {"вперед 10", "назад 7", "направо 90"}},
        {"Вперёд -1.5 Налево -90", {"вперед -1.5", "налево -90"}},
        {"Вперёд 0.000001", {"вперед 0.000001"}},
        // The turtle language's statements, comments and pen words mixed in.
        {"подпрограмма шаг вперед 1 конец пп\nПовтори 3 [вызвать шаг Направо 120]",
         {"подпрограмма шаг", "вперед 1", "конец пп", "цикл 3", "вызвать шаг", "направо 120",
          "конец цикла"}},
        {"цикл 2 Вперёд 1 конец цикла; поднять перо",
         {"цикл 2", "вперед 1", "конец цикла", "поднять перо"}},
        {"{ задача { вложенный } } Вперёд 1 {конец}", {"вперед 1"}},
        {"Вперёд 1; Направо 90;", {"вперед 1", "направо 90"}},
    };
    for (const Accepted& c : cases) {
        // Labels every failure inside the loop with the source that caused it.
        SCOPED_TRACE(c.Source);
        const Outcome outcome = CompileExam(c.Source);
        // Stops at the first rejected case and prints its first diagnostic, since the command
        // comparison below would be meaningless without an accepted program.
        ASSERT_TRUE(outcome.Accepted)
            << (outcome.Diagnostics.empty() ? "" : outcome.Diagnostics[0]);
        EXPECT_TRUE(outcome.Diagnostics.empty());
        // Every compiled program begins with the pen lowered, so each expected list is prefixed
        // with it.
        Lines expected = {"опустить перо"};
        expected.insert(expected.end(), c.Commands.begin(), c.Commands.end());
        EXPECT_EQ(outcome.Commands, expected);
    }
}

// Index 0 is the implicit pen-down, hence four items. A fractional distance becomes lcForwardBy or
// lcBackBy, and its Param is resolved through Distance(). A whole "Вперёд 3" stays a plain
// lcForward.
TEST(ExamNotation, DecimalsKeepTheirValueInTheList) {
    const Outcome outcome = CompileExam("Вперёд 2,5 Назад 0.125 Вперёд 3");
    ASSERT_TRUE(outcome.Accepted);
    const TLogoCommands& list = outcome.List;
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(1).Command, lcForwardBy);
    // Exact equality on doubles holds because 2.5 and 0.125 are exact binary fractions.
    EXPECT_EQ(list.Distance(list.Items(1).Param), 2.5);
    EXPECT_EQ(list.Items(2).Command, lcBackBy);
    EXPECT_EQ(list.Distance(list.Items(2).Param), 0.125);
    EXPECT_EQ(list.Items(3).Command, lcForward);
    // A copy keeps the distances.
    TLogoCommands copy;
    // Assign must carry the distance values along with the items. Otherwise the copied Param would
    // resolve to nothing.
    copy.Assign(list);
    EXPECT_EQ(copy.Distance(copy.Items(2).Param), 0.125);
}

TEST(ExamNotation, TheTurtleMovesByFractionsAndStartsWithTheTailDown) {
    const Outcome outcome = CompileExam("Вперёд 2,5 Направо 90 Назад 0.5");
    ASSERT_TRUE(outcome.Accepted);
    TLogo logo;
    logo.SetSize(100, 100);
    logo.Programme().Assign(outcome.List);
    // A run that reaches the end without fault returns kLogoGoOn here. The broken list below
    // returns kLogoAborted instead.
    EXPECT_EQ(logo.Run(), kLogoGoOn);
    // The source never lowers the pen; the compiler's leading pen-down does.
    EXPECT_TRUE(logo.PenDown());
    EXPECT_NEAR(logo.X(), 49.5, 1e-9);
    EXPECT_NEAR(logo.Y(), 47.5, 1e-9);

    // A fractional move whose distance is missing from the list ends the run.
    TLogoCommands broken;
    // Add returns the new item by reference, so setting only Command leaves the list without any
    // stored distance for it.
    broken.Add().Command = lcForwardBy;
    logo.Programme().Assign(broken);
    EXPECT_EQ(logo.Run(), kLogoAborted);
}

// A rejected source with its single diagnostic. Column is 1-based: "хвост" is at 1, and "  Впрёд
// 10" is at 3 after two blanks.
struct Rejected {
    const char* Source;
    const char* Diagnostic;
    int Column;
};

// Columns point at the faulty token, or at the token found where something else was expected. For
// "Повтори 4 Вперёд 10", column 11 is "Вперёд". An unclosed "[" or an unfinished loop is placed at
// its opener. The self-call at 24 is the called name, not "вызвать".
TEST(ExamNotation, DiagnosticsSayWhatAndWhere) {
    const std::vector<Rejected> cases = {
        {"Повтори 4 Вперёд 10", "Строка 1: после «Повтори 4» ожидается «раз» или «[».", 11},
        {"повтори 2,5 [Вперёд 1]", "Строка 1: число повторений должно быть целым, а не «2,5».", 9},
        {"Повтори 0 [Вперёд 1]", "Строка 1: число повторений должно быть не меньше 1, а не «0».",
         9},
        {"Повтори [Вперёд 1]", "Строка 1: после «Повтори» ожидается число повторений.", 9},
        {"Вперёд 1\nПовтори 2 [Вперёд 1\nНаправо 90",
         "Строка 2: скобка «[» не закрыта: не хватает «]».", 11},
        {"Вперёд 1 ]", "Строка 1: лишняя скобка «]»: перед ней нет «[».", 10},
        {"Вперёд Направо 90", "Строка 1: после «Вперёд» ожидается число.", 8},
        {"Направо 22.5",
         "Строка 1: поворачивать можно только на целое число градусов, а не на «22.5».", 9},
        {"Поднять Вперёд 1", "Строка 1: после «Поднять» ожидается «хвост» или «перо».", 9},
        {"хвост", "Строка 1: «хвост» без «Поднять» или «Опустить».", 1},
        {"  Впрёд 10", "Строка 1: неизвестная команда «Впрёд».", 3},
        {"Вперёд 1\n\n  10", "Строка 3: число «10» стоит без команды.", 3},
        {"Вперёд 1 / 2", "Строка 1: недопустимый символ «/».", 10},
        {"Вперёд -", "Строка 1: после знака «-» ожидается число.", 8},
        {"Вперёд 2. Направо 90", "Строка 1: после «2.» ожидается цифра дробной части.", 8},
        {"Вперёд 2, Направо 90", "Строка 1: после «2,» ожидается цифра дробной части.", 8},
        {"Вперёд 99999999999", "Строка 1: число «99999999999» слишком велико.", 8},
        {"Вперёд 1000000000.5", "Строка 1: число «1000000000.5» слишком велико.", 8},
        {"Вперёд 1.1234567", "Строка 1: в числе «1.1234567» больше шести знаков после запятой.", 8},
        {"Вперёд 1 конец", "Строка 1: «конец» без начатого цикла или подпрограммы.", 10},
        {"цикл 2 Вперёд 1", "Строка 1: цикл не закончен словами «конец цикла».", 1},
        {"Повтори 2 [цикл 2 Вперёд 1]", "Строка 1: цикл не закончен словами «конец цикла».", 12},
        {"подпрограмма а Вперёд 1", "Строка 1: подпрограмма «а» не закончена словами «конец пп».",
         1},
        {"Вперёд 1 цикла", "Строка 1: «цикла» без слова «конец» перед ним.", 10},
        {"Вперёд 1 подпрограмма а конец пп",
         "Строка 1: подпрограммы объявляются в начале, до первой команды, и не внутри других.", 10},
        {"вызвать", "Строка 1: после «вызвать» ожидается имя подпрограммы.", 8},
        {"подпрограмма а вызвать а конец пп",
         "Строка 1: подпрограмма «а» вызывает саму себя: такой вызов никогда не закончится.", 24},
        {"вызвать б", "Строка 1: подпрограмма «б» не объявлена выше.", 9},
        {"подпрограмма Шаг Вперёд 1 конец пп шаг",
         "Строка 1: «шаг» — имя подпрограммы; чтобы её выполнить, напишите «вызвать шаг».", 36},
        {"[Вперёд 1]", "Строка 1: недопустимый символ «[».", 1},
        {"#подключи \"а\"", "Строка 1: неизвестная директива «#подключи».", 1},
        {"Вперёд 1\n#подключить \"нет такого.logo\"",
         "Строка 2: файл «/nonexistent/нет такого.logo» из #подключить не найден.", 1},
    };
    for (const Rejected& c : cases) {
        SCOPED_TRACE(c.Source);
        // Every case gets the same nonexistent include folder, so the #подключить case has a known
        // path in its sentence.
        const Outcome outcome = CompileExam(c.Source, "/nonexistent/");
        EXPECT_FALSE(outcome.Accepted);
        // A fatal fault ends the compile, so each case must yield exactly that one message and
        // nothing reported before it.
        ASSERT_EQ(outcome.Diagnostics.size(), 1u);
        EXPECT_EQ(outcome.Diagnostics[0], c.Diagnostic);
        EXPECT_EQ(outcome.Columns[0], c.Column);
        // The line of the sentence is the line the window jumps to.
        const std::string head = c.Diagnostic;
        // Rebuilds "Строка N:" from the recorded line and compares it with the sentence up to its
        // first colon, so the text and the stored line cannot disagree.
        EXPECT_EQ("Строка " + std::to_string(outcome.Lines_[0]) + ":",
                  head.substr(0, head.find(':') + 1));
    }
}

// An unclosed comment at the end is only a warning, and the command before it is kept. Subroutine
// names compare without regard to case: "А" repeats "а", and column 14 is the second name.
TEST(ExamNotation, NonFatalDiagnostics) {
    Outcome outcome = CompileExam("Вперёд 1 {без конца\n\n");
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_EQ(outcome.Diagnostics, Lines{"Строка 1: комментарий не закрыт: не хватает «}»."});
    EXPECT_EQ(outcome.Commands, (Lines{"опустить перо", "вперед 1"}));

    outcome = CompileExam("подпрограмма а конец пп\nподпрограмма А конец пп вызвать а");
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_EQ(outcome.Diagnostics,
              Lines{"Строка 2: подпрограмма «А» уже объявлена выше; вызов выполнит первую."});
    EXPECT_EQ(outcome.Columns, std::vector<int>{14});
}

// The folder name carries the process id so that test runs in parallel do not share it. The
// included file is written in Windows-1251 like any source. Its subroutine appears right after the
// pen-down, ahead of the main program.
TEST(ExamNotation, IncludedFilesAsInTheTurtleLanguage) {
    const fs::path dir = fs::temp_directory_path() / ("kvirta-exam-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "лапа.logo")
        << Utf8ToCp1251("подпрограмма лапа Вперёд 2.5 Назад 2.5 конец пп\n");
    const Outcome outcome =
        CompileExam("#подключить \"лапа.logo\"\nПовтори 2 [вызвать лапа]", dir.string() + "/");
    // Removed before the assertions, because a failing ASSERT would return early and leave the
    // folder behind.
    fs::remove_all(dir);
    ASSERT_TRUE(outcome.Accepted) << outcome.Diagnostics.at(0);
    EXPECT_EQ(outcome.Commands,
              (Lines{"опустить перо", "подпрограмма лапа", "вперед 2.5", "назад 2.5", "конец пп",
                     "цикл 2", "вызвать лапа", "конец цикла"}));
}

// 1001 openings exceed the 1000-level limit. The depth fault is reported instead of the 1001
// missing "]", so depth is checked as each level opens.
TEST(ExamNotation, DeepNestingIsBounded) {
    std::string deep;
    for (int i = 0; i < 1001; ++i)
        deep += "Повтори 2 [";
    const Outcome outcome = CompileExam(deep);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_EQ(outcome.Diagnostics,
              Lines{"Строка 1: слишком глубокое вложение повторений (больше 1000 уровней)."});
}

// "вектор" and "в точку" each have shorter forms. The en dash and the minus sign read as minus,
// and a sign may stand apart from its digits. Comments and line breaks may fall inside the
// parentheses. "раз" loops close with "Конец", and "нц" loops with "кц". All loop forms nest in
// one another.
TEST(DrawerNotation, CommandsAsTheTasksPrintThem) {
    const std::vector<Accepted> cases = {
        {"Сместиться на (1, 2)", {"сместиться на (1, 2)"}},
        {"сместиться на вектор (-3,4)", {"сместиться на (-3, 4)"}},
        {"СМЕСТИТЬСЯ НА ВЕКТОР( 0 ,0 )", {"сместиться на (0, 0)"}},
        {"Сместиться в точку (2, 5)", {"сместиться в точку (2, 5)"}},
        {"сместиться в (2,5)", {"сместиться в точку (2, 5)"}},
        // The minus as the hyphen, the en dash and the minus sign; fractions with a point.
        {"Сместиться на (−1, –2) Сместиться на (1.5, -0.25)",
         {"сместиться на (-1, -2)", "сместиться на (1.5, -0.25)"}},
        {"Сместиться на (+3, - 4)", {"сместиться на (3, -4)"}},
        {"Вперёд −3 Налево –90", {"вперед -3", "налево -90"}},
        {"Сместиться на\n(\n1 {x} ,\n2 {y}\n)", {"сместиться на (1, 2)"}},
        {"Поднять перо Сместиться в точку (5, 5) Опустить перо",
         {"поднять перо", "сместиться в точку (5, 5)", "опустить перо"}},
        // Loops "... раз" closed by "Конец" and "кц", beside the bracketed ones.
        {"Повтори 3 раз Сместиться на (1, 2) Сместиться на (2, -1) Конец",
         {"цикл 3", "сместиться на (1, 2)", "сместиться на (2, -1)", "конец цикла"}},
        {"повторИ 2 РАЗ вперёд 1 КОНЕЦ", {"цикл 2", "вперед 1", "конец цикла"}},
        {"нц 2 раз Сместиться на (0, 1) кц", {"цикл 2", "сместиться на (0, 1)", "конец цикла"}},
        {"НЦ 2 РАЗ нц 3 раз Вперёд 1 кц КЦ",
         {"цикл 2", "цикл 3", "вперед 1", "конец цикла", "конец цикла"}},
        {"Повтори 2 раз Повтори 3 раз Вперёд 1 Конец Конец Направо 90",
         {"цикл 2", "цикл 3", "вперед 1", "конец цикла", "конец цикла", "направо 90"}},
        {"Повтори 2 раз Повтори 3 [Вперёд 1] Конец",
         {"цикл 2", "цикл 3", "вперед 1", "конец цикла", "конец цикла"}},
        {"Повтори 2 [Повтори 3 раз Вперёд 1 Конец]",
         {"цикл 2", "цикл 3", "вперед 1", "конец цикла", "конец цикла"}},
        {"Повтори 2 раз Вперёд 1 Конец; Направо 90",
         {"цикл 2", "вперед 1", "конец цикла", "направо 90"}},
        {"цикл 2 Повтори 3 раз Вперёд 1 Конец конец цикла",
         {"цикл 2", "цикл 3", "вперед 1", "конец цикла", "конец цикла"}},
        {"подпрограмма шаг Повтори 2 раз Сместиться на (1, 0) Конец конец пп вызвать шаг",
         {"подпрограмма шаг", "цикл 2", "сместиться на (1, 0)", "конец цикла", "конец пп",
          "вызвать шаг"}},
        // The small words of the phrases are no keywords: they remain free as names.
        {"подпрограмма раз Вперёд 1 конец пп вызвать раз",
         {"подпрограмма раз", "вперед 1", "конец пп", "вызвать раз"}},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.Source);
        const Outcome outcome = CompileExam(c.Source);
        ASSERT_TRUE(outcome.Accepted)
            << (outcome.Diagnostics.empty() ? "" : outcome.Diagnostics[0]);
        EXPECT_TRUE(outcome.Diagnostics.empty());
        Lines expected = {"опустить перо"};
        expected.insert(expected.end(), c.Commands.begin(), c.Commands.end());
        EXPECT_EQ(outcome.Commands, expected);
    }
}

// "на" compiles to lcMoveBy and "в точку" to lcMoveTo. Both keep their pair in the list's vector
// table through Param, and item 2 is the turn.
TEST(DrawerNotation, TheDrawerMovesByVectorsAndToPointsWithoutTurning) {
    const Outcome outcome =
        CompileExam("Сместиться на (3, 4) Направо 90 Сместиться в точку (−1, 2.5) Вперёд 2");
    ASSERT_TRUE(outcome.Accepted) << outcome.Diagnostics.at(0);
    const TLogoCommands& list = outcome.List;
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Items(1).Command, lcMoveBy);
    EXPECT_EQ(list.Vector(list.Items(1).Param).X, 3);
    EXPECT_EQ(list.Vector(list.Items(1).Param).Y, 4);
    EXPECT_EQ(list.Items(3).Command, lcMoveTo);
    EXPECT_EQ(list.Vector(list.Items(3).Param).X, -1);
    EXPECT_EQ(list.Vector(list.Items(3).Param).Y, 2.5);

    TLogo logo;
    logo.SetSize(100, 100);
    logo.Programme().Assign(list);
    EXPECT_EQ(logo.Run(), kLogoGoOn);
    EXPECT_TRUE(logo.PenDown());
    // The turn to the right stays: the last step goes along X from (-1, 2.5).
    EXPECT_EQ(logo.HeadingDegrees(), 270);
    EXPECT_NEAR(logo.TurtleX(), 1, 1e-12);
    EXPECT_NEAR(logo.TurtleY(), 2.5, 1e-12);

    // A drawer's move whose vector is missing from the list ends the run.
    TLogoCommands broken;
    broken.Add().Command = lcMoveTo;
    logo.Programme().Assign(broken);
    EXPECT_EQ(logo.Run(), kLogoAborted);
}

// Each opener wants its own closer: "нц" needs "кц", and "Повтори … раз" needs "Конец". A wrong
// closer leaves the loop open, reported at the opener. At the end of the text, the column is one
// past the last character: "(1, 2" ends at 19 and is reported at 20. Inside parentheses, "1,5"
// reads as two numbers, so the second comma at 19 is flagged.
TEST(DrawerNotation, DiagnosticsSayWhatAndWhere) {
    const std::vector<Rejected> cases = {
        {"Сместиться (1, 2)",
         "Строка 1: после «Сместиться» ожидается «на (a, b)» или «в точку (x, y)».", 12},
        {"Сместиться на 1, 2", "Строка 1: после «Сместиться на» ожидается «(».", 15},
        {"сместиться на вектор [1, 2]", "Строка 1: после «сместиться на вектор» ожидается «(».",
         22},
        {"Сместиться в точку", "Строка 1: после «Сместиться в точку» ожидается «(».", 19},
        {"Сместиться на (1 2)",
         "Строка 1: после «1» ожидается запятая: координаты разделяются запятой.", 18},
        {"Повтори 2 раз\n  Сместиться на (1 2)\nКонец",
         "Строка 2: после «1» ожидается запятая: координаты разделяются запятой.", 20},
        {"Сместиться на (1, 2", "Строка 1: после «2» ожидается «)».", 20},
        {"Сместиться на (1, 2 Вперёд 1", "Строка 1: после «2» ожидается «)».", 21},
        {"Сместиться на (1,5, 2)",
         "Строка 1: в скобках дробную часть отделяют точкой, а запятая разделяет координаты.", 19},
        {"Сместиться на (, 2)", "Строка 1: после «(» ожидается число.", 16},
        {"Сместиться на (1, )", "Строка 1: после «,» ожидается число.", 19},
        {"Сместиться на (1.1234567, 0)",
         "Строка 1: в числе «1.1234567» больше шести знаков после запятой.", 16},
        {"Сместиться на (0, 3000000000)", "Строка 1: число «3000000000» слишком велико.", 19},
        {"Сместиться на (1, 2))", "Строка 1: недопустимый символ «)».", 21},
        {"Вперёд 1 , 2", "Строка 1: недопустимый символ «,».", 10},
        {"Повтори 3 раз Вперёд 1", "Строка 1: цикл «Повтори 3 раз» не закончен словом «Конец».", 1},
        {"Вперёд 1\n  повтори 2 раз Вперёд 1 кц",
         "Строка 2: цикл «повтори 2 раз» не закончен словом «Конец».", 3},
        {"подпрограмма а Повтори 2 раз Вперёд 1 конец пп",
         "Строка 1: цикл «Повтори 2 раз» не закончен словом «Конец».", 16},
        {"Повтори 2 Сместиться на (1, 1) Конец",
         "Строка 1: после «Повтори 2» ожидается «раз» или «[».", 11},
        {"нц 3 Вперёд 1 кц", "Строка 1: после «нц 3» ожидается «раз».", 6},
        {"нц 3 раз Вперёд 1 Конец", "Строка 1: цикл «нц 3 раз» не закончен словом «кц».", 1},
        {"нц раз", "Строка 1: после «нц» ожидается число повторений.", 4},
        {"нц 0 раз кц", "Строка 1: число повторений должно быть не меньше 1, а не «0».", 4},
        {"Вперёд 1 кц", "Строка 1: «кц» без начатого цикла или подпрограммы.", 10},
        {"Повтори 2 [Вперёд 1 кц]", "Строка 1: скобка «[» не закрыта: не хватает «]».", 11},
    };
    for (const Rejected& c : cases) {
        SCOPED_TRACE(c.Source);
        // No include folder is given, since none of these cases uses #подключить.
        const Outcome outcome = CompileExam(c.Source);
        EXPECT_FALSE(outcome.Accepted);
        ASSERT_EQ(outcome.Diagnostics.size(), 1u);
        EXPECT_EQ(outcome.Diagnostics[0], c.Diagnostic);
        EXPECT_EQ(outcome.Columns[0], c.Column);
        const std::string head = c.Diagnostic;
        EXPECT_EQ("Строка " + std::to_string(outcome.Lines_[0]) + ":",
                  head.substr(0, head.find(':') + 1));
    }
}

// Every message text must survive Windows-1251 both ways. The UTF-8 template converts without
// loss, and passing "%1" as the argument must give back the template itself.
TEST(ExamTexts, EveryTextConvertsExactly) {
    // Walks the ids from 0 to etExamTextCount − 1, so the cast relies on the ids being consecutive
    // from zero.
    for (int i = 0; i < etExamTextCount; ++i) {
        const auto id = static_cast<ExamTextId>(i);
        // Starts false so that the check fails if the conversion does not report back through the
        // pointer.
        bool lossless = false;
        Utf8ToCp1251(ExamTextUtf8(id), &lossless);
        EXPECT_TRUE(lossless) << ExamTextUtf8(id);
        EXPECT_EQ(Cp1251ToUtf8(ExamText(id, "%1")), ExamTextUtf8(id));
    }
}

} // namespace
} // namespace kvirta
