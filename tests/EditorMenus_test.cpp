// The menus that list what changes while the window runs, offscreen: "Шаблоны" inserting a
// template as Ctrl+J would, "Примеры" listing the shipped examples by title and opening a copy
// that Save keeps elsewhere, and "Недавние файлы" keeping the ten files opened last.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "AppPaths.h"
#include "Cp1251.h"
#include "EditorMenus.h"
#include "ExamMode.h"
#include "ExampleList.h"
#include "FileWorkflow.h"
#include "MainWindow.h"
#include "RecentFiles.h"
#include "Settings.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

using testing_support::U;
using Button = QMessageBox::StandardButton;

// The entries of a menu: their texts, "-" for a separator.
QStringList Texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

class EditorMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir_.isValid());
        SetApplicationDir(dir_.path());
        Settings::SetLocationOverride(dir_.filePath(QStringLiteral("kvirta.ini")));
        // The user's folders: a home of the test's own, without the desktop's folder names.
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("home/.config")));
        qputenv("HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home"))));
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(dir_.filePath(QStringLiteral("home/.config"))));
        Put("AutoComplete.lst", "[вперед | вперед расстояние]\r\nвперед |;\r\n\r\n"
                                "[цикл | цикл количество ... конец цикла]\r\nцикл |\r\n"
                                "конец цикла;\r\n\r\n[пп |]\r\nподпрограмма |\r\nконец пп\r\n");
    }
    void TearDown() override {
        form_.reset();
        SetApplicationDir(QString());
        Settings::SetLocationOverride(QString());
        qputenv("HOME", oldHome_);
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    // A file of the application folder, written in Windows-1251.
    void Put(const char* name, const char* utf8) {
        const QString path = dir_.filePath(U(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Utf8ToCp1251(utf8).c_str());
    }

    void ShowWindow() {
        form_ = std::make_unique<MainWindow>();
        form_->SetMessageHook(answers_.Hook());
        form_->Files().SetDialogHook([this](FileWorkflow::DialogKind, const QString& initial) {
            dialogNames_ << initial;
            return QString();
        });
        form_->resize(1000, 700);
        testing_support::ShowActive(*form_);
    }

    QMenu* Menu(const char* name) const {
        auto* menu = form_->findChild<QMenu*>(QLatin1String(name));
        EXPECT_NE(menu, nullptr) << name;
        return menu;
    }

    // Opens a menu as the menu bar does, so that it fills itself.
    QMenu* Opened(const char* name) const {
        QMenu* menu = Menu(name);
        emit menu->aboutToShow();
        return menu;
    }

    QTemporaryDir dir_;
    QByteArray oldHome_;
    QByteArray oldConfig_;
    std::unique_ptr<MainWindow> form_;
    testing_support::MessageAnswers answers_;
    QStringList dialogNames_;
};

TEST_F(EditorMenusTest, TemplatesMenuListsEveryTemplateAndInsertsItAtTheCaret) {
    ShowWindow();
    QMenu* menu = Opened("TemplatesMenu");
    EXPECT_EQ(Texts(menu), (QStringList{U("вперед расстояние\tвперед"),
                                        U("цикл количество ... конец цикла\tцикл"), U("пп\tпп")}));

    // Behind four blanks: the later lines indented as far, the caret where "|" stood.
    form_->SetEditorLines({U("налево 90"), U("    ")});
    form_->Editor()->setCursorPosition(1, 4);
    menu->actions()[1]->trigger();
    EXPECT_EQ(form_->Editor()->text(), U("налево 90\n    цикл \n    конец цикла;"));
    int line = 0;
    int index = 0;
    form_->Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 9);
    EXPECT_TRUE(form_->Editor()->hasFocus());
    // In place of the selection, and one step of undo.
    form_->Editor()->setSelection(0, 0, 0, 6);
    menu->actions()[0]->trigger();
    EXPECT_EQ(form_->Editor()->text().section('\n', 0, 0), U("вперед ; 90"));
    form_->Editor()->undo();
    EXPECT_EQ(form_->Editor()->text(), U("налево 90\n    цикл \n    конец цикла;"));

    // Without a template file the menu says that there is none.
    form_.reset();
    QFile::remove(dir_.filePath(QStringLiteral("AutoComplete.lst")));
    ShowWindow();
    menu = Opened("TemplatesMenu");
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), U("Шаблонов нет"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

TEST_F(EditorMenusTest, ExamplesAreListedByTitleAndOpenAsAnUntitledCopy) {
    Put("examples/square.logo", "{ Квадрат.\n\n  Четыре стороны. }\nопустить перо\nвперед 100");
    Put("examples/bare.logo", "вперед 10");
    Put("examples/rhombus.logo",
        "{ Запись задач ЕГЭ }\n{ Задача ЕГЭ: ромб }\nПовтори 4 [Вперёд 1]");
    Put("examples/flower.logo", "\n\n{ Цветок { из квадратов } }\nвперед 1");
    Put("examples/notes.txt", "{ Не программа }");
    ShowWindow();
    QMenu* menu = Opened("ExamplesMenu");
    // Ordinary programs by title, a line, the exam tasks; the name stands for a missing title.
    EXPECT_EQ(Texts(menu), (QStringList{U("bare"), U("Квадрат"), U("Цветок { из квадратов }"),
                                        U("-"), U("Задача ЕГЭ: ромб")}));

    // An example opens as an untitled program with its text, unmodified.
    const QString square = dir_.filePath(QStringLiteral("examples/square.logo"));
    const QByteArray shipped = [&] {
        QFile file(square);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    menu->actions()[1]->trigger();
    EXPECT_EQ(form_->EditorLines().first(), U("{ Квадрат."));
    EXPECT_TRUE(form_->FileName().isEmpty());
    EXPECT_FALSE(form_->IsModified());
    // Save asks where to keep it, proposing its name in the home folder (there is no
    // documents folder); cancelled, nothing is written, and the shipped file stays as it was.
    form_->Editor()->append(U("\nналево 90"));
    form_->Action(ActionId::Save)->trigger();
    ASSERT_EQ(dialogNames_.size(), 1);
    EXPECT_EQ(dialogNames_[0], dir_.filePath(QStringLiteral("home/square.logo")));
    QFile file(square);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), shipped);
    // Examples are not remembered among the recent files.
    EXPECT_TRUE(ReadRecentFiles(*form_->IniFile()).isEmpty());

    // Unsaved typing is asked about first: Cancel keeps it.
    answers_.Queue(Button::Cancel);
    menu = Opened("ExamplesMenu");
    menu->actions()[0]->trigger();
    EXPECT_EQ(answers_.Texts().size(), 1);
    EXPECT_TRUE(form_->IsModified());
    EXPECT_EQ(form_->EditorLines().last(), U("налево 90"));

    // An exam task switches the notation on, as opening it would; with a documents folder, the
    // proposal goes there.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("home/Documents")));
    answers_.Queue(Button::Discard);
    menu->actions()[4]->trigger();
    EXPECT_TRUE(form_->Exam().On());
    EXPECT_EQ(form_->Files().ProposedName(),
              dir_.filePath(QStringLiteral("home/Documents/rhombus.logo")));

    // No examples folder: the menu says so.
    QDir(dir_.filePath(QStringLiteral("examples"))).removeRecursively();
    menu = Opened("ExamplesMenu");
    EXPECT_EQ(Texts(menu), QStringList{U("Примеров нет")});
}

