// The kept trail: polyline storage in fixed-size blocks, the renderer and the fitting view.
#include "LogoTrail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kvirta {

// --- LogoTrail::Blocks ---

template <class T>
void LogoTrail::Blocks<T>::PushBack(const T& value) {
    // The mask test needs kSize to be a power of two. A block is allocated only when size_ is a
    // multiple of kSize and every block already held is full, which happens on the first push and
    // on each push after a full block.
    if ((size_ & (kSize - 1)) == 0 && (size_ >> kBits) == blocks_.size())
        blocks_.push_back(std::make_unique<T[]>(kSize));
    (*this)[size_++] = value;
}

// Returns early on self-copy, because Clear would otherwise discard the source first.
template <class T>
void LogoTrail::Blocks<T>::CopyFrom(const Blocks& other) {
    if (&other == this)
        return;
    Clear();
    blocks_.reserve(other.blocks_.size());
    for (const auto& block : other.blocks_) {
        blocks_.push_back(std::make_unique<T[]>(kSize));
        // Whole blocks are copied, unused tail slots included; size_ alone decides which slots
        // count.
        std::copy(block.get(), block.get() + kSize, blocks_.back().get());
    }
    size_ = other.size_;
}

// --- LogoTrail ---

LogoTrail::LogoTrail() = default;
LogoTrail::~LogoTrail() = default;
LogoTrail::LogoTrail(LogoTrail&&) noexcept = default;
LogoTrail& LogoTrail::operator=(LogoTrail&&) noexcept = default;

// Delegates to copy assignment, which starts from the default-initialised members.
LogoTrail::LogoTrail(const LogoTrail& other) {
    *this = other;
}

// Copied member by member because the point and run blocks own unique_ptr arrays; each is
// deep-copied through CopyFrom.
LogoTrail& LogoTrail::operator=(const LogoTrail& other) {
    if (&other == this)
        return *this;
    points_.CopyFrom(other.points_);
    runs_.CopyFrom(other.runs_);
    styles_ = other.styles_;
    styleIndex_ = other.styleIndex_;
    currentStyle_ = other.currentStyle_;
    segments_ = other.segments_;
    maxSegments_ = other.maxSegments_;
    truncated_ = other.truncated_;
    bounds_ = other.bounds_;
    maxWidth_ = other.maxWidth_;
    return *this;
}

// maxSegments_ is left alone, so a lowered limit survives clearing. The style list and its lookup
// map are emptied together so the stored indices stay consistent.
void LogoTrail::Clear() {
    points_.Clear();
    runs_.Clear();
    styles_.clear();
    styleIndex_.clear();
    currentStyle_ = 0;
    segments_ = 0;
    truncated_ = false;
    bounds_ = TrailBounds{};
    maxWidth_ = 0;
}

std::size_t LogoTrail::MemoryBytes() const {
    // Counts capacity rather than size, so reserved but unused memory is included; the style
    // lookup map is not counted.
    return points_.Bytes() + runs_.Bytes() + styles_.capacity() * sizeof(Style);
}

void LogoTrail::Extend(double x, double y) {
    // Every stored point widens the bounds, the start point of each new run included.
    points_.PushBack(Point{x, y});
    bounds_.Include(x, y);
}

