// The main window, offscreen, in broken surroundings: a settings file that cannot be written,
// a missing data folder and a missing help folder. The window starts, and every action either
// works or says why it cannot.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <Qsci/qsciscintilla.h>

#include <functional>
#include <memory>
#include <ostream>

#include "AboutDialog.h"
#include "AppPaths.h"
#include "CompletionPopup.h"
#include "Cp1251.h"
#include "FileWorkflow.h"
#include "HelpWindow.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "RunProgram.h"
#include "Settings.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

using testing_support::U;

void Put(const QString& path, const char* utf8) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(Utf8ToCp1251(utf8).c_str());
}

class WindowFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir_.isValid());
    }

    void TearDown() override {
        form_.reset();
        SetApplicationDir(QString());
    }

    // A shown, active window whose message boxes are recorded and answered Ok; it must ask
    // no question and show no file dialog.
    void ShowWindow(const QString& appDir) {
        SetApplicationDir(appDir);
        form_ = std::make_unique<MainWindow>();
        form_->SetMessageHook(answers_.Hook());
        form_->Files().SetDialogHook([](FileWorkflow::DialogKind, const QString&) {
            ADD_FAILURE() << "unexpected file dialog";
            return QString();
        });
        form_->resize(1000, 700);
        form_->FieldView()->setFixedSize(509, 384);
        testing_support::ShowActive(*form_);
    }

    void Type(const char* program) { form_->SetEditorLines(U(program).split('\n')); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form_->Editor(), static_cast<Qt::Key>(key), modifiers);
    }
    QStringList Listed() const {
        QStringList lines;
        for (int i = 0; i < form_->MessageList()->count(); ++i)
            lines << form_->MessageList()->item(i)->text();
        return lines;
    }

    // The messages shown, in order: every one an error (a question would be a failure).
    const QStringList& Messages() const { return answers_.Texts(); }

    QTemporaryDir dir_;
    std::unique_ptr<MainWindow> form_;
    testing_support::MessageAnswers answers_;
};

