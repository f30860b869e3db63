// Counting what a turtle program draws, as exam tasks ask.
//
// The drawn segments are cut at every crossing and overlap into the edges of a planar
// arrangement. Walking around every vertex in angular order gives the faces; the region is
// the union of the bounded ones, and a figure's own region is the faces its own lines cut off
// from infinity. Lattice points are counted row by row: on each whole row the edges, the
// vertices and the horizontal edges met are ordered by x, and every stretch between two of
// them lies in one face, so whole runs of points are counted at once. Areas and perimeters are
// sums over the edges between a face of the region and one outside it.
//
// With headings that are multiples of 15° (and decimal distances and vectors) coordinates lie
// in Q(√2, √3) and are kept exactly, scaled to whole numbers, with integers of any size: every
// decision, count, area and perimeter is exact. Otherwise the turtle's floating-point
// coordinates are rounded to a grid of 2^-30 steps and treated as exact from there on: the
// decisions are exact for those coordinates and the areas and perimeters are approximate.
// Floating-point values are used to order things quickly; whenever two of them are too close
// to tell apart, the exact numbers decide.
#include "ExamCount.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "CommandWalker.h"
#include "FieldNumber.h"
#include "QuadraticField.h"

namespace kvirta {
namespace {

// Distances are counted in millionths of a step; exact coordinates in 1/(4·10^6) of a step.
constexpr long long kDistanceScale = 1'000'000;
// The factor 4 matches the drawer's moves, whose millionths are multiplied by 4 before entering
// the exact coordinates. For example, a vector coordinate of 1.5 scales to 1'500'000 and then to
// 6'000'000, which is 1.5·kExactScale.
constexpr long long kExactScale = 4 * kDistanceScale;
// Coordinates that are not exact are rounded to multiples of 2^-30 steps (about 10^-9).
constexpr long double kFloatScale = 0x1p30L;

// Beyond these the count is refused rather than left to run for long.
constexpr long long kMaxCommandsRun = 20'000'000;
// Checked after each recorded segment, so the 50,001st drawn line triggers the refusal.
constexpr int kMaxSegments = 50'000;
// Applies to both ends of each drawn move only; travel with the pen up may go further.
constexpr long double kMaxExtent = 1e6L;
// Bounds the candidate pairs of segments the crossing sweep examines, counted before their boxes
// are compared on the second axis.
constexpr long long kMaxPairs = 25'000'000;
// Counts every meeting that Meet records, including meetings at ends.
constexpr long long kMaxCrossings = 1'000'000;
// Estimated before the row sweep as rows spanned plus 2 for each non-horizontal edge, plus the
// number of rows.
constexpr long double kMaxRowWork = 1.2e8L;
// Counts the steps across face boundaries that FindRegions takes while flooding each figure's
// faces.
constexpr long double kMaxFigureWork = 1e8L;

// Relative closeness below which floating-point values are checked exactly.
constexpr long double kNear = 1e-9L;

// Thrown from any depth of the count and caught only in CountExamFigures, which turns it into the
// result's refusal.
struct CountError {
    ExamRefusal Refusal;
};

// The deadline, the cancel flag and the work limits, polled as the count goes.
class Budget {
public:
    // Keeps a reference, so the control must outlive the budget; in CountExamFigures both live for
    // the whole count.
    explicit Budget(const ExamCountControl& control) : control_(control) {}

    void Tick(long long work = 1) {
        ticks_ += work;
        // The cancel flag and the clock are read only once 16384 units of work have built up, so
        // cheap steps stay cheap. A single large Tick can reach the threshold at once.
        if (ticks_ < 1 << 14)
            return;
        // Any work above the threshold is dropped rather than carried into the next period.
        ticks_ = 0;
        if (control_.Cancel && control_.Cancel->load(std::memory_order_relaxed))
            throw CountError{ExamRefusal::Cancelled};
        if (control_.Deadline && std::chrono::steady_clock::now() >= *control_.Deadline)
            throw CountError{ExamRefusal::TimedOut};
    }

private:
    const ExamCountControl& control_;
    long long ticks_ = 0;
};

// Takes headings in [0, 360). The multiples of 90 and the headings whose sine is ±½ return exact
// constants, so those moves add no rounding error to the floating-point position; other headings
// go through std::sin.
long double SinDeg(int h) {
    switch (h) {
    case 0:
    case 180:
        return 0;
    case 90:
        return 1;
    case 270:
        return -1;
    case 30:
    case 150:
        return 0.5L;
    case 210:
    case 330:
        return -0.5L;
    default:
        return std::sin(static_cast<long double>(h) * std::numbers::pi_v<long double> / 180);
    }
}

// Uses cos h = sin(h + 90). For example, h = 270 gives sin 0 = 0. The modulo keeps the argument in
// [0, 360) for any heading in that range.
long double CosDeg(int h) {
    return SinDeg((h + 90) % 360);
}

// ---------------------------------------------------------------------------------------
// Following the program

struct TracedSegment {
    // GoTo always sets From to To − 1, since each segment's end point is pushed right after its
    // start.
    int From = 0; // indices of path points
    int To = 0;
    // Zero-based number of the run of drawn moves between pen lifts that made this segment.
    int Figure = 0;
    // The distance of a turtle's move in millionths, or -1 for a drawer's move.
    long long Distance = -1;
};

// While the drawing stays exact, both forms are kept. After the tracer turns inexact, only Fx and
// Fy are used downstream.
struct TracedPoint {
    Quadratic X; // exact, in 1/kExactScale steps, while the drawing is exact
    Quadratic Y;
    // Steps along x grow eastward and steps along y grow northward.
    long double Fx = 0; // in steps
    long double Fy = 0;
};

// Runs the program and records what the pen draws. It keeps one list of points and the segments
// between consecutive ones. A figure opens by pushing its start point, and every later drawn move
// of the figure reuses the previous end.
class Tracer {
public:
    // Points of each figure are contiguous, in drawing order.
    std::vector<TracedPoint> Points;
    std::vector<TracedSegment> Segments;
    // Increases at the first drawn move after the pen is lowered, not at the pen-down command
    // itself.
    int Figures = 0;
    // Becomes false for good at the first move along a heading that is not a multiple of 15°.
    bool Exact = true;
    TracedPoint End;

    Tracer(Budget& budget) : budget_(budget) {}

    // Any walker step that is neither a command nor the finish, and any command outside the
    // handled set, ends the count as a run-time error. The command limit is checked before the
    // budget tick, so a runaway loop is refused even without a deadline.
    void Run(const TLogoCommands& list) {
        CommandWalker walker(list);
        for (;;) {
            const CommandWalker::Step step = walker.Next();
            if (step == CommandWalker::Step::Finished)
                break;
            if (step != CommandWalker::Step::Command)
                throw CountError{ExamRefusal::RunTimeError};
            if (walker.Executed() > kMaxCommandsRun)
                throw CountError{ExamRefusal::TooManyCommands};
            budget_.Tick();
            const TLogoCommand& command = walker.Current();
            switch (command.Command) {
            case lcForward:
                // Param is a whole number of steps, scaled to millionths. For example, forward 10
                // becomes 10'000'000.
                Move(static_cast<long long>(command.Param) * kDistanceScale);
                break;
            case lcBack:
                Move(-static_cast<long long>(command.Param) * kDistanceScale);
                break;
            case lcForwardBy:
            case lcBackBy: {
                // The decimal distance is looked up in the list by Param and rounded to millionths
                // by Scaled; backward moves negate it.
                const long long scaled = Scaled(list.Distance(command.Param));
                Move(command.Command == lcForwardBy ? scaled : -scaled);
                break;
            }
            case lcLeft:
                // Headings grow clockwise from north (x uses the sine and y the cosine), so a left
                // turn subtracts.
                Turn(-static_cast<long long>(command.Param));
                break;
            case lcRight:
                Turn(command.Param);
                break;
            case lcPenUp:
                // Clearing drawing_ closes the current figure, so the next drawn move opens a new
                // one.
                penDown_ = false;
                drawing_ = false;
                break;
            case lcPenDown:
                // drawing_ stays false here, so a figure begins only with the first move actually
                // drawn.
                penDown_ = true;
                break;
            case lcMoveBy: {
                const TLogoVector by = list.Vector(command.Param);
                const long long dx = Scaled(by.X);
                const long long dy = Scaled(by.Y);
                TracedPoint next = position_;
                // Vector moves add rational amounts, so they keep the drawing exact whatever the
                // heading.
                next.X = next.X + Quadratic::Integer(static_cast<TInt128>(dx) * 4);
                next.Y = next.Y + Quadratic::Integer(static_cast<TInt128>(dy) * 4);
                next.Fx += static_cast<long double>(dx) / kDistanceScale;
                next.Fy += static_cast<long double>(dy) / kDistanceScale;
                // Distance −1 marks a drawer's move: its exact length, when there is one, comes
                // later from the coordinates rather than from a distance.
                GoTo(next, -1, dx != 0 || dy != 0);
                break;
            }
            case lcMoveTo: {
                const TLogoVector to = list.Vector(command.Param);
                const long long x = Scaled(to.X);
                const long long y = Scaled(to.Y);
                TracedPoint next;
                next.X = Quadratic::Integer(static_cast<TInt128>(x) * 4);
                next.Y = Quadratic::Integer(static_cast<TInt128>(y) * 4);
                next.Fx = static_cast<long double>(x) / kDistanceScale;
                next.Fy = static_cast<long double>(y) / kDistanceScale;
                // Zero in the exact field: rational with a zero rational part.
                auto zero = [](const Quadratic& q) { return q.IsRational() && q.A == 0; };
                // While exact, the comparison is made on the exact coordinates; afterwards, on the
                // floating-point ones. A move to the current place then draws nothing.
                const bool moved = Exact ? !zero(next.X - position_.X) || !zero(next.Y - position_.Y)
                                         : next.Fx != position_.Fx || next.Fy != position_.Fy;
                GoTo(next, -1, moved);
                break;
            }
            default:
                throw CountError{ExamRefusal::RunTimeError};
            }
        }
        End = position_;
    }

private:
    // Values above 10^12 steps are refused before scaling, which keeps value·10^6 far inside the
    // long long range. NaN and infinity are refused too.
    static long long Scaled(double value) {
        if (!std::isfinite(value) || std::fabs(value) > 1e12)
            throw CountError{ExamRefusal::TooLarge};
        // llround rounds halves away from zero, so 0.0000005 steps becomes 1 millionth.
        return std::llround(value * kDistanceScale);
    }

    void Turn(long long degrees) {
        // The double modulo keeps headings in [0, 360) for negative sums. For example, heading 10
        // turned left 30 gives −20 % 360 = −20, then 340 after adding 360 and taking the modulo
        // again.
        heading_ = static_cast<int>(((heading_ + degrees) % 360 + 360) % 360);
    }

    // A zero distance returns early, so it neither records a segment nor ends exactness. The
    // floating-point position always moves, and the exact one only while Exact holds.
    void Move(long long distance) {
        if (distance == 0)
            return;
        // Once this is cleared, no later command restores it, so the whole drawing is treated as
        // inexact.
        if (heading_ % 15 != 0)
            Exact = false;
        TracedPoint next = position_;
        const long double steps = static_cast<long double>(distance) / kDistanceScale;
        next.Fx += steps * SinDeg(heading_);
        next.Fy += steps * CosDeg(heading_);
        if (Exact) {
            next.X = next.X + static_cast<TInt128>(distance) * Sin4(heading_);
            next.Y = next.Y + static_cast<TInt128>(distance) * Cos4(heading_);
        }
        // The absolute distance is stored, so a backward move gets the same positive length as a
        // forward one.
        GoTo(next, distance < 0 ? -distance : distance, true);
    }

    // The position is updated first, so moves with the pen up or of zero length still take the
    // turtle somewhere without recording anything.
    void GoTo(const TracedPoint& next, long long distance, bool moved) {
        const TracedPoint from = position_;
        position_ = next;
        // Without the pen down, nothing is checked or recorded, including the extent limit.
        if (!penDown_ || !moved)
            return;
        // Both ends are checked, so a drawn line cannot start or end beyond kMaxExtent on either
        // axis.
        for (const TracedPoint* p : {&from, &next})
            if (std::fabs(p->Fx) > kMaxExtent || std::fabs(p->Fy) > kMaxExtent)
                throw CountError{ExamRefusal::TooLarge};
        // The first drawn move of a figure pushes its start point; later moves share the previous
        // end point.
        if (!drawing_) {
            drawing_ = true;
            ++Figures;
            Points.push_back(from);
        }
        Points.push_back(next);
        TracedSegment& segment = Segments.emplace_back();
        segment.To = static_cast<int>(Points.size()) - 1;
        segment.From = segment.To - 1;
        segment.Figure = Figures - 1;
        segment.Distance = distance;
        // The limit is checked after the segment is added, so the refusal comes on the 50,001st
        // line.
        if (static_cast<int>(Segments.size()) > kMaxSegments)
            throw CountError{ExamRefusal::TooManyLines};
    }

