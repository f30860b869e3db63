// Speed of the turtle machine on every shape of work, as the command line runs it: each
// workload next to a baseline run in the same process, and the growth for ten times the work.
//
//   drawing workloads   against a plain Cairo loop that strokes the same segments with the
//                       same calls (a ratio of 1 is the floor);
//   other workloads     against the same engine's linear expectation (the smaller size's time
//                       times the size ratio; a growth of 10 for 10x the work is linear).
//
// Usage: engine_bench [quick]   ("quick" runs the smaller sizes only)
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include "CairoLayer.h"
#include "Cp1251.h"
#include "LogoCompiler.h"
#include "Logo.h"

namespace {

using namespace kvirta;

// Processor time of this thread, in seconds: other work on a shared machine does not count.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kPi = 3.14159265358979323846;

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TLogoCommands CompileUtf8(const std::string& text) {
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(text);
    compiler.IncludeDir = "./";
    compiler.Compile();
    return std::move(compiler.Commands);
}

std::string Loop(long count, const std::string& body, bool penDown = true) {
    return std::string(penDown ? "опустить перо\n" : "") + "цикл " + std::to_string(count) +
           "\n" + body + "конец цикла\n";
}

// Seconds to compile (when `withCompile`) and run a programme as `kvirta --render` does.
double RunEngine(const std::string& programText, double scale = 1.0, bool withCompile = false) {
    const double compileStart = CpuSeconds();
    TLogoCommands commands = CompileUtf8(programText);
    const double compileSeconds = CpuSeconds() - compileStart;
    HeadlessLogoHost host(std::cerr);
    TLogo logo(&host);
    logo.Pen().Width = 2;
    logo.Brush().Color = kColorSkyBlue;
    logo.SetShowLogo(false);
    logo.SetScaleFactor(scale);
    logo.SetSize(kWidth, kHeight);
    logo.Programme() = std::move(commands);
    logo.OnNotify = [&host](TLogo& l) { host.CheckTimeout(l); };
    const double start = CpuSeconds();
    logo.Run();
    return CpuSeconds() - start + (withCompile ? compileSeconds : 0);
}

// Seconds for segments drawn straight with Cairo: per segment a pattern set, a move, a line
// and a stroke, after cutting the segment to the picture as the engine must (Cairo keeps
// coordinates in 24.8 fixed point). `step(i, x, y, nx, ny)` gives segment i's end.
double RunPlainCairo(long count, double lineWidth,
                     const std::function<void(long, double, double, double&, double&)>& step) {
    CairoSurfacePtr surface =
        AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
    CairoPatternPtr background =
        AdoptCairoPattern(cairo_pattern_create_rgba(0xA6 / 255.0, 0xCA / 255.0, 0xF0 / 255.0, 1.0));
    cairo_set_source(cr.get(), background.get());
    cairo_rectangle(cr.get(), 0, 0, kWidth, kHeight);
    cairo_fill(cr.get());
    cairo_set_line_width(cr.get(), lineWidth);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
    CairoPatternPtr pen = AdoptCairoPattern(cairo_pattern_create_rgba(0, 0, 0, 1.0));
    const double margin = lineWidth + 16;
    const double start = CpuSeconds();
    double x = kWidth / 2.0;
    double y = kHeight / 2.0;
    for (long i = 0; i < count; ++i) {
        double nx = 0;
        double ny = 0;
        step(i, x, y, nx, ny);
        double x0 = x, y0 = y, x1 = nx, y1 = ny;
        if (ClipSegment(-margin, -margin, kWidth + margin, kHeight + margin, x0, y0, x1, y1)) {
            cairo_set_source(cr.get(), pen.get());
            cairo_move_to(cr.get(), x0, y0);
            cairo_line_to(cr.get(), x1, y1);
            cairo_stroke(cr.get());
        }
        x = nx;
        y = ny;
    }
    return CpuSeconds() - start;
}

// A plain loop step: `length` pixels, turning by `turn` whole degrees to the right after each;
// along the axes the steps are exact, as a careful hand-written loop would make them.
std::function<void(long, double, double, double&, double&)> Turtle(double length, long turn) {
    return [length, turn](long i, double x, double y, double& nx, double& ny) {
        const long degrees = ((-turn * i) % 360 + 360) % 360;
        double sine = std::sin(degrees / 180.0 * kPi);
        double cosine = std::cos(degrees / 180.0 * kPi);
        if (degrees % 90 == 0) {
            sine = degrees == 90 ? 1 : degrees == 270 ? -1 : 0;
            cosine = degrees == 0 ? 1 : degrees == 180 ? -1 : 0;
        }
        nx = x - length * sine;
        ny = y - length * cosine;
    };
}

double Best(int rounds, const std::function<double()>& f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i)
        best = std::min(best, f());
    return best;
}

