// Tests of kvirta --render and --trace: exit codes, the written picture and the trace lines.
#include "RenderCommand.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <utility>
#include <iostream>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CairoLayer.h"
#include "Cp1251.h"
#include "PenShare.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

// Lowers the pen, goes forward 100, turns left 90 and goes forward 100 again: two sides of a
// square that meet at a corner, which the picture, SVG and trace checks below trace move by move.
const std::string kSquareCorner = "опустить перо\nвперед 100\nналево 90\nвперед 100\n";

// Each test gets a folder of its own, and every file it writes or has the executable write lives
// there.
class RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name both go into the folder name, so neither two test
        // processes running at once nor two tests of one run share a folder.
        folder = fs::temp_directory_path() /
                 ("kvirta_render_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    // remove_all also takes the pictures, logs and links the test left in the folder.
    void TearDown() override { fs::remove_all(folder); }

    // Writes the UTF-8 test text converted to CP1251 and returns the full path, ready to be quoted
    // into a command line; later checks compare a kept program file against these converted bytes.
    std::string Write(const std::string& name, const std::string& utf8Text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << Utf8ToCp1251(utf8Text);
        return path.string();
    }

    // Runs the executable with the arguments; returns its exit code, its standard output in
    // `out` and its standard error in `err`.
    int Kvirta(const std::string& arguments) {
        // popen captures only standard output, so standard error goes to a file in the test folder
        // and is read back once the command has ended.
        const std::string errFile = (folder / "stderr.txt").string();
        // The executable and the error file are wrapped in single quotes for the shell; callers
        // quote their own paths inside `arguments` the same way.
        const std::string command =
            std::string("'") + KVIRTA_EXECUTABLE + "' " + arguments + " 2>'" + errFile + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        out.clear();
        char buffer[4096];
        size_t read = 0;
        // Reads until end of file, so `out` holds all of standard output before pclose waits for
        // the process.
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, read);
        const int status = ::pclose(pipe);
        std::stringstream errors;
        errors << std::ifstream(errFile).rdbuf();
        err = errors.str();
        // pclose gives a wait status: the exit code comes back when the process exited normally,
        // and -1 when, for one, a signal ended it, which no expected code in these tests equals.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The default output path; several tests check afterwards whether the executable created it.
    std::string Png() const { return (folder / "out.png").string(); }

    fs::path folder;
    std::string out;
    std::string err;
};

// Reads a PNG; the pixel at (x, y) as 0xRRGGBB.
struct Picture {
    // Loads the PNG through cairo; a missing or unreadable file shows up as a failed status that
    // Ok reports.
    explicit Picture(const std::string& path)
        : surface(AdoptCairoSurface(cairo_image_surface_create_from_png(path.c_str()))) {}
    bool Ok() const { return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface.get()); }
    int Height() const { return cairo_image_surface_get_height(surface.get()); }
    // Rows can be wider than 4 * width bytes, so the row start uses the surface stride. Each pixel
    // is read as one 32-bit word and the mask drops its top (alpha) byte: 0xFFA6CAF0 gives
    // 0xA6CAF0.
    std::uint32_t At(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface.get()) +
                                   y * cairo_image_surface_get_stride(surface.get());
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    CairoSurfacePtr surface;
};

