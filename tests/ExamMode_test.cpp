// Tests of exam notation in the main window, offscreen: the switch in menu "Запуск", its note
// in the status bar and in the settings file, the run with the exam compiler, the "Подсчёт"
// panel, the count on its worker thread (stopped, replaced, cut short by closing), the
// coloured points, the exam template and the panel's width.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "AppPaths.h"
#include "ExamMode.h"
#include "FileWorkflow.h"
#include "Language.h"
#include "Logo.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

class ExamModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(appDir_.isValid());
        SetApplicationDir(appDir_.path());
        // A settings file of this test's own: tests run side by side in separate processes.
        Settings::SetLocationOverride(appDir_.filePath(QStringLiteral("kvirta.ini")));
        // The settings file outlives each window: every test starts with the switch off.
        Open();
        form_->Exam().SetOn(false);
        Open();
    }

    void TearDown() override {
        form_->Exam().SetOn(false);
        form_.reset();
        Settings::SetLocationOverride(QString());
        SetApplicationDir(QString());
    }

    void Open() {
        form_.reset();
        form_ = std::make_unique<MainWindow>();
        form_->resize(1000, 700);
        form_->show();
        QCoreApplication::processEvents();
    }

    QAction* ExamAction() const { return form_->findChild<QAction*>(QStringLiteral("ExamAction")); }

    // Runs the program; in exam notation, waits for its count to end.
    void Run(const char* program) {
        Start(program);
        WaitForCount();
    }

    // Runs the program; its count may still go on.
    void Start(const char* program) {
        form_->SetEditorLines(QString::fromUtf8(program).split('\n'));
        form_->Running().Start();
        QCoreApplication::processEvents();
    }

    void WaitForCount() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->Exam().Counting(); }, 60000));
    }

    // The value beside `label` (rows under a heading are "Heading / label"), or "<none>".
    QString Value(const QString& label) const {
        QTableWidget* table = form_->Exam().Table();
        QString heading;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString text = table->item(row, 0) ? table->item(row, 0)->text() : QString();
            if (table->columnSpan(row, 0) == 2) {
                heading = text;
                continue;
            }
            const QString name = heading.isEmpty() ? text : heading + QStringLiteral(" / ") + text;
            if (name == label && table->item(row, 1))
                return table->item(row, 1)->text();
        }
        return QStringLiteral("<none>");
    }

    QStringList Rows() const {
        QStringList rows;
        QTableWidget* table = form_->Exam().Table();
        for (int row = 0; row < table->rowCount(); ++row) {
            QString text = table->item(row, 0) ? table->item(row, 0)->text() : QString();
            if (table->item(row, 1))
                text += QStringLiteral(": ") + table->item(row, 1)->text();
            rows << text;
        }
        return rows;
    }

    QTemporaryDir appDir_;
    std::unique_ptr<MainWindow> form_;
};

TEST_F(ExamModeTest, SwitchIsInTheRunMenuRememberedAndShown) {
    QAction* exam = ExamAction();
    ASSERT_NE(exam, nullptr);
    EXPECT_EQ(exam->text(), QStringLiteral("Запись задач ЕГЭ"));
    EXPECT_TRUE(exam->isCheckable());
    EXPECT_FALSE(exam->isChecked());
    EXPECT_FALSE(form_->Exam().Panel()->isVisible());
    EXPECT_FALSE(form_->Exam().StatusNote()->isVisible());

    exam->trigger();
    EXPECT_TRUE(exam->isChecked());
    EXPECT_TRUE(form_->Exam().Panel()->isVisible());
    EXPECT_EQ(form_->Exam().Panel()->windowTitle(), QStringLiteral("Подсчёт"));
    EXPECT_TRUE(form_->Exam().StatusNote()->isVisible());
    EXPECT_EQ(form_->Exam().StatusNote()->text(), QStringLiteral("Запись задач ЕГЭ"));
    EXPECT_EQ(form_->IniFile()->ReadSetting(kExamNotation), QStringLiteral("1"));

    // A new window takes the switch from the settings file.
    Open();
    EXPECT_TRUE(ExamAction()->isChecked());
    EXPECT_TRUE(form_->Exam().Panel()->isVisible());
    ExamAction()->trigger();
    Open();
    EXPECT_FALSE(ExamAction()->isChecked());
}