    Budget& budget_;
    // In degrees, clockwise from north; the turtle starts facing north.
    int heading_ = 0;
    // The turtle starts with the pen up.
    bool penDown_ = false;
    // True between a figure's first drawn move and the next pen lift.
    bool drawing_ = false;
    TracedPoint position_;
};

// ---------------------------------------------------------------------------------------
// Exact geometry

struct ExactPoint {
    // Coordinates multiplied by the arrangement's scale, so they are whole numbers of the exact
    // field, or whole integers when the drawing is inexact.
    FieldNumber X;
    FieldNumber Y;
};

// One distinct drawn line between two different places. From and To are the path points of its
// first trace, which are also node ids, because path-point nodes are created first and in order.
struct Segment {
    int From = 0; // nodes (path points)
    int To = 0;
    // A retrace in either direction between the same two places adds its figure here once instead
    // of making a new segment.
    std::vector<int> Figures; // the figures that draw it (a line traced again is one segment)
    ExactPoint P; // start, scaled
    ExactPoint D; // direction: end minus start, scaled
    long double Px = 0, Py = 0, Dx = 0, Dy = 0; // in steps
    long double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    // Tested exactly, so near-horizontal lines still get a row crossing.
    bool Horizontal = false; // D.Y is exactly 0
    // Rational with small coordinates: the same in 128-bit integers, for quick exact tests.
    bool Small = false;
    // Filled only when Small holds; they duplicate P and D for the 128-bit fast tests in
    // EventXSign.
    TInt128 SPx = 0, SPy = 0, SDx = 0, SDy = 0;
    // The true length is LengthFactor·√LengthRoot; LengthFloat when it has no such form.
    FieldFraction LengthFactor;
    BigInt LengthRoot = 1;
    bool LengthFloat = false;
    // Floating-point length in steps, from the float ends.
    long double Length = 0;
};

// A point of a segment: its parameter t in [0, 1] along it and the node it is.
struct Entry {
    // Approximate parameter, used as a quick sort key; when two values are close, ExactT decides.
    long double T = 0;
    // The node this point is, before uniting; a meeting at another segment's end uses that end's
    // path point.
    int Node = 0;
    int Kind = 0;  // kStart, kEnd, kCrossing (Other a segment) or kOnPoint (Other a node)
    // For kCrossing, the other segment, whose line fixes the exact parameter. For kOnPoint, the
    // path point projected onto this segment.
    int Other = 0;
};
constexpr int kStart = 0;
constexpr int kEnd = 1;
constexpr int kCrossing = 2;
constexpr int kOnPoint = 3;

// Path-point nodes occupy the first indices and crossing nodes are appended after them. Only roots
// of the union-find carry edges.
struct Node {
    long double X = 0; // in steps
    long double Y = 0;
    // A crossing node's exact place is recomputed from Segment and Other through ExactT; it has no
    // exact coordinates of its own.
    int Segment = -1; // for a crossing: the two segments; -1 for a path point
    int Other = -1;
    int PathPoint = -1;
};

struct Edge {
    // Half-edges 2e and 2e + 1 are twins, so h ^ 1 gives the reverse of h. U precedes V along the
    // segment because the entries are sorted by parameter.
    int U = 0; // nodes (roots); half-edge 2e runs U → V along the segment's direction
    int V = 0;
    int Segment = 0;
    // Indices into entries_[Segment] after MakeEdges has sorted them; Step reads the exact
    // parameters back through them.
    int EntryU = 0; // entries of the segment at U and V
    int EntryV = 0;
    // The union of the figures of every segment that yields this edge, so collinear overlapping
    // lines share one edge.
    std::vector<int> Figures;
};

// The z-component of the 2D cross product: positive when b lies counter-clockwise of a.
long double Cross(long double ax, long double ay, long double bx, long double by) {
    return ax * by - ay * bx;
}

// The exact counterpart of Cross, used where the floating-point sign is too close to zero to
// trust.
FieldNumber Cross(const ExactPoint& a, const ExactPoint& b) {
    return a.X * b.Y - a.Y * b.X;
}

FieldNumber Dot(const ExactPoint& a, const ExactPoint& b) {
    return a.X * b.X + a.Y * b.Y;
}

ExactPoint Minus(const ExactPoint& a, const ExactPoint& b) {
    return {a.X - b.X, a.Y - b.Y};
}

// N/D with D > 0 once Normalized, so fractions can be compared by cross-multiplying without
// flipping the order.
struct Fraction {
    FieldNumber N;
    // Callers pass nonzero denominators; Normalized does not check for zero.
    FieldNumber D; // positive
};

// Flips both signs when the denominator is negative. A zero denominator is passed through
// unchanged.
Fraction Normalized(FieldNumber n, FieldNumber d) {
    if (d.Sign() < 0)
        return {-n, -d};
    return {std::move(n), std::move(d)};
}

// Correct only for positive denominators. For example, comparing 1/3 with 1/2 gives 1·2 − 1·3 =
// −1, so the first is smaller.
int CompareFractions(const Fraction& a, const Fraction& b) {
    return (a.N * b.D - b.N * a.D).Sign();
}

// A rational value that fits comfortably in 128-bit products.
bool SmallValue(const FieldNumber& value, TInt128& out) {
    // Irrational values have √2 or √3 parts and never take the 128-bit path.
    if (!value.IsRational())
        return false;
    // Below 2^60, the products of two such values and the sums of two such products stay far
    // inside the signed 128-bit range, as EventXSign needs.
    static const BigInt limit = BigInt(1) << 60;
    if (abs(value.A) >= limit)
        return false;
    out = static_cast<TInt128>(value.A.convert_to<long long>());
    return true;
}

// Turns a 128-bit value into −1, 0 or 1, to match FieldNumber::Sign.
int SignOf(TInt128 value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

class Arrangement;

// The answer of one row: runs of points with their face or line.
struct RowSink {
    // ScanRow reports each row to a sink as a sequence of runs from left to right. A gap between
    // runs, or a run in face 0, lies outside the drawing's bounded faces.
    virtual ~RowSink() = default;
    // Points lo..hi on no line, in a face.
    virtual void Open(long long lo, long long hi, int face) = 0;
    // Points lo..hi on lines, with whether they lie in the region and in the intersection.
    virtual void OnLine(long long lo, long long hi, bool inRegion, bool inIntersection) = 0;
};

// Holds the cut-up drawing for every later question. After the constructor, Build must run, then
// IndexRows, before CountLattice, Measure or Row, because scanning a row reads the vertices that
// IndexRows files by row.
class Arrangement final : public ExamRegionModel {
public:
    // Exact drawings use 4·10^6 per step. Inexact ones are rounded to a 2^-30 grid, so both cases
    // become whole-number geometry.
    Arrangement(const Tracer& tracer, Budget& budget) : budget_(budget) {
        exact_ = tracer.Exact;
        scale_ = exact_ ? BigInt(kExactScale) : BigInt(1) << 30;
        figures_ = tracer.Figures;
        MakeSegments(tracer);
    }

    // The order matters. Crossings add entries and merge nodes, edges need all entries, faces need
    // the edges, and regions need each half-edge's face.
    void Build() {
        FindCrossings();
        MakeEdges();
        WalkFaces();
        FindRegions();
    }

    // ---- the model's questions

    std::vector<ExamPointRun> Row(long long y, long long xFrom, long long xTo) const override {
        // Scans every edge on each call instead of sweeping like CountLattice, since Row answers a
        // single row. Horizontal edges are skipped because ScanRow reaches them through their
        // vertices.
        std::vector<int> active;
        for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
            const Segment& s = segments_[edges_[e].Segment];
            if (s.Horizontal)
                continue;
            const long double lo = std::min(nodes_[edges_[e].U].Y, nodes_[edges_[e].V].Y);
            const long double hi = std::max(nodes_[edges_[e].U].Y, nodes_[edges_[e].V].Y);
            // The tolerance of 10^-6 keeps an edge whose float end sits slightly off the row.
            // CrossesRow makes the exact decision later.
            if (lo <= y + 1e-6L && hi >= y - 1e-6L)
                active.push_back(e);
        }
        // Clips each run to [From, To] and merges it with the previous run when both have the same
        // kind and are adjacent. For example, Inside 3..5 followed by Inside 6..9 becomes 3..9.
        struct Runs : RowSink {
            const Arrangement& A;
            long long From, To;
            std::vector<ExamPointRun> Out;
            Runs(const Arrangement& a, long long from, long long to) : A(a), From(from), To(to) {}
            void Add(long long lo, long long hi, ExamPointKind kind) {
                lo = std::max(lo, From);
                hi = std::min(hi, To);
                if (lo > hi)
                    return;
                if (!Out.empty() && Out.back().Kind == kind && Out.back().Last + 1 == lo)
                    Out.back().Last = hi;
                else
                    Out.push_back({lo, hi, kind});
            }
            void Open(long long lo, long long hi, int face) override {
                // Face 0 is unbounded, so its points produce no run.
                if (face != 0)
                    Add(lo, hi, ExamPointKind::Inside);
            }
            void OnLine(long long lo, long long hi, bool inRegion, bool) override {
                // Only region membership matters here; whether the point lies in the intersection
                // is ignored.
                Add(lo, hi, inRegion ? ExamPointKind::Boundary : ExamPointKind::OnLine);
            }
        } runs(*this, xFrom, xTo);
        ScanRow(y, active, runs);
        return runs.Out;
    }

    // Takes the floor and ceiling of each segment's floating-point box, so whole numbers cover
    // every drawn point. With no segments, all four bounds are 0.
    void Bounds(long long& xMin, long long& yMin, long long& xMax, long long& yMax) const override {
        xMin = yMin = xMax = yMax = 0;
        bool first = true;
        for (const Segment& s : segments_) {
            const long long x0 = static_cast<long long>(std::floor(s.MinX));
            const long long x1 = static_cast<long long>(std::ceil(s.MaxX));
            const long long y0 = static_cast<long long>(std::floor(s.MinY));
            const long long y1 = static_cast<long long>(std::ceil(s.MaxY));
            if (first || x0 < xMin)
                xMin = x0;
            if (first || y0 < yMin)
                yMin = y0;
            if (first || x1 > xMax)
                xMax = x1;
            if (first || y1 > yMax)
                yMax = y1;
            first = false;
        }
    }

    // ---- counting

    void CountLattice(ExamCounts& counts) {
        // Rows, and the work of the sweep: each edge is met on every row it spans.
        long double work = 0;
        // Start as zero and take the first edge's span through the any flag.
        long double yMin = 0, yMax = 0;
        bool any = false;
        // Non-horizontal edges only; horizontal ones lie on a single row and are found through
        // their vertices.
        std::vector<int> byLow;
        for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
            const long double lo = std::min(nodes_[edges_[e].U].Y, nodes_[edges_[e].V].Y);
            const long double hi = std::max(nodes_[edges_[e].U].Y, nodes_[edges_[e].V].Y);
            yMin = any ? std::min(yMin, lo) : lo;
            yMax = any ? std::max(yMax, hi) : hi;
            any = true;
            if (!segments_[edges_[e].Segment].Horizontal) {
                byLow.push_back(e);
                // Adding 2 charges each edge for the rows it enters and leaves as well as those it
                // spans.
                work += hi - lo + 2;
            }
        }
        // With no edges, nothing was drawn and only the start point counts as a point of the path.
        if (!any) {
            counts.PathPoints = 1;
            return;
        }
        // A tolerance of 10^-6 keeps a vertex on a whole row even when its float is slightly off.
        // For example, yMin = −0.0000001 still starts the sweep at row 0.
        const long long first = static_cast<long long>(std::ceil(yMin - 1e-6L));
        const long long last = static_cast<long long>(std::floor(yMax + 1e-6L));
        work += static_cast<long double>(last - first + 1);
        if (work > kMaxRowWork)
            throw CountError{ExamRefusal::TooComplex};
        // Sorted by lowest y, so each edge joins the active list exactly once, in the row it first
        // reaches.
        std::sort(byLow.begin(), byLow.end(), [this](int a, int b) { return LowY(a) < LowY(b); });

        // Sums the runs of every row. Inside counts points in bounded faces, and the intersection
        // counts are taken from the per-face and per-edge flags.
        struct Totals : RowSink {
            long long Row = 0;
            long long Inside = 0, Boundary = 0, OnLines = 0, InterInside = 0, InterBoundary = 0;
            // Whether the start point (0, 0) lies on a drawn line, so PathPoints does not count it
            // twice.
            bool OriginOnLine = false;
            const std::vector<char>* FaceInIntersection = nullptr;
            void Open(long long lo, long long hi, int face) override {
                if (face == 0)
                    return;
                Inside += hi - lo + 1;
                if ((*FaceInIntersection)[static_cast<std::size_t>(face)])
                    InterInside += hi - lo + 1;
            }
            void OnLine(long long lo, long long hi, bool inRegion, bool inIntersection) override {
                OnLines += hi - lo + 1;
                if (inRegion)
                    Boundary += hi - lo + 1;
                if (inIntersection)
                    InterBoundary += hi - lo + 1;
                // Only row 0 can hold the origin.
                if (Row == 0 && lo <= 0 && hi >= 0)
                    OriginOnLine = true;
            }
        } totals;
        // Points at the flags that FindRegions filled, so this must come after Build.
        totals.FaceInIntersection = &faceInIntersection_;

        std::vector<int> active;
        std::size_t next = 0;
        for (long long row = first; row <= last; ++row) {
            // The 10^-6 tolerances match those used for first and last, so an edge that touches a
            // row at its end is still active there.
            while (next < byLow.size() && LowY(byLow[next]) <= row + 1e-6L)
                active.push_back(byLow[next++]);
            // Edges whose top lies below the row leave; since rows only increase, they never
            // return.
            std::erase_if(active, [&](int e) { return HighY(e) < row - 1e-6L; });
            // Charges the edges this row looks at, and one unit for the row itself.
            budget_.Tick(static_cast<long long>(active.size()) + 1);
            totals.Row = row;
            ScanRow(row, active, totals);
        }
        counts.Inside = totals.Inside;
        counts.Boundary = totals.Boundary;
        counts.InsideOrBoundary = totals.Inside + totals.Boundary;
        counts.OnLines = totals.OnLines;
        // Every point on a line lies on the path, and the start point is added when it is not on
        // one. For example, a turtle that draws only after moving away from (0, 0) gets one extra
        // point.
        counts.PathPoints = totals.OnLines + (totals.OriginOnLine ? 0 : 1);
        // With fewer than two figures, the intersection counts stay empty, and the texts show them
        // as null or a dash.
        if (figures_ >= 2) {
            counts.IntersectionInside = totals.InterInside;
            counts.IntersectionBoundary = totals.InterBoundary;
            counts.IntersectionInsideOrBoundary = totals.InterInside + totals.InterBoundary;
        }
    }

