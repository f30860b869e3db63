// Tests of the comparison of two drawings: pairs of programs that draw the same picture and
// pairs that do not, the lengths and boxes of what differs against hand arithmetic, the
// tolerance, the style, and the texts and JSON a teacher reads.
#include "DrawingComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Cp1251.h"
#include "Logo.h"
#include "LogoCompiler.h"

namespace kvirta {
namespace {

// The segments a program draws, in turtle units.
std::vector<TrailSegment> Drawing(const std::string& utf8) {
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(utf8);
    compiler.IncludeDir = "./";
    compiler.Compile();
    TLogo logo;
    logo.SetSize(400, 300);
    logo.Programme() = compiler.Commands;
    logo.Run();
    return TrailSegments(logo.Trail());
}

const std::string kSquare = "опустить перо\nцикл 4\nвперед 100\nнаправо 90\nконец цикла\n";
// An L: up 100 from the start, then 50 to the right.
const std::string kEll = "опустить перо\nвперед 100\nнаправо 90\nвперед 50\n";

struct PairCase {
    std::string Name;
    std::string Pupil;
    std::string Reference;
    ComparisonVerdict Verdict;
    double Missing; // lengths in place, by hand
    double Extra;
    double MoveX = 0;
    double MoveY = 0;
    double Turn = 0;
    double Scale = 1;
};

class ComparedPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(ComparedPair, GivesItsVerdictAndLengths) {
    const PairCase& c = GetParam();
    const DrawingComparison result =
        CompareDrawings(Drawing(c.Pupil), Drawing(c.Reference), ComparisonOptions{});
    EXPECT_EQ(ComparisonVerdictName(result.Verdict), std::string(ComparisonVerdictName(c.Verdict)))
        << ComparisonText(result, false);
    EXPECT_EQ(result.Matches, c.Verdict == ComparisonVerdict::Same);
    EXPECT_NEAR(result.MissingLength, c.Missing, 1e-6);
    EXPECT_NEAR(result.ExtraLength, c.Extra, 1e-6);
    if (c.Verdict != ComparisonVerdict::Same && c.Verdict != ComparisonVerdict::Differs) {
        EXPECT_NEAR(result.MoveX, c.MoveX, 1e-6);
        EXPECT_NEAR(result.MoveY, c.MoveY, 1e-6);
        EXPECT_NEAR(result.TurnDegrees, c.Turn, 1e-6);
        EXPECT_NEAR(result.ScaleFactor, c.Scale, 1e-9);
    }
}

const double kDiagonal = 141; // drawn along 45°, reaching (141/√2, 141/√2)

INSTANTIATE_TEST_SUITE_P(
    Pairs, ComparedPair,
    ::testing::Values(
        PairCase{"itself", kSquare, kSquare, ComparisonVerdict::Same, 0, 0},
        PairCase{"anticlockwise",
                 "опустить перо\nнаправо 90\nцикл 4\nвперед 100\nналево 90\nконец цикла\n", kSquare,
                 ComparisonVerdict::Same, 0, 0},
        PairCase{"ten moves a side",
                 "опустить перо\nцикл 4\nцикл 10\nвперед 10\nконец цикла\nнаправо 90\n"
                 "конец цикла\n",
                 kSquare, ComparisonVerdict::Same, 0, 0},
        PairCase{"retraced", kSquare + kSquare + "вперед 100\nназад 100\n", kSquare,
                 ComparisonVerdict::Same, 0, 0},
        PairCase{"overlapping halves",
                 "опустить перо\nцикл 4\nвперед 70\nназад 40\nвперед 70\nнаправо 90\n"
                 "конец цикла\n",
                 kSquare, ComparisonVerdict::Same, 0, 0},
        PairCase{"pen lifted midway",
                 "опустить перо\nвперед 100\nнаправо 90\nвперед 100\nподнять перо\n"
                 "направо 90\nвперед 100\nнаправо 90\nвперед 100\nопустить перо\n"
                 "назад 100\nналево 90\nназад 100\n",
                 kSquare, ComparisonVerdict::Same, 0, 0},
        PairCase{"a dot besides", kSquare + "вперед 0\n", kSquare, ComparisonVerdict::Same, 0, 0},
        PairCase{"side missing", "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\n",
                 kSquare, ComparisonVerdict::Differs, 100, 0},
        PairCase{"extra diagonal", kSquare + "направо 45\nвперед 141\n", kSquare,
                 ComparisonVerdict::Differs, 0, kDiagonal},
        PairCase{"side too short",
                 "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\nвперед 60\n", kSquare,
                 ComparisonVerdict::Differs, 40, 0},
        // In place: the sides at x = 0 and x = 100 are missing, 10 of the top and the bottom;
        // the pupil's sides at x = 10 and x = 110 are extra, and 10 of the top and the bottom.
        PairCase{"moved", "направо 90\nвперед 10\nналево 90\n" + kSquare, kSquare,
                 ComparisonVerdict::Moved, 220, 220, 10, 0},
        // The square of side 200 holds the bottom and left sides of the reference's.
        PairCase{"scaled", "опустить перо\nцикл 4\nвперед 200\nнаправо 90\nконец цикла\n", kSquare,
                 ComparisonVerdict::Scaled, 200, 600, 0, 0, 0, 2},
        PairCase{"turned a quarter", "налево 90\n" + kEll, kEll, ComparisonVerdict::Turned, 150,
                 150, 0, 0, 90},
        PairCase{"turned 30 degrees clockwise", "направо 30\n" + kEll, kEll,
                 ComparisonVerdict::Turned, 150, 150, 0, 0, -30},
        PairCase{"halved and moved",
                 "направо 90\nвперед 20\nналево 90\nопустить перо\nвперед 50\nнаправо 90\n"
                 "вперед 25\n",
                 kEll, ComparisonVerdict::Scaled, 150, 75, 20, 0, 0, 0.5},
        PairCase{"nothing drawn", "вперед 100\n", kSquare, ComparisonVerdict::Differs, 400, 0},
        PairCase{"both empty", "вперед 100\n", "", ComparisonVerdict::Same, 0, 0}),
    testing_support::NameBy<&PairCase::Name>());

TEST(CompareDrawings, AnywhereAcceptsAMovedDrawingOnly) {
    ComparisonOptions anywhere;
    anywhere.Anywhere = true;
    const auto reference = Drawing(kEll);
    const DrawingComparison moved =
        CompareDrawings(Drawing("налево 90\nвперед 30\nнаправо 90\n" + kEll), reference, anywhere);
    EXPECT_EQ(moved.Verdict, ComparisonVerdict::Moved);
    EXPECT_TRUE(moved.Matches);
    EXPECT_NEAR(moved.MoveX, -30, 1e-9);
    const DrawingComparison turned =
        CompareDrawings(Drawing("налево 90\n" + kEll), reference, anywhere);
    EXPECT_EQ(turned.Verdict, ComparisonVerdict::Turned);
    EXPECT_FALSE(turned.Matches);
}

// Segments given directly: one line, with the lengths and boxes worked out by hand.
TrailSegment Segment(double x0, double y0, double x1, double y1, RgbColor color = kColorBlack,
                     float width = 1) {
    return TrailSegment{x0, y0, x1, y1, color, width};
}

TEST(CompareDrawings, ToleranceAbsorbsRoundingAndNoMore) {
    const std::vector<TrailSegment> reference{Segment(0, 0, 100, 0)};
    const std::vector<TrailSegment> pupil{Segment(0, 0.004, 60, 0.004),
                                          Segment(100.005, 0, 60.008, 0)};
    EXPECT_EQ(CompareDrawings(pupil, reference, {}).Verdict, ComparisonVerdict::Same);
    ComparisonOptions strict;
    strict.Tolerance = 0.001;
    const DrawingComparison result = CompareDrawings(pupil, reference, strict);
    EXPECT_EQ(result.Verdict, ComparisonVerdict::Differs);
    // Lines 0.004 apart are two lines at this tolerance: the pupil's first is extra, and the
    // reference misses 0..60 too; the gap of 0.008 at 60 is missing on the common line.
    EXPECT_NEAR(result.ExtraLength, 60 + 0.005, 1e-9);
    EXPECT_NEAR(result.MissingLength, 60.008, 1e-9);
}

TEST(CompareDrawings, StyleOnlyWhenAsked) {
    const std::vector<TrailSegment> reference{Segment(0, 0, 100, 0), Segment(0, 0, 0, 50)};
    const std::vector<TrailSegment> pupil{Segment(0, 0, 40, 0, 0x0000FF), Segment(40, 0, 100, 0),
                                          Segment(0, 50, 0, 0, kColorBlack, 3)};
    EXPECT_EQ(CompareDrawings(pupil, reference, {}).Verdict, ComparisonVerdict::Same);
    ComparisonOptions style;
    style.Style = true;
    const DrawingComparison result = CompareDrawings(pupil, reference, style);
    EXPECT_EQ(result.Verdict, ComparisonVerdict::Differs);
    EXPECT_TRUE(result.StyleCompared);
    EXPECT_NEAR(result.RestyledLength, 40 + 50, 1e-9);
    EXPECT_EQ(result.MissingLength, 0);
    EXPECT_EQ(result.ExtraLength, 0);
    EXPECT_FALSE(result.RestyledBounds.Empty);
    EXPECT_DOUBLE_EQ(result.RestyledBounds.MaxX, 40);
    EXPECT_DOUBLE_EQ(result.RestyledBounds.MaxY, 50);
}

TEST(CompareDrawings, LinesAcrossTheWrapOfDirectionsAreOneLine) {
    // Directions just below 180° and just above 0° are the same line's.
    const std::vector<TrailSegment> reference{Segment(-50, 1e-13, 50, -1e-13)};
    const std::vector<TrailSegment> pupil{Segment(0, 0, 50, 1e-13), Segment(0, 0, -50, 1e-13)};
    EXPECT_EQ(CompareDrawings(pupil, reference, {}).Verdict, ComparisonVerdict::Same);
}

TEST(CompareDrawings, AMoveIsFoundAmongLinesCloserThanTheTolerance) {
    // Lines 0.8 apart, at a tolerance of 1, chain into runs wider than the tolerance, which
    // the comparison in place cuts wherever the lines of both drawings happen to fall; the
    // move up by 2 is still found, to within the tolerance (the lines within it of each other
    // are one line).
    std::vector<TrailSegment> reference{Segment(0, 0, 0, 10)};
    for (int i = 0; i < 6; ++i)
        reference.push_back(Segment(7 * i, 0.8 * i, 7 * i + 20, 0.8 * i));
    std::vector<TrailSegment> pupil = reference;
    for (TrailSegment& s : pupil) {
        s.Y0 += 2;
        s.Y1 += 2;
    }
    ComparisonOptions wide;
    wide.Tolerance = 1;
    const DrawingComparison result = CompareDrawings(pupil, reference, wide);
    EXPECT_EQ(result.Verdict, ComparisonVerdict::Moved) << ComparisonText(result, true);
    EXPECT_NEAR(result.MoveX, 0, wide.Tolerance);
    EXPECT_NEAR(result.MoveY, 2, wide.Tolerance);
}

TEST(CompareDrawings, TextsSayWhatDiffers) {
    const auto reference = Drawing(kSquare);
    const DrawingComparison diagonal =
        CompareDrawings(Drawing(kSquare + "направо 45\nвперед 141\n"), reference, {});
    EXPECT_EQ(ComparisonText(diagonal, false),
              "не совпадает: лишние линии на 141 шаг в области (0, 0)–(99,7, 99,7)");
    EXPECT_EQ(ComparisonText(diagonal, true),
              "does not match: 141 steps of lines extra in the area (0, 0)–(99.7, 99.7)");
    const DrawingComparison side = CompareDrawings(
        Drawing("опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\n"), reference, {});
    EXPECT_EQ(ComparisonText(side, false),
              "не совпадает: не хватает линий на 100 шагов в области (0, 0)–(100, 0)");
    const DrawingComparison moved =
        CompareDrawings(Drawing("направо 90\nвперед 10\nналево 90\n" + kSquare), reference, {});
    EXPECT_EQ(ComparisonText(moved, false), "верно, но сдвинуто на (10, 0)");
    EXPECT_EQ(ComparisonText(moved, true), "correct, but moved by (10, 0)");
    EXPECT_EQ(ComparisonText(CompareDrawings(reference, reference, {}), false), "совпадает");
    const DrawingComparison turned =
        CompareDrawings(Drawing("налево 90\n" + kEll), Drawing(kEll), {});
    EXPECT_EQ(ComparisonText(turned, false), "верно, но повёрнуто на 90° против часовой стрелки");
    const DrawingComparison scaled = CompareDrawings(
        Drawing("опустить перо\nцикл 4\nвперед 150\nнаправо 90\nконец цикла\n"), reference, {});
    EXPECT_EQ(ComparisonText(scaled, false), "верно, но увеличено в 1,5 раза");
    EXPECT_EQ(ComparisonText(scaled, true), "correct, but enlarged by a factor of 1.5");
    const DrawingComparison slightly = CompareDrawings(
        Drawing("опустить перо\nцикл 4\nвперед 1001\nнаправо 90\nконец цикла\n"),
        Drawing("опустить перо\nцикл 4\nвперед 1000\nнаправо 90\nконец цикла\n"), {});
    EXPECT_EQ(ComparisonText(slightly, false), "верно, но увеличено в 1,001 раза");
    const DrawingComparison reduced = CompareDrawings(
        Drawing("опустить перо\nцикл 4\nвперед 20\nнаправо 90\nконец цикла\n"), reference, {});
    EXPECT_EQ(ComparisonText(reduced, false), "верно, но уменьшено в 5 раз");
}

TEST(CompareDrawings, JsonHoldsTheVerdictAndThePieces) {
    const DrawingComparison side =
        CompareDrawings(Drawing("опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\n"),
                        Drawing(kSquare), {});
    const std::string json = ComparisonJson(side);
    EXPECT_EQ(json, "{\"verdict\": \"differs\", \"matches\": false, "
                    "\"missing\": {\"length\": 100, \"box\": [0, 0, 100, 0], "
                    "\"lines\": [[0, 0, 100, 0]], \"unlisted\": 0}, "
                    "\"extra\": {\"length\": 0, \"box\": null, \"lines\": [], \"unlisted\": 0}, "
                    "\"move\": [0, 0], \"turn\": 0, \"scale\": 1, "
                    "\"pupil\": {\"length\": 300, \"box\": [0, 0, 100, 100]}, "
                    "\"reference\": {\"length\": 400, \"box\": [0, 0, 100, 100]}}");
}

} // namespace
} // namespace kvirta
