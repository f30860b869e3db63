// Whether two drawings are the same picture, and if not, what differs: the lines missing and
// extra, where they are, and whether one drawing is the other moved, turned or scaled.
//
/// Two drawings are the same when the sets of points their lines cover are the same. The order
/// in which the lines were drawn, their direction, a line drawn twice, a line split into several
/// moves and where the pen was lifted make no difference. The comparison is geometric: every
/// segment is put on its line (direction and offset, within the tolerance), the segments of one
/// line are merged into the union of their intervals, and the two unions are compared line by
/// line. Its cost grows as n log n in the number of segments.
///
/// Two segments lie on one line when their directions part by no more than the tolerance over
/// the whole extent of the drawings and their distances from the start point by no more than
/// the tolerance. So two lines at a slight angle are two lines even where they run within the
/// tolerance of each other, and lines closer together than the tolerance are one.
///
/// Zero-length segments (a move of 0 with the pen down) are left out: they cover a single
/// point, and the picture, drawn with butt caps, shows nothing of them.
///
/// Typical use:
///
///     const DrawingComparison result =
///         CompareDrawings(TrailSegments(pupil.Trail()), TrailSegments(reference.Trail()), {});
///     std::cout << ComparisonText(result, false) << '\n'; // "совпадает"
#pragma once

#include <string>
#include <vector>

#include "LogoTrail.h"

namespace kvirta {

struct ComparisonOptions {
    /// Distances up to this many steps count as none: gaps in a line, pieces sticking out,
    /// lines this close to each other. Absorbs the rounding of the turtle's arithmetic.
    double Tolerance = 0.01;
    /// Colour and width must match too; otherwise only the lines' geometry is compared.
    bool Style = false;
    /// A drawing that is the reference moved (translated) matches.
    bool Anywhere = false;
};

enum class ComparisonVerdict {
    Same,    ///< the same points are covered
    Moved,   ///< the reference translated (MoveX, MoveY)
    Turned,  ///< the reference turned by TurnDegrees about the start point, then moved
    Scaled,  ///< the reference scaled by ScaleFactor about the start point, maybe turned, moved
    Differs, ///< none of these
};

/// A piece of a line, in turtle units (Y up).
struct ComparedLine {
    double X0 = 0;
    double Y0 = 0;
    double X1 = 0;
    double Y1 = 0;
};

struct DrawingComparison {
    ComparisonVerdict Verdict = ComparisonVerdict::Same;
    /// Same, or Moved with ComparisonOptions::Anywhere.
    bool Matches = true;

    /// The pieces of the reference's lines that the pupil's drawing does not cover, and the
    /// pieces the pupil drew where the reference has none, as compared in place (also when the
    /// verdict is Moved, Turned or Scaled). Pieces no longer than the tolerance are left out.
    double MissingLength = 0;
    double ExtraLength = 0;
    TrailBounds MissingBounds;
    TrailBounds ExtraBounds;
    std::vector<ComparedLine> Missing;
    std::vector<ComparedLine> Extra;

    /// For Moved, Turned and Scaled: the pupil's point is ScaleFactor times the reference's
    /// point turned by TurnDegrees (anticlockwise, about the start point), plus (MoveX, MoveY).
    double MoveX = 0;
    double MoveY = 0;
    double TurnDegrees = 0;
    double ScaleFactor = 1;

    /// With ComparisonOptions::Style: the pieces that both drawings cover, but not with the
    /// same colour and width.
    bool StyleCompared = false;
    double RestyledLength = 0;
    TrailBounds RestyledBounds;
    std::vector<ComparedLine> Restyled;

    /// The length of all the points each drawing covers (a line drawn twice counts once), and
    /// the box of its lines.
    double PupilLength = 0;
    double ReferenceLength = 0;
    TrailBounds PupilBounds;
    TrailBounds ReferenceBounds;
};

/// The segments of a trail, in the order drawn.
std::vector<TrailSegment> TrailSegments(const LogoTrail& trail);

/// Compares the pupil's drawing with the reference. Segments with a coordinate that is not
/// finite are left out; a tolerance that is negative or not finite counts as 0.
DrawingComparison CompareDrawings(const std::vector<TrailSegment>& pupil,
                                  const std::vector<TrailSegment>& reference,
                                  const ComparisonOptions& options);

/// The verdict in one line for a teacher, UTF-8, Russian or English: "совпадает",
/// "верно, но сдвинуто на (10, 0)", "не совпадает: не хватает линий на 100 шагов в области
/// (0, 0)–(100, 0)".
std::string ComparisonText(const DrawingComparison& comparison, bool english);

/// The comparison as one JSON object (without a line break at the end). At most
/// kMaxJsonLines pieces are listed of each kind; the lengths and boxes cover all of them.
std::string ComparisonJson(const DrawingComparison& comparison);

inline constexpr std::size_t kMaxJsonLines = 1000;

/// The name of a verdict in the JSON: "same", "moved", "turned", "scaled", "differs".
const char* ComparisonVerdictName(ComparisonVerdict verdict);

} // namespace kvirta
