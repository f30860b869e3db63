// Parsing and validating the command line of the kvirta executable.
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "Version.h"

namespace kvirta {
namespace {

// The pixel limit below is the tighter one for large squares: 5000x5000 is exactly 25 000 000 and
// passes, while 6000x5000 fails though both sides are within 20000.
constexpr int kMaxSide = 20000;
// Each pixel costs the back buffer and the picture written, 4 bytes each: about 200 MB here.
constexpr long long kMaxPixels = 25'000'000;

// The whole text must be consumed: "12x" and "" fail, a leading '-' is accepted and '+' is not. A
// value too large for int fails with result_out_of_range.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// stod throws on text that is not a number or is out of range (e.g. "1e400"), and that is caught
// as false. Trailing characters fail the length check. isfinite rejects "inf" and "nan", which
// stod accepts.
bool ParseDouble(const std::string& text, double& value) {
    if (text.empty())
        return false;
    size_t used = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(value);
}

// Takes an optional '#' and exactly six hex digits, stored as written: "#A6CAF0" gives 0xA6CAF0,
// red in the high byte. A "0x" prefix or sign fails.
bool ParseColor(const std::string& text, std::uint32_t& value) {
    std::string_view digits = text;
    if (digits.starts_with('#'))
        digits.remove_prefix(1);
    if (digits.size() != 6)
        return false;
    unsigned int parsed = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 16);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return false;
    value = parsed;
    return true;
}

// Splits at the first 'x' or 'X': "800x600" gives 800 and 600. "x600" fails on the empty width,
// and "800x600x1" fails because "600x1" is not a whole number. Negative sides parse here and are
// refused by the caller.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height);
}

} // namespace

// Walks the arguments once. Mode flags go through setMode and value options take the next
// argument. The rules that join options are checked after the loop. The first problem sets error
// and returns nullopt.
std::optional<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& args,
                                                   std::string& error) {
    CommandLineOptions options;
    bool modeGiven = false;
    bool renderOptionGiven = false;
    bool outputGiven = false;
    std::vector<std::string> files;

    // Repeating the same mode, as in "--check --check", is allowed; only a different second mode
    // is refused.
    auto setMode = [&](RunMode mode, const std::string& name) {
        if (modeGiven && options.Mode != mode) {
            error = "only one of --check, --commands, --render, --trace and --count may be given (" +
                    name + ")";
            return false;
        }
        modeGiven = true;
        options.Mode = mode;
        return true;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Advances i, so the loop skips the value it took. A value that starts with '-' is taken
        // as it is: "--output -x" names the file "-x".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Help and version return at once, so later arguments are never examined: "kvirta --help
        // --bogus" still prints help.
        if (arg == "--help" || arg == "-h") {
            options.Mode = RunMode::Help;
            return options;
        } else if (arg == "--version") {
            options.Mode = RunMode::Version;
            return options;
        } else if (arg == "--check") {
            if (!setMode(RunMode::Check, arg))
                return std::nullopt;
        } else if (arg == "--commands") {
            if (!setMode(RunMode::Commands, arg))
                return std::nullopt;
        } else if (arg == "--render") {
            if (!setMode(RunMode::Render, arg))
                return std::nullopt;
        } else if (arg == "--trace") {
            if (!setMode(RunMode::Trace, arg))
                return std::nullopt;
        } else if (arg == "--count") {
            if (!setMode(RunMode::Count, arg))
                return std::nullopt;
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--exam") {
            options.Exam = true;
        } else if (arg == "--include-dir") {
            if (!value(v))
                return std::nullopt;
            options.IncludeDir = v;
        } else if (arg == "--output" || arg == "-o") {
            if (!value(v))
                return std::nullopt;
            if (v.empty()) {
                error = "--output needs a file name";
                return std::nullopt;
            }
            options.Output = v;
            outputGiven = true;
        } else if (arg == "--size") {
            if (!value(v))
                return std::nullopt;
            // Both sides must lie in 1..20000; "0x600" and "800x20001" are refused.
            if (!ParseSize(v, options.Width, options.Height) || options.Width < 1 ||
                options.Height < 1 || options.Width > kMaxSide || options.Height > kMaxSide) {
                error = "--size must be WxH with each side from 1 to " + std::to_string(kMaxSide) +
                        " pixels: " + v;
                return std::nullopt;
            }
            // Example: 6000x5000 is 30 000 000 pixels and is refused, though each side is within
            // range.
            if (static_cast<long long>(options.Width) * options.Height > kMaxPixels) {
                error = "--size must not exceed " + std::to_string(kMaxPixels) +
                        " pixels in all: " + v;
                return std::nullopt;
            }
            renderOptionGiven = true;
        } else if (arg == "--scale") {
            if (!value(v))
                return std::nullopt;
            if (!ParseDouble(v, options.Scale) || options.Scale <= 0 || options.Scale > 1e6) {
                error = "--scale must be a positive number: " + v;
                return std::nullopt;
            }
            renderOptionGiven = true;
        } else if (arg == "--pen-width") {
            if (!value(v))
                return std::nullopt;
            if (!ParseInt(v, options.PenWidth) || options.PenWidth < 0 ||
                options.PenWidth > 10000) {
                error = "--pen-width must be a whole number from 0 to 10000: " + v;
                return std::nullopt;
            }
            renderOptionGiven = true;
        } else if (arg == "--pen-color" || arg == "--background") {
            if (!value(v))
                return std::nullopt;
            // One branch serves both options; the reference picks the field the colour is written
            // into.
            std::uint32_t& target = arg == "--pen-color" ? options.PenColor : options.Background;
            if (!ParseColor(v, target)) {
                error = arg + " must be a colour written #RRGGBB: " + v;
                return std::nullopt;
            }
            renderOptionGiven = true;
        } else if (arg == "--format") {
            if (!value(v))
                return std::nullopt;
            if (v != "png" && v != "svg" && v != "pdf") {
                error = "--format must be png, svg or pdf: " + v;
                return std::nullopt;
            }
            options.Format = v;
            renderOptionGiven = true;
        } else if (arg == "--fit") {
            options.Fit = true;
            renderOptionGiven = true;
        } else if (arg == "--no-antialias") {
            options.Antialias = false;
            renderOptionGiven = true;
        } else if (arg == "--show-turtle") {
            options.ShowTurtle = true;
            renderOptionGiven = true;
        } else if (arg == "--timeout") {
            if (!value(v))
                return std::nullopt;
            if (!ParseDouble(v, options.TimeoutSeconds) || options.TimeoutSeconds <= 0 ||
                options.TimeoutSeconds > 1e7) {
                error = "--timeout must be a positive number of seconds: " + v;
                return std::nullopt;
            }
            renderOptionGiven = true;
        } else if (arg == "--") {
            // Everything after "--" is a file, even names that start with '-'.
            files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option: " + arg;
            return std::nullopt;
        } else {
            files.push_back(arg);
        }
    }

    // Window mode, the default when no mode flag is given, needs no file. Every other mode needs
    // exactly one.
    const bool headless = options.Mode != RunMode::Window;
    if (headless) {
        if (files.empty()) {
            error = "no program file given";
            return std::nullopt;
        }
        if (files.size() > 1) {
            error = "only one program file may be given";
            return std::nullopt;
        }
    }
    if (!files.empty())
        options.File = files.front(); // the window ignores further files
    // Only --render and --trace take drawing options. --timeout counts as one, so "--count
    // --timeout 5" is refused.
    const bool runs = options.Mode == RunMode::Render || options.Mode == RunMode::Trace;
    if (!runs && (renderOptionGiven || outputGiven)) {
        error = "drawing options need --render or --trace";
        return std::nullopt;
    }
    if (options.Json && options.Mode != RunMode::Count) {
        error = "--json needs --count";
        return std::nullopt;
    }
    // --trace may run without --output, but --render must have one.
    if (options.Mode == RunMode::Render && !outputGiven) {
        error = "--render needs --output FILE.png";
        return std::nullopt;
    }
    // Checked before any work: the folder must exist (a bare name is checked against "."), and the
    // path must not be a folder itself. The file need not exist yet: "out/pic.png" needs only the
    // folder "out".
    if (outputGiven) {
        namespace fs = std::filesystem;
        const fs::path out(options.Output);
        const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            error = "the output folder does not exist: " + folder.string();
            return std::nullopt;
        }
        if (fs::is_directory(out, ec)) {
            error = "the output names a folder: " + options.Output;
            return std::nullopt;
        }
    }
    return options;
}

