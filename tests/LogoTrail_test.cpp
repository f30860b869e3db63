// Tests of the kept trail: what a run records, the renderer against the live picture, the
// bounds and the fitting view, the limit, and a resize that keeps the run.
#include "LogoTrail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Logo.h"
#include "LogoCompiler.h"
#include "PenShare.h"
#include "PictureExport.h"

namespace kvirta {
namespace {

// The source is converted to Windows-1251 before compiling, and included files are looked up in
// the current directory. Compile errors are not checked here; the tests check the result of
// running instead.
TLogoCommands Compile(const std::string& utf8) {
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(utf8);
    compiler.IncludeDir = "./";
    compiler.Compile();
    return compiler.Commands;
}

// Shared setup: a 2-wide pen in 0x3060C0 on a sky-blue background, and SetShowLogo(false), so the
// back buffer can be compared with a redraw of the trail alone. The size is set last, after the
// scale and antialiasing.
void Configure(TLogo& logo, int width, int height, double scale, bool antialias) {
    logo.Pen().Width = 2;
    logo.Pen().Color = 0x3060C0;
    logo.Brush().Color = kColorSkyBlue;
    logo.SetScaleFactor(scale);
    logo.SetAntialiasing(antialias);
    logo.SetShowLogo(false);
    logo.SetSize(width, height);
}

// The trail drawn through `view` onto a new image of that size over the turtle's background.
CairoSurfacePtr Redraw(const TLogo& logo, int width, int height, const TrailView& view) {
    CairoSurfacePtr surface =
        AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    TCairoContext context(surface.get());
    // The fill uses the turtle's own background colour, so pixels the trail never touches match
    // the live picture.
    context.BrushColor = logo.Brush().Color;
    context.FillRect(0, 0, width, height);
    TrailRenderOptions options;
    // Antialiasing has to match the live run, or edge pixels would differ.
    options.Antialias = logo.Antialiasing();
    DrawTrail(context.Handle(), logo.Trail(), view, options);
    // The flush has to come before the pixels are read straight from the image data.
    cairo_surface_flush(surface.get());
    return surface;
}

// Number of pixels that differ between two image surfaces of the same size.
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int width = cairo_image_surface_get_width(a);
    const int height = cairo_image_surface_get_height(a);
    // These are EXPECTs, not ASSERTs, so a size mismatch is reported while the loop still uses a's
    // size.
    EXPECT_EQ(width, cairo_image_surface_get_width(b));
    EXPECT_EQ(height, cairo_image_surface_get_height(b));
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        // Rows are found through the stride, which may be wider than the width times four. Each
        // pixel is then compared as one 32-bit word.
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < width; ++x)
            differing += rowA[x] != rowB[x];
    }
    return differing;
}

// Returns the raw 32-bit pixel: in Cairo's ARGB32 format, alpha is in the high byte, so 0xFF000000
// is opaque black and 0 is untouched.
std::uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                  y * cairo_image_surface_get_stride(surface))[x];
}

struct RedrawCase {
    const char* name;
    const char* program;
    int width;
    int height;
    double scale;
    bool antialias;
};

class TrailRedraw : public testing::TestWithParam<RedrawCase> {};

// After a full run, the trail redrawn through the logo's own view onto a fresh image must match
// the back buffer pixel for pixel.
TEST_P(TrailRedraw, RedrawAtTheSameSizeGivesTheLivePixels) {
    const RedrawCase& c = GetParam();
    TLogo logo;
    Configure(logo, c.width, c.height, c.scale, c.antialias);
    logo.Programme().Assign(Compile(c.program));
    ASSERT_EQ(logo.Run(), kLogoGoOn);
    ASSERT_FALSE(logo.Trail().Empty());
    CairoSurfacePtr redrawn = Redraw(logo, c.width, c.height, logo.View());
    EXPECT_EQ(DifferingPixels(logo.BackBuffer().Surface(), redrawn.get()), 0);
}