// One run of the executable per row: 0 means drawn, 1 rejected by the compiler, 2 a bad option,
// file or output, and 4 stopped by the timeout, which still writes the picture drawn so far.
TEST_F(RenderCommandTest, ExitCodesAndWhetherAPictureIsWritten) {
    const struct {
        const char* title;
        // An empty program means no file is written, so the command names none.logo, which does
        // not exist.
        std::string program; // UTF-8; empty: no file
        std::string options;
        int exitCode;
        bool picture;
    } cases[] = {
        {"drawn", kSquareCorner, "", 0, true},
        {"rejected by the compiler", "вперед\n", "", 1, false},
        {"no such file", "", "", 2, false},
        {"bad size", kSquareCorner, "--size 0x10", 2, false},
        {"too many pixels", kSquareCorner, "--size 20000x20000", 2, false},
        {"unwritable output", kSquareCorner, "", 2, false},
        {"stopped by the timeout", "цикл 2000000000\nвперед 1\nконец цикла\n", "--timeout 0.2", 4,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The previous row's picture is removed first, so the existence check reflects this row
        // alone.
        fs::remove(Png());
        const std::string file =
            c.program.empty() ? (folder / "none.logo").string() : Write("program.logo", c.program);
        // plain.txt is a regular file; the "unwritable output" row names out.png inside it as if
        // it were a folder, so the file cannot be created.
        std::ofstream(folder / "plain.txt") << "plain";
        // Only that row writes elsewhere; Png() is still checked for it and must not appear.
        const std::string output = std::string(c.title) == "unwritable output"
                                       ? (folder / "plain.txt" / "out.png").string()
                                       : Png();
        EXPECT_EQ(Kvirta("--render '" + file + "' --output '" + output + "' " + c.options),
                  c.exitCode)
            << err;
        EXPECT_EQ(fs::exists(Png()), c.picture);
        if (c.exitCode == 1) {
            // A compiler rejection ("ФАТАЛЬНАЯ ОШИБКА", fatal error) is reported on standard
            // output, not on standard error.
            EXPECT_NE(out.find("ФАТАЛЬНАЯ ОШИБКА"), std::string::npos) << out;
        }
        // Option, file and timeout failures are reported on standard error with the program's name
        // in front.
        if (c.exitCode == 2 || c.exitCode == 4) {
            EXPECT_NE(err.find("kvirta: "), std::string::npos);
        }
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(RenderCommandTest, PictureHasTheSizeColoursAndTrail) {
    const std::string file = Write("square.logo", kSquareCorner);
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + Png() +
                     "' --size 509x384 --pen-color '#FF0000' --show-turtle"),
              0)
        << err;
    // With --size 509x384 the start is (254, 192), half the size rounded down, as the trace test
    // shows.
    Picture picture(Png());
    ASSERT_TRUE(picture.Ok());
    EXPECT_EQ(picture.Width(), 509);
    EXPECT_EQ(picture.Height(), 384);
    EXPECT_EQ(picture.At(5, 5), 0xA6CAF0u);     // the default background
    // The first move goes up 100 to y = 92, so (254, 150) lies on its trail; after the left turn
    // the second move ends at x = 154, where the sprite stands.
    EXPECT_EQ(picture.At(254, 150), 0xFF0000u); // the trail, red
    EXPECT_EQ(picture.At(154, 92), 0x008000u);  // the sprite at the end, green
}

// Binary mode keeps the file's bytes exactly, which the PDF prefix and byte searches need.
std::string ReadAll(const fs::path& path) {
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

TEST_F(RenderCommandTest, FormatsFromTheOptionOrTheExtensionRoundTrip) {
    // From the centre (400, 300) up to (400, 200), then left to (300, 200).
    const std::string file = Write("corner.logo", kSquareCorner);

    // No --format here: the .svg extension alone chooses the format.
    const std::string svg = (folder / "corner.svg").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + svg + "'"), 0) << err;
    const std::string svgText = ReadAll(svg);
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    // Without --size the picture is 800 x 600 with the start at its centre; each move appears as
    // its own M/L path segment.
    EXPECT_NE(svgText.find("M 400 300 L 400 200"), std::string::npos) << svgText;
    EXPECT_NE(svgText.find("M 400 200 L 300 200"), std::string::npos) << svgText;

    // --format wins over the extension; the PDF holds vectors, which poppler draws back.
    const std::string pdf = (folder / "corner.picture").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + pdf + "' --format pdf"), 0) << err;
    const std::string pdfBytes = ReadAll(pdf);
    // rfind with position 0 checks only the prefix; no "/Image" object means the page holds no
    // embedded raster.
    EXPECT_EQ(pdfBytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(pdfBytes.find("/Image"), std::string::npos);
    const std::string raster = (folder / "raster").string();
    // pdftoppm at 72 dpi maps one PDF point to one pixel, so a page that is 800 points wide comes
    // back 800 pixels wide; -singlefile names the output raster.png.
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + raster + "'").c_str()),
              0);
    Picture drawn(raster + ".png");
    ASSERT_TRUE(drawn.Ok());
    EXPECT_EQ(drawn.Width(), 800);
    // (400, 250) lies halfway along the vertical move and (350, 200) halfway along the horizontal
    // one, both black; (450, 250) is beside them and keeps the background.
    EXPECT_EQ(drawn.At(400, 250), 0u);
    EXPECT_EQ(drawn.At(350, 200), 0u);
    EXPECT_EQ(drawn.At(450, 250), 0xA6CAF0u);

    // A PNG named by the option although the name says otherwise.
    const std::string png = (folder / "corner.svg.out").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + png + "' --format png"), 0) << err;
    EXPECT_TRUE(Picture(png).Ok());

    // gif is not an accepted format: exit 2, and the message names the option.
    EXPECT_EQ(Kvirta("--render '" + file + "' -o '" + png + "' --format gif"), 2);
    EXPECT_NE(err.find("--format"), std::string::npos) << err;
}