struct Row {
    const char* name;
    long small;
    long large;
    // Seconds for `count` units of work, and for the baseline (negative: none).
    std::function<double(long)> engine;
    std::function<double(long)> baseline;
    const char* unit;
};

void Print(const Row& row, bool quick) {
    const int rounds = 3;
    const double small = Best(rounds, [&] { return row.engine(row.small); });
    const double smallBase =
        row.baseline ? Best(rounds, [&] { return row.baseline(row.small); }) : -1;
    double large = -1;
    double largeBase = -1;
    if (!quick) {
        large = Best(row.large >= 5000000 ? 1 : 2, [&] { return row.engine(row.large); });
        largeBase = row.baseline ? Best(row.large >= 5000000 ? 1 : 2,
                                        [&] { return row.baseline(row.large); })
                                 : -1;
    }
    const double factor = static_cast<double>(row.large) / row.small;
    std::printf("%-34s %9ld %10.3f", row.name, row.small, small);
    if (row.baseline)
        std::printf(" %8.3f", small / smallBase);
    else
        std::printf(" %8s", "-");
    if (quick) {
        std::printf("\n");
        return;
    }
    std::printf(" | %9ld %10.3f", row.large, large);
    if (row.baseline)
        std::printf(" %8.3f", large / largeBase);
    else
        std::printf(" %8.3f", large / (small * factor)); // against the linear expectation
    std::printf(" %8.2f  %6.0f ns/%s %8ld\n", large / small, large / row.large * 1e9, row.unit,
                PeakMemoryKb() / 1024);
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "quick") == 0;
    std::printf("%dx%d, pen width 2, antialiased; processor time in seconds, best of rounds.\n"
                "ratio: against the plain Cairo loop drawing the same segments, or (\"-\" at the\n"
                "small size) the large size against 10x the small size's time; growth: large\n"
                "time / small time for 10x the work (10 is linear).\n\n",
                kWidth, kHeight);
    std::printf("%-34s %9s %10s %8s | %9s %10s %8s %8s  %14s %8s\n", "workload", "small", "s",
                "ratio", "large", "s", "ratio", "growth", "per unit", "peak MB");

    const std::string star = "  вперед 100\n  направо 144\n";
    const Row rows[] = {
        {"star (100-px, 144 deg)", 100000, 1000000,
         [&](long n) { return RunEngine(Loop(n, star)); },
         [](long n) { return RunPlainCairo(n, 2, Turtle(100, 144)); }, "seg"},
        {"zigzag (600-px, 180 deg)", 100000, 1000000,
         [](long n) { return RunEngine(Loop(n, "  вперед 600\n  направо 180\n")); },
         [](long n) { return RunPlainCairo(n, 2, Turtle(600, 180)); }, "seg"},
        {"1-px steps (1 deg turns)", 100000, 1000000,
         [](long n) { return RunEngine(Loop(n, "  вперед 1\n  налево 1\n")); },
         [](long n) { return RunPlainCairo(n, 2, Turtle(1, -1)); }, "seg"},
        {"--scale 10 star", 100000, 1000000,
         [&](long n) { return RunEngine(Loop(n, star), 10.0); },
         [](long n) { return RunPlainCairo(n, 20, Turtle(1000, 144)); }, "seg"},
        {"huge distances (2e9, 144 deg)", 100000, 1000000,
         [](long n) { return RunEngine(Loop(n, "  вперед 2000000000\n  направо 144\n")); },
         [](long n) { return RunPlainCairo(n, 2, Turtle(2e9, 144)); }, "seg"},
        {"pen up (move and turn)", 1000000, 10000000,
         [](long n) { return RunEngine(Loop(n / 3, "  вперед 1\n  направо 1\n", false)); },
         nullptr, "cmd"},
        {"N subroutines each called once", 4000, 40000,
         [](long n) {
             std::string text;
             for (long i = 0; i < n; ++i)
                 text += "подпрограмма п" + std::to_string(i) + "\n  вперед 1\nконец пп\n";
             for (long i = 0; i < n; ++i)
                 text += "вызвать п" + std::to_string(i) + "\n";
             return RunEngine(text, 1.0, true);
         },
         nullptr, "sub"},
    };
    for (const Row& row : rows)
        Print(row, quick);

    // Calling the last of 100 subroutines against calling the first, a million times each.
    std::string subs;
    for (int i = 1; i <= 100; ++i)
        subs += "подпрограмма п" + std::to_string(i) + "\n  направо 1\nконец пп\n";
    const long calls = quick ? 100000 : 1000000;
    const double first = Best(3, [&] { return RunEngine(subs + Loop(calls, "вызвать п1\n")); });
    const double last = Best(3, [&] { return RunEngine(subs + Loop(calls, "вызвать п100\n")); });
    std::printf("\ncalls of the 100th of 100 subroutines against the 1st (%ld each): %.3f s / "
                "%.3f s = %.2f\n",
                calls, last, first, last / first);
    return 0;
}