    // Both measures follow the same face flags as the lattice counts: the whole region, then the
    // intersection when there are at least two figures.
    void Measure(ExamCounts& counts) {
        counts.Area = Area(faceInRegion_);
        counts.Perimeter = Perimeter(faceInRegion_);
        if (figures_ >= 2) {
            counts.IntersectionArea = Area(faceInIntersection_);
            counts.IntersectionPerimeter = Perimeter(faceInIntersection_);
        }
    }

private:
    // ---- segments

    ExactPoint ScaledPoint(const TracedPoint& p) const {
        // An exact drawing converts its exact coordinates directly.
        if (exact_)
            return {FieldNumber::From(p.X), FieldNumber::From(p.Y)};
        // An inexact drawing rounds to the nearest multiple of 2^-30 steps. For example, Fx = 0.5
        // becomes 2^29.
        return {BigInt(static_cast<long long>(std::llround(p.Fx * kFloatScale))),
                BigInt(static_cast<long long>(std::llround(p.Fy * kFloatScale)))};
    }

    // Creates one node per traced point and merges points at the same place. Lines between the
    // same two places become one segment, carrying every figure that drew them. Each segment also
    // gets its exact and floating-point geometry and its closed-form length when it has one.
    void MakeSegments(const Tracer& tracer) {
        const long double scale = exact_ ? static_cast<long double>(kExactScale) : kFloatScale;
        std::vector<ExactPoint> points;
        points.reserve(tracer.Points.size());
        for (const TracedPoint& p : tracer.Points) {
            points.push_back(ScaledPoint(p));
            Node& node = nodes_.emplace_back();
            node.PathPoint = static_cast<int>(points.size()) - 1;
            // The floating-point position is taken from the scaled exact value, not from Fx, so
            // rounded and float positions agree.
            node.X = points.back().X.Approx() / scale;
            node.Y = points.back().Y.Approx() / scale;
        }
        // Kept so later exact tests can read any path point's coordinates.
        pathPoints_ = points;
        segments_.reserve(tracer.Segments.size());
        pathSmall_.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            PathSmall& small = pathSmall_[i];
            small.Small = SmallValue(points[i].X, small.X) && SmallValue(points[i].Y, small.Y);
        }
        // Either 4·10^6 or 2^30, both well inside long long.
        scaleSmall_ = static_cast<TInt128>(scale_.convert_to<long long>());
        parent_.resize(nodes_.size());
        // Every node starts as its own set.
        std::iota(parent_.begin(), parent_.end(), 0);
        // Points at the same place are one node, and a line traced again is one segment.
        std::unordered_map<std::string, int> placed;
        // place[i] is the index of the first point found at the same place, used as that place's
        // id.
        std::vector<int> place(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const ExactPoint& p = points[i];
            // The key is the text of all eight BigInt parts of both coordinates, so points with
            // the same parts get the same key.
            std::string key;
            for (const FieldNumber* n : {&p.X, &p.Y})
                for (const BigInt* part : {&n->A, &n->B, &n->C, &n->D})
                    key += part->str() + ',';
            auto [it, fresh] = placed.emplace(std::move(key), static_cast<int>(i));
            place[i] = it->second;
            if (!fresh)
                Unite(it->second, static_cast<int>(i));
        }
        // Packs the ordered pair of place ids into 64 bits, so drawing A → B and then B → A gives
        // the same key.
        std::unordered_map<std::uint64_t, int> traced;
        for (const TracedSegment& drawn : tracer.Segments) {
            const int a = place[drawn.From];
            const int b = place[drawn.To];
            // Ends at the same place after scaling make no line. In an inexact drawing, this
            // happens for moves shorter than half a grid step.
            if (a == b)
                continue; // a move that rounding made nothing
            // The smaller id goes in the high half and the larger in the low half; both are at
            // most kMaxSegments + 1 points per segment, so they fit in 32 bits.
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) |
                                      static_cast<std::uint32_t>(std::max(a, b));
            auto [it, fresh] = traced.emplace(key, static_cast<int>(segments_.size()));
            // A retraced line only adds its figure, once.
            if (!fresh) {
                std::vector<int>& figures = segments_[it->second].Figures;
                if (std::find(figures.begin(), figures.end(), drawn.Figure) == figures.end())
                    figures.push_back(drawn.Figure);
                continue;
            }
            // The segment keeps the direction and path-point ends of its first trace. Ends that
            // sit at a place already seen are merged with it through the union-find.
            const TracedSegment& traced = drawn;
            Segment s;
            s.From = traced.From;
            s.To = traced.To;
            s.Figures = {traced.Figure};
            s.P = points[traced.From];
            s.D = Minus(points[traced.To], points[traced.From]);
            s.Px = nodes_[traced.From].X;
            s.Py = nodes_[traced.From].Y;
            s.Dx = nodes_[traced.To].X - s.Px;
            s.Dy = nodes_[traced.To].Y - s.Py;
            s.MinX = std::min(s.Px, s.Px + s.Dx);
            s.MaxX = std::max(s.Px, s.Px + s.Dx);
            s.MinY = std::min(s.Py, s.Py + s.Dy);
            s.MaxY = std::max(s.Py, s.Py + s.Dy);
            // An exact test of the scaled direction; a drawer's move along a row is horizontal in
            // either mode.
            s.Horizontal = s.D.Y.IsZero();
            // All four parts must be small, or EventXSign falls back to exact numbers.
            s.Small = SmallValue(s.P.X, s.SPx) && SmallValue(s.P.Y, s.SPy) &&
                      SmallValue(s.D.X, s.SDx) && SmallValue(s.D.Y, s.SDy);
            // Floating-point length in steps, used for inexact perimeters and as a fallback.
            s.Length = std::hypot(s.Dx, s.Dy);
            // An inexact drawing never has closed lengths. A rational direction gets √(dx² + dy²)
            // split into a factor and a root. An irrational direction with a turtle distance uses
            // that distance as the exact length. Any other segment falls back to floating point.
            if (!exact_) {
                s.LengthFloat = true;
            } else if (s.D.X.IsRational() && s.D.Y.IsRational()) {
                // √(dx² + dy²) / scale = square·√rest / scale
                BigInt square;
                // The split happens in scaled units; dividing the factor by scale_ brings it back
                // to steps.
                SplitSquare(s.D.X.A * s.D.X.A + s.D.Y.A * s.D.Y.A, square, s.LengthRoot);
                s.LengthFactor = FieldFraction{FieldNumber(square), scale_};
                s.LengthFactor.Reduce();
            } else if (traced.Distance > 0) {
                // A turtle move's length is its distance. For example, forward 10 at 45° gets the
                // factor 10'000'000/1'000'000, which reduces to 10, with root 1.
                s.LengthFactor = FieldFraction{FieldNumber(BigInt(traced.Distance)),
                                               BigInt(kDistanceScale)};
                s.LengthFactor.Reduce();
            } else {
                // A drawer's move with √2 or √3 in its direction has no form factor·√root here.
                s.LengthFloat = true;
            }
            segments_.push_back(std::move(s));
        }
        // Every segment starts with its two ends at parameters 0 and 1; Meet and OnSegment add the
        // points between them.
        entries_.resize(segments_.size());
        for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
            entries_[i].push_back({0, segments_[i].From, kStart, 0});
            entries_[i].push_back({1, segments_[i].To, kEnd, 0});
        }
    }

    // Path halving shortens the chain while walking it. Unite always makes the smaller index the
    // root, and path points take the first indices, so a set holding a path point is represented
    // by one.
    int Root(int node) {
        while (parent_[node] != node) {
            parent_[node] = parent_[parent_[node]];
            node = parent_[node];
        }
        return node;
    }

    // This must stay in the order smaller-wins; Lower, EventBefore and Encloses read PathPoint
    // from roots and rely on that.
    void Unite(int a, int b) {
        a = Root(a);
        b = Root(b);
        // Merging into the smaller index keeps path points as roots.
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    }

    // Records which two segments meet, so ExactT can rebuild the exact place. The floating-point
    // position is only an estimate from t.
    int NewNode(int segment, int other, long double t) {
        const Segment& s = segments_[segment];
        Node& node = nodes_.emplace_back();
        node.Segment = segment;
        node.Other = other;
        // Computed from the approximate parameter; only sorting and quick tests use it.
        node.X = s.Px + t * s.Dx;
        node.Y = s.Py + t * s.Dy;
        // The new node is its own set until MakeEdges merges it with others at the same exact
        // place.
        parent_.push_back(static_cast<int>(nodes_.size()) - 1);
        return static_cast<int>(nodes_.size()) - 1;
    }

    // ---- crossings

    // The exact parameter of an entry along its segment.
    Fraction ExactT(int segment, const Entry& entry) const {
        // The exact parameter of a point on segment s, as a fraction with a positive denominator.
        const Segment& s = segments_[segment];
        switch (entry.Kind) {
        case kStart:
            return {FieldNumber(BigInt(0)), FieldNumber(BigInt(1))};
        case kEnd:
            return {FieldNumber(BigInt(1)), FieldNumber(BigInt(1))};
        // Solves P_s + t·D_s on the line of o: t = cross(o.P − s.P, o.D) / cross(s.D, o.D). Meet
        // creates such entries only for non-parallel pairs.
        case kCrossing: {
            const Segment& o = segments_[entry.Other];
            return Normalized(Cross(Minus(o.P, s.P), o.D), Cross(s.D, o.D));
        }
        // Projects the point onto the segment: t = dot(q − P, D) / dot(D, D). This is exact when q
        // lies on the segment's line, as it does for every kOnPoint entry.
        default: {
            const ExactPoint& q = pathPoints_[nodes_[entry.Other].PathPoint];
            return Normalized(Dot(Minus(q, s.P), s.D), Dot(s.D, s.D));
        }
        }
    }

    // Where two segments meet: entries on each, and nodes united.
    void Meet(int i, int j) {
        // Works in three stages: a floating-point rejection by sides, a floating-point fast path
        // for clear crossings, and exact arithmetic for everything near a boundary or parallel.
        const Segment& a = segments_[i];
        const Segment& b = segments_[j];
        // Quick rejection: b's ends strictly on one side of a, or a's of b.
        const long double scaleA = std::fabs(a.Dx) + std::fabs(a.Dy);
        const long double scaleB = std::fabs(b.Dx) + std::fabs(b.Dy);
        const long double slack = 1e-12L * (1 + std::fabs(a.Px) + std::fabs(a.Py) +
                                            std::fabs(b.Px) + std::fabs(b.Py) + scaleA + scaleB);
        const long double b0 = Cross(a.Dx, a.Dy, b.Px - a.Px, b.Py - a.Py);
        const long double b1 = Cross(a.Dx, a.Dy, b.Px + b.Dx - a.Px, b.Py + b.Dy - a.Py);
        if ((b0 > slack * scaleA && b1 > slack * scaleA) ||
            (b0 < -slack * scaleA && b1 < -slack * scaleA))
            return;
        const long double a0 = Cross(b.Dx, b.Dy, a.Px - b.Px, a.Py - b.Py);
        const long double a1 = Cross(b.Dx, b.Dy, a.Px + a.Dx - b.Px, a.Py + a.Dy - b.Py);
        if ((a0 > slack * scaleB && a1 > slack * scaleB) ||
            (a0 < -slack * scaleB && a1 < -slack * scaleB))
            return;

        // A clear crossing inside both segments needs no exact arithmetic.
        const long double den = Cross(a.Dx, a.Dy, b.Dx, b.Dy);
        // The fast path needs the directions to be clearly non-parallel, relative to both lengths.
        if (std::fabs(den) > 1e-6L * scaleA * scaleB) {
            const long double wx = b.Px - a.Px;
            const long double wy = b.Py - a.Py;
            const long double ta = Cross(wx, wy, b.Dx, b.Dy) / den;
            const long double tb = Cross(wx, wy, a.Dx, a.Dy) / den;
            const long double margin = 1e-6L;
            // Both parameters are clearly outside [0, 1], so the segments do not meet.
            if (ta < -margin || ta > 1 + margin || tb < -margin || tb > 1 + margin)
                return;
            // Parameters strictly inside both segments, by a margin of 10^-6, make a crossing that
            // touches no end. A crossing nearer an end falls through to the exact test, which can
            // unite it with that end instead.
            if (ta > margin && ta < 1 - margin && tb > margin && tb < 1 - margin) {
                const int node = NewNode(i, j, ta);
                entries_[i].push_back({ta, node, kCrossing, j});
                entries_[j].push_back({tb, node, kCrossing, i});
                // Each recorded meeting counts, whichever stage found it.
                if (++crossings_ > kMaxCrossings)
                    throw CountError{ExamRefusal::TooComplex};
                return;
            }
        }

        // Exact stage: t along a and u along b are fractions whose signs against 0 and 1 are
        // exact.
        const ExactPoint w = Minus(b.P, a.P);
        const FieldNumber d = Cross(a.D, b.D);
        if (!d.IsZero()) {
            // Normalized keeps the denominators positive, so t.N and t.N − t.D compare t with 0
            // and 1 directly.
            Fraction t = Normalized(Cross(w, b.D), d);
            Fraction u = Normalized(Cross(w, a.D), d);
            const int t0 = t.N.Sign();
            const int t1 = (t.N - t.D).Sign();
            const int u0 = u.N.Sign();
            const int u1 = (u.N - u.D).Sign();
            if (t0 < 0 || t1 > 0 || u0 < 0 || u1 > 0)
                return;
            // An exact parameter of 0 or 1 names the path point at that end; −1 means the meeting
            // is interior.
            const int endA = t0 == 0 ? a.From : (t1 == 0 ? a.To : -1);
            const int endB = u0 == 0 ? b.From : (u1 == 0 ? b.To : -1);
            const long double wx = b.Px - a.Px;
            const long double wy = b.Py - a.Py;
            // Floating-point parameters serve only as sort keys, clamped to [0, 1]; the exact
            // order comes from ExactT.
            const long double ta = Cross(wx, wy, b.Dx, b.Dy) / Cross(a.Dx, a.Dy, b.Dx, b.Dy);
            const long double tb = Cross(wx, wy, a.Dx, a.Dy) / Cross(a.Dx, a.Dy, b.Dx, b.Dy);
            // Two ends at one place are merged. An end in the middle of the other segment becomes
            // an entry there, reusing that path point as the node. Otherwise a new crossing node
            // is made.
            if (endA >= 0 && endB >= 0) {
                Unite(endA, endB);
            } else if (endA >= 0) {
                // The entry is a kCrossing whose Other is segment i, so ExactT recomputes its
                // parameter from the two lines.
                entries_[j].push_back({std::clamp(tb, 0.0L, 1.0L), endA, kCrossing, i});
            } else if (endB >= 0) {
                entries_[i].push_back({std::clamp(ta, 0.0L, 1.0L), endB, kCrossing, j});
            } else {
                // Reached when the float test was too close to call but the exact test shows an
                // interior crossing.
                const int node = NewNode(i, j, ta);
                entries_[i].push_back({std::clamp(ta, 0.0L, 1.0L), node, kCrossing, j});
                entries_[j].push_back({std::clamp(tb, 0.0L, 1.0L), node, kCrossing, i});
            }
            if (++crossings_ > kMaxCrossings)
                throw CountError{ExamRefusal::TooComplex};
            return;
        }
        // Parallel: they meet only on a common line.
        if (!Cross(w, a.D).IsZero())
            return;
        // For collinear segments, every end of each segment lying within the other becomes an
        // entry or is merged, which splits the overlap at those ends.
        OnSegment(i, b.From);
        OnSegment(i, b.To);
        OnSegment(j, a.From);
        OnSegment(j, a.To);
    }

    // A path point on the line of segment i: an entry when it lies within it.
    void OnSegment(int i, int point) {
        // The point's parameter comes from an exact projection; the caller has already checked
        // that the point lies on the segment's line.
        const Segment& s = segments_[i];
        // The temporary entry carries the point in Other, where ExactT's projection case reads it.
        const Fraction t = ExactT(i, {0, point, kOnPoint, point});
        const int t0 = t.N.Sign();
        const int t1 = (t.N - t.D).Sign();
        if (t0 < 0 || t1 > 0)
            return;
        // A point at either end is merged with it rather than listed, so no zero-length edge
        // appears.
        if (t0 == 0)
            Unite(s.From, point);
        else if (t1 == 0)
            Unite(s.To, point);
        else {
            // The floating-point projection is only the sort key; MakeEdges orders close values
            // exactly.
            const long double qx = nodes_[point].X - s.Px;
            const long double qy = nodes_[point].Y - s.Py;
            const long double tt = (qx * s.Dx + qy * s.Dy) / (s.Dx * s.Dx + s.Dy * s.Dy);
            entries_[i].push_back({std::clamp(tt, 0.0L, 1.0L), point, kOnPoint, point});
        }
    }

    // Finds all meetings with a sweep over segment boxes. It picks the sweep axis where fewer
    // spans overlap, then tests only pairs whose boxes overlap on the other axis as well.
    void FindCrossings() {
        const int n = static_cast<int>(segments_.size());
        // Sweep along the axis on which the segments' spans overlap less.
        auto overlaps = [&](bool alongX) {
            // Each span gives a start and an end event. At equal coordinates starts sort first, so
            // touching spans count as overlapping.
            std::vector<std::pair<long double, int>> events;
            events.reserve(2 * static_cast<std::size_t>(n));
            for (const Segment& s : segments_) {
                events.push_back({alongX ? s.MinX : s.MinY, 0});
                events.push_back({alongX ? s.MaxX : s.MaxY, 1});
            }
            std::sort(events.begin(), events.end());
            long double pairs = 0;
            long long open = 0;
            // Each start pairs with every span still open, which counts overlapping pairs without
            // listing them.
            for (const auto& [at, kind] : events) {
                if (kind == 0)
                    pairs += static_cast<long double>(open++);
                else
                    --open;
            }
            return pairs;
        };
        const long double pairsX = overlaps(true);
        const long double pairsY = overlaps(false);
        // Ties favour x.
        const bool alongX = pairsX <= pairsY;
        // The estimate is checked first, so hopeless drawings are refused before any pair is
        // tested.
        if (std::min(pairsX, pairsY) > kMaxPairs)
            throw CountError{ExamRefusal::TooComplex};
        auto low = [&](int i) { return alongX ? segments_[i].MinX : segments_[i].MinY; };
        auto high = [&](int i) { return alongX ? segments_[i].MaxX : segments_[i].MaxY; };
        auto otherLow = [&](int i) { return alongX ? segments_[i].MinY : segments_[i].MinX; };
        auto otherHigh = [&](int i) { return alongX ? segments_[i].MaxY : segments_[i].MaxX; };
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        // Segments are sorted by their low end on the sweep axis, so a segment's candidates are
        // those already open.
        std::sort(order.begin(), order.end(), [&](int a, int b) { return low(a) < low(b); });
        std::vector<int> active;
        long long pairs = 0;
        for (int i : order) {
            // The relative margin keeps spans that touch within rounding.
            const long double margin = 1e-9L * (1 + std::fabs(low(i)) + std::fabs(high(i)));
            // Spans that end clearly before this one starts can never meet it or any later
            // segment.
            std::erase_if(active, [&](int j) { return high(j) < low(i) - margin; });
            for (int j : active) {
                budget_.Tick();
                // Counts every pair examined, including those the second-axis test then rejects.
                if (++pairs > kMaxPairs)
                    throw CountError{ExamRefusal::TooComplex};
                // Both boxes must overlap on the other axis too, within the margin.
                if (otherHigh(j) < otherLow(i) - margin || otherHigh(i) < otherLow(j) - margin)
                    continue;
                // Calls with the smaller index first, so each pair is handled in one fixed order.
                Meet(std::min(i, j), std::max(i, j));
            }
            active.push_back(i);
        }
    }

    // ---- edges

    void MakeEdges() {
        // Sorts each segment's entries by float parameter, using exact fractions when two are
        // within kNear. Neighbours at the same exact parameter are the same place and are merged.
        for (int s = 0; s < static_cast<int>(segments_.size()); ++s) {
            std::vector<Entry>& list = entries_[s];
            // Close floating-point values are decided exactly, so distinct crossings that are very
            // near each other keep their true order.
            std::sort(list.begin(), list.end(), [&](const Entry& a, const Entry& b) {
                if (std::fabs(a.T - b.T) > kNear)
                    return a.T < b.T;
                return CompareFractions(ExactT(s, a), ExactT(s, b)) < 0;
            });
            // The merges must all happen before any edge is built, so that Root gives final nodes
            // below.
            for (std::size_t k = 1; k < list.size(); ++k) {
                budget_.Tick();
                if (std::fabs(list[k].T - list[k - 1].T) <= kNear &&
                    CompareFractions(ExactT(s, list[k]), ExactT(s, list[k - 1])) == 0)
                    Unite(list[k].Node, list[k - 1].Node);
            }
        }
        // Keys are ordered root pairs, so collinear pieces of two segments over the same stretch
        // become one edge.
        std::unordered_map<std::uint64_t, int> known;
        for (int s = 0; s < static_cast<int>(segments_.size()); ++s) {
            const std::vector<Entry>& list = entries_[s];
            int from = 0;
            // Walks consecutive distinct places along the segment; from marks the entry at the
            // previous place.
            for (int k = 1; k < static_cast<int>(list.size()); ++k) {
                const int u = Root(list[from].Node);
                const int v = Root(list[k].Node);
                // Entries at the same place create no edge, and from stays where it was.
                if (u == v)
                    continue;
                const std::uint64_t key = (static_cast<std::uint64_t>(std::min(u, v)) << 32) |
                                          static_cast<std::uint32_t>(std::max(u, v));
                // The first segment to produce a stretch owns the edge and fixes its entries and
                // direction.
                auto [it, fresh] = known.emplace(key, static_cast<int>(edges_.size()));
                if (fresh) {
                    // EntryU is from and EntryV is k, so U precedes V along the segment, as
                    // Direction and Step assume.
                    edges_.push_back({u, v, s, from, k, segments_[s].Figures});
                } else {
                    std::vector<int>& figures = edges_[it->second].Figures;
                    for (int figure : segments_[s].Figures)
                        if (std::find(figures.begin(), figures.end(), figure) == figures.end())
                            figures.push_back(figure);
                }
                // The next edge starts where this one ends.
                from = k;
            }
        }
    }

    // The direction of half-edge h: its segment's, or the reverse.
    ExactPoint Direction(int h) const {
        // An even half-edge runs along its segment's direction and an odd one against it.
        const Segment& s = segments_[edges_[h / 2].Segment];
        if (h % 2 == 0)
            return s.D;
        return {-s.D.X, -s.D.Y};
    }

    // Cached by WalkFaces, so it is valid only after WalkFaces has run.
    long double Angle(int h) const { return angle_[h]; }

    // The angle counter-clockwise from east in [0, 2π), from the floating-point direction.
    long double ComputeAngle(int h) const {
        const Segment& s = segments_[edges_[h / 2].Segment];
        long double angle = h % 2 == 0 ? std::atan2(s.Dy, s.Dx) : std::atan2(-s.Dy, -s.Dx);
        if (angle < 0)
            angle += 2 * std::numbers::pi_v<long double>;
        return angle;
    }

    // Origin and Target are swapped for the odd half-edge, matching Direction.
    int Origin(int h) const { return h % 2 == 0 ? edges_[h / 2].U : edges_[h / 2].V; }
    int Target(int h) const { return h % 2 == 0 ? edges_[h / 2].V : edges_[h / 2].U; }

    // Whether direction a comes before b counter-clockwise from east.
    bool Before(int a, int b) const {
        // Angles that differ by more than 10^-9 decide at once.
        const long double angleA = Angle(a);
        const long double angleB = Angle(b);
        // Otherwise the exact directions decide.
        if (std::fabs(angleA - angleB) > 1e-9L)
            return angleA < angleB;
        const ExactPoint da = Direction(a);
        const ExactPoint db = Direction(b);
        // The upper half-plane, including due east, comes before the lower one, matching the [0,
        // 2π) range of angles.
        auto upper = [](const ExactPoint& d) {
            const int sy = d.Y.Sign();
            return sy > 0 || (sy == 0 && d.X.Sign() > 0);
        };
        // Directions in different halves are ordered by half.
        if (upper(da) != upper(db))
            return upper(da);
        // In the same half, a positive cross product means b lies counter-clockwise of a, so a
        // comes first.
        return Cross(da, db).Sign() > 0;
    }

    // Sorts the half-edges around each vertex and follows cycles to get the faces. Each
    // component's outer cycle is found and marked. An outer cycle nested inside another
    // component's face joins that face; otherwise it belongs to the unbounded face 0.
    void WalkFaces() {
        const int halves = 2 * static_cast<int>(edges_.size());
        // One angle per half-edge, computed once because sorting would otherwise recompute them
        // many times.
        angle_.resize(static_cast<std::size_t>(halves));
        for (int h = 0; h < halves; ++h)
            angle_[h] = ComputeAngle(h);
        // Indexed by node. Only roots get lists, since edges join roots.
        outgoing_.assign(nodes_.size(), {});
        for (int h = 0; h < halves; ++h)
            outgoing_[Origin(h)].push_back(h);
        // position_[h] is h's place in its origin's sorted list, which lets the walk find a twin's
        // neighbours in constant time.
        position_.assign(static_cast<std::size_t>(halves), 0);
        for (std::vector<int>& list : outgoing_) {
            std::sort(list.begin(), list.end(), [this](int a, int b) { return Before(a, b); });
            for (int k = 0; k < static_cast<int>(list.size()); ++k)
                position_[list[k]] = k;
        }
        // Cycles: after arriving at a vertex, leave by the next edge clockwise from the one
        // arrived by; the face lies to the left of every half-edge of its cycle.
        cycleOf_.assign(static_cast<std::size_t>(halves), -1);
        // Twice the signed area of each cycle: positive for counter-clockwise face boundaries,
        // negative or zero for outer boundaries.
        std::vector<long double> area;
        for (int h = 0; h < halves; ++h) {
            if (cycleOf_[h] >= 0)
                continue;
            // The cycle's number is the index its area will take.
            const int cycle = static_cast<int>(area.size());
            long double twice = 0;
            int g = h;
            do {
                budget_.Tick();
                cycleOf_[g] = cycle;
                const Node& a = nodes_[Origin(g)];
                const Node& b = nodes_[Target(g)];
                // One term of the shoelace sum over the cycle, in steps.
                twice += a.X * b.Y - b.X * a.Y;
                const int v = Target(g);
                const std::vector<int>& around = outgoing_[v];
                // The twin arrives at v; the next half-edge is the one before it in the
                // counter-clockwise order.
                const int twin = g ^ 1;
                const int k = position_[twin];
                // Stepping back one, cyclically, gives the clockwise neighbour. For example, with
                // four half-edges around v and the twin at position 0, the walk continues with
                // position 3.
                g = around[(k + static_cast<int>(around.size()) - 1) % around.size()];
            } while (g != h);
            // Kept so the hole search can prefer the smallest enclosing face.
            area.push_back(twice / 2);
        }
        // Saved for the hole search further down.
        cycleArea_ = area;

        // Components, each with its outer cycle: the one below its lowest, leftmost point.
        std::vector<int> component(nodes_.size(), -1);
        // Each segment's ends are path points and are roots, so every component has at least one.
        std::vector<int> lowest; // per component: its lowest, leftmost path point
        // Each unvisited vertex with edges starts a depth-first search that labels its whole
        // component.
        for (int start = 0; start < static_cast<int>(nodes_.size()); ++start) {
            // Nodes that are not roots have no outgoing half-edges, so they are skipped.
            if (component[start] >= 0 || outgoing_[start].empty())
                continue;
            const int c = static_cast<int>(lowest.size());
            lowest.push_back(-1);
            std::vector<int> stack{start};
            component[start] = c;
            while (!stack.empty()) {
                const int v = stack.back();
                stack.pop_back();
                // Only path points are compared, because Lower reads their exact coordinates.
                if (nodes_[v].PathPoint >= 0 &&
                    (lowest[c] < 0 || Lower(v, lowest[c])))
                    lowest[c] = v;
                for (int h : outgoing_[v]) {
                    const int w = Target(h);
                    if (component[w] < 0) {
                        component[w] = c;
                        stack.push_back(w);
                    }
                }
            }
        }
        // From here, cycles are sorted into bounded faces and outer boundaries.
        const int cycles = static_cast<int>(area.size());
        std::vector<int> outerOf(lowest.size());
        std::vector<char> isOuter(static_cast<std::size_t>(cycles), 0);
        // No edge leaves the lowest, leftmost vertex downward or westward. The wedge clockwise
        // from its first outgoing half-edge therefore holds the straight-down direction, which
        // lies outside the component. The twin of that first half-edge has this wedge on its left,
        // so its cycle is the outer one.
        for (std::size_t c = 0; c < lowest.size(); ++c) {
            const int v = lowest[c];
            // The twin's cycle is the component's outer boundary.
            outerOf[c] = cycleOf_[outgoing_[v].front() ^ 1];
            isOuter[outerOf[c]] = 1;
        }
        // Faces: every other cycle bounds one; face 0 is the unbounded one.
        std::vector<int> faceOfCycle(static_cast<std::size_t>(cycles), 0);
        // Face numbers start at 1 because face 0 is the unbounded face.
        int faces = 1;
        // Each cycle that is not an outer boundary bounds a face of its own.
        for (int c = 0; c < cycles; ++c)
            if (!isOuter[c])
                faceOfCycle[c] = faces++;
        // A component inside a face of another is a hole of that face.
        if (lowest.size() > 1) {
            // Holes are possible only with several components; each outer cycle then looks for the
            // smallest bounded cycle of another component that encloses it.
            std::vector<std::vector<int>> cyclesOf(lowest.size());
            std::vector<std::vector<int>> halvesOf(static_cast<std::size_t>(cycles));
            // The half-edges of each cycle, so Encloses can walk a cycle directly.
            for (int h = 0; h < halves; ++h)
                halvesOf[cycleOf_[h]].push_back(h);
            // Every bounded cycle is filed under the component it belongs to.
            for (int c = 0; c < cycles; ++c)
                if (!isOuter[c])
                    cyclesOf[component[Origin(halvesOf[c].front())]].push_back(c);
            // Bounding boxes of the components, as min x, min y, max x, max y, used to skip
            // distant candidates cheaply.
            std::vector<long double> box(4 * lowest.size());
            for (std::size_t c = 0; c < lowest.size(); ++c) {
                box[4 * c] = box[4 * c + 2] = nodes_[lowest[c]].X;
                box[4 * c + 1] = box[4 * c + 3] = nodes_[lowest[c]].Y;
            }
            // The boxes are built over the roots of each component only; other nodes have no
            // component.
            for (int v = 0; v < static_cast<int>(nodes_.size()); ++v) {
                const int c = component[v];
                if (c < 0)
                    continue;
                box[4 * c] = std::min(box[4 * c], nodes_[v].X);
                box[4 * c + 1] = std::min(box[4 * c + 1], nodes_[v].Y);
                box[4 * c + 2] = std::max(box[4 * c + 2], nodes_[v].X);
                box[4 * c + 3] = std::max(box[4 * c + 3], nodes_[v].Y);
            }
            // For each component, the enclosing cycle with the smallest area is sought.
            for (std::size_t c = 0; c < lowest.size(); ++c) {
                const Node& p = nodes_[lowest[c]];
                int best = -1;
                for (std::size_t other = 0; other < lowest.size(); ++other) {
                    if (other == c || cyclesOf[other].empty())
                        continue;
                    budget_.Tick();
                    // The lowest point must lie in the other component's box, within 10^-6, to be
                    // enclosed by any of its cycles.
                    if (p.X < box[4 * other] - 1e-6L || p.X > box[4 * other + 2] + 1e-6L ||
                        p.Y < box[4 * other + 1] - 1e-6L || p.Y > box[4 * other + 3] + 1e-6L)
                        continue;
                    // Each bounded cycle of the other component is tested.
                    for (int cycle : cyclesOf[other]) {
                        // Only a smaller enclosing cycle can improve on the best one so far, so
                        // larger ones are not tested. The smallest encloser is the innermost face.
                        if (best >= 0 && cycleArea_[cycle] >= cycleArea_[best])
                            continue;
                        budget_.Tick(static_cast<long long>(halvesOf[cycle].size()));
                        // The test uses the exact coordinates of the lowest path point.
                        if (Encloses(halvesOf[cycle], pathPoints_[p.PathPoint]))
                            best = cycle;
                    }
                }
                // The outer cycle joins the enclosing face as a hole; a component enclosed by no
                // other stays in face 0.
                if (best >= 0)
                    faceOfCycle[outerOf[c]] = faceOfCycle[best];
            }
        }
        // The number of faces, the unbounded face included.
        faceCount_ = faces;
        // faceOf_[h] is the face to the left of half-edge h.
        faceOf_.resize(static_cast<std::size_t>(halves));
        for (int h = 0; h < halves; ++h)
            faceOf_[h] = faceOfCycle[cycleOf_[h]];
    }

    // Whether path point a is lower than b, or as low and to the left.
    bool Lower(int a, int b) const {
        // Both nodes must be path points; WalkFaces passes only those.
        const ExactPoint& pa = pathPoints_[nodes_[a].PathPoint];
        const ExactPoint& pb = pathPoints_[nodes_[b].PathPoint];
        // y decides first and x breaks ties, exactly.
        const int y = (pa.Y - pb.Y).Sign();
        if (y != 0)
            return y < 0;
        return (pa.X - pb.X).Sign() < 0;
    }

    // The sign of node v's y (or x) minus `at` (scaled).
    int NodeSign(int v, bool alongY, const FieldNumber& at) const {
        // Path points compare their stored exact coordinate directly.
        const Node& node = nodes_[v];
        if (node.PathPoint >= 0) {
            const ExactPoint& p = pathPoints_[node.PathPoint];
            return ((alongY ? p.Y : p.X) - at).Sign();
        }
        // A crossing node's coordinate is P + (N/D)·D; multiplied through by D > 0, this gives the
        // sign of P·D + N·step − at·D.
        const Segment& s = segments_[node.Segment];
        const Fraction t = ExactT(node.Segment, {0, v, kCrossing, node.Other});
        const FieldNumber& start = alongY ? s.P.Y : s.P.X;
        const FieldNumber& step = alongY ? s.D.Y : s.D.X;
        // The sign of the numerator, which the positive denominator does not change.
        return (start * t.D + t.N * step - at * t.D).Sign();
    }

    // The sign of node v's x (or y) minus the whole number m.
    int NodeLatticeSign(int v, bool alongY, long long m) const {
        // The fast 128-bit path is taken when the node is a path point with small coordinates;
        // everything else goes exact.
        const Node& node = nodes_[v];
        // Small path points compare in 128-bit integers without building big numbers.
        if (node.PathPoint >= 0 && pathSmall_[node.PathPoint].Small) {
            const PathSmall& p = pathSmall_[node.PathPoint];
            return SignOf((alongY ? p.Y : p.X) - static_cast<TInt128>(m) * scaleSmall_);
        }
        // The whole number m is scaled to compare with the scaled exact coordinate.
        const FieldNumber at = BigInt(m) * scale_;
        return NodeSign(v, alongY, at);
    }

    // The floating-point difference decides when it is clearly away from zero; otherwise NodeSign
    // decides exactly.
    int NodeYSignNear(int v, long double yApprox, const FieldNumber& y0) const {
        const long double dy = nodes_[v].Y - yApprox;
        if (std::fabs(dy) > 1e-6L * (1 + std::fabs(yApprox)))
            return dy > 0 ? 1 : -1;
        return NodeSign(v, true, y0);
    }

    // Whether the cycle of half-edges winds around point p an odd number of times (a face's
    // boundary is traced once, and its inner strokes twice, which cancels).
    bool Encloses(const std::vector<int>& cycle, const ExactPoint& p) const {
        // Approximate coordinates of p in steps, for the quick tests.
        const long double px = p.X.Approx() / ScaleF();
        const long double py = p.Y.Approx() / ScaleF();
        bool inside = false;
        for (int h : cycle) {
            const int u = Origin(h);
            const int v = Target(h);
            // Counts as above only strictly above. A vertex exactly on the row counts as below for
            // both edges that share it, so the ray never counts it twice.
            const bool aboveU = NodeYSignNear(u, py, p.Y) > 0;
            const bool aboveV = NodeYSignNear(v, py, p.Y) > 0;
            // Edges that do not straddle the row cannot meet the ray. Edges that do straddle it
            // have a nonzero D.y, so the division below is defined.
            if (aboveU == aboveV)
                continue;
            // The crossing of the edge's line with the row of p, right of p?
            const Segment& s = segments_[edges_[h / 2].Segment];
            // Where the edge's line meets p's row, in steps.
            const long double x = s.Px + (py - s.Py) * s.Dx / s.Dy;
            bool right;
            // Clear cases are decided in floating point. A close case uses the sign of (P.x −
            // p.x)·D.y + (p.y − P.y)·D.x times the sign of D.y, which is the sign of x − p.x.
            if (std::fabs(x - px) > 1e-6L * (1 + std::fabs(px)))
                right = x > px;
            else
                right = ((s.P.X - p.X) * s.D.Y + (p.Y - s.P.Y) * s.D.X).Sign() * s.D.Y.Sign() > 0;
            // Each crossing to the east of p flips the parity.
            if (right)
                inside = !inside;
        }
        return inside;
    }

    // The scale as a floating-point number, matching the scale_ chosen in the constructor.
    long double ScaleF() const { return exact_ ? static_cast<long double>(kExactScale) : kFloatScale; }

    // ---- regions

    void FindRegions() {
        // Marks what belongs to the region: every bounded face, any edge or node touching one,
        // and, with two or more figures, what lies in every figure's own closed region.
        const int edges = static_cast<int>(edges_.size());
        // Every face except the unbounded one is in the region.
        faceInRegion_.assign(static_cast<std::size_t>(faceCount_), 1);
        faceInRegion_[0] = 0;
        edgeInRegion_.resize(static_cast<std::size_t>(edges));
        // An edge belongs when either side is a bounded face.
        for (int e = 0; e < edges; ++e)
            edgeInRegion_[e] = faceOf_[2 * e] != 0 || faceOf_[2 * e + 1] != 0;
        // A node belongs when any half-edge leaving it has a bounded face on its left.
        nodeInRegion_.assign(nodes_.size(), 0);
        for (int h = 0; h < 2 * edges; ++h)
            if (faceOf_[h] != 0)
                nodeInRegion_[Origin(h)] = 1;

        // All false by default, so with one figure nothing is in the intersection.
        faceInIntersection_.assign(static_cast<std::size_t>(faceCount_), 0);
        edgeInIntersection_.assign(static_cast<std::size_t>(edges), 0);
        nodeInIntersection_.assign(nodes_.size(), 0);
        // Intersections need at least two figures.
        if (figures_ < 2)
            return;
        // Faces next to each other across an edge; each figure's edges; each face's sides.
        std::vector<std::vector<int>> across(static_cast<std::size_t>(faceCount_));
        // edgesOf[figure] lists the edges that figure drew.
        std::vector<std::vector<int>> edgesOf(static_cast<std::size_t>(figures_));
        std::vector<std::vector<int>> sidesOf(static_cast<std::size_t>(faceCount_));
        for (int e = 0; e < edges; ++e) {
            across[faceOf_[2 * e]].push_back(e);
            across[faceOf_[2 * e + 1]].push_back(e);
            for (int figure : edges_[e].Figures)
                edgesOf[figure].push_back(e);
        }
        for (int h = 0; h < 2 * edges; ++h)
            sidesOf[faceOf_[h]].push_back(h);
        // For each face, edge and vertex: in how many figures' closed regions it lies.
        std::vector<int> faceCount(static_cast<std::size_t>(faceCount_), 0);
        // Counts how many figures' closed regions contain each face, edge and node.
        std::vector<int> edgeCount(static_cast<std::size_t>(edges), 0);
        std::vector<int> nodeCount(nodes_.size(), 0);
        // Per figure: 0 not looked at, 1 outside, 2 inside, stamped with the figure.
        std::vector<int> stamp(static_cast<std::size_t>(faceCount_), -1);
        // State is only valid when stamp equals the current figure, so nothing needs clearing
        // between figures.
        std::vector<char> state(static_cast<std::size_t>(faceCount_), 0);
        std::vector<int> edgeStamp(static_cast<std::size_t>(edges), -1);
        std::vector<int> nodeStamp(nodes_.size(), -1);
        std::vector<int> group;
        std::vector<int> queue;
        // Each figure floods the faces it encloses.
        for (int figure = 0; figure < figures_; ++figure) {
            // Whether the current figure drew edge e; its own edges are walls for the flood.
            auto owns = [&](int e) {
                const std::vector<int>& owners = edges_[e].Figures;
                return std::find(owners.begin(), owners.end(), figure) != owners.end();
            };
            // Faces stamped by an earlier figure read as 0, not yet looked at.
            auto stateOf = [&](int f) { return stamp[f] == figure ? state[f] : 0; };
            std::vector<int> inside;
            // A figure's region: the faces that cannot reach infinity without crossing one
            // of its lines. Only faces next to its own lines can start such a group.
            for (int e : edgesOf[figure]) {
                // Both sides of each of the figure's edges may start a group.
                for (int start : {faceOf_[2 * e], faceOf_[2 * e + 1]}) {
                    // A face already placed in this figure's pass is skipped.
                    if (stateOf(start) != 0)
                        continue;
                    group.assign(1, start);
                    queue.assign(1, start);
                    stamp[start] = figure;
                    state[start] = 2;
                    // A group that starts at the unbounded face is outside from the start.
                    bool out = start == 0;
                    // The flood stops as soon as the group is known to reach infinity.
                    while (!queue.empty() && !out) {
                        const int f = queue.back();
                        queue.pop_back();
                        for (int crossing : across[f]) {
                            budget_.Tick();
                            if (++figureWork_ > kMaxFigureWork)
                                throw CountError{ExamRefusal::TooComplex};
                            // The figure's own lines cannot be crossed.
                            if (owns(crossing))
                                continue;
                            // Moves to the face on the other side of the crossing edge.
                            const int g = faceOf_[2 * crossing] == f ? faceOf_[2 * crossing + 1]
                                                                     : faceOf_[2 * crossing];
                            const int known = stateOf(g);
                            // Reaching infinity, or a face already known to be outside, puts the
                            // whole group outside.
                            if (known == 1 || g == 0) {
                                out = true;
                                break;
                            }
                            // Faces already in this group are not queued again.
                            if (known == 0) {
                                stamp[g] = figure;
                                state[g] = 2;
                                group.push_back(g);
                                queue.push_back(g);
                            }
                        }
                    }
                    // Faces of a group are reachable from each other without crossing the figure's
                    // lines, so one verdict holds for all of them, including faces left unexplored
                    // when the flood stopped.
                    for (int f : group)
                        state[f] = out ? 1 : 2;
                    // Only groups that cannot reach infinity are inside the figure.
                    if (!out)
                        inside.insert(inside.end(), group.begin(), group.end());
                }
            }
            // A face inside the figure also brings its boundary edges and vertices into the
            // figure's closed region. The per-figure stamps count each of them at most once for
            // each figure.
            for (int f : inside) {
                ++faceCount[f];
                for (int h : sidesOf[f]) {
                    budget_.Tick();
                    // Each edge is counted once per figure.
                    if (edgeStamp[h / 2] != figure) {
                        edgeStamp[h / 2] = figure;
                        ++edgeCount[h / 2];
                    }
                    if (nodeStamp[Origin(h)] != figure) {
                        nodeStamp[Origin(h)] = figure;
                        ++nodeCount[Origin(h)];
                    }
                }
            }
        }
        // In the intersection means inside every figure's closed region.
        for (int f = 0; f < faceCount_; ++f)
            faceInIntersection_[f] = faceCount[f] == figures_;
        for (int e = 0; e < edges; ++e)
            edgeInIntersection_[e] = edgeCount[e] == figures_;
        for (std::size_t v = 0; v < nodes_.size(); ++v)
            nodeInIntersection_[v] = nodeCount[v] == figures_;
    }

    // ---- rows

    long double LowY(int e) const {
        // Lowest y of an edge's ends, in steps.
        return std::min(nodes_[edges_[e].U].Y, nodes_[edges_[e].V].Y);
    }
    // Highest y of an edge's ends, in steps.
    long double HighY(int e) const {
        return std::max(nodes_[edges_[e].U].Y, nodes_[edges_[e].V].Y);
    }

    // What lies on a row: a vertex, or an edge crossing it between its ends.
    struct Event {
        // Approximate x in steps, used for sorting and for finding Floor.
        long double X = 0;
        int Node = -1; // a vertex, or
        int Edge = -1; // an edge's crossing
        // After Locate, the largest whole number not above the exact x.
        long long Floor = 0;
        // True when the exact x is a whole number, so the point itself lies on this line.
        bool Whole = false;
    };

    // The exact x of an event minus x0 (scaled), as a sign.
    int EventXSign(const Event& event, long long row, long long m) const {
        // A vertex compares its own exact x with m.
        if (event.Node >= 0)
            return NodeLatticeSign(event.Node, false, m);
        // An edge event is the edge's crossing of the row y = row.
        const Segment& s = segments_[edges_[event.Edge].Segment];
        // Small segments use 128-bit integers, which the 2^60 bound keeps from overflowing.
        if (s.Small) {
            const TInt128 x0 = static_cast<TInt128>(m) * scaleSmall_;
            const TInt128 y = static_cast<TInt128>(row) * scaleSmall_;
            // From x − x0 = (P.x − x0) + (y − P.y)·D.x/D.y, multiplied by D.y and corrected by the
            // sign of D.y.
            return SignOf((s.SPx - x0) * s.SDy + (y - s.SPy) * s.SDx) * SignOf(s.SDy);
        }
        // Big or irrational segments use the exact field.
        const FieldNumber x0 = BigInt(m) * scale_;
        const FieldNumber y = BigInt(row) * scale_;
        // x = P.x + (y − P.y)·D.x / D.y
        return ((s.P.X - x0) * s.D.Y + (y - s.P.Y) * s.D.X).Sign() * s.D.Y.Sign();
    }

    // Exact comparison of two events' x.
    bool EventBefore(const Event& a, const Event& b, long long row) const {
        // Clearly different x values decide at once; close ones are compared as exact fractions.
        if (std::fabs(a.X - b.X) > kNear * (1 + std::fabs(a.X)))
            return a.X < b.X;
        // Compare through fractions: x = N / W with W > 0.
        auto fraction = [&](const Event& event) -> Fraction {
            // A vertex's x is either a stored path-point coordinate or a crossing's P.x +
            // (N/D)·D.x.
            if (event.Node >= 0) {
                const Node& node = nodes_[event.Node];
                if (node.PathPoint >= 0)
                    return {pathPoints_[node.PathPoint].X, FieldNumber(BigInt(1))};
                const Segment& s = segments_[node.Segment];
                const Fraction t = ExactT(node.Segment, {0, event.Node, kCrossing, node.Other});
                // Over the common denominator D: (P.x·D + N·D.x) / D.
                return {s.P.X * t.D + t.N * s.D.X, t.D};
            }
            // An edge's x on the row, over the denominator D.y, normalised to a positive
            // denominator.
            const Segment& s = segments_[edges_[event.Edge].Segment];
            const FieldNumber y = BigInt(row) * scale_;
            return Normalized(s.P.X * s.D.Y + (y - s.P.Y) * s.D.X, s.D.Y);
        };
        // Both fractions have positive denominators, so cross-multiplication orders them.
        return CompareFractions(fraction(a), fraction(b)) < 0;
    }

    // Finds the exact floor of the event's x. Only an x within kNear of a whole number is checked
    // exactly. For example, X = 2.9999999999995 tests m = 3: sign 0 gives Floor 3 with Whole set,
    // and a negative sign gives Floor 2.
    void Locate(Event& event, long long row) const {
        const long double f = std::floor(event.X);
        event.Floor = static_cast<long long>(f);
        event.Whole = false;
        // The tolerance is relative to |x|, since floating-point error grows with magnitude.
        const long double near = kNear * (1 + std::fabs(event.X));
        // Values clearly between two whole numbers keep the floating-point floor.
        if (event.X - f < near || f + 1 - event.X < near) {
            // Close to a whole number: decide exactly.
            const long long m = event.X - f < near ? event.Floor : event.Floor + 1;
            const int sign = EventXSign(event, row, m);
            if (sign == 0) {
                event.Floor = m;
                event.Whole = true;
            } else {
                event.Floor = sign > 0 ? m : m - 1;
            }
        }
    }

    // Whether an edge's own interior meets the row (its ends lie on either side of it).
    bool CrossesRow(int e, long long row) const {
        // True only when the ends lie strictly on opposite sides of the row. An end on the row is
        // a vertex event already, and counting its edge as well would toggle the face twice.
        const long double y = static_cast<long double>(row);
        auto side = [&](int v) {
            const long double dy = nodes_[v].Y - y;
            if (std::fabs(dy) > 1e-6L * (1 + std::fabs(y)))
                return dy > 0 ? 1 : -1;
            // Ends near the row are placed exactly.
            return NodeLatticeSign(v, true, row);
        };
        const int su = side(edges_[e].U);
        const int sv = side(edges_[e].V);
        // A zero side means the end lies on the row.
        return su != 0 && sv != 0 && su != sv;
    }

    // Collects the vertices on the row and the edges that cross it, and orders them exactly by x.
    // Each stretch of whole x between two neighbours lies in one face or on one horizontal edge,
    // so ScanRow reports it as a single run.
    void ScanRow(long long row, const std::vector<int>& active, RowSink& sink) const {
        const long double y = static_cast<long double>(row);
        // Reused from call to call to avoid reallocating. It is thread-local, so Row calls on
        // different threads do not share it.
        thread_local std::vector<Event> events;
        events.clear();
        // Vertices on the row.
        for (auto it = NodesOnRowBegin(row); it != NodesOnRowEnd(row); ++it) {
            // Vertices come from the index that IndexRows built; IndexRows must have run first.
            Event event;
            event.Node = it->second;
            event.X = nodes_[it->second].X;
            events.push_back(event);
        }
        // Edges merely near the row are dropped by the exact straddle test.
        for (int e : active) {
            if (!CrossesRow(e, row))
                continue;
            const Segment& s = segments_[edges_[e].Segment];
            Event event;
            event.Edge = e;
            // The edge's x on the row in steps; D.y is nonzero because horizontal edges are never
            // active.
            event.X = s.Px + (y - s.Py) * (s.Dx / s.Dy);
            events.push_back(event);
        }
        // A row with no events lies wholly outside.
        if (events.empty())
            return;
        // The exact floor of each event must be known before the runs are formed.
        for (Event& event : events)
            Locate(event, row);
        // Events are sorted by exact x, so the runs between them come out in order.
        std::sort(events.begin(), events.end(),
                  [&](const Event& a, const Event& b) { return EventBefore(a, b, row); });
        // Left of the first event lies the unbounded face.
        int face = 0;
        // Set to an edge index while walking along a horizontal edge to the east of a vertex.
        int horizontal = -1;
        bool first = true;
        long long previous = 0;
        // Between two events every point lies in one face or on one horizontal edge.
        for (const Event& event : events) {
            if (!first) {
                // Points after the previous event's floor, which the previous event either
                // reported or left to its left.
                const long long lo = previous + 1;
                // An event at a whole x reports that point itself, so the run stops before it. For
                // example, events at x = 1.5 and x = 4 leave the run 2..3.
                const long long hi = event.Whole ? event.Floor - 1 : event.Floor;
                if (lo <= hi) {
                    if (horizontal >= 0)
                        sink.OnLine(lo, hi, edgeInRegion_[horizontal],
                                    edgeInIntersection_[horizontal]);
                    else
                        sink.Open(lo, hi, face);
                }
            }
            first = false;
            // Points up to this floor are now reported or lie before the event.
            previous = event.Floor;
            if (event.Node >= 0) {
                const int v = event.Node;
                // A vertex at a whole x is a lattice point on the drawing.
                if (event.Whole)
                    sink.OnLine(event.Floor, event.Floor, nodeInRegion_[v], nodeInIntersection_[v]);
                // Outgoing half-edges are sorted counter-clockwise from east, so the first one is
                // the nearest to due east.
                const std::vector<int>& around = outgoing_[v];
                const int east = around.front();
                const ExactPoint d = Direction(east);
                // A first half-edge pointing exactly east means the row runs along a horizontal
                // edge up to the next event.
                if (d.Y.IsZero() && d.X.Sign() > 0) {
                    horizontal = east / 2;
                } else {
                    horizontal = -1;
                    // The last half-edge in counter-clockwise order has the east direction on its
                    // left, so its face lies just east of the vertex.
                    face = faceOf_[around.back()];
                }
            } else {
                const int e = event.Edge;
                if (event.Whole)
                    sink.OnLine(event.Floor, event.Floor, edgeInRegion_[e], edgeInIntersection_[e]);
                // An edge crossing ends any horizontal stretch.
                horizontal = -1;
                // The face east of the edge: left of the half-edge that runs down.
                face = segments_[edges_[e].Segment].Dy > 0 ? faceOf_[2 * e + 1] : faceOf_[2 * e];
            }
        }
    }

