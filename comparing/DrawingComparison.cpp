// The comparison of two drawings as geometry: lines, the unions of their intervals, and the
// similarity that may carry one drawing onto the other.
#include "DrawingComparison.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numbers>
#include <utility>

namespace kvirta {
namespace {

constexpr double kPi = std::numbers::pi;

// A segment shorter than this fraction of the drawing's extent is a dot.
constexpr double kDotFraction = 1e-12;
// The relative rounding that the arithmetic of a compared similarity may add.
constexpr double kRounding = 1e-9;
// Most pupil lines tried as the image of the reference's longest line.
constexpr std::size_t kMaxLineCandidates = 8;

struct Interval {
    double T0;
    double T1;
};
using Intervals = std::vector<Interval>;

// Sorts the intervals and merges those that overlap or lie at most `gap` apart.
void Unite(Intervals& list, double gap) {
    if (list.empty())
        return;
    std::sort(list.begin(), list.end(),
              [](const Interval& a, const Interval& b) { return a.T0 < b.T0; });
    std::size_t kept = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].T0 <= list[kept].T1 + gap)
            list[kept].T1 = std::max(list[kept].T1, list[i].T1);
        else
            list[++kept] = list[i];
    }
    list.resize(kept + 1);
}

// a less b, both sorted and disjoint.
Intervals Subtract(const Intervals& a, const Intervals& b) {
    Intervals out;
    std::size_t j = 0;
    for (const Interval& piece : a) {
        double from = piece.T0;
        while (j < b.size() && b[j].T1 <= from)
            ++j;
        std::size_t k = j;
        while (k < b.size() && b[k].T0 < piece.T1) {
            if (b[k].T0 > from)
                out.push_back({from, b[k].T0});
            from = std::max(from, b[k].T1);
            ++k;
        }
        if (from < piece.T1)
            out.push_back({from, piece.T1});
    }
    return out;
}

// a and b together, both sorted and disjoint.
Intervals Intersect(const Intervals& a, const Intervals& b) {
    Intervals out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const double from = std::max(a[i].T0, b[j].T0);
        const double to = std::min(a[i].T1, b[j].T1);
        if (from < to)
            out.push_back({from, to});
        if (a[i].T1 < b[j].T1)
            ++i;
        else
            ++j;
    }
    return out;
}

// Cuts the ascending values value(first) .. value(last - 1) into runs no wider than `span`:
// a run ends at a gap wider than `span`, and a run that would grow wider is cut at its widest
// gap (the first of equal ones), so that values closer than their neighbours are never
// parted. The widest gap of the run is kept in a queue of falling gaps: linear time.
template <class Value, class Emit>
void SplitRuns(std::size_t first, std::size_t last, Value value, double span, Emit emit) {
    if (first >= last)
        return;
    std::size_t start = first;
    std::deque<std::size_t> widest; // ends of gaps in (start, i], their gaps falling
    const auto gap = [&value](std::size_t j) { return value(j) - value(j - 1); };
    for (std::size_t i = first + 1; i < last; ++i) {
        if (gap(i) > span) {
            emit(start, i);
            start = i;
            widest.clear();
            continue;
        }
        while (!widest.empty() && gap(widest.back()) < gap(i))
            widest.pop_back();
        widest.push_back(i);
        while (value(i) - value(start) > span) {
            const std::size_t cut = widest.front();
            emit(start, cut);
            start = cut;
            while (!widest.empty() && widest.front() <= start)
                widest.pop_front();
        }
    }
    emit(start, last);
}

// Sorts by direction (a member Angle in [0, π)) and opens the circle of directions (0 and π
// are one) at its widest gap: the directions after the cut come first, those before it follow
// with π added, so that directions either side of 0 lie together.
template <class T> void OpenCircle(std::vector<T>& list) {
    std::sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.Angle < b.Angle; });
    if (list.size() < 2)
        return;
    std::size_t cut = 0;
    double widest = list.front().Angle + kPi - list.back().Angle;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const double gap = list[i].Angle - list[i - 1].Angle;
        if (gap > widest) {
            widest = gap;
            cut = i;
        }
    }
    for (std::size_t i = 0; i < cut; ++i)
        list[i].Angle += kPi;
    std::rotate(list.begin(), list.begin() + static_cast<long>(cut), list.end());
}

