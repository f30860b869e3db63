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
#include "UserTexts.h"
#include "ViewWorkflow.h"

namespace kvirta {

namespace {

// The labels of the counts, as the counting gives them (its command-line text is Russian
// whatever the language), so that the panel can show them translated.
[[maybe_unused]] constexpr const char* kCountLabels[] = {
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Фигур"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек внутри (не на линиях)"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек внутри или на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек на линиях"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Площадь"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Периметр"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: точек внутри (не на линиях)"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: точек на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: точек внутри или на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: площадь"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: периметр"),
};

} // namespace

ExamMode::ExamMode(MainWindow& window) : QObject(&window), window_(window) {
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
    const ExamCountResult result = CountExamFigures(commands);
    error_ = result.Ok ? std::string() : result.Error;
    lines_ = result.Ok ? ExamCountLines(result.Counts) : std::vector<ExamCountLine>();
    ShowLines();
}

void ExamMode::ShowLines() {
    table_->clearContents();
    if (!error_.empty()) {
        table_->setRowCount(1);
        table_->setItem(0, 0, new QTableWidgetItem(QString::fromStdString(error_)));
        table_->setSpan(0, 0, 1, 2);
        return;
    }
    table_->clearSpans();
    table_->setRowCount(static_cast<int>(lines_.size()));
    for (int row = 0; row < static_cast<int>(lines_.size()); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(tr(lines_[row].Label.c_str())));
        table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(lines_[row].Value)));
    }
}

void ExamMode::SetTexts() {
    panel_->setWindowTitle(tr("Подсчёт"));
    note_->setText(tr("Запись задач ЕГЭ"));
    ShowLines();
}

} // namespace kvirta