// The cases vary odd sizes, antialiasing off, scales above and below 1, a 50-step star that goes
// over its own lines, lifted pen moves, and lines running billions of units off the picture. Each
// case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Pictures, TrailRedraw,
    testing::Values(
        RedrawCase{"Square", "опустить перо\nцикл 4\n вперед 100\n направо 90\nконец цикла\n", 300,
                   200, 1.0, true},
        RedrawCase{"SquareOddSizeNoAntialias",
                   "опустить перо\nцикл 4\n вперед 100\n направо 90\nконец цикла\n", 509, 384, 1.0,
                   false},
        RedrawCase{"StarScaled", "опустить перо\nцикл 50\n вперед 100\n направо 144\nконец цикла\n",
                   400, 300, 1.5, true},
        RedrawCase{"PenLiftsAndOddAngles",
                   "цикл 36\n опустить перо\n вперед 40\n поднять перо\n вперед 7\n налево 17\n"
                   "конец цикла\n",
                   320, 240, 1.0, true},
        RedrawCase{"SquareZoomedOut",
                   "опустить перо\nцикл 4\n вперед 1000\n направо 90\nконец цикла\n", 200, 200,
                   0.13, true},
        RedrawCase{"DiagonalZoomedOutNoAntialias",
                   "опустить перо\nнаправо 30\nвперед 1500\nналево 100\nвперед 900\n", 300, 300,
                   0.1, false},
        RedrawCase{"FarOutside", "опустить перо\nвперед 2000000000\nнаправо 91\nвперед 5000000\n",
                   200, 200, 1.0, true}),
    [](const testing::TestParamInfo<RedrawCase>& info) { return std::string(info.param.name); });

