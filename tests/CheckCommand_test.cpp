// Tests of kvirta --check and --commands, run as the built executable on temporary files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CheckCommand.h"
#include "SourceFile.h"
#include "Cp1251.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

// Holds what one run of the executable produced: standard output, standard error and the exit
// code. The code stays -1 when the process did not exit normally or could not be started.
struct RunResult {
    std::string Out;
    std::string Err;
    int Code = -1;
};

// Wraps text in single quotes for the shell. Each quote inside becomes '\'', which closes the
// quoting, adds an escaped quote and reopens it, so a'b turns into 'a'\''b'. This way names with
// spaces or quotes reach the program as one argument.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test gets its own temporary folder with a lib subfolder. The folder is named by process id
// and test name, so concurrent test processes and different tests do not share files.
class CheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kvirta-check-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing the folder first clears anything left by an earlier run that stopped before
        // TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "lib");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes `utf8` text as Windows-1251, or as it is when `keepUtf8`.
    std::string Write(const std::string& name, const std::string& utf8, bool keepUtf8 = false) {
        const fs::path path = dir_ / name;
        // Returns the full path as a string so that callers can quote it into a command line.
        std::ofstream(path, std::ios::binary) << (keepUtf8 ? utf8 : Utf8ToCp1251(utf8));
        return path.string();
    }

    // Runs the executable; `environment` ("LANG=en_US.UTF-8") goes in front through env.
    RunResult Run(const std::string& arguments, const std::string& environment = {}) {
        // Standard error goes to a file in the test folder, overwritten by each run, while
        // standard output is read through the pipe.
        const fs::path err = dir_ / "stderr.txt";
        // Arguments are handed to the shell as given, so callers quote file names themselves with
        // Quoted; only the executable and the error file are quoted here.
        const std::string command = (environment.empty() ? "" : "env " + environment + " ") +
                                    Quoted(KVIRTA_EXECUTABLE) + " " + arguments + " 2>" +
                                    Quoted(err.string());
        RunResult result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "cannot run " << command;
            return result;
        }
        char chunk[4096];
        size_t read = 0;
        // Reads to end of file in 4096-byte pieces; a program that prints nothing leaves Out
        // empty.
        while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            result.Out.append(chunk, read);
        // pclose waits for the process to end, so the error file is complete only after it; that
        // is why the file is read last.
        const int status = ::pclose(pipe);
        // A process ended by a signal has no exit status and is reported as -1.
        result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Err = ReadText(err);
        return result;
    }

    fs::path dir_;
};

TEST_F(CheckCommandTest, CheckPrintsDiagnosticsInUtf8) {
    struct Case {
        const char* Program;
        const char* Out;
        int Code;
    };
    // Each case gives the program, written as Windows-1251, the exact standard output and the exit
    // code. Diagnostics come out in UTF-8 on standard output, a warning alone still exits 0, and
    // the first case has CRLF line ends and passes cleanly.
    const Case cases[] = {
        {"вперед 10\r\nналево 90", "", 0},
        {"подпрограмма а конец пп подпрограмма А конец пп",
         "ПРЕДУПРЕЖДЕНИЕ: Подпрограмма \"А\" уже была объявлена ранее.\n", 0},
        {"вперед 1 {",
         "ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла\nОШИБКА: Обнаружен незакрытый "
         "комментарий. Ожидалось }\n",
         0},
        {"вызвать ё", "ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ё\n", 1},
        {"цикл 4 вперед 10", "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА\n", 1},
        {"вперед 99999999999", "'99999999999' is not a valid integer value\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        const RunResult result = Run("--check " + Quoted(Write("p.logo", c.Program)));
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Code, c.Code);
    }
}

