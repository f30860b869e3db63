// Tests of the Cairo drawing layer: colours, fills, strokes, bitmaps, copies and clipping.
#include "CairoLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace kvirta {
namespace {

// Expected values as cairo ARGB32 pixels read as one native 32-bit word, with alpha in the top
// byte and then red, green and blue, so the comparisons hold on either byte order.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// Reads one pixel straight from the image memory. Row y starts y strides into the buffer, because
// a row can hold padding beyond width times four bytes.
std::uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
    // Flushing first makes cairo finish any pending drawing into memory; without it a read could
    // see the surface as it was before the last operation.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const std::uint32_t*>(data +
                                                  y * cairo_image_surface_get_stride(surface))[x];
}

// Counts the pixels of a w x h surface that equal `value`.
int CountPixels(cairo_surface_t* surface, std::uint32_t value) {
    int count = 0;
    // Width and height come from the surface itself, and the match is on the whole word, so a
    // pixel that differs only in alpha is not counted.
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
            count += Pixel(surface, x, y) == value;
    return count;
}

TEST(CairoContext, NewContextFillsWhiteAndStrokesBlack) {
    auto context = TCairoContext::CreateDIB(CAIRO_FORMAT_ARGB32, 20, 20);
    context->FillRect(0, 0, 20, 20);
    context->SetLineWidth(2);
    context->MoveTo(10, 0);
    // LineTo strokes at once, with no separate stroke call. A 2-wide line centred on x = 10 covers
    // x 9 to 11, so columns 9 and 10 turn black over the white fill and column 11 stays white.
    context->LineTo(10, 20);
    EXPECT_EQ(Pixel(context->Surface(), 3, 3), kOpaqueWhite);
    EXPECT_EQ(Pixel(context->Surface(), 9, 5), kOpaqueBlack);
    EXPECT_EQ(Pixel(context->Surface(), 10, 5), kOpaqueBlack);
    EXPECT_EQ(Pixel(context->Surface(), 11, 5), kOpaqueWhite);
}

TEST(CairoContext, FillRectCoversExactlyItsPixelsWhicheverCornersComeFirst) {
    // The same 10 by 5 rectangle is given with its corners in three orders. Each must fill columns
    // 0 to 9 and rows 0 to 4 and nothing else; there is no antialiased edge because the corners
    // are whole pixels.
    const struct {
        double left, top, right, bottom;
    } cases[] = {{0, 0, 10, 5}, {10, 5, 0, 0}, {10, 0, 0, 5}};
    for (const auto& c : cases) {
        auto context = TCairoContext::CreateDIB(CAIRO_FORMAT_ARGB32, 16, 8);
        context->FillRect(c.left, c.top, c.right, c.bottom);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(Pixel(context->Surface(), x, y), x < 10 && y < 5 ? kOpaqueWhite : 0u)
                    << c.left << "," << c.top << " at " << x << "," << y;
    }
}