TEST_F(ExamModeTest, RunCountsTheTaskInThePanel) {
    ExamAction()->trigger();
    Run("Повтори 4 [Вперёд 10 Направо 60 Вперёд 10 Направо 120]");
    EXPECT_EQ(form_->MessageList()->count(), 0);
    EXPECT_TRUE(form_->Logo().PenDown());
    EXPECT_EQ(Value(QStringLiteral("Фигур")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Точек внутри (не на линиях)")), QStringLiteral("80"));
    EXPECT_EQ(Value(QStringLiteral("Площадь")), QStringLiteral("86,60254 (50√3)"));
    EXPECT_EQ(Value(QStringLiteral("Конец пути")), QStringLiteral("(0; 0)"));
    // The intersection's counts stand under one heading.
    EXPECT_EQ(Value(QStringLiteral("Пересечение / точек внутри (не на линиях)")),
              QStringLiteral("—"));
    const QStringList rows = Rows();

    // The panel follows the interface's language, its counts included.
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    SetLanguage(Language::English);
    QCoreApplication::processEvents();
    const QString figures = Value(QStringLiteral("Figures"));
    const QString inside = Value(QStringLiteral("Points inside (on no line)"));
    const QString path = Value(QStringLiteral("Points on the path"));
    const QString title = form_->Exam().Panel()->windowTitle();
    const QString note = form_->Exam().StatusNote()->text();
    const QString points = form_->findChild<QAction*>(QStringLiteral("ShowPointsAction"))->text();
    SetLanguage(Language::Russian);
    QCoreApplication::processEvents();
    SetApplicationDir(appDir_.path());
    EXPECT_EQ(figures, QStringLiteral("1"));
    EXPECT_EQ(inside, QStringLiteral("80"));
    EXPECT_EQ(path, Value(QStringLiteral("Точек на пути")));
    EXPECT_EQ(title, QStringLiteral("Counts"));
    EXPECT_EQ(note, QStringLiteral("Exam task notation"));
    EXPECT_EQ(points, QStringLiteral("Show points"));
    EXPECT_EQ(Rows(), rows);

    // The next run counts anew; a drawing that cannot be counted says why.
    Run("Вперёд 2000000");
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Рисунок слишком велик для подсчёта: он уходит "
                                                 "дальше 1 000 000 шагов от начала.")});
    // ... in the interface's language.
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    SetLanguage(Language::English);
    QCoreApplication::processEvents();
    const QStringList refusal = Rows();
    SetLanguage(Language::Russian);
    QCoreApplication::processEvents();
    SetApplicationDir(appDir_.path());
    EXPECT_EQ(refusal, QStringList{QStringLiteral("The drawing is too large to count: it goes "
                                                  "further than 1,000,000 steps from the start.")});
}

// A count that goes on until it is cancelled, and says how it was stopped.
struct EndlessCounter {
    std::shared_ptr<std::atomic<int>> Started = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> Cancelled = std::make_shared<std::atomic<int>>(0);

    ExamMode::Counter Counter() const {
        return [started = Started, cancelled = Cancelled](const TLogoCommands&,
                                                          const ExamCountControl& control) {
            ++*started;
            while (!control.Cancel->load())
                std::this_thread::yield();
            ++*cancelled;
            ExamCountResult result;
            result.Refusal = ExamRefusal::Cancelled;
            result.Error = ExamRefusalText(ExamRefusal::Cancelled);
            return result;
        };
    }
};