// Trace at scale 2: "вперед 10" with the pen up records nothing. The pen-down moves then give
// (0,10) to (0,40) and (0,40) to (20,40). "назад 5" with the pen up moves to (15,40) unrecorded,
// and after "налево 90" the last move runs back to (15,0). Forward starts as +Y.
TEST(Trail, RecordsDrawnSegmentsInTurtleCoordinatesYUp) {
    TLogo logo;
    Configure(logo, 200, 200, 2.0, true);
    logo.Programme().Assign(
        Compile("вперед 10\nопустить перо\nвперед 30\nнаправо 90\nвперед 20\nподнять перо\n"
                "назад 5\nопустить перо\nналево 90\nназад 40\n"));
    ASSERT_EQ(logo.Run(), kLogoGoOn);
    const LogoTrail& trail = logo.Trail();
    ASSERT_EQ(trail.Count(), 3u);
    struct Expected {
        double x0, y0, x1, y1;
    };
    const Expected expected[] = {{0, 10, 0, 40}, {0, 40, 20, 40}, {15, 40, 15, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        const TrailSegment s = trail.Segment(i);
        EXPECT_EQ(s.X0, expected[i].x0) << i;
        EXPECT_EQ(s.Y0, expected[i].y0) << i;
        EXPECT_EQ(s.X1, expected[i].x1) << i;
        EXPECT_EQ(s.Y1, expected[i].y1) << i;
        EXPECT_EQ(s.Color, 0x3060C0u) << i;
        EXPECT_EQ(s.Width, 2.0f) << i; // before the scale factor
    }
    const TrailBounds bounds = trail.Bounds();
    EXPECT_FALSE(bounds.Empty);
    EXPECT_EQ(bounds.MinX, 0);
    EXPECT_EQ(bounds.MaxX, 20);
    EXPECT_EQ(bounds.MinY, 0);
    EXPECT_EQ(bounds.MaxY, 40);
    EXPECT_EQ(trail.MaxWidth(), 2.0f);
    // The device position is the view applied to the turtle position.
    EXPECT_EQ(logo.TurtleX(), 15);
    EXPECT_EQ(logo.TurtleY(), 0);
    // On a 200-wide picture, the turtle origin is at device (100,100), so turtle x 15 at scale 2
    // lands at 130.
    EXPECT_EQ(logo.X(), 100 + 2 * 15);
    EXPECT_EQ(logo.Y(), 100);

    // A new run starts an empty trail.
    logo.Programme().Assign(Compile("опустить перо\nвперед 1\n"));
    // A second Run replaces the old trail: only its single segment is left.
    logo.Run();
    EXPECT_EQ(logo.Trail().Count(), 1u);
    logo.Reset();
    EXPECT_TRUE(logo.Trail().Empty());
    EXPECT_TRUE(logo.Trail().Bounds().Empty);
}

TEST(Trail, SystemColoursAreKeptResolved) {
    TLogo logo;
    Configure(logo, 50, 50, 1.0, true);
    // kColorWindowText is a system colour. The trail keeps the ColorToRGB result, so a stored
    // segment holds a plain RGB value.
    logo.Pen().Color = kColorWindowText;
    logo.Programme().Assign(Compile("опустить перо\nвперед 1\n"));
    logo.Run();
    ASSERT_EQ(logo.Trail().Count(), 1u);
    EXPECT_EQ(logo.Trail().Segment(0).Color, ColorToRGB(kColorWindowText));
}

TEST(Trail, RangesAndSegmentsAcrossPolylinesAndPens) {
    LogoTrail trail;
    std::vector<TrailSegment> added;
    // The helper asserts that each Add succeeds and keeps an exact copy for comparison.
    auto add = [&](double x0, double y0, double x1, double y1, RgbColor color, float width) {
        ASSERT_TRUE(trail.Add(x0, y0, x1, y1, color, width));
        added.push_back(TrailSegment{x0, y0, x1, y1, color, width});
    };
    add(0, 0, 1, 0, 1, 1);   // a polyline of three
    add(1, 0, 1, 1, 1, 1);
    add(1, 1, 0, 1, 1, 1);
    add(5, 5, 6, 6, 1, 1);   // a jump starts another
    add(6, 6, 7, 7, 2, 1);   // so does another colour
    add(7, 7, 8, 8, 2, 3);   // and another width
    add(8, 8, 9, 9, 1, 1);   // back to the first pen
    add(9, 9, 9, 9, 1, 1);   // a segment of no length
    EXPECT_TRUE(trail.Add(1, NAN, 2, 2, 1, 1)); // not finite: left out, not an error
    EXPECT_TRUE(trail.Add(1, 1, INFINITY, 2, 1, 1));
    ASSERT_EQ(trail.Count(), added.size());
    // Every range from first to last is checked, including empty ones and a last one past the end.
    // ForEach stops at Count, so the expected size is min(last, Count) minus first. The memcmp
    // requires each segment to come back exactly as added, whatever polyline, colour or width
    // group it joined.
    for (std::size_t first = 0; first <= added.size(); ++first)
        for (std::size_t last = first; last <= added.size() + 1; ++last) {
            std::vector<TrailSegment> seen;
            trail.ForEach([&](const TrailSegment& s) { seen.push_back(s); }, first, last);
            ASSERT_EQ(seen.size(), std::min(last, added.size()) - first) << first << ".." << last;
            for (std::size_t i = 0; i < seen.size(); ++i)
                EXPECT_EQ(std::memcmp(&seen[i], &added[first + i], sizeof(TrailSegment)), 0)
                    << first + i;
        }
    // MaxX is 9, not infinite, so the left-out segment with INFINITY did not reach the bounds.
    EXPECT_EQ(trail.Bounds().MinX, 0);
    EXPECT_EQ(trail.Bounds().MaxX, 9);
    EXPECT_EQ(trail.MaxWidth(), 3.0f);

    // A copy keeps the segments and their widths; segment 5 is the one drawn 3 wide.
    const LogoTrail copy = trail;
    ASSERT_EQ(copy.Count(), trail.Count());
    EXPECT_EQ(copy.Segment(5).Width, 3.0f);
}

// The device width is the pen width times the scale, but never below 1.5 with antialiasing or 1
// without. Zero width stays 0, and a NaN scale falls to the lower limit. For example, 2 at 0.75 is
// exactly 1.5, and 2 at 0.13 is 0.26, raised to 1.5. 3 at 25/3 gives 25.
TEST(Trail, LinesAreNeverThinnerThanTheThinnestLine) {
    const struct {
        double width, scale;
        bool antialias;
        double expected;
    } cases[] = {
        {2, 1, true, 2},      {2, 16, true, 32}, {2, 0.75, true, 1.5}, {2, 0.13, true, 1.5},
        {2, 1e-6, true, 1.5}, {1, 1, false, 1},  {2, 0.13, false, 1},  {3, 25.0 / 3, false, 25},
        {0, 0.5, true, 0},    {0, 3, false, 0},  {2, NAN, true, 1.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceLineWidth(c.width, c.scale, c.antialias), c.expected)
            << c.width << " at " << c.scale << (c.antialias ? "" : " aliased");
}

// A square of side 5000 drawn small, at scales and sub-pixel places that put its sides
// anywhere on the pixels: across every side, and across a diagonal, the strongest pixel shows
// nearly the pen's colour, never a tint of the background.
TEST(Trail, ZoomedOutLinesKeepThePensColour) {
    LogoTrail trail;
    const RgbColor pen = 0x202020; // plain RGB, red in the low byte
    trail.Add(0, 0, 0, 5000, pen, 2);
    trail.Add(0, 5000, 5000, 5000, pen, 2);
    trail.Add(5000, 5000, 5000, 0, pen, 2);
    trail.Add(5000, 0, 0, 0, pen, 2);
    trail.Add(0, 0, 5000, 5000, pen, 2);
    const std::uint32_t penRgb = 0x202020;
    // The background's RGB, as PenShare compares pixels against it.
    const std::uint32_t skyRgb = 0xA6CAF0;
    for (const bool antialias : {true, false}) {
        for (const double scale : {0.036, 0.05, 0.13, 0.3, 0.5}) {
            for (const double shift : {0.0, 0.25, 0.5, 0.75}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", shift " << shift
                                                << (antialias ? "" : ", aliased"));
                // The image holds the scaled square plus a 10-pixel margin on each side. For
                // example, scale 0.13 gives 650 + 20 = 670 pixels.
                const int size = static_cast<int>(5000 * scale) + 20;
                // TrailView takes scale, then the device x and y of the turtle origin. Y grows
                // upward, so the origin sits near the bottom. The shift moves every side onto a
                // different fraction of a pixel.
                const TrailView view{scale, 10 + shift, size - 10 - shift};
                CairoSurfacePtr surface =
                    AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
                TCairoContext context(surface.get());
                context.BrushColor = kColorSkyBlue;
                context.FillRect(0, 0, size, size);
                TrailRenderOptions options;
                options.Antialias = antialias;
                DrawTrail(context.Handle(), trail, view, options);
                const auto at = [&](int x, int y) { return Pixel(surface.get(), x, y); };
                // The device positions of the four sides, cut to pixel indices. Each probe below
                // runs 2 pixels either side of one of them.
                const int left = static_cast<int>(view.DeviceX(0));
                const int right = static_cast<int>(view.DeviceX(5000));
                const int top = static_cast<int>(view.DeviceY(5000));
                const int bottom = static_cast<int>(view.DeviceY(0));
                const int middleX = (left + right) / 2 + 3;
                const int middleY = (top + bottom) / 2 - 3;
                // Antialiased lines must reach at least three quarters of the pen's colour;
                // aliased ones must reach the full colour.
                const double least = antialias ? 0.75 : 1.0;
                EXPECT_GE(StrongestAcross(at, left - 2, middleY, left + 2, middleY, penRgb, skyRgb),
                          least);
                EXPECT_GE(
                    StrongestAcross(at, right - 2, middleY, right + 2, middleY, penRgb, skyRgb),
                    least);
                EXPECT_GE(StrongestAcross(at, middleX, top - 2, middleX, top + 2, penRgb, skyRgb),
                          least);
                EXPECT_GE(
                    StrongestAcross(at, middleX, bottom - 2, middleX, bottom + 2, penRgb, skyRgb),
                    least);
                // The diagonal crosses the row at the middle near the middle.
                const int centreY = (top + bottom) / 2;
                // The diagonal has turtle x equal to turtle y. So the turtle y at the row's pixel
                // centre, mapped back through DeviceX, is the column where the diagonal crosses
                // that row.
                const int centreX = static_cast<int>(view.DeviceX(view.TurtleY(centreY + 0.5)));
                EXPECT_GE(
                    StrongestAcross(at, centreX - 3, centreY, centreX + 3, centreY, penRgb, skyRgb),
                    antialias ? 0.85 : 1.0);
                // Inside the square, away from the lines: the background.
                EXPECT_EQ(PenShare(at(right - 6, bottom - 4), penRgb, skyRgb), 0.0);
            }
        }
    }
}

TEST(Trail, MemoryPerSegment) {
    constexpr int kSegments = 100000;
    LogoTrail connected;
    LogoTrail scattered;
    for (int i = 0; i < kSegments; ++i) {
        // Each connected segment starts where the one before ended. Each scattered one starts at y
        // 0 after ending at y 1, so none continues the last.
        connected.Add(i, 0, i + 1, 0, 0, 2);
        scattered.Add(i, 0, i + 1, 1, 0, 2); // never continues the one before
    }
    const double connectedBytes = static_cast<double>(connected.MemoryBytes()) / kSegments;
    const double scatteredBytes = static_cast<double>(scattered.MemoryBytes()) / kSegments;
    // The limits are average bytes per segment over 100000 segments, as MemoryBytes reports them.
    EXPECT_LE(connectedBytes, 17.0);
    EXPECT_LE(scatteredBytes, 41.0);
}

TEST(Trail, FullTrailStopsRecordingButTheRunGoesOn) {
    TLogo logo;
    Configure(logo, 100, 100, 1.0, true);
    // The programme makes 9 pen-down moves, but only 5 fit.
    logo.SetTrailLimit(5);
    logo.Programme().Assign(Compile("опустить перо\nцикл 8\n вперед 10\n направо 45\nконец цикла\n"
                                    "направо 90\nвперед 1\n"));
    EXPECT_EQ(logo.Run(), kLogoGoOn);
    EXPECT_EQ(logo.Trail().Count(), 5u);
    EXPECT_TRUE(logo.Trail().Truncated());
    // Eight turns of 45 degrees close the octagon back at the origin, facing the starting way. The
    // last "направо 90" gives the 270 that HeadingDegrees reports, and "вперед 1" leaves x at 1.
    EXPECT_EQ(logo.HeadingDegrees(), 270); // every command ran
    EXPECT_NEAR(logo.TurtleX(), 1, 1e-9);
    // Reset clears the truncated flag along with the segments.
    logo.Reset();
    EXPECT_FALSE(logo.Trail().Truncated());

    LogoTrail trail;
    trail.SetMaxSegments(1);
    EXPECT_TRUE(trail.Add(0, 0, 1, 1, 0, 1));
    // Once the limit is reached, Add returns false and keeps what it has.
    EXPECT_FALSE(trail.Add(1, 1, 2, 2, 0, 1));
    EXPECT_TRUE(trail.Truncated());
    EXPECT_EQ(trail.Count(), 1u);
    // A limit above kMaxSegments is cut down to it.
    trail.SetMaxSegments(LogoTrail::kMaxSegments + 1);
    EXPECT_EQ(trail.MaxSegments(), LogoTrail::kMaxSegments);
}

TEST(Trail, TrailCanBeTurnedOff) {
    TLogo logo;
    Configure(logo, 100, 100, 1.0, true);
    logo.SetKeepTrail(false);
    logo.Programme().Assign(Compile("опустить перо\nвперед 10\n"));
    logo.Run();
    EXPECT_TRUE(logo.Trail().Empty());
    // With the trail off, the live picture is still drawn: a point on the line differs from a
    // corner of the background.
    EXPECT_NE(Pixel(logo.BackBuffer().Surface(), 50, 45), Pixel(logo.BackBuffer().Surface(), 5, 5));
}

TEST(Trail, FitViewPutsTheSquareCornersAtTheComputedPixels) {
    LogoTrail trail;
    trail.Add(0, 0, 0, 100, 0, 2);
    trail.Add(0, 100, 100, 100, 0, 2);
    trail.Add(100, 100, 100, 0, 0, 2);
    trail.Add(100, 0, 0, 0, 0, 2);
    // 102 units with the pen into 400 - 2 * 10 = 380 pixels high.
    const TrailView view = FitView(trail.Bounds(), trail.MaxWidth(), 600, 400, 10);
    const double scale = 380.0 / 102.0;
    EXPECT_DOUBLE_EQ(view.Scale, scale);
    EXPECT_NEAR(view.DeviceX(50), 300, 1e-9);
    EXPECT_NEAR(view.DeviceY(50), 200, 1e-9);
    EXPECT_NEAR(view.DeviceX(0), 300 - 50 * scale, 1e-9);
    EXPECT_NEAR(view.DeviceY(100), 200 - 50 * scale, 1e-9); // Y up: the top edge
    EXPECT_NEAR(view.TurtleX(view.DeviceX(12.5)), 12.5, 1e-9);
    EXPECT_NEAR(view.TurtleY(view.DeviceY(-7)), -7, 1e-9);

    CairoSurfacePtr surface =
        AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 400));
    // The fresh ARGB32 image starts fully transparent, so untouched pixels read 0. With no options
    // given, colour 0 draws opaque black.
    CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
    DrawTrail(cr.get(), trail, view);
    const int left = static_cast<int>(view.DeviceX(0));
    const int top = static_cast<int>(view.DeviceY(100));
    EXPECT_EQ(Pixel(surface.get(), left, 200), 0xFF000000u);  // the left side, opaque black
    EXPECT_EQ(Pixel(surface.get(), 300, top), 0xFF000000u);   // the top side
    EXPECT_EQ(Pixel(surface.get(), 300, 200), 0u);            // the inside, untouched
    EXPECT_EQ(Pixel(surface.get(), 5, 5), 0u);                // the margin

    // Empty bounds give scale 1 with the origin at the picture centre.
    const TrailView empty = FitView(TrailBounds{}, 0, 600, 400, 10);
    EXPECT_EQ(empty.Scale, 1);
    EXPECT_EQ(empty.DeviceX(0), 300);
    EXPECT_EQ(empty.DeviceY(0), 200);
    // A one-point trail of width 0 has no extent at all, yet the scale must still come out finite.
    TrailBounds point;
    point.Empty = false;
    const TrailView dot = FitView(point, 0, 600, 400, 10);
    EXPECT_TRUE(std::isfinite(dot.Scale));
}

