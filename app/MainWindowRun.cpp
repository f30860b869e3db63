// The run workflow of the main window: compile the editor's text, list the diagnostics, run
// the commands on the turtle, follow the run in the status bar, stop it, pace it.
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include <Qsci/qsciscintilla.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "AppPaths.h"
#include "CommonCompiler.h"
#include "Cp1251.h"
#include "LogoCompiler.h"
#include "LogoView.h"

namespace kvirta {

namespace {

// A coordinate as the status bar shows it: truncated toward zero.
long long TruncatedCoordinate(double value) {
    constexpr double kLimit = 9.0e18;
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return static_cast<long long>(kLimit);
    if (value <= -kLimit)
        return static_cast<long long>(-kLimit);
    return static_cast<long long>(std::trunc(value));
}

// An exception's text for a message box: diagnostics are Windows-1251, the shell's own
// failures UTF-8.
QString ExceptionText(const char* what) {
    const std::string text = what ? what : "";
    if (IsValidUtf8(text))
        return QString::fromStdString(text);
    return QString::fromStdString(Cp1251ToUtf8(text));
}

} // namespace

// Start: compile the editor's text, then run it when the compiler accepted it.
void TForm1::RunActionExecute() {
    // Start is refused while a run goes on or a compilation still delivers its lines.
    if (compiling_ || !Logo().Stopped())
        return;

    TLogoCompiler compiler;
    compiler.Source = EditorSource();
    compiler.IncludeDir = IncludeDirFor(FileName_).toStdString();
    compiler.Commands.Clear();
    MessageList_->clear();
    ShowFatalMarker(0);
    compiler.OnMessage = [this, &compiler](const std::string& line) {
        CompilerMessage(line, compiler.MessageLines.empty() ? 0 : compiler.MessageLines.back());
    };

    bool failed = false;
    compiling_ = true;
    try {
        compiler.Compile();
    } catch (const ECompilerError&) {
        failed = true;
    } catch (const std::exception& error) {
        compiling_ = false;
        ShowErrorMessage(ExceptionText(error.what()));
        return;
    } catch (...) {
        compiling_ = false;
        ShowErrorMessage(QStringLiteral("Unknown error"));
        return;
    }
    compiling_ = false;

    MessageList_->setVisible(MessageList_->count() > 0);
    if (failed) {
        ShowFatalMarker(compiler.MessageLines.empty() ? 0 : compiler.MessageLines.back());
        return;
    }
    if (closing_)
        return;

    Logo().Programme().Assign(compiler.Commands);
    QCoreApplication::processEvents();
    if (closing_ || !Logo().Stopped())
        return;
    Logo().Reset();
    Logo().Run();
    logoView_->update();
}

// One diagnostic line: listed at once, while the compilation goes on.
void TForm1::CompilerMessage(const std::string& line, int sourceLine) {
    auto* item = new QListWidgetItem(QString::fromStdString(Cp1251ToUtf8(line)));
    item->setData(Qt::UserRole, sourceLine);
    MessageList_->addItem(item);
    QCoreApplication::processEvents();
}

// A diagnostic chosen in the list: the caret goes to its line.
void TForm1::MessageListActivated(QListWidgetItem* item) {
    const int line = item ? item->data(Qt::UserRole).toInt() : 0;
    if (line < 1 || line > SynMemo1->lines())
        return;
    SynMemo1->setCursorPosition(line - 1, 0);
    SynMemo1->ensureLineVisible(line - 1);
    SynMemo1->setFocus();
}

// The line of a fatal diagnostic carries a marker until the text is edited; 0 removes it.
void TForm1::ShowFatalMarker(int line) {
    if (fatalMarkerLine_ == line)
        return;
    fatalMarkerLine_ = line;
    SynMemo1->markerDeleteAll(kFatalMarker);
    if (line > 0)
        SynMemo1->markerAdd(line - 1, kFatalMarker);
}

// During an animated run the line of the command being executed is highlighted; 0 removes it.
void TForm1::ShowRunningLine(int line) {
    if (runningMarkerLine_ == line)
        return;
    runningMarkerLine_ = line;
    SynMemo1->markerDeleteAll(kRunningMarker);
    if (line > 0)
        SynMemo1->markerAdd(line - 1, kRunningMarker);
}

// The turtle's notification: at the start of a run, before each command, at every stop and
// when its programme, speed or sprite visibility is written.
void TForm1::LogoNotify(TLogo& logo) {
    const bool running = !logo.Stopped();
    if (running && wasRunning_ && !logo.Animation()) {
        // A run without animation serves the window only every kRunPumpInterval: the status
        // bar shows the latest command whenever the window can repaint, and Stop, closing
        // and resizing are handled at each pump.
        notifiedIndex_ = logo.CommandIndex();
        statusPending_ = true;
        const auto now = std::chrono::steady_clock::now();
        if (now < nextPump_)
            return;
        nextPump_ = now + kRunPumpInterval;
    } else if (running && !wasRunning_) {
        nextPump_ = std::chrono::steady_clock::now() + kRunPumpInterval;
    }
    wasRunning_ = running;

    UpdateActions();
    if (running && !logo.Programme().Empty()) {
        statusPending_ = false;
        ShowCommand(logo, logo.CommandIndex());
        ShowRunningLine(logo.Animation() ? CommandLine(logo, logo.CommandIndex()) : 0);
        QCoreApplication::processEvents();
    } else if (!running) {
        // The run has ended: the last command notified stays in the status bar.
        if (statusPending_) {
            statusPending_ = false;
            ShowCommand(logo, notifiedIndex_);
        }
        ShowRunningLine(0);
    }
    StatusPanels[kPositionPanel]->setText(QStringLiteral("X = %1, Y = %2")
                                              .arg(TruncatedCoordinate(logo.X()))
                                              .arg(TruncatedCoordinate(logo.Y())));
}

void TForm1::ShowCommand(TLogo& logo, int index) {
    const TLogoCommands& programme = logo.Programme();
    if (index < 0 || index >= programme.Count())
        return;
    StatusPanels[kCommandPanel]->setText(
        QString::fromStdString(Cp1251ToUtf8(CommandToStr(programme.Items(index)))));
}

int TForm1::CommandLine(TLogo& logo, int index) const {
    const TLogoCommands& programme = logo.Programme();
    if (index < 0 || index >= programme.Count())
        return 0;
    return programme.Items(index).Line;
}

void TForm1::StopActionExecute() {
    Logo().Stop();
}

void TForm1::RunActionUpdate() {
    RunAction->setEnabled(Logo().Stopped());
}

void TForm1::StopActionUpdate() {
    StopAction->setEnabled(!Logo().Stopped());
}

// A speed entry chosen: its speed, with animation exactly below 1000.
void TForm1::Action4Execute(QAction* sender) {
    const int speed = sender->data().toInt();
    // The mode is set before the speed as well as after it: writing the speed notifies, and
    // the update rules that run then must already see the chosen mode.
    Logo().SetAnimation(speed < 1000);
    Logo().SetSpeed(speed);
    Logo().SetAnimation(Logo().Speed() < 1000);
    for (QAction* action : SpeedActions())
        Action4Update(action);
}

// With animation off the speed is 1000, so "Без анимации" is the checked entry.
void TForm1::Action4Update(QAction* sender) {
    if (!Logo().Animation() && Logo().Speed() != 1000)
        Logo().SetSpeed(1000);
    sender->setChecked(Logo().Speed() == sender->data().toInt());
}

void TForm1::ShowLogoExecute() {
    Logo().SetShowLogo(!Logo().ShowLogo());
    logoView_->update();
    ShowLogoUpdate();
}

void TForm1::ShowLogoUpdate() {
    ShowLogo->setChecked(Logo().ShowLogo());
}

} // namespace kvirta
