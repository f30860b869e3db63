// Exam notation in the main window: the "Запись задач ЕГЭ" switch (remembered in the settings
// file, shown in the status bar) and the "Подсчёт" panel with the counts of the last run.
#pragma once

#include <string>
#include <vector>

#include <QObject>

#include "ExamCount.h"

class QDockWidget;
class QLabel;
class QTableWidget;

namespace kvirta {

class MainWindow;

/// Whether the window reads programs in exam notation, and the panel of counts.
class ExamMode : public QObject {
    Q_OBJECT

public:
    /// Adds the panel (hidden while exam notation is off) and the status bar's note to the
    /// window, and takes the switch from the settings file.
    explicit ExamMode(MainWindow& window);

    bool On() const { return on_; }
    /// Switches exam notation on or off and writes it to the settings file (a failed write is
    /// said in a message box; the switch stays as chosen).
    void SetOn(bool on);
    void Switch() { SetOn(!on_); }

    /// After a run in exam notation: counts what the commands draw and shows it.
    void ShowCounts(const TLogoCommands& commands);
    /// Sets the panel's and the note's texts again in the interface's language.
    void SetTexts();

    QDockWidget* Panel() const { return panel_; }
    QTableWidget* Table() const { return table_; }
    QLabel* StatusNote() const { return note_; }

private:
    void ShowState();
    void ShowLines();

    MainWindow& window_;
    bool on_ = false;
    QDockWidget* panel_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* note_ = nullptr;
    // What the panel shows: the counts' lines, or why there are none.
    std::vector<ExamCountLine> lines_;
    std::string error_;
};

} // namespace kvirta