public:
    // Puts the vertices that lie exactly on a whole row into their rows.
    void IndexRows() {
        // Only roots with edges can be events. A vertex counts only if its exact y equals the
        // rounded whole row.
        for (int v = 0; v < static_cast<int>(nodes_.size()); ++v) {
            if (Root(v) != v || outgoing_[v].empty())
                continue;
            // The float y is near a whole number or the vertex is skipped at once.
            const long double y = nodes_[v].Y;
            const long long m = std::llround(y);
            if (std::fabs(y - static_cast<long double>(m)) > 1e-6L * (1 + std::fabs(y)))
                continue;
            // The exact check keeps vertices that lie just off a row out of it.
            if (NodeLatticeSign(v, true, m) == 0)
                rowNodes_.push_back({m, v});
        }
        // Sorted pairs of (row, node) let a row's vertices be found by binary search.
        std::sort(rowNodes_.begin(), rowNodes_.end());
    }

private:
    // Node ids are never negative, so −1 sorts before every vertex of the row.
    std::vector<std::pair<long long, int>>::const_iterator NodesOnRowBegin(long long row) const {
        return std::lower_bound(rowNodes_.begin(), rowNodes_.end(), std::pair<long long, int>{row, -1});
    }
    // The range ends before the first vertex of the next row.
    std::vector<std::pair<long long, int>>::const_iterator NodesOnRowEnd(long long row) const {
        return std::lower_bound(rowNodes_.begin(), rowNodes_.end(),
                                std::pair<long long, int>{row + 1, -1});
    }

    // ---- measures

    ExamMeasure Area(const std::vector<char>& inside) const {
        // Sums over boundary edges only, each oriented with the inside face on its left, which
        // gives the area of the chosen faces.
        ExamMeasure measure;
        // An inexact drawing uses a floating-point shoelace sum and gives no closed form.
        if (!exact_) {
            long double twice = 0;
            for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
                const bool left = inside[faceOf_[2 * e]];
                if (left == static_cast<bool>(inside[faceOf_[2 * e + 1]]))
                    continue;
                const Node& a = nodes_[edges_[e].U];
                const Node& b = nodes_[edges_[e].V];
                const long double cross = a.X * b.Y - b.X * a.Y;
                // An edge whose inside face lies to the right is traversed reversed, so its term
                // changes sign.
                twice += left ? cross : -cross;
            }
            measure.Value = static_cast<double>(twice / 2);
            return measure;
        }
        // Twice the area: the sum over boundary edges of cross(u, v) = (t_v − t_u)·cross(P, D).
        std::map<int, FieldFraction> perSegment;
        // cross(P + t_U·D, P + t_V·D) = (t_V − t_U)·cross(P, D), because cross(D, D) and cross(P,
        // P) are 0. The steps are therefore summed per segment and multiplied once.
        for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
            const bool left = inside[faceOf_[2 * e]];
            if (left == static_cast<bool>(inside[faceOf_[2 * e + 1]]))
                continue;
            // Steps are positive, since U precedes V; an edge with the inside face on its right is
            // negated.
            FieldFraction step = Step(e);
            if (!left)
                step.N = -step.N;
            // The steps of each segment are summed before the single multiplication.
            perSegment[edges_[e].Segment] += step;
        }
        // The sum of cross(P, D) times each segment's total step, in scaled units.
        FieldFraction twice;
        for (const auto& [s, sum] : perSegment)
            twice += Cross(segments_[s].P, segments_[s].D) * sum;
        // Removes the factor 2 and the scale of both coordinates, leaving the area in square
        // steps.
        twice.M *= 2 * scale_ * scale_;
        twice.Reduce();
        measure.Value = static_cast<double>(twice.Value());
        // The exact form is kept as text for the output.
        measure.Closed = twice.Text();
        return measure;
    }

    // Sums the lengths of the boundary edges. A closed form is given when the drawing is exact and
    // every boundary segment has a closed length; otherwise the floating-point sum is used.
    ExamMeasure Perimeter(const std::vector<char>& inside) const {
        ExamMeasure measure;
        std::map<int, FieldFraction> perSegment;
        long double approx = 0;
        // A single boundary segment without a closed length drops the closed form for the whole
        // perimeter.
        bool closed = exact_;
        for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
            // An edge with the same flag on both sides is not part of the boundary.
            if (inside[faceOf_[2 * e]] == inside[faceOf_[2 * e + 1]])
                continue;
            const Node& a = nodes_[edges_[e].U];
            const Node& b = nodes_[edges_[e].V];
            // The floating-point length is always summed, as the fallback.
            approx += std::hypot(b.X - a.X, b.Y - a.Y);
            // One floating-point-only segment makes the whole perimeter approximate.
            if (closed && segments_[edges_[e].Segment].LengthFloat)
                closed = false;
            if (closed)
                perSegment[edges_[e].Segment] += Step(e);
        }
        // An approximate perimeter gives no closed form.
        if (!closed) {
            measure.Value = static_cast<double>(approx);
            return measure;
        }
        // Groups the lengths by root, so like radicals add up. For example, two √2 sides combine
        // into one term.
        std::map<BigInt, FieldFraction> byRoot;
        // Each segment's edge lengths are its length factor times the sum of its steps.
        for (const auto& [s, sum] : perSegment) {
            const Segment& segment = segments_[s];
            // The factor's numerator times the summed steps, then its remaining factor.
            FieldFraction length = segment.LengthFactor.N * sum;
            length.M *= segment.LengthFactor.M;
            length.Reduce();
            // Lengths with the same root add into one term.
            byRoot[segment.LengthRoot] += length;
        }
        long double value = 0;
        std::string text;
        // Each root gives one term of the text.
        for (const auto& [root, sum] : byRoot) {
            // Terms that cancel to zero are dropped.
            if (sum.IsZero())
                continue;
            // The decimal value is computed from the same terms as the text.
            value += sum.Value() * std::sqrt(root.convert_to<long double>());
            text += (text.empty() ? "" : " + ") + sum.Text(root);
        }
        measure.Value = static_cast<double>(value);
        // A perimeter whose terms all cancel prints as "0".
        measure.Closed = text.empty() ? "0" : text;
        return measure;
    }

    // t_V − t_U of an edge, exactly.
    FieldFraction Step(int e) const {
        // The exact length of the edge as a fraction of its segment, from the exact parameters of
        // its two entries.
        const Edge& edge = edges_[e];
        const std::vector<Entry>& list = entries_[edge.Segment];
        // Both parameters are taken exactly from the entries' kinds, not from their floating-point
        // T.
        const Fraction u = ExactT(edge.Segment, list[edge.EntryU]);
        const Fraction v = ExactT(edge.Segment, list[edge.EntryV]);
        // t_V − t_U, built as t_V plus −t_U.
        FieldFraction step = FieldFraction::Quotient(v.N, v.D);
        FieldFraction back = FieldFraction::Quotient(-u.N, u.D);
        step += back;
        return step;
    }

    // Shared with the Tracer through the count.
    Budget& budget_;
    // Copied from the Tracer; chooses the scale, the closed forms and how the measures are
    // computed.
    bool exact_ = true;
    BigInt scale_;
    // The number of figures the Tracer counted; at least 2 are needed for intersections.
    int figures_ = 0;
    // The exact coordinates of path point i, which is also node i.
    std::vector<ExactPoint> pathPoints_;
    struct PathSmall {
        bool Small = false;
        TInt128 X = 0, Y = 0;
    };
    std::vector<PathSmall> pathSmall_;
    // scale_ as a 128-bit value, for the fast tests.
    TInt128 scaleSmall_ = 1;
    std::vector<Segment> segments_;
    // Per segment: its ends, crossings and points lying on it, sorted by parameter after
    // MakeEdges.
    std::vector<std::vector<Entry>> entries_;
    std::vector<Node> nodes_;
    // The union-find parents over nodes.
    std::vector<int> parent_;
    // Meetings recorded so far, checked against kMaxCrossings.
    long long crossings_ = 0;
    // Flood steps in FindRegions, checked against kMaxFigureWork.
    long double figureWork_ = 0;
    std::vector<Edge> edges_;
    std::vector<std::vector<int>> outgoing_;
    // Each half-edge's index in its origin's sorted outgoing list.
    std::vector<int> position_;
    std::vector<long double> angle_;
    // The cycle each half-edge belongs to.
    std::vector<int> cycleOf_;
    std::vector<long double> cycleArea_;
    std::vector<int> faceOf_;
    int faceCount_ = 1;
    // Flags as chars, so they can be shared with Totals through a pointer.
    std::vector<char> faceInRegion_, edgeInRegion_, nodeInRegion_;
    std::vector<char> faceInIntersection_, edgeInIntersection_, nodeInIntersection_;
    // Pairs of (row, node), sorted, for the vertices lying exactly on whole rows.
    std::vector<std::pair<long long, int>> rowNodes_;
};