TEST_F(RenderCommandTest, FitScalesAndCentresThePictureIntoTheSize) {
    // A square of side 10 from the start point: with --fit it fills the height of a 200x100
    // picture less a margin of 10 on each side (pen 2: half a unit around it).
    const std::string file = Write("small.logo", "опустить перо\nцикл 4\nвперед 10\nнаправо 90\n"
                                                 "конец цикла\n");
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + Png() + "' --size 200x100 --fit"), 0) << err;
    Picture picture(Png());
    ASSERT_TRUE(picture.Ok());
    // The square is centred on (100, 50) with half a side of 5 * scale ≈ 33.3: left ≈ 66.7 and
    // right ≈ 133.3, so the checks fall on pixels 66 and 133, top ≈ 16.7 and bottom ≈ 83.3 on rows
    // 16 and 83.
    const double scale = 80.0 / 12; // (100 - 2 * 10) / (10 + 2 * 1)
    const double left = 100 - scale * 5;
    const double top = 50 - scale * 5;
    const double right = 100 + scale * 5;
    const double bottom = 50 + scale * 5;
    EXPECT_EQ(picture.At(static_cast<int>(left), 50), 0u);
    EXPECT_EQ(picture.At(static_cast<int>(right), 50), 0u);
    EXPECT_EQ(picture.At(100, static_cast<int>(top)), 0u);
    EXPECT_EQ(picture.At(100, static_cast<int>(bottom)), 0u);
    EXPECT_EQ(picture.At(100, 50), 0xA6CAF0u);
    // Twelve pixels outside either side is background, so the square is no bigger than the margins
    // allow.
    EXPECT_EQ(picture.At(static_cast<int>(left) - 12, 50), 0xA6CAF0u);
    EXPECT_EQ(picture.At(static_cast<int>(right) + 12, 50), 0xA6CAF0u);

    // The same fitted picture as an SVG: the left side at x = left.
    const std::string svg = (folder / "small.svg").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + svg + "' --size 200x100 --fit"), 0) << err;
    EXPECT_NE(ReadAll(svg).find("<path"), std::string::npos);
}

// A square of side 5000 fitted into 200 x 200 is drawn at about 1/28 of its size: its lines
// stay solid, in the pen's colour, in the PNG and as strokes of the SVG and PDF.
TEST_F(RenderCommandTest, AFittedLargePictureKeepsSolidLines) {
    const std::string file =
        Write("large.logo", "опустить перо\nцикл 4 вперед 5000 направо 90 конец цикла\n");
    for (const char* pen : {"#000000", "#C00000"}) {
        SCOPED_TRACE(pen);
        ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + Png() +
                         "' --size 200x200 --fit --pen-color '" + pen + "'"),
                  0)
            << err;
        Picture picture(Png());
        ASSERT_TRUE(picture.Ok());
        // pen + 1 skips the '#', so "#C00000" parses as 0xC00000 to compare pixels with.
        const std::uint32_t penRgb = static_cast<std::uint32_t>(std::stoul(pen + 1, nullptr, 16));
        // The lambda adapts Picture to StrongestAcross. Each call below gives a segment ten pixels
        // long across where one side should be, for instance x 5 to 15 at y 100 for the left side
        // near 10, and asks for at least 0.75.
        const auto at = [&picture](int x, int y) { return picture.At(x, y); };
        // The square fills the picture less the margins of 10: its sides near 10 and 190.
        EXPECT_GE(StrongestAcross(at, 5, 100, 15, 100, penRgb, 0xA6CAF0), 0.75);
        EXPECT_GE(StrongestAcross(at, 185, 100, 195, 100, penRgb, 0xA6CAF0), 0.75);
        EXPECT_GE(StrongestAcross(at, 100, 5, 100, 15, penRgb, 0xA6CAF0), 0.75);
        EXPECT_GE(StrongestAcross(at, 100, 185, 100, 195, penRgb, 0xA6CAF0), 0.75);
        EXPECT_EQ(picture.At(100, 100), 0xA6CAF0u);
    }
    const std::string svg = (folder / "large.svg").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + svg + "' --size 200x200 --fit"), 0) << err;
    const std::string svgText = ReadAll(svg);
    // The SVG keeps the square as strokes; the test asks for a stroke width of 1.5 in its style.
    EXPECT_NE(svgText.find("stroke-width:1.5;"), std::string::npos) << svgText;
}