std::string UsageText() {
    // Laid out the way help2man reads it: the manual page is made from this text.
    return "Usage: kvirta [FILE]\n"
           "  or:  kvirta --check FILE\n"
           "  or:  kvirta --commands FILE\n"
           "  or:  kvirta --render FILE --output OUT.png [OPTION]...\n"
           "  or:  kvirta --trace FILE [OPTION]...\n"
           "  or:  kvirta --count FILE [--json] [--exam]\n"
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
           "\n"
           "Options:\n"
           "  --exam                the program is written as exam tasks print it\n"
           "  --include-dir DIR     folder of included files (default: the folder of FILE)\n"
           "  -o, --output OUT.png  the picture to write\n"
           "  --format FORMAT       png, svg or pdf (default: from the output's extension,\n"
           "                        png for any other); svg and pdf are drawn as vectors\n"
           "  --fit                 scale and centre the whole picture into the size\n"
           "  --size WxH            picture size in pixels (default 800x600)\n"
           "  --scale F             scale of distances and line widths (default 1)\n"
           "  --pen-width N         line width (default 2)\n"
           "  --pen-color #RRGGBB   line colour (default #000000)\n"
           "  --background #RRGGBB  background colour (default #A6CAF0)\n"
           "  --no-antialias        draw without antialiasing\n"
           "  --show-turtle         draw the turtle over the finished picture\n"
           "  --timeout SECONDS     stop the run after this time (exit code 4)\n"
           "  -h, --help            print this help and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "Exit codes:\n"
           "  0  done\n"
           "  1  program rejected\n"
           "  2  usage or file error\n"
           "  3  run-time error, or a drawing that --count cannot count\n"
           "  4  stopped by the timeout\n";
}

// Ends in a newline, so callers print it as it is.
std::string VersionLine() { return "kvirta " + std::string(kVersionString) + "\n"; }

} // namespace kvirta
