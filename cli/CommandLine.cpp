// Parsing and validating the command line of the kvirta executable.
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "Version.h"

namespace kvirta {
namespace {

// The bound on each side alone; the total pixel bound below is stricter, so a side of 20000 passes
// only when the other side is at most 1250.
constexpr int kMaxSide = 20000;
// The scale of distances: beyond these a picture is a dot or a few of its lines, and the
// numbers of the drawing lose their precision.
constexpr double kMinScale = 1e-6;
constexpr double kMaxScale = 1e6;
// Each pixel costs the back buffer and the picture written, 4 bytes each: about 200 MB here.
constexpr long long kMaxPixels = 25'000'000;
// Programs of a gallery run at once: far more than any machine's cores.
constexpr int kMaxJobs = 256;

// Accepts only a whole string of decimal digits with an optional leading minus: no plus sign and
// no spaces. Empty text, "12a" (ptr stops at the 'a') and values beyond int (result_out_of_range)
// all return false. On "12a" the 12 may already be stored in value, so callers must not trust
// value after a false.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The empty check spares the exception stod throws on it. Anything stod throws, invalid or out of
// range, becomes false.
bool ParseDouble(const std::string& text, double& value) {
    if (text.empty())
        return false;
    // stod skips leading whitespace, so " 2" is accepted, since used counts the skipped space.
    // "1.5s" stops at used 3 of 4 and is refused.
    size_t used = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    // isfinite refuses "inf" and "nan", which stod reads as numbers. This is why the range checks
    // of --scale, --tolerance and --timeout never see a NaN.
    return used == text.size() && std::isfinite(value);
}

// "#A6CAF0" and "a6caf0" both give 0xA6CAF0, because from_chars in base 16 takes either case.
// Exactly six digits are required after the optional '#'.
bool ParseColor(const std::string& text, std::uint32_t& value) {
    std::string_view digits = text;
    if (digits.starts_with('#'))
        digits.remove_prefix(1);
    if (digits.size() != 6)
        return false;
    unsigned int parsed = 0;
    // from_chars into an unsigned type accepts no '-' and no "0x" prefix. "0x12ab" stops at the
    // 'x', so the ptr check below refuses it.
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 16);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return false;
    value = parsed;
    return true;
}

// The text is split at the first 'x' or 'X'. "800x600" gives 800 and 600, while "800x600x2" fails
// because "600x2" is not a whole number. Signs are not refused here; the caller checks the range.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height);
}

// What the options met so far have set.
struct ParseState {
    // Built up in place by the Apply functions in the order the arguments come. A later repeat of
    // the same option overwrites the earlier value.
    CommandLineOptions Options;
    // Kept apart from Mode because Mode starts as Window. Only this flag lets SetMode tell a first
    // mode from a conflicting second one.
    bool ModeGiven = false;
    bool DrawingOptionGiven = false; // an option that only a run with a picture uses
    // Validate asks whether --output was given, not whether Output is empty; the empty name is
    // already refused when it is read.
    bool OutputGiven = false;
    // Needed because TimeoutSeconds defaults to 0, which the option itself can never set.
    bool TimeoutGiven = false;
    bool GalleryOptionGiven = false; // an option that only --gallery uses
    bool ComparisonOptionGiven = false; // an option that only --compare uses
    // Positional arguments in the order given, including everything after "--". Validate alone
    // decides what they mean: program files, the two sides of --compare, or the gallery folder.
    std::vector<std::string> Files;
};

// One option: its names, whether a value follows it, and what it does with the value. Apply
// returns false after setting `error`.
struct Option {
    // Matched exactly by FindOption, so the form "--size=800x600" is not recognised.
    const char* Name;
    // FindOption tests the first character, so an empty argument never matches an option that has
    // no short name.
    const char* ShortName; // empty for none
    bool TakesValue;
    // Receives the name as it was typed, so messages can quote it. It must set `error` whenever it
    // returns false, because ParseCommandLine returns at once without a message of its own.
    bool (*Apply)(ParseState& state, const std::string& name, const std::string& value,
                  std::string& error);
};

// Repeating the same mode, as in "--render --render", is allowed. A different second mode is an
// error that names the option that clashed. Help and Version never pass through here.
bool SetMode(ParseState& state, RunMode mode, const std::string& name, std::string& error) {
    if (state.ModeGiven && state.Options.Mode != mode) {
        error = "only one of --check, --commands, --render, --trace, --count, --compare and "
                "--gallery may be given (" +
                name + ")";
        return false;
    }
    state.ModeGiven = true;
    state.Options.Mode = mode;
    return true;
}

