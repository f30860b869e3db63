// The picture as a PNG, SVG or PDF file, and the grid under the trail.
#include "PictureExport.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace kvirta {
namespace {

// Lowers ASCII letters only. Each char goes through unsigned char first, because std::tolower is
// undefined for negative values other than EOF.
std::string Lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Cairo's write callback for the PNG, SVG and PDF streams: the closure is the std::string that
// collects the file. It always reports success, so a stream never fails from here.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The colour is 0x00BBGGRR, so red is the low byte: 0x00604830 gives red 0x30, green 0x48, blue
// 0x60.
void SetRgb(cairo_t* cr, RgbColor color, double alpha = 1.0) {
    cairo_set_source_rgba(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                          ((color >> 16) & 0xFF) / 255.0, alpha);
}

// A grid value as its label: whole numbers without a fraction, small steps with as many
// decimals as the step needs.
std::string Label(double value, double step) {
    // Values within half a step of zero print as 0, so rounding noise such as -1e-17 never shows
    // as "-0.0".
    if (std::fabs(value) < step / 2)
        value = 0;
    // The number of decimals a step below 1 needs: 0.2 gives ceil(0.699) = 1, 0.05 gives
    // ceil(1.301) = 2. The 1e-9 keeps an exact power of ten such as 0.01 at 2 when log10 comes out
    // a hair above.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Cairo draws nothing sensible beyond its fixed-point range; lines and labels farther out
// than this are off every picture anyway.
constexpr double kFar = 4e6;

} // namespace

std::optional<PictureFormat> PictureFormatFromName(const std::string& name) {
    const std::string lowered = Lowered(name);
    if (lowered == "png")
        return PictureFormat::Png;
    if (lowered == "svg")
        return PictureFormat::Svg;
    if (lowered == "pdf")
        return PictureFormat::Pdf;
    return std::nullopt;
}

// Looks for the extension only after the last '/', so "dir.v1/picture" has none. A name ending in
// '.' gives an empty extension, which names no format.
std::optional<PictureFormat> PictureFormatFromPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    return PictureFormatFromName(path.substr(dot + 1));
}

double GridStep(double scale, double minGap) {
    // Written as !(scale > 0), this catches NaN as well as zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale))
        return 1;
    const double wanted = minGap / scale;
    // power is the largest power of ten not above wanted, so 1, 2 or 5 times it, or a later power,
    // always reaches wanted. Example: scale 3, minGap 48 gives wanted 16 and power 10; 10 is too
    // small, so the result is 20. The 1e-12 tolerance keeps a wanted that comes out just above 20
    // at 20.
    double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (;;) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (factor * power >= wanted * (1 - 1e-12))
                return factor * power;
        }
        power *= 10;
    }
}

void DrawGrid(cairo_t* cr, const TrailView& view, double width, double height) {
    // The turtle coordinates of the edges below divide by Scale, so a zero or negative scale draws
    // nothing.
    if (!(view.Scale > 0))
        return;
    const double step = GridStep(view.Scale);
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);

    // Turtle coordinates of the area's edges, and the first line inside.
    const double minX = view.TurtleX(0);
    const double maxX = view.TurtleX(width);
    // Device Y grows downwards, so the bottom edge (height) is the smallest turtle Y and the top
    // edge the largest.
    const double minY = view.TurtleY(height);
    const double maxY = view.TurtleY(0);
    // These are counts of steps, not coordinates. Line i lies at i * step, and the loops below run
    // over doubles so that counts far from zero still work.
    const double firstX = std::ceil(minX / step);
    const double firstY = std::ceil(minY / step);
    const double lastX = std::floor(maxX / step);
    const double lastY = std::floor(maxY / step);

    // Thin lines; a device coordinate at the middle of a pixel keeps them one pixel wide.
    SetRgb(cr, 0x00C8B4A0, 0.6);
    for (double i = firstX; i <= lastX; ++i) {
        const double x = std::floor(view.DeviceX(i * step)) + 0.5;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, height);
    }
    for (double i = firstY; i <= lastY; ++i) {
        const double y = std::floor(view.DeviceY(i * step)) + 0.5;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, width, y);
    }
    // All grid lines share one source and are stroked as one path.
    cairo_stroke(cr);

    // The axes through the start point, and their labels.
    const double axisX = std::floor(view.DeviceX(0)) + 0.5;
    const double axisY = std::floor(view.DeviceY(0)) + 0.5;
    SetRgb(cr, 0x00604830);
    // An axis far outside the area is left out, since Cairo's fixed-point coordinates cannot hold
    // it.
    if (std::fabs(axisX) < kFar) {
        cairo_move_to(cr, axisX, 0);
        cairo_line_to(cr, axisX, height);
    }
    if (std::fabs(axisY) < kFar) {
        cairo_move_to(cr, 0, axisY);
        cairo_line_to(cr, width, axisY);
    }
    cairo_stroke(cr);

    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    // The lines above are drawn without antialiasing; text goes back to the default so the labels
    // stay readable.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // Labels sit beside the axes, kept inside the area when an axis is off it.
    const double labelY = std::clamp(axisY + 12, 12.0, height - 3);
    // std::max keeps the upper bound at or above 3, as std::clamp requires, when the area is
    // narrower than 43 units.
    const double labelX = std::clamp(axisX + 3, 3.0, std::max(3.0, width - 40));
    for (double i = firstX; i <= lastX; ++i) {
        // Zero is skipped on both axes; one "0" is drawn at the origin below, and only when both
        // axes are near the area.
        if (i == 0)
            continue;
        const double x = view.DeviceX(i * step);
        cairo_move_to(cr, x + 2, labelY);
        cairo_show_text(cr, Label(i * step, step).c_str());
    }
    for (double i = firstY; i <= lastY; ++i) {
        if (i == 0)
            continue;
        const double y = view.DeviceY(i * step);
        cairo_move_to(cr, labelX, y - 2);
        cairo_show_text(cr, Label(i * step, step).c_str());
    }
    if (std::fabs(axisX) < kFar && std::fabs(axisY) < kFar) {
        cairo_move_to(cr, axisX + 3, axisY + 12);
        cairo_show_text(cr, "0");
    }
    cairo_restore(cr);
}