// A segment on its way to its line.
struct Item {
    double Ax;
    double Ay;
    double Bx;
    double By;
    double Angle; // of its direction, in [0, π); after unrolling, up to 2π
    std::uint32_t Style;
    bool Pupil;
};

// A segment on its line: offset from the line through the origin, interval along it.
struct Placed {
    double C;
    double T0;
    double T1;
    std::uint32_t Style;
    bool Pupil;
};

struct UnionPiece {
    ComparedLine Line;
    double Length;
};

// What one comparison in place gives; the unions only when asked for.
struct Compared {
    DrawingComparison Result;
    std::vector<UnionPiece> PupilUnion;
    std::vector<UnionPiece> ReferenceUnion;
    double PupilMomentX = 0; // the sums of length times midpoint
    double PupilMomentY = 0;
    double ReferenceMomentX = 0;
    double ReferenceMomentY = 0;

    bool Matches(bool style) const {
        return Result.Missing.empty() && Result.Extra.empty() &&
               (!style || Result.Restyled.empty());
    }
};

std::uint64_t StyleKey(const TrailSegment& segment) {
    std::uint32_t widthBits = 0;
    static_assert(sizeof(float) == sizeof(widthBits));
    const float width = segment.Width;
    std::memcpy(&widthBits, &width, sizeof(widthBits));
    return (std::uint64_t{segment.Color} << 32) | widthBits;
}

class Comparer {
public:
    Comparer(double tolerance, bool style, bool keepUnions)
        : tolerance_(tolerance), style_(style), keepUnions_(keepUnions) {}

    Compared Run(const std::vector<TrailSegment>& pupil,
                 const std::vector<TrailSegment>& reference) {
        double extent = 0;
        for (const auto* list : {&pupil, &reference}) {
            for (const TrailSegment& s : *list) {
                if (Finite(s))
                    extent = std::max({extent, std::fabs(s.X0), std::fabs(s.Y0), std::fabs(s.X1),
                                       std::fabs(s.Y1)});
            }
        }
        const double dot = kDotFraction * std::max(extent, 1.0);
        tolerance_ = std::max(tolerance_, dot);
        items_.clear();
        items_.reserve(pupil.size() + reference.size());
        Add(pupil, true, dot);
        Add(reference, false, dot);
        // Two directions are one when they part by at most the tolerance across the drawing.
        const double angleSpan = tolerance_ / std::max(2 * std::sqrt(2.0) * extent, 1.0);
        SortAngles();
        SplitRuns(
            0, items_.size(), [this](std::size_t i) { return items_[i].Angle; }, angleSpan,
            [this](std::size_t first, std::size_t last) { Direction(first, last); });
        out_.Result.MissingLength = Total(out_.Result.Missing);
        out_.Result.ExtraLength = Total(out_.Result.Extra);
        out_.Result.RestyledLength = Total(out_.Result.Restyled);
        out_.Result.StyleCompared = style_;
        return std::move(out_);
    }

private:
    static bool Finite(const TrailSegment& s) {
        return std::isfinite(s.X0) && std::isfinite(s.Y0) && std::isfinite(s.X1) &&
               std::isfinite(s.Y1);
    }

    static double Total(const std::vector<ComparedLine>& lines) {
        double sum = 0;
        for (const ComparedLine& l : lines)
            sum += std::hypot(l.X1 - l.X0, l.Y1 - l.Y0);
        return sum;
    }

    void Add(const std::vector<TrailSegment>& list, bool pupil, double dot) {
        for (const TrailSegment& s : list) {
            if (!Finite(s))
                continue;
            const double dx = s.X1 - s.X0;
            const double dy = s.Y1 - s.Y0;
            if (std::hypot(dx, dy) <= dot)
                continue;
            double angle = std::atan2(dy, dx);
            if (angle < 0)
                angle += kPi;
            if (angle >= kPi)
                angle -= kPi;
            std::uint32_t style = 0;
            if (style_) {
                const std::uint64_t key = StyleKey(s);
                auto found = std::find(styles_.begin(), styles_.end(), key);
                style = static_cast<std::uint32_t>(found - styles_.begin());
                if (found == styles_.end())
                    styles_.push_back(key);
            }
            items_.push_back({s.X0, s.Y0, s.X1, s.Y1, angle, style, pupil});
        }
    }