bool LogoTrail::Add(double x0, double y0, double x1, double y1, RgbColor color, float width) {
    // Non-finite segments are dropped but still report true, so a caller does not mistake them for
    // a full trail.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return true;
    // Once the limit is reached, truncated_ stays set and every later segment is refused until
    // Clear.
    if (segments_ >= maxSegments_) {
        truncated_ = true;
        return false;
    }
    // The map is consulted only when the pen differs from the current style, so a long stretch
    // drawn with one pen skips the lookup.
    if (styles_.empty() || styles_[currentStyle_].Color != color ||
        styles_[currentStyle_].Width != width) {
        // Each pen is stored once, however often the picture returns to it.
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof width);
        // The key is the colour in the high 32 bits and the exact bit pattern of the width in the
        // low 32 bits.
        std::memcpy(&bits, &width, sizeof bits);
        // Only a new key takes the next style index. Black width 3, then red width 3, then black
        // width 3 again gives styles 0, 1 and back to 0.
        const auto [entry, added] = styleIndex_.try_emplace(
            std::uint64_t{color} << 32 | bits, static_cast<std::uint32_t>(styles_.size()));
        if (added)
            styles_.push_back(Style{color, width});
        currentStyle_ = entry->second;
    }
    const std::uint32_t style = currentStyle_;
    // A segment joins the current run when it has the same style and starts exactly at the last
    // stored point; then only its end is stored, so a connected polyline of n segments costs n+1
    // points.
    const bool continues = runs_.Size() > 0 && runs_.Back().Style == style &&
                           points_[points_.Size() - 1].X == x0 &&
                           points_[points_.Size() - 1].Y == y0;
    if (!continues) {
        // A run records the index of its first point; its style applies until the next run.
        runs_.PushBack(Run{static_cast<std::uint32_t>(points_.Size()), style});
        Extend(x0, y0);
    }
    Extend(x1, y1);
    maxWidth_ = std::max(maxWidth_, width);
    ++segments_;
    return true;
}

std::size_t LogoTrail::RunOf(std::size_t index) const {
    // The last run whose first segment is at or before `index`.
    std::size_t low = 0;
    std::size_t high = runs_.Size(); // runs_[low] starts at or before index; high starts after
    // Each run stores one start point more than it has segments, so FirstPoint - mid counts the
    // segments before run mid. Example: runs starting at points 0 and 3 give 3 - 1 = 2 segments
    // before run 1. The loop keeps runs_[low] starting at or before index and high starting after
    // it, and it returns 0 when there are no runs.
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (runs_[mid].FirstPoint - mid <= index)
            low = mid;
        else
            high = mid;
    }
    return low;
}

TrailSegment LogoTrail::Segment(std::size_t index) const {
    TrailSegment result;
    // result stays default-constructed if ForEach visits no segment in [index, index + 1).
    ForEach([&result](const TrailSegment& segment) { result = segment; }, index, index + 1);
    return result;
}

// --- Rendering ---

double DeviceLineWidth(double width, double scale, bool antialias) {
    // The negated test also catches NaN as well as zero and negative widths, all of which give 0.
    if (!(width > 0))
        return 0;
    const double device = width * scale;
    const double thinnest = antialias ? kMinLineWidth : kMinAliasedLineWidth;
    // A device width below the floor for the antialiasing mode is raised to that floor.
    return device >= thinnest ? device : thinnest;
}

bool StrokeDeviceSegment(cairo_t* cr, double left, double top, double right, double bottom,
                         double x0, double y0, double x1, double y1) {
    // The margin, the line width plus 16, keeps the ends that clipping creates outside the visible
    // area. It is capped at the range Cairo's fixed point can hold.
    const double margin = std::min(std::fabs(cairo_get_line_width(cr)) + 16.0, 4194304.0);
    if (!ClipSegment(left - margin, top - margin, right + margin, bottom + margin, x0, y0, x1,
                     y1))
        return false;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    return true;
}

SegmentStroker::SegmentStroker(cairo_t* cr) : cr_(cr) {
    // The clip extents are read once, in user space, so later changes to the clip or the transform
    // are not seen by this stroker.
    cairo_clip_extents(cr_, &left_, &top_, &right_, &bottom_);
    // An unbounded surface (a recording surface, say) reports huge extents; Cairo's fixed
    // point cannot hold more than about 8 million units either way.
    constexpr double kLimit = 4194304.0;
    left_ = std::max(left_, -kLimit);
    top_ = std::max(top_, -kLimit);
    right_ = std::min(right_, kLimit);
    bottom_ = std::min(bottom_, kLimit);
}

