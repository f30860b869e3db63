// The run workflow of the main window: compile the editor's text, list the diagnostics, run
// the commands on the turtle, follow the run in the status bar and the editor, stop it.
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <string>

class QEventLoop;
class QListWidgetItem;
class QMenu;

namespace kvirta {

class MainWindow;
class TLogo;
class TLogoCompiler;
struct CompileResult;

/// Start, Stop, Step and Pause of the main window, and what the window shows of a run. A run
/// is idle, running or paused; a paused run waits before a command, whose line is marked.
class RunWorkflow : public QObject {
    Q_OBJECT

public:
    /// The editor's line markers.
    enum Marker {
        /// The line of the fatal diagnostic, until the text is edited.
        kFatalMarker = 1,
        /// The line of the command being executed, during an animated run, and the line of the
        /// command a paused run waits before: the line's background...
        kRunningMarker = 2,
        /// An arrow in the margin beside the running line: its colour is not all that tells it.
        kRunningArrowMarker = 3,
        kMarkerCount
    };
    /// While a run without animation goes on, the status bar and the event queue are served
    /// at most this often.
    static constexpr std::chrono::milliseconds kPumpInterval{15};
    /// ... and the clock is read only every this many commands: reading it costs as much as
    /// executing a command that does not draw.
    static constexpr int kCommandsPerClockRead = 64;

    /// Defines the markers in the window's editor and follows the window's turtle.
    /// The background of the running line: a light yellow, or on a palette whose text would
    /// not read on it, a shade between its text and its base.
    static QColor RunningLineColour(const QPalette& palette);

    explicit RunWorkflow(MainWindow& window);

    /// Start: compile the editor's text, then run it when the compiler accepted it; paused
    /// before its first command when `paused`. Refused while a run goes on or a compilation
    /// still delivers its lines.
    void Start(bool paused = false);
    /// Stop: the run ends after the command in progress (for a paused run, after the command
    /// it waits before).
    void Stop();
    /// Step: a paused run executes one command and pauses again; a running one pauses before
    /// its next command; when idle, a run starts paused before its first command.
    void Step();
    /// Pause before the next command, or, when paused, go on.
    void PauseOrContinue();
    /// A paused run goes on.
    void Continue();

    bool IsPaused() const { return pauseLoop_ != nullptr; }
    /// True while a compilation delivers its lines.
    bool IsCompiling() const { return compiling_; }

    /// Puts `marker` on the editor's line `line` (counted from 1), taking it from the line that
    /// had it; 0 removes it. The running line's arrow goes with kRunningMarker.
    void ShowMarker(Marker marker, int line);

    /// After the turtle was reset by something other than a run (a new or opened program): the
    /// messages and the fatal diagnostic's marker go, and the status bar shows the turtle's
    /// position and no command.
    void ClearTraces();

    /// A diagnostic chosen in the message list: the caret goes to its line. The offer under
    /// a diagnostic to switch to exam notation switches and runs instead.
    void GoToMessage(QListWidgetItem* item);
    /// A click on the offer to switch to exam notation: switches it on and runs the program.
    /// Other items are left alone.
    void TakeExamOffer(QListWidgetItem* item);
    /// Shows the listed diagnostics again in the interface's language (each item keeps the
    /// compiler's own line).
    void SetMessageTexts();
    /// A click on a diagnostic's item: on the hint under its line, the caret goes to the
    /// place the hint names (the word, selected).
    void GoToHint(QListWidgetItem* item);
    /// Where the link after the hint of `item` stands in the message list's viewport (it
    /// shows the hint's help section); empty for an item without one.
    QRect HintLinkRect(QListWidgetItem* item) const;
    /// The section of the help page of common mistakes that explains the hint of `item`
    /// ("hints.html#typo"); empty for an item without a hint.
    static QString HintHelpTarget(const QListWidgetItem* item);
    /// Shows that section in the help window; nothing for an item without a hint.
    void ShowHintHelp(QListWidgetItem* item);
    /// The menu of the message list at `item`: the help on its hint. Null when it offers
    /// nothing there. The caller owns it.
    QMenu* MessageMenu(QListWidgetItem* item);
    /// The editor's indicator that underlines the words the hints name.
    static constexpr int kHintIndicator = 9;

protected:
    /// Notes where the message list was last pressed, for GoToHint.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// Start or Step is about to compile the editor's text.
    void Starting();
    /// A run has paused before the command at `index`, whose line is `line`.
    void Paused(int index, int line);
    /// The compiler accepted the program and the turtle is about to start afresh.
    void RunBegun();
    /// A run has ended (finished, stopped or by a run-time error); its picture is complete.
    void RunEnded();
    /// The turtle was reset by something other than a run (ClearTraces).
    void TracesCleared();

private:
    void CompilerMessage(const std::string& line, int sourceLine, int column);
    /// Returns the line that the hint of the last diagnostic points at in the program (that
    /// of its directive for a place in an included file); 0 when there is none.
    int ShowHints(const TLogoCompiler& compiler, const CompileResult& result, bool exam);
    void ClearHintIndicators();
    void Notify(TLogo& logo);
    void PauseBefore(TLogo& logo);
    bool AnimatedPumpDue();
    void ShowPosition(const TLogo& logo);
    void ShowCommand(const TLogo& logo, int index);

    MainWindow& window_;
    QPoint lastPress_;       // in the message list's viewport
    bool compiling_ = false;
    int markerLines_[kMarkerCount] = {};
    int markerHandles_[kMarkerCount] = {-1, -1, -1, -1};
    bool pauseRequested_ = false; // the run pauses before its next command
    QEventLoop* pauseLoop_ = nullptr; // the pause in progress, if any
    int notifyDepth_ = 0;             // notifications in progress, one inside another

    // Pacing of the status bar during a run without animation.
    bool wasRunning_ = false;
    bool statusPending_ = false;
    bool pausedSinceNotify_ = false; // a pause of the animated run served the window
    int notifiedIndex_ = 0;
    std::chrono::steady_clock::time_point nextPump_{};
};

} // namespace kvirta