TEST(CairoContext, ColoursTakeEffectAtTheNextDrawing) {
    // Red in the low byte; a changed colour or opacity gives a new source.
    auto context = TCairoContext::CreateDIB(CAIRO_FORMAT_ARGB32, 30, 10);
    // Without antialiasing each pixel is either fully covered or not, so the exact colour words
    // below can be compared.
    context->SetAntialias(CAIRO_ANTIALIAS_NONE);
    context->SetLineWidth(2);
    // Colours are written 0xBBGGRR: 0x0000FF is red and 0xFF0000 is blue.
    context->PenColor = 0x0000FF;
    context->MoveTo(0, 5);
    context->LineTo(10, 5);
    context->PenColor = 0xFF0000;
    context->LineTo(20, 5);
    context->PenAlpha = 0.0;
    context->LineTo(30, 5);
    // Traced: the first segment was drawn red, giving 0xFFFF0000. The second was drawn after
    // PenColor changed to blue, giving 0xFF0000FF. The third, with PenAlpha 0, leaves the cleared
    // 0.
    EXPECT_EQ(Pixel(context->Surface(), 5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(context->Surface(), 15, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(context->Surface(), 25, 5), 0u);
    // After a stroke the line colour stays the source, so a direct fill uses it.
    context->PenAlpha = 1.0;
    // This stroke makes opaque blue the source again. The raw cairo calls on Handle() then fill
    // with whatever source is set, not with BrushColor.
    context->LineTo(30, 0);
    cairo_rectangle(context->Handle(), 0, 0, 2, 2);
    cairo_fill(context->Handle());
    EXPECT_EQ(Pixel(context->Surface(), 0, 0), 0xFF0000FFu);
}

TEST(CairoContext, SystemColoursAreResolvedWhenDrawing) {
    auto context = TCairoContext::CreateDIB(CAIRO_FORMAT_ARGB32, 4, 4);
    context->BrushColor = kColorButtonFace;
    // The resolver is installed after BrushColor was assigned and still decides the fill, so
    // system colours are looked up when drawing, not when stored.
    SetColorResolver([](RgbColor color) { return color == kColorButtonFace ? 0x00FF00u : 0u; });
    context->FillRect(0, 0, 2, 4);
    // With the resolver cleared, the same system colour comes out as 0xF0F0F0 in the second fill.
    // ColorToRGB below passes an ordinary colour through unchanged and gives white for
    // kColorWindow.
    SetColorResolver({});
    context->FillRect(2, 0, 4, 4);
    EXPECT_EQ(Pixel(context->Surface(), 0, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(context->Surface(), 3, 0), 0xFFF0F0F0u);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
    EXPECT_EQ(ColorToRGB(kColorWindow), 0xFFFFFFu);
}

TEST(CairoContext, ContextOverAnExistingSurfaceKeepsItAlive) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    {
        TCairoContext context(surface);
        cairo_surface_destroy(surface); // the context holds its own reference
        // Drawing and reading after the test dropped its own reference work only because the
        // context took a reference of its own.
        context.FillRect(0, 0, 4, 4);
        EXPECT_EQ(Pixel(context.Surface(), 1, 1), kOpaqueWhite);
    }
}

TEST(CairoBitmap, StartsOneByOneAndResizingDiscardsPictureAndState) {
    TCairoBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 1);
    EXPECT_EQ(bitmap.Height(), 1);
    // A blue brush is set before the resize, to show that resizing resets it.
    bitmap.Context().BrushColor = 0x0000FF;
    bitmap.SetWidth(200);
    bitmap.SetHeight(100);
    EXPECT_EQ(bitmap.Width(), 200);
    EXPECT_EQ(bitmap.Height(), 100);
    EXPECT_EQ(cairo_image_surface_get_width(bitmap.Surface()), 200);
    EXPECT_EQ(cairo_image_surface_get_height(bitmap.Surface()), 100);
    EXPECT_EQ(CountPixels(bitmap.Surface(), 0), 200 * 100);
    // After the resize the surface is cleared to 0 and the context is back at its defaults: white
    // brush, line width 2 and default antialiasing.
    EXPECT_EQ(bitmap.Context().BrushColor, kColorWhite);
    EXPECT_EQ(cairo_get_line_width(bitmap.Context().Handle()), 2.0);
    EXPECT_EQ(cairo_get_antialias(bitmap.Context().Handle()), CAIRO_ANTIALIAS_DEFAULT);
    bitmap.Context().FillRect(0, 0, 10, 10);
    // The 10 by 10 white square just filled is gone afterwards, so setting an unchanged height
    // still makes a new, cleared surface.
    bitmap.SetHeight(100); // the same value recreates it too
    EXPECT_EQ(CountPixels(bitmap.Surface(), 0), 200 * 100);
}

TEST(CairoBitmap, DrawCopiesTheColourChannelsOfTheRequestedBlock) {
    // Each case gives the destination corner and size, where 0 means the bitmap's own width or
    // height, and how many pixels of the 300 by 150 target should receive the copy.
    const struct {
        int x, y, w, h;
        int expectedCopied;
    } cases[] = {
        {0, 0, 0, 0, 200 * 100},   // whole bitmap
        {0, 0, 50, 0, 50 * 100},   // a 50-pixel strip of full height
        {10, 20, 0, 0, 200 * 100}, // moved
        {-150, 0, 0, 0, 50 * 100}, // partly left of the destination
        {250, 140, 0, 0, 50 * 10}, // partly beyond its far corner
        {300, 150, 0, 0, 0},       // entirely outside
    };
    // Traced: at x = -150 only bitmap columns 150 to 199 land, giving 50 by 100 pixels. At 250,140
    // only 50 columns by 10 rows fit, giving 500 pixels. At 300,150 nothing lands.
    TCairoBitmap bitmap;
    bitmap.SetWidth(200);
    bitmap.SetHeight(100);
    // Stored colour with alpha 0: the copy takes the colour channels and is opaque.
    cairo_surface_flush(bitmap.Surface());
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            reinterpret_cast<std::uint32_t*>(bitmap.Data() + y * bitmap.Stride())[x] = 0x00102030;
    cairo_surface_mark_dirty(bitmap.Surface());
    for (const auto& c : cases) {
        CairoSurfacePtr target =
            AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 150));
        bitmap.Draw(target.get(), c.x, c.y, c.w, c.h);
        EXPECT_EQ(CountPixels(target.get(), 0xFF102030), c.expectedCopied) << c.x << "," << c.y;
        EXPECT_EQ(CountPixels(target.get(), 0), 300 * 150 - c.expectedCopied);
    }
}

