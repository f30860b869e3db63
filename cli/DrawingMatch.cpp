// The comparison of two drawings in the gallery's terms.
#include "DrawingMatch.h"

namespace kvirta {

DrawingMatch MatchDrawings(const std::vector<TrailSegment>& pupil,
                           const std::vector<TrailSegment>& reference, bool english) {
    DrawingMatch match;
    match.Matches = pupil.size() == reference.size();
    match.Text = english ? "not compared" : "не сравнивалось";
    match.Json = "{}";
    return match;
}

} // namespace kvirta
