// The Cairo drawing layer: contexts with line and fill colours, and the ARGB32 back buffer.
#include "CairoLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace kvirta {
namespace {

constexpr RgbColor Rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}

// The colours of the system colour indices (the desktop's numbering of the colours of its
// window parts, as Windows numbers them) in the desktop's default theme; they serve when no
// window lends its palette.
constexpr std::array<RgbColor, 31> kDefaultSystemColors = {
    Rgb(200, 200, 200), // scroll bar
    Rgb(0, 0, 0),       // desktop
    Rgb(153, 180, 209), // active caption
    Rgb(191, 205, 219), // inactive caption
    Rgb(240, 240, 240), // menu
    Rgb(255, 255, 255), // window
    Rgb(100, 100, 100), // window frame
    Rgb(0, 0, 0),       // menu text
    Rgb(0, 0, 0),       // window text
    Rgb(0, 0, 0),       // caption text
    Rgb(180, 180, 180), // active border
    Rgb(244, 247, 252), // inactive border
    Rgb(171, 171, 171), // application workspace
    Rgb(51, 153, 255),  // highlight
    Rgb(255, 255, 255), // highlight text
    Rgb(240, 240, 240), // button face
    Rgb(160, 160, 160), // button shadow
    Rgb(109, 109, 109), // gray text
    Rgb(0, 0, 0),       // button text
    Rgb(67, 78, 84),    // inactive caption text
    Rgb(255, 255, 255), // button highlight
    Rgb(105, 105, 105), // 3D dark shadow
    Rgb(227, 227, 227), // 3D light
    Rgb(0, 0, 0),       // tooltip text
    Rgb(255, 255, 225), // tooltip background
    Rgb(0, 0, 0),       // (unused)
    Rgb(0, 102, 204),   // hot-tracked item
    Rgb(185, 209, 234), // active caption gradient
    Rgb(215, 228, 242), // inactive caption gradient
    Rgb(51, 153, 255),  // menu highlight
    Rgb(240, 240, 240), // menu bar
};

RgbColor DefaultSystemColor(RgbColor color) {
    const unsigned index = color & 0xFF;
    return index < kDefaultSystemColors.size() ? kDefaultSystemColors[index] : kColorBlack;
}

ColorResolver& Resolver() {
    static ColorResolver resolver = DefaultSystemColor;
    return resolver;
}

bool IsImageSurface(cairo_surface_t* surface) {
    return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ||
            cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24);
}

} // namespace

void SetColorResolver(ColorResolver resolver) {
    Resolver() = resolver ? std::move(resolver) : ColorResolver(DefaultSystemColor);
}

RgbColor ColorToRGB(RgbColor color) {
    return (color & kSystemColorFlag) != 0 ? Resolver()(color) : color;
}

// --- TCairoContext ---

TCairoContext::TCairoContext(cairo_surface_t* surface)
    : TCairoContext(AdoptCairoSurface(cairo_surface_reference(surface))) {}

TCairoContext::TCairoContext(CairoSurfacePtr surface)
    : surface_(std::move(surface)), handle_(AdoptCairoContext(cairo_create(surface_.get()))) {}

std::unique_ptr<TCairoContext> TCairoContext::CreateDIB(cairo_format_t format, int width,
                                                        int height) {
    return std::make_unique<TCairoContext>(
        AdoptCairoSurface(cairo_image_surface_create(format, width, height)));
}

// The handle goes before the surface (members are destroyed in reverse order); the patterns,
// declared last, go first.
TCairoContext::~TCairoContext() = default;

void TCairoContext::SetAntialias(cairo_antialias_t mode) {
    cairo_set_antialias(Handle(), mode);
}

void TCairoContext::SetLineWidth(double width) {
    cairo_set_line_width(Handle(), width);
}

