// The picture as a file: a PNG image, or SVG and PDF drawings made of the kept trail's
// segments as vectors; and the grid with labelled axes that the view can show under the trail.
#pragma once

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>

#include "LogoTrail.h"

namespace kvirta {

enum class PictureFormat { Png, Svg, Pdf };

/// What a picture file shows under the drawing: the field's colour, white, or nothing.
enum class PictureBackground { Field, White, Transparent };

/// "png", "svg" or "pdf" in any letter case; nothing for another name.
std::optional<PictureFormat> PictureFormatFromName(const std::string& name);
/// The format that the file name's extension names; nothing for another or no extension.
std::optional<PictureFormat> PictureFormatFromPath(const std::string& path);

/// What a picture shows and how large it is.
struct PictureLayout {
    /// Size in pixels (PNG) or in points (SVG, PDF).
    int Width = 800;
    int Height = 600;
    /// Where the trail lands: turtle coordinates to the picture's units.
    TrailView View;
    /// Plain RGB (0x00BBGGRR).
    RgbColor Background = kColorWhite;
    /// No background at all: a PNG gets an alpha channel, an SVG or PDF no filled rectangle.
    bool Transparent = false;
    bool Grid = false;
    bool Antialias = true;
    /// Drawn last, over the trail (the turtle's sprite); may be empty.
    std::function<void(cairo_t*)> Overlay;
};

/// Turtle units between two grid lines at `scale` device units per turtle unit: 1, 2 or 5
/// times a power of ten, the smallest that puts the lines at least `minGap` units apart.
double GridStep(double scale, double minGap = 48);

/// Draws the grid of `view` over the area 0..width x 0..height: thin lines every GridStep,
/// the two axes through the start point darker, the axes labelled in turtle units.
void DrawGrid(cairo_t* cr, const TrailView& view, double width, double height);

/// Paints the whole picture on `cr`: background, grid when asked, the trail, the overlay.
void DrawPicture(cairo_t* cr, const LogoTrail& trail, const PictureLayout& layout);

/// Most segments of a picture written as SVG or PDF. A vector file keeps every segment, and
/// Cairo holds all of them in memory until the file is finished: an SVG takes about 37 bytes
/// of file and 120 bytes of memory a segment, a PDF far less.
inline constexpr std::size_t kMaxSvgSegments = 1'000'000;
inline constexpr std::size_t kMaxPdfSegments = 5'000'000;

/// The picture as the bytes of a file of `format`. False, with `error` set, when Cairo
/// cannot make it (the size too large for memory, say), or when an SVG or PDF would hold more
/// than kMaxSvgSegments or kMaxPdfSegments segments.
bool MakePictureFile(PictureFormat format, const LogoTrail& trail, const PictureLayout& layout,
                     std::string& bytes, std::string& error);

} // namespace kvirta
