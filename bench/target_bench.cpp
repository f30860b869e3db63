// The window's target of an exercise with large drawings: a rosette of N segments opened as a
// target (drawn on a worker thread) and the same rosette run in the window and compared with
// it (on a worker thread). For each size: the time to draw the target, the run, the time from
// the run's end to the verdict, that comparison alone on this thread for a baseline, and the
// longest the window's event loop went without a turn meanwhile (what a user would feel).
//
//   QT_QPA_PLATFORM=offscreen target_bench [N,N,...]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "DrawingComparison.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "RunWorkflow.h"
#include "TargetWorkflow.h"

using namespace kvirta;
using Clock = std::chrono::steady_clock;

namespace {

// `rings` rings of 100 moves each, every ring turned a little.
QString Rosette(long rings) {
    return QStringLiteral("опустить перо\nцикл %1\nцикл 100\nвперед 3\nнаправо 7\nконец цикла\n"
                          "направо 1\nвперед 1\nконец цикла\n")
        .arg(rings);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs the event loop until `done`; a wait of ten minutes ends the benchmark.
void Wait(const std::function<bool()>& done) {
    if (!QTest::qWaitFor(done, 600000)) {
        std::fprintf(stderr, "target_bench: gave up waiting\n");
        std::exit(1);
    }
}

// The longest wait between two turns of the event loop while it runs until `done`.
double LongestStall(const std::function<bool()>& done) {
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start(0);
    Wait(done);
    ticks.stop();
    return Seconds(longest);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string sizes = argc > 1 ? argv[1] : "10000,100000,1000000";
    QTemporaryDir folder;
    MainWindow window;
    window.resize(800, 600);
    window.show();
    Wait([&] { return window.isVisible(); });
    std::printf("%10s %10s %10s %10s %10s %10s %10s %10s %s\n", "segments", "bare run s",
                "small t s", "target s", "run s", "verdict s", "alone s", "stall s", "verdict");
    std::size_t start = 0;
    while (start < sizes.size()) {
        std::size_t end = sizes.find(',', start);
        if (end == std::string::npos)
            end = sizes.size();
        const long segments = std::stol(sizes.substr(start, end - start));
        start = end + 1;
        const long rings = std::max(1L, segments / 101);
        const QString program = Rosette(rings);

        const QString path = folder.filePath(QStringLiteral("rosette.logo"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(program.toUtf8());
        file.close();

        // The same run without a target, for a baseline.
        window.SetEditorLines(program.split(QLatin1Char('\n')));
        const Clock::time_point bare = Clock::now();
        window.Running().Start();
        const double bareRun = Seconds(Clock::now() - bare);

        // With a target of one line: what the view costs besides the target's own lines.
        TargetWorkflow& target = window.Target();
        const QString small = folder.filePath(QStringLiteral("line.kvtarget"));
        QFile line(small);
        line.open(QIODevice::WriteOnly);
        line.write("Kvirta target 1\nline 0 0 0 100 #000000 2\nend\n");
        line.close();
        target.OpenFile(small);
        Wait([&] { return !target.Comparing(); });
        const Clock::time_point smallStart = Clock::now();
        window.Running().Start();
        const double smallRun = Seconds(Clock::now() - smallStart);
        Wait([&] { return !target.Comparing(); });

        const Clock::time_point opening = Clock::now();
        target.OpenFile(path);
        Wait([&] { return !target.Loading(); });
        const double drawing = Seconds(Clock::now() - opening);

        window.SetEditorLines(program.split(QLatin1Char('\n')));
        double ran = 0;
        double verdict = 0;
        double stall = 0;
        Clock::time_point ended;
        const auto connection = QObject::connect(&window.Running(), &RunWorkflow::RunEnded,
                                                 [&] { ended = Clock::now(); });
        const Clock::time_point running = Clock::now();
        QTimer::singleShot(0, [&] { window.Running().Start(); });
        Wait([&] { return ended != Clock::time_point(); });
        ran = Seconds(ended - running);
        stall = LongestStall([&] { return !target.Comparing(); });
        verdict = Seconds(Clock::now() - ended);
        QObject::disconnect(connection);

        const Clock::time_point alone = Clock::now();
        const DrawingComparison again =
            CompareDrawings(TrailSegments(window.Logo().Trail()), target.Target()->Segments, {});
        if (!again.Matches)
            std::fprintf(stderr, "target_bench: the drawing does not match itself\n");
        const double baseline = Seconds(Clock::now() - alone);
        std::printf("%10zu %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %s\n",
                    window.Logo().Trail().Count(), bareRun, smallRun, drawing, ran, verdict,
                    baseline, stall, target.VerdictText().toStdString().c_str());
        target.Close();
    }
    std::printf("bare run s: the run without a target; small t s: with a target of one line; "
                "target s: the rosette drawn as the target; run s: the run with it\n");
    std::printf("verdict s: from the end of the run to the verdict shown; alone s: the same "
                "comparison on one thread; stall s: the longest turn of the event loop "
                "meanwhile\n");
    return 0;
}
