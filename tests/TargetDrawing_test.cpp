// Tests of target files: a table of malformed files, each refused with its fault and line;
// what the reader accepts (line ends, a byte-order mark, comments, the task's blanks); the
// writer's files read back as the drawing written, numbers and all; the drawings the writer
// refuses; and the two exercises shipped with the program, whose solutions match them.
#include "TargetDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "CompileProgram.h"
#include "DrawingComparison.h"
#include "Logo.h"
#include "LogoCompiler.h"

namespace kvirta {
namespace {

constexpr const char* kHeader = "Kvirta target 1\n";

// One malformed file: Name names the test case, Bytes is the whole file, and Fault and Line are
// what the parse must report, with Line counting from 1.
struct MalformedCase {
    std::string Name;
    std::string Bytes;
    TargetFault Fault;
    std::size_t Line;
};

class MalformedTarget : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTarget, IsRefusedWithItsFaultAndLineAndGivesNothing) {
    const MalformedCase& c = GetParam();
    const TargetParse parse = ParseTargetDrawing(c.Bytes);
    // Compared as int so that a mismatch prints as a number.
    EXPECT_EQ(static_cast<int>(parse.Fault), static_cast<int>(c.Fault));
    EXPECT_EQ(parse.Line, c.Line);
    EXPECT_TRUE(parse.Drawing.Segments.empty());
    EXPECT_TRUE(parse.Drawing.Task.empty());
}

// A valid segment line: the keyword, then x0, y0, x1, y1, a #RRGGBB colour and a width, six fields
// after the keyword.
const std::string kLine = "line 0 0 0 100 #000000 2\n";

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedTarget,
    ::testing::Values(
        MalformedCase{"Empty", "", TargetFault::NotTarget, 1},
        MalformedCase{"OnlyBlankLines", "\n\n", TargetFault::NotTarget, 1},
        MalformedCase{"AProgram", "опустить перо\nвперед 100\n", TargetFault::NotTarget, 1},
        MalformedCase{"NameRunsOn", "Kvirta targets 1\nend\n", TargetFault::NotTarget, 1},
        MalformedCase{"HeaderNotFirst", "\nKvirta target 1\nend\n", TargetFault::NotTarget, 1},
        MalformedCase{"LaterVersion", "Kvirta target 2\nend\n", TargetFault::UnknownVersion, 1},
        MalformedCase{"NoVersion", "Kvirta target\nend\n", TargetFault::UnknownVersion, 1},
        MalformedCase{"VersionNotANumber", "Kvirta target one\nend\n", TargetFault::UnknownVersion,
                      1},
        MalformedCase{"NoEnd", std::string(kHeader) + kLine, TargetFault::NoEnd, 3},
        MalformedCase{"CutShortMidLine", std::string(kHeader) + "line 0 0 0 1",
                      TargetFault::WrongFieldCount, 2},
        MalformedCase{"HeaderOnly", kHeader, TargetFault::NoEnd, 2},
        MalformedCase{"AfterEnd", std::string(kHeader) + "end\n" + kLine, TargetFault::AfterEnd, 3},
        MalformedCase{"UnknownKeyword", std::string(kHeader) + "circle 0 0 50\nend\n",
                      TargetFault::UnknownLine, 2},
        MalformedCase{"KeywordInCapitals", std::string(kHeader) + "LINE 0 0 0 1 #000000 2\nend\n",
                      TargetFault::UnknownLine, 2},
        MalformedCase{"FiveFields", std::string(kHeader) + "line 0 0 0 100 #000000\nend\n",
                      TargetFault::WrongFieldCount, 2},
        MalformedCase{"SevenFields", std::string(kHeader) + "line 0 0 0 100 #000000 2 9\nend\n",
                      TargetFault::WrongFieldCount, 2},
        MalformedCase{"CommaDecimal", std::string(kHeader) + "line 0 0 0 1,5 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"NaN", std::string(kHeader) + "line nan 0 0 1 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"Infinity", std::string(kHeader) + "line 0 inf 0 1 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"HexNumber", std::string(kHeader) + "line 0x10 0 0 1 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"PlusSign", std::string(kHeader) + "line +1 0 0 1 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"BarePoint", std::string(kHeader) + "line .5 0 0 1 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"TrailingPoint", std::string(kHeader) + "line 5. 0 0 1 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"EmptyExponent", std::string(kHeader) + "line 5e 0 0 1 #000000 2\nend\n",
                      TargetFault::BadNumber, 2},
        MalformedCase{"AbsurdCoordinate",
                      std::string(kHeader) + kLine + "line 0 0 0 1e300 #000000 2\nend\n",
                      TargetFault::NumberTooLarge, 3},
        MalformedCase{"ExponentBeyondDouble",
                      std::string(kHeader) + "line 0 0 0 1e999 #000000 2\nend\n",
                      TargetFault::NumberTooLarge, 2},
        MalformedCase{"JustOverTheLimit",
                      std::string(kHeader) + "line -10000000.5 0 0 1 #000000 2\nend\n",
                      TargetFault::NumberTooLarge, 2},
        MalformedCase{"NegativeWidth", std::string(kHeader) + "line 0 0 0 1 #000000 -2\nend\n",
                      TargetFault::NumberTooLarge, 2},
        MalformedCase{"HugeWidth", std::string(kHeader) + "line 0 0 0 1 #000000 5000\nend\n",
                      TargetFault::NumberTooLarge, 2},
        MalformedCase{"ColourWithoutHash", std::string(kHeader) + "line 0 0 0 1 000000 2\nend\n",
                      TargetFault::BadColour, 2},
        MalformedCase{"ShortColour", std::string(kHeader) + "line 0 0 0 1 #fff 2\nend\n",
                      TargetFault::BadColour, 2},
        MalformedCase{"ColourNotHex", std::string(kHeader) + "line 0 0 0 1 #00gg00 2\nend\n",
                      TargetFault::BadColour, 2},
        MalformedCase{"TaskAfterLines", std::string(kHeader) + kLine + "task: late\nend\n",
                      TargetFault::TaskAfterLines, 3},
        MalformedCase{"ControlInTask", std::string(kHeader) + "task: a\x07 b\nend\n",
                      TargetFault::ControlInTask, 2},
        MalformedCase{"TaskTooLong",
                      std::string(kHeader) + "task: " + std::string(kMaxTaskCharacters + 1, 'a') +
                          "\nend\n",
                      TargetFault::TaskTooLong, 2},
        MalformedCase{"TaskTooLongOverLines",
                      std::string(kHeader) + "task: " + std::string(kMaxTaskCharacters / 2, 'a') +
                          "\ntask: " + std::string(kMaxTaskCharacters / 2, 'a') + "\nend\n",
                      TargetFault::TaskTooLong, 3},
        MalformedCase{"NotUtf8", std::string(kHeader) + "task: \xCF\xF0\xE8\n" + kLine + "end\n",
                      TargetFault::NotUtf8, 2},
        MalformedCase{"NulByte",
                      std::string(kHeader) + std::string("line 0 0 0 1\0 #000000 2\n", 25) +
                          "end\n",
                      TargetFault::NotUtf8, 2},
        MalformedCase{"Utf16", std::string("\xFF\xFEK\0v\0", 6), TargetFault::NotTarget, 1},
        MalformedCase{"Binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
                      TargetFault::NotTarget, 1}),
    testing_support::NameBy<&MalformedCase::Name>());