// ---------------------------------------------------------------------------------------
// Texts

double Rounded(double value) {
    // Rounds to six places, as the texts print.
    const double rounded = std::round(value * 1e6) / 1e6;
    // Both +0 and −0 compare equal to 0, so this replaces −0.
    return rounded == 0 ? 0 : rounded; // no "-0"
}

// Prints with six places, then trims trailing zeros and a bare point, then sets the decimal mark.
// For example, 2.5 prints as "2.500000" and comes out "2,5" with a comma.
std::string NumberText(double value, char point) {
    char buffer[64];
    // Rounded first, so a tiny negative value cannot print as "-0.000000".
    std::snprintf(buffer, sizeof buffer, "%.6f", Rounded(value));
    std::string text = buffer;
    // Trimming zeros is safe because %.6f always prints a decimal point.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    // The decimal point is swapped for the requested mark, such as a comma for the Russian text.
    for (char& c : text)
        if (c == '.')
            c = point;
    return text;
}

// Escapes only quotes and backslashes.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Both get a backslash before them.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// "86,60254 (50√3)", "100", "≈ 7586,61"
std::string MeasureText(const ExamMeasure& measure, bool exact) {
    // Printed with a comma, as Russian text expects.
    std::string text = NumberText(measure.Value, ',');
    // An inexact drawing or a missing closed form is shown as an approximation.
    if (!exact || measure.Closed.empty())
        return "≈ " + text;
    // Only rational forms can be redundant, and only when their decimal ends within six places.
    if (measure.Closed.find("√") == std::string::npos) {
        // A fraction whose decimal ends within six places says nothing more.
        const std::size_t slash = measure.Closed.find('/');
        // A whole number adds nothing to the decimal.
        if (slash == std::string::npos)
            return text;
        // A fraction of the form 2^a·5^b has max(a, b) decimal places. For example, 7/8 = 7/2^3
        // ends after 3 places, so "0,875" is enough, while 1/3 keeps its "(1/3)".
        long long denominator = std::atoll(measure.Closed.c_str() + slash + 1);
        int places = 0;
        // Strips the factors 2 and 5, counting the larger power.
        for (const int factor : {2, 5})
            for (int count = 0; denominator % factor == 0; ++count) {
                denominator /= factor;
                places = std::max(places, count + 1);
            }
        // The closed form is dropped only when the decimal is exact.
        if (denominator == 1 && places <= 6)
            return text;
    }
    // The decimal followed by the exact form in parentheses.
    return text + " (" + measure.Closed + ")";
}

} // namespace

