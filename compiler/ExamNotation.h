// How a program file says that it is written in exam notation: a comment of its own at the
// head of the text, which the turtle language skips as it skips every comment.
#pragma once

#include <string>
#include <string_view>

namespace kvirta {

/// The comment that declares exam notation, as a program saved in exam notation carries it
/// (UTF-8): "{ Запись задач ЕГЭ }".
inline constexpr std::string_view kExamNotationMarkerUtf8 = "{ Запись задач ЕГЭ }";

/// True when the text (Windows-1251) declares exam notation: its first comment is the
/// marker. Before the "{" only white space may stand (spaces, tabs, blank lines); inside the
/// braces stand the three words "Запись задач ЕГЭ", in any letter case ("ё" reads as "е"),
/// separated by white space, with white space or nothing after "{" and before "}". No
/// other text may share that comment, and a marker after the first comment or after the
/// first command does not count.
bool DeclaresExamNotation(std::string_view cp1251Text);

/// DeclaresExamNotation for a UTF-8 text (an editor's), a byte-order mark allowed in front.
bool DeclaresExamNotationUtf8(std::string_view utf8Text);

/// The text (Windows-1251) with the marker on a line of its own in front, unless it declares
/// exam notation already (then it is returned as it is). The new line ends as the text's
/// first line does ("\r\n" or "\n").
std::string WithExamNotationMarker(std::string_view cp1251Text);

/// WithExamNotationMarker for a UTF-8 text; a byte-order mark stays in front of the marker.
std::string WithExamNotationMarkerUtf8(std::string_view utf8Text);

} // namespace kvirta
