// The picture of a comparison, drawn with Cairo through the machine's picture export.
#include "ComparisonPicture.h"

#include <algorithm>
#include <array>

namespace kvirta {
namespace {

// The room left around both drawings when they are fitted into the picture.
constexpr double kMargin = 16;
// Widths in device units, whatever the scale of the view.
constexpr double kReferenceWidth = 7;
constexpr double kPupilWidth = 1.5;
constexpr double kDifferenceWidth = 2.5;
// The dash pattern of the missing lines: 7 units drawn, then 4 left blank, repeating.
constexpr std::array<double, 2> kDashes{7, 4};

void SetColor(cairo_t* cr, RgbColor color) {
    // Red is in the low byte and blue in the high byte. For example, kExtraLineColor 0x0000E0
    // gives red 224/255 ≈ 0.88 with no green or blue.
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

// Strokes the lines through `view` with the context's current source and width.
template <class Line>
void StrokeLines(cairo_t* cr, const TrailView& view, const std::vector<Line>& lines) {
    SegmentStroker stroker(cr);
    for (const Line& l : lines)
        stroker.Add(view.DeviceX(l.X0), view.DeviceY(l.Y0), view.DeviceX(l.X1), view.DeviceY(l.Y1));
    stroker.Stroke();
}

} // namespace

TrailView ComparisonView(const DrawingComparison& comparison, double width, double height,
                         double margin) {
    TrailBounds both = comparison.PupilBounds;
    both.Include(comparison.ReferenceBounds);
    // The box is the union of both drawings' boxes, so neither is cut off. The width passed is 0,
    // where the render command passes the trail's widest pen.
    return FitView(both, 0, width, height,
                   margin);
}

void DrawComparison(cairo_t* cr, const std::vector<TrailSegment>& pupil,
                    const std::vector<TrailSegment>& reference, const DrawingComparison& comparison,
                    const TrailView& view) {
    // Save and restore undo the cap, width, dash and source set below.
    cairo_save(cr);
    // The broad reference band gets round ends. The other lines get butt ends, so a difference is
    // not stretched past its interval by half its width.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, kReferenceWidth);
    SetColor(cr, kReferenceShade);
    StrokeLines(cr, view, reference);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, kPupilWidth);
    SetColor(cr, kPupilLineColor);
    StrokeLines(cr, view, pupil);
    cairo_set_line_width(cr, kDifferenceWidth);
    SetColor(cr, kExtraLineColor);
    StrokeLines(cr, view, comparison.Extra);
    // Restyled lines are only drawn when the style was compared.
    if (comparison.StyleCompared) {
        SetColor(cr, kRestyledLineColor);
        StrokeLines(cr, view, comparison.Restyled);
    }
    // The dash is set only after every solid stroke, so only the missing lines are dashed. Because
    // they are drawn last, they lie on top of everything else.
    cairo_set_dash(cr, kDashes.data(), static_cast<int>(kDashes.size()), 0);
    SetColor(cr, kMissingLineColor);
    StrokeLines(cr, view, comparison.Missing);
    cairo_restore(cr);
}

bool MakeComparisonPicture(PictureFormat format, const std::vector<TrailSegment>& pupil,
                           const std::vector<TrailSegment>& reference,
                           const DrawingComparison& comparison, int width, int height,
                           std::string& bytes, std::string& error) {
    // Counts every line the overlay will stroke, so the total can be checked against the vector
    // formats' limits.
    const std::size_t lines = pupil.size() + reference.size() + comparison.Missing.size() +
                              comparison.Extra.size() + comparison.Restyled.size();
    const std::size_t limit = format == PictureFormat::Svg   ? kMaxSvgSegments
                              : format == PictureFormat::Pdf ? kMaxPdfSegments
                                                             : SIZE_MAX;
    if (lines > limit) {
        error = "the picture of the comparison would hold " + std::to_string(lines) +
                " lines; a vector file holds at most " + std::to_string(limit) + ": write a PNG";
        return false;
    }
    PictureLayout layout;
    layout.Width = width;
    layout.Height = height;
    layout.View = ComparisonView(comparison, width, height, kMargin);
    layout.Background = kColorWhite;
    const TrailView view = layout.View;
    // The drawings are captured by reference, so the overlay is only valid during MakePictureFile
    // below. The view is captured by copy.
    layout.Overlay = [&, view](cairo_t* cr) {
        DrawComparison(cr, pupil, reference, comparison, view);
    };
    // An empty trail is passed: every line of the picture comes from the overlay, drawn over the
    // white background.
    return MakePictureFile(format, LogoTrail(), layout, bytes, error);
}

} // namespace kvirta