// Turns a refusal into a message in English or Russian. The limits stated in the messages match
// the constants at the top of the file.
std::string ExamRefusalText(ExamRefusal refusal, bool english) {
    switch (refusal) {
    case ExamRefusal::None:
        return {};
    case ExamRefusal::TooManyCommands:
        return english ? "The program runs too many commands to count its drawing "
                         "(more than 20,000,000)."
                       : "Программа выполняет слишком много команд, чтобы сосчитать её рисунок "
                         "(больше 20 000 000).";
    case ExamRefusal::TooManyLines:
        return english ? "The drawing has too many lines to count (more than 50,000)."
                       : "Рисунок состоит из слишком многих линий, чтобы их сосчитать "
                         "(больше 50 000).";
    case ExamRefusal::TooLarge:
        return english ? "The drawing is too large to count: it goes further than 1,000,000 "
                         "steps from the start."
                       : "Рисунок слишком велик для подсчёта: он уходит дальше 1 000 000 шагов "
                         "от начала.";
    case ExamRefusal::TooComplex:
        return english ? "The drawing is too complex to count (too many crossings or rows)."
                       : "Рисунок слишком сложен для подсчёта (слишком много пересечений или "
                         "строк).";
    case ExamRefusal::RunTimeError:
        return english ? "The program stops with a run-time error; its drawing cannot be "
                         "counted."
                       : "Программа останавливается с ошибкой выполнения; её рисунок не "
                         "сосчитать.";
    case ExamRefusal::TimedOut:
        return english ? "Counting took longer than allowed and was stopped."
                       : "Подсчёт занял больше отведённого времени и остановлен.";
    case ExamRefusal::Cancelled:
        return english ? "Counting was stopped." : "Подсчёт остановлен.";
    }
    // Any value outside the enumeration gets an empty text.
    return {};
}

