// Tests of kvirta --render and --trace: exit codes, the written picture and the trace lines.
#include "RenderCommand.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CairoLayer.h"
#include "Cp1251.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

const std::string kSquareCorner = "опустить перо\nвперед 100\nналево 90\nвперед 100\n";

class RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kvirta_render_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& utf8Text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << Utf8ToCp1251(utf8Text);
        return path.string();
    }

    // Runs the executable with the arguments; returns its exit code, its standard output in
    // `out` and its standard error in `err`.
    int Kvirta(const std::string& arguments) {
        const std::string errFile = (folder / "stderr.txt").string();
        const std::string command =
            std::string("'") + KVIRTA_EXECUTABLE + "' " + arguments + " 2>'" + errFile + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        out.clear();
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, read);
        const int status = ::pclose(pipe);
        std::stringstream errors;
        errors << std::ifstream(errFile).rdbuf();
        err = errors.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Png() const { return (folder / "out.png").string(); }

    fs::path folder;
    std::string out;
    std::string err;
};

// Reads a PNG; the pixel at (x, y) as 0xRRGGBB.
struct Picture {
    explicit Picture(const std::string& path)
        : surface(AdoptCairoSurface(cairo_image_surface_create_from_png(path.c_str()))) {}
    bool Ok() const { return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface.get()); }
    int Height() const { return cairo_image_surface_get_height(surface.get()); }
    std::uint32_t At(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface.get()) +
                                   y * cairo_image_surface_get_stride(surface.get());
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    CairoSurfacePtr surface;
};

TEST_F(RenderCommandTest, ExitCodesAndWhetherAPictureIsWritten) {
    const struct {
        const char* title;
        std::string program; // UTF-8; empty: no file
        std::string options;
        int exitCode;
        bool picture;
    } cases[] = {
        {"drawn", kSquareCorner, "", 0, true},
        {"rejected by the compiler", "вперед\n", "", 1, false},
        {"no such file", "", "", 2, false},
        {"bad size", kSquareCorner, "--size 0x10", 2, false},
        {"unwritable output", kSquareCorner, "", 2, false},
        {"stopped by the timeout", "цикл 2000000000\nвперед 1\nконец цикла\n", "--timeout 0.2", 4,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove(Png());
        const std::string file =
            c.program.empty() ? (folder / "none.logo").string() : Write("program.logo", c.program);
        const std::string output =
            std::string(c.title) == "unwritable output" ? "/proc/kvirta-test.png" : Png();
        EXPECT_EQ(Kvirta("--render '" + file + "' --output '" + output + "' " + c.options),
                  c.exitCode)
            << err;
        EXPECT_EQ(fs::exists(Png()), c.picture);
        if (c.exitCode == 1) {
            EXPECT_NE(out.find("ФАТАЛЬНАЯ ОШИБКА"), std::string::npos) << out;
        }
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
    Picture picture(Png());
    ASSERT_TRUE(picture.Ok());
    EXPECT_EQ(picture.Width(), 509);
    EXPECT_EQ(picture.Height(), 384);
    EXPECT_EQ(picture.At(5, 5), 0xA6CAF0u);     // the default background
    EXPECT_EQ(picture.At(254, 150), 0xFF0000u); // the trail, red
    EXPECT_EQ(picture.At(154, 92), 0x008000u);  // the sprite at the end, green
}

std::string ReadAll(const fs::path& path) {
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

TEST_F(RenderCommandTest, FormatsFromTheOptionOrTheExtensionRoundTrip) {
    // From the centre (400, 300) up to (400, 200), then left to (300, 200).
    const std::string file = Write("corner.logo", kSquareCorner);

    const std::string svg = (folder / "corner.svg").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + svg + "'"), 0) << err;
    const std::string svgText = ReadAll(svg);
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    EXPECT_NE(svgText.find("M 400 300 L 400 200"), std::string::npos) << svgText;
    EXPECT_NE(svgText.find("M 400 200 L 300 200"), std::string::npos) << svgText;

    // --format wins over the extension; the PDF holds vectors, which poppler draws back.
    const std::string pdf = (folder / "corner.picture").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + pdf + "' --format pdf"), 0) << err;
    const std::string pdfBytes = ReadAll(pdf);
    EXPECT_EQ(pdfBytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(pdfBytes.find("/Image"), std::string::npos);
    const std::string raster = (folder / "raster").string();
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + raster + "'").c_str()),
              0);
    Picture drawn(raster + ".png");
    ASSERT_TRUE(drawn.Ok());
    EXPECT_EQ(drawn.Width(), 800);
    EXPECT_EQ(drawn.At(400, 250), 0u);
    EXPECT_EQ(drawn.At(350, 200), 0u);
    EXPECT_EQ(drawn.At(450, 250), 0xA6CAF0u);

    // A PNG named by the option although the name says otherwise.
    const std::string png = (folder / "corner.svg.out").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + png + "' --format png"), 0) << err;
    EXPECT_TRUE(Picture(png).Ok());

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
    EXPECT_EQ(picture.At(static_cast<int>(left) - 12, 50), 0xA6CAF0u);
    EXPECT_EQ(picture.At(static_cast<int>(right) + 12, 50), 0xA6CAF0u);

    // The same fitted picture as an SVG: the left side at x = left.
    const std::string svg = (folder / "small.svg").string();
    ASSERT_EQ(Kvirta("--render '" + file + "' -o '" + svg + "' --size 200x100 --fit"), 0) << err;
    EXPECT_NE(ReadAll(svg).find("<path"), std::string::npos);
}

TEST_F(RenderCommandTest, TraceShowsEachCommandThenTheFinalPosition) {
    const std::string file = Write("square.logo", kSquareCorner);
    ASSERT_EQ(Kvirta("--trace '" + file + "' --size 509x384"), 0) << err;
    EXPECT_EQ(out, "опустить перо\tX = 254, Y = 192\n"
                   "опустить перо\tX = 254, Y = 192\n"
                   "вперед 100\tX = 254, Y = 192\n"
                   "налево 90\tX = 254, Y = 92\n"
                   "вперед 100\tX = 254, Y = 92\n"
                   "X = 154, Y = 92\n");
    EXPECT_FALSE(fs::exists(Png()));
}

TEST_F(RenderCommandTest, RunTimeErrorIsReportedAndThePictureKept) {
    // The compiler never emits a call of an undeclared name; the list is built by hand.
    TLogoCommands commands;
    commands.Add().Command = lcPenDown;
    commands.Add().Param = 50;
    TLogoCommand& call = commands.Add();
    call.Command = lcCall;
    call.StrParam = Utf8ToCp1251("Круг");
    CommandLineOptions options;
    options.Mode = RunMode::Render;
    options.Width = 40;
    options.Height = 120;
    options.Output = Png();
    std::ostringstream output;
    std::ostringstream errors;
    EXPECT_EQ(RenderProgramme(options, commands, output, errors), kExitRunTimeError);
    EXPECT_EQ(errors.str(), "Не могу найти подпрограмму \"Круг\".\n");
    Picture picture(Png());
    ASSERT_TRUE(picture.Ok());
    EXPECT_EQ(picture.At(20, 30), 0u);
}

} // namespace
} // namespace kvirta