TEST_F(ExamModeTest, ACountGoesOnWhileTheWindowAnswersAndStopEndsIt) {
    ExamAction()->trigger();
    EndlessCounter endless;
    form_->Exam().SetCounter(endless.Counter());
    Start("Повтори 4 [Вперёд 10 Направо 90]");
    ASSERT_TRUE(form_->Exam().Counting());
    // The window answers: timers fire and the Stop action is live; after a while the panel
    // says that the count goes on, with a Stop button.
    EXPECT_TRUE(form_->Action(ActionId::Stop)->isEnabled());
    int turns = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&turns] { ++turns; });
    turn.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Exam().Progress()->isVisible(); }, 60000));
    EXPECT_GT(turns, 0);
    EXPECT_TRUE(form_->Exam().Counting());
    auto* stop = form_->Exam().Progress()->findChild<QToolButton*>(QStringLiteral("CountStopButton"));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->defaultAction(), form_->Action(ActionId::Stop));

    // Esc stops it: the panel says so at once and the worker ends.
    testing_support::ShowActive(*form_);
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    EXPECT_FALSE(form_->Exam().Counting());
    EXPECT_FALSE(form_->Exam().Progress()->isVisible());
    EXPECT_FALSE(form_->Action(ActionId::Stop)->isEnabled());
    EXPECT_EQ(Rows(), QStringList{QString::fromStdString(ExamRefusalText(ExamRefusal::Cancelled))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Exam().CountsEnding() == 0; }, 60000));
    EXPECT_EQ(endless.Cancelled->load(), 1);
}

TEST_F(ExamModeTest, ANewRunCancelsTheCountBeforeAndClosingCancelsTheLast) {
    ExamAction()->trigger();
    EndlessCounter endless;
    form_->Exam().SetCounter(endless.Counter());
    Start("Вперёд 10");
    ASSERT_TRUE(QTest::qWaitFor([&] { return endless.Started->load() == 1; }, 60000));
    // The second run's count replaces the first, which ends on its own.
    Start("Вперёд 20");
    EXPECT_TRUE(form_->Exam().Counting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return endless.Cancelled->load() == 1; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Exam().CountsEnding() == 0; }, 60000));
    EXPECT_TRUE(form_->Exam().Counting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return endless.Started->load() == 2; }, 60000));

    // Closing the window while it counts: the count is cancelled and waited for.
    form_->close();
    form_.reset();
    EXPECT_EQ(endless.Cancelled->load(), 2);
    Open();
}

// How late a 5 ms timer fires, at most, while it runs.
class TimerLateness {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kTick{5};

    TimerLateness() {
        Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            longest_ = std::max(longest_, now - last_ - kTick);
            last_ = now;
            ++Turns;
        });
    }
    void Start() {
        last_ = Clock::now();
        Timer.start(kTick);
    }
    long long Ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest_).count();
    }

    QTimer Timer;
    int Turns = 0;

private:
    Clock::duration longest_{};
    Clock::time_point last_;
};

// How late a timer of the window fires while a dense figure is counted, for the report, and
// the same without a count for comparison (the machine may be busy with other work). The
// count is stopped after a while, and stopping ends its thread.
TEST_F(ExamModeTest, ADenseFigureIsCountedWhileTheWindowAnswers) {
    TimerLateness idle;
    idle.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle.Turns >= 200; }, 60000));
    idle.Timer.stop();

    ExamAction()->trigger();
    Start("Повтори 1200 [Вперёд 100 Направо 163]");
    TimerLateness counting;
    counting.Start();
    // The timer goes on firing while it counts (or until it ends, if it is quick).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return counting.Turns >= 200 || !form_->Exam().Counting(); }, 60000));
    const bool stopped = form_->Exam().Counting();
    EXPECT_TRUE(!stopped || counting.Turns >= 200);
    form_->Running().Stop();
    EXPECT_FALSE(form_->Exam().Counting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Exam().CountsEnding() == 0; }, 60000));
    counting.Timer.stop();
    std::cout << "a 5 ms timer late by at most " << counting.Ms() << " ms over " << counting.Turns
              << " turns while counting (" << (stopped ? "stopped" : "ended before the stop")
              << "), " << idle.Ms() << " ms without a count\n";
    RecordProperty("late_while_counting_ms", static_cast<int>(counting.Ms()));
    RecordProperty("late_without_count_ms", static_cast<int>(idle.Ms()));
}