// Traces the program, builds the arrangement and counts. Any refusal, whether from the budget, the
// limits or memory, leaves Ok false with zeroed counts and an error text.
ExamCountResult CountExamFigures(const TLogoCommands& commands, const ExamCountControl& control) {
    ExamCountResult result;
    Budget budget(control);
    // Everything that can refuse runs inside this block.
    try {
        Tracer tracer(budget);
        // Tracing first decides whether the drawing is exact.
        tracer.Run(commands);
        ExamCounts& counts = result.Counts;
        counts.Figures = tracer.Figures;
        counts.Exact = tracer.Exact;
        // The end point is taken from the exact coordinates when the drawing is exact, and from
        // the floating-point ones otherwise.
        if (tracer.Exact) {
            counts.EndX = static_cast<double>(tracer.End.X.Approx() / kExactScale);
            counts.EndY = static_cast<double>(tracer.End.Y.Approx() / kExactScale);
        } else {
            counts.EndX = static_cast<double>(tracer.End.Fx);
            counts.EndY = static_cast<double>(tracer.End.Fy);
        }
        // The arrangement is shared so the result can keep it for later Row questions.
        auto model = std::make_shared<Arrangement>(tracer, budget);
        // The order of these calls is required.
        model->Build();
        model->IndexRows();
        model->CountLattice(counts);
        model->Measure(counts);
        // The model is kept only on success.
        result.Model = std::move(model);
        result.Ok = true;
    } catch (const CountError& error) {
        // The refusal the count raised is kept.
        result.Refusal = error.Refusal;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a drawing too complex to count.
        result.Refusal = ExamRefusal::TooComplex;
    }
    // A refusal clears any counts filled before it.
    if (!result.Ok) {
        // Partial counts are replaced by default ones.
        result.Counts = ExamCounts();
        result.Error = ExamRefusalText(result.Refusal);
    }
    // Ok is true only when every step finished.
    return result;
}