    void SortAngles() { OpenCircle(items_); }

    // The segments of one direction: placed on lines through that direction.
    void Direction(std::size_t first, std::size_t last) {
        const double angle = items_[first + (last - first) / 2].Angle;
        const double ux = std::cos(angle);
        const double uy = std::sin(angle);
        placed_.clear();
        for (std::size_t i = first; i < last; ++i) {
            const Item& item = items_[i];
            const double c = (-uy * (item.Ax + item.Bx) + ux * (item.Ay + item.By)) / 2;
            double t0 = ux * item.Ax + uy * item.Ay;
            double t1 = ux * item.Bx + uy * item.By;
            if (t0 > t1)
                std::swap(t0, t1);
            placed_.push_back({c, t0, t1, item.Style, item.Pupil});
        }
        std::sort(placed_.begin(), placed_.end(),
                  [](const Placed& a, const Placed& b) { return a.C < b.C; });
        SplitRuns(
            0, placed_.size(), [this](std::size_t i) { return placed_[i].C; }, tolerance_,
            [&](std::size_t from, std::size_t to) { Line(from, to, ux, uy); });
    }

    void Emit(const Intervals& pieces, double c, double ux, double uy,
              std::vector<ComparedLine>& lines, TrailBounds& bounds) const {
        for (const Interval& piece : pieces) {
            if (piece.T1 - piece.T0 <= tolerance_)
                continue;
            const ComparedLine line{piece.T0 * ux - c * uy, piece.T0 * uy + c * ux,
                                    piece.T1 * ux - c * uy, piece.T1 * uy + c * ux};
            lines.push_back(line);
            bounds.Include(line.X0, line.Y0);
            bounds.Include(line.X1, line.Y1);
        }
    }

    void KeepUnion(const Intervals& pieces, double c, double ux, double uy, bool pupil) {
        DrawingComparison& r = out_.Result;
        TrailBounds& bounds = pupil ? r.PupilBounds : r.ReferenceBounds;
        double& length = pupil ? r.PupilLength : r.ReferenceLength;
        for (const Interval& piece : pieces) {
            const double along = piece.T1 - piece.T0;
            const ComparedLine line{piece.T0 * ux - c * uy, piece.T0 * uy + c * ux,
                                    piece.T1 * ux - c * uy, piece.T1 * uy + c * ux};
            length += along;
            bounds.Include(line.X0, line.Y0);
            bounds.Include(line.X1, line.Y1);
            if (!keepUnions_)
                continue;
            (pupil ? out_.PupilMomentX : out_.ReferenceMomentX) += along * (line.X0 + line.X1) / 2;
            (pupil ? out_.PupilMomentY : out_.ReferenceMomentY) += along * (line.Y0 + line.Y1) / 2;
            (pupil ? out_.PupilUnion : out_.ReferenceUnion).push_back({line, along});
        }
    }

    // The segments of one line: the unions of each drawing compared.
    void Line(std::size_t first, std::size_t last, double ux, double uy) {
        Intervals pupil;
        Intervals reference;
        double c = 0;
        for (std::size_t i = first; i < last; ++i) {
            const Placed& p = placed_[i];
            c += p.C;
            (p.Pupil ? pupil : reference).push_back({p.T0, p.T1});
        }
        c /= static_cast<double>(last - first);
        Unite(pupil, tolerance_);
        Unite(reference, tolerance_);
        DrawingComparison& r = out_.Result;
        Emit(Subtract(reference, pupil), c, ux, uy, r.Missing, r.MissingBounds);
        Emit(Subtract(pupil, reference), c, ux, uy, r.Extra, r.ExtraBounds);
        KeepUnion(pupil, c, ux, uy, true);
        KeepUnion(reference, c, ux, uy, false);
        if (style_)
            Restyled(first, last, pupil, reference, c, ux, uy);
    }