TEST_F(ExamModeTest, NewInExamNotationStartsFromTheExamTemplate) {
    form_->Files().New();
    EXPECT_NE(form_->EditorLines().value(0), QStringLiteral("{ Запись задач ЕГЭ }"));
    ExamAction()->trigger();
    form_->Files().New();
    const QStringList lines = form_->EditorLines();
    EXPECT_EQ(lines, ExamMode::TemplateLines());
    EXPECT_EQ(lines.value(0), QStringLiteral("{ Запись задач ЕГЭ }"));
    // The template is a task the exam notation runs and counts.
    form_->Running().Start();
    WaitForCount();
    EXPECT_EQ(form_->MessageList()->count(), 0);
    EXPECT_EQ(Value(QStringLiteral("Точек внутри (не на линиях)")), QStringLiteral("81"));
}

TEST_F(ExamModeTest, ShowPointsIsInTheViewMenuAndThePanel) {
    QAction* points = form_->findChild<QAction*>(QStringLiteral("ShowPointsAction"));
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->isCheckable());
    EXPECT_FALSE(points->isEnabled());
    ExamAction()->trigger();
    EXPECT_TRUE(points->isEnabled());
    auto* button = form_->Exam().Panel()->findChild<QToolButton*>(QStringLiteral("PointsButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), points);
    EXPECT_TRUE(form_->FieldView()->ExamLook());

    Run("Повтори 4 [Вперёд 10 Направо 90]");
    points->trigger();
    EXPECT_TRUE(points->isChecked());
    EXPECT_TRUE(form_->FieldView()->PointsShown());
    // The panel's rows of the coloured counts show the colours.
    QTableWidget* table = form_->Exam().Table();
    int marked = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        marked += table->item(row, 0) && !table->item(row, 0)->icon().isNull();
    EXPECT_EQ(marked, 2);
    points->trigger();
    EXPECT_FALSE(form_->FieldView()->PointsShown());
    ExamAction()->trigger();
    EXPECT_FALSE(form_->FieldView()->ExamLook());
}

TEST_F(ExamModeTest, ThePanelShowsEveryValueAndKeepsItsWidth) {
    ExamAction()->trigger();
    struct Case {
        int Width;
        int Height;
    };
    for (const Case c : {Case{1280, 800}, Case{800, 600}}) {
        form_->resize(c.Width, c.Height);
        QCoreApplication::processEvents();
        Run("Повтори 4 [Вперёд 10 Направо 60 Вперёд 10 Направо 120]");
        // The field keeps at least half the window's width (less its frame).
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form_->FieldView()->width() + 8 >= c.Width / 2; }, 60000))
            << c.Width << ": " << form_->FieldView()->width();
        // Every value lies whole inside the table's viewport, on one line or wrapped at its
        // spaces, without scrolling.
        QTableWidget* table = form_->Exam().Table();
        const QRect viewport = table->viewport()->rect();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (!table->item(row, 1))
                continue;
            const QRect cell = table->visualRect(table->model()->index(row, 1));
            EXPECT_TRUE(viewport.contains(cell)) << c.Width << " row " << row;
            for (const QString& word : table->item(row, 1)->text().split(QLatin1Char(' ')))
                EXPECT_GE(cell.width(), table->fontMetrics().horizontalAdvance(word))
                    << c.Width << " row " << row;
        }
    }
    // A width given to the panel is kept for the next window.
    form_->resize(1280, 800);
    QCoreApplication::processEvents();
    form_->resizeDocks({form_->Exam().Panel()}, {300}, Qt::Horizontal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Exam().Panel()->width() == 300; }, 60000));
    form_->close();
    EXPECT_EQ(form_->IniFile()->ReadSetting(kCountPanelWidth), QStringLiteral("300"));
    Open();
    form_->resize(1280, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Exam().Panel()->width() == 300; }, 60000));
    form_->IniFile()->WriteSetting(kCountPanelWidth, QString());
}