// Builds one JSON object on one line. Absent values are written as null.
std::string ExamCountsJson(const ExamCounts& counts) {
    auto integer = [](const std::optional<long long>& v) {
        return v ? std::to_string(*v) : std::string("null");
    };
    // Decimals use a point, as JSON requires.
    auto value = [](const std::optional<ExamMeasure>& v) {
        return v ? NumberText(v->Value, '.') : std::string("null");
    };
    // An exact form is written only for exact drawings that have one.
    auto closed = [&counts](const std::optional<ExamMeasure>& v) {
        return v && counts.Exact && !v->Closed.empty() ? JsonString(v->Closed)
                                                        : std::string("null");
    };
    // Keys appear in a fixed order, and the object ends with a newline.
    return "{\"figures\": " + std::to_string(counts.Figures) +
           ", \"inside\": " + std::to_string(counts.Inside) +
           ", \"boundary\": " + std::to_string(counts.Boundary) +
           ", \"inside_or_boundary\": " + std::to_string(counts.InsideOrBoundary) +
           ", \"on_lines\": " + std::to_string(counts.OnLines) +
           ", \"path_points\": " + std::to_string(counts.PathPoints) +
           ", \"area\": " + value(counts.Area) + ", \"perimeter\": " + value(counts.Perimeter) +
           ", \"area_exact\": " + closed(counts.Area) +
           ", \"perimeter_exact\": " + closed(counts.Perimeter) +
           ", \"intersection_inside\": " + integer(counts.IntersectionInside) +
           ", \"intersection_boundary\": " + integer(counts.IntersectionBoundary) +
           ", \"intersection_inside_or_boundary\": " +
           integer(counts.IntersectionInsideOrBoundary) +
           ", \"intersection_area\": " + value(counts.IntersectionArea) +
           ", \"intersection_perimeter\": " + value(counts.IntersectionPerimeter) +
           ", \"intersection_area_exact\": " + closed(counts.IntersectionArea) +
           ", \"intersection_perimeter_exact\": " + closed(counts.IntersectionPerimeter) +
           ", \"end\": [" + NumberText(counts.EndX, '.') + ", " + NumberText(counts.EndY, '.') +
           "], \"exact\": " + (counts.Exact ? "true" : "false") + "}\n";
}

// The labelled results in Russian, in display order, with a dash for absent values.
std::vector<ExamCountLine> ExamCountLines(const ExamCounts& counts) {
    // The dash shown for a value the drawing does not have.
    const std::string none = "—";
    auto integer = [&none](const std::optional<long long>& v) {
        return v ? std::to_string(*v) : none;
    };
    // Measures use the comma form, with the exact form in parentheses when it adds something.
    auto measure = [&none, &counts](const std::optional<ExamMeasure>& v) {
        return v ? MeasureText(*v, counts.Exact) : none;
    };
    // The lines come in display order, with the end point last.
    return {
        {"Фигур", std::to_string(counts.Figures)},
        {"Точек внутри (не на линиях)", std::to_string(counts.Inside)},
        {"Точек на границе", std::to_string(counts.Boundary)},
        {"Точек внутри или на границе", std::to_string(counts.InsideOrBoundary)},
        {"Точек на линиях", std::to_string(counts.OnLines)},
        {"Точек на пути", std::to_string(counts.PathPoints)},
        {"Площадь", measure(counts.Area)},
        {"Периметр", measure(counts.Perimeter)},
        {"Пересечение: точек внутри (не на линиях)", integer(counts.IntersectionInside)},
        {"Пересечение: точек на границе", integer(counts.IntersectionBoundary)},
        {"Пересечение: точек внутри или на границе", integer(counts.IntersectionInsideOrBoundary)},
        {"Пересечение: площадь", measure(counts.IntersectionArea)},
        {"Пересечение: периметр", measure(counts.IntersectionPerimeter)},
        {"Конец пути", "(" + NumberText(counts.EndX, ',') + "; " + NumberText(counts.EndY, ',') +
                           ")"},
    };
}

// One "label: value" line per result.
std::string ExamCountsText(const ExamCounts& counts) {
    std::string text;
    for (const ExamCountLine& line : ExamCountLines(counts))
        text += line.Label + ": " + line.Value + "\n";
    return text;
}

} // namespace kvirta