TEST_F(CheckCommandTest, HintsFollowTheirDiagnosticsInTheLanguageOfTheLocale) {
    const std::string withoutCall =
        "ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.\n";
    // LC_ALL and LC_MESSAGES are emptied so that LANG alone picks the language of the hints. In
    // english, LC_MESSAGES=en_GB takes over from LANG for messages, giving English hints while
    // LANG stays Russian.
    const std::string russian = "LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8";
    const std::string english = "LC_ALL= LC_MESSAGES=en_GB.UTF-8 LANG=ru_RU.UTF-8";
    // Out and Err hold the output with --hints, where each diagnostic line is followed by one hint
    // line. A hint starting «в строке » can stand alone, as for a NUL byte that cut the program
    // short without a diagnostic.
    const struct {
        const char* Name;
        std::string Program;
        std::string Options;
        std::string Environment;
        std::string Out; // the diagnostics as without --hints, each followed by its hint
        std::string Err;
        int Code;
    } cases[] = {
        {"Typo", "вперед 10\nнаправ 90", "--check", russian,
         withoutCall + "Строка 2: неизвестное слово «направ». Может быть, «направо»?\n", "", 1},
        {"TypoInEnglish", "вперед 10\nнаправ 90", "--check", english,
         withoutCall + "Line 2: unknown word «направ». Did you mean «направо»?\n", "", 1},
        {"RussianWithoutALocale", "вперёд 10", "--check", "LC_ALL= LC_MESSAGES= LANG=",
         withoutCall + "Строка 1: в командах пишется е, а не ё: «вперед»\n",
         std::string(kExamNotationHint) + "\n", 1},
        {"NumberTooLarge", "вперед 99999999999", "--check", russian,
         "'99999999999' is not a valid integer value\nСтрока 1: число 99999999999 слишком "
         "велико; наибольшее допустимое число — 2147483647\n",
         "", 1},
        {"EveryDiagnostic", "подпрограмма а конец пп подпрограмма А конец пп", "--check",
         russian,
         "ПРЕДУПРЕЖДЕНИЕ: Подпрограмма \"А\" уже была объявлена ранее.\nСтрока 1, слово «А»\n",
         "", 0},
        {"NulWithoutADiagnostic", std::string("вперед 1\nвперед 2") + '\0' + "налево 90",
         "--check", russian,
         "в строке 2 программа обрывается (нулевой символ): всё после него не выполняется\n", "",
         0},
        {"ExamOffer", "Повтори 4 [Вперёд 10 Направо 90]", "--check", russian,
         withoutCall + kExamNotationHint + "\n", std::string(kExamNotationHint) + "\n", 1},
        {"ExamNotation", "Вперёд 1e12", "--check --exam", russian,
         "Строка 1: неизвестная команда «e12».\nСтрока 1: числа пишутся только цифрами, без "
         "«e»: «1e12» — не число; наибольшее допустимое — 2147483647\n",
         "", 1},
        {"CommandsKeepTheDumpApart", "цикл 4\nвперед 10", "--commands", russian, "",
         "ФАТАЛЬНАЯ ОШИБКА: Ожидалось: ЦИКЛА\nцикл в строке 1 не закрыт: не хватает «конец "
         "цикла»\n",
         1},
        {"InAnIncludedFile", "налево 5\n#подключить \"lib.logo\"", "--check", english,
         withoutCall + "File «lib.logo», line 2: unknown word «направ». Did you mean «направо»? "
                       "(included at line 2 of the program)\n",
         "", 1},
    };
    Write("lib.logo", "вперед 10\nнаправ 90\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Quoted(Write("p.logo", c.Program));
        // The same program runs twice in the same environment, with --hints and without.
        const RunResult hinted = Run(c.Options + " --hints " + file, c.Environment);
        EXPECT_EQ(hinted.Out, c.Out);
        EXPECT_EQ(hinted.Err, c.Err);
        EXPECT_EQ(hinted.Code, c.Code);
        // Without --hints the output is the diagnostics alone: every second line of the above.
        const RunResult plain = Run(c.Options + " " + file, c.Environment);
        std::string diagnostics;
        // The expected plain output is rebuilt from the hinted one. With --commands the
        // diagnostics are on standard error, otherwise on standard output.
        std::istringstream lines(c.Options == "--commands" ? c.Err : c.Out);
        // Lines are taken in pairs, keeping the first of each pair, while a line starting «в
        // строке » is a hint with no diagnostic and is dropped on its own. Traced:
        // NulWithoutADiagnostic has only that hint, so its plain output is empty.
        for (std::string line, hint; std::getline(lines, line);)
            if (line.rfind("в строке ", 0) != 0 && std::getline(lines, hint))
                diagnostics += line + "\n";
        EXPECT_EQ(c.Options == "--commands" ? plain.Err : plain.Out, diagnostics);
        EXPECT_EQ(plain.Code, c.Code);
    }
}

