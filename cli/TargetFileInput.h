// A target file given where a program may be (the pupil's or the reference of --compare, the
// reference of --gallery): its drawing is taken as it is, nothing is run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "LogoTrail.h"

namespace kvirta {

/// How ReadTargetInput went.
enum class TargetInput {
    NotTarget, ///< not a target file (or unreadable without a target's name): run it as a program
    Read,      ///< a target file, its segments read
    Refused,   ///< a target file that cannot be used: the reason is in the errors
};

/// Reads `path` as a target file when it is one: its first line names the format, or its name
/// ends with ".kvtarget". A target file that cannot be read, is malformed (the line at fault is
/// named) or holds no line is refused with one line in `errors` naming `role` ("the reference
/// target file") and the file. A file that cannot be read and is not named as a target is left
/// to the program's reader, which says why.
TargetInput ReadTargetInput(const std::string& path, const std::string& role,
                            std::vector<TrailSegment>& drawing, std::ostream& errors);

} // namespace kvirta
