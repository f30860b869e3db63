// The comparison of two drawings against the runs that make them: for drawings of 10,000 and
// 100,000 segments, the time to run the program on an off-screen turtle (what --render does
// before it writes the picture) and the times to compare a drawing with itself, with a copy
// drawn in another order and direction, with a copy that has one extra line, and with a copy
// moved as a whole.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "DrawingComparison.h"
#include "Logo.h"
#include "LogoCompiler.h"

namespace {

using namespace kvirta;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A rosette of `rings` rings of 100 moves each: lines in 180 directions, many of them on the
// same lines as others.
std::string Rosette(int rings) {
    return "опустить перо\nцикл " + std::to_string(rings) +
           "\nцикл 100\nвперед 3\nнаправо 7\nконец цикла\nнаправо 1\nвперед 1\nконец цикла\n";
}

template <class F> double Best(F&& f, int repeats = 3) {
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        f();
        best = std::min(best, Seconds(start));
    }
    return best;
}

} // namespace

int main() {
    std::printf("%10s %10s %10s %10s %10s %10s %8s\n", "segments", "run s", "same s", "reordered",
                "one extra", "moved", "ratio");
    for (const int rings : {50, 500, 1000}) {
        TLogoCompiler compiler;
        compiler.Source = Utf8ToCp1251(Rosette(rings));
        compiler.IncludeDir = "./";
        compiler.Compile();
        std::vector<TrailSegment> drawing;
        const double run = Best([&] {
            TLogo logo;
            logo.SetSize(800, 600);
            logo.Programme() = compiler.Commands;
            logo.Run();
            drawing = TrailSegments(logo.Trail());
        });
        std::vector<TrailSegment> reordered = drawing;
        std::reverse(reordered.begin(), reordered.end());
        for (TrailSegment& s : reordered) {
            std::swap(s.X0, s.X1);
            std::swap(s.Y0, s.Y1);
        }
        std::vector<TrailSegment> extra = drawing;
        extra.push_back({-500, -500, -400, -380, kColorBlack, 2});
        std::vector<TrailSegment> moved = drawing;
        for (TrailSegment& s : moved) {
            s.X0 += 10;
            s.X1 += 10;
            s.Y0 -= 3;
            s.Y1 -= 3;
        }
        const ComparisonOptions options;
        ComparisonVerdict verdicts[4];
        const double same =
            Best([&] { verdicts[0] = CompareDrawings(drawing, drawing, options).Verdict; });
        const double again =
            Best([&] { verdicts[1] = CompareDrawings(reordered, drawing, options).Verdict; });
        const double differs =
            Best([&] { verdicts[2] = CompareDrawings(extra, drawing, options).Verdict; });
        const double shifted =
            Best([&] { verdicts[3] = CompareDrawings(moved, drawing, options).Verdict; });
        std::printf("%10zu %10.4f %10.4f %10.4f %10.4f %10.4f %8.2f   %s %s %s %s\n",
                    drawing.size(), run, same, again, differs, shifted,
                    std::max({same, again, differs, shifted}) / run,
                    ComparisonVerdictName(verdicts[0]), ComparisonVerdictName(verdicts[1]),
                    ComparisonVerdictName(verdicts[2]), ComparisonVerdictName(verdicts[3]));
    }
    std::printf("ratio: the slowest comparison over the time of one run\n");
    return 0;
}
