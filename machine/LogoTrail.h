// The kept trail: every segment the turtle drew, in turtle coordinates, and the one renderer
// that draws it onto any Cairo context through a view transform.
//
/// Turtle coordinates: the origin is the start point, X grows to the right, Y grows UP, and one
/// unit is one step of the programme (a distance before the scale factor). A view maps them to
/// the device space of a Cairo context (pixels of an image, points of an SVG or PDF page):
///
///     device x = OffsetX + Scale * x        device y = OffsetY - Scale * y
///
/// The engine draws its live picture through the same transform and the same segment stroke
/// as DrawTrail, so drawing the trail with the engine's view (TLogo::View()) onto an image of
/// the back buffer's size gives the back buffer's pixels again.
///
/// Typical uses:
///
///     // redraw the picture at another size, start point in the centre
///     TrailView view{logo.View().Scale, width / 2.0, height / 2.0};
///     // ... paint the background on cr first: DrawTrail draws only the segments ...
///     DrawTrail(cr, logo.Trail(), view, TrailRenderOptions{logo.Antialiasing()});
///
///     // fit the whole picture into an 800 x 600 PNG with a 10-pixel margin
///     TrailView fit = FitView(logo.Trail().Bounds(), logo.Trail().MaxWidth(), 800, 600, 10);
///
/// A trail is not thread-safe: a worker thread may draw a trail only while nothing appends to
/// it (e.g. from a copy, or between runs). Segments already kept never change while a run
/// appends, so a view on the engine's thread catches up by drawing [drawnSoFar, Count()).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CairoLayer.h"

namespace kvirta {

/// One drawn segment, as the renderer receives it.
struct TrailSegment {
    double X0 = 0; ///< start, turtle coordinates
    double Y0 = 0;
    double X1 = 0; ///< end, turtle coordinates
    double Y1 = 0;
    RgbColor Color = kColorBlack; ///< plain RGB (0x00BBGGRR), system colours already resolved
    float Width = 1;        ///< pen width in turtle units (drawn Width * Scale wide)
};

/// The axis-parallel box holding every end point of a trail, in turtle coordinates.
struct TrailBounds {
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
    bool Empty = true; ///< true when there is no segment; the coordinates are then 0

    /// Grows the box to hold the point (x, y); an empty box becomes that point.
    void Include(double x, double y) {
        if (Empty) {
            *this = TrailBounds{x, y, x, y, false};
            return;
        }
        MinX = std::min(MinX, x);
        MinY = std::min(MinY, y);
        MaxX = std::max(MaxX, x);
        MaxY = std::max(MaxY, y);
    }
    /// Grows the box to hold `other` as well.
    void Include(const TrailBounds& other) {
        if (other.Empty)
            return;
        Include(other.MinX, other.MinY);
        Include(other.MaxX, other.MaxY);
    }
};

/// The view transform from turtle coordinates to a device space: scale and offset, no rotation.
struct TrailView {
    double Scale = 1.0;  ///< device units per turtle unit; also multiplies the pen width
                         ///< (down to the thinnest line, see DeviceLineWidth)
    double OffsetX = 0;  ///< device position of the start point
    double OffsetY = 0;

    double DeviceX(double x) const { return OffsetX + Scale * x; }
    double DeviceY(double y) const { return OffsetY - Scale * y; }
    /// The inverse, e.g. for the position under the mouse pointer. Scale must not be 0.
    double TurtleX(double deviceX) const { return (deviceX - OffsetX) / Scale; }
    double TurtleY(double deviceY) const { return (OffsetY - deviceY) / Scale; }
};

/// The segments the turtle drew, in the order drawn. Stored as polylines (consecutive segments
/// that share an end point and a pen share that point), so that a trail takes 16 bytes per
/// segment in a connected picture and never more than 40. At most kMaxSegments are kept: the
/// segments after that are not recorded and Truncated() becomes true.
class LogoTrail {
public:
    static constexpr std::size_t kMaxSegments = 20'000'000;

    LogoTrail();
    ~LogoTrail();
    LogoTrail(const LogoTrail& other);
    LogoTrail& operator=(const LogoTrail& other);
    LogoTrail(LogoTrail&&) noexcept;
    LogoTrail& operator=(LogoTrail&&) noexcept;

