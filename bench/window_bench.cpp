// The window's cost of a run: the star program run in the main window (offscreen, without
// animation) next to the same run on a turtle without a host, in the same process; the
// latency of Stop during such a run; the processor time an animated run uses.
//
//   QT_QPA_PLATFORM=offscreen window_bench [N [PARTS]]
//
// N passes of the star loop (1000000); PARTS a comma-separated choice of star, redraw, resize,
// penup, stop and animated (all of them by default).
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QImage>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Cp1251.h"
#include "LogoCompiler.h"
#include "LogoTrail.h"
#include "LogoView.h"
#include "MainActions.h"
#include "MainWindow.h"

using namespace kvirta;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

QString StarProgram(long passes) {
    return QStringLiteral("опустить перо\nцикл %1\nвперед 100\nнаправо 144\nконец цикла")
        .arg(passes);
}

// A run without drawing: the pen stays up, every command is executed and notified.
QString PenUpProgram(long commands) {
    return QStringLiteral("цикл %1\nвперед 1\nконец цикла").arg(commands / 2);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Processor time of the calling thread: the runs of both sides happen on the main thread, so
// this compares their work even when other processes share the machine.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

struct Times {
    double Wall = 0;
    double Thread = 0;
};

// The same program compiled and run on a turtle without a host.
Times HeadlessRun(const QString& program) {
    const auto start = Clock::now();
    const double thread = ThreadSeconds();
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(program.toStdString());
    compiler.Compile();
    TLogo logo;
    logo.Brush().Color = kColorSkyBlue;
    logo.Pen().Width = 2;
    logo.SetSize(kWidth, kHeight);
    logo.SetProgramme(compiler.Commands);
    logo.Run();
    return {Seconds(Clock::now() - start), ThreadSeconds() - thread};
}

// F9 in the window: compile and run.
Times WindowRun(MainWindow& form, const QString& program) {
    form.SetEditorLines(program.split('\n'));
    const auto start = Clock::now();
    const double thread = ThreadSeconds();
    form.Action(ActionId::Run)->trigger();
    return {Seconds(Clock::now() - start), ThreadSeconds() - thread};
}

// Best of three rounds of each side, alternating, and the ratios of the best times.
void CompareWithHeadless(MainWindow& form, const char* name, const QString& program) {
    Times best{1e9, 1e9};
    Times bestWindow{1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        const Times headless = HeadlessRun(program);
        const Times window = WindowRun(form, program);
        best = {std::min(best.Wall, headless.Wall), std::min(best.Thread, headless.Thread)};
        bestWindow = {std::min(bestWindow.Wall, window.Wall),
                      std::min(bestWindow.Thread, window.Thread)};
        std::printf("  %s round %d: headless %.3f s (processor %.3f s), window %.3f s "
                    "(processor %.3f s)\n",
                    name, round + 1, headless.Wall, headless.Thread, window.Wall, window.Thread);
    }
    std::printf("%s best: window/headless %.3f by wall time, %.3f by processor time "
                "(goal <= 1.1)\n",
                name, bestWindow.Wall / best.Wall, bestWindow.Thread / best.Thread);
}

// A user presses Stop `afterMs` into a run: the key press is posted from another thread at a
// known moment; the latency runs from then until the run has ended.
double StopLatency(MainWindow& form, const QString& program, int afterMs) {
    std::atomic<Clock::rep> pressedAt{0};
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        pressedAt = Clock::now().time_since_epoch().count();
        QMetaObject::invokeMethod(
            form.Editor(),
            [&form] { QTest::keyClick(form.Editor(), Qt::Key_F2, Qt::ControlModifier); },
            Qt::QueuedConnection);
    });
    form.SetEditorLines(program.split('\n'));
    form.Action(ActionId::Run)->trigger();
    const auto ended = Clock::now();
    user.join();
    return Seconds(ended - Clock::time_point(Clock::duration(pressedAt.load())));
}