// One instance per mode gives a plain function that fits the function pointer in the table; a
// lambda capturing the mode would not.
template <RunMode Mode>
bool ApplyMode(ParseState& state, const std::string& name, const std::string&,
               std::string& error) {
    return SetMode(state, Mode, name, error);
}

// A drawing option with a value: `parse` reads the value into the options; when it cannot,
// `rule` says what the value must be.
template <class Parse>
bool ApplyDrawing(ParseState& state, std::string& error, Parse parse, const std::string& rule) {
    // parse may have written part of the options before failing. That does no harm, because the
    // error ends the parse and no options are returned.
    if (!parse(state.Options)) {
        error = rule;
        return false;
    }
    // Set only on success, for Validate to refuse drawing options outside a drawing mode.
    state.DrawingOptionGiven = true;
    return true;
}

// Every lambda here captures nothing, so each converts to the Apply function pointer and the table
// can be constexpr. FindOption returns the first match, so each name must appear once.
constexpr Option kOptions[] = {
    // --help and --version end the reading: what follows them is not looked at.
    {"--help", "-h", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         // Mode is set without ModeGiven, because ParseCommandLine returns right after this
         // option.
         s.Options.Mode = RunMode::Help;
         return true;
     }},
    {"--version", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.Mode = RunMode::Version;
         return true;
     }},
    {"--check", "", false, ApplyMode<RunMode::Check>},
    {"--commands", "", false, ApplyMode<RunMode::Commands>},
    {"--render", "", false, ApplyMode<RunMode::Render>},
    {"--trace", "", false, ApplyMode<RunMode::Trace>},
    {"--count", "", false, ApplyMode<RunMode::Count>},
    {"--json", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.Json = true;
         return true;
     }},
    {"--exam", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.Exam = true;
         return true;
     }},
    {"--hints", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.Hints = true;
         return true;
     }},
    {"--include-dir", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string&) {
         s.Options.IncludeDir = v;
         return true;
     }},
    {"--output", "-o", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         // Unlike --include-dir, an empty value is refused at once.
         if (v.empty()) {
             error = "--output needs a file name";
             return false;
         }
         s.Options.Output = v;
         s.OutputGiven = true;
         return true;
     }},
    {"--size", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         // Two checks joined by &&: the second runs only when the first has stored valid sides,
         // and it tests those stored values. For example, 20000x2000 passes the first check, but
         // 40000000 pixels fails the second with its own message.
         return ApplyDrawing(
             s, error,
             [&v](CommandLineOptions& o) {
                 return ParseSize(v, o.Width, o.Height) && o.Width >= 1 && o.Height >= 1 &&
                        o.Width <= kMaxSide && o.Height <= kMaxSide;
             },
             "--size must be WxH with each side from 1 to " + std::to_string(kMaxSide) +
                 " pixels: " + v) &&
                ApplyDrawing(
                    s, error,
                    [](CommandLineOptions& o) {
                        return static_cast<long long>(o.Width) * o.Height <= kMaxPixels;
                    },
                    "--size must not exceed " + std::to_string(kMaxPixels) +
                        " pixels in all: " + v);
     }},
    {"--scale", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         return ApplyDrawing(
             s, error,
             [&v](CommandLineOptions& o) {
                 // Both bounds are inclusive, so 1e-6 itself is accepted.
                 return ParseDouble(v, o.Scale) && o.Scale >= kMinScale && o.Scale <= kMaxScale;
             },
             "--scale must be a number from 0.000001 to 1000000: " + v);
     }},
    {"--pen-width", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         return ApplyDrawing(
             s, error,
             [&v](CommandLineOptions& o) {
                 // Zero passes this check.
                 return ParseInt(v, o.PenWidth) && o.PenWidth >= 0 && o.PenWidth <= 10000;
             },
             "--pen-width must be a whole number from 0 to 10000: " + v);
     }},
    {"--pen-color", "", true,
     [](ParseState& s, const std::string& name, const std::string& v, std::string& error) {
         // The message uses the name as typed, which is shared in form with --background.
         return ApplyDrawing(
             s, error, [&v](CommandLineOptions& o) { return ParseColor(v, o.PenColor); },
             name + " must be a colour written #RRGGBB: " + v);
     }},
    {"--background", "", true,
     [](ParseState& s, const std::string& name, const std::string& v, std::string& error) {
         return ApplyDrawing(
             s, error, [&v](CommandLineOptions& o) { return ParseColor(v, o.Background); },
             name + " must be a colour written #RRGGBB: " + v);
     }},
    {"--format", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         return ApplyDrawing(
             s, error,
             [&v](CommandLineOptions& o) {
                 // Only the exact lowercase words pass: "PNG" is refused. An empty Format, meaning
                 // the type comes from the output's name, is left by never giving this option.
                 if (v != "png" && v != "svg" && v != "pdf")
                     return false;
                 o.Format = v;
                 return true;
             },
             "--format must be png, svg or pdf: " + v);
     }},
    {"--fit", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         // Options without a value still count as drawing options, so Validate refuses them
         // outside a drawing mode just as it refuses the ones with a value.
         s.Options.Fit = true;
         s.DrawingOptionGiven = true;
         return true;
     }},
    {"--no-antialias", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.Antialias = false;
         s.DrawingOptionGiven = true;
         return true;
     }},
    {"--show-turtle", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.ShowTurtle = true;
         s.DrawingOptionGiven = true;
         return true;
     }},
    // The comparison of two drawings.
    {"--compare", "", false, ApplyMode<RunMode::Compare>},
    {"--tolerance", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         // Zero is allowed, and so is any whole or fractional number up to 1e6. On failure the
         // parsed value may already be stored, but the parse ends at once.
         if (!ParseDouble(v, s.Options.Tolerance) || s.Options.Tolerance < 0 ||
             s.Options.Tolerance > 1e6) {
             error = "--tolerance must be a number of steps from 0 to 1000000: " + v;
             return false;
         }
         // Marks the option as one only --compare may use.
         s.ComparisonOptionGiven = true;
         return true;
     }},
    {"--style", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.Style = true;
         s.ComparisonOptionGiven = true;
         return true;
     }},
    {"--anywhere", "", false,
     [](ParseState& s, const std::string&, const std::string&, std::string&) {
         s.Options.Anywhere = true;
         s.ComparisonOptionGiven = true;
         return true;
     }},
    // The class's folder as one page.
    {"--gallery", "", false, ApplyMode<RunMode::Gallery>},
    {"--reference", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         // A gallery reference must be named. For --compare, Validate takes the reference from the
         // second positional file instead.
         if (v.empty()) {
             error = "--reference needs a program file";
             return false;
         }
         s.Options.Reference = v;
         s.GalleryOptionGiven = true;
         return true;
     }},
    {"--jobs", "-j", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         // The default 0, meaning one job per core, cannot be given here; the lowest accepted
         // value is 1.
         if (!ParseInt(v, s.Options.Jobs) || s.Options.Jobs < 1 || s.Options.Jobs > kMaxJobs) {
             error = "--jobs must be a whole number from 1 to " + std::to_string(kMaxJobs) +
                     ": " + v;
             return false;
         }
         s.GalleryOptionGiven = true;
         return true;
     }},
    {"--timeout", "", true,
     [](ParseState& s, const std::string&, const std::string& v, std::string& error) {
         // The condition refuses 0 and every negative value, so 0 keeps its meaning of "no
         // timeout". The ceiling of 1e7 seconds keeps the deadline arithmetic within range.
         if (!ParseDouble(v, s.Options.TimeoutSeconds) || !(s.Options.TimeoutSeconds > 0) ||
             s.Options.TimeoutSeconds > 1e7) {
             error = "--timeout must be a positive number of seconds: " + v;
             return false;
         }
         s.TimeoutGiven = true;
         return true;
     }},
};

