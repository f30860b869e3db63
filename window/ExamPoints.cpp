// The lattice and the counted points over the field of the view for counting.
#include "ExamPoints.h"

#include <algorithm>
#include <cmath>

namespace kvirta {

namespace {

// Beyond this a coordinate is not a lattice point the view can show.
constexpr double kFarthest = 1e15;

// The lattice rows or columns from `low` to `high` (turtle units), when the range is sane.
bool LatticeRange(double low, double high, long long& first, long long& last) {
    // The negated test also refuses NaN, since every comparison with NaN is false, and it keeps a
    // value too large for long long away from the conversions below.
    if (!(std::fabs(low) < kFarthest && std::fabs(high) < kFarthest))
        return false;
    // The ends may come in either order: -2.5 and 3.7 give rows -2 through 3, six in all, while
    // 0.2 to 0.8 gives first 1 above last 0 and so false.
    first = static_cast<long long>(std::ceil(std::min(low, high)));
    last = static_cast<long long>(std::floor(std::max(low, high)));
    return first <= last;
}

void SetColour(cairo_t* cr, const QColor& colour) {
    // QColor's channels are taken as fractions from 0 to 1, the range cairo expects; alpha is
    // dropped.
    cairo_set_source_rgb(cr, colour.redF(), colour.greenF(), colour.blueF());
}

} // namespace

std::shared_ptr<const ExamPointRows> ExamPointRows::Read(const ExamRegionModel& model,
                                                         const std::atomic<bool>* cancel) {
    auto rows = std::make_shared<ExamPointRows>();
    model.Bounds(rows->xMin_, rows->yMin_, rows->xMax_, rows->yMax_);
    // A model with empty bounds gives an empty set of rows rather than null, so a caller can tell
    // nothing counted from too large or cancelled.
    if (rows->xMax_ < rows->xMin_ || rows->yMax_ < rows->yMin_)
        return rows;
    // The differences are one less than the counts: yMin 0 to yMax 1999 is 2000 rows and is read,
    // while yMax 2000 gives 2001 rows and null.
    if (rows->yMax_ - rows->yMin_ >= ExamPointStyle::kMaxPointRows ||
        rows->xMax_ - rows->xMin_ >= ExamPointStyle::kMaxPointRows)
        return nullptr;
    rows->rows_.reserve(static_cast<std::size_t>(rows->yMax_ - rows->yMin_ + 1));
    for (long long y = rows->yMin_; y <= rows->yMax_; ++y) {
        // The flag is polled once per row, so a cancel takes effect within one row's read.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return nullptr;
        // Each row is stored whole across xMin_..xMax_ at index y - yMin_, so Row only has to clip
        // it later.
        rows->rows_.push_back(model.Row(y, rows->xMin_, rows->xMax_));
    }
    return rows;
}

std::vector<ExamPointRun> ExamPointRows::Row(long long y, long long xFrom, long long xTo) const {
    std::vector<ExamPointRun> runs;
    // Rows outside the read bounds have no runs, which also keeps the index below within rows_.
    if (y < yMin_ || y > yMax_)
        return runs;
    for (const ExamPointRun& run : rows_[static_cast<std::size_t>(y - yMin_)]) {
        // A run wholly outside the asked range is skipped, others are clipped: run 3..9 asked for
        // 5..20 comes back as 5..9 with its kind.
        if (run.Last < xFrom || run.First > xTo)
            continue;
        runs.push_back({std::max(run.First, xFrom), std::min(run.Last, xTo), run.Kind});
    }
    return runs;
}

void ExamPointRows::Bounds(long long& xMin, long long& yMin, long long& xMax,
                           long long& yMax) const {
    xMin = xMin_;
    yMin = yMin_;
    xMax = xMax_;
    yMax = yMax_;
}

QColor InsidePointColour() {
    return QColor(0, 120, 40);
}

QColor BoundaryPointColour() {
    return QColor(215, 0, 0);
}

void DrawLatticeDots(cairo_t* cr, const TrailView& view, double width, double height) {
    const double gap = std::fabs(view.Scale);
    // The gap between neighbouring lattice points in pixels is the scale without its sign; the
    // negated test also skips a NaN scale.
    if (!(gap >= ExamPointStyle::kLatticeGap))
        return;
    long long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!LatticeRange(view.TurtleX(0), view.TurtleX(width), x0, x1) ||
        !LatticeRange(view.TurtleY(height), view.TurtleY(0), y0, y1))
        return;
    // The dot's radius is a sixteenth of the gap, held to 1..2 pixels: gap 8 gives 0.5, raised to
    // 1; gap 24 gives 1.5; gap 40 or more gives 2.
    const double radius = std::clamp(gap / 16, 1.0, 2.0);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_source_rgb(cr, 40 / 255.0, 60 / 255.0, 100 / 255.0);
    for (long long y = y0; y <= y1; ++y) {
        const double dy = view.DeviceY(static_cast<double>(y));
        for (long long x = x0; x <= x1; ++x) {
            const double dx = view.DeviceX(static_cast<double>(x));
            // Every dot is its own sub-path of one path, so a single fill paints them all without
            // lines joining the arcs.
            cairo_new_sub_path(cr);
            cairo_arc(cr, dx, dy, radius, 0, 2 * M_PI);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

bool DrawCountedPoints(cairo_t* cr, const TrailView& view, double width, double height,
                       const ExamRegionModel& model) {
    const double gap = std::fabs(view.Scale);
    // False here tells the caller the points were too close; the early returns further down give
    // true because nothing needed drawing.
    if (!(gap >= ExamPointStyle::kPointGap))
        return false;
    long long xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    model.Bounds(xMin, yMin, xMax, yMax);
    // The marks reach a little beyond their point: the rows and columns just outside the view
    // are read too.
    const double reach = 6 / gap;
    long long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!LatticeRange(view.TurtleX(0) - reach, view.TurtleX(width) + reach, x0, x1) ||
        !LatticeRange(view.TurtleY(height) - reach, view.TurtleY(0) + reach, y0, y1))
        return true;
    // The view's range is narrowed to the model's bounds, so only rows the model knows are asked
    // for.
    x0 = std::max(x0, xMin);
    x1 = std::min(x1, xMax);
    y0 = std::max(y0, yMin);
    y1 = std::min(y1, yMax);
    if (x0 > x1 || y0 > y1)
        return true;
    // More than kMaxPointRows rows or columns in view counts as too close, like a small gap.
    if (y1 - y0 >= ExamPointStyle::kMaxPointRows || x1 - x0 >= ExamPointStyle::kMaxPointRows)
        return false;

    // A disc for the points inside, a square of about the same size for those on the
    // boundary; both with a white rim once they are large enough for one.
    const double radius = std::clamp(gap * 0.22, 1.5, 4.5);
    // A square of side 1.8 radius has an area of 3.24 r², near the disc's 3.14 r².
    const double half = radius * 0.9;
    const bool rim = radius >= 2.5;
    cairo_save(cr);
    cairo_set_line_width(cr, 1.2);
    // One pass per kind fills each kind's shapes in a single colour; boundary squares are drawn
    // after, so over, the discs.
    for (const ExamPointKind kind : {ExamPointKind::Inside, ExamPointKind::Boundary}) {
        cairo_new_path(cr);
        bool any = false;
        for (long long y = y0; y <= y1; ++y) {
            const double dy = view.DeviceY(static_cast<double>(y));
            for (const ExamPointRun& run : model.Row(y, x0, x1)) {
                if (run.Kind != kind)
                    continue;
                // Clamped again because a model other than ExamPointRows need not clip its runs to
                // the asked range.
                const long long first = std::max(run.First, x0);
                const long long last = std::min(run.Last, x1);
                for (long long x = first; x <= last; ++x) {
                    const double dx = view.DeviceX(static_cast<double>(x));
                    any = true;
                    if (kind == ExamPointKind::Inside) {
                        cairo_new_sub_path(cr);
                        cairo_arc(cr, dx, dy, radius, 0, 2 * M_PI);
                    } else {
                        cairo_rectangle(cr, dx - half, dy - half, 2 * half, 2 * half);
                    }
                }
            }
        }
        if (!any)
            continue;
        SetColour(cr, kind == ExamPointKind::Inside ? InsidePointColour() : BoundaryPointColour());
        if (rim) {
            // The path is kept after filling so that the white rim is stroked around the same
            // shapes.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    return true;
}

} // namespace kvirta
