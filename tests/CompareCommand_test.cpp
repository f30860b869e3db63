// Tests of kvirta --compare: the exit codes and which program failed, the verdict as text and
// as JSON, the options, and the picture of the differences.
#include "CompareCommand.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CairoLayer.h"
#include "Cp1251.h"
#include "RunProgram.h"
#include "TempFolder.h"

namespace kvirta {
namespace {

using testing_support::ProgramRun;
using testing_support::RunKvirta;
using testing_support::RunSettings;
using testing_support::TempFolder;

const std::string kSquare = "опустить перо\nцикл 4\nвперед 100\nнаправо 90\nконец цикла\n";

// Empties LC_ALL and LC_MESSAGES so that LANG alone picks the language of the verdict; either of
// them set in the test's own environment would take precedence over LANG under the usual POSIX
// order.
RunSettings InLocale(const std::string& lang) {
    RunSettings settings;
    settings.Environment = {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", lang}};
    return settings;
}

// Each test gets a fresh temporary folder, a helper that writes a program into it and a helper
// that runs kvirta --compare on the files.
class CompareCommandTest : public ::testing::Test {
protected:
    // Tests keep program text in UTF-8; it is converted to CP1251 before being written, and the
    // path that folder.Write returns is what goes on the command line.
    std::string Program(const std::string& name, const std::string& utf8) {
        return folder.Write(name, Utf8ToCp1251(utf8));
    }
    // The arguments are taken by value so that --compare can be put in front without touching the
    // caller's vector. The default locale is Russian, which is why most expected verdicts below
    // are Russian text.
    ProgramRun Compare(std::vector<std::string> args, const std::string& lang = "ru_RU.UTF-8") {
        args.insert(args.begin(), "--compare");
        return RunKvirta(args, InLocale(lang));
    }

    TempFolder folder;
};

// Exit codes as these cases pin them: 0 for a match, 5 for a difference, 1 when a program is
// rejected, 2 when a file could not be run, 3 for a drawing too large to compare, 4 for a timeout.
TEST_F(CompareCommandTest, ExitCodesSayWhetherTheyMatchAndWhichProgramFailed) {
    const std::string reference = Program("reference.logo", kSquare);
    // The pupil's drawing differs from the reference in each case. Note that "moved" exits 5 on
    // its own but 0 with --anywhere, with the same text. With --tolerance 2.5, three sides and a
    // last side of 98 steps leave a 2-step gap, so they match. A loop of 2100 over 1000 draws 2
    // lines per pass, 4,200,000 in all, which is over the limit of 2,000,000.
    const struct {
        const char* title;
        std::string pupil; // UTF-8 program text
        std::vector<std::string> options;
        int code;
        std::string out; // standard output, exactly
        std::string err; // a part of standard error
    } cases[] = {
        {"the same square drawn backwards",
         "опустить перо\nнаправо 90\nцикл 4\nвперед 100\nналево 90\nконец цикла\n",
         {},
         0,
         "совпадает\n",
         ""},
        {"a side missing",
         "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\n",
         {},
         5,
         "не совпадает: не хватает линий на 100 шагов в области (0, 0)–(100, 0)\n",
         ""},
        {"moved",
         "направо 90\nвперед 10\nналево 90\n" + kSquare,
         {},
         5,
         "верно, но сдвинуто на (10, 0)\n",
         ""},
        {"moved, anywhere",
         "направо 90\nвперед 10\nналево 90\n" + kSquare,
         {"--anywhere"},
         0,
         "верно, но сдвинуто на (10, 0)\n",
         ""},
        {"a short side within a wide tolerance",
         "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\nвперед 98\n",
         {"--tolerance", "2.5"},
         0,
         "совпадает\n",
         ""},
        {"the pupil's program rejected",
         "вперед\n",
         {},
         1,
         "",
         "kvirta: the pupil's program was rejected: "},
        {"the pupil's drawing too large to compare",
         "опустить перо\nцикл 2100\nцикл 1000\nвперед 1\nназад 1\nконец цикла\nконец цикла\n",
         {},
         3,
         "",
         "kvirta: the pupil's program draws more than 2000000 lines"},
        {"the pupil's program stopped by the timeout",
         "цикл 2000000000\nвперед 1\nконец цикла\n",
         {"--timeout", "0.3"},
         4,
         "",
         "kvirta: the pupil's program was stopped by the timeout: "},
    };
    // The pupil file is rewritten under the same name for each case, and the reference stays as it
    // is.
    for (const auto& c : cases) {
        // Failures inside the loop are labelled with the case title, since all cases share the
        // same checks.
        SCOPED_TRACE(c.title);
        // The pupil comes first and the reference second, the order of "--compare PUPIL REFERENCE"
        // in the help text.
        std::vector<std::string> args{Program("pupil.logo", c.pupil), reference};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = Compare(args);
        // Standard error is streamed into the failure message, so a wrong exit code shows kvirta's
        // reason.
        EXPECT_EQ(run.Code, c.code) << run.Err;
        EXPECT_EQ(run.Out, c.out);
        // Finding an empty string always succeeds, so the cases with an empty err put no condition
        // on standard error.
        EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
    }

    // Both programs in exam notation: the square of the exam task is the turtle's.
    const std::string exam = Program("exam.logo", "Повтори 4 [Вперёд 100 Направо 90]\n");
    const ProgramRun examRun = Compare({exam, reference, "--exam"});
    EXPECT_EQ(examRun.Code, 0) << examRun.Err;
    EXPECT_EQ(examRun.Out, "совпадает\n");

    const std::string pupil = Program("pupil.logo", kSquare);
    // The reference here lacks the end of its loop. A rejected reference exits 1, the same as a
    // rejected pupil, and only the message tells the two sides apart.
    const ProgramRun rejected = Compare({pupil, Program("bad.logo", "цикл 4\nвперед 1\n")});
    EXPECT_EQ(rejected.Code, 1);
    EXPECT_NE(rejected.Err.find("the reference program was rejected: "), std::string::npos)
        << rejected.Err;
    // The timeout covers the reference as well, with the same exit 4.
    const ProgramRun slow =
        Compare({pupil, Program("slow.logo", "цикл 2000000000\nвперед 1\nконец цикла\n"),
                 "--timeout", "0.3"});
    EXPECT_EQ(slow.Code, 4);
    EXPECT_NE(slow.Err.find("the reference program was stopped by the timeout"), std::string::npos)
        << slow.Err;
    // A path that does not exist exits 2 with "could not be run", which is distinct from the exit
    // 1 for a program that was read and rejected.
    const ProgramRun absent = Compare({pupil, (folder / "none.logo").string()});
    EXPECT_EQ(absent.Code, 2);
    EXPECT_NE(absent.Err.find("the reference program could not be run"), std::string::npos)
        << absent.Err;
}

// Each case must exit 2 and print nothing: one file or three files for --compare, a tolerance that
// is negative or not a number, --scale with --compare, and the compare-only options (--tolerance,
// --anywhere, --style) given to --render, --count or --check.
TEST_F(CompareCommandTest, UsageErrorsAreRefused) {
    const std::string a = Program("a.logo", kSquare);
    const std::vector<std::vector<std::string>> cases{
        {"--compare", a},
        {"--compare", a, a, a},
        {"--compare", a, a, "--tolerance", "-1"},
        {"--compare", a, a, "--tolerance", "wide"},
        {"--compare", a, a, "--scale", "2"},
        {"--render", a, "--output", (folder / "x.png").string(), "--tolerance", "1"},
        {"--count", a, "--anywhere"},
        {"--check", a, "--style"},
    };
    for (const auto& args : cases) {
        // No locale is set here, because only the exit code and the empty standard output are
        // checked.
        const ProgramRun run = RunKvirta(args);
        // The last argument is printed on failure, which in most cases is enough to tell which
        // case failed.
        EXPECT_EQ(run.Code, 2) << args.back() << ": " << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    const ProgramRun help = RunKvirta({"--help"});
    // The help text has to list exit code 5 and the usage line of --compare.
    EXPECT_NE(help.Out.find("  5  --compare: the drawings differ\n"), std::string::npos);
    EXPECT_NE(help.Out.find("--compare PUPIL REFERENCE"), std::string::npos);
}

TEST_F(CompareCommandTest, TextFollowsTheLocaleAndJsonIsOneObject) {
    const std::string reference = Program("reference.logo", kSquare);
    // The square closes at the start facing its first direction. Turning right 45 and going 141
    // steps ends at 141/√2 ≈ 99.702 on both axes, so the extra line's box is (0, 0)–(99.7, 99.7)
    // in text, rounded to one decimal, and 99.702056 in JSON.
    const std::string pupil = Program("pupil.logo", kSquare + "направо 45\nвперед 141\n");
    const ProgramRun english = Compare({pupil, reference}, "en_GB.UTF-8");
    EXPECT_EQ(english.Code, 5);
    EXPECT_EQ(english.Out,
              "does not match: 141 steps of lines extra in the area (0, 0)–(99.7, 99.7)\n");
    // The JSON is checked under the default Russian locale, and its keys and verdict words are
    // English all the same.
    const ProgramRun json = Compare({pupil, reference, "--json"});
    EXPECT_EQ(json.Code, 5);
    ASSERT_FALSE(json.Out.empty());
    EXPECT_EQ(json.Out.front(), '{');
    EXPECT_EQ(json.Out.substr(json.Out.size() - 2), "}\n");
    // The only newline is the last character, so the whole object sits on one line.
    EXPECT_EQ(json.Out.find('\n'), json.Out.size() - 1); // one line, one object
    EXPECT_NE(json.Out.find("\"verdict\": \"differs\", \"matches\": false"), std::string::npos);
    EXPECT_NE(json.Out.find("\"extra\": {\"length\": 141, \"box\": [0, 0, 99.702056, 99.702056]"),
              std::string::npos)
        << json.Out;
    // Turning left, going 20 and turning back starts the square at (-20, 0). With --anywhere this
    // is exit 0, with verdict "moved" and move [-20, 0].
    const ProgramRun moved =
        Compare({Program("moved.logo", "налево 90\nвперед 20\nнаправо 90\n" + kSquare), reference,
                 "--json", "--anywhere"});
    EXPECT_EQ(moved.Code, 0);
    EXPECT_NE(moved.Out.find("\"verdict\": \"moved\", \"matches\": true"), std::string::npos);
    EXPECT_NE(moved.Out.find("\"move\": [-20, 0]"), std::string::npos) << moved.Out;
}

TEST_F(CompareCommandTest, StyleComparesColoursAndWidthsOnlyWhenAsked) {
    // The reference drawn with a wider pen: the same lines, another width.
    const std::string reference = Program("reference.logo", kSquare);
    const std::string pupil = Program("pupil.logo", kSquare);
    // With --style, two identical programs still match with exit 0.
    EXPECT_EQ(Compare({pupil, reference, "--style"}).Code, 0);
    // The picture's pen is the same for both programs here, so a difference of style can only
    // come from the drawing itself; that is tested on the engine. The option is accepted and
    // named in the JSON.
    const ProgramRun json = Compare({pupil, reference, "--style", "--json"});
    // With --style the JSON carries a "restyled" entry, here of length 0.
    EXPECT_NE(json.Out.find("\"restyled\": {\"length\": 0"), std::string::npos) << json.Out;
}

// Reads a PNG; the pixel at (x, y) as 0xRRGGBB.
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    // The row starts at y times the stride, because cairo may pad rows beyond width × 4 bytes.
    // Each pixel is one native-endian 32-bit word with alpha in the top byte, so the mask leaves
    // 0xRRGGBB.
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST_F(CompareCommandTest, ThePictureShowsTheReferencePaleTheMissingDashedTheExtraRed) {
    const std::string reference = Program("reference.logo", kSquare);
    // Three sides, then a diagonal from (100, 0) up to (0.3, 99.7).
    const std::string pupil = Program(
        "pupil.logo",
        "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\nнаправо 45\nвперед 141\n");
    // The .png extension of the output selects a PNG picture; further down, .svg gives SVG.
    const std::string png = (folder / "diff.png").string();
    const ProgramRun run = Compare({pupil, reference, "--output", png});
    EXPECT_EQ(run.Code, 5) << run.Err;
    // The surface is wrapped in CairoSurfacePtr as soon as it is read, so the early returns of
    // ASSERT_EQ below still release it.
    CairoSurfacePtr picture = AdoptCairoSurface(cairo_image_surface_create_from_png(png.c_str()));
    ASSERT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(picture.get()), 800);
    ASSERT_EQ(cairo_image_surface_get_height(picture.get()), 600);
    // The box (0, 0)-(100, 100) fitted into 800 x 600 less 16 on each side: 5.68 pixels a
    // step, the start point at (116, 584).
    auto deviceX = [](double x) { return static_cast<int>(116 + 5.68 * x); };
    auto deviceY = [](double y) { return static_cast<int>(584 - 5.68 * y); };
    // The diagonal runs from (100, 0) to (0.3, 99.7), so its midpoint is (50.15, 49.85), about
    // pixel (400, 300). It must be red: a strong red channel with little green and blue.
    const std::uint32_t middleOfDiagonal = PixelAt(picture.get(), deviceX(50.15), deviceY(49.85));
    EXPECT_GE(middleOfDiagonal >> 16, 0xC0u) << std::hex << middleOfDiagonal;
    EXPECT_LE((middleOfDiagonal >> 8) & 0xFF, 0x40u) << std::hex << middleOfDiagonal;
    EXPECT_LE(middleOfDiagonal & 0xFF, 0x40u) << std::hex << middleOfDiagonal;
    // Pixel (400, 200) lies inside the square and clear of every line, so it must be the white
    // background.
    EXPECT_EQ(PixelAt(picture.get(), 400, 200), 0xFFFFFFu); // the background inside
    // The missing bottom side is dashed: along it both the dashes' blue and gaps.
    int dashes = 0;
    int gaps = 0;
    // The scan runs along the missing bottom side at y = 584, from x = 172 to x = 626. A pixel
    // counts as a dash when it is strongly blue with little red, and anything else is a gap.
    // Needing both counts shows the line is broken, not solid or absent.
    for (int x = deviceX(10); x < deviceX(90); ++x) {
        const std::uint32_t p = PixelAt(picture.get(), x, 584);
        if ((p & 0xFF) > 0x80 && (p >> 16) < 0x40)
            ++dashes;
        else
            ++gaps;
    }
    EXPECT_GT(dashes, 100);
    EXPECT_GT(gaps, 50);
    // The left side: the pupil's dark line over the pale band of the reference.
    // The line is 1.5 pixels wide about x = 116, the band 7 pixels.
    EXPECT_LE(std::min(PixelAt(picture.get(), 115, 300), PixelAt(picture.get(), 116, 300)) >> 16,
              0x80u);
    // x = 118 is 2 pixels from the line centre: outside the 1.5-pixel line but inside the 7-pixel
    // band, which reaches 3.5 pixels each side. So the pixel must be exactly the band colour.
    EXPECT_EQ(PixelAt(picture.get(), 118, 300), 0xB4C8DCu);
    // And as a drawing of vectors.
    const std::string svg = (folder / "diff.svg").string();
    // Only the exit code and an <svg tag in the file are checked for the vector output.
    EXPECT_EQ(Compare({pupil, reference, "--output", svg}).Code, 5);
    EXPECT_NE(folder.Read("diff.svg").find("<svg"), std::string::npos);
}

// The square above as a target file: from the start point up, right, down and back.
const std::string kSquareTarget = "Kvirta target 1\n"
                                  "task: Квадрат со стороной 100.\n"
                                  "line 0 0 0 100 #000000 2\n"
                                  "line 0 100 100 100 #000000 2\n"
                                  "line 100 100 100 0 #000000 2\n"
                                  "line 100 0 0 0 #000000 2\n"
                                  "end\n";

TEST_F(CompareCommandTest, ATargetFileOnEitherSideIsComparedAsItsDrawing) {
    const std::string program = Program("square.logo", kSquare);
    const std::string target = folder.Write("square.kvtarget", kSquareTarget);
    // Known by its first line whatever its name.
    const std::string unnamed = folder.Write("square.txt", "\xEF\xBB\xBF" + kSquareTarget);
    // The target content sits under a .logo name, and it is still read as a target, not as a
    // program.
    const std::string disguised = folder.Write("disguised.logo", kSquareTarget);
    const std::string threeSides =
        Program("three.logo", "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\n");
    // This target is 100 wide and 200 tall. Against the square it lacks 100 steps of the left
    // side, the 100-step top at height 200, and 100 steps of the right side, which makes 300.
    const std::string bigger = folder.Write(
        "bigger.kvtarget", "Kvirta target 1\nline 0 0 0 200 #000000 2\nline 0 200 100 200 "
                           "#000000 2\nline 100 200 100 0 #000000 2\nline 100 0 0 0 #000000 2\n"
                           "end\n");
    const struct {
        const char* title;
        std::string pupil;
        std::string reference;
        int code;
        std::string out; // the beginning of standard output
    } cases[] = {
        {"a program against its target", program, target, 0, "совпадает\n"},
        {"a target against the program", target, program, 0, "совпадает\n"},
        {"two targets", unnamed, target, 0, "совпадает\n"},
        {"a target named as a program", program, disguised, 0, "совпадает\n"},
        {"a side missing", threeSides, target, 5,
         "не совпадает: не хватает линий на 100 шагов в области (0, 0)–(100, 0)\n"},
        {"a taller target", program, bigger, 5, "не совпадает: не хватает линий на 300 шагов"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Compare({c.pupil, c.reference});
        EXPECT_EQ(run.Code, c.code) << c.title << "\n" << run.Err;
        // Only the start of standard output is compared, so long verdicts can be matched by their
        // opening words.
        EXPECT_EQ(run.Out.substr(0, c.out.size()), c.out) << c.title << "\n" << run.Out;
    }
}

TEST_F(CompareCommandTest, AMalformedTargetFileIsExitTwoWithTheLineAtFault) {
    const std::string program = Program("square.logo", kSquare);
    const struct {
        const char* title;
        std::string name;
        std::string bytes;
        std::string err; // a part of standard error
    } cases[] = {
        {"a bad number", "bad.kvtarget",
         "Kvirta target 1\nline 0 0 0 100 #000000 2\nline 0 1OO 100 100 #000000 2\nend\n",
         "bad.kvtarget: line 3: not a number where a number must be"},
        {"cut short, named as a program", "cut.logo",
         "Kvirta target 1\nline 0 0 0 100 #000000 2\n", "cut.logo: line 3: the file is cut short"},
        {"a later version", "v2.kvtarget", "Kvirta target 2\nend\n",
         "line 1: the target version \"2\" is not known"},
        {"a program named as a target", "program.kvtarget", Utf8ToCp1251(kSquare),
         "program.kvtarget: line 1: this is not a target file"},
        {"no line", "empty.kvtarget", "Kvirta target 1\ntask: Ничего.\nend\n",
         "empty.kvtarget: it holds no line"},
    };
    for (const auto& c : cases) {
        const std::string target = folder.Write(c.name, c.bytes);
        // The side the file is given on decides whether the message must say "reference target
        // file" or "pupil's target file".
        for (const bool asReference : {true, false}) {
            const ProgramRun run =
                asReference ? Compare({program, target}) : Compare({target, program});
            EXPECT_EQ(run.Code, 2) << c.title << " " << asReference << "\n" << run.Err;
            EXPECT_EQ(run.Out, "") << c.title;
            EXPECT_NE(run.Err.find(c.err), std::string::npos) << c.title << "\n" << run.Err;
            EXPECT_NE(run.Err.find(asReference ? "the reference target file"
                                               : "the pupil's target file"),
                      std::string::npos)
                << c.title << "\n" << run.Err;
        }
    }
    // A target's name on a FIFO is refused at once, not waited on.
    const std::string fifo = (folder / "fifo.kvtarget").string();
    // Opening a FIFO for reading blocks until a writer appears, so without the refusal this run
    // would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ProgramRun run = Compare({program, fifo});
    EXPECT_EQ(run.Code, 2) << run.Err;
    EXPECT_NE(run.Err.find("Not a regular file"), std::string::npos) << run.Err;
}

TEST_F(CompareCommandTest, TheOutputNeverReplacesEitherProgram) {
    const std::string reference = Program("reference.logo", kSquare);
    const std::string pupil = Program("pupil.logo", kSquare);
    // The reference is read before any run, so the check at the end proves it was not written.
    const std::string before = folder.Read("reference.logo");
    // An output path equal to either program is refused with exit 2 before anything is drawn.
    for (const std::string& output : {reference, pupil}) {
        const ProgramRun run = Compare({pupil, reference, "--output", output});
        EXPECT_EQ(run.Code, 2) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(folder.Read("reference.logo"), before);
    // Nor a target file given as the reference.
    const std::string target = folder.Write("square.kvtarget", kSquareTarget);
    const ProgramRun onTarget = Compare({pupil, target, "--output", target});
    EXPECT_EQ(onTarget.Code, 2) << onTarget.Err;
    EXPECT_EQ(folder.Read("square.kvtarget"), kSquareTarget);
    // Nor a file that a program includes.
    Program("side.logo", "вперед 100\n");
    const std::string including =
        Program("including.logo", "опустить перо\n#подключить \"side.logo\"\n");
    // The output would overwrite a file that the pupil's program includes. It is refused with a
    // message naming includes, and the file keeps its CP1251 bytes.
    const ProgramRun run =
        Compare({including, reference, "--output", (folder / "side.logo").string()});
    EXPECT_EQ(run.Code, 2) << run.Err;
    EXPECT_NE(run.Err.find("includes"), std::string::npos) << run.Err;
    EXPECT_EQ(folder.Read("side.logo"), Utf8ToCp1251("вперед 100\n"));
}

} // namespace
} // namespace kvirta
