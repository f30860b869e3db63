// Tests of the comparison of two drawings: pairs of programs that draw the same picture and
// pairs that do not, the lengths and boxes of what differs against hand arithmetic, the
// tolerance, the style, and the texts and JSON a teacher reads.
#include "DrawingComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CaseNames.h"
#include "Cp1251.h"
#include "Logo.h"
#include "LogoCompiler.h"

namespace kvirta {
namespace {

// The segments a program draws, in turtle units.
std::vector<TrailSegment> Drawing(const std::string& utf8) {
    // The program is converted from UTF-8 into the code page the compiler reads, and then
    // compiled. The commands are run by a turtle on a 400 by 300 field, and the trail it leaves
    // becomes segments. The turtle starts at (0, 0) heading up, as the kEll note and the JSON
    // boxes below bear out.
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

// Four times forward 100 and right 90 with the pen down draws the square from (0, 0) to (100,
// 100). Its sides are (0, 0)–(0, 100), along the top, down x = 100 and back along y = 0, which is
// 400 steps in all.
const std::string kSquare = "опустить перо\nцикл 4\nвперед 100\nнаправо 90\nконец цикла\n";
// An L: up 100 from the start, then 50 to the right.
const std::string kEll = "опустить перо\nвперед 100\nнаправо 90\nвперед 50\n";

// A pair of programs with the verdict and the lengths the comparison must find. MoveX, MoveY, Turn
// and Scale default to no move, no turn and a factor of 1, so a case that only differs in lengths
// can leave them out.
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

// Every pair is compared with the default options, so Matches is expected only when the verdict is
// Same. The Anywhere test shows that other options can also accept Moved.
TEST_P(ComparedPair, GivesItsVerdictAndLengths) {
    const PairCase& c = GetParam();
    const DrawingComparison result =
        CompareDrawings(Drawing(c.Pupil), Drawing(c.Reference), ComparisonOptions{});
    // Verdicts are compared by name as strings, so a failure prints words rather than enum values,
    // followed by the Russian text of the result.
    EXPECT_EQ(ComparisonVerdictName(result.Verdict), std::string(ComparisonVerdictName(c.Verdict)))
        << ComparisonText(result, false);
    EXPECT_EQ(result.Matches, c.Verdict == ComparisonVerdict::Same);
    EXPECT_NEAR(result.MissingLength, c.Missing, 1e-6);
    EXPECT_NEAR(result.ExtraLength, c.Extra, 1e-6);
    // Only the three verdicts that find a similarity are checked for move, turn and scale; for
    // Same and Differs these fields are left unchecked.
    if (c.Verdict != ComparisonVerdict::Same && c.Verdict != ComparisonVerdict::Differs) {
        EXPECT_NEAR(result.MoveX, c.MoveX, 1e-6);
        EXPECT_NEAR(result.MoveY, c.MoveY, 1e-6);
        EXPECT_NEAR(result.TurnDegrees, c.Turn, 1e-6);
        EXPECT_NEAR(result.ScaleFactor, c.Scale, 1e-9);
    }
}

// After the square the turtle is back at (0, 0) heading up. Right 45 and forward 141 then runs
// inside the square, touching its sides only at (0, 0), so all 141 is extra.
const double kDiagonal = 141; // drawn along 45°, reaching (141/√2, 141/√2)

// The square drawn anticlockwise, in pieces of 10, retraced, in overlapping pieces, or with a
// zero-length move is still the same, because covering a line twice counts once. With three sides
// plus 60 of the fourth, 40 is missing. "nothing drawn" never lowers the pen, so all 400 is
// missing. In "scaled", 200 of the reference (top and right) is missing and 800 − 200 = 600 is
// extra. In "halved and moved", the pupil's L at x = 20 touches nothing of the reference, so 150
// is missing and 75 extra, found as half size moved by (20, 0).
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

// With Anywhere, a drawing that is only shifted keeps the verdict Moved but counts as matching,
// while a turned one still does not. Left 90 and forward 30 with the pen up start the L at (−30,
// 0), hence MoveX −30.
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
    // Colour and width default, so tests that do not compare style can give only the ends.
    return TrailSegment{x0, y0, x1, y1, color, width};
}

// The default tolerance must take the pupil's two slightly displaced pieces as the reference's
// single line; a tolerance of 0.001 must not.
TEST(CompareDrawings, ToleranceAbsorbsRoundingAndNoMore) {
    const std::vector<TrailSegment> reference{Segment(0, 0, 100, 0)};
    // The first piece covers 0..60 but lies 0.004 above the line. The second runs backwards from
    // 100.005 to 60.008, which leaves a gap of 0.008 after 60 and overshoots the end by 0.005.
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

// The pupil draws the right geometry: the first 40 of the horizontal line in another colour, the
// rest plain, and the vertical reversed at width 3. Without Style this is Same.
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
    // Missing and extra stay zero, because style differences are counted apart from geometry. The
    // restyled pieces are the 40 across and the 50 up, whose box reaches (40, 50).
    EXPECT_NEAR(result.RestyledLength, 40 + 50, 1e-9);
    EXPECT_EQ(result.MissingLength, 0);
    EXPECT_EQ(result.ExtraLength, 0);
    EXPECT_FALSE(result.RestyledBounds.Empty);
    EXPECT_DOUBLE_EQ(result.RestyledBounds.MaxX, 40);
    EXPECT_DOUBLE_EQ(result.RestyledBounds.MaxY, 50);
}

// A direction taken modulo 180° puts these nearly flat lines at opposite ends of the range. They
// must still be found to lie on one line, so the two halves cover the reference exactly.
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
    // Each line is 20 long and starts 7 further right and 0.8 higher than the last. Neighbours
    // therefore overlap by 13 in x and lie within the tolerance of each other, yet the sixth is 4
    // above the first. The vertical at x = 0 is there as well.
    for (int i = 0; i < 6; ++i)
        reference.push_back(Segment(7 * i, 0.8 * i, 7 * i + 20, 0.8 * i));
    // The pupil is the reference lifted by exactly 2, so only the move should separate them.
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

// Drawings of lattice segments in the eight compass directions, checked against a second
// count: the unit steps (one cell along an axis, one cell's diagonal) each drawing covers.
// A drawing is changed at random (pieces left out, added, split, reversed, drawn twice,
// shuffled) and the lengths missing and extra must be the steps of the one not in the other.
TEST(CompareDrawings, LengthsAgreeWithCountedUnitStepsOnRandomLatticeDrawings) {
    // A fixed seed makes every run draw the same 300 trials, so a failure can be repeated by its
    // SCOPED_TRACE number.
    std::mt19937 random(20261217);
    const int directions[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    using Step = std::tuple<int, int, int, int>; // from a lattice point to a neighbour, ordered
    // Every segment runs along one of the eight directions, so its unit-step count n is the larger
    // of |dx| and |dy|. For example, (2, 1)–(−1, −2) gives n = 3 and a step of (−1, −1). A
    // zero-length piece has n = 0 and covers nothing.
    const auto steps = [](const std::vector<TrailSegment>& drawing) {
        std::set<Step> covered;
        for (const TrailSegment& s : drawing) {
            const int n = static_cast<int>(
                std::lround(std::max(std::fabs(s.X1 - s.X0), std::fabs(s.Y1 - s.Y0))));
            const int dx = n == 0 ? 0 : static_cast<int>(std::lround((s.X1 - s.X0) / n));
            const int dy = n == 0 ? 0 : static_cast<int>(std::lround((s.Y1 - s.Y0) / n));
            for (int i = 0; i < n; ++i) {
                const int x = static_cast<int>(std::lround(s.X0)) + i * dx;
                const int y = static_cast<int>(std::lround(s.Y0)) + i * dy;
                // Each step is stored with its two ends in the smaller tuple order, so a step
                // drawn either way is one entry: (2, 1)→(1, 0) and (1, 0)→(2, 1) both become (1,
                // 0, 2, 1).
                covered.insert(std::min(Step{x, y, x + dx, y + dy}, Step{x + dx, y + dy, x, y}));
            }
        }
        return covered;
    };
    const auto length = [](const std::set<Step>& set) {
        double sum = 0;
        for (const auto& [x0, y0, x1, y1] : set)
            sum += (x0 != x1 && y0 != y1) ? std::sqrt(2.0) : 1.0;
        return sum;
    };
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // Each reference has 1 to 12 segments of 1 to 6 steps, starting within −6..6 on each axis.
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<TrailSegment> reference;
        for (int i = pick(1, 12); i > 0; --i) {
            const int* d = directions[pick(0, 7)];
            const int x = pick(-6, 6);
            const int y = pick(-6, 6);
            const int n = pick(1, 6);
            reference.push_back(Segment(x, y, x + n * d[0], y + n * d[1]));
        }
        std::vector<TrailSegment> pupil;
        for (const TrailSegment& s : reference) {
            // Values 0, 1 and 2 leave out, split or double a segment; 3 to 5 copy it unchanged, so
            // half are kept as they are.
            switch (pick(0, 5)) {
            case 0: // left out
                break;
            case 1: // split in two at a lattice point, the halves reversed
            {
                const int n = static_cast<int>(
                    std::lround(std::max(std::fabs(s.X1 - s.X0), std::fabs(s.Y1 - s.Y0))));
                const int k = pick(0, n);
                // (X1 − X0) is n times a unit direction, so the product with k is divisible by n
                // and the split point is an exact lattice point. k may be 0 or n, leaving one half
                // of zero length.
                const double mx = s.X0 + (s.X1 - s.X0) * k / n;
                const double my = s.Y0 + (s.Y1 - s.Y0) * k / n;
                pupil.push_back(Segment(mx, my, s.X0, s.Y0));
                pupil.push_back(Segment(s.X1, s.Y1, mx, my));
                break;
            }
            case 2: // drawn twice
                pupil.push_back(s);
                pupil.push_back(Segment(s.X1, s.Y1, s.X0, s.Y0));
                break;
            default:
                pupil.push_back(s);
            }
        }
        // Up to three added segments of 1 to 4 steps may fall on the reference wholly or in part.
        // Only the steps off it belong in extra.
        for (int i = pick(0, 3); i > 0; --i) {
            const int* d = directions[pick(0, 7)];
            const int x = pick(-6, 6);
            const int y = pick(-6, 6);
            const int n = pick(1, 4);
            pupil.push_back(Segment(x, y, x + n * d[0], y + n * d[1]));
        }
        // The pupil's segments are shuffled, so the lengths must not depend on the order the
        // pieces are drawn in.
        std::shuffle(pupil.begin(), pupil.end(), random);
        const std::set<Step> ours = steps(pupil);
        const std::set<Step> theirs = steps(reference);
        std::set<Step> missing;
        std::set<Step> extra;
        // Missing is the steps of the reference that the pupil does not cover; extra is the
        // reverse difference.
        std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(),
                            std::inserter(missing, missing.end()));
        std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                            std::inserter(extra, extra.end()));
        const DrawingComparison result = CompareDrawings(pupil, reference, {});
        SCOPED_TRACE(trial);
        ASSERT_NEAR(result.MissingLength, length(missing), 1e-9);
        ASSERT_NEAR(result.ExtraLength, length(extra), 1e-9);
        ASSERT_NEAR(result.PupilLength, length(ours), 1e-9);
        ASSERT_NEAR(result.ReferenceLength, length(theirs), 1e-9);
        // Same must hold exactly when neither difference has a step.
        ASSERT_EQ(result.Verdict == ComparisonVerdict::Same, missing.empty() && extra.empty());
        // The same pair turned and moved off the lattice gives the same lengths.
        const double turn = trial * 7.3 * std::numbers::pi / 180;
        const auto placed = [turn](std::vector<TrailSegment> drawing) {
            for (TrailSegment& s : drawing) {
                // The old x ends are kept because s.X0 and s.X1 are overwritten before the y lines
                // read them.
                const double x0 = s.X0;
                const double x1 = s.X1;
                s.X0 = std::cos(turn) * x0 - std::sin(turn) * s.Y0 + 100.25;
                s.Y0 = std::sin(turn) * x0 + std::cos(turn) * s.Y0 - 3.5;
                s.X1 = std::cos(turn) * x1 - std::sin(turn) * s.Y1 + 100.25;
                s.Y1 = std::sin(turn) * x1 + std::cos(turn) * s.Y1 - 3.5;
            }
            return drawing;
        };
        const DrawingComparison turned = CompareDrawings(placed(pupil), placed(reference), {});
        ASSERT_NEAR(turned.MissingLength, length(missing), 1e-6);
        ASSERT_NEAR(turned.ExtraLength, length(extra), 1e-6);
    }
}