TEST(TargetDrawing, TooManySegmentsAreRefusedAtTheFirstOneOverTheLimit) {
    std::string bytes = kHeader;
    bytes.reserve(bytes.size() + (kMaxTargetSegments + 1) * 20);
    for (std::size_t i = 0; i <= kMaxTargetSegments; ++i)
        bytes += "line 0 0 1 1 #000000 1\n";
    bytes += "end\n";
    const TargetParse parse = ParseTargetDrawing(bytes);
    EXPECT_EQ(parse.Fault, TargetFault::TooManySegments);
    EXPECT_EQ(parse.Line, kMaxTargetSegments + 2);
    EXPECT_TRUE(parse.Drawing.Segments.empty());
}

// Covers what the reader lets through: a byte-order mark and trailing blanks on the header, CR LF
// line ends, # comments and blank lines before and after the body, leading blanks, tabs between
// fields, and exponents in either case.
TEST(TargetDrawing, ReadsTheTaskTheSegmentsAndTheirStyles) {
    const TargetParse parse = ParseTargetDrawing("\xEF\xBB\xBFKvirta target 1  \r\n"
                                                 "# a comment\r\n"
                                                 "\r\n"
                                                 "task: Нарисуйте домик:\r\n"
                                                 "task:\r\n"
                                                 "task:   с отступом\ttab  \r\n"
                                                 "  line -1.5 2e2 3E-1 -0 #FF8000 2.5  \r\n"
                                                 "line\t10\t20\t30\t40\t#0000ff\t0\r\n"
                                                 "end\r\n"
                                                 "# done\r\n"
                                                 "\r\n");
    ASSERT_TRUE(parse.Ok()) << static_cast<int>(parse.Fault) << " at " << parse.Line;
    // Task lines are joined with \n. One space after "task:" is dropped and the rest is kept, so
    // "task:   с отступом\ttab  " gives two leading spaces plus the trailing ones, and an empty
    // "task:" gives an empty line.
    EXPECT_EQ(parse.Drawing.Task, "Нарисуйте домик:\n\n  с отступом\ttab  ");
    ASSERT_EQ(parse.Drawing.Segments.size(), 2u);
    const TrailSegment& a = parse.Drawing.Segments[0];
    EXPECT_EQ(a.X0, -1.5);
    EXPECT_EQ(a.Y0, 200);
    // 3E-1 must read as the same double as the literal 0.3, and -0 compares equal to 0.
    EXPECT_EQ(a.X1, 0.3);
    EXPECT_EQ(a.Y1, 0);
    EXPECT_EQ(a.Color, 0x0080FFu); // red FF, green 80, blue 00 as 0x00BBGGRR
    EXPECT_EQ(a.Width, 2.5f);
    const TrailSegment& b = parse.Drawing.Segments[1];
    // #0000ff puts blue in the high byte, giving 0xFF0000. A width of 0 is accepted.
    EXPECT_EQ(b.Color, 0xFF0000u);
    EXPECT_EQ(b.Width, 0.0f);
    EXPECT_EQ(b.Y1, 40);
}