    // Where both drawings cover the line, but one of them not in the other's colour and width.
    void Restyled(std::size_t first, std::size_t last, const Intervals& pupil,
                  const Intervals& reference, double c, double ux, double uy) {
        std::vector<std::uint32_t> used;
        for (std::size_t i = first; i < last; ++i)
            used.push_back(placed_[i].Style);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        if (used.size() < 2 && !used.empty()) {
            // One style on the line: nothing can differ in style here.
            return;
        }
        Intervals wrong;
        for (const std::uint32_t style : used) {
            Intervals ownPupil;
            Intervals ownReference;
            for (std::size_t i = first; i < last; ++i) {
                const Placed& p = placed_[i];
                if (p.Style == style)
                    (p.Pupil ? ownPupil : ownReference).push_back({p.T0, p.T1});
            }
            Unite(ownPupil, tolerance_);
            Unite(ownReference, tolerance_);
            for (const Interval& piece : Intersect(Subtract(ownReference, ownPupil), pupil))
                wrong.push_back(piece);
            for (const Interval& piece : Intersect(Subtract(ownPupil, ownReference), reference))
                wrong.push_back(piece);
        }
        Unite(wrong, 0);
        Emit(wrong, c, ux, uy, out_.Result.Restyled, out_.Result.RestyledBounds);
    }

    double tolerance_;
    bool style_;
    bool keepUnions_;
    std::vector<Item> items_;
    std::vector<Placed> placed_;
    std::vector<std::uint64_t> styles_;
    Compared out_;
};

// The reference under p -> scale * turn(p) + move.
std::vector<TrailSegment> Transformed(const std::vector<TrailSegment>& segments, double scale,
                                      double degrees, double moveX, double moveY) {
    const double radians = degrees * kPi / 180;
    const double cosine = scale * std::cos(radians);
    const double sine = scale * std::sin(radians);
    std::vector<TrailSegment> out = segments;
    for (TrailSegment& s : out) {
        const double x0 = s.X0;
        const double x1 = s.X1;
        s.X0 = cosine * x0 - sine * s.Y0 + moveX;
        s.Y0 = sine * x0 + cosine * s.Y0 + moveY;
        s.X1 = cosine * x1 - sine * s.Y1 + moveX;
        s.Y1 = sine * x1 + cosine * s.Y1 + moveY;
    }
    return out;
}

// An angle in degrees brought into (-180, 180].
double NormalDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    if (degrees <= -180)
        degrees += 360;
    if (degrees > 180)
        degrees -= 360;
    return degrees;
}

// The box of the union pieces under the similarity.
TrailBounds TransformedBounds(const std::vector<UnionPiece>& pieces, double scale, double degrees,
                              double moveX, double moveY) {
    const double radians = degrees * kPi / 180;
    const double cosine = scale * std::cos(radians);
    const double sine = scale * std::sin(radians);
    TrailBounds bounds;
    for (const UnionPiece& piece : pieces) {
        const ComparedLine& l = piece.Line;
        bounds.Include(cosine * l.X0 - sine * l.Y0 + moveX, sine * l.X0 + cosine * l.Y0 + moveY);
        bounds.Include(cosine * l.X1 - sine * l.Y1 + moveX, sine * l.X1 + cosine * l.Y1 + moveY);
    }
    return bounds;
}

bool BoundsClose(const TrailBounds& a, const TrailBounds& b, double slack) {
    return std::fabs(a.MinX - b.MinX) <= slack && std::fabs(a.MinY - b.MinY) <= slack &&
           std::fabs(a.MaxX - b.MaxX) <= slack && std::fabs(a.MaxY - b.MaxY) <= slack;
}

// The length a drawing has in each of its directions: runs of directions within `span` of
// each other, with their total length and number of pieces.
struct Direction {
    double Angle; // in [0, π)
    double Length;
    std::size_t Pieces;
    bool Pupil;
};

double LineAngle(const ComparedLine& line) {
    double angle = std::atan2(line.Y1 - line.Y0, line.X1 - line.X0);
    angle = std::fmod(angle, kPi);
    if (angle < 0)
        angle += kPi;
    if (angle >= kPi)
        angle -= kPi;
    return angle;
}

std::vector<Direction> Profile(const std::vector<UnionPiece>& pieces, bool pupil, double span) {
    std::vector<Direction> all;
    all.reserve(pieces.size());
    for (const UnionPiece& piece : pieces)
        all.push_back({LineAngle(piece.Line), piece.Length, 1, pupil});
    OpenCircle(all);
    std::vector<Direction> runs;
    SplitRuns(
        0, all.size(), [&all](std::size_t i) { return all[i].Angle; }, span,
        [&](std::size_t first, std::size_t last) {
            Direction run{all[first + (last - first) / 2].Angle, 0, 0, pupil};
            for (std::size_t i = first; i < last; ++i)
                run.Length += all[i].Length;
            run.Pieces = last - first;
            run.Angle = std::fmod(run.Angle, kPi);
            runs.push_back(run);
        });
    return runs;
}