// The settings file is beside the executable, so a copy of this executable in a folder of its
// own runs the case, with a folder standing where its settings file should be: it cannot be
// read, so it is never written, not even as root, and no other test shares the file.
TEST_F(WindowFaultsTest, UnwritableSettingsAreReportedAndTheDefaultsServeFromMemory) {
    if (!testing_support::InTestChild()) {
        QTemporaryDir copyDir(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/WindowFaults-XXXXXX"));
        ASSERT_TRUE(copyDir.isValid());
        const QString copy = copyDir.filePath(QStringLiteral("WindowFaults_test"));
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        ASSERT_TRUE(QDir().mkdir(copy + QStringLiteral(".ini")));
        // A portable copy, which keeps its settings beside it: a data file is there too.
        QFile license(copyDir.filePath(QStringLiteral("License.txt")));
        ASSERT_TRUE(license.open(QIODevice::WriteOnly));
        license.close();

        testing_support::RunSettings settings;
        settings.Environment = {{"QT_QPA_PLATFORM", "offscreen"}};
        testing_support::RunCurrentTestInChild(copy.toStdString(), settings);
        return;
    }

    const QString settingsPath = QCoreApplication::applicationFilePath() + QStringLiteral(".ini");
    ASSERT_TRUE(QFileInfo(settingsPath).isDir());
    Put(dir_.filePath(QStringLiteral("Default.logo")), "опустить перо\r\nвперед 10");
    Put(dir_.filePath(QStringLiteral("AutoComplete.lst")), "[вп | вперед]\r\nвперед |;\r\n");
    ShowWindow(dir_.path());

    EXPECT_EQ(form_->IniFile()->Path(), settingsPath);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Unable to read ") + settingsPath});
    // Everything is there: the turtle, the highlighter, the template loaded by New.
    ASSERT_NE(form_->FieldView(), nullptr);
    EXPECT_NE(form_->Editor()->lexer(), nullptr);
    EXPECT_EQ(form_->EditorLines(), QStringList({U("опустить перо"), U("вперед 10")}));
    for (int index = 0; index < kSettingCount; ++index)
        EXPECT_EQ(form_->IniFile()->ReadSetting(index), SettingDefault(index)) << index;

    // The abbreviations work: Ctrl+J expands "вп".
    Type("вп");
    form_->Editor()->setCursorPosition(0, 2);
    Key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(form_->EditorLines(), QStringList{U("вперед ;")});

    // New again (nothing to save) still reads the template named by the default held in memory.
    Type("");
    form_->Action(ActionId::New)->trigger();
    EXPECT_EQ(form_->EditorLines(), QStringList({U("опустить перо"), U("вперед 10")}));
    EXPECT_EQ(Messages().size(), 1);
}

// No data folder: an empty one, or none at all.
TEST_F(WindowFaultsTest, WithoutTheDataFilesTheWindowStartsAndRuns) {
    const QString folders[] = {dir_.path(), dir_.filePath(QStringLiteral("none"))};
    for (const QString& appDir : folders) {
        SCOPED_TRACE(appDir.toStdString());
        answers_.Clear();
        ShowWindow(appDir);

        // New empties the editor: there is no template.
        Type("вперед 5");
        form_->Action(ActionId::New)->trigger();
        EXPECT_EQ(form_->EditorLines(), QStringList{QString()});

        // F9 runs and draws.
        Type("опустить перо\nвперед 100");
        Key(Qt::Key_F9);
        EXPECT_TRUE(form_->Logo().Stopped());
        EXPECT_EQ(form_->StatusText(MainWindow::kPositionPanel), QStringLiteral("X = 0, Y = 100"));

        // Ctrl+Space with no list file and no subroutines opens nothing; Ctrl+J expands
        // nothing.
        Type("вп");
        form_->Editor()->setCursorPosition(0, 2);
        Key(Qt::Key_Space, Qt::ControlModifier);
        auto* popup = form_->Editor()->findChild<CompletionPopup*>();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->IsOpen());
        Key(Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(form_->EditorLines(), QStringList{U("вп")});

        // An untitled program's include is looked for in the missing Include folder.
        Type("#подключить \"x.logo\"\nвперед 10");
        Key(Qt::Key_F9);
        EXPECT_EQ(Listed(), QStringList{U("ФАТАЛЬНАЯ ОШИБКА: #подключть \"") + appDir +
                                        U("/Include/x.logo\". Указаынный файл не найден.")});
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        form_.reset();
    }
}

// No help folder: every way to the help shows the window with a message naming the folder;
// the About dialog's licence button asks the desktop for the missing file and goes on.
TEST_F(WindowFaultsTest, WithoutTheHelpFolderTheHelpSaysSo) {
    ShowWindow(dir_.path());
    const QString expected = U("Справка не найдена: ") + dir_.filePath(QStringLiteral("Help"));
    EXPECT_EQ(HelpWindow::NotFoundText(dir_.filePath(QStringLiteral("Help"))), expected);

    struct Way {
        const char* Name;
        std::function<void()> Ask;
    };
    const Way ways[] = {
        {"Справка", [this] { form_->Action(ActionId::HelpContents)->trigger(); }},
        {"Пользовательское соглашение...", [this] { form_->Action(ActionId::Licence)->trigger(); }},
        {"F1", [this] { Key(Qt::Key_F1); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        HelpWindow& help = SharedHelpWindow();
        help.Browser()->clear();
        help.hide();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        way.Ask();
        QCoreApplication::processEvents();
        EXPECT_TRUE(help.isVisible());
        EXPECT_EQ(help.Browser()->toPlainText(), expected);
    }

    // A missing licence file is said to be missing instead of being handed to the desktop
    // (requests are recorded here by a browser's setSource).
    QTextBrowser requests;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &requests, "setSource");
    const QString licencePath = dir_.filePath(QStringLiteral("License.txt"));
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "licence present" : "licence missing");
        if (present) {
            QFile file(licencePath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        AboutDialog about(form_.get());
        auto* licence = about.findChild<QPushButton*>(QStringLiteral("Button4"));
        ASSERT_NE(licence, nullptr);
        licence->click();
        auto* box = about.findChild<QMessageBox*>(QStringLiteral("MissingLicenceBox"));
        EXPECT_EQ(box != nullptr, !present);
        if (box) {
            EXPECT_EQ(box->text(), QStringLiteral("Файл лицензии не найден: ") + licencePath);
            EXPECT_TRUE(requests.source().isEmpty());
        } else {
            EXPECT_EQ(requests.source(), QUrl::fromLocalFile(licencePath));
        }
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

} // namespace
} // namespace kvirta
