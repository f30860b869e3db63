// The command line of the kvirta executable: headless modes and their options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvirta {

enum class RunMode {
    Window, Check, Commands, Render, Trace, Count, Compare, Gallery, Help, Version
};

/// What the command line asks for. Paths are as given (UTF-8, the system's file names).
struct CommandLineOptions {
    RunMode Mode = RunMode::Window;
    std::string File;                      ///< program file; for Window, the file to open
    std::optional<std::string> IncludeDir; ///< --include-dir
    std::string Output;                    ///< --output PNG, SVG or PDF file
    std::string Format;                    ///< --format png|svg|pdf; empty: from the output's name
    bool Fit = false;                      ///< --fit: the whole picture scaled into the size
    int Width = 800;                       ///< --size WxH
    int Height = 600;
    double Scale = 1.0;                    ///< --scale
    int PenWidth = 2;                      ///< --pen-width
    std::uint32_t PenColor = 0x000000;     ///< --pen-color, as 0xRRGGBB
    std::uint32_t Background = 0xA6CAF0;   ///< --background, as 0xRRGGBB
    bool Antialias = true;                 ///< cleared by --no-antialias
    bool ShowTurtle = false;               ///< --show-turtle
    double TimeoutSeconds = 0;             ///< --timeout; 0 means none
    bool Exam = false;                     ///< --exam: the program is in exam notation
    bool Json = false;                     ///< --json: --count prints one JSON object
    bool Hints = false;                    ///< --hints: a hint under each diagnostic
    // --compare PUPIL REFERENCE: File is the pupil's program, Reference the model's.
    std::string Reference;                 ///< the second program file of --compare; --reference
    double Tolerance = 0.01;               ///< --tolerance, in steps
    bool Style = false;                    ///< --style: colours and widths compared too
    bool Anywhere = false;                 ///< --anywhere: a moved drawing matches
    // --gallery FOLDER: File is the folder, Reference the program the others should draw.
    int Jobs = 0;                          ///< --jobs: programs run at once; 0 for every core

    bool operator==(const CommandLineOptions&) const = default;
};

/// Exit codes of the headless modes.
enum ExitCode : int {
    kExitOk = 0,
    kExitRejected = 1,
    kExitUsage = 2,
    kExitRunTimeError = 3, ///< also a drawing that --count cannot count
    kExitTimeout = 4,
    kExitDiffers = 5, ///< --compare: the drawings differ
};

/// Parses the arguments (without argv[0]). On a usage error returns nothing and sets `error`
/// to a one-line message for standard error.
std::optional<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& args,
                                                   std::string& error);

/// The text printed by --help.
std::string UsageText();

/// The text printed by --version: the program name and all four version numbers.
std::string VersionLine();

/// Headless modes; each returns the process's exit code.
int RunCheckCommand(const CommandLineOptions& options);
int RunRenderCommand(const CommandLineOptions& options);
int RunCompareCommand(const CommandLineOptions& options);
int RunGalleryCommand(const CommandLineOptions& options);

} // namespace kvirta
