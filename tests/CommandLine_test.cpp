// The command line: argument vectors and the options or the usage error they give.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "CommandLine.h"
#include "TempFolder.h"

namespace kvirta {

// The options in a failure message.
void PrintTo(const CommandLineOptions& o, std::ostream* out) {
    *out << "{mode " << static_cast<int>(o.Mode) << ", file '" << o.File << "', include '"
         << o.IncludeDir.value_or("(none)") << "', output '" << o.Output << "', " << o.Width
         << "x" << o.Height << ", scale " << o.Scale << ", pen " << o.PenWidth << " #" << std::hex
         << o.PenColor << " on #" << o.Background << std::dec << ", antialias " << o.Antialias
         << ", turtle " << o.ShowTurtle << ", timeout " << o.TimeoutSeconds << "}";
}

namespace {

using testing_support::NameBy;
using testing_support::TempFolder;

// Each entry is one parameterised test: an argument vector paired with either the options it
// should yield or the exact usage error it should produce, so each entry uses either Expect or
// Error and leaves the other unused.
struct Case {
    // Becomes the test's name through NameBy at the instantiation below.
    const char* Title;
    /// The arguments; "@" stands for an existing folder of the test.
    std::vector<std::string> Args;
    /// The options expected: the defaults as this changes them. Unused when an error is.
    std::function<void(CommandLineOptions&)> Expect;
    /// The usage error expected, "@" again standing for the folder; empty when none is.
    std::string Error;
};

// Puts the test's folder in place of every '@', so the table can name a real folder before that
// folder exists; for example "@/none/x.png" with folder "/t" gives "/t/none/x.png".
std::string Placed(std::string text, const std::string& folder) {
    // Resuming the search after the inserted text keeps an '@' inside the folder path from being
    // found again, which would otherwise loop forever.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        text.replace(at, 1, folder), at += folder.size();
    // The text is taken by value, so the table's own strings stay unchanged for the next case.
    return text;
}

// Changes nothing, so the expected options are exactly those of a default-constructed
// CommandLineOptions, the values pinned by the defaults test at the end.
const auto kDefaults = [](CommandLineOptions&) {};

// Options may come before or after the file, as in "Commands" and "CheckWithHints", so these cases
// also cover reading the arguments in any order.
const Case kCases[] = {
    // The window, with or without a file.
    {"NoArguments", {}, kDefaults, ""},
    {"FileForTheWindow", {"a.logo"}, [](auto& o) { o.File = "a.logo"; }, ""},
    {"FurtherFilesAreIgnoredByTheWindow", {"a.logo", "b.logo"}, [](auto& o) { o.File = "a.logo"; },
     ""},
    {"DashDashEndsTheOptions",
     {"--", "-x.logo"},
     [](auto& o) { o.File = "-x.logo"; },
     ""},
    {"ALoneDashIsAFile", {"-"}, [](auto& o) { o.File = "-"; }, ""},

    // Help and version end the reading.
    {"Help", {"--help", "--nonsense"}, [](auto& o) { o.Mode = RunMode::Help; }, ""},
    {"ShortHelp", {"-h"}, [](auto& o) { o.Mode = RunMode::Help; }, ""},
    {"HelpAfterAMode", {"--check", "--help"}, [](auto& o) { o.Mode = RunMode::Help; }, ""},
    {"Version", {"--version", "x", "y"}, [](auto& o) { o.Mode = RunMode::Version; }, ""},

    // Headless modes.
    {"Check", {"--check", "p.logo"}, [](auto& o) { o.Mode = RunMode::Check, o.File = "p.logo"; },
     ""},
    {"Commands",
     {"p.logo", "--commands", "--include-dir", "lib"},
     [](auto& o) { o.Mode = RunMode::Commands, o.File = "p.logo", o.IncludeDir = "lib"; },
     ""},
    {"EmptyIncludeDir",
     {"--check", "p.logo", "--include-dir", ""},
     [](auto& o) { o.Mode = RunMode::Check, o.File = "p.logo", o.IncludeDir = ""; },
     ""},
    {"CheckWithHints",
     {"--hints", "--check", "p.logo"},
     [](auto& o) { o.Mode = RunMode::Check, o.File = "p.logo", o.Hints = true; },
     ""},
    {"SameModeTwice",
     {"--check", "--check", "p.logo"},
     [](auto& o) { o.Mode = RunMode::Check, o.File = "p.logo"; },
     ""},
    {"RenderWithEveryOption",
     {"--render", "p.logo", "-o", "@/out.png", "--size", "640X480", "--scale", "2.5",
      "--pen-width", "0", "--pen-color", "#FF8000", "--background", "00ff00", "--no-antialias",
      "--show-turtle", "--timeout", "0.5"},
     [](auto& o) {
         // The comma operator chains the assignments into one statement; "@/out.png" is left as
         // written here because the test body runs Placed on Output after calling Expect.
         o.Mode = RunMode::Render, o.File = "p.logo", o.Output = "@/out.png";
         // A pen width of 0 is accepted even though each side of --size must be at least 1.
         o.Width = 640, o.Height = 480, o.Scale = 2.5, o.PenWidth = 0;
         // Both "#FF8000" and "00ff00" are accepted, so the '#' is optional and the hex digits may
         // be either case; "640X480" above likewise shows an upper-case X being read.
         o.PenColor = 0xFF8000, o.Background = 0x00FF00, o.Antialias = false;
         // Half a second is accepted; only values that are not positive, or not a number, are
         // rejected for --timeout.
         o.ShowTurtle = true, o.TimeoutSeconds = 0.5;
     },
     ""},
    {"TraceWithoutOutput",
     {"--trace", "p.logo", "--size", "1x20000"},
     [](auto& o) { o.Mode = RunMode::Trace, o.File = "p.logo", o.Width = 1, o.Height = 20000; },
     ""},
    {"CountWithTimeout",
     {"--count", "p.logo", "--timeout", "2", "--json"},
     [](auto& o) {
         // --json is accepted with --count, and the whole number "2" is read as a timeout of 2
         // seconds.
         o.Mode = RunMode::Count, o.File = "p.logo", o.TimeoutSeconds = 2, o.Json = true;
     },
     ""},
    {"OutputInTheCurrentFolder",
     {"--render", "p.logo", "--output", "out.png"},
     [](auto& o) { o.Mode = RunMode::Render, o.File = "p.logo", o.Output = "out.png"; },
     ""},

    // Usage errors.
    {"UnknownOption", {"--frobnicate"}, nullptr, "unknown option: --frobnicate"},
    {"HintsForTheWindow", {"--hints", "p.logo"}, nullptr,
     "--hints needs --check, --commands, --render, --trace or --count"},
    {"TwoModes",
     {"--check", "--render", "p.logo"},
     nullptr,
     "only one of --check, --commands, --render, --trace, --count, --compare and --gallery may "
     "be given "
     "(--render)"},
    {"MissingValue", {"--check", "p.logo", "--include-dir"}, nullptr,
     "option --include-dir needs a value"},
    {"MissingShortValue", {"--render", "p.logo", "-o"}, nullptr, "option -o needs a value"},
    {"NoFile", {"--check"}, nullptr, "no program file given"},
    {"TwoFiles", {"--trace", "a.logo", "b.logo"}, nullptr, "only one program file may be given"},
    {"DrawingOptionWithoutRun", {"--check", "p.logo", "--size", "10x10"}, nullptr,
     "drawing options need --render or --trace"},
    {"DrawingFlagForTheWindow", {"--no-antialias"}, nullptr,
     "drawing options need --render or --trace"},
    {"OutputWithoutRun", {"-o", "@/x.png", "p.logo"}, nullptr,
     "drawing options need --render or --trace"},
    {"RenderWithoutOutput", {"--render", "p.logo"}, nullptr, "--render needs --output FILE.png"},
    {"EmptyOutput", {"--render", "p.logo", "--output", ""}, nullptr, "--output needs a file name"},
    {"OutputInAMissingFolder", {"--render", "p.logo", "-o", "@/none/x.png"}, nullptr,
     "the output folder does not exist: @/none"},
    {"OutputIsAFolder", {"--render", "p.logo", "-o", "@"}, nullptr, "the output names a folder: @"},
    {"SizeWithoutX", {"--trace", "p.logo", "--size", "640"}, nullptr,
     "--size must be WxH with each side from 1 to 20000 pixels: 640"},
    {"SizeTooLarge", {"--trace", "p.logo", "--size", "20001x1"}, nullptr,
     "--size must be WxH with each side from 1 to 20000 pixels: 20001x1"},
    {"SizeZero", {"--trace", "p.logo", "--size", "0x10"}, nullptr,
     "--size must be WxH with each side from 1 to 20000 pixels: 0x10"},
    {"ScaleNotANumber", {"--trace", "p.logo", "--scale", "2x"}, nullptr,
     "--scale must be a number from 0.000001 to 1000000: 2x"},
    {"ScaleNegative", {"--trace", "p.logo", "--scale", "-1"}, nullptr,
     "--scale must be a number from 0.000001 to 1000000: -1"},
    {"ScaleInfinite", {"--trace", "p.logo", "--scale", "inf"}, nullptr,
     "--scale must be a number from 0.000001 to 1000000: inf"},
    {"ScaleTooLarge", {"--trace", "p.logo", "--scale", "1000000.1"}, nullptr,
     "--scale must be a number from 0.000001 to 1000000: 1000000.1"},
    {"ScaleTooSmall", {"--trace", "p.logo", "--scale", "1e-320"}, nullptr,
     "--scale must be a number from 0.000001 to 1000000: 1e-320"},
    {"ScaleBelowTheLeast", {"--trace", "p.logo", "--scale", "0.0000009"}, nullptr,
     "--scale must be a number from 0.000001 to 1000000: 0.0000009"},
    {"PenWidthTooLarge", {"--trace", "p.logo", "--pen-width", "10001"}, nullptr,
     "--pen-width must be a whole number from 0 to 10000: 10001"},
    {"PenWidthFraction", {"--trace", "p.logo", "--pen-width", "1.5"}, nullptr,
     "--pen-width must be a whole number from 0 to 10000: 1.5"},
    {"PenColourShort", {"--trace", "p.logo", "--pen-color", "#FFF"}, nullptr,
     "--pen-color must be a colour written #RRGGBB: #FFF"},
    {"BackgroundNotHex", {"--trace", "p.logo", "--background", "#GG0000"}, nullptr,
     "--background must be a colour written #RRGGBB: #GG0000"},
    {"TimeoutZero", {"--trace", "p.logo", "--timeout", "0"}, nullptr,
     "--timeout must be a positive number of seconds: 0"},
    {"TimeoutWithCheck", {"--check", "p.logo", "--timeout", "1"}, nullptr,
     "--timeout needs --render, --trace, --count, --compare or --gallery"},
    {"TimeoutNaN", {"--trace", "p.logo", "--timeout", "nan"}, nullptr,
     "--timeout must be a positive number of seconds: nan"},

    // The class's folder as one page.
    {"Gallery",
     {"--gallery", "class", "--output", "@/class.html"},
     [](auto& o) { o.Mode = RunMode::Gallery, o.File = "class", o.Output = "@/class.html"; },
     ""},
    {"GalleryWithEverything",
     {"--gallery", "class", "-o", "@/p.html", "--reference", "r.logo", "--exam", "--timeout",
      "2.5", "-j", "3", "--include-dir", "lib"},
     [](auto& o) {
         // "-j" sets Jobs in the same way "--jobs" does, and --include-dir, --exam and --timeout
         // are all allowed together with --gallery.
         o.Mode = RunMode::Gallery, o.File = "class", o.Output = "@/p.html", o.Reference = "r.logo",
         o.Exam = true, o.TimeoutSeconds = 2.5, o.Jobs = 3, o.IncludeDir = "lib";
     },
     ""},
    {"GalleryWithoutAFolder", {"--gallery", "--output", "@/p.html"}, nullptr,
     "--gallery needs a folder"},
    {"GalleryOfTwoFolders", {"--gallery", "a", "b", "--output", "@/p.html"}, nullptr,
     "only one folder may be given"},
    {"GalleryWithoutOutput", {"--gallery", "class"}, nullptr, "--gallery needs --output PAGE.html"},
    {"GalleryWithADrawingOption", {"--gallery", "class", "-o", "@/p.html", "--fit"}, nullptr,
     "drawing options need --render or --trace"},
    {"GalleryAndRender", {"--gallery", "class", "--render"}, nullptr,
     "only one of --check, --commands, --render, --trace, --count, --compare and --gallery may "
     "be given (--render)"},
    {"ReferenceWithoutGallery", {"--render", "p.logo", "-o", "@/p.png", "--reference", "r.logo"},
     nullptr, "--reference and --jobs need --gallery"},
    {"JobsWithoutGallery", {"--check", "p.logo", "--jobs", "2"}, nullptr,
     "--reference and --jobs need --gallery"},
    {"EmptyReference", {"--gallery", "c", "-o", "@/p.html", "--reference", ""}, nullptr,
     "--reference needs a program file"},
    {"JobsZero", {"--gallery", "c", "-o", "@/p.html", "--jobs", "0"}, nullptr,
     "--jobs must be a whole number from 1 to 256: 0"},
    {"JobsTooMany", {"--gallery", "c", "-o", "@/p.html", "--jobs", "257"}, nullptr,
     "--jobs must be a whole number from 1 to 256: 257"},
    {"JobsNotANumber", {"--gallery", "c", "-o", "@/p.html", "--jobs", "all"}, nullptr,
     "--jobs must be a whole number from 1 to 256: all"},
    {"GalleryOutputInAMissingFolder", {"--gallery", "c", "-o", "@/no/p.html"}, nullptr,
     "the output folder does not exist: @/no"},
    {"TimeoutNaN", {"--trace", "p.logo", "--timeout", "nan"}, nullptr,
     "--timeout must be a positive number of seconds: nan"},

    // The comparison of two drawings.
    {"Compare",
     {"--compare", "pupil.logo", "model.logo", "--tolerance", "0.5", "--style", "--anywhere",
      "--json", "--timeout", "3", "--output", "diff.svg", "--exam"},
     [](auto& o) {
         // The first file after --compare becomes File and the second becomes Reference, the same
         // field --reference fills for --gallery.
         o.Mode = RunMode::Compare, o.File = "pupil.logo", o.Reference = "model.logo",
         o.Tolerance = 0.5, o.Style = true, o.Anywhere = true, o.Json = true,
         o.TimeoutSeconds = 3, o.Output = "diff.svg", o.Exam = true;
     },
     ""},
    {"CompareWithZeroTolerance", {"--compare", "a.logo", "b.logo", "--tolerance", "0"},
     [](auto& o) {
         // A tolerance of exactly 0 is valid, unlike a --timeout of 0, which the table rejects.
         o.Mode = RunMode::Compare, o.File = "a.logo", o.Reference = "b.logo", o.Tolerance = 0;
     },
     ""},
    {"CompareOneFile", {"--compare", "a.logo"}, nullptr,
     "--compare needs two program files: the pupil's and the reference"},
    {"CompareThreeFiles", {"--compare", "a.logo", "b.logo", "c.logo"}, nullptr,
     "--compare needs two program files: the pupil's and the reference"},
    {"CompareWithADrawingOption", {"--compare", "a.logo", "b.logo", "--fit"}, nullptr,
     "--compare takes no drawing options but --output"},
    {"ToleranceNegative", {"--compare", "a.logo", "b.logo", "--tolerance", "-0.1"}, nullptr,
     "--tolerance must be a number of steps from 0 to 1000000: -0.1"},
    {"ToleranceNaN", {"--compare", "a.logo", "b.logo", "--tolerance", "nan"}, nullptr,
     "--tolerance must be a number of steps from 0 to 1000000: nan"},
    {"StyleWithoutCompare", {"--count", "a.logo", "--style"}, nullptr,
     "--tolerance, --style and --anywhere need --compare"},
    {"JsonWithRender", {"--render", "a.logo", "-o", "x.png", "--json"}, nullptr,
     "--json needs --count or --compare"},
};

// Has no members; it only gives the parameterised suite its name and the Case type its tests
// receive.
class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, GivesTheOptionsOrTheError) {
    // A new folder for each case, so "@" names a folder that exists; "OutputIsAFolder" and
    // "OutputInAMissingFolder" depend on this when the parser checks the output path.
    const TempFolder folder;
    const std::string at = folder.Path().string();
    const Case& c = GetParam();
    // Works on a copy, so the shared table is never written to.
    std::vector<std::string> args;
    for (const std::string& arg : c.Args)
        args.push_back(Placed(arg, at));