void DrawPicture(cairo_t* cr, const LogoTrail& trail, const PictureLayout& layout) {
    if (!layout.Transparent) {
        cairo_save(cr);
        SetRgb(cr, layout.Background);
        cairo_rectangle(cr, 0, 0, layout.Width, layout.Height);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (layout.Grid)
        DrawGrid(cr, layout.View, layout.Width, layout.Height);
    TrailRenderOptions options;
    options.Antialias = layout.Antialias;
    // A vector file keeps each stroke; joined, the segments make far fewer of them.
    const cairo_surface_type_t target = cairo_surface_get_type(cairo_get_target(cr));
    // Only vector surfaces (SVG, PDF, PostScript) join strokes. Image surfaces keep one stroke per
    // segment, the engine's own look.
    options.JoinStrokes = target == CAIRO_SURFACE_TYPE_SVG || target == CAIRO_SURFACE_TYPE_PDF ||
                          target == CAIRO_SURFACE_TYPE_PS;
    DrawTrail(cr, trail, layout.View, options);
    // The overlay comes last so the sprite lies over the trail; an empty function is skipped.
    if (layout.Overlay)
        layout.Overlay(cr);
}

bool MakePictureFile(PictureFormat format, const LogoTrail& trail, const PictureLayout& layout,
                     std::string& bytes, std::string& error) {
    // Cleared first because the streams and the PNG writer only append to it.
    bytes.clear();
    // For PNG the limit is the trail's own count, so the check below never rejects a PNG.
    const std::size_t most = format == PictureFormat::Svg   ? kMaxSvgSegments
                             : format == PictureFormat::Pdf ? kMaxPdfSegments
                                                            : trail.Count();
    if (trail.Count() > most) {
        error = "the picture has " + std::to_string(trail.Count()) + " lines, more than the " +
                std::to_string(most) + " that " +
                (format == PictureFormat::Svg ? "an SVG" : "a PDF") +
                " file is made of here; write it as a PNG";
        return false;
    }
    CairoSurfacePtr surface;
    switch (format) {
    case PictureFormat::Png:
        // A transparent picture needs an alpha channel; an opaque one is RGB24.
        surface = AdoptCairoSurface(
            cairo_image_surface_create(layout.Transparent ? CAIRO_FORMAT_ARGB32
                                                          : CAIRO_FORMAT_RGB24,
                                       layout.Width, layout.Height));
        break;
    case PictureFormat::Svg:
        surface = AdoptCairoSurface(
            cairo_svg_surface_create_for_stream(AppendBytes, &bytes, layout.Width, layout.Height));
        break;
    case PictureFormat::Pdf:
        surface = AdoptCairoSurface(
            cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, layout.Width, layout.Height));
        break;
    }
    // A failed create gives a surface in an error state, which is checked here before drawing.
    cairo_status_t status = cairo_surface_status(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) {
        CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
        DrawPicture(cr.get(), trail, layout);
        // Errors raised while drawing stay on the context, so its status is read once drawing is
        // done.
        status = cairo_status(cr.get());
    }
    if (status == CAIRO_STATUS_SUCCESS) {
        if (format == PictureFormat::Png) {
            // Pending drawing is flushed before the PNG writer reads the pixels.
            cairo_surface_flush(surface.get());
            status = cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes);
        } else {
            // Finishing writes the rest of the document into `bytes`.
            cairo_surface_finish(surface.get());
            status = cairo_surface_status(surface.get());
        }
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        // On any failure the partial output is thrown away, so a false result leaves bytes empty.
        bytes.clear();
        error = "cannot make the picture: " + std::string(cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace kvirta