TEST(Trail, VectorSurfacesReceiveTheSegments) {
    LogoTrail trail;
    trail.Add(0, 0, 10, 0, 0x0000FF, 1);
    trail.Add(10, 0, 10, 10, 0x0000FF, 1);
    // A recording surface keeps the drawing as vector operations, and their ink extents show where
    // the lines went.
    CairoSurfacePtr recording =
        AdoptCairoSurface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    CairoContextPtr cr = AdoptCairoContext(cairo_create(recording.get()));
    DrawTrail(cr.get(), trail, TrailView{2, 50, 50});
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(recording.get(), &x, &y, &w, &h);
    // From (50, 50) to (70, 50) to (70, 30), a line 2 wide.
    EXPECT_NEAR(x, 50, 1.01);
    EXPECT_NEAR(y, 30, 1.01);
    EXPECT_NEAR(x + w, 71, 1.01);
    EXPECT_NEAR(y + h, 51, 1.01);
    // Drawing must leave the context with no error set.
    EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
}

// Joined strokes, as vector files get them, draw the pixels of separate ones (without
// antialiasing, where overlaps cannot blend twice), across changes of colour and width, runs
// longer than one joined stroke and segments far off the picture.
TEST(Trail, JoinedStrokesDrawTheSamePicture) {
    LogoTrail trail;
    double x = 0;
    double y = 0;
    // Enough segments for more than three joined strokes. The colour changes every 1000 segments
    // and the width every 2500. fmod keeps the walk near the 400 by 300 picture, and each wrap is
    // a jump.
    for (int i = 0; i < 3 * kJoinedStrokes + 17; ++i) {
        const double angle = i * 0.37;
        const double nx = std::fmod(x + 7 * std::cos(angle) + 200, 400) - 200;
        const double ny = std::fmod(y + 7 * std::sin(angle) + 150, 300) - 150;
        const RgbColor color = (i / 1000) % 2 ? 0x0000FF : 0x00FF00;
        trail.Add(x, y, nx, ny, color, (i / 2500) % 2 ? 3.0f : 1.0f);
        x = nx;
        y = ny;
    }
    // A segment reaching a billion units past both sides of the picture.
    trail.Add(-1e9, 0, 1e9, 10, 0xFF0000, 2);
    auto draw = [&trail](bool joined) {
        CairoSurfacePtr surface =
            AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300));
        CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        TrailRenderOptions options;
        options.Antialias = false;
        options.JoinStrokes = joined;
        DrawTrail(cr.get(), trail, TrailView{1, 200, 150}, options);
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        return std::string(reinterpret_cast<const char*>(data),
                           std::size_t(cairo_image_surface_get_stride(surface.get())) * 300);
    };
    const std::string separate = draw(false);
    const std::string joined = draw(true);
    ASSERT_EQ(joined.size(), separate.size());
    std::size_t differing = 0;
    std::size_t inked = 0;
    for (std::size_t i = 0; i < separate.size(); i += 4) {
        // The fourth byte of each pixel is unused in RGB24, so only the colour bytes are compared.
        // Inked pixels are the ones that are not white in the separate drawing.
        differing += separate.compare(i, 3, joined, i, 3) != 0;
        inked += separate.compare(i, 3, "\xFF\xFF\xFF") != 0;
    }
    // Cairo traces the outline of a joined stroke anew, which may round a pixel on an edge
    // the other way; nothing more may differ.
    EXPECT_LE(differing, inked / 200) << "of " << inked << " inked pixels";
    EXPECT_GT(inked, 1000u); // something was drawn
}