// Whether the pupil's lengths per direction are the reference's turned and scaled: a cheap
// test that spares the full comparison of most turns that cannot fit.
bool ProfilesFit(const std::vector<Direction>& pupil, const std::vector<Direction>& reference,
                 double scale, double degrees, double span, double tolerance) {
    std::vector<Direction> both = pupil;
    const double turn = std::fmod(degrees * kPi / 180 + 2 * kPi, kPi);
    for (Direction d : reference) {
        d.Angle = std::fmod(d.Angle + turn, kPi);
        d.Length *= scale;
        both.push_back(d);
    }
    OpenCircle(both);
    bool fits = true;
    SplitRuns(
        0, both.size(), [&both](std::size_t i) { return both[i].Angle; }, span,
        [&](std::size_t first, std::size_t last) {
            // Under a similarity the pieces keep their lengths; only where gaps up to the
            // tolerance close in one drawing and not in the other do pieces join, each
            // join adding at most the tolerance.
            double difference = 0;
            double total = 0;
            long long joined = 0;
            for (std::size_t i = first; i < last; ++i) {
                const long long pieces = static_cast<long long>(both[i].Pieces);
                difference += both[i].Pupil ? both[i].Length : -both[i].Length;
                total += both[i].Length;
                joined += both[i].Pupil ? pieces : -pieces;
            }
            const double allowed =
                2 * tolerance * static_cast<double>(std::llabs(joined) + 1) + kRounding * total;
            if (std::fabs(difference) > allowed)
                fits = false;
        });
    return fits;
}

// The turns worth trying: none, the quarter turns, and those that carry the reference's
// longest line onto a pupil's line of the same (scaled) length.
std::vector<double> CandidateTurns(const Compared& compared, double scale, double tolerance) {
    std::vector<double> turns{0, 90, 180, -90};
    const auto longest = std::max_element(
        compared.ReferenceUnion.begin(), compared.ReferenceUnion.end(),
        [](const UnionPiece& a, const UnionPiece& b) { return a.Length < b.Length; });
    if (longest != compared.ReferenceUnion.end()) {
        const double wanted = scale * longest->Length;
        const double slack = 2 * tolerance + kRounding * wanted;
        std::vector<std::pair<double, const UnionPiece*>> near;
        for (const UnionPiece& piece : compared.PupilUnion) {
            const double off = std::fabs(piece.Length - wanted);
            if (off <= slack)
                near.emplace_back(off, &piece);
        }
        std::sort(near.begin(), near.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        if (near.size() > kMaxLineCandidates)
            near.resize(kMaxLineCandidates);
        const ComparedLine& r = longest->Line;
        const double from = std::atan2(r.Y1 - r.Y0, r.X1 - r.X0);
        for (const auto& [off, piece] : near) {
            const ComparedLine& p = piece->Line;
            const double to = std::atan2(p.Y1 - p.Y0, p.X1 - p.X0);
            const double degrees = (to - from) * 180 / kPi;
            turns.push_back(NormalDegrees(degrees));
            turns.push_back(NormalDegrees(degrees + 180));
        }
    }
    std::vector<double> distinct;
    for (const double turn : turns) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(), [turn](double d) {
            return std::fabs(NormalDegrees(d - turn)) <= 1e-7;
        });
        if (!seen)
            distinct.push_back(turn);
    }
    return distinct;
}

} // namespace

std::vector<TrailSegment> TrailSegments(const LogoTrail& trail) {
    std::vector<TrailSegment> out;
    out.reserve(trail.Count());
    trail.ForEach([&out](const TrailSegment& s) { out.push_back(s); });
    return out;
}