// The picture drawn again from the kept trail: the memory the trail takes, the time one
// drawing of it at 800x600 takes against the live run's, and how long the window keeps input
// waiting while a zoom draws it in the background.
void MeasureRedraw(MainWindow& form, const QString& program) {
    LogoView& view = *form.FieldView();
    const Times live = WindowRun(form, program);
    const LogoTrail& trail = view.Logo().Trail();
    std::printf("trail: %zu segments, %zu bytes, %.1f bytes per segment (goal <= 40)\n",
                trail.Count(), trail.MemoryBytes(),
                trail.Count() ? double(trail.MemoryBytes()) / trail.Count() : 0.0);

    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const double thread = ThreadSeconds();
    const auto start = Clock::now();
    {
        CairoSurfacePtr surface = AdoptCairoSurface(cairo_image_surface_create_for_data(
            image.bits(), CAIRO_FORMAT_ARGB32, kWidth, kHeight,
            static_cast<int>(image.bytesPerLine())));
        CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
        DrawTrail(cr.get(), trail, view.Logo().View());
    }
    const double redraw = Seconds(Clock::now() - start);
    const double redrawThread = ThreadSeconds() - thread;
    std::printf("redraw of the trail at %dx%d: %.3f s (processor %.3f s); the live run %.3f s "
                "(processor %.3f s): redraw/run %.2f by processor time\n",
                kWidth, kHeight, redraw, redrawThread, live.Wall, live.Thread,
                redrawThread / live.Thread);

    // A zoom: the preview at once, the exact picture in the background. A timer that should
    // fire every 10 ms measures how late the window answers meanwhile.
    const auto zoomStart = Clock::now();
    view.SetZoom(2.0);
    view.repaint();
    const double preview = Seconds(Clock::now() - zoomStart);
    double worstLate = 0;
    int ticks = 0;
    auto last = Clock::now();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        worstLate = std::max(worstLate, Seconds(now - last) - 0.010);
        last = now;
        ++ticks;
    });
    timer.start(10);
    last = Clock::now();
    while (view.Redrawing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer.stop();
    const double total = Seconds(Clock::now() - zoomStart);
    std::printf("zoom to 200%%: preview on the screen in %.1f ms, exact picture after %.2f s; "
                "meanwhile %d timer ticks, the latest %.1f ms late (goal: answers within 100 ms)\n",
                preview * 1000, total, ticks, worstLate * 1000);
    view.ZoomReset();
    view.repaint();
}

// A resize of the view while a run without animation draws a large picture: how long the
// window is held by the resize and the paint that follows, and how much of the picture the
// run had drawn by then.
void MeasureResizeDuringRun(MainWindow& form, const QString& program) {
    LogoView& view = *form.FieldView();
    double held = 0;
    std::size_t segments = 0;
    QTimer::singleShot(3000, &form, [&] {
        segments = view.Logo().Trail().Count();
        const auto start = Clock::now();
        view.setFixedSize(kWidth + 100, kHeight + 50);
        view.repaint();
        held = Seconds(Clock::now() - start);
    });
    WindowRun(form, program);
    std::printf("resize during a run, at %zu segments: the window held %.1f ms "
                "(goal: answers within 100 ms)\n",
                segments, held * 1000);
    view.setFixedSize(kWidth, kHeight);
    while (view.Redrawing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const long passes = argc > 1 ? std::atol(argv[1]) : 1000000;
    const QStringList parts =
        QString::fromLocal8Bit(argc > 2 ? argv[2] : "star,redraw,resize,penup,stop,animated")
            .split(',');
    const QString program = StarProgram(passes);

    MainWindow form;
    form.show();
    form.FieldView()->setFixedSize(kWidth, kHeight);
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        std::printf("the window did not become active\n");
    QCoreApplication::processEvents();
    form.findChild<QAction*>(QStringLiteral("AnimationAction"))->trigger();

    std::printf("star program, %ld passes (%ld commands), %dx%d\n", passes, 3 * passes + 1, kWidth,
                kHeight);
    if (parts.contains(QStringLiteral("star")))
        CompareWithHeadless(form, "star", program);
    if (parts.contains(QStringLiteral("redraw")))
        MeasureRedraw(form, program);
    if (parts.contains(QStringLiteral("resize")))
        MeasureResizeDuringRun(form, program);
    if (parts.contains(QStringLiteral("penup"))) {
        const long penUpCommands = 10 * passes;
        std::printf("pen-up program, %ld commands\n", penUpCommands);
        CompareWithHeadless(form, "pen up", PenUpProgram(penUpCommands));
    }
    if (parts.contains(QStringLiteral("stop"))) {
        double worstLatency = 0;
        for (int round = 0; round < 5; ++round)
            worstLatency = std::max(worstLatency, StopLatency(form, StarProgram(100000000), 300));
        std::printf("Stop latency during a run without animation: worst of 5 %.1f ms "
                    "(goal <= 50)\n",
                    worstLatency * 1000);
    }
    if (!parts.contains(QStringLiteral("animated")))
        return 0;

    // Animated runs: the processor time of the whole process over a fixed wall time, the
    // run stopped when the time is up.
    const struct {
        QAction* speed;
        const char* name;
    } speeds[] = {{form.findChild<QAction*>(QStringLiteral("Action3")), "50 ms per step (Очень быстро)"},
                  {form.findChild<QAction*>(QStringLiteral("Action7")), "1000 ms per step (Очень медленно)"}};
    for (const auto& [speed, name] : speeds) {
        speed->trigger();
        form.SetEditorLines(StarProgram(100000).split('\n'));
        constexpr int kWallMs = 5000;
        QTimer::singleShot(kWallMs, &form, [&form] { form.Action(ActionId::Stop)->trigger(); });
        const double processorBefore = ProcessorSeconds();
        const auto start = Clock::now();
        form.Action(ActionId::Run)->trigger();
        const double wall = Seconds(Clock::now() - start);
        const double processor = ProcessorSeconds() - processorBefore;
        std::printf("animated run at %s: %.2f s, processor %.1f%% of a core (goal <= 2%%)\n",
                    name, wall, 100 * processor / wall);
    }
    return 0;
}