// A number too small for a double is as near zero as it gets: within range, not too large.
TEST(TargetDrawing, ANumberBelowTheDoublesRangeReadsAsZero) {
    // All three tiny values are accepted. -1e-999 comes back as a zero that compares equal to 0,
    // and 2e-500 is also below the range of the float Width.
    const TargetParse parse =
        ParseTargetDrawing(std::string(kHeader) + "line 1e-400 -1e-999 0 1 #000000 2e-500\nend\n");
    ASSERT_TRUE(parse.Ok()) << static_cast<int>(parse.Fault) << " at " << parse.Line;
    ASSERT_EQ(parse.Drawing.Segments.size(), 1u);
    EXPECT_EQ(parse.Drawing.Segments[0].X0, 0);
    EXPECT_EQ(parse.Drawing.Segments[0].Y0, 0);
    EXPECT_EQ(parse.Drawing.Segments[0].Width, 0.0f);
}

TEST(TargetDrawing, AcceptsEveryLineEndAndALastLineWithoutOne) {
    // A lone CR also ends a line, and the final end needs no line end after it.
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        const std::string bytes =
            "Kvirta target 1" + end + "task: t" + end + "line 0 0 0 1 #000000 2" + end + "end";
        const TargetParse parse = ParseTargetDrawing(bytes);
        ASSERT_TRUE(parse.Ok()) << static_cast<int>(parse.Fault);
        EXPECT_EQ(parse.Drawing.Task, "t");
        EXPECT_EQ(parse.Drawing.Segments.size(), 1u);
    }
}

TEST(TargetDrawing, TellsATargetFileFromAProgramByItsFirstLine) {
    // Only the first line's name is looked at. Version 7 still looks like a target file, though
    // parsing would refuse it as UnknownVersion, while a program whose comment holds the header
    // does not.
    EXPECT_TRUE(LooksLikeTargetFile("Kvirta target 1\n"));
    EXPECT_TRUE(LooksLikeTargetFile("\xEF\xBB\xBFKvirta target 7\n"));
    EXPECT_FALSE(LooksLikeTargetFile("{Kvirta target 1}\nвперед 100\n"));
    EXPECT_FALSE(LooksLikeTargetFile(""));
}

TEST(TargetDrawing, KnowsATargetFileNameByItsLastPart) {
    // The ending is matched without regard to case and needs a non-empty name before it:
    // ".kvtarget" alone fails but ".x.kvtarget" passes. A trailing slash, or anything after the
    // ending, fails.
    for (const char* name : {"house.kvtarget", "/a/b/HOUSE.KvTarget", "./.x.kvtarget"})
        EXPECT_TRUE(HasTargetFileExtension(name)) << name;
    for (const char* name : {"house.logo", "kvtarget", ".kvtarget", "house.kvtarget/x",
                             "house.kvtarget.logo", "housekvtarget", "/dir.kvtarget/"})
        EXPECT_FALSE(HasTargetFileExtension(name)) << name;
}

