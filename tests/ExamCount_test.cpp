// Tests of the exam counts: a table of tasks in exam notation with their answers, each worked
// out apart from this program (exact arithmetic on the noded lines, or by hand).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "ExamCompiler.h"
#include "ExamCount.h"
#include "Logo.h"
#include "LogoCompiler.h"

namespace kvirta {
namespace {

TLogoCommands CompileTask(const std::string& utf8) {
    ExamCompiler compiler;
    compiler.Source = Utf8ToCp1251(utf8);
    compiler.Compile();
    return compiler.Commands;
}

ExamCountResult CountTask(const std::string& utf8) {
    return CountExamFigures(CompileTask(utf8));
}

struct Task {
    const char* Source;
    int Figures;
    long long Inside, Boundary, OnLines;
    double Area, Perimeter;
    // Of the intersection, when there are two figures or more.
    std::optional<long long> InterInside, InterBoundary;
    std::optional<double> InterArea, InterPerimeter;
};

constexpr std::nullopt_t kNone = std::nullopt;

TEST(ExamCount, TasksAndAnswers) {
    const std::vector<Task> tasks = {
        // A rhombus with 60° and 120° corners, traced twice.
        {"Повтори 4 [Вперёд 10 Направо 60 Вперёд 10 Направо 120]", 1, 80, 11, 11, 86.60254, 40,
         kNone, kNone, kNone, kNone},
        // A triangle traced over and over.
        {"Повтори 7 [Вперёд 10 Направо 120]", 1, 38, 11, 11, 43.30127, 30, kNone, kNone, kNone,
         kNone},
        // Two squares, the tail raised between them: union and intersection.
        {"Повтори 4 [Вперёд 10 Направо 90]\nПоднять хвост Вперёд 5 Направо 90 Вперёд 5 Налево 90 "
         "Опустить хвост\nПовтори 4 [Вперёд 10 Направо 90]",
         2, 128, 78, 78, 175, 60, 16, 20, 25, 20},
        // An open path encloses nothing.
        {"Вперёд 10 Направо 90 Вперёд 10 Направо 90 Вперёд 5", 1, 0, 0, 26, 0, 0, kNone, kNone,
         kNone, kNone},
        {"Повтори 5 [Вперёд 10 Направо 90 Вперёд 2 Направо 90 Вперёд 10 Налево 90 Вперёд 2 "
         "Налево 90]",
         1, 0, 0, 121, 0, 0, kNone, kNone, kNone, kNone},
        // A square traced three times.
        {"Повтори 3 [Повтори 4 [Вперёд 6 Направо 90]]", 1, 25, 24, 24, 36, 24, kNone, kNone, kNone,
         kNone},
        // A hexagon: every corner but the first off the lattice.
        {"Повтори 6 [Вперёд 10 Направо 60]", 1, 257, 11, 11, 259.807621, 60, kNone, kNone, kNone,
         kNone},
        // Decimals, with the point and with the comma.
        {"Повтори 2 [Вперёд 7,5 Направо 90 Вперёд 4.5 Направо 90]", 1, 28, 12, 12, 33.75, 24, kNone,
         kNone, kNone, kNone},
        // A star whose lines cross: the centre is enclosed too. The region is bounded by the
        // outer pieces of the lines, 16 of 20 - 10√2 each: area 2400√2 - 3200, perimeter
        // 320 - 160√2.
        {"Повтори 8 [Вперёд 20 Направо 135]", 1, 168, 48, 48, 194.112550, 93.725830, kNone, kNone,
         kNone, kNone},
        {"Повтори 4 [Вперёд 10 Направо 45 Вперёд 10 Направо 135]", 1, 63, 25, 25, 70.710678, 40,
         kNone, kNone, kNone, kNone},
        // A tail sticking out of a square is on the lines but not in the region.
        {"Повтори 4 [Вперёд 10 Направо 90] Направо 180 Вперёд 5", 1, 81, 40, 45, 100, 40, kNone,
         kNone, kNone, kNone},
        // Two triangles sharing part of a side: their intersection is that piece of line.
        {"Повтори 3 [Вперёд 12 Направо 120] Поднять хвост Вперёд 4 Опустить хвост "
         "Повтори 3 [Вперёд 12 Налево 120]",
         2, 112, 17, 17, 124.707658, 56, 0, 9, 0, 0},
        // A small rhombus of decimal sides and a line far away.
        {"Повтори 2 [Вперёд 2.5 Направо 60 Вперёд 2.5 Направо 120] Поднять хвост Вперёд 100 "
         "Опустить хвост Вперёд 1",
         2, 5, 3, 5, 5.412659, 10, 0, 0, 0, 0},
        // A bigger triangle with 120° turns: one of its sides on the lattice.
        {"Повтори 3 [Вперёд 200 Направо 120]", 1, 17221, 201, 201, 17320.508076, 600, kNone, kNone,
         kNone, kNone},
        // 10 000 steps across.
        {"Повтори 2 [Вперёд 10000 Направо 90 Вперёд 3000 Направо 90]", 1, 29987001, 26000, 26000,
         30000000, 26000, kNone, kNone, kNone, kNone},
        // Nothing drawn.
        {"Поднять хвост Вперёд 10", 0, 0, 0, 0, 0, 0, kNone, kNone, kNone, kNone},
    };
    for (const Task& task : tasks) {
        SCOPED_TRACE(task.Source);
        const ExamCountResult result = CountTask(task.Source);
        ASSERT_TRUE(result.Ok) << result.Error;
        const ExamCounts& c = result.Counts;
        EXPECT_TRUE(c.Exact);
        EXPECT_EQ(c.Figures, task.Figures);
        EXPECT_EQ(c.Inside, task.Inside);
        EXPECT_EQ(c.Boundary, task.Boundary);
        EXPECT_EQ(c.InsideOrBoundary, task.Inside + task.Boundary);
        EXPECT_EQ(c.OnLines, task.OnLines);
        EXPECT_NEAR(c.Area.Value, task.Area, 1e-5);
        EXPECT_NEAR(c.Perimeter.Value, task.Perimeter, 1e-5);
        EXPECT_EQ(c.IntersectionInside, task.InterInside);
        EXPECT_EQ(c.IntersectionBoundary, task.InterBoundary);
        if (task.InterInside) {
            EXPECT_EQ(c.IntersectionInsideOrBoundary, *task.InterInside + *task.InterBoundary);
            ASSERT_TRUE(c.IntersectionArea && c.IntersectionPerimeter);
            EXPECT_NEAR(c.IntersectionArea->Value, *task.InterArea, 1e-5);
            EXPECT_NEAR(c.IntersectionPerimeter->Value, *task.InterPerimeter, 1e-5);
        } else {
            EXPECT_FALSE(c.IntersectionInsideOrBoundary || c.IntersectionArea ||
                         c.IntersectionPerimeter);
        }
    }
}

TEST(ExamCount, OtherTurnsUseTheTolerance) {
    // A regular pentagon: 72° is no multiple of 15°, so the points are judged in long double.
    const ExamCountResult result = CountTask("Повтори 5 [Вперёд 10 Направо 72]");
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_FALSE(result.Counts.Exact);
    EXPECT_NEAR(result.Counts.Area.Value, 172.047740, 1e-5);
    EXPECT_NEAR(result.Counts.Perimeter.Value, 50, 1e-9);
    // The corner at the origin and the ones of the first side are the only lattice points on
    // the lines: (0, 0) and (0, 1)..(0, 10).
    EXPECT_EQ(result.Counts.OnLines, 11);
}

TEST(ExamCount, TheLanguagesStatementsCountToo) {
    // The turtle language starts with the pen raised; its loops and subroutines run as the
    // turtle runs them (a loop of 0 runs once, a call finds the first declaration of its name).
    TLogoCommands commands;
    auto add = [&commands](TLogoCommandType type, int param = 0, const char* name = "") {
        if (type == lcSub || type == lcCall) {
            commands.AddNamed(type, Utf8ToCp1251(name));
            return;
        }
        TLogoCommand& c = commands.Add();
        c.Command = type;
        c.Param = param;
    };
    add(lcSub, 0, "сторона");
    add(lcForward, 4);
    add(lcRight, 90);
    add(lcEndSub);
    // A second declaration of the name (in another letter case) is never called.
    add(lcSub, 0, "Сторона");
    add(lcForward, 8);
    add(lcRight, 90);
    add(lcEndSub);
    add(lcForward, 100);
    add(lcPenDown);
    add(lcRepeat, 0);
    add(lcRepeat, 4);
    add(lcCall, 0, "СТОРОНА");
    add(lcEndRepeat);
    add(lcEndRepeat);
    const ExamCountResult result = CountExamFigures(commands);
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.Counts.Figures, 1);
    EXPECT_EQ(result.Counts.Inside, 9);
    EXPECT_EQ(result.Counts.Boundary, 16);
}

TEST(ExamCount, RefusalsSayWhy) {
    struct Case {
        const char* Source;
        const char* Error;
    };
    const Case cases[] = {
        {"Вперёд 2000000",
         "Рисунок слишком велик для подсчёта: он уходит дальше 1 000 000 шагов от начала."},
        {"Повтори 30000 [Вперёд 1 Направо 90 Вперёд 1 Налево 90]",
         "Рисунок состоит из слишком многих линий, чтобы их сосчитать (больше 50 000)."},
        {"Поднять хвост Повтори 1000 [Повтори 30000 [Направо 1]]",
         "Программа выполняет слишком много команд, чтобы сосчитать её рисунок "
         "(больше 20 000 000)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        const ExamCountResult result = CountTask(c.Source);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Error, c.Error);
    }
}

TEST(ExamCount, JsonAndText) {
    const ExamCountResult one = CountTask("Повтори 4 [Вперёд 2,5 Направо 90]");
    ASSERT_TRUE(one.Ok);
    EXPECT_EQ(ExamCountsJson(one.Counts),
              "{\"figures\": 1, \"inside\": 4, \"boundary\": 5, \"inside_or_boundary\": 9, "
              "\"on_lines\": 5, \"path_points\": 5, \"area\": 6.25, \"perimeter\": 10, "
              "\"area_exact\": \"25/4\", \"perimeter_exact\": \"10\", "
              "\"intersection_inside\": null, \"intersection_boundary\": null, "
              "\"intersection_inside_or_boundary\": null, \"intersection_area\": null, "
              "\"intersection_perimeter\": null, \"intersection_area_exact\": null, "
              "\"intersection_perimeter_exact\": null, \"end\": [0, 0], \"exact\": true}\n");
    EXPECT_EQ(ExamCountsText(one.Counts), "Фигур: 1\n"
                                          "Точек внутри (не на линиях): 4\n"
                                          "Точек на границе: 5\n"
                                          "Точек внутри или на границе: 9\n"
                                          "Точек на линиях: 5\n"
                                          "Точек на пути: 5\n"
                                          "Площадь: 6,25\n"
                                          "Периметр: 10\n"
                                          "Пересечение: точек внутри (не на линиях): —\n"
                                          "Пересечение: точек на границе: —\n"
                                          "Пересечение: точек внутри или на границе: —\n"
                                          "Пересечение: площадь: —\n"
                                          "Пересечение: периметр: —\n"
                                          "Конец пути: (0; 0)\n");
}

// Figures whose answers were worked out by a separate exact model (vertical slabs and their
// cells, in exact arithmetic) and by hand: shared and touching sides, strokes that bound
// nothing, lines traced twice, nested and crossing figures, stars, decimals.
TEST(ExamCount, RegionsOfTheArrangement) {
    struct Row {
        const char* Title;
        const char* Source;
        int Figures;
        long long Inside, Boundary, OnLines, PathPoints;
        const char* Area; // closed forms
        const char* Perimeter;
        // Of the intersection: inside, boundary, area, perimeter; null with one figure.
        std::optional<long long> InterInside, InterBoundary;
        const char* InterArea;
        const char* InterPerimeter;
    };
    const Row rows[] = {
        {"the parallelogram lies along 6 units of the square's side",
         "Направо 60 Повтори 4 [Вперёд 8 Направо 90] Поднять хвост Вперёд 11 Направо 180 "
         "Вперёд 5 Опустить хвост Повтори 2 [Вперёд 9 Направо 30 Вперёд 17 Направо 150]",
         2, 131, 19, 19, 19, "281/2", "72", 0, 1, "0", "0"},
        {"a square against a triangle: their intersection has no area",
         "Повтори 7 [Вперёд 10 Направо 120] Поднять хвост Вперёд 10 Направо 180 Опустить хвост "
         "Повтори 5 [Вперёд 21 Направо 90]",
         2, 479, 12, 12, 12, "441 + 25√3", "94", 0, 1, "0", "0"},
        {"a line gone back over bounds nothing", "Вперёд 5 Назад 5 Вперёд 5", 1, 0, 0, 6, 6, "0",
         "0", kNone, kNone, nullptr, nullptr},
        {"a stroke out of a square is no boundary",
         "Повтори 4 [Вперёд 10 Направо 90] Назад 3 Вперёд 6", 1, 81, 40, 43, 43, "100", "40",
         kNone, kNone, nullptr, nullptr},
        {"long moves there and back stay exact",
         "Поднять хвост Направо 45 Повтори 20 [Вперёд 2000000000] Повтори 20 [Назад 2000000000] "
         "Налево 45 Опустить хвост Повтори 4 [Вперёд 10 Направо 90]",
         1, 81, 40, 40, 40, "100", "40", kNone, kNone, nullptr, nullptr},
        {"a square with a line inside it", "Повтори 4 [Вперёд 6 Направо 90] Направо 90 Вперёд 6 "
         "Налево 90 Вперёд 3 Налево 90 Вперёд 6",
         1, 20, 29, 29, 29, "36", "24", kNone, kNone, nullptr, nullptr},
        {"two open figures close a square together but bound nothing each",
         "Вперёд 10 Направо 90 Вперёд 10 Поднять хвост Направо 90 Вперёд 10 Направо 90 "
         "Опустить хвост Вперёд 10 Направо 90 Вперёд 10",
         2, 0, 0, 31, 31, "0", "0", 0, 0, "0", "0"},
        {"a square inside a square",
         "Повтори 4 [Вперёд 20 Направо 90] Поднять хвост Вперёд 5 Направо 90 Вперёд 5 Налево 90 "
         "Опустить хвост Повтори 4 [Вперёд 10 Направо 90]",
         2, 321, 120, 120, 120, "400", "80", 81, 40, "100", "40"},
        {"an eight-pointed star", "Повтори 8 [Вперёд 20 Направо 135]", 1, 168, 48, 48, 48,
         "2400√2 - 3200", "320 - 160√2", kNone, kNone, nullptr, nullptr},
        {"a twelve-pointed star", "Повтори 12 [Вперёд 10 Направо 150]", 1, 37, 11, 11, 11,
         "4200 - 2400√3", "480 - 240√3", kNone, kNone, nullptr, nullptr},
        {"a hexagon", "Повтори 6 [Вперёд 7 Направо 60]", 1, 126, 8, 8, 8, "147√3/2", "42", kNone,
         kNone, nullptr, nullptr},
        {"decimal sides",
         "Повтори 4 [Вперёд 2,5 Направо 90] Поднять хвост Вперёд 1,25 Опустить хвост "
         "Повтори 3 [Вперёд 3,5 Направо 120]",
         2, 8, 7, 7, 7, "25/4 + 73√3/32", "67/4 - 5√3/4", 1, 1, "25√3/32", "15/4 + 5√3/4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Title);
        const ExamCountResult result = CountTask(row.Source);
        ASSERT_TRUE(result.Ok) << result.Error;
        const ExamCounts& c = result.Counts;
        EXPECT_TRUE(c.Exact);
        EXPECT_EQ(c.Figures, row.Figures);
        EXPECT_EQ(c.Inside, row.Inside);
        EXPECT_EQ(c.Boundary, row.Boundary);
        EXPECT_EQ(c.InsideOrBoundary, row.Inside + row.Boundary);
        EXPECT_EQ(c.OnLines, row.OnLines);
        EXPECT_EQ(c.PathPoints, row.PathPoints);
        EXPECT_EQ(c.Area.Closed, row.Area);
        EXPECT_EQ(c.Perimeter.Closed, row.Perimeter);
        EXPECT_EQ(c.IntersectionInside, row.InterInside);
        EXPECT_EQ(c.IntersectionBoundary, row.InterBoundary);
        if (row.InterArea) {
            ASSERT_TRUE(c.IntersectionArea && c.IntersectionPerimeter);
            EXPECT_EQ(c.IntersectionArea->Closed, row.InterArea);
            EXPECT_EQ(c.IntersectionPerimeter->Closed, row.InterPerimeter);
        } else {
            EXPECT_FALSE(c.IntersectionArea || c.IntersectionPerimeter);
        }
    }
}

// Headings that are no multiples of 15°: floating-point coordinates, the decisions about
// lattice points exact for them, the measures approximate; dense self-crossing stars keep
// their true area and perimeter.
TEST(ExamCount, ApproximateHeadings) {
    struct Row {
        const char* Source;
        long long Inside, Boundary;
        double Area, Perimeter;
    };
    const Row rows[] = {
        {"Повтори 5 [Вперёд 50 Направо 144]", 746, 51, 775.676752, 190.983006},
        {"Повтори 360 [Вперёд 100 Направо 163]", 7483, 101, 7586.605464, 2030.526499},
        {"Повтори 180 [Вперёд 100 Направо 178]", 3805, 101, 3928.586203, 9002.742114},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Source);
        const ExamCountResult result = CountTask(row.Source);
        ASSERT_TRUE(result.Ok) << result.Error;
        EXPECT_FALSE(result.Counts.Exact);
        EXPECT_EQ(result.Counts.Inside, row.Inside);
        EXPECT_EQ(result.Counts.Boundary, row.Boundary);
        EXPECT_NEAR(result.Counts.Area.Value, row.Area, 1e-5);
        EXPECT_NEAR(result.Counts.Perimeter.Value, row.Perimeter, 1e-5);
        EXPECT_EQ(result.Counts.Area.Closed, "");
    }
    const ExamCountResult star = CountTask("Повтори 5 [Вперёд 50 Направо 144]");
    EXPECT_NE(ExamCountsJson(star.Counts).find("\"area_exact\": null"), std::string::npos);
    EXPECT_EQ(ExamCountLines(star.Counts)[6].Value, "≈ 775,676752");
}

// The drawer's tasks: moves by vectors and to points. Path points checked by the greatest
// common divisors of the moves, the points inside by Pick's theorem (loop by loop where the
// path touches itself), and all of it by the separate exact model.
TEST(ExamCount, DrawerTasks) {
    struct Row {
        const char* Source;
        int Figures;
        long long Inside, Boundary, OnLines, PathPoints;
        const char* Area;
        const char* Perimeter;
        double EndX, EndY;
    };
    const Row rows[] = {
        {"Повтори 5 [Сместиться на (1, 2) Сместиться на (2, -1)] Сместиться на (-15, -5)", 1, 10,
         11, 11, 11, "25/2", "10√5 + 5√10", 0, 0},
        {"Сместиться на (3, 7) Сместиться на (5, -2) Сместиться на (-8, -5)", 1, 20, 3, 3, 3,
         "41/2", "√29 + √58 + √89", 0, 0},
        {"Повтори 3 раз Сместиться на (4, 0) Сместиться на (0, 4) Сместиться на (-4, 0) "
         "Сместиться на (0, -4) Поднять перо Сместиться на (2, 2) Опустить перо Конец",
         3, 14, 43, 43, 43, "40", "32", 6, 6},
        {"Сместиться в точку (6, 0) Сместиться в точку (6, 4) Сместиться на (-6, -4)", 1, 7, 12,
         12, 12, "12", "10 + 2√13", 0, 0},
        {"Поднять перо Сместиться в точку (2, 3) Опустить перо нц 4 раз Сместиться на (3, 1) "
         "Сместиться на вектор (–1, 3) кц Сместиться на (-8, -16)",
         1, 16, 13, 13, 14, "20", "8√5 + 8√10", 2, 3},
        // Nothing drawn: the starting point alone is on the path.
        {"Поднять перо Сместиться на (3, 4)", 0, 0, 0, 0, 1, "0", "0", 3, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Source);
        const ExamCountResult result = CountTask(row.Source);
        ASSERT_TRUE(result.Ok) << result.Error;
        const ExamCounts& c = result.Counts;
        EXPECT_TRUE(c.Exact);
        EXPECT_EQ(c.Figures, row.Figures);
        EXPECT_EQ(c.Inside, row.Inside);
        EXPECT_EQ(c.Boundary, row.Boundary);
        EXPECT_EQ(c.OnLines, row.OnLines);
        EXPECT_EQ(c.PathPoints, row.PathPoints);
        EXPECT_EQ(c.Area.Closed, row.Area);
        EXPECT_EQ(c.Perimeter.Closed, row.Perimeter);
        EXPECT_EQ(c.EndX, row.EndX);
        EXPECT_EQ(c.EndY, row.EndY);
    }
}

// The counts follow loops, declarations and calls exactly as the turtle runs them: each
// program ends where the turtle ends, and fails where the turtle fails.
TEST(ExamCount, FollowsTheProgramAsTheTurtleDoes) {
    struct Row {
        const char* Source;
        bool Exam;
        bool Fails;
    };
    const Row rows[] = {
        {"опустить перо цикл 0 вперед 10 направо 90 конец цикла", false, false},
        {"опустить перо цикл -5 вперед 10 направо 90 конец цикла вперед 3", false, false},
        {"опустить перо цикл 3 цикл 2 вперед 7 конец цикла направо 90 конец цикла", false, false},
        {"подпрограмма шаг вперед 4 направо 30 конец пп подпрограмма ШАГ вперед 100 конец пп "
         "опустить перо цикл 5 вызвать Шаг конец цикла",
         false, false},
        {"подпрограмма б вперед 6 налево 45 конец пп подпрограмма а вызвать б конец пп "
         "опустить перо цикл 3 вызвать а вперед 1 конец цикла",
         false, false},
        // Lists the compiler never makes, but a list may hold: a call of an undeclared
        // name, a declaration without its end, ends with nothing to return to.
        {"*call", false, true},
        {"*open", false, true},
        {"*end loop", false, true},
        {"*end sub", false, true},
        {"Повтори 3 [Направо 45 Сместиться на (2, 1) Вперёд 3] Сместиться в точку (1, -2) Вперёд 4",
         true, false},
        {"нц 2 раз Повтори 2 [Вперёд 1,5 Направо 90] кц Налево 15 Вперёд 2", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Source);
        TLogoCommands commands;
        if (row.Source[0] == '*') {
            const std::string kind = row.Source + 1;
            commands.Add().Command = lcPenDown;
            if (kind == "call" || kind == "open")
                commands.AddNamed(kind == "call" ? lcCall : lcSub, "x");
            else
                commands.Add().Command = kind == "end loop" ? lcEndRepeat : lcEndSub;
            TLogoCommand& forward = commands.Add();
            forward.Command = lcForward;
            forward.Param = 3;
        } else if (row.Exam) {
            commands = CompileTask(row.Source);
        } else {
            TLogoCompiler compiler;
            compiler.Source = Utf8ToCp1251(row.Source);
            compiler.Compile();
            commands = compiler.Commands;
        }
        ASSERT_FALSE(commands.Empty());
        TLogo turtle;
        turtle.Programme() = commands;
        const std::uint8_t run = turtle.Run();
        const ExamCountResult counted = CountExamFigures(commands);
        EXPECT_EQ(run != kLogoGoOn, row.Fails);
        EXPECT_EQ(!counted.Ok, row.Fails);
        if (row.Fails) {
            EXPECT_EQ(counted.Refusal, ExamRefusal::RunTimeError);
            continue;
        }
        EXPECT_NEAR(counted.Counts.EndX, turtle.TurtleX(), 1e-9);
        EXPECT_NEAR(counted.Counts.EndY, turtle.TurtleY(), 1e-9);
    }
}

} // namespace
} // namespace kvirta
