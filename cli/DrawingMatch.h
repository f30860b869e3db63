// A pupil's drawing against the reference, as a gallery card shows it.
#pragma once

#include <string>
#include <vector>

#include "LogoTrail.h"

namespace kvirta {

struct DrawingMatch {
    bool Matches = false;
    std::string Text; ///< the verdict in words, in the page's language
    std::string Json; ///< the whole comparison as one JSON object
    /// The pieces of the reference that the pupil's drawing lacks, and those it has extra.
    std::vector<TrailSegment> Missing;
    std::vector<TrailSegment> Extra;
};

/// Compares `pupil` with `reference` as the command line's comparison does by default.
DrawingMatch MatchDrawings(const std::vector<TrailSegment>& pupil,
                           const std::vector<TrailSegment>& reference, bool english);

} // namespace kvirta