    /// Forgets every segment and the truncation; the limit stays.
    void Clear();
    /// Most segments kept (default kMaxSegments, never more). Takes effect for later Adds.
    std::size_t MaxSegments() const { return maxSegments_; }
    void SetMaxSegments(std::size_t value) { maxSegments_ = std::min(value, kMaxSegments); }
    /// Appends a segment; `color` is stored as given (pass plain RGB). Segments with a
    /// coordinate that is not finite are left out. Returns false when the segment was not
    /// kept because the trail is full (then Truncated() is true).
    bool Add(double x0, double y0, double x1, double y1, RgbColor color, float width);

    /// Number of segments kept.
    std::size_t Count() const { return segments_; }
    bool Empty() const { return segments_ == 0; }
    /// True when segments were drawn but not kept because the trail was full: the trail then
    /// holds only the beginning of the picture, and views that redraw say so.
    bool Truncated() const { return truncated_; }
    /// The box of all end points kept; Empty when there is none.
    TrailBounds Bounds() const { return bounds_; }
    /// The widest pen among the segments kept (0 when empty), for margins around Bounds.
    float MaxWidth() const { return maxWidth_; }
    /// Bytes the trail holds in memory (its storage, not counting this object).
    std::size_t MemoryBytes() const;

    /// Segment `index` (0 <= index < Count()); logarithmic in the number of polylines.
    TrailSegment Segment(std::size_t index) const;
    /// Calls f(const TrailSegment&) for segments [first, last) in order (last is clamped to
    /// Count()).
    template <class F>
    void ForEach(F&& f, std::size_t first = 0, std::size_t last = SIZE_MAX) const;

private:
    struct Point {
        double X;
        double Y;
    };
    // A polyline: its first point and the pen it is drawn with.
    struct Run {
        std::uint32_t FirstPoint;
        std::uint32_t Style;
    };
    struct Style {
        RgbColor Color;
        float Width;
    };
    // Fixed-size blocks, so that growing never copies what is stored nor holds twice its size.
    template <class T>
    class Blocks {
    public:
        static constexpr std::size_t kBits = 12;
        static constexpr std::size_t kSize = std::size_t{1} << kBits;
        void PushBack(const T& value);
        T& operator[](std::size_t i) { return blocks_[i >> kBits][i & (kSize - 1)]; }
        const T& operator[](std::size_t i) const { return blocks_[i >> kBits][i & (kSize - 1)]; }
        T& Back() { return (*this)[size_ - 1]; }
        std::size_t Size() const { return size_; }
        std::size_t Bytes() const { return blocks_.size() * kSize * sizeof(T); }
        void Clear() {
            blocks_.clear();
            size_ = 0;
        }
        void CopyFrom(const Blocks& other);

    private:
        std::vector<std::unique_ptr<T[]>> blocks_;
        std::size_t size_ = 0;
    };

    // The run holding segment `index`; segment index of the first segment of run r is
    // runs_[r].FirstPoint - r.
    std::size_t RunOf(std::size_t index) const;
    std::size_t RunEndPoint(std::size_t run) const {
        return run + 1 < runs_.Size() ? runs_[run + 1].FirstPoint : points_.Size();
    }
    void Extend(double x, double y);

