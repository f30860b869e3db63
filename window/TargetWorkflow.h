// The target of an exercise in the main window: opening it (a target file, or a program drawn
// silently), saving the current drawing as one, showing it faintly under the picture with the
// task's text above the editor, and comparing every run's picture with it.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "DrawingComparison.h"
#include "TargetDrawing.h"

class QFrame;
class QLabel;
class QScrollArea;

namespace kvirta {

class MainWindow;

/// "Открыть образец...", "Сохранить как образец...", "Закрыть образец" and what the window
/// shows of a target. The target stays with the window until it is closed: a new or opened
/// program keeps it. Drawing a program target and comparing run on worker threads, so that the
/// window answers meanwhile; a program target's run is given up after kProgramSeconds.
class TargetWorkflow : public QObject {
    Q_OBJECT

public:
    /// A program opened as a target that has not finished drawing by then is refused.
    static constexpr double kProgramSeconds = 5;
    /// Drawings with more segments than this are not compared (a target has at most
    /// kMaxTargetSegments).
    static constexpr std::size_t kMaxComparedSegments = 2'000'000;

    /// Asks for the task's text, starting from `initial`: the text, or nothing when cancelled.
    using TaskTextHook = std::function<std::optional<QString>(const QString& initial)>;

    explicit TargetWorkflow(MainWindow& window);
    ~TargetWorkflow() override;

    bool HasTarget() const { return target_ != nullptr; }
    /// The target as opened; null when there is none.
    const TargetDrawing* Target() const { return target_.get(); }
    /// The file the target came from.
    const QString& TargetFile() const { return targetFile_; }
    /// True while a program opened as a target is being drawn.
    bool Loading() const { return loadJob_ != 0; }
    /// True while a run's picture is being compared with the target.
    bool Comparing() const { return compareJob_ != 0; }
    /// The last comparison with the target; null before the first, and after a new run began.
    const DrawingComparison* Comparison() const { return comparison_.get(); }
    /// The verdict as the status bar shows it; empty when there is none.
    QString VerdictText() const;

    /// The open dialog, then OpenFile.
    void Open();
    /// Opens `path` as the target: a target file, or a program that is drawn to get its
    /// picture. A file that cannot be used is said so and changes nothing.
    void OpenFile(const QString& path);
    /// Whether `path` is read as a target file rather than as a program: its first line names
    /// the format, or its name ends with ".kvtarget". A file that cannot be read is one only by
    /// its name (the reader of the other kind then says why it cannot be read).
    static bool IsTargetFile(const QString& path);
    /// Asks for a name and the task's text, then SaveFile. True when the file was written.
    bool SaveAs();
    /// Writes the current drawing with `task` as a target file. True when it was written.
    bool SaveFile(const QString& path, const QString& task);
    /// Forgets the target: the faint picture, the task and the verdict go.
    void Close();

    /// Replaces the task text dialog (tests answer it); an empty hook restores it.
    void SetTaskTextHook(TaskTextHook hook) { taskHook_ = std::move(hook); }
    /// Sets every text again in the interface's language.
    void SetTexts();

signals:
    /// A target was opened or closed.
    void TargetChanged();
    /// A comparison has ended and its verdict is shown.
    void Compared();

private:
    struct Job;

    void CreateWidgets();
    void SetTarget(std::shared_ptr<const TargetDrawing> drawing, const QString& file);
    void Refuse(const QString& file, const QString& reason);
    void LoadProgram(const QString& path, const QByteArray& bytes);
    struct Drawn;
    void ProgramDrawn(std::uint64_t id, std::shared_ptr<Drawn> drawn);
    void StartComparison();
    void ComparisonDone(std::uint64_t id, std::shared_ptr<const DrawingComparison> result);
    void ClearComparison();
    void ShowTarget();
    void ShowVerdict();
    void UpdateLayer();
    std::uint64_t StartJob(std::function<void(Job&)> work);
    void EndJob(std::uint64_t id);
    void CancelJob(std::uint64_t id);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FitTaskArea();

    MainWindow& window_;
    std::shared_ptr<const TargetDrawing> target_;
    QString targetFile_;
    std::shared_ptr<const DrawingComparison> comparison_;
    // What the picture's layer shows: the target, and the comparison whose marks it draws.
    std::shared_ptr<const TargetDrawing> layerTarget_;
    std::shared_ptr<const DrawingComparison> layerMarks_;
    QString tooLarge_; // why the last picture was not compared, when it was not
    TaskTextHook taskHook_;
    // The task text of a save that was refused, offered again by the next one.
    QString refusedTask_;

    std::list<std::unique_ptr<Job>> jobs_;
    std::uint64_t nextJob_ = 0;
    std::uint64_t loadJob_ = 0;    // the program target being drawn; 0 for none
    std::uint64_t compareJob_ = 0; // the comparison going on; 0 for none

    QFrame* panel_ = nullptr;
    QLabel* title_ = nullptr;
    QScrollArea* taskArea_ = nullptr;
    QLabel* task_ = nullptr;
    QLabel* verdict_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace kvirta