// An SVG holds a path element per stroke: joined, a long trail makes a few of them. A picture
// of more segments than a vector file may hold is refused with the reason.
TEST(Trail, VectorFilesJoinStrokesAndRefuseTooManySegments) {
    LogoTrail trail;
    // Two full joined strokes plus five more segments make three strokes.
    const int segments = 2 * kJoinedStrokes + 5;
    for (int i = 0; i < segments; ++i)
        trail.Add(i % 100, i % 7, i % 100 + 1, i % 7 + 1, kColorBlack, 1);
    PictureLayout layout;
    std::string bytes;
    std::string error;
    ASSERT_TRUE(MakePictureFile(PictureFormat::Svg, trail, layout, bytes, error)) << error;
    std::size_t paths = 0;
    // Each "<path" in the SVG text is one path element.
    for (std::size_t at = bytes.find("<path"); at != std::string::npos;
         at = bytes.find("<path", at + 1))
        ++paths;
    EXPECT_GE(paths, 3u);
    EXPECT_LE(paths, 4u); // three joined strokes, and the background
    ASSERT_TRUE(MakePictureFile(PictureFormat::Pdf, trail, layout, bytes, error)) << error;
    // A PDF file starts with "%PDF".
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);

    LogoTrail huge;
    // One segment more than an SVG may hold; every segment starts at (0,0).
    for (std::size_t i = 0; i <= kMaxSvgSegments; ++i)
        huge.Add(0, 0, 1, double(i % 2), kColorBlack, 1);
    EXPECT_FALSE(MakePictureFile(PictureFormat::Svg, huge, layout, bytes, error));
    EXPECT_NE(error.find("the picture has " + std::to_string(kMaxSvgSegments + 1) +
                         " lines, more than the " + std::to_string(kMaxSvgSegments)),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("write it as a PNG"), std::string::npos) << error;
    // On refusal the output bytes are left empty, while a PNG of the same trail still succeeds.
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(MakePictureFile(PictureFormat::Png, huge, layout, bytes, error)) << error;
}