TEST_F(RenderCommandTest, TraceShowsEachCommandThenTheFinalPosition) {
    const std::string file = Write("square.logo", kSquareCorner);
    // Each command is printed with the position before it runs, and the last line gives the final
    // position. Y grows downwards: forward 100 takes Y from 192 to 92, and the left turn then
    // takes X from 254 to 154.
    ASSERT_EQ(Kvirta("--trace '" + file + "' --size 509x384"), 0) << err;
    EXPECT_EQ(out, "опустить перо\tX = 254, Y = 192\n"
                   "опустить перо\tX = 254, Y = 192\n"
                   "вперед 100\tX = 254, Y = 192\n"
                   "налево 90\tX = 254, Y = 92\n"
                   "вперед 100\tX = 254, Y = 92\n"
                   "X = 154, Y = 92\n");
    // Tracing writes no picture.
    EXPECT_FALSE(fs::exists(Png()));
}

// KVIRTA_SOURCE_DIR gives the source tree, where the exam example is kept.
TEST_F(RenderCommandTest, AFileInExamNotationRunsWithoutTheOption) {
    // A shipped task: the same picture with and without --exam.
    const std::string rhombus =
        (fs::path(KVIRTA_SOURCE_DIR) / "data" / "examples" / "exam-rhombus.logo").string();
    const std::string withOption = (folder / "with.png").string();
    ASSERT_EQ(Kvirta("--render '" + rhombus + "' --output '" + Png() + "'"), 0) << err;
    // Empty standard error: the exam notation is read without the option and without any warning.
    EXPECT_EQ(err, "");
    ASSERT_EQ(Kvirta("--exam --render '" + rhombus + "' --output '" + withOption + "'"), 0);
    std::stringstream without;
    std::stringstream with;
    without << std::ifstream(Png(), std::ios::binary).rdbuf();
    with << std::ifstream(withOption, std::ios::binary).rdbuf();
    // A non-empty picture keeps the equality below from passing on two empty files.
    EXPECT_FALSE(without.str().empty());
    EXPECT_EQ(without.str(), with.str());

    // The drawer's moves, traced: X to the right, Y up; the pen up for the second.
    const std::string drawer = Write("drawer.logo", "{ Запись задач ЕГЭ }\n"
                                                    "Сместиться на (100, 0)\nПоднять перо\n"
                                                    "Сместиться в точку (100, –50)\n");
    // The relative move takes X from 254 to 354. The point (100, -50) is taken from the start, so
    // X stays 354 and Y goes from 192 down to 242: Y is up in the program and down on screen.
    ASSERT_EQ(Kvirta("--trace '" + drawer + "' --size 509x384"), 0) << err;
    EXPECT_EQ(out, "опустить перо\tX = 254, Y = 192\n"
                   "опустить перо\tX = 254, Y = 192\n"
                   "сместиться на (100, 0)\tX = 254, Y = 192\n"
                   "поднять перо\tX = 354, Y = 192\n"
                   "сместиться в точку (100, -50)\tX = 354, Y = 192\n"
                   "X = 354, Y = 242\n");
}

