// A target drawing: the picture an exercise asks for and the task's text, kept in a small text
// file that holds no program, so that a pupil who opens it cannot read a solution.
//
// The file (extension .kvtarget) is UTF-8 text, an optional UTF-8 byte-order mark first, with
// CR LF, LF or CR line ends:
//
//     Kvirta target 1
//     # A comment: a line whose first character is "#". Blank lines are skipped too.
//     task: Нарисуйте домик: квадрат со стороной 100
//     task: и крышу из двух сторон по 100.
//     line 0 0 0 100 #000000 2
//     line 0 100 100 100 #000000 2
//     end
//
// - The first line names the format and its version, a whole number: "Kvirta target 1". A
//   reader of version 1 refuses any other version.
// - "task:" lines, before the first segment, hold the task's text, one line of it each; one
//   blank after the colon is not part of the text. At most kMaxTaskCharacters characters in all,
//   no control characters but the tab.
// - "line X0 Y0 X1 Y1 #RRGGBB WIDTH" is one segment: from (X0, Y0) to (X1, Y1) in turtle units
//   (origin at the start point, X to the right, Y up, one unit per step), its colour as six hex
//   digits (red, green, blue) and its pen width in turtle units. The fields are separated by
//   blanks or tabs. Numbers are decimal: an optional minus sign, digits, optionally a point and
//   digits, optionally an exponent ("1.5", "-20", "7.0710678118654755e-15"). Coordinates lie
//   within +-kMaxTargetCoordinate, widths within [0, kMaxTargetWidth]; NaN and infinity are not
//   numbers here. At most kMaxTargetSegments segments.
// - "end" ends the drawing; only blank lines and comments may follow it. A file cut short
//   (no "end") is refused, so that half a drawing is never taken for the whole.
// Anything else is refused with the number of the line at fault; a refused file gives nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "LogoTrail.h"

namespace kvirta {

/// Largest |coordinate| of a target's segment, in turtle units.
inline constexpr double kMaxTargetCoordinate = 1e7;
/// Widest pen of a target's segment, in turtle units.
inline constexpr double kMaxTargetWidth = 1000;
/// Most segments in one target.
inline constexpr std::size_t kMaxTargetSegments = 1'000'000;
/// Most characters of a task's text (its line breaks count as one each).
inline constexpr std::size_t kMaxTaskCharacters = 4000;
/// Target files above this size are refused rather than read (a million segments fit).
inline constexpr std::size_t kMaxTargetFileBytes = 64 * 1024 * 1024;
/// The extension of target files, without the dot.
inline constexpr std::string_view kTargetFileExtension = "kvtarget";

/// The drawing an exercise asks for and the task that says so.
struct TargetDrawing {
    /// The task's text in UTF-8, its lines joined by "\n"; may be empty.
    std::string Task;
    /// The segments in turtle units, in the order of the file.
    std::vector<TrailSegment> Segments;
};

/// What is wrong with a target file (or with a drawing that is to be written as one).
enum class TargetFault {
    None,
    NotTarget,       ///< the first line does not name the format
    UnknownVersion,  ///< a version this reader does not know
    NotUtf8,         ///< bytes that are not UTF-8, or a NUL byte
    UnknownLine,     ///< a line that is none of the kinds above
    BadNumber,       ///< a field that is not a number, or NaN or infinity
    NumberTooLarge,  ///< a coordinate or width outside its range
    BadColour,       ///< a colour that is not "#" and six hex digits
    WrongFieldCount, ///< a "line" without exactly six fields
    TaskAfterLines,  ///< a "task:" line after the first segment
    TaskTooLong,     ///< more than kMaxTaskCharacters characters of task
    ControlInTask,   ///< a control character in the task
    TooManySegments, ///< more than kMaxTargetSegments segments
    NoEnd,           ///< the file ends before "end"
    AfterEnd,        ///< something other than a blank line or comment after "end"
};

/// A target file as read: the drawing, or the fault and the line (counted from 1) it is on.
struct TargetParse {
    TargetDrawing Drawing;
    TargetFault Fault = TargetFault::None;
    std::size_t Line = 0;
    /// The version named by the file, for UnknownVersion.
    std::string Version;

    bool Ok() const { return Fault == TargetFault::None; }
};

/// True when `bytes` begin (after an optional UTF-8 byte-order mark and blanks) with the
/// format's name, whatever the version: such a file is read as a target, not as a program.
bool LooksLikeTargetFile(std::string_view bytes);

/// True when the last part of `path` ends with "." and kTargetFileExtension, in any case.
bool HasTargetFileExtension(std::string_view path);

/// Reads a target file's bytes. On a fault the drawing is empty.
TargetParse ParseTargetDrawing(std::string_view bytes);

/// What is wrong with a refused file, without the line number, in Russian or English (the
/// window follows its language; the command line speaks English): "not a number where a
/// number must be". Empty for a file that was read.
std::string TargetFaultText(const TargetParse& parse, bool english = true);

/// Whether `drawing` can be written as a target file that reads back the same: its numbers in
/// range and finite, at most kMaxTargetSegments segments, a task within kMaxTaskCharacters and
/// without control characters but tabs and line breaks. Line is the segment (from 1) at fault,
/// or 0 for the task.
TargetParse CheckTargetDrawing(const TargetDrawing& drawing);

/// The file of `drawing` (which CheckTargetDrawing accepts), version 1, LF line ends. Numbers are
/// written in their shortest form that reads back as the same double; a CR or CR LF in the
/// task ends one of its lines.
std::string TargetDrawingBytes(const TargetDrawing& drawing);

} // namespace kvirta