TEST_F(EditorMenusTest, RecentFilesKeepTheTenLastAndDropAMissingOneWithANote) {
    ShowWindow();
    EXPECT_EQ(Texts(Opened("RecentMenu")), QStringList{U("Список пуст")});
    QStringList paths;
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("work/программа%1.logo").arg(i);
        Put(name.toUtf8().constData(), "вперед 10");
        paths << dir_.filePath(name);
        form_->Files().OpenFile(paths.last());
    }
    // The ten last, newest first, numbered; the folder beside the name.
    QMenu* menu = Opened("RecentMenu");
    ASSERT_EQ(menu->actions().size(), 10);
    const QString folder = QDir::toNativeSeparators(dir_.filePath(QStringLiteral("work")));
    const QString shownFolder = menu->actions()[0]->text().section('\t', 1);
    if (folder.size() <= 40)
        EXPECT_EQ(shownFolder, folder);
    else
        EXPECT_EQ(shownFolder, folder.left(19) + U("…") + folder.right(19));
    EXPECT_TRUE(menu->actions()[0]->text().startsWith(U("&1 программа12.logo\t")));
    EXPECT_TRUE(menu->actions()[9]->text().startsWith(U("1&0 программа3.logo\t")));
    EXPECT_EQ(menu->actions()[0]->toolTip(), paths[11]);

    // Kept for the next start; a file opened again comes first.
    form_.reset();
    ShowWindow();
    menu = Opened("RecentMenu");
    menu->actions()[4]->trigger();
    EXPECT_EQ(form_->FileName(), paths[7]);
    QStringList expected = paths.mid(2);
    std::reverse(expected.begin(), expected.end());
    expected.removeAll(paths[7]);
    expected.prepend(paths[7]);
    EXPECT_EQ(ReadRecentFiles(*form_->IniFile()), expected);

    // A name the settings file cannot hold whole is not remembered.
    const QStringList before = ReadRecentFiles(*form_->IniFile());
    AddRecentFile(*form_->IniFile(), dir_.filePath(QStringLiteral("two\nlines.logo")));
    EXPECT_EQ(ReadRecentFiles(*form_->IniFile()), before);

    // Saving under a new name remembers that name.
    const QString saved = dir_.filePath(QStringLiteral("work/новая.logo"));
    ASSERT_TRUE(form_->Files().SaveAsFile(saved));
    EXPECT_EQ(ReadRecentFiles(*form_->IniFile()).first(), saved);

    // A file gone from the disk is taken out when chosen, and the status bar says so.
    QFile::remove(paths[10]);
    menu = Opened("RecentMenu");
    QAction* gone = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->toolTip() == paths[10])
            gone = action;
    }
    ASSERT_NE(gone, nullptr);
    gone->trigger();
    EXPECT_EQ(form_->FileName(), saved);
    EXPECT_FALSE(ReadRecentFiles(*form_->IniFile()).contains(paths[10]));
    EXPECT_EQ(ReadRecentFiles(*form_->IniFile()).size(), 9);
    QTRY_COMPARE(form_->statusBar()->currentMessage(),
                 U("Файл «") + paths[10] + U("» не найден: он убран из списка недавних."));
    EXPECT_TRUE(answers_.Texts().isEmpty()) << answers_.Texts().join('\n').toStdString();
}