// A linear scan over the table, small enough for the few arguments of a command line. An argument
// that finds no match is either an unknown option or a file.
const Option* FindOption(const std::string& arg) {
    for (const Option& option : kOptions) {
        if (arg == option.Name || (*option.ShortName && arg == option.ShortName))
            return &option;
    }
    return nullptr;
}

// The options together: one program file for a headless mode, drawing options only with a
// run that draws, and an output that can be written where it is named.
bool Validate(ParseState& state, std::string& error) {
    // The order of the checks decides which error is reported when several apply. For example, a
    // gallery without a folder is reported before a gallery without --output.
    CommandLineOptions& options = state.Options;
    // Every mode other than the window counts as headless, including Compare and Gallery. Help and
    // Version never reach Validate.
    const bool headless = options.Mode != RunMode::Window;
    const bool gallery = options.Mode == RunMode::Gallery;
    // The gallery's single positional argument is its folder, and it later becomes File.
    if (gallery && state.Files.size() != 1) {
        error = state.Files.empty() ? "--gallery needs a folder" : "only one folder may be given";
        return false;
    }
    if (state.GalleryOptionGiven && !gallery) {
        error = "--reference and --jobs need --gallery";
        return false;
    }
    if (gallery && !state.OutputGiven) {
        error = "--gallery needs --output PAGE.html";
        return false;
    }
    // For Gallery and Compare this cannot fire, since both already demanded their files above.
    if (headless && state.Files.empty()) {
        error = "no program file given";
        return false;
    }
    const bool compare = options.Mode == RunMode::Compare;
    if (compare && state.Files.size() != 2) {
        error = "--compare needs two program files: the pupil's and the reference";
        return false;
    }
    // The second file becomes Reference. A --reference given with --compare has already been
    // refused above, as a gallery option without --gallery.
    if (compare)
        options.Reference = state.Files.back();
    // --output sets OutputGiven rather than DrawingOptionGiven, which is why it alone stays
    // allowed with --compare.
    if (compare && state.DrawingOptionGiven) {
        error = "--compare takes no drawing options but --output";
        return false;
    }
    if (!compare && state.ComparisonOptionGiven) {
        error = "--tolerance, --style and --anywhere need --compare";
        return false;
    }
    if (headless && !compare && state.Files.size() > 1) {
        error = "only one program file may be given";
        return false;
    }
    // In window mode several files pass the checks, but only the first is kept.
    if (!state.Files.empty())
        options.File = state.Files.front(); // the window ignores further files
    const bool runs = options.Mode == RunMode::Render || options.Mode == RunMode::Trace;
    // An --output outside render, trace, compare and gallery is refused as a drawing option. For a
    // gallery, --output names the page instead.
    if (!runs && !compare && (state.DrawingOptionGiven || (state.OutputGiven && !gallery))) {
        error = "drawing options need --render or --trace";
        return false;
    }
    if (state.TimeoutGiven && !runs && options.Mode != RunMode::Count && !compare && !gallery) {
        error = "--timeout needs --render, --trace, --count, --compare or --gallery";
        return false;
    }
    if (options.Hints && !headless) {
        error = "--hints needs --check, --commands, --render, --trace or --count";
        return false;
    }
    if (options.Json && options.Mode != RunMode::Count && !compare) {
        error = "--json needs --count or --compare";
        return false;
    }
    // Trace may omit --output, but Render has nothing else to produce.
    if (options.Mode == RunMode::Render && !state.OutputGiven) {
        error = "--render needs --output FILE.png";
        return false;
    }
    // These checks only look at the path, so a file can still fail to be written later. Both calls
    // use the error_code form, so a file system error gives false instead of an exception.
    if (state.OutputGiven) {
        namespace fs = std::filesystem;
        const fs::path out(options.Output);
        // A bare name such as "out.png" has no parent, so the current folder is checked in its
        // place.
        const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            error = "the output folder does not exist: " + folder.string();
            return false;
        }
        // An output that names an existing folder is refused. An output that names an existing
        // file is allowed here.
        if (fs::is_directory(out, ec)) {
            error = "the output names a folder: " + options.Output;
            return false;
        }
    }
    return true;
}

} // namespace