TEST_F(ExamModeTest, AFileThatSaysItsNotationOpensInItAndSavingSaysIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&dir](const char* name, const char* utf8) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString::fromUtf8(utf8).toUtf8());
        return file.fileName();
    };
    // The first line as the program reads it back.
    const auto read = [](const QString& name) { return ReadProgramFile(name).Lines.value(0); };
    // A file without the mark leaves the notation as it is.
    form_->Files().OpenFile(write("plain.logo", "Повтори 4 [Вперёд 10 Направо 90]\n"));
    EXPECT_FALSE(form_->Exam().On());
    form_->Files().OpenFile(write("task.logo", "{ запись задач егэ }\nПовтори 4 [Вперёд 10 Направо 90]\n"));
    EXPECT_TRUE(form_->Exam().On());
    EXPECT_TRUE(form_->statusBar()->currentMessage().contains(QStringLiteral("ЕГЭ")));
    Run("Повтори 4 [Вперёд 10 Направо 90]");
    EXPECT_EQ(Value(QStringLiteral("Точек внутри (не на линиях)")), QStringLiteral("81"));

    // Saved in exam notation, a program gets the mark on its first line, once.
    const QString saved = dir.filePath(QStringLiteral("saved.logo"));
    ASSERT_TRUE(form_->Files().SaveAsFile(saved));
    EXPECT_EQ(read(saved), QStringLiteral("{ Запись задач ЕГЭ }"));
    EXPECT_EQ(form_->EditorLines().value(1), QStringLiteral("Повтори 4 [Вперёд 10 Направо 90]"));
    ASSERT_TRUE(form_->Files().Save());
    EXPECT_EQ(form_->EditorLines().size(), 2);
    // Opening a marked file again, with the notation on, changes nothing.
    form_->Files().OpenFile(saved);
    EXPECT_TRUE(form_->Exam().On());
}

TEST_F(ExamModeTest, AFailedProgramOfExamNotationGetsAnOfferToSwitch) {
    // A program the ordinary notation rejects but exam notation takes: the diagnostic stays
    // and one click on the line under it switches and runs.
    Start("Повтори 4 [Вперёд 10 Направо 90]");
    QListWidget* messages = form_->MessageList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->count() >= 2; }, 60000));
    ASSERT_EQ(messages->count(), 2);
    EXPECT_EQ(messages->item(0)->text(),
              QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого "
                             "слова ВЫЗВАТЬ."));
    EXPECT_TRUE(messages->item(1)->text().startsWith(QStringLiteral("Похоже на запись задач ЕГЭ")));
    EXPECT_FALSE(form_->Exam().On());
    const QRect place = messages->visualItemRect(messages->item(1));
    QTest::mouseClick(messages->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_TRUE(form_->Exam().On());
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->count() == 0; }, 60000));
    WaitForCount();
    EXPECT_EQ(Value(QStringLiteral("Точек внутри (не на линиях)")), QStringLiteral("81"));

    // A program that fails in both notations gets no offer.
    ExamAction()->trigger();
    Start("Вперёд");
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->count() >= 1; }, 60000));
    EXPECT_EQ(messages->count(), 1);
}

TEST_F(ExamModeTest, DiagnosticsLeadToTheirLineAndColumn) {
    ExamAction()->trigger();
    Run("Вперёд 10\nПовтори 4 Вперёд 10");
    ASSERT_EQ(form_->MessageList()->count(), 1);
    QListWidgetItem* item = form_->MessageList()->item(0);
    EXPECT_EQ(item->text(), QStringLiteral("Строка 2: после «Повтори 4» ожидается «раз» или «[»."));
    form_->Running().GoToMessage(item);
    int line = 0, column = 0;
    form_->Editor()->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 10);
}

TEST_F(ExamModeTest, WithoutTheSwitchTheLanguageIsAsBefore) {
    Run("Повтори 4 [Вперёд 10 Направо 90]");
    // The diagnostic, and the offer to switch under it.
    ASSERT_EQ(form_->MessageList()->count(), 2);
    EXPECT_EQ(form_->MessageList()->item(0)->text(),
              QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого "
                             "слова ВЫЗВАТЬ."));
    EXPECT_EQ(form_->Exam().Table()->rowCount(), 0);
}

} // namespace
} // namespace kvirta