struct TitleCase {
    const char* Name;
    const char* Text;
    const char* Title;
};

TEST(ExampleTitle, IsTheFirstLineOfTheFirstCommentOrTheFileName) {
    const TitleCase cases[] = {
        {"square.logo", "{ Квадрат.\n  Четыре стороны. }\nвперед 1", "Квадрат"},
        {"one.logo", "{Одна строка}", "Одна строка"},
        {"blank.logo", "\n   \n{ После пустых строк }", "После пустых строк"},
        {"nested.logo", "{ Внешний { и вложенный } }", "Внешний { и вложенный }"},
        {"exam.logo", "{ Запись задач ЕГЭ }\n{ Задача: ромб. }", "Задача: ромб"},
        {"examonly.logo", "{ Запись задач ЕГЭ }\nвперед 1", "examonly"},
        {"command.logo", "вперед 1 { Не заголовок }", "command"},
        {"empty.logo", "{   }\nвперед 1", "empty"},
        {"unclosed.logo", "{ Без конца", "Без конца"},
        {"long.logo",
         "{ Очень длинный заголовок примера, который не поместился бы в меню целиком никак }",
         "Очень длинный заголовок примера, который не поместился бы в…"},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(ExampleTitle(U(c.Text).split('\n'), U(c.Name)), U(c.Title)) << c.Name;
}

} // namespace
} // namespace kvirta