// Reads options left to right, checking each value as soon as it is read, and checks how the
// options fit together only at the end. It returns early for help, version and the first error.
// Because of this, "--bogus --help" reports the unknown option, while "--help --bogus" prints the
// help.
std::optional<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& args,
                                                   std::string& error) {
    ParseState state;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Everything after "--" is a file, even names that begin with '-'.
        if (arg == "--") {
            // The index is cast to a signed type for iterator arithmetic; i + 1 never passes the
            // end, since i < args.size().
            state.Files.insert(state.Files.end(), args.begin() + static_cast<long>(i) + 1,
                               args.end());
            break;
        }
        const Option* option = FindOption(arg);
        if (!option) {
            // A lone "-" is taken as a file name, not as an option.
            if (arg.size() > 1 && arg[0] == '-') {
                error = "unknown option: " + arg;
                return std::nullopt;
            }
            state.Files.push_back(arg);
            continue;
        }
        std::string value;
        if (option->TakesValue) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return std::nullopt;
            }
            // The next argument is consumed verbatim, whatever it looks like, so "--output --fit"
            // names a file called "--fit".
            value = args[++i];
        }
        if (!option->Apply(state, arg, value, error))
            return std::nullopt;
        // Returning here skips Validate, so help and version need no program file, and options
        // given before them have already been read but are not checked.
        if (state.Options.Mode == RunMode::Help || state.Options.Mode == RunMode::Version)
            return state.Options;
    }
    if (!Validate(state, error))
        return std::nullopt;
    return state.Options;
}

