// The picture of a comparison: the reference faintly, the pupil's drawing over it, what is
// missing dashed and what is extra in red, the whole of both drawings fitted into the picture.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "DrawingComparison.h"
#include "LogoTrail.h"
#include "PictureExport.h"

namespace kvirta {

/// The colours of the picture, plain RGB (0x00BBGGRR as the turtle's colours).
inline constexpr RgbColor kReferenceShade = 0xDCC8B4;    ///< the reference, a broad pale band
inline constexpr RgbColor kPupilLineColor = 0x404040;    ///< the pupil's lines
inline constexpr RgbColor kMissingLineColor = 0xA05010;  ///< the missing pieces, dashed
inline constexpr RgbColor kExtraLineColor = 0x0000E0;    ///< the extra pieces: red
inline constexpr RgbColor kRestyledLineColor = 0x0090F0; ///< another colour or width: orange

/// The view that shows both drawings whole in a width x height area with `margin` around.
TrailView ComparisonView(const DrawingComparison& comparison, double width, double height,
                         double margin);

/// Draws the comparison onto `cr` through `view` (device units: pixels or points): the
/// reference as a pale band, the pupil's lines thin and dark, the missing pieces dashed, the
/// extra ones in red, and with a style comparison the restyled ones in orange. Draws nothing
/// else (the caller paints the background); leaves the context's state as it found it.
void DrawComparison(cairo_t* cr, const std::vector<TrailSegment>& pupil,
                    const std::vector<TrailSegment>& reference, const DrawingComparison& comparison,
                    const TrailView& view);

/// The picture as the bytes of a PNG, SVG or PDF file of width x height (pixels or points) on
/// a white background. False, with `error` set, when Cairo cannot make it or a vector file
/// would hold more lines than the export allows.
bool MakeComparisonPicture(PictureFormat format, const std::vector<TrailSegment>& pupil,
                           const std::vector<TrailSegment>& reference,
                           const DrawingComparison& comparison, int width, int height,
                           std::string& bytes, std::string& error);

} // namespace kvirta