TEST(Trail, ResizeKeepsTheRunAndRedrawsThePictureFromTheTrail) {
    TLogo logo;
    Configure(logo, 200, 150, 1.0, true);
    logo.Programme().Assign(Compile("опустить перо\nцикл 5\n вперед 50\n направо 144\n"
                                    "конец цикла\nвперед 30\n"));
    int resizes = 0;
    // The callback counts notifications at command 4 while running, and resizes on the third of
    // them, in the middle of the loop.
    logo.OnNotify = [&](TLogo& l) {
        if (!l.Stopped() && l.CommandIndex() == 4 && resizes++ == 2) // inside the loop
            l.Resize(321, 243);
    };
    ASSERT_EQ(logo.Run(), kLogoGoOn);
    // The loop body runs five times, so command 4 is reached five times.
    EXPECT_EQ(resizes, 5);
    EXPECT_EQ(logo.Width(), 321);
    // Five loop lines plus the final "вперед 30" make six segments.
    EXPECT_EQ(logo.Trail().Count(), 6u); // nothing was lost nor drawn twice
    // After the resize, the origin is at the centre of 321 by 243: half of each side.
    EXPECT_EQ(logo.View().OffsetX, 160.5);
    EXPECT_EQ(logo.View().OffsetY, 121.5);
    CairoSurfacePtr redrawn = Redraw(logo, 321, 243, logo.View());
    EXPECT_EQ(DifferingPixels(logo.BackBuffer().Surface(), redrawn.get()), 0);

    // The same programme run at that size from the start gives the same picture.
    TLogo fresh;
    Configure(fresh, 321, 243, 1.0, true);
    fresh.Programme().Assign(logo.Programme());
    fresh.Run();
    EXPECT_EQ(DifferingPixels(logo.BackBuffer().Surface(), fresh.BackBuffer().Surface()), 0);
}

} // namespace
} // namespace kvirta
