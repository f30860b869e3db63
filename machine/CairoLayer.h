// A thin object layer over Cairo: a drawing context with a line and a fill colour, and an
// off-screen 32-bit ARGB bitmap (the turtle's back buffer) that copies itself elsewhere.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kvirta {

/// A colour value: red in bits 0..7, green in 8..15, blue in 16..23 (0x00BBGGRR). A value
/// whose high byte is 0x80 is a system colour whose low byte is the system colour index
/// (kColorButtonFace = 0x8000000F); it is resolved to plain RGB when something is drawn with it.
using RgbColor = std::uint32_t;

constexpr RgbColor kColorBlack = 0x000000;
constexpr RgbColor kColorWhite = 0xFFFFFF;
constexpr RgbColor kColorGreen = 0x008000;
constexpr RgbColor kColorSkyBlue = 0xF0CAA6;
constexpr RgbColor kSystemColorFlag = 0x80000000;
constexpr RgbColor kColorButtonFace = kSystemColorFlag | 15;
constexpr RgbColor kColorWindow = kSystemColorFlag | 5;
constexpr RgbColor kColorWindowText = kSystemColorFlag | 8;

/// Turns a system colour into plain RGB; gets the whole colour value.
using ColorResolver = std::function<RgbColor(RgbColor)>;

/// Replaces the system colour resolver (the window plugs in its palette); an empty function
/// restores the built-in table, which gives each system colour index the colour that the
/// Windows desktop gives it by default.
void SetColorResolver(ColorResolver resolver);

/// The plain RGB value of a colour: system colours go through the resolver, every other
/// value is returned unchanged.
RgbColor ColorToRGB(RgbColor color);

/// Stateless deleters, one per kind of Cairo handle.
struct CairoContextDeleter {
    void operator()(cairo_t* handle) const { cairo_destroy(handle); }
};
struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoContextDeleter>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

/// Takes ownership of a Cairo context (one reference).
inline CairoContextPtr AdoptCairoContext(cairo_t* handle) {
    return CairoContextPtr(handle);
}
/// Takes ownership of a Cairo surface (one reference).
inline CairoSurfacePtr AdoptCairoSurface(cairo_surface_t* surface) {
    return CairoSurfacePtr(surface);
}
/// Takes ownership of a Cairo pattern (one reference).
inline CairoPatternPtr AdoptCairoPattern(cairo_pattern_t* pattern) {
    return CairoPatternPtr(pattern);
}

/// A Cairo drawing context bound to one surface, with a current line colour and a current
/// fill colour. Owns its context handle and a reference to its surface, and releases them in
/// that order.
class TCairoContext {
public:
    /// Draws on an existing surface (e.g. an image surface over a window's pixels or a page);
    /// the context takes a reference of its own to the surface.
    explicit TCairoContext(cairo_surface_t* surface);
    /// Draws on the surface given, taking ownership of it.
    explicit TCairoContext(CairoSurfacePtr surface);
    /// A context over a new image surface of that format and size, owned by the context.
    static std::unique_ptr<TCairoContext> CreateDIB(cairo_format_t format, int width, int height);
    ~TCairoContext();
    TCairoContext(const TCairoContext&) = delete;
    TCairoContext& operator=(const TCairoContext&) = delete;

    /// Colour of lines drawn by LineTo; only stored, used at the next LineTo.
    RgbColor PenColor = kColorBlack;
    /// Opacity of lines, 0..1.
    double PenAlpha = 1.0;
    /// Colour of areas filled by FillRect; only stored, used at the next FillRect.
    RgbColor BrushColor = kColorWhite;
    /// Opacity of fills, 0..1.
    double BrushAlpha = 1.0;

    /// The Cairo context; callers may issue Cairo calls on it directly.
    cairo_t* Handle() const { return handle_.get(); }
    /// The surface drawn on.
    cairo_surface_t* Surface() const { return surface_.get(); }

    /// CAIRO_ANTIALIAS_NONE (1) or CAIRO_ANTIALIAS_GRAY (2).
    void SetAntialias(cairo_antialias_t mode);
    void SetLineWidth(double width);
    /// A new solid pattern of the colour (resolved now) and opacity; the caller owns it.
    CairoPatternPtr CreatePattern(RgbColor color, double alpha) const;
    void MoveTo(double x, double y);
    /// Makes the line colour and opacity the context's source, as LineTo does before stroking.
    void UsePen();
    /// Strokes one segment from the current point with the line colour, then moves to its end.
    /// The line colour stays the context's source afterwards.
    void LineTo(double x, double y);
    /// Fills the axis-parallel rectangle with the two corners given, in either order.
    void FillRect(double left, double top, double right, double bottom);

private:
    cairo_pattern_t* SourceFor(RgbColor color, double alpha, CairoPatternPtr& cache,
                               RgbColor& cachedRgb, double& cachedAlpha);

    CairoSurfacePtr surface_;
    CairoContextPtr handle_;
    // Patterns kept while colour and opacity stay the same; the pixels are those of a pattern
    // made afresh for each call.
    CairoPatternPtr penPattern_;
    RgbColor penRgb_ = 0;
    double penPatternAlpha_ = 0;
    CairoPatternPtr brushPattern_;
    RgbColor brushRgb_ = 0;
    double brushPatternAlpha_ = 0;
};

/// An off-screen CAIRO_FORMAT_ARGB32 bitmap (premultiplied alpha) with its own context.
/// Starts 1 x 1 and fully transparent.
class TCairoBitmap {
public:
    TCairoBitmap();
    TCairoBitmap(const TCairoBitmap&) = delete;
    TCairoBitmap& operator=(const TCairoBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Recreates the bitmap at the new width: the picture is discarded and the drawing state
    /// returns to its defaults, even when the value is unchanged.
    void SetWidth(int width);
    /// As SetWidth, for the height.
    void SetHeight(int height);

    TCairoContext& Context() { return *context_; }
    const TCairoContext& Context() const { return *context_; }

    /// The pixels (rows of 32-bit native-endian premultiplied ARGB), valid until the next
    /// resize; call cairo_surface_flush(Surface()) before reading them. Null when the surface
    /// could not be made.
    unsigned char* Data() const;
    int Stride() const;
    cairo_surface_t* Surface() const { return context_->Surface(); }

    /// Copies W x H pixels from the top-left corner to (X, Y) of an image surface (ARGB32 or
    /// RGB24); W = 0 means Width, H = 0 means Height. The colour channels are copied as
    /// stored and the destination pixels become opaque. Parts outside the destination are
    /// left out; a destination that is not an image surface gets the same picture painted.
    void Draw(cairo_surface_t* destination, int x, int y, int w = 0, int h = 0) const;
    /// As above, onto raw 32-bit ARGB pixels (e.g. a QImage in Format_ARGB32_Premultiplied).
    void Draw(unsigned char* data, int width, int height, int stride, int x, int y, int w = 0,
              int h = 0) const;
    /// Writes the whole picture as an opaque PNG file; returns Cairo's status.
    cairo_status_t WritePng(const std::string& path) const;

private:
    void Recreate();

    int width_ = 1;
    int height_ = 1;
    std::unique_ptr<TCairoContext> context_;
};

/// Clips the segment (x0, y0)-(x1, y1) to the box [left, right] x [top, bottom]. Returns false
/// when nothing of it lies in the box; an end point inside the box is left exactly as it is.
bool ClipSegment(double left, double top, double right, double bottom, double& x0, double& y0,
                 double& x1, double& y1);

} // namespace kvirta