TEST_F(CheckCommandTest, CommandsPrintsTheDumpAndDiagnosticsApart) {
    const std::string file =
        Write("p.logo", "подпрограмма Квадрат цикл 4 вперед 100 направо 90 конец цикла конец пп\n"
                        "подпрограмма квадрат конец пп\nвызвать КВАДРАТ; поднять перо");
    // --commands lists each command on its own line, drops the semicolon and keeps the program's
    // spelling of names, while the warning goes to standard error.
    const RunResult result = Run("--commands " + Quoted(file));
    EXPECT_EQ(result.Out, "подпрограмма Квадрат\nцикл 4\nвперед 100\nнаправо 90\nконец цикла\n"
                          "конец пп\nподпрограмма квадрат\nконец пп\nвызвать КВАДРАТ\n"
                          "поднять перо\n");
    // The second declaration differs from Квадрат only in case and is still reported as a
    // duplicate, and the call in capitals is accepted, so subroutine names are compared without
    // regard to case.
    EXPECT_EQ(result.Err, "ПРЕДУПРЕЖДЕНИЕ: Подпрограмма \"квадрат\" уже была объявлена ранее.\n");
    EXPECT_EQ(result.Code, 0);

    const RunResult rejected = Run("--commands " + Quoted(Write("q.logo", "вперед 1 перо")));
    // When the program is refused, no listing is printed at all, only the diagnostic, and the exit
    // code is 1.
    EXPECT_EQ(rejected.Out, "");
    EXPECT_EQ(rejected.Err,
              "ФАТАЛЬНАЯ ОШИБКА: Ключевое слово ПЕРО без ключвого слова ПОДНЯТЬ или ОПУСТИТЬ.\n");
    EXPECT_EQ(rejected.Code, 1);
}

TEST_F(CheckCommandTest, ExamNotationOnlyWithItsOption) {
    const std::string task = Write("task.logo", "Повтори 2 [Вперёд 2,5 Направо 90]");
    const RunResult exam = Run("--commands --exam " + Quoted(task));
    // Traced: in exam notation the listing starts with опустить перо. Повтори becomes цикл … конец
    // цикла, Вперёд loses its ё, and the decimal comma in 2,5 becomes 2.5.
    EXPECT_EQ(exam.Out, "опустить перо\nцикл 2\nвперед 2.5\nнаправо 90\nконец цикла\n");
    EXPECT_EQ(exam.Err, "");
    EXPECT_EQ(exam.Code, 0);

    // Without --exam the same text is read as the turtle language and fails, and a hint about the
    // exam notation goes to standard error.
    const RunResult logo = Run("--check " + Quoted(task));
    EXPECT_EQ(logo.Out,
              "ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.\n");
    EXPECT_EQ(logo.Err, std::string(kExamNotationHint) + "\n");
    EXPECT_EQ(logo.Code, 1);

    // Option order does not matter. Exam-notation errors name the line, here the second, where
    // Повтори 4 lacks «раз» or «[».
    const RunResult rejected =
        Run("--exam --check " + Quoted(Write("bad.logo", "Вперёд 1\nПовтори 4 Вперёд 10")));
    EXPECT_EQ(rejected.Out, "Строка 2: после «Повтори 4» ожидается «раз» или «[».\n");
    EXPECT_EQ(rejected.Code, 1);
}

TEST_F(CheckCommandTest, TheFilesFirstCommentChoosesExamNotation) {
    // The first comment marks the file as exam notation, so no --exam is needed. The marker is
    // tried in Windows-1251, UTF-8 and UTF-8 with a byte-order mark, and each gives the same
    // listing and a clean check.
    const std::string task =
        "{ Запись задач ЕГЭ }\n{ Задача }\nПовтори 2 [Вперёд 2,5 Направо 90]\n";
    const std::string commands = "опустить перо\nцикл 2\nвперед 2.5\nнаправо 90\nконец цикла\n";
    for (const std::string& file : {Write("cp1251.logo", task), Write("utf8.logo", task, true),
                                    Write("bom.logo", "\xEF\xBB\xBF" + task, true)}) {
        SCOPED_TRACE(file);
        const RunResult listed = Run("--commands " + Quoted(file));
        EXPECT_EQ(listed.Out, commands);
        EXPECT_EQ(listed.Err, "");
        EXPECT_EQ(listed.Code, 0);
        const RunResult checked = Run("--check " + Quoted(file));
        EXPECT_EQ(checked.Out, "");
        EXPECT_EQ(checked.Err, "");
        EXPECT_EQ(checked.Code, 0);
    }
    // The marker also counts in lower case and after leading spaces. The rhombus of side 10 with
    // angles 60 and 120 has 80 points strictly inside, and only the start of the output is
    // compared.
    const RunResult counted =
        Run("--count " +
            Quoted(Write(
                "rhombus.logo",
                "  {запись задач егэ}\nПовтори 4 [Вперёд 10 Направо 60 Вперёд 10 Направо 120]")));
    EXPECT_EQ(counted.Out.rfind("Фигур: 1\nТочек внутри (не на линиях): 80\n", 0), 0u)
        << counted.Out;
    EXPECT_EQ(counted.Code, 0);
    // With --exam as well, all the same.
    EXPECT_EQ(Run("--exam --commands " + Quoted(Write("both.logo", task))).Out, commands);
}