DrawingComparison CompareDrawings(const std::vector<TrailSegment>& pupil,
                                  const std::vector<TrailSegment>& reference,
                                  const ComparisonOptions& options) {
    const double tolerance =
        std::isfinite(options.Tolerance) && options.Tolerance > 0 ? options.Tolerance : 0;
    const std::vector<TrailSegment> none;
    // Each drawing's own union, made of its own lines alone, so that its pieces do not depend
    // on where the other drawing's lines happen to lie: lengths, boxes, centres, directions.
    Compared inPlace = Comparer(tolerance, options.Style, false).Run(pupil, reference);
    Compared pupilAlone = Comparer(tolerance, false, true).Run(pupil, none);
    Compared referenceAlone = Comparer(tolerance, false, true).Run(none, reference);
    inPlace.PupilUnion = std::move(pupilAlone.PupilUnion);
    inPlace.PupilMomentX = pupilAlone.PupilMomentX;
    inPlace.PupilMomentY = pupilAlone.PupilMomentY;
    inPlace.ReferenceUnion = std::move(referenceAlone.ReferenceUnion);
    inPlace.ReferenceMomentX = referenceAlone.ReferenceMomentX;
    inPlace.ReferenceMomentY = referenceAlone.ReferenceMomentY;
    DrawingComparison result = std::move(inPlace.Result);
    result.PupilLength = pupilAlone.Result.PupilLength;
    result.PupilBounds = pupilAlone.Result.PupilBounds;
    result.ReferenceLength = referenceAlone.Result.ReferenceLength;
    result.ReferenceBounds = referenceAlone.Result.ReferenceBounds;
    result.Verdict = ComparisonVerdict::Same;
    result.Matches = true;
    const bool same = result.Missing.empty() && result.Extra.empty() &&
                      (!options.Style || result.Restyled.empty());
    if (same)
        return result;
    result.Verdict = ComparisonVerdict::Differs;
    result.Matches = false;
    if (result.PupilLength <= 0 || result.ReferenceLength <= 0)
        return result;

    // A similarity carries the centre of the lines' length onto the centre and multiplies the
    // length: those give the scale and, for each turn tried, the move.
    const double pupilX = inPlace.PupilMomentX / result.PupilLength;
    const double pupilY = inPlace.PupilMomentY / result.PupilLength;
    const double referenceX = inPlace.ReferenceMomentX / result.ReferenceLength;
    const double referenceY = inPlace.ReferenceMomentY / result.ReferenceLength;
    const double extent =
        std::max({std::fabs(result.PupilBounds.MinX), std::fabs(result.PupilBounds.MaxX),
                  std::fabs(result.PupilBounds.MinY), std::fabs(result.PupilBounds.MaxY), 1.0});
    // A scale that moves no point of the drawing by more than the tolerance is none.
    double scale = result.PupilLength / result.ReferenceLength;
    if (std::fabs(scale - 1) * extent <= tolerance || std::fabs(scale - 1) <= kRounding)
        scale = 1;
    const double slack = 2 * tolerance + kRounding * extent;
    const double span = std::max(tolerance / (2 * std::sqrt(2.0) * extent), kRounding);
    const std::vector<Direction> pupilProfile = Profile(inPlace.PupilUnion, true, span);
    const std::vector<Direction> referenceProfile = Profile(inPlace.ReferenceUnion, false, span);
    for (const double turn : CandidateTurns(inPlace, scale, tolerance)) {
        const double radians = turn * kPi / 180;
        const double moveX =
            pupilX - scale * (std::cos(radians) * referenceX - std::sin(radians) * referenceY);
        const double moveY =
            pupilY - scale * (std::sin(radians) * referenceX + std::cos(radians) * referenceY);
        // Moved by no more than the tolerance: the comparison in place has said it all.
        if (scale == 1 && turn == 0 && std::hypot(moveX, moveY) <= tolerance)
            continue;
        if (!ProfilesFit(pupilProfile, referenceProfile, scale, turn, span, tolerance))
            continue;
        if (!BoundsClose(TransformedBounds(inPlace.ReferenceUnion, scale, turn, moveX, moveY),
                         result.PupilBounds, slack))
            continue;
        const Compared moved = Comparer(tolerance, options.Style, false)
                                   .Run(pupil, Transformed(reference, scale, turn, moveX, moveY));
        if (!moved.Matches(options.Style))
            continue;
        result.ScaleFactor = scale;
        result.TurnDegrees = turn;
        result.MoveX = moveX;
        result.MoveY = moveY;
        result.Verdict = scale != 1  ? ComparisonVerdict::Scaled
                         : turn != 0 ? ComparisonVerdict::Turned
                                     : ComparisonVerdict::Moved;
        result.Matches = options.Anywhere && result.Verdict == ComparisonVerdict::Moved;
        return result;
    }
    return result;
}