TEST(CairoBitmap, WritesAnOpaquePng) {
    TCairoBitmap bitmap;
    bitmap.SetWidth(30);
    bitmap.SetHeight(20);
    // 0x00A0B0 has red B0, green A0 and blue 0. Masked with 0xFFFFFF to drop alpha, the filled
    // left half reads back as 0xB0A000.
    bitmap.Context().BrushColor = 0x00A0B0; // red B0, green A0
    bitmap.Context().FillRect(0, 0, 15, 20);
    const std::string path =
        (std::filesystem::temp_directory_path() / "kvirta_cairo_layer_test.png").string();
    ASSERT_EQ(bitmap.WritePng(path), CAIRO_STATUS_SUCCESS);
    CairoSurfacePtr png = AdoptCairoSurface(cairo_image_surface_create_from_png(path.c_str()));
    // The file is removed as soon as it is loaded, before any assertion can return early and leave
    // it behind.
    std::remove(path.c_str());
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png.get()), 30);
    EXPECT_EQ(cairo_image_surface_get_height(png.get()), 20);
    EXPECT_EQ(Pixel(png.get(), 3, 3) & 0xFFFFFF, 0xB0A000u);
    EXPECT_EQ(Pixel(png.get(), 20, 3) & 0xFFFFFF, 0u); // transparent black became black
    // A path in a folder that does not exist must give a status other than success.
    EXPECT_NE(bitmap.WritePng("/nonexistent-folder/x.png"), CAIRO_STATUS_SUCCESS);
}

TEST(ClipSegment, KeepsInnerEndsExactlyAndCutsFarOnes) {
    // The box runs from -10 to 110 on both axes. Traced: the vertical segment from 50,50 to y =
    // -1e12 is cut at y = -10, and the horizontal one spanning ±1e15 is cut at x = -10 and 110. A
    // segment wholly beyond 110, one lying at x = -1e300 and one with a NaN end are all reported
    // invisible.
    const struct {
        double x0, y0, x1, y1;
        bool visible;
        double cx0, cy0, cx1, cy1;
    } cases[] = {
        {10.25, 20.5, 90.125, 80.75, true, 10.25, 20.5, 90.125, 80.75},
        {50, 50, 50, -1e12, true, 50, 50, 50, -10},
        {-1e15, 50, 1e15, 50, true, -10, 50, 110, 50},
        {200, 200, 300, 300, false, 0, 0, 0, 0},
        {-1e300, -1e300, -1e300, 1e300, false, 0, 0, 0, 0},
        {NAN, 0, 10, 10, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // ClipSegment writes the clipped ends back into these copies, and its result says whether
        // anything of the segment is left.
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        ASSERT_EQ(ClipSegment(-10, -10, 110, 110, x0, y0, x1, y1), c.visible) << c.x0;
        // The ends of an invisible segment are not compared.
        if (!c.visible)
            continue;
        // An end inside the box stays bit for bit; a cut end lands on the box's edge within
        // the precision of the far coordinates.
        auto expect = [](double actual, double input, double expected) {
            // An input equal to its expected value marks an end inside the box, which must come
            // back unchanged; a cut end may be off by up to 0.25.
            if (input == expected)
                EXPECT_EQ(actual, expected);
            else
                EXPECT_NEAR(actual, expected, 0.25);
        };
        expect(x0, c.x0, c.cx0);
        expect(y0, c.y0, c.cy0);
        expect(x1, c.x1, c.cx1);
        expect(y1, c.y1, c.cy1);
    }
}

} // namespace
} // namespace kvirta
