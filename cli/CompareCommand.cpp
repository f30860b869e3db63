// kvirta --compare: run two programs (or read a target file for either), compare their
// drawings, print the verdict and draw the differences.
#include "CompareCommand.h"

#include <iostream>
#include <utility>
#include <vector>

#include "CheckCommand.h"
#include "CommandDeadline.h"
#include "ComparisonPicture.h"
#include "DrawingComparison.h"
#include "PictureExport.h"
#include "RenderCommand.h"
#include "SourceFile.h"
#include "TargetFileInput.h"

namespace kvirta {
namespace {

// The output may be neither program file nor a file either of them includes.
int RefuseOutput(const std::string& output, const std::vector<std::string>& programs,
                 const std::vector<std::string>& included) {
    for (const std::string& path : programs) {
        const WriteResult refused = CheckWritableTarget(output, path);
        if (!refused.Ok()) {
            std::cerr << "kvirta: cannot write " << output << ": " << refused.Reason << '\n';
            return kExitUsage;
        }
    }
    for (const std::string& path : included) {
        if (CheckWritableTarget(output, path).Failure == WriteFailure::SameFile) {
            std::cerr << "kvirta: cannot write " << output << ": It is a file a program includes ("
                      << path << ")\n";
            return kExitUsage;
        }
    }
    return kExitOk;
}

// The drawing of one side: a target file's as it stands, or what the program draws.
int DrawInput(const CommandLineOptions& options, const std::string& path, const std::string& whose,
              std::vector<TrailSegment>& drawing, std::vector<std::string>& included) {
    switch (ReadTargetInput(path, "the " + whose + " target file", drawing, std::cerr)) {
    case TargetInput::Read:
        return kExitOk;
    case TargetInput::Refused:
        return kExitUsage;
    case TargetInput::NotTarget:
        break;
    }
    LogoTrail trail;
    trail.SetMaxSegments(kMaxComparedSegments);
    if (const int code =
            DrawProgramFile(options, path, "the " + whose + " program", trail, std::cerr, &included))
        return code;
    drawing = TrailSegments(trail);
    return kExitOk;
}

} // namespace

int DrawProgramFile(const CommandLineOptions& options, const std::string& path,
                    const std::string& role, LogoTrail& trail, std::ostream& errors,
                    std::vector<std::string>* included) {
    CommandLineOptions own = options;
    own.File = path;
    own.Output.clear();
    own.Mode = RunMode::Render;
    // Only the trail is wanted, which is kept in turtle units whatever the field's size: the
    // smallest field spares drawing every line into a picture nobody sees.
    own.Width = 1;
    own.Height = 1;
    CommandDeadline deadline(own.TimeoutSeconds, errors);
    TLogoCommands commands;
    std::vector<std::string> ownIncluded;
    int code = CompileProgramFile(own, errors, commands, &ownIncluded);
    if (included)
        included->insert(included->end(), ownIncluded.begin(), ownIncluded.end());
    if (code == kExitOk) {
        std::ostream discard(nullptr);
        code = RenderProgramme(own, std::move(commands), discard, errors, &deadline, &trail);
    }
    if (code == kExitOk && trail.Truncated()) {
        errors << "kvirta: " << role << " draws more than " << trail.MaxSegments()
               << " lines, more than can be compared: " << path << '\n';
        return kExitRunTimeError;
    }
    switch (code) {
    case kExitOk:
        break;
    case kExitRejected:
        errors << "kvirta: " << role << " was rejected: " << path << '\n';
        break;
    case kExitTimeout:
        errors << "kvirta: " << role << " was stopped by the timeout: " << path << '\n';
        break;
    case kExitRunTimeError:
        errors << "kvirta: " << role << " stopped with an error: " << path << '\n';
        break;
    default:
        errors << "kvirta: " << role << " could not be run: " << path << '\n';
        break;
    }
    return code;
}

int RunCompareCommand(const CommandLineOptions& options) {
    const std::vector<std::string> programs{options.File, options.Reference};
    // An output that can never be written is refused before any work is done.
    if (!options.Output.empty()) {
        if (const int code = RefuseOutput(options.Output, programs, {}))
            return code;
    }
    std::vector<TrailSegment> pupil;
    std::vector<TrailSegment> reference;
    std::vector<std::string> included;
    // The verdict owns standard output; diagnostics and failures go to standard error.
    if (const int code = DrawInput(options, options.File, "pupil's", pupil, included))
        return FinishStandardOutput(code);
    if (const int code = DrawInput(options, options.Reference, "reference", reference, included))
        return FinishStandardOutput(code);

    ComparisonOptions comparing;
    comparing.Tolerance = options.Tolerance;
    comparing.Style = options.Style;
    comparing.Anywhere = options.Anywhere;
    const DrawingComparison result = CompareDrawings(pupil, reference, comparing);

    if (!options.Output.empty()) {
        const PictureFormat format =
            PictureFormatFromPath(options.Output).value_or(PictureFormat::Png);
        std::string bytes;
        std::string error;
        if (!MakeComparisonPicture(format, pupil, reference, result, options.Width, options.Height,
                                   bytes, error)) {
            std::cerr << "kvirta: " << error << '\n';
            return FinishStandardOutput(kExitUsage);
        }
        // Nor a file the programs include, under whatever name or link it was reached, nor
        // the reference (the safe writer itself guards the pupil's file).
        if (const int code = RefuseOutput(options.Output, programs, included))
            return FinishStandardOutput(code);
        const WriteResult written = WriteFileSafely(options.Output, bytes, options.File);
        if (!written.Ok()) {
            std::cerr << "kvirta: cannot write " << options.Output << ": " << written.Reason
                      << '\n';
            return FinishStandardOutput(kExitUsage);
        }
    }
    std::cout << (options.Json ? ComparisonJson(result)
                               : ComparisonText(result, ProcessLanguage() == HintLanguage::English))
              << '\n'
              << std::flush;
    NoteStandardOutput();
    return FinishStandardOutput(result.Matches ? kExitOk : kExitDiffers);
}

} // namespace kvirta
