// The counts of exam tasks: lattice points inside, on the boundary and on the lines of the
// figures a program draws, with the area and perimeter of their union and intersection.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LogoCommands.h"

namespace kvirta {

/// An area or a perimeter: its value, and its closed form when it was computed exactly.
struct ExamMeasure {
    double Value = 0;
    /// The exact value written out, UTF-8: "100", "7/2", "50√3", "20 + 10√2"; empty when the
    /// value is approximate.
    std::string Closed;
};

/// What a drawing gives. A figure is what is drawn between lowering and raising the pen (the
/// tail or the drawer's pen). The drawn lines split the plane into faces; the region is the
/// union of the faces that are bounded, with its boundary. "Inside" points lie in the region
/// and on no drawn line; "boundary" points lie in the region and on a drawn line. A figure's
/// own region is made by its own lines alone; the intersection is the points that lie in the
/// region of every figure.
struct ExamCounts {
    int Figures = 0;
    long long Inside = 0; ///< of the region
    long long Boundary = 0;
    long long InsideOrBoundary = 0;
    long long OnLines = 0; ///< on any drawn line, whether or not in the region
    /// Distinct lattice points on the path drawn, the starting point included even when
    /// nothing is drawn.
    long long PathPoints = 0;
    ExamMeasure Area; ///< of the region
    /// The length of the lines between the region and the outside: a side shared by two faces
    /// of the region, and a stroke that bounds nothing, do not count.
    ExamMeasure Perimeter;
    /// Of the intersection; set only when there are two figures or more. An intersection
    /// without area (figures that only touch) has area 0 and perimeter 0; its lattice points
    /// count as on its boundary.
    std::optional<long long> IntersectionInside;
    std::optional<long long> IntersectionBoundary;
    std::optional<long long> IntersectionInsideOrBoundary;
    std::optional<ExamMeasure> IntersectionArea;
    std::optional<ExamMeasure> IntersectionPerimeter;
    /// Where the turtle (or the drawer) ends, in steps; EndText as "(3, -2,5)" with the
    /// decimal comma, EndJson as "[3, -2.5]". Approximate ends are rounded to 6 decimals.
    double EndX = 0;
    double EndY = 0;
    /// True when every coordinate was exact (every heading a multiple of 15°, every distance
    /// a decimal): every count and measure is then exact. Otherwise coordinates are floating
    /// point, decisions about lattice points are exact for those coordinates, and the areas
    /// and perimeters are approximate.
    bool Exact = true;
};

/// Why a drawing is not counted.
enum class ExamRefusal {
    None,
    TooManyCommands, ///< the program runs too many commands
    TooManyLines,    ///< too many lines drawn
    TooLarge,        ///< the drawing goes too far from the start
    TooComplex,      ///< the work limit was reached (crossings, rows)
    RunTimeError,    ///< the program stops with a run-time error
    TimedOut,        ///< the deadline passed
    Cancelled,       ///< the caller cancelled
};

/// The sentence that says why, UTF-8, in Russian or English.
std::string ExamRefusalText(ExamRefusal refusal, bool english = false);

/// What a lattice point is to the counts, for showing them.
enum class ExamPointKind : unsigned char {
    Outside,     ///< not in the region and on no line
    OnLine,      ///< on a drawn line outside the region
    Inside,      ///< in the region, on no line
    Boundary,    ///< in the region and on a drawn line
};

/// A run of lattice points of one row with one kind: x = First..Last, both included.
struct ExamPointRun {
    long long First = 0;
    long long Last = 0;
    ExamPointKind Kind = ExamPointKind::Outside;
};

/// The faces of a counted drawing, kept to tell the kind of lattice points afterwards.
class ExamRegionModel {
public:
    virtual ~ExamRegionModel() = default;
    /// The runs of kinds other than Outside on the row y among x = xFrom..xTo, in order.
    virtual std::vector<ExamPointRun> Row(long long y, long long xFrom, long long xTo) const = 0;
    /// The smallest rectangle of lattice rows and columns that holds every drawn line.
    virtual void Bounds(long long& xMin, long long& yMin, long long& xMax, long long& yMax) const = 0;
};

/// The result of counting: the counts, or why there are none.
struct ExamCountResult {
    bool Ok = false;
    ExamCounts Counts;
    ExamRefusal Refusal = ExamRefusal::None;
    std::string Error; ///< ExamRefusalText of the refusal in Russian
    /// The faces, when counted; shared so that a result can be copied cheaply.
    std::shared_ptr<const ExamRegionModel> Model;
};

/// Limits of one count. The counting polls them often enough to stop within a small
/// fraction of a second.
struct ExamCountControl {
    /// Set by another thread to stop the count (the result is then Cancelled).
    const std::atomic<bool>* Cancel = nullptr;
    /// When set, the count stops at this moment (the result is then TimedOut).
    std::optional<std::chrono::steady_clock::time_point> Deadline;
};

/// Runs the command list as the turtle would (from the origin heading up, one step one unit,
/// the pen as the list sets it) and counts what it draws.
ExamCountResult CountExamFigures(const TLogoCommands& commands, const ExamCountControl& control = {});

/// The counts as one JSON object with the keys figures, inside, boundary, inside_or_boundary,
/// on_lines, path_points, area, perimeter, area_exact, perimeter_exact (strings, null when
/// approximate), the intersection_... keys (null with fewer than two figures), end ([x, y])
/// and exact (false when the measures are approximate).
std::string ExamCountsJson(const ExamCounts& counts);

/// The counts as Russian lines "Название: значение", one per line of ExamCountLines, UTF-8.
std::string ExamCountsText(const ExamCounts& counts);

/// The label of each line of ExamCountsText and the value shown, for windows that list them.
struct ExamCountLine {
    std::string Label; ///< UTF-8, Russian; a window translates it
    std::string Value; ///< UTF-8: "86,60254 (50√3)", "≈ 7586,61" when approximate; "—" when none
};
std::vector<ExamCountLine> ExamCountLines(const ExamCounts& counts);

} // namespace kvirta
