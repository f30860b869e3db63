// Exam notation in the main window: the "Запись задач ЕГЭ" switch (remembered in the settings
// file, shown in the status bar) and the "Подсчёт" panel with the counts of the last run, made
// on a worker thread so that the window answers while a dense figure is counted.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>

#include "ExamCount.h"

class QDockWidget;
class QLabel;
class QTableWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace kvirta {

class MainWindow;

/// Whether the window reads programs in exam notation, and the panel of counts.
class ExamMode : public QObject {
    Q_OBJECT

public:
    /// The note that the count goes on comes up when it takes longer than this.
    static constexpr std::chrono::milliseconds kProgressDelay{500};
    /// The panel's width when the settings file keeps none, and the narrowest it is made.
    static constexpr int kPanelWidth = 270;
    static constexpr int kMinPanelWidth = 170;
    /// The editor is not made narrower than this to leave the field half the window.
    static constexpr int kMinEditorWidth = 160;

    /// Adds the panel (hidden while exam notation is off) and the status bar's note to the
    /// window, and takes the switch and the panel's width from the settings file.
    explicit ExamMode(MainWindow& window);
    /// Cancels the count in progress and waits for it.
    ~ExamMode() override;

    bool On() const { return on_; }
    /// Switches exam notation on or off and writes it to the settings file (a failed write is
    /// said in a message box; the switch stays as chosen).
    void SetOn(bool on);
    void Switch() { SetOn(!on_); }

    /// After a run in exam notation: counts a copy of the commands on a worker thread and
    /// shows the counts when they are there; a note says that the count goes on once it has
    /// taken kProgressDelay. A count still going on is cancelled first.
    void ShowCounts(const TLogoCommands& commands);
    /// Stop and Esc: cancels the count in progress, which ends in the background, and the
    /// panel says at once that it was stopped.
    void StopCount();
    /// Cancels the count in progress and empties the panel (a new run, a new program).
    void ClearCounts();
    /// True while a count goes on.
    bool Counting() const { return current_ != nullptr; }
    /// Counts cancelled (stopped, or replaced by a newer one) whose threads have not ended.
    std::size_t CountsEnding() const { return ending_.size(); }
    /// What counts, on the worker thread (tests give one of their own); CountExamFigures
    /// when empty.
    using Counter = std::function<ExamCountResult(const TLogoCommands&, const ExamCountControl&)>;
    void SetCounter(Counter counter) { counter_ = std::move(counter); }
    /// The window closes: the count in progress is cancelled and waited for, and the panel's
    /// width is kept in the settings file.
    void Close();

    /// "Показать точки": the counted points are coloured in the view.
    bool PointsShown() const { return pointsShown_; }
    void SetPointsShown(bool shown);

    /// A new program in exam notation: a short task with the notation's mark on its first line.
    static QStringList TemplateLines();

    /// Sets the panel's and the note's texts again in the interface's language.
    void SetTexts();

    QDockWidget* Panel() const { return panel_; }
    QTableWidget* Table() const { return table_; }
    QLabel* StatusNote() const { return note_; }
    /// The note that the count goes on, with its Stop button.
    QWidget* Progress() const { return progress_; }

signals:
    /// A count has ended: counted, refused or stopped (not when a newer one replaced it).
    void CountEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;

    void ShowState();
    void ShowLines();
    void ShowProgress();
    // `points` are the kinds of the lattice points read from the result's model, or null.
    void CountDone(const std::shared_ptr<Job>& job, const ExamCountResult& result,
                   const std::shared_ptr<const ExamRegionModel>& points);
    // Cancels the current count, which goes on ending in the background.
    void DropCurrent();
    // Joins the threads of the counts that have ended.
    void Reap();
    // Gives the panel its width, and the field at least half the window's width.
    void FitPanel();
    // Makes the editor narrower when the field has less than half the window's width.
    void FitField();
    // Gives the values the width of the widest, at most half the table's.
    void FitColumns();

    MainWindow& window_;
    bool on_ = false;
    bool pointsShown_ = false;
    QDockWidget* panel_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    QToolButton* pointsButton_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* note_ = nullptr;
    QTimer* progressTimer_ = nullptr;

    // The count in progress, and those cancelled that have not ended yet.
    std::shared_ptr<Job> current_;
    std::vector<std::shared_ptr<Job>> ending_;
    Counter counter_;

    // What the panel shows: the counts' lines, or why there are none.
    std::vector<ExamCountLine> lines_;
    ExamRefusal refusal_ = ExamRefusal::None;
    std::string error_;

    // The panel's width: as chosen (kept in the settings file), as last set here, and whether
    // the window was too narrow for it.
    int panelWidth_ = kPanelWidth;
    int keptPanelWidth_ = -1;
    int setPanelWidth_ = -1;
    bool squeezed_ = false;
};

} // namespace kvirta