    Blocks<Point> points_;
    Blocks<Run> runs_;
    std::vector<Style> styles_;
    std::unordered_map<std::uint64_t, std::uint32_t> styleIndex_; // colour << 32 | width bits
    std::uint32_t currentStyle_ = 0; // the style of the last segment added
    std::size_t segments_ = 0;
    std::size_t maxSegments_ = kMaxSegments;
    bool truncated_ = false;
    TrailBounds bounds_;
    float maxWidth_ = 0;
};

/// How DrawTrail strokes. The defaults are the engine's own look.
struct TrailRenderOptions {
    /// Gray antialiasing when true, none when false (the engine's Antialiasing property).
    bool Antialias = true;
    /// Segments of one colour and width in a row are stroked together, up to kJoinedStrokes
    /// at a time, as separate pieces of one path: the same lines (the colours are opaque) in
    /// far fewer drawing operations, which is what a vector file keeps of each.
    bool JoinStrokes = false;
    /// When above 0, every segment is this many device units wide, whatever its pen and the
    /// view's scale (a view for counting keeps its lines thin at every zoom).
    double DeviceWidth = 0;
};

/// The thinnest line drawn, in device units, with antialiasing and without. An antialiased
/// line thinner than 1.5 units covers too little of any pixel and shows only as a pale tint of
/// the background; at 1.5 every line has pixels of three quarters of its colour or more, in
/// whatever place and direction. Without antialiasing a line of one unit is solid.
inline constexpr double kMinLineWidth = 1.5;
inline constexpr double kMinAliasedLineWidth = 1.0;

/// The width in device units of a line of pen `width` at `scale` device units per turtle unit:
/// the pen times the scale, but never under kMinLineWidth (kMinAliasedLineWidth without
/// antialiasing), so that a zoomed-out picture keeps solid lines. A pen of width 0 (or less)
/// draws nothing and stays 0.
double DeviceLineWidth(double width, double scale, bool antialias);

/// Most segments stroked together when TrailRenderOptions::JoinStrokes is set.
inline constexpr int kJoinedStrokes = 4096;

/// Draws the segments [first, last) of `trail` onto `cr` through `view`: each segment is
/// stroked on its own (or with its neighbours of the same style, see JoinStrokes), butt caps,
/// DeviceLineWidth(Width, view.Scale) wide (or options.DeviceWidth), in its colour, exactly as
/// the engine draws
/// it live. Parts far outside the context's clip extents are cut off first (Cairo keeps
/// coordinates in 24.8 fixed point). Draws nothing else: the caller paints the background.
/// Leaves the context's state as it found it.
void DrawTrail(cairo_t* cr, const LogoTrail& trail, const TrailView& view,
               const TrailRenderOptions& options = {}, std::size_t first = 0,
               std::size_t last = SIZE_MAX);

/// The view that shows `bounds` (with half of `penWidth` around it) as large as fits into a
/// width x height device area less `margin` on every side, centred. The scale is limited to
/// [1e-6, 1e6]; an empty trail gives scale 1 with the start point in the centre.
TrailView FitView(const TrailBounds& bounds, double penWidth, double width, double height,
                   double margin);

/// Strokes one segment given in device coordinates with the current source and line width of
/// `cr`, after cutting it to the box [left - m, right + m] x [top - m, bottom + m], where m is
/// the line width plus 16 (at most 4194304). The engine's live drawing and DrawTrail both
/// draw through this. Returns false when nothing of the segment was in the box.
bool StrokeDeviceSegment(cairo_t* cr, double left, double top, double right, double bottom,
                         double x0, double y0, double x1, double y1);

/// Strokes many segments of one style given in device coordinates, up to kJoinedStrokes at a
/// time as the pieces of one path (far fewer drawing operations, and one element of a vector
/// file for each such path). Each segment is first cut as StrokeDeviceSegment cuts it, to the
/// context's clip extents (at most 4194304 units either way) widened by the line width at the
/// time it is added. DrawTrail strokes through this, and so does whoever draws lines of its
/// own (the picture of a comparison).
class SegmentStroker {
public:
    explicit SegmentStroker(cairo_t* cr);
    /// Adds a segment with the context's current source and line width; strokes the path
    /// once it holds kJoinedStrokes segments.
    void Add(double x0, double y0, double x1, double y1);
    /// Strokes what was added and not yet stroked: before the source or the line width
    /// changes, and at the end.
    void Stroke();

private:
    cairo_t* cr_;
    double left_ = 0;
    double top_ = 0;
    double right_ = 0;
    double bottom_ = 0;
    int joined_ = 0; // segments in the path not yet stroked
};

// --- template implementation ---

template <class F>
void LogoTrail::ForEach(F&& f, std::size_t first, std::size_t last) const {
    if (last > segments_)
        last = segments_;
    if (first >= last)
        return;
    std::size_t run = RunOf(first);
    std::size_t point = runs_[run].FirstPoint + (first - (runs_[run].FirstPoint - run));
    std::size_t runEnd = RunEndPoint(run);
    TrailSegment segment;
    const Style* style = &styles_[runs_[run].Style];
    for (std::size_t i = first; i < last; ++i) {
        if (point + 1 >= runEnd) {
            ++run;
            point = runs_[run].FirstPoint;
            runEnd = RunEndPoint(run);
            style = &styles_[runs_[run].Style];
        }
        const Point& a = points_[point];
        const Point& b = points_[point + 1];
        segment.X0 = a.X;
        segment.Y0 = a.Y;
        segment.X1 = b.X;
        segment.Y1 = b.Y;
        segment.Color = style->Color;
        segment.Width = style->Width;
        f(static_cast<const TrailSegment&>(segment));
        ++point;
    }
}

} // namespace kvirta
