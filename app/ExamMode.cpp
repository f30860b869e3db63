// Exam notation in the main window: the switch, its note in the status bar and the panel.
#include "ExamMode.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>

#include "ExamCount.h"
#include "MainWindow.h"
#include "Settings.h"
#include "ViewWorkflow.h"
#include "UserTexts.h"

namespace kvirta {

// Builds a two-column table inside a dock on the right and a permanent note in the status bar.
// ShowState shows or hides both together. The start state is read from the settings: only "1"
// turns it on, and with no settings it stays off.
ExamMode::ExamMode(MainWindow& window) : QObject(&window), window_(window) {
    // Created without a parent; setWidget below makes the dock its owner.
    table_ = new QTableWidget(0, 2);
    table_->setObjectName(QStringLiteral("CountTable"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(true);

    panel_ = new QDockWidget(tr("Подсчёт"), &window);
    panel_->setObjectName(QStringLiteral("CountPanel"));
    panel_->setWidget(table_);
    window.addDockWidget(Qt::RightDockWidgetArea, panel_);

    note_ = new QLabel(tr("Запись задач ЕГЭ"));
    note_->setObjectName(QStringLiteral("ExamNote"));
    window.statusBar()->addPermanentWidget(note_);

    if (Settings* settings = window.IniFile())
        on_ = settings->ReadSetting(kExamNotation) == QLatin1String("1");
    ShowState();
}

// Shows the new state and the grid first, then saves it. A failed save is reported, but the window
// keeps the new state, and the actions are updated either way.
void ExamMode::SetOn(bool on) {
    on_ = on;
    ShowState();
    window_.View().ShowExamGrid(on_);
    if (Settings* settings = window_.IniFile()) {
        try {
            settings->WriteSetting(kExamNotation, on ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const UserError& error) {
            window_.ShowErrorMessage(error.Text());
        }
    }
    window_.UpdateActions();
}

void ExamMode::ShowState() {
    panel_->setVisible(on_);
    note_->setVisible(on_);
}

void ExamMode::ShowCounts(const TLogoCommands& commands) {
    const TExamCountResult result = CountExamFigures(commands);
    table_->clearContents();
    // A failed count shows one row whose text spans both columns.
    if (!result.Ok) {
        table_->setRowCount(1);
        table_->setItem(0, 0, new QTableWidgetItem(QString::fromStdString(result.Error)));
        table_->setSpan(0, 0, 1, 2);
        return;
    }
    // Clears the span a previous error row left, so it cannot merge the first result row.
    table_->clearSpans();
    const std::vector<TExamCountLine> lines = ExamCountLines(result.Counts);
    table_->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(lines[row].Label)));
        table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(lines[row].Value)));
    }
}

} // namespace kvirta