const char* ComparisonVerdictName(ComparisonVerdict verdict) {
    switch (verdict) {
    case ComparisonVerdict::Same:
        return "same";
    case ComparisonVerdict::Moved:
        return "moved";
    case ComparisonVerdict::Turned:
        return "turned";
    case ComparisonVerdict::Scaled:
        return "scaled";
    case ComparisonVerdict::Differs:
        break;
    }
    return "differs";
}

namespace {

// A number rounded to `decimals` places, without trailing zeros, with the decimal comma in
// Russian; never "-0".
std::string Decimal(double value, int decimals, bool english) {
    const double factor = std::pow(10.0, decimals);
    double rounded = std::round(value * factor) / factor;
    if (rounded == 0)
        rounded = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (!english)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// A length as the texts show it: tenths from 10 steps up, hundredths below.
std::string LengthNumber(double value, bool english) {
    return Decimal(value, std::fabs(value) >= 10 ? 1 : 2, english);
}

// The Russian word after a number written in digits: 1 шаг, 2 шага, 5 шагов, 1,5 шага.
const char* RussianCounted(const std::string& number, const char* one, const char* few,
                           const char* many) {
    if (number.find(',') != std::string::npos)
        return few;
    const int last = number.back() - '0';
    const int lastTwo = number.size() > 1 ? (number[number.size() - 2] - '0') * 10 + last : last;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

std::string Steps(double length, bool english) {
    const std::string number = LengthNumber(length, english);
    if (english)
        return number + (number == "1" ? " step" : " steps");
    return number + " " + RussianCounted(number, "шаг", "шага", "шагов");
}

// A Russian decimal comma would run into the comma between the coordinates: those then part
// with a semicolon, "(0,3; -99,7)".
std::string Point(double x, double y, bool english) {
    const std::string first = Decimal(x, 2, english);
    const std::string second = Decimal(y, 2, english);
    const bool commas = !english && (first.find(',') != std::string::npos ||
                                     second.find(',') != std::string::npos);
    return "(" + first + (commas ? "; " : ", ") + second + ")";
}

std::string Area(const TrailBounds& bounds, bool english) {
    return (english ? " in the area " : " в области ") + Point(bounds.MinX, bounds.MinY, english) +
           "–" + Point(bounds.MaxX, bounds.MaxY, english);
}

std::string MoveText(const DrawingComparison& c, bool english) {
    return (english ? "moved by " : "сдвинуто на ") + Point(c.MoveX, c.MoveY, english);
}

std::string TurnText(double degrees, bool english) {
    std::string text =
        (english ? "turned " : "повёрнуто на ") + Decimal(std::fabs(degrees), 1, english) + "°";
    if (std::fabs(std::fabs(degrees) - 180) > 0.05)
        text += degrees > 0 ? (english ? " anticlockwise" : " против часовой стрелки")
                            : (english ? " clockwise" : " по часовой стрелке");
    return text;
}

std::string ScaleText(double scale, bool english) {
    const bool larger = scale >= 1;
    // Hundredths, or as many more places as it takes not to say "1".
    std::string factor;
    for (int decimals = 2; decimals <= 6; ++decimals) {
        factor = Decimal(larger ? scale : 1 / scale, decimals, english);
        if (factor != "1")
            break;
    }
    if (english)
        return (larger ? "enlarged by a factor of " : "reduced by a factor of ") + factor;
    return (larger ? "увеличено в " : "уменьшено в ") + factor + " " +
           RussianCounted(factor, "раз", "раза", "раз");
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    if (std::fabs(value) >= 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        return buffer;
    }
    return Decimal(value, 6, true);
}

std::string JsonBounds(const TrailBounds& bounds) {
    if (bounds.Empty)
        return "null";
    return "[" + JsonNumber(bounds.MinX) + ", " + JsonNumber(bounds.MinY) + ", " +
           JsonNumber(bounds.MaxX) + ", " + JsonNumber(bounds.MaxY) + "]";
}

std::string JsonLines(const char* name, double length, const TrailBounds& bounds,
                      const std::vector<ComparedLine>& lines) {
    std::string out = "\"" + std::string(name) + "\": {\"length\": " + JsonNumber(length) +
                      ", \"box\": " + JsonBounds(bounds) + ", \"lines\": [";
    const std::size_t listed = std::min(lines.size(), kMaxJsonLines);
    for (std::size_t i = 0; i < listed; ++i) {
        const ComparedLine& l = lines[i];
        out += (i ? ", [" : "[") + JsonNumber(l.X0) + ", " + JsonNumber(l.Y0) + ", " +
               JsonNumber(l.X1) + ", " + JsonNumber(l.Y1) + "]";
    }
    out += "], \"unlisted\": " + std::to_string(lines.size() - listed) + "}";
    return out;
}

} // namespace

std::string ComparisonText(const DrawingComparison& c, bool english) {
    switch (c.Verdict) {
    case ComparisonVerdict::Same:
        return english ? "matches" : "совпадает";
    case ComparisonVerdict::Moved:
        return (english ? "correct, but " : "верно, но ") + MoveText(c, english);
    case ComparisonVerdict::Turned:
    case ComparisonVerdict::Scaled: {
        std::vector<std::string> parts;
        if (c.Verdict == ComparisonVerdict::Scaled)
            parts.push_back(ScaleText(c.ScaleFactor, english));
        if (std::fabs(c.TurnDegrees) >= 0.05)
            parts.push_back(TurnText(c.TurnDegrees, english));
        if (std::hypot(c.MoveX, c.MoveY) >= 0.005)
            parts.push_back(MoveText(c, english));
        std::string text = english ? "correct, but " : "верно, но ";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                text += i + 1 == parts.size() ? (english ? " and " : " и ") : ", ";
            text += parts[i];
        }
        return text;
    }
    case ComparisonVerdict::Differs:
        break;
    }
    std::vector<std::string> parts;
    if (!c.Missing.empty())
        parts.push_back(english ? Steps(c.MissingLength, true) + " of lines missing" +
                                      Area(c.MissingBounds, true)
                                : "не хватает линий на " + Steps(c.MissingLength, false) +
                                      Area(c.MissingBounds, false));
    if (!c.Extra.empty())
        parts.push_back(
            english
                ? Steps(c.ExtraLength, true) + " of lines extra" + Area(c.ExtraBounds, true)
                : "лишние линии на " + Steps(c.ExtraLength, false) + Area(c.ExtraBounds, false));
    if (c.StyleCompared && !c.Restyled.empty())
        parts.push_back(english
                            ? "another colour or width on " + Steps(c.RestyledLength, true) +
                                  " of lines" + Area(c.RestyledBounds, true)
                            : "другой цвет или толщина линий на " + Steps(c.RestyledLength, false) +
                                  Area(c.RestyledBounds, false));
    std::string text = english ? "does not match: " : "не совпадает: ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? "; " : "") + parts[i];
    return text;
}

std::string ComparisonJson(const DrawingComparison& c) {
    std::string out = "{\"verdict\": \"" + std::string(ComparisonVerdictName(c.Verdict)) +
                      "\", \"matches\": " + (c.Matches ? "true" : "false") + ", ";
    out += JsonLines("missing", c.MissingLength, c.MissingBounds, c.Missing) + ", ";
    out += JsonLines("extra", c.ExtraLength, c.ExtraBounds, c.Extra) + ", ";
    if (c.StyleCompared)
        out += JsonLines("restyled", c.RestyledLength, c.RestyledBounds, c.Restyled) + ", ";
    out += "\"move\": [" + JsonNumber(c.MoveX) + ", " + JsonNumber(c.MoveY) +
           "], \"turn\": " + JsonNumber(c.TurnDegrees) +
           ", \"scale\": " + JsonNumber(c.ScaleFactor) + ", ";
    out += "\"pupil\": {\"length\": " + JsonNumber(c.PupilLength) +
           ", \"box\": " + JsonBounds(c.PupilBounds) + "}, ";
    out += "\"reference\": {\"length\": " + JsonNumber(c.ReferenceLength) +
           ", \"box\": " + JsonBounds(c.ReferenceBounds) + "}}";
    return out;
}

} // namespace kvirta
