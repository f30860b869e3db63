// The comparison of two drawings in the gallery's terms.
#include "DrawingMatch.h"

#include "DrawingComparison.h"

namespace kvirta {
namespace {

// Only the endpoints of each compared line are copied; colour and width stay as a
// default-constructed TrailSegment has them, because the picture draws these pieces in colours and
// widths of its own.
std::vector<TrailSegment> Segments(const std::vector<ComparedLine>& lines) {
    std::vector<TrailSegment> segments;
    segments.reserve(lines.size());
    for (const ComparedLine& line : lines) {
        TrailSegment segment;
        segment.X0 = line.X0;
        segment.Y0 = line.Y0;
        segment.X1 = line.X1;
        segment.Y1 = line.Y1;
        segments.push_back(segment);
    }
    return segments;
}

} // namespace

DrawingMatch MatchDrawings(const std::vector<TrailSegment>& pupil,
                           const std::vector<TrailSegment>& reference, bool english) {
    // Default ComparisonOptions, so a gallery card reaches the same verdict as the command line's
    // comparison with no options. The verdict, its text, its JSON and the two piece lists all come
    // from this one comparison.
    const DrawingComparison comparison = CompareDrawings(pupil, reference, ComparisonOptions{});
    DrawingMatch match;
    match.Matches = comparison.Matches;
    match.Text = ComparisonText(comparison, english);
    match.Json = ComparisonJson(comparison);
    match.Missing = Segments(comparison.Missing);
    match.Extra = Segments(comparison.Extra);
    return match;
}

} // namespace kvirta