CairoPatternPtr TCairoContext::CreatePattern(RgbColor color, double alpha) const {
    const RgbColor rgb = ColorToRGB(color);
    return AdoptCairoPattern(cairo_pattern_create_rgba(
        (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0, alpha));
}

cairo_pattern_t* TCairoContext::SourceFor(RgbColor color, double alpha, CairoPatternPtr& cache,
                                          RgbColor& cachedRgb, double& cachedAlpha) {
    const RgbColor rgb = ColorToRGB(color) & 0xFFFFFF;
    if (!cache || rgb != cachedRgb || alpha != cachedAlpha) {
        cache = CreatePattern(rgb, alpha);
        cachedRgb = rgb;
        cachedAlpha = alpha;
    }
    return cache.get();
}

void TCairoContext::MoveTo(double x, double y) {
    cairo_move_to(Handle(), x, y);
}

void TCairoContext::UsePen() {
    cairo_set_source(Handle(),
                     SourceFor(PenColor, PenAlpha, penPattern_, penRgb_, penPatternAlpha_));
}

void TCairoContext::LineTo(double x, double y) {
    UsePen();
    cairo_line_to(Handle(), x, y);
    cairo_stroke(Handle());
    MoveTo(x, y);
}

void TCairoContext::FillRect(double left, double top, double right, double bottom) {
    cairo_set_source(
        Handle(), SourceFor(BrushColor, BrushAlpha, brushPattern_, brushRgb_, brushPatternAlpha_));
    cairo_rectangle(Handle(), left, top, right - left, bottom - top);
    cairo_fill(Handle());
}

// --- TCairoBitmap ---

TCairoBitmap::TCairoBitmap() {
    Recreate();
}

void TCairoBitmap::SetWidth(int width) {
    width_ = width;
    Recreate();
}

void TCairoBitmap::SetHeight(int height) {
    height_ = height;
    Recreate();
}

void TCairoBitmap::Recreate() {
    context_.reset();
    context_ = TCairoContext::CreateDIB(CAIRO_FORMAT_ARGB32, width_, height_);
}

unsigned char* TCairoBitmap::Data() const {
    return IsImageSurface(Surface()) ? cairo_image_surface_get_data(Surface()) : nullptr;
}

int TCairoBitmap::Stride() const {
    return IsImageSurface(Surface()) ? cairo_image_surface_get_stride(Surface()) : 0;
}

void TCairoBitmap::Draw(unsigned char* data, int width, int height, int stride, int x, int y, int w,
                        int h) const {
    const unsigned char* source = Data();
    if (!source || !data)
        return;
    cairo_surface_flush(Surface());
    if (w == 0)
        w = width_;
    if (h == 0)
        h = height_;
    // The part of the W x H block that lies in both pictures.
    const int sx = std::max(0, -x);
    const int sy = std::max(0, -y);
    const int cols = std::min({w, width_, width - x}) - sx;
    const int rows = std::min({h, height_, height - y}) - sy;
    if (cols <= 0 || rows <= 0)
        return;
    const int sourceStride = Stride();
    for (int row = 0; row < rows; ++row) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(
            source + static_cast<std::ptrdiff_t>(sy + row) * sourceStride);
        auto* to = reinterpret_cast<std::uint32_t*>(
            data + static_cast<std::ptrdiff_t>(y + sy + row) * stride);
        for (int col = 0; col < cols; ++col)
            to[x + sx + col] = from[sx + col] | 0xFF000000u;
    }
}

void TCairoBitmap::Draw(cairo_surface_t* destination, int x, int y, int w, int h) const {
    if (!destination || cairo_surface_status(destination) != CAIRO_STATUS_SUCCESS)
        return;
    if (IsImageSurface(destination)) {
        cairo_surface_flush(destination);
        Draw(cairo_image_surface_get_data(destination), cairo_image_surface_get_width(destination),
             cairo_image_surface_get_height(destination),
             cairo_image_surface_get_stride(destination), x, y, w, h);
        cairo_surface_mark_dirty(destination);
        return;
    }
    // Any other surface (a printed page, say) gets an opaque copy painted on it.
    if (w == 0)
        w = width_;
    if (h == 0)
        h = height_;
    CairoSurfacePtr copy = AdoptCairoSurface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::min(w, width_), std::min(h, height_)));
    Draw(copy.get(), 0, 0, w, h);
    CairoContextPtr painter = AdoptCairoContext(cairo_create(destination));
    cairo_set_operator(painter.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(painter.get(), copy.get(), x, y);
    cairo_rectangle(painter.get(), x, y, std::min(w, width_), std::min(h, height_));
    cairo_fill(painter.get());
}

cairo_status_t TCairoBitmap::WritePng(const std::string& path) const {
    if (cairo_surface_status(Surface()) != CAIRO_STATUS_SUCCESS)
        return cairo_surface_status(Surface());
    CairoSurfacePtr copy =
        AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_));
    Draw(copy.get(), 0, 0);
    return cairo_surface_write_to_png(copy.get(), path.c_str());
}

// --- Geometry ---

bool ClipSegment(double left, double top, double right, double bottom, double& x0, double& y0,
                 double& x1, double& y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0;
    double t1 = 1;
    // Liang-Barsky: narrows [t0, t1] against each side; p is the direction towards the
    // outside of that side, q the distance from the start to it.
    auto side = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!side(-dx, x0 - left) || !side(dx, right - x0) || !side(-dy, y0 - top) ||
        !side(dy, bottom - y0))
        return false;
    const double startX = x0;
    const double startY = y0;
    if (t1 < 1) {
        x1 = startX + t1 * dx;
        y1 = startY + t1 * dy;
    }
    if (t0 > 0) {
        x0 = startX + t0 * dx;
        y0 = startY + t0 * dy;
    }
    return true;
}

} // namespace kvirta
