// What the view for counting draws over the field: the points of the lattice, and the points
// the counts took, coloured by what they are to the counts.
#pragma once

#include <cairo.h>

#include <QColor>

#include <atomic>
#include <memory>
#include <vector>

#include "ExamCount.h"
#include "LogoTrail.h"

namespace kvirta {

/// The look of the view for counting.
struct ExamPointStyle {
    /// Lines are this many pixels wide at every zoom.
    static constexpr double kLineWidth = 2;
    /// The lattice's points are shown once neighbours are this many pixels apart.
    static constexpr double kLatticeGap = 8;
    /// The counted points are coloured once neighbours are this many pixels apart.
    static constexpr double kPointGap = 5;
    /// The counted points of at most this many rows and columns are coloured: beyond that
    /// the view is too far out for single points anyway.
    static constexpr long long kMaxPointRows = 2000;
};

/// The kinds of every lattice point of a counted drawing, read from its model once (on the
/// counting's thread) so that the view can show them at every paint without asking again.
class ExamPointRows : public ExamRegionModel {
public:
    /// Reads every row of `model` within its bounds; nothing (null) when the bounds have more
    /// than kMaxPointRows rows or columns, or when `cancel` is set meanwhile.
    static std::shared_ptr<const ExamPointRows> Read(const ExamRegionModel& model,
                                                     const std::atomic<bool>* cancel = nullptr);

    std::vector<ExamPointRun> Row(long long y, long long xFrom, long long xTo) const override;
    void Bounds(long long& xMin, long long& yMin, long long& xMax, long long& yMax) const override;

private:
    long long xMin_ = 0, yMin_ = 0, xMax_ = -1, yMax_ = -1;
    std::vector<std::vector<ExamPointRun>> rows_; // from yMin_ up
};

/// The colour of the points inside the region (on no line), and of the points on its
/// boundary: dark enough to read on the sky-blue field and on a projector, apart in hue and
/// drawn in different shapes (a disc and a square) for readers who tell colours apart poorly.
QColor InsidePointColour();
QColor BoundaryPointColour();

/// Draws a small dot at every lattice point of the area 0..width x 0..height, when
/// neighbouring points are at least kLatticeGap pixels apart through `view`.
void DrawLatticeDots(cairo_t* cr, const TrailView& view, double width, double height);

/// Colours the counted points of the area 0..width x 0..height that `model` calls inside or
/// on the boundary, reading only the rows in view, when neighbouring points are at least
/// kPointGap pixels apart. Returns false when the points were too close to colour.
bool DrawCountedPoints(cairo_t* cr, const TrailView& view, double width, double height,
                       const ExamRegionModel& model);

} // namespace kvirta