// A random drawing moved, turned and scaled at random is found to be the reference so
// carried, with a similarity that indeed carries the reference onto it.
TEST(CompareDrawings, RandomSimilaritiesAreFound) {
    std::mt19937 random(17122026);
    const auto real = [&random](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    // Scales and turns about the origin, anticlockwise for positive degrees, then moves. The check
    // at the end of each trial applies the found parameters in this same order.
    const auto carried = [](std::vector<TrailSegment> drawing, double scale, double degrees,
                            double moveX, double moveY) {
        const double a = degrees * std::numbers::pi / 180;
        for (TrailSegment& s : drawing) {
            const double x0 = s.X0;
            const double x1 = s.X1;
            s.X0 = scale * (std::cos(a) * x0 - std::sin(a) * s.Y0) + moveX;
            s.Y0 = scale * (std::sin(a) * x0 + std::cos(a) * s.Y0) + moveY;
            s.X1 = scale * (std::cos(a) * x1 - std::sin(a) * s.Y1) + moveX;
            s.Y1 = scale * (std::sin(a) * x1 + std::cos(a) * s.Y1) + moveY;
        }
        return drawing;
    };
    for (int trial = 0; trial < 100; ++trial) {
        SCOPED_TRACE(trial);
        // A polyline of random turns and lengths: no symmetry to speak of.
        std::vector<TrailSegment> reference;
        double x = 0;
        double y = 0;
        double heading = 0;
        for (int i = 0; i < 8; ++i) {
            heading += std::uniform_int_distribution<int>(20, 160)(random) * std::numbers::pi / 180;
            const double step = real(10, 60);
            reference.push_back(
                Segment(x, y, x + step * std::cos(heading), y + step * std::sin(heading)));
            x = reference.back().X1;
            y = reference.back().Y1;
        }
        // Trials cycle through a move only, a move and a turn, and a move, turn and scale of 0.3
        // to 3. A turn drawn as exactly 0 expects Moved.
        const int kind = trial % 3;
        const double scale = kind == 2 ? real(0.3, 3) : 1;
        const double degrees =
            kind >= 1 ? std::uniform_int_distribution<int>(-179, 180)(random) : 0;
        const double moveX = real(-80, 80);
        const double moveY = real(-80, 80);
        std::vector<TrailSegment> pupil = carried(reference, scale, degrees, moveX, moveY);
        // Reversing the order of the segments, but not their ends, checks that the order of
        // drawing does not matter.
        std::reverse(pupil.begin(), pupil.end());
        const DrawingComparison result = CompareDrawings(pupil, reference, {});
        const ComparisonVerdict expected =
            kind == 0   ? ComparisonVerdict::Moved
            : kind == 1 ? (degrees == 0 ? ComparisonVerdict::Moved : ComparisonVerdict::Turned)
                        : ComparisonVerdict::Scaled;
        ASSERT_EQ(ComparisonVerdictName(result.Verdict),
                  std::string(ComparisonVerdictName(expected)))
            << ComparisonText(result, true);
        EXPECT_NEAR(result.ScaleFactor, scale, 1e-9);
        EXPECT_NEAR(result.TurnDegrees, degrees, 1e-6);
        EXPECT_NEAR(result.MoveX, moveX, 1e-6);
        EXPECT_NEAR(result.MoveY, moveY, 1e-6);
        // Carrying the reference by the found scale, turn and move must reproduce the pupil's
        // drawing, which checks the four values together and not only one by one.
        const DrawingComparison check = CompareDrawings(
            pupil,
            carried(reference, result.ScaleFactor, result.TurnDegrees, result.MoveX, result.MoveY),
            {});
        EXPECT_EQ(check.Verdict, ComparisonVerdict::Same);
    }
}

// The Russian texts use decimal commas and number agreement: "141 шаг" but "100 шагов", and "1,5
// раза" but "5 раз". The diagonal's end, 141/√2, is shown as 99,7.
TEST(CompareDrawings, TextsSayWhatDiffers) {
    const auto reference = Drawing(kSquare);
    const DrawingComparison diagonal =
        CompareDrawings(Drawing(kSquare + "направо 45\nвперед 141\n"), reference, {});
    EXPECT_EQ(ComparisonText(diagonal, false),
              "не совпадает: лишние линии на 141 шаг в области (0, 0)–(99,7; 99,7)");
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
    // A positive turn of 90, from turning left, reads as anticlockwise.
    EXPECT_EQ(ComparisonText(turned, false), "верно, но повёрнуто на 90° против часовой стрелки");
    const DrawingComparison scaled = CompareDrawings(
        Drawing("опустить перо\nцикл 4\nвперед 150\nнаправо 90\nконец цикла\n"), reference, {});
    EXPECT_EQ(ComparisonText(scaled, false), "верно, но увеличено в 1,5 раза");
    EXPECT_EQ(ComparisonText(scaled, true), "correct, but enlarged by a factor of 1.5");
    // Sides of 1001 against 1000 give a factor of 1.001. The text keeps the digits needed to tell
    // it from 1, while 1.5 keeps only one.
    const DrawingComparison slightly = CompareDrawings(
        Drawing("опустить перо\nцикл 4\nвперед 1001\nнаправо 90\nконец цикла\n"),
        Drawing("опустить перо\nцикл 4\nвперед 1000\nнаправо 90\nконец цикла\n"), {});
    EXPECT_EQ(ComparisonText(slightly, false), "верно, но увеличено в 1,001 раза");
    const DrawingComparison reduced = CompareDrawings(
        Drawing("опустить перо\nцикл 4\nвперед 20\nнаправо 90\nконец цикла\n"), reference, {});
    // Sides of 20 against 100 give a factor of 0.2, stated as reduced five times.
    EXPECT_EQ(ComparisonText(reduced, false), "верно, но уменьшено в 5 раз");
}

// The missing fourth side is listed as the line (0, 0)–(100, 0) with that box. Extra has no box,
// so it writes null. The pupil's three sides still span (0, 0)–(100, 100), for a length of 300.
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