// Numbers that a double holds only approximately, the extremes allowed, a negative zero and
// widths of a float: what is written reads back as the same drawing, bit for bit.
TEST(TargetDrawing, WhatIsWrittenReadsBackTheSame) {
    TargetDrawing drawing;
    drawing.Task = "Первая строка\n\n\tвторая  \nthird";
    // Nine segments are built from consecutive pairs of these ten values, with Y1 wrapping round
    // the list through (i + 3) % 10, so each value appears in several coordinates. 5e-324 is the
    // smallest subnormal double, and nextafter(1.0, 2.0) is the double just above 1.
    const double values[] = {0.1,
                             -0.0,
                             100.00000000000001,
                             70.71067811865476,
                             kMaxTargetCoordinate,
                             -kMaxTargetCoordinate,
                             5e-324,
                             std::nextafter(1.0, 2.0),
                             1e-17,
                             123456.789};
    for (std::size_t i = 0; i + 1 < std::size(values); ++i) {
        TrailSegment s;
        s.X0 = values[i];
        s.Y0 = values[i + 1];
        s.X1 = -values[i];
        s.Y1 = values[(i + 3) % std::size(values)];
        // Gives each segment its own colour, for example 0x010203 * 8 = 0x081018, and widths that
        // a float holds only approximately, such as 1.1f * 3.
        s.Color = static_cast<RgbColor>(0x010203 * i);
        s.Width = i == 0 ? 0.0f : 1.1f * static_cast<float>(i);
        drawing.Segments.push_back(s);
    }
    ASSERT_TRUE(CheckTargetDrawing(drawing).Ok());
    const std::string bytes = TargetDrawingBytes(drawing);
    const TargetParse parse = ParseTargetDrawing(bytes);
    ASSERT_TRUE(parse.Ok()) << static_cast<int>(parse.Fault) << " at " << parse.Line << "\n"
                            << bytes;
    EXPECT_EQ(parse.Drawing.Task, drawing.Task);
    ASSERT_EQ(parse.Drawing.Segments.size(), drawing.Segments.size());
    for (std::size_t i = 0; i < drawing.Segments.size(); ++i) {
        const TrailSegment& a = drawing.Segments[i];
        const TrailSegment& b = parse.Drawing.Segments[i];
        // Adding 0.0 turns -0.0 into +0.0, so a negative zero may come back as plain zero; every
        // other value must come back exactly.
        EXPECT_EQ(a.X0 + 0.0, b.X0) << i;
        EXPECT_EQ(a.Y0 + 0.0, b.Y0) << i;
        EXPECT_EQ(a.X1 + 0.0, b.X1) << i;
        EXPECT_EQ(a.Y1 + 0.0, b.Y1) << i;
        EXPECT_EQ(a.Color, b.Color) << i;
        EXPECT_EQ(a.Width, b.Width) << i;
    }
    // No field may be written as a signed zero.
    EXPECT_EQ(bytes.find("-0 "), std::string::npos) << bytes;
}

TEST(TargetDrawing, TheWriterWritesWindowsLineEndsOfTheTaskAsLines) {
    TargetDrawing drawing;
    drawing.Task = "a\r\nb\rc";
    // The fields go in the order X0, Y0, X1, Y1, Color, Width. Whole numbers are written without a
    // point, as the expected text shows.
    drawing.Segments.push_back({0, 0, 0, 1, kColorBlack, 2});
    ASSERT_TRUE(CheckTargetDrawing(drawing).Ok());
    // Both CR LF and a lone CR in the task end a task line, and reading the file back gives those
    // lines joined by \n.
    EXPECT_EQ(TargetDrawingBytes(drawing),
              "Kvirta target 1\ntask: a\ntask: b\ntask: c\nline 0 0 0 1 #000000 2\nend\n");
    EXPECT_EQ(ParseTargetDrawing(TargetDrawingBytes(drawing)).Drawing.Task, "a\nb\nc");
}

