// The window's cost of a run: the star program run in the main window (offscreen, without
// animation) next to the same run on a turtle without a host, in the same process; the
// latency of Stop during such a run; the processor time an animated run uses.
//
//   QT_QPA_PLATFORM=offscreen window_bench [N]     (N passes of the star loop, 1000000)
#include <QAction>
#include <QApplication>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Cp1251.h"
#include "LogoCompiler.h"
#include "LogoView.h"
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

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// The same program compiled and run on a turtle without a host.
double HeadlessRun(const QString& program) {
    const auto start = Clock::now();
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(program.toStdString());
    compiler.Compile();
    TLogo logo;
    logo.Brush().Color = clSkyBlue;
    logo.Pen().Width = 2;
    logo.SetSize(kWidth, kHeight);
    logo.SetProgramme(compiler.Commands);
    logo.Run();
    return Seconds(Clock::now() - start);
}

// F9 in the window: compile and run.
double WindowRun(MainWindow& form, const QString& program) {
    form.SetEditorLines(program.split('\n'));
    const auto start = Clock::now();
    form.Action(ActionId::Run)->trigger();
    return Seconds(Clock::now() - start);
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const long passes = argc > 1 ? std::atol(argv[1]) : 1000000;
    const QString program = StarProgram(passes);

    MainWindow form;
    form.show();
    form.LogoView()->setFixedSize(kWidth, kHeight);
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        std::printf("the window did not become active\n");
    QCoreApplication::processEvents();
    form.findChild<QAction*>(QStringLiteral("AnimationAction"))->trigger();

    std::printf("star program, %ld passes (%ld commands), %dx%d\n", passes, 3 * passes + 1, kWidth,
                kHeight);
    double bestHeadless = 1e9;
    double bestWindow = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double headless = HeadlessRun(program);
        const double window = WindowRun(form, program);
        bestHeadless = std::min(bestHeadless, headless);
        bestWindow = std::min(bestWindow, window);
        std::printf("  round %d: headless %.3f s, window %.3f s\n", round + 1, headless, window);
    }
    std::printf("best: headless %.3f s, window %.3f s, window/headless %.2f (goal <= 1.5)\n",
                bestHeadless, bestWindow, bestWindow / bestHeadless);

    double worstLatency = 0;
    for (int round = 0; round < 5; ++round)
        worstLatency = std::max(worstLatency, StopLatency(form, StarProgram(100000000), 300));
    std::printf("Stop latency during a run without animation: worst of 5 %.1f ms (goal < 100)\n",
                worstLatency * 1000);

    // "Очень быстро": a pause of 50 ms after every move and turn.
    form.findChild<QAction*>(QStringLiteral("Action3"))->trigger();
    const QString animated = StarProgram(20);
    form.SetEditorLines(animated.split('\n'));
    const double processorBefore = ProcessorSeconds();
    const auto start = Clock::now();
    form.Action(ActionId::Run)->trigger();
    const double wall = Seconds(Clock::now() - start);
    const double processor = ProcessorSeconds() - processorBefore;
    std::printf("animated run at 50 ms per step: %.2f s, processor %.3f s per second (%.1f%%)\n",
                wall, processor / wall, 100 * processor / wall);
    return 0;
}
