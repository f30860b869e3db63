// The counts of exam tasks: lattice points inside, on the boundary and on the lines of the
// figures a program draws, with the area and perimeter of their union and intersection.
#pragma once

#include <optional>
#include <string>

#include "LogoCommands.h"

namespace kvirta {

/// What a drawing gives. A figure is what is drawn between lowering and raising the pen (the
/// tail); its region is everything its lines enclose: every point that cannot reach infinity
/// without crossing them, with the lines around it. "Inside" points lie in a region and on
/// no drawn line; "boundary" points lie in a region and on a drawn line.
struct ExamCounts {
    int Figures = 0;
    long long Inside = 0; ///< of the union of the regions
    long long Boundary = 0;
    long long InsideOrBoundary = 0;
    long long OnLines = 0; ///< on any drawn line, whether or not in a region
    double Area = 0;       ///< of the union
    double Perimeter = 0;
    /// Of the intersection of all regions; set only when there are two figures or more.
    std::optional<long long> IntersectionInside;
    std::optional<long long> IntersectionBoundary;
    std::optional<long long> IntersectionInsideOrBoundary;
    std::optional<double> IntersectionArea;
    std::optional<double> IntersectionPerimeter;
    /// True when every lattice point was judged exactly (all headings are multiples of 15°);
    /// otherwise a point closer than kLatticeTolerance to a line counts as on it.
    bool Exact = true;
};

/// Nearest distance, in steps, at which a lattice point still counts as on a line when the
/// turtle turns by angles that are not multiples of 15°.
inline constexpr double kLatticeTolerance = 1e-9;

/// The result of counting: the counts, or why there are none (a UTF-8 sentence).
struct ExamCountResult {
    bool Ok = false;
    ExamCounts Counts;
    std::string Error;
};

/// Runs the command list as the turtle would (from the origin heading up, one step one unit,
/// the pen as the list sets it) and counts what it draws.
ExamCountResult CountExamFigures(const TLogoCommands& commands);

/// The counts as one JSON object with the keys figures, inside, boundary, inside_or_boundary,
/// on_lines, area, perimeter and the intersection_... keys (null with fewer than two figures).
std::string ExamCountsJson(const ExamCounts& counts);

/// The counts as Russian lines "Название: значение", one per key of the JSON object, UTF-8.
std::string ExamCountsText(const ExamCounts& counts);

/// The label of each line of ExamCountsText and the value shown, for windows that list them.
struct ExamCountLine {
    std::string Label; ///< UTF-8
    std::string Value; ///< UTF-8; "—" when there is no value
};
std::vector<ExamCountLine> ExamCountLines(const ExamCounts& counts);

} // namespace kvirta