TEST(TargetDrawing, TheWriterRefusesWhatCouldNotBeReadBack) {
    // The valid first segment puts the bad one second, and the fault's Line of 2 is that one-based
    // place in the list.
    const auto withSegment = [](TrailSegment s) {
        TargetDrawing drawing;
        drawing.Segments.push_back({0, 0, 1, 1, kColorBlack, 2});
        drawing.Segments.push_back(s);
        return CheckTargetDrawing(drawing);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and infinite coordinates, a coordinate of 2e7, a negative width and an infinite width
    // are all refused as NumberTooLarge.
    for (const TrailSegment& s :
         {TrailSegment{nan, 0, 0, 0, kColorBlack, 2}, TrailSegment{0, inf, 0, 0, kColorBlack, 2},
          TrailSegment{0, 0, 2e7, 0, kColorBlack, 2}, TrailSegment{0, 0, 0, 0, kColorBlack, -1},
          TrailSegment{0, 0, 0, 0, kColorBlack, std::numeric_limits<float>::infinity()}}) {
        const TargetParse check = withSegment(s);
        EXPECT_EQ(check.Fault, TargetFault::NumberTooLarge);
        EXPECT_EQ(check.Line, 2u);
    }
    TargetDrawing controls;
    // The writer catches the same task faults the reader reports: a control character, bytes that
    // are not UTF-8, and a task over the character limit.
    controls.Task = "bell\x07";
    EXPECT_EQ(CheckTargetDrawing(controls).Fault, TargetFault::ControlInTask);
    TargetDrawing bytes;
    bytes.Task = "\xCF\xF0\xE8";
    EXPECT_EQ(CheckTargetDrawing(bytes).Fault, TargetFault::NotUtf8);
    TargetDrawing longTask;
    longTask.Task = std::string(kMaxTaskCharacters + 1, 'x');
    EXPECT_EQ(CheckTargetDrawing(longTask).Fault, TargetFault::TaskTooLong);
    // Characters are counted, not bytes.
    std::string cyrillic;
    // "ж" is two bytes in UTF-8, so this task has twice as many bytes as the limit but exactly the
    // limit in characters, and it passes.
    for (std::size_t i = 0; i < kMaxTaskCharacters; ++i)
        cyrillic += "ж";
    longTask.Task = cyrillic;
    EXPECT_TRUE(CheckTargetDrawing(longTask).Ok());
}

// --- The exercises shipped in the examples folder ---

const std::filesystem::path kExamples = std::filesystem::path(KVIRTA_SOURCE_DIR) / "data/examples";
// KVIRTA_SOURCE_DIR must be defined at compile time. Targets are read from the source tree's
// data/examples folder and their solutions from tests/exercises.
const std::filesystem::path kSolutions =
    std::filesystem::path(KVIRTA_SOURCE_DIR) / "tests/exercises";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The segments the program file draws, run as the window runs it.
std::vector<TrailSegment> Drawn(const std::filesystem::path& program) {
    // A rejected program is recorded as a failure, but the run still goes on with whatever
    // commands the compiler holds.
    TLogoCompiler compiler;
    const CompileResult result = CompileProgramFile(compiler, program.string());
    EXPECT_EQ(result.Outcome, CompileOutcome::Accepted) << program << ": " << result.Message;
    TLogo logo;
    logo.Pen().Width = 2;
    logo.SetSize(400, 300);
    logo.Programme() = compiler.Commands;
    logo.Run();
    // Turns the turtle's trail into the segments that CompareDrawings takes.
    return TrailSegments(logo.Trail());
}

// The parameter is an exercise's base name: name.kvtarget in the examples folder and name.logo in
// the solutions folder.
class ShippedExercise : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedExercise, ReadsWithATaskAndItsSolutionMatches) {
    const std::string name = GetParam();
    const TargetParse parse = ParseTargetDrawing(ReadAll(kExamples / (name + ".kvtarget")));
    ASSERT_TRUE(parse.Ok()) << static_cast<int>(parse.Fault) << " at " << parse.Line;
    EXPECT_FALSE(parse.Drawing.Task.empty());
    EXPECT_FALSE(parse.Drawing.Segments.empty());
    // Uses the default ComparisonOptions; on a mismatch, ComparisonText explains what differs.
    const DrawingComparison solved = CompareDrawings(Drawn(kSolutions / (name + ".logo")),
                                                     parse.Drawing.Segments, ComparisonOptions{});
    EXPECT_TRUE(solved.Matches) << ComparisonText(solved, false);
    // A solution that stops short does not.
    std::vector<TrailSegment> part = Drawn(kSolutions / (name + ".logo"));
    // Dropping the last drawn segment leaves a stretch of the target undrawn, which must show as a
    // MissingLength of more than 1.
    part.pop_back();
    const DrawingComparison shortOfIt =
        CompareDrawings(part, parse.Drawing.Segments, ComparisonOptions{});
    EXPECT_FALSE(shortOfIt.Matches);
    EXPECT_GT(shortOfIt.MissingLength, 1);
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedExercise,
                         ::testing::Values("exercise-house", "exercise-star"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Each case is named from its index and the exercise name.
                             return testing_support::CaseName(info.index, info.param);
                         });

} // namespace
} // namespace kvirta
