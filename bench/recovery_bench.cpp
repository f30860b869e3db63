// The cost of keeping a copy of the unsaved text: the time the user-interface thread spends
// taking the text (the write itself is on a worker thread), and the worker's time to write
// it, for programs of growing size.
//
//   QT_QPA_PLATFORM=offscreen recovery_bench [STATE_FOLDER]
//
// The copies go to STATE_FOLDER/kvirta (a temporary folder by default) and are removed.
#include <QApplication>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MainWindow.h"
#include "Recovery.h"

using namespace kvirta;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A program of about `bytes` bytes: lines of a square's commands with Cyrillic text.
QString ProgramOf(long bytes) {
    const QString line = QString::fromUtf8("вперед 100 направо 90 {сторона квадрата}\n");
    return line.repeated(std::max<long>(1, bytes / line.toUtf8().size()));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir scratch;
    qputenv("XDG_STATE_HOME", argc > 1 ? QByteArray(argv[1]) : scratch.path().toUtf8());
    QApplication application(argc, argv);
    MainWindow form;
    form.show();
    QCoreApplication::processEvents();

    std::printf("%12s %18s %18s %18s\n", "text bytes", "UI thread, ms", "UI thread max, ms",
                "worker, ms");
    for (const long bytes : {10'000L, 100'000L, 1'000'000L, 10'000'000L}) {
        form.Editor()->setText(ProgramOf(bytes));
        // A change in the middle, as typing leaves it: the editor's buffer has a gap there.
        form.Editor()->insertAt(QStringLiteral("x"), form.Editor()->lines() / 2, 0);
        const long length = form.Editor()->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH);
        std::vector<double> ui;
        std::vector<double> worker;
        for (int round = 0; round < 5; ++round) {
            const Clock::time_point start = Clock::now();
            form.Recovering().WriteNow();
            const Clock::time_point taken = Clock::now();
            form.Recovering().Flush();
            ui.push_back(Milliseconds(taken - start));
            worker.push_back(Milliseconds(Clock::now() - taken));
        }
        std::sort(ui.begin(), ui.end());
        std::sort(worker.begin(), worker.end());
        std::printf("%12ld %18.2f %18.2f %18.2f   (medians of 5, and the slowest)\n", length,
                    ui[2], ui[4], worker[2]);
        std::fflush(stdout);
    }
    form.Editor()->setModified(false);
    return 0;
}