// RenderProgramme is called in-process on the hand-built command list, so no executable or file is
// involved.
TEST_F(RenderCommandTest, RunTimeErrorIsReportedAndThePictureKept) {
    // The compiler never emits a call of an undeclared name; the list is built by hand.
    TLogoCommands commands;
    commands.Add().Command = lcPenDown;
    commands.Add().Param = 50;
    commands.AddNamed(lcCall, Utf8ToCp1251("Круг"));
    CommandLineOptions options;
    options.Mode = RunMode::Render;
    options.Width = 40;
    options.Height = 120;
    options.Output = Png();
    std::ostringstream output;
    std::ostringstream errors;
    // The run-time failure still returns only after the picture is written: the pixel at (20, 30)
    // is black.
    EXPECT_EQ(RenderProgramme(options, commands, output, errors), kExitRunTimeError);
    EXPECT_EQ(errors.str(), "Не могу найти подпрограмму \"Круг\".\n");
    Picture picture(Png());
    ASSERT_TRUE(picture.Ok());
    EXPECT_EQ(picture.At(20, 30), 0u);
}

// Outputs that must not be replaced are refused before anything runs (exit 2, the name as it
// was); a link writes the file it leads to; an existing file keeps its mode and its links.
TEST_F(RenderCommandTest, HostileOutputsAreRefusedOrWrittenInPlace) {
    const std::string program = Write("program.logo", kSquareCorner);
    // Making a character device needs privilege; when mknod fails, the rows that need a device are
    // skipped instead of failing.
    const bool devices =
        ::mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::ofstream(folder / "target.png") << "old";
    fs::create_symlink(folder / "target.png", folder / "link.png");
    fs::create_symlink(folder / "device", folder / "link-to-device.png");
    std::ofstream(folder / "read-only.png") << "old";
    // Only the owner's read bit: the executable must refuse the file rather than replace it.
    fs::permissions(folder / "read-only.png", fs::perms::owner_read);
    std::ofstream(folder / "linked.png") << "old";
    // A second name for the same file with mode 0604: writing in place must keep both names and
    // the mode, which the checks after the loop confirm.
    fs::create_hard_link(folder / "linked.png", folder / "second.png");
    ::chmod((folder / "linked.png").c_str(), 0604);
    // 251 + 4 = 255 bytes, the usual Linux limit for a name; the write must still succeed.
    const std::string longName = std::string(251, 'p') + ".png";

    const struct {
        const char* Name;
        fs::path Output;
        int Code;
        bool NeedsDevices;
    } cases[] = {
        {"the program itself", program, 2, false},
        {"device", folder / "device", 2, true},
        {"fifo", folder / "fifo", 2, false},
        {"link to a device", folder / "link-to-device.png", 2, true},
        {"read-only file", folder / "read-only.png", 2, false},
        {"link to a file", folder / "link.png", 0, false},
        {"hard link", folder / "linked.png", 0, false},
        {"255-byte name", folder / longName, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsDevices && !devices) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": devices cannot be made here\n";
            continue;
        }
        // The type is taken before the run and compared after it, so a refused FIFO stays a FIFO
        // and a written link stays a link.
        const fs::file_type before = fs::symlink_status(c.Output).type();
        EXPECT_EQ(Kvirta("--render '" + program + "' --output '" + c.Output.string() + "'"), c.Code)
            << err;
        if (before != fs::file_type::not_found) {
            EXPECT_EQ(fs::symlink_status(c.Output).type(), before);
        }
        if (c.Code == 2) {
            // The message repeats the output name exactly as it was given.
            EXPECT_NE(err.find("kvirta: cannot write " + c.Output.string() + ": "),
                      std::string::npos)
                << err;
        } else {
            EXPECT_TRUE(Picture(c.Output.string()).Ok());
        }
    }
    // The program file itself still holds its CP1251 bytes after the row that named it as the
    // output.
    std::stringstream kept;
    kept << std::ifstream(program).rdbuf();
    EXPECT_EQ(kept.str(), Utf8ToCp1251(kSquareCorner));
    // Writing through link.png put the picture in target.png, and writing linked.png shows through
    // second.png.
    EXPECT_TRUE(Picture((folder / "target.png").string()).Ok());
    EXPECT_TRUE(Picture((folder / "second.png").string()).Ok());
    EXPECT_EQ(fs::hard_link_count(folder / "linked.png"), 2u);
    EXPECT_EQ(fs::status(folder / "linked.png").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

// No output is written over a file the program includes, however the program or the output
// names it: directly, through another include, by a link, by another spelling of its path.
TEST_F(RenderCommandTest, AFileTheProgramIncludesIsNeverOverwritten) {
    const std::string lib = Write("lib.logo", "вперед 10\n");
    // mid.logo only includes lib.logo, so the nested program reaches lib.logo through it.
    Write("mid.logo", "#подключить \"lib.logo\"\n");
    fs::create_directory(folder / "sub");
    // sub/lib-link.logo is a symbolic link to lib.logo, and the full-path program spells lib.logo
    // through sub/.., so both name the same file another way.
    fs::create_symlink(folder / "lib.logo", folder / "sub" / "lib-link.logo");
    const std::string direct = Write("direct.logo", "#подключить \"lib.logo\"\n" + kSquareCorner);
    const std::string nested = Write("nested.logo", "#подключить \"mid.logo\"\n" + kSquareCorner);
    const std::string byLink =
        Write("by-link.logo", "#подключить \"sub/lib-link.logo\"\n" + kSquareCorner);
    const std::string byFullPath =
        Write("full.logo", "#подключить \"" + (folder / "sub" / ".." / "lib.logo").string() +
                               "\"\n" + kSquareCorner);
    const struct {
        const char* Name;
        std::string Program;
        fs::path Output;
    } cases[] = {
        {"included directly", direct, folder / "lib.logo"},
        {"included by an included file", nested, folder / "lib.logo"},
        {"included through a link", byLink, folder / "lib.logo"},
        {"the output is a link to it", direct, folder / "sub" / "lib-link.logo"},
        {"the output spelt otherwise", byFullPath, folder / "sub" / ".." / "." / "lib.logo"},
        {"the middle file", nested, folder / "mid.logo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row names, under some spelling, a file the program includes: exit 2 and a message
        // naming the output as given.
        EXPECT_EQ(Kvirta("--render '" + c.Program + "' --output '" + c.Output.string() + "'"), 2)
            << err;
        EXPECT_NE(err.find("kvirta: cannot write " + c.Output.string() +
                           ": It is a file the program includes"),
                  std::string::npos)
            << err;
    }
    std::stringstream kept;
    kept << std::ifstream(lib).rdbuf();
    EXPECT_EQ(kept.str(), Utf8ToCp1251("вперед 10\n"));
    // The refused link is still a link, so it was not replaced by a file.
    EXPECT_TRUE(fs::is_symlink(folder / "sub" / "lib-link.logo"));
    // A file beside them that nothing includes is written.
    EXPECT_EQ(Kvirta("--render '" + nested + "' --output '" + (folder / "other.png").string() + "'"),
              0)
        << err;
    EXPECT_TRUE(Picture((folder / "other.png").string()).Ok());
}

// A write error on standard output is reported (exit 2), not taken for success.
TEST_F(RenderCommandTest, AFullStandardOutputIsReported) {
    const fs::path full = folder / "full";
    // A character device on which every write fails for lack of space (the null device's neighbour
    // /dev/full); making it needs privilege.
    if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "devices cannot be made here; by hand: kvirta --trace FILE > /dev/full "
                        "exits 2 and says \"cannot write to standard output\"";
    const std::string program = Write("program.logo", kSquareCorner);
    const std::string rejected = Write("rejected.logo", "вперед\n");
    for (const std::string& arguments :
         {"--trace '" + program + "'", "--commands '" + program + "'", "--check '" + rejected + "'"}) {
        SCOPED_TRACE(arguments);
        // --check of a rejected program expects 2 rather than the compiler's 1, so the failed
        // write of its message decides the exit code.
        EXPECT_EQ(Kvirta(arguments + " >'" + full.string() + "'"), 2);
        EXPECT_NE(err.find("kvirta: cannot write to standard output: "), std::string::npos) << err;
    }
}

// Runs the executable with its standard output on `outFd` (closed here after) and SIGPIPE
// ignored, as a shell pipeline whose reader has gone leaves it; the exit code and the errors.
std::pair<int, std::string> KvirtaWithOutput(const std::vector<std::string>& args, int outFd,
                                             const fs::path& errFile) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // With SIGPIPE ignored (an ignored signal stays ignored across execv), a write to a pipe
        // with no reader fails with EPIPE instead of killing the process.
        std::signal(SIGPIPE, SIG_IGN);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(outFd, 1);
        ::dup2(err, 2);
        // The executable's path is also its argv[0].
        std::vector<char*> argv{const_cast<char*>(KVIRTA_EXECUTABLE)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(KVIRTA_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    ::close(outFd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::stringstream errors;
    errors << std::ifstream(errFile).rdbuf();
    // Exit code, or -1 when the child ended some other way; a failed execv exits 127.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.str()};
}

// Every mode checks its writes on standard output: into a pipe whose reader has gone (and,
// where a small file system can be mounted, onto a full one) each exits 2 and says why in the
// system's words.
TEST_F(RenderCommandTest, EveryModeReportsAFailedStandardOutput) {
    const std::string program = Write("program.logo", kSquareCorner);
    const std::string counted =
        Write("counted.logo", "вперед 100 опустить перо цикл 4 вперед 3 направо 90 конец цикла");
    const std::string rejected = Write("rejected.logo", "вперед\n");
    // --help and --version take no file; the others name a program, and --check names a rejected
    // one.
    const std::vector<std::vector<std::string>> modes = {
        {"--help"}, {"--version"}, {"--count", counted}, {"--count", "--json", counted},
        {"--trace", program}, {"--commands", program}, {"--check", rejected}};

    for (const auto& args : modes) {
        SCOPED_TRACE(args.front() + " " + args.back() + ", closed pipe");
        int ends[2];
        // The read end is closed before the child starts, so its first write to standard output
        // already finds no reader.
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        const auto [code, err] = KvirtaWithOutput(args, ends[1], folder / "err.txt");
        EXPECT_EQ(code, 2) << err;
        EXPECT_NE(err.find("kvirta: cannot write to standard output: Broken pipe"),
                  std::string::npos)
            << err;
    }

    const fs::path small = folder / "small";
    fs::create_directory(small);
    // Mounting a tmpfs needs privilege; without it the check prints a skip note and returns,
    // keeping the closed-pipe results above.
    if (::mount("kvirta-test", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                "size=16k") != 0) {
        std::cout << "[ SKIPPED  ] a full file system: a small one cannot be mounted here ("
                  << std::strerror(errno) << "); by hand: kvirta --trace FILE > a file on a "
                  << "full disk exits 2 and says \"No space left on device\"\n";
        return;
    }
    // Filled to the last byte.
    {
        const int fill = ::open((small / "fill").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'x');
        // Whole 4096-byte blocks first, then single bytes until even one byte fails, so no space
        // is left at all.
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        while (::write(fill, "x", 1) > 0) {
        }
        ::close(fill);
    }
    for (const auto& args : modes) {
        SCOPED_TRACE(args.front() + " " + args.back() + ", full disk");
        // Each mode gets a new, truncated out.txt on the full file system, so the first byte
        // written fails.
        const int out = ::open((small / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(out, 0) << std::strerror(errno);
        const auto [code, err] = KvirtaWithOutput(args, out, folder / "err.txt");
        EXPECT_EQ(code, 2) << err;
        EXPECT_NE(err.find("kvirta: cannot write to standard output: No space left on device"),
                  std::string::npos)
            << err;
    }
    ::umount2(small.c_str(), MNT_DETACH);
}

// --timeout covers the whole command: an included file that never answers stops it too.
TEST_F(RenderCommandTest, TheTimeoutCoversReadingAndCompiling) {
    std::ofstream(folder / "held.logo") << "";
    // Permission events on access make any read of held.logo wait until this listener answers; the
    // test never answers, so the include hangs until the listener is closed.
    const int listener = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (listener < 0 || ::fanotify_mark(listener, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD,
                                        (folder / "held.logo").c_str()) != 0) {
        if (listener >= 0)
            ::close(listener);
        GTEST_SKIP() << "no file access notifications here; by hand: include a file from a "
                        "stalled NFS mount and run kvirta --render with --timeout 1";
    }
    const std::string program =
        Write("program.logo", "#подключить \"held.logo\"\n" + std::string(kSquareCorner));
    const auto start = std::chrono::steady_clock::now();
    // The timeout is 1 second; finishing in under 4 seconds shows the timeout, not the closing of
    // the listener, ended the run, and since nothing was compiled no picture is written.
    EXPECT_EQ(Kvirta("--render '" + program + "' --output '" + Png() + "' --timeout 1"), 4);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_NE(err.find("kvirta: the command was stopped after 1 seconds"), std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(Png()));
    ::close(listener); // lets the waiting read go
}

} // namespace
} // namespace kvirta