TEST_F(CheckCommandTest, ANotationHintUnderTheUnchangedDiagnostic) {
    const std::string hint = std::string(kExamNotationHint) + "\n";
    // Each case gives a program, the turtle-language diagnostic it produces with --check, and
    // whether the exam-notation hint is added on standard error; every case exits 1.
    const struct {
        const char* Text;
        const char* Diagnostic; // of the turtle language, on standard output with --check
        bool Hint;
    } cases[] = {
        {"Повтори 4 [Вперёд 10 Направо 90]",
         "ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.\n", true},
        // A marker that is not the first comment does not count.
        {"{ Ромб }\n{ Запись задач ЕГЭ }\nПовтори 4 [Вперёд 10 Направо 90]",
         "ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.\n", true},
        {"вперед 1 перо",
         "ФАТАЛЬНАЯ ОШИБКА: Ключевое слово ПЕРО без ключвого слова ПОДНЯТЬ или ОПУСТИТЬ.\n", false},
        {"Повтори 4 Вперёд 10",
         "ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string file = Write("task.logo", c.Text);
        const RunResult checked = Run("--check " + Quoted(file));
        EXPECT_EQ(checked.Out, c.Diagnostic);
        // The diagnostic is the same with or without the hint; the hint only adds a line after it.
        EXPECT_EQ(checked.Err, c.Hint ? hint : "");
        EXPECT_EQ(checked.Code, 1);
        // Where the diagnostics go to standard error, the hint follows them.
        const RunResult counted = Run("--count " + Quoted(file));
        EXPECT_EQ(counted.Out, "");
        // With --count, standard output stays empty.
        EXPECT_EQ(counted.Err, c.Diagnostic + (c.Hint ? hint : ""));
        EXPECT_EQ(counted.Code, 1);
    }
    // A program the turtle language accepts gets no hint.
    const RunResult accepted = Run("--check " + Quoted(Write("ok.logo", "вперед 10")));
    EXPECT_EQ(accepted.Err, "");
    EXPECT_EQ(accepted.Code, 0);
}

TEST_F(CheckCommandTest, ShippedExamExamplesNeedNoOption) {
    int seen = 0;
    // Every shipped example whose name starts with exam- must check cleanly with no option;
    // KVIRTA_SOURCE_DIR locates them in the source tree.
    for (const auto& entry :
         fs::directory_iterator(fs::path(KVIRTA_SOURCE_DIR) / "data" / "examples")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("exam-", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ++seen;
        const RunResult checked = Run("--check " + Quoted(entry.path().string()));
        EXPECT_EQ(checked.Out, "");
        EXPECT_EQ(checked.Err, "");
        EXPECT_EQ(checked.Code, 0);
    }
    // At least five such files must be found, so an emptied or moved folder fails the test instead
    // of passing with nothing checked.
    EXPECT_GE(seen, 5);
}

TEST_F(CheckCommandTest, CountPrintsTheCountsAsTextOrJson) {
    const std::string rhombus =
        Write("rhombus.logo", "Повтори 4 [Вперёд 10 Направо 60 Вперёд 10 Направо 120]");
    // --exam may follow the file name. Traced: the rhombus of side 10 and angle 60 has area
    // 10·10·sin 60° = 50√3 ≈ 86.60254, printed with a decimal comma beside the exact form, and
    // perimeter 40. With a single figure the intersection lines show —.
    const RunResult text = Run("--count " + Quoted(rhombus) + " --exam");
    EXPECT_EQ(text.Out, "Фигур: 1\n"
                        "Точек внутри (не на линиях): 80\n"
                        "Точек на границе: 11\n"
                        "Точек внутри или на границе: 91\n"
                        "Точек на линиях: 11\n"
                        "Точек на пути: 11\n"
                        "Площадь: 86,60254 (50√3)\n"
                        "Периметр: 40\n"
                        "Пересечение: точек внутри (не на линиях): —\n"
                        "Пересечение: точек на границе: —\n"
                        "Пересечение: точек внутри или на границе: —\n"
                        "Пересечение: площадь: —\n"
                        "Пересечение: периметр: —\n"
                        "Конец пути: (0; 0)\n");
    EXPECT_EQ(text.Err, "");
    EXPECT_EQ(text.Code, 0);

    const std::string squares =
        Write("squares.logo", "Повтори 4 [Вперёд 10 Направо 90]\nПоднять хвост Вперёд 5 "
                              "Направо 90 Вперёд 5 Налево 90 Опустить хвост\n"
                              "Повтори 4 [Вперёд 10 Направо 90]\n");
    // Traced: two 10 by 10 squares, the second drawn after moving 5 forward and 5 to the right
    // with the tail up, overlap in a 5 by 5 square. That gives area 100 + 100 - 25 = 175 and
    // perimeter 40 + 40 - 20 = 60. The overlap has area 25, perimeter 20, 16 points inside and 20
    // on its edge, and the path ends at [5, 5].
    const RunResult json = Run("--exam --json --count " + Quoted(squares));
    EXPECT_EQ(json.Out, "{\"figures\": 2, \"inside\": 128, \"boundary\": 78, "
                        "\"inside_or_boundary\": 206, \"on_lines\": 78, \"path_points\": 78, "
                        "\"area\": 175, \"perimeter\": 60, \"area_exact\": \"175\", "
                        "\"perimeter_exact\": \"60\", \"intersection_inside\": 16, "
                        "\"intersection_boundary\": 20, \"intersection_inside_or_boundary\": 36, "
                        "\"intersection_area\": 25, \"intersection_perimeter\": 20, "
                        "\"intersection_area_exact\": \"25\", "
                        "\"intersection_perimeter_exact\": \"20\", \"end\": [5, 5], "
                        "\"exact\": true}\n");
    EXPECT_EQ(json.Code, 0);

    // The turtle language counts too; its pen starts raised.
    const RunResult logo = Run("--json --count " + Quoted(Write("logo.logo",
        "вперед 100 опустить перо цикл 4 вперед 3 направо 90 конец цикла")));
    // The first 100 steps are taken with the pen still up, so only the 3 by 3 square counts: 2 by
    // 2 = 4 points inside and 12 on its edge. Only the start of the JSON is compared.
    EXPECT_EQ(logo.Out.rfind("{\"figures\": 1, \"inside\": 4, \"boundary\": 12, "
                             "\"inside_or_boundary\": 16, ",
                             0),
              0u)
        << logo.Out;
    EXPECT_EQ(logo.Code, 0);
}

TEST_F(CheckCommandTest, CountSaysWhyItCannotCount) {
    // Exit codes differ by cause: 1 for a program that does not parse, 3 for a picture reaching
    // past 1 000 000 steps, 4 for a count stopped by --timeout, and 2 for a misused option.
    const RunResult rejected =
        Run("--count --exam " + Quoted(Write("bad.logo", "Повтори 4 Вперёд 10")));
    EXPECT_EQ(rejected.Out, "");
    EXPECT_EQ(rejected.Err, "Строка 1: после «Повтори 4» ожидается «раз» или «[».\n");
    EXPECT_EQ(rejected.Code, 1);

    const RunResult tooLarge =
        Run("--count --exam " + Quoted(Write("far.logo", "Вперёд 2000000")));
    EXPECT_EQ(tooLarge.Out, "");
    EXPECT_EQ(tooLarge.Err, "kvirta: Рисунок слишком велик для подсчёта: он уходит дальше "
                            "1 000 000 шагов от начала.\n");
    EXPECT_EQ(tooLarge.Code, 3);

    // A count that would take long stops at the timeout.
    const RunResult late = Run("--count --exam --timeout 0.01 " +
                               Quoted(Write("dense.logo", "Повтори 1500 [Вперёд 100 Направо 163]")));
    EXPECT_EQ(late.Out, "");
    // The dense 1500-segment figure is expected not to finish within 0.01 seconds, and the message
    // repeats the timeout as given.
    EXPECT_EQ(late.Err, "kvirta: the count was stopped after 0.01 seconds\n");
    EXPECT_EQ(late.Code, 4);

    // --json without --count is a usage error, with exit code 2 and a message naming the rule.
    const RunResult usage = Run("--check --json " + Quoted(Write("p.logo", "вперед 1")));
    EXPECT_EQ(usage.Code, 2);
    EXPECT_NE(usage.Err.find("--json needs --count"), std::string::npos);
}

TEST_F(CheckCommandTest, ProgramFileEncodings) {
    // Ё is refused in a subroutine name. The diagnostic is the same whether the file is
    // Windows-1251, UTF-8 or UTF-8 with a byte-order mark, and it is printed in UTF-8 each time.
    const char* program = "подпрограмма Ёлка вперед 1 конец пп";
    const std::string expected = "ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: Ё\n";
    for (const std::string& file :
         {Write("cp1251.logo", program), Write("utf8.logo", program, true),
          Write("bom.logo", std::string("\xEF\xBB\xBF") + program, true)}) {
        SCOPED_TRACE(file);
        const RunResult result = Run("--check " + Quoted(file));
        EXPECT_EQ(result.Out, expected);
        EXPECT_EQ(result.Code, 1);
    }
}

// UTF-16 text that lost its byte-order mark is refused, naming the encoding it looks like.
TEST_F(CheckCommandTest, UnmarkedUtf16IsNamed) {
    const std::string file =
        Write("wide.logo", std::string("v\0p\0e\0r\0e\0d\0 \0" "1\0", 16), true);
    const RunResult result = Run("--check " + Quoted(file));
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "kvirta: cannot read " + file +
                              ": it looks like UTF-16LE text without a byte-order mark; save it "
                              "as UTF-8, or with the mark\n");
    // Such a file is refused before any diagnostic, with exit code 2, the same code as for an
    // unreadable file.
    EXPECT_EQ(result.Code, 2);
}

TEST_F(CheckCommandTest, IncludeFolder) {
    Write("lib/sub.logo", "подпрограмма круг вперед 1 конец пп");
    Write("sub.logo", "подпрограмма квадрат вперед 1 конец пп");
    // There are two libraries of the same name: the one next to the program declares only квадрат,
    // and the one in lib declares круг.
    const std::string file = Write("main.logo", "#подключить \"sub.logo\"\nвызвать круг");
    // Next to the program file, "круг" is not declared.
    const RunResult beside = Run("--check " + Quoted(file));
    EXPECT_EQ(beside.Out,
              "ФАТАЛЬНАЯ ОШИБКА: вызвать круг. Указанная процедура не была объявлена ранее.\n");
    // --include-dir takes the lib folder with or without a trailing slash, and its sub.logo is
    // used over the one beside the program, so круг is found.
    for (const std::string& folder : {(dir_ / "lib").string(), (dir_ / "lib").string() + "/"}) {
        SCOPED_TRACE(folder);
        const RunResult given =
            Run("--commands " + Quoted(file) + " --include-dir " + Quoted(folder));
        EXPECT_EQ(given.Out, "подпрограмма круг\nвперед 1\nконец пп\nвызвать круг\n");
        EXPECT_EQ(given.Code, 0);
    }
    // An unquoted include name is accepted too. A missing file is reported under the program's
    // folder, with exit code 1.
    const RunResult missing = Run("--check " + Quoted(Write("m.logo", "#подключить нет.logo")));
    EXPECT_EQ(missing.Out, "ФАТАЛЬНАЯ ОШИБКА: #подключть \"" + dir_.string() +
                               "/нет.logo\". Указаынный файл не найден.\n");
    EXPECT_EQ(missing.Code, 1);
}

TEST_F(CheckCommandTest, UnreadableProgramFile) {
    // A missing file and a folder are both unreadable as programs. In each mode nothing goes to
    // standard output, the path is named on standard error, and the exit code is 2.
    for (const std::string& path : {(dir_ / "none.logo").string(), (dir_ / "lib").string()}) {
        SCOPED_TRACE(path);
        for (const char* mode : {"--check ", "--commands "}) {
            const RunResult result = Run(mode + Quoted(path));
            EXPECT_EQ(result.Out, "");
            EXPECT_NE(result.Err.find(path), std::string::npos) << result.Err;
            EXPECT_EQ(result.Code, 2);
        }
    }
}

TEST_F(CheckCommandTest, UnreadableIncludeFile) {
    // Reading the process's own memory from offset 0 fails, even for the superuser.
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc";
    // The path is absolute and opened by the kvirta process, so it reads its own memory. The
    // failure is reported as a read error with exit code 2, not as a diagnostic.
    const RunResult result =
        Run("--check " + Quoted(Write("p.logo", "#подключить \"/proc/self/mem\"")));
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find("/proc/self/mem"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Code, 2);
}

TEST(CheckCommandHelpers, IncludeFolders) {
    // IncludeDirFor gives the folder of the program path ending in a slash, or ./ for a bare name;
    // with an empty path it uses the second argument and gives it its slash. IncludeDirFromOption
    // adds a slash only when one is missing.
    EXPECT_EQ(IncludeDirFor("prog.logo"), "./");
    EXPECT_EQ(IncludeDirFor("/home/u/prog.logo"), "/home/u/");
    EXPECT_EQ(IncludeDirFor("/prog.logo"), "/");
    EXPECT_EQ(IncludeDirFor("dir/prog.logo"), "dir/");
    EXPECT_EQ(IncludeDirFor("", "/opt/kvirta/Include"), "/opt/kvirta/Include/");
    EXPECT_EQ(IncludeDirFromOption("/lib"), "/lib/");
    EXPECT_EQ(IncludeDirFromOption("/lib/"), "/lib/");
}

TEST_F(CheckCommandTest, FileNamesAreTheirBytes) {
    // Names with a byte that is not UTF-8 (0xE9 alone), in every mode: the program, the
    // folder its include is found in and the picture written.
    fs::create_directories(dir_ / "d\xE9");
    Write("d\xE9/sub.logo", "подпрограмма круг вперед 10 конец пп");
    const std::string file = Write("d\xE9/a\xE9.logo", "#подключить \"sub.logo\"\nвызвать круг");
    const std::string picture = (dir_ / "d\xE9" / "o\xE9.png").string();
    // The --trace listing pairs each command with the position before it runs and ends with the
    // final position. вперед 10 takes Y from 300 to 290, so moving forward lowers Y.
    const struct {
        std::string Arguments;
        std::string Out;
    } cases[] = {
        {"--check", ""},
        {"--commands", "подпрограмма круг\nвперед 10\nконец пп\nвызвать круг\n"},
        {"--trace", "подпрограмма круг\tX = 400, Y = 300\nподпрограмма круг\tX = 400, Y = 300\n"
                    "вызвать круг\tX = 400, Y = 300\nвперед 10\tX = 400, Y = 300\n"
                    "конец пп\tX = 400, Y = 290\nX = 400, Y = 290\n"},
        {"--render --output " + Quoted(picture), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const RunResult result = Run(c.Arguments + " " + Quoted(file));
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Code, 0);
    }
    // The picture is checked after the loop, since only the --render case writes it.
    EXPECT_TRUE(fs::is_regular_file(picture));
    // --count runs apart from the table because its JSON is not compared; the run only has to
    // succeed with nothing on standard error.
    const RunResult count = Run("--count --json " + Quoted(file));
    EXPECT_EQ(count.Err, "");
    EXPECT_EQ(count.Code, 0);
}

TEST_F(CheckCommandTest, IncludesOutsideWindows1251) {
    // A UTF-8 program in a folder named with characters Windows-1251 cannot hold: its include
    // names keep them, and a missing file is named as it is on disk.
    fs::create_directories(dir_ / "Café ★");
    Write("Café ★/é.logo", "вперед 5");
    // In the first case the include is found next to the program and a comment holding √ is
    // accepted. In the second the missing file is named with the folder's real characters.
    const struct {
        std::string Program;
        std::string Out;
        int Code;
    } cases[] = {
        {"#подключить \"é.logo\" {√}", "", 0},
        {"#подключить нет.logo", "ФАТАЛЬНАЯ ОШИБКА: #подключть \"" + dir_.string() +
                                     "/Café ★/нет.logo\". Указаынный файл не найден.\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program);
        const RunResult result =
            Run("--check " + Quoted(Write("Café ★/p.logo", c.Program, /*keepUtf8=*/true)));
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Code, c.Code);
        // In exam mode the output must not show the folder with its characters turned into
        // question marks.
        const RunResult exam = Run("--check --exam " + Quoted(dir_ / "Café ★/p.logo"));
        EXPECT_EQ(exam.Code, c.Code);
        EXPECT_EQ(exam.Out.find("Caf? ?"), std::string::npos) << exam.Out;
    }
}

} // namespace
} // namespace kvirta