    std::string error;
    // The parser returns no value on a usage error and reports the message through the error
    // argument.
    const auto options = ParseCommandLine(args, error);
    // A non-empty Error chooses the failure branch; in those cases Expect is nullptr, so returning
    // early also keeps the null std::function from being called.
    if (!c.Error.empty()) {
        EXPECT_FALSE(options.has_value());
        // The expected message is placed too, because some errors quote the folder, such as "the
        // output names a folder: @".
        EXPECT_EQ(error, Placed(c.Error, at));
        return;
    }
    // ASSERT stops the test before *options is dereferenced, and the parser's error is printed to
    // explain an unexpected failure.
    ASSERT_TRUE(options.has_value()) << error;
    CommandLineOptions expected;
    // Applies the case's changes on top of the defaults, so each entry lists only the fields that
    // differ from them.
    c.Expect(expected);
    // Only Output is placed, because it is the only expected field in the table written with '@'.
    expected.Output = Placed(expected.Output, at);
    // Compares every field at once with CommandLineOptions' equality; when they differ, googletest
    // finds PrintTo in this namespace by argument-dependent lookup and prints both sides with it.
    EXPECT_EQ(*options, expected);
}

// ValuesIn runs GivesTheOptionsOrTheError once for each entry in kCases.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(kCases), NameBy<&Case::Title>());

// Pins the default values that every table case relies on through kDefaults, so a change to a
// default shows up here by name rather than as many table failures.
TEST(CommandLineDefaults, AreTheWindowsAndThePicturesOwn) {
    const CommandLineOptions options;
    // With no mode option the program runs in Window mode, as "NoArguments" expects.
    EXPECT_EQ(options.Mode, RunMode::Window);
    EXPECT_EQ(options.Width, 800);
    EXPECT_EQ(options.Height, 600);
    // The default pen width is 2, which "RenderWithEveryOption" overrides with 0.
    EXPECT_EQ(options.PenWidth, 2);
    EXPECT_EQ(options.PenColor, 0x000000u);
    // A background of #RRGGBB form packed into one unsigned value, the same form --background is
    // parsed into.
    EXPECT_EQ(options.Background, 0xA6CAF0u);
    EXPECT_TRUE(options.Antialias);
    // IncludeDir is absent by default, which is distinct from the empty string that
    // "EmptyIncludeDir" expects.
    EXPECT_FALSE(options.IncludeDir.has_value());
}

} // namespace
} // namespace kvirta
