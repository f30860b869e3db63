// Tests of exam notation in the main window, offscreen: the switch in menu "Запуск", its note
// in the status bar and in the settings file, the run with the exam compiler and the
// "Подсчёт" panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "AppPaths.h"
#include "ExamMode.h"
#include "Language.h"
#include "Logo.h"
#include "MainWindow.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "TestApplication.h"

namespace kvirta {
namespace {

class ExamModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(appDir_.isValid());
        SetApplicationDir(appDir_.path());
        // The settings file outlives each window: every test starts with the switch off.
        Open();
        form_->Exam().SetOn(false);
        Open();
    }

    void TearDown() override {
        form_->Exam().SetOn(false);
        form_.reset();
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

    void Run(const char* program) {
        form_->SetEditorLines(QString::fromUtf8(program).split('\n'));
        form_->Running().Start();
        QCoreApplication::processEvents();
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
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows[0], QStringLiteral("Фигур: 1"));
    EXPECT_EQ(rows[1], QStringLiteral("Точек внутри (не на линиях): 80"));
    EXPECT_EQ(rows[6], QStringLiteral("Площадь: 86,60254 (50√3)"));
    EXPECT_EQ(rows[8], QStringLiteral("Пересечение: точек внутри (не на линиях): —"));

    // The panel follows the interface's language, its counts included.
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    SetLanguage(Language::English);
    QCoreApplication::processEvents();
    const QStringList english = Rows();
    const QString title = form_->Exam().Panel()->windowTitle();
    const QString note = form_->Exam().StatusNote()->text();
    SetLanguage(Language::Russian);
    QCoreApplication::processEvents();
    SetApplicationDir(appDir_.path());
    ASSERT_EQ(english.size(), 14);
    EXPECT_EQ(english[0], QStringLiteral("Figures: 1"));
    EXPECT_EQ(english[1], QStringLiteral("Points inside (on no line): 80"));
    EXPECT_EQ(title, QStringLiteral("Counts"));
    EXPECT_EQ(note, QStringLiteral("Exam task notation"));
    EXPECT_EQ(Rows(), rows);

    // The next run counts anew; a drawing that cannot be counted says why.
    Run("Вперёд 2000000");
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Рисунок слишком велик для подсчёта: он уходит "
                                                 "дальше 1 000 000 шагов от начала.")});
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
    ASSERT_EQ(form_->MessageList()->count(), 1);
    EXPECT_EQ(form_->MessageList()->item(0)->text(),
              QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без ключевого "
                             "слова ВЫЗВАТЬ."));
    EXPECT_EQ(form_->Exam().Table()->rowCount(), 0);
}

} // namespace
} // namespace kvirta
