// kvirta --render and --trace: compile a program file, run it on an off-screen turtle, write
// the picture and print what the status bar would show.
#include "RenderCommand.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "CheckCommand.h"
#include "CommandDeadline.h"
#include "CommandLine.h"
#include "Cp1251.h"
#include "LogoCompiler.h"
#include "Logo.h"
#include "PictureExport.h"
#include "SourceFile.h"

namespace kvirta {
namespace {

// A colour written #RRGGBB as the turtle's colour value (red in the low byte).
RgbColor ColorFromRgb(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// A coordinate as the status bar shows it: truncated toward zero.
long long Truncated(double value) {
    if (!(std::fabs(value) < 9.2e18))
        return value < 0 ? -9200000000000000000LL : 9200000000000000000LL;
    return static_cast<long long>(value);
}

std::string PositionText(const TLogo& logo) {
    return "X = " + std::to_string(Truncated(logo.X())) +
           ", Y = " + std::to_string(Truncated(logo.Y()));
}

cairo_status_t AppendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Room left around a picture scaled with --fit, in pixels (points for SVG and PDF).
constexpr double kFitMargin = 10;

// The picture as the bytes of its file: the turtle's own picture (what a paint shows) for a
// PNG of the run's size, otherwise the kept trail drawn as the format needs, through the
// turtle's view or the view that fits the whole picture into the size.
bool PictureBytes(TLogo& logo, const CommandLineOptions& options, std::string& bytes,
                  std::string& error, std::ostream& errors) {
    const PictureFormat format = !options.Format.empty()
                                      ? PictureFormatFromName(options.Format).value_or(PictureFormat::Png)
                                      : PictureFormatFromPath(options.Output).value_or(PictureFormat::Png);
    if (format == PictureFormat::Png && !options.Fit) {
        // Without the turtle the picture is the back buffer itself: its opaque pixels are read
        // as RGB in place rather than copied into a frame of their own.
        cairo_surface_t* backBuffer = logo.BackBuffer().Surface();
        cairo_surface_flush(backBuffer);
        CairoSurfacePtr frame = AdoptCairoSurface(
            logo.ShowLogo()
                ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, logo.Width(), logo.Height())
                : cairo_image_surface_create_for_data(
                      cairo_image_surface_get_data(backBuffer), CAIRO_FORMAT_RGB24,
                      cairo_image_surface_get_width(backBuffer),
                      cairo_image_surface_get_height(backBuffer),
                      cairo_image_surface_get_stride(backBuffer)));
        if (logo.ShowLogo())
            logo.PaintTo(frame.get());
        cairo_status_t status = cairo_surface_status(frame.get());
        if (status == CAIRO_STATUS_SUCCESS)
            status = cairo_surface_write_to_png_stream(frame.get(), AppendPngBytes, &bytes);
        if (status != CAIRO_STATUS_SUCCESS) {
            error = "cannot make the picture: " + std::string(cairo_status_to_string(status));
            return false;
        }
        return true;
    }

    const LogoTrail& trail = logo.Trail();
    if (trail.Truncated())
        errors << "kvirta: the picture is too large to draw again from its segments; only its "
                  "beginning is in "
               << options.Output << '\n';
    PictureLayout layout;
    layout.Width = logo.Width();
    layout.Height = logo.Height();
    layout.View = options.Fit ? FitView(trail.Bounds(), trail.MaxWidth(), layout.Width, layout.Height,
                                      kFitMargin)
                            : logo.View();
    layout.Background = ColorToRGB(logo.Brush().Color) & 0xFFFFFF;
    layout.Antialias = options.Antialias;
    if (logo.ShowLogo()) {
        const TrailView view = layout.View;
        layout.Overlay = [&logo, view](cairo_t* cr) {
            TCairoContext context(cairo_get_target(cr));
            logo.DrawLogo(context, view.DeviceX(logo.TurtleX()), view.DeviceY(logo.TurtleY()));
        };
    }
    return MakePictureFile(format, trail, layout, bytes, error);
}

} // namespace

int RenderProgramme(const CommandLineOptions& options, TLogoCommands commands,
                    std::ostream& out, std::ostream& errors, CommandDeadline* deadline,
                    LogoTrail* keptTrail) {
    const bool trace = options.Mode == RunMode::Trace;
    HeadlessLogoHost host(errors);
    TLogo logo(&host);
    logo.Pen().Color = ColorFromRgb(options.PenColor);
    logo.Pen().Width = options.PenWidth;
    logo.Brush().Color = ColorFromRgb(options.Background);
    logo.SetScaleFactor(options.Scale);
    logo.SetAntialiasing(options.Antialias);
    logo.SetShowLogo(options.ShowTurtle);
    logo.SetSize(options.Width, options.Height);
    if (keptTrail)
        logo.SetTrailLimit(keptTrail->MaxSegments());
    logo.Programme() = std::move(commands);

    logo.OnNotify = [&](TLogo& l) {
        if (trace && !l.Stopped() && !l.Programme().Empty() && l.CommandIndex() >= 0 &&
            l.CommandIndex() < l.Programme().Count()) {
            out << Cp1251ToUtf8(CommandToStr(l.Programme(), l.CommandIndex())) << '\t'
                << PositionText(l) << '\n';
            NoteStandardOutput();
        }
        host.CheckTimeout(l);
    };
    if (options.TimeoutSeconds > 0)
        host.SetTimeout(deadline ? deadline->SecondsLeft() : options.TimeoutSeconds);
    const std::uint8_t result = logo.Run();
    if (trace)
        out << PositionText(logo) << '\n';
    out.flush();
    NoteStandardOutput();

    int code = kExitOk;
    if (result == kLogoFailed) {
        // A run-time error's message is already out, through the host.
        if (logo.LastRunTimeError().empty())
            errors << "kvirta: the run ended: a subroutine body has no end\n";
        code = kExitRunTimeError;
    } else if (result != kLogoGoOn) {
        errors << "kvirta: the run was aborted: " << logo.LastAbortReason() << '\n';
        code = kExitRunTimeError;
    } else if (host.TimedOut()) {
        errors << "kvirta: the run was stopped after " << options.TimeoutSeconds << " seconds\n";
        code = kExitTimeout;
    }
    if (keptTrail)
        *keptTrail = logo.Trail();

    if (!options.Output.empty()) {
        std::string bytes;
        std::string error;
        if (!PictureBytes(logo, options, bytes, error, errors)) {
            errors << "kvirta: " << error << '\n';
            return kExitUsage;
        }
        if (deadline)
            deadline->Disarm();
        const WriteResult written = WriteFileSafely(options.Output, bytes, options.File);
        if (!written.Ok()) {
            errors << "kvirta: cannot write " << options.Output << ": " << written.Reason << '\n';
            return kExitUsage;
        }
    }
    errors.flush();
    return code;
}

int RunRenderCommand(const CommandLineOptions& options) {
    CommandDeadline deadline(options.TimeoutSeconds, std::cerr);
    // An output that can never be written is refused before any work is done.
    if (!options.Output.empty()) {
        const WriteResult refused = CheckWritableTarget(options.Output, options.File);
        if (!refused.Ok()) {
            std::cerr << "kvirta: cannot write " << options.Output << ": " << refused.Reason
                      << '\n';
            return kExitUsage;
        }
    }
    // The trace owns standard output; diagnostics of a traced program go to standard error.
    const bool trace = options.Mode == RunMode::Trace;
    TLogoCommands commands;
    std::vector<std::string> included;
    int code = CompileProgramFile(options, trace ? std::cerr : std::cout, commands, &included);
    // Nor is a file the program includes, under whatever name or link it was reached.
    if (code == kExitOk && !options.Output.empty()) {
        for (const std::string& path : included) {
            if (CheckWritableTarget(options.Output, path).Failure == WriteFailure::SameFile) {
                std::cerr << "kvirta: cannot write " << options.Output
                          << ": It is a file the program includes (" << path << ")\n";
                return FinishStandardOutput(kExitUsage);
            }
        }
    }
    if (code == kExitOk)
        code = RenderProgramme(options, std::move(commands), std::cout, std::cerr, &deadline);
    return FinishStandardOutput(code);
}

} // namespace kvirta