// The defaults and ranges written here repeat CommandLineOptions and the constants above, so they
// must change together.
std::string UsageText() {
    // Laid out the way help2man reads it: the manual page is made from this text.
    return "Usage: kvirta [FILE]\n"
           "  or:  kvirta --check FILE\n"
           "  or:  kvirta --commands FILE\n"
           "  or:  kvirta --render FILE --output OUT.png [OPTION]...\n"
           "  or:  kvirta --trace FILE [OPTION]...\n"
           "  or:  kvirta --count FILE [--json] [--exam] [--timeout SECONDS]\n"
           "  or:  kvirta --compare PUPIL REFERENCE [--output DIFF.png] [OPTION]...\n"
           "  or:  kvirta --gallery FOLDER --output PAGE.html [--reference FILE] [OPTION]...\n"
           "Turtle graphics for school informatics lessons, in a window or without one.\n"
           "\n"
           "Modes:\n"
           "  FILE                  start the window, opening FILE\n"
           "  --check FILE          compile FILE and print its diagnostics\n"
           "  --commands FILE       compile FILE and print its commands\n"
           "  --render FILE         run FILE and write the picture (needs --output)\n"
           "  --trace FILE          run FILE and print each command and position\n"
           "  --count FILE          run FILE and print the lattice points, area and perimeter\n"
           "                        of the figures it draws, with --json as one JSON object\n"
           "  --compare PUPIL REFERENCE\n"
           "                        run both programs and say whether they draw the same\n"
           "                        picture, and if not what is missing or extra and where,\n"
           "                        or that it is the reference moved, turned or scaled\n"
           "  --gallery FOLDER      run every program file under FOLDER and write one page\n"
           "                        (--output) with a card for each: its picture, messages,\n"
           "                        run-time error or timeout, and the match with --reference\n"
           "\n"
           "Options:\n"
           "  --exam                the program is written as exam tasks print it; a file\n"
           "                        whose first comment is { Запись задач ЕГЭ } is read so\n"
           "                        without it\n"
           "  --hints               print a hint under each diagnostic: the line, the word\n"
           "                        and a likely fix, in the language of the locale\n"
           "  --include-dir DIR     folder of included files (default: the folder of FILE)\n"
           "  -o, --output OUT.png  the picture to write; with --compare the differences:\n"
           "                        the reference pale, the missing lines dashed, the extra\n"
           "                        ones red\n"
           "  --format FORMAT       png, svg or pdf (default: from the output's extension,\n"
           "                        png for any other); svg and pdf are drawn as vectors\n"
           "  --fit                 scale and centre the whole picture into the size\n"
           "  --size WxH            picture size in pixels (default 800x600)\n"
           "  --scale F             scale of distances and line widths, from 0.000001 to\n"
           "                        1000000 (default 1)\n"
           "  --pen-width N         line width (default 2)\n"
           "  --pen-color #RRGGBB   line colour (default #000000)\n"
           "  --background #RRGGBB  background colour (default #A6CAF0)\n"
           "  --no-antialias        draw without antialiasing\n"
           "  --show-turtle         draw the turtle over the finished picture\n"
           "  --tolerance T         with --compare, distances up to T steps count as none\n"
           "                        (default 0.01)\n"
           "  --style               with --compare, colours and line widths must match too\n"
           "  --anywhere            with --compare, a drawing moved as a whole matches\n"
           "  --timeout SECONDS     stop the run or the count after this time (exit code 4);\n"
           "                        with --gallery, each program's time (default 5)\n"
           "  --reference FILE      with --gallery: the program whose drawing the others\n"
           "                        are compared with\n"
           "  -j, --jobs N          with --gallery: programs run at once (default: one for\n"
           "                        each processor)\n"
           "  -h, --help            print this help and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "Exit codes:\n"
           "  0  done; with --compare, the drawings match; with --gallery, the page is\n"
           "     written, whatever the programs did\n"
           "  1  program rejected\n"
           "  2  usage or file error\n"
           "  3  run-time error, or a drawing that --count cannot count or --compare\n"
           "     cannot compare (more than 2000000 lines)\n"
           "  4  stopped by the timeout\n"
           "  5  --compare: the drawings differ\n";
}

// One line ending in a newline: the program name, then kVersionString.
std::string VersionLine() { return "kvirta " + std::string(kVersionString) + "\n"; }

} // namespace kvirta
