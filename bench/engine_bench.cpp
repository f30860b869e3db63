// Speed of the turtle machine: the star program run through the engine as the command line
// runs it, next to a plain Cairo loop drawing the same segments with the same calls.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "CairoLayer.h"
#include "Cp1251.h"
#include "LogoCompiler.h"
#include "LogoMachine.h"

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

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TLogoCommands CompileStar(long count) {
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251("опустить перо\nцикл " + std::to_string(count) +
                                   "\n  вперед 100\n  направо 144\nконец цикла\n");
    compiler.IncludeDir = "./";
    compiler.Compile();
    return compiler.Commands;
}

// Seconds for one run of the star through the engine with the command line's host.
double RunEngine(const TLogoCommands& star) {
    THeadlessLogoHost host(std::cerr);
    TLogo logo(&host);
    logo.Pen().Width = 2;
    logo.Brush().Color = clSkyBlue;
    logo.SetShowLogo(false);
    logo.SetSize(kWidth, kHeight);
    logo.Programme().Assign(star);
    logo.OnNotify = [&host](TLogo& l) { host.ProcessEvents(l); };
    const double start = CpuSeconds();
    logo.Run();
    return CpuSeconds() - start;
}

// Seconds for the same segments drawn straight with Cairo: per segment a pattern set, a
// move, a line and a stroke.
double RunPlainCairo(long count) {
    CairoSurfacePtr surface =
        AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
    CairoPatternPtr background =
        AdoptCairoPattern(cairo_pattern_create_rgba(0xA6 / 255.0, 0xCA / 255.0, 0xF0 / 255.0, 1.0));
    cairo_set_source(cr.get(), background.get());
    cairo_rectangle(cr.get(), 0, 0, kWidth, kHeight);
    cairo_fill(cr.get());
    cairo_set_line_width(cr.get(), 2);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
    CairoPatternPtr pen = AdoptCairoPattern(cairo_pattern_create_rgba(0, 0, 0, 1.0));
    const double pi = 3.14159265358979323846;
    const double start = CpuSeconds();
    double x = kWidth / 2.0;
    double y = kHeight / 2.0;
    double heading = 0;
    for (long i = 0; i < count; ++i) {
        const double nx = x - 100 * std::sin(heading);
        const double ny = y - 100 * std::cos(heading);
        cairo_set_source(cr.get(), pen.get());
        cairo_move_to(cr.get(), x, y);
        cairo_line_to(cr.get(), nx, ny);
        cairo_stroke(cr.get());
        x = nx;
        y = ny;
        heading -= 144.0 / 180 * pi;
    }
    return CpuSeconds() - start;
}

} // namespace

int main() {
    std::printf(
        "star: %dx%d, pen width 2, antialiased; processor time, best of 3 interleaved rounds\n",
        kWidth, kHeight);
    std::printf("%10s %16s %16s %8s %14s\n", "segments", "engine seg/s", "plain seg/s", "ratio",
                "peak RSS (KB)");
    for (const long count : {100000L, 1000000L}) {
        const TLogoCommands star = CompileStar(count);
        double engine = 1e300;
        double plain = 1e300;
        for (int round = 0; round < 3; ++round) {
            engine = std::min(engine, RunEngine(star));
            plain = std::min(plain, RunPlainCairo(count));
        }
        std::printf("%10ld %16.0f %16.0f %8.3f %14ld\n", count, count / engine, count / plain,
                    engine / plain, PeakMemoryKb());
    }
    return 0;
}
