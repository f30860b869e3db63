// Reading a target file on the command line with the bounded reader of program files.
#include "TargetFileInput.h"

#include <ostream>
#include <string_view>

#include "SourceFile.h"
#include "TargetDrawing.h"

namespace kvirta {

// Whether the path ends like a target file decides what a failure means: an unreadable or
// malformed named file is refused, while an unnamed one falls back to being read as a program.
TargetInput ReadTargetInput(const std::string& path, const std::string& role,
                            std::vector<TrailSegment>& drawing, std::ostream& errors) {
    const bool named = HasTargetFileExtension(path);
    const FileBytes file = ReadFileBytes(path, kMaxTargetFileBytes);
    const auto refuse = [&](const std::string& reason) {
        errors << "kvirta: " << role << " cannot be used: " << path << ": " << reason << '\n';
        return TargetInput::Refused;
    };
    // An unnamed file that cannot be read returns NotTarget without a message, so the program's
    // reader is the one that reports why.
    if (!file.Ok())
        return named ? refuse(file.Reason) : TargetInput::NotTarget;
    if (!named && !LooksLikeTargetFile(file.Bytes))
        return TargetInput::NotTarget;
    TargetParse parse = ParseTargetDrawing(file.Bytes);
    if (!parse.Ok())
        return refuse("line " + std::to_string(parse.Line) + ": " + TargetFaultText(parse));
    if (parse.Drawing.Segments.empty())
        return refuse("it holds no line");
    // `drawing` is only assigned on Read; when the result is Refused or NotTarget it keeps
    // whatever it held.
    drawing = std::move(parse.Drawing.Segments);
    return TargetInput::Read;
}

} // namespace kvirta