void SegmentStroker::Add(double x0, double y0, double x1, double y1) {
    const double margin = std::min(std::fabs(cairo_get_line_width(cr_)) + 16.0, 4194304.0);
    if (!ClipSegment(left_ - margin, top_ - margin, right_ + margin, bottom_ + margin, x0, y0,
                     x1, y1))
        return;
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    // Segments are joined into one path and stroked in batches of kJoinedStrokes, which keeps each
    // path bounded while saving stroke calls.
    if (++joined_ >= kJoinedStrokes)
        Stroke();
}

void SegmentStroker::Stroke() {
    if (joined_ > 0)
        cairo_stroke(cr_);
    joined_ = 0;
}

void DrawTrail(cairo_t* cr, const LogoTrail& trail, const TrailView& view,
               const TrailRenderOptions& options, std::size_t first, std::size_t last) {
    // A missing context, or one already in an error state, draws nothing.
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return;
    // save and restore keep the caller's antialias, caps, join, source and line width unchanged.
    cairo_save(cr);
    // Drops any path the caller left, so it is not stroked together with the trail.
    cairo_new_path(cr);
    cairo_set_antialias(cr, options.Antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    SegmentStroker stroker(cr);
    bool haveStyle = false;
    RgbColor color = 0;
    float width = 0;
    trail.ForEach(
        [&](const TrailSegment& s) {
            if (!haveStyle || s.Color != color || s.Width != width) {
                // Pending segments are flushed before the source and width change, because a
                // stroke paints its whole path with the values current at stroke time.
                stroker.Stroke();
                haveStyle = true;
                color = s.Color;
                width = s.Width;
                // The colour is read with red in the low byte, then green, then blue.
                cairo_set_source_rgba(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                                      ((color >> 16) & 0xFF) / 255.0, 1.0);
                cairo_set_line_width(cr,
                                     options.DeviceWidth > 0
                                         ? options.DeviceWidth
                                         : DeviceLineWidth(width, view.Scale, options.Antialias));
            }
            stroker.Add(view.DeviceX(s.X0), view.DeviceY(s.Y0), view.DeviceX(s.X1),
                        view.DeviceY(s.Y1));
            // Without JoinStrokes, each segment is stroked on its own.
            if (!options.JoinStrokes)
                stroker.Stroke();
        },
        first, last);
    // Flushes the last batch, which holds fewer than kJoinedStrokes segments.
    stroker.Stroke();
    cairo_restore(cr);
}

TrailView FitView(const TrailBounds& bounds, double penWidth, double width, double height,
                   double margin) {
    TrailView view;
    // An empty trail keeps the default scale and puts the origin at the centre of the area.
    if (bounds.Empty) {
        view.OffsetX = width / 2;
        view.OffsetY = height / 2;
        return view;
    }
    // Half the pen width is added on each side, so the edges of thick lines stay inside the area.
    const double pad = std::max(penWidth, 0.0) / 2;
    const double boxWidth = bounds.MaxX - bounds.MinX + 2 * pad;
    const double boxHeight = bounds.MaxY - bounds.MinY + 2 * pad;
    // The area is at least 1 unit, so a margin larger than half the size cannot make it zero or
    // negative.
    const double areaWidth = std::max(width - 2 * margin, 1.0);
    const double areaHeight = std::max(height - 2 * margin, 1.0);
    // A single point has a zero-sized box when the pen width is 0; it keeps the 1e6 start, and the
    // clamp bounds every case to 1e-6..1e6.
    double scale = 1e6;
    if (boxWidth > 0)
        scale = std::min(scale, areaWidth / boxWidth);
    if (boxHeight > 0)
        scale = std::min(scale, areaHeight / boxHeight);
    view.Scale = std::clamp(scale, 1e-6, 1e6);
    const double centreX = (bounds.MinX + bounds.MaxX) / 2;
    const double centreY = (bounds.MinY + bounds.MaxY) / 2;
    view.OffsetX = width / 2 - view.Scale * centreX;
    // Y adds the scaled centre because turtle Y grows upward. For y from 0 to 20, a height of 100,
    // no margin and pen width 0, the scale is 5 and OffsetY is 50 + 50 = 100.
    view.OffsetY = height / 2 + view.Scale * centreY;
    return view;
}

} // namespace kvirta
