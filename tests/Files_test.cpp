// Program files in the main window, offscreen, with the file dialogs and the message boxes
// answered by the test: title, New, Open, Save, Save as, Include, line ends and encodings
// through the window, the question before unsaved changes are lost, failed reads and writes,
// text that Windows-1251 cannot hold, and the command line's file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <Qsci/qsciscintilla.h>

#include <unistd.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "AppPaths.h"
#include "Cp1251.h"
#include "FileWorkflow.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "Settings.h"
#include "ProgramFile.h"
#include "RunWorkflow.h"
#include "TestApplication.h"
#include "Versions.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

using Kind = FileWorkflow::DialogKind;
using Button = QMessageBox::StandardButton;
using testing_support::U;

QByteArray Cp1251(const char* utf8) {
    return QByteArray::fromStdString(Utf8ToCp1251(utf8));
}

QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList result;
    for (const char* line : lines)
        result << U(line);
    return result;
}

const QString kPrefix = U("Исполнитель «Квирта» Версия ");
constexpr const char* kEndless = "опустить перо\nцикл 10000000\nвперед 100\nнаправо 144\n"
                                 "конец цикла";

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir_.isValid());
        SetApplicationDir(dir_.path());
        // Each case its own settings file: opening a file writes the list of recent files.
        Settings::SetLocationOverride(dir_.filePath(QStringLiteral("kvirta-test.ini")));
    }

    void TearDown() override {
        form_.reset();
        SetApplicationDir(QString());
        Settings::SetLocationOverride(QString());
        QDir::setCurrent(startDir_);
        EXPECT_TRUE(names_.empty()) << "file dialogs not shown: " << names_.size();
        EXPECT_EQ(answers_.Unasked(), 0u) << "questions not asked";
    }

    // A shown window (so it has started a new program) whose file dialogs give the queued
    // names and whose message boxes give the queued answers; an error box is answered Ok. Each
    // message notes whether a run was going on.
    void ShowWindow(const QString& startupFile = QString()) {
        form_ = std::make_unique<MainWindow>();
        form_->SetStartupFile(startupFile);
        form_->Files().SetDialogHook([this](Kind kind, const QString& initialName) {
            dialogs_.push_back(kind);
            initialNames_ << initialName;
            if (names_.empty()) {
                ADD_FAILURE() << "unexpected file dialog";
                return QString();
            }
            const QString name = names_.front();
            names_.pop_front();
            return name;
        });
        answers_.OnMessage([this] { stoppedAtMessage_ = form_->Logo().Stopped(); });
        form_->SetMessageHook(answers_.Hook());
        form_->show();
        QCoreApplication::processEvents();
    }

    QString Path(const char* name) const { return dir_.filePath(U(name)); }

    // A run of the window is going: it has drawn.
    bool Going() const { return !form_->Logo().Stopped() && form_->Logo().Trail().Count() > 0; }

    void Put(const char* name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray Get(const char* name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Opens a file through the open dialog.
    void Open(const QString& path) {
        names_.push_back(path);
        form_->Action(ActionId::Open)->trigger();
    }

    // Saves through Save, with the save dialog's name when the program is untitled.
    void Save(const QString& dialogName = QString()) {
        if (!dialogName.isNull())
            names_.push_back(dialogName);
        form_->Action(ActionId::Save)->trigger();
    }

    // An edit by the user: text added at the end.
    void Edit(const char* text = " {правка}") { form_->Editor()->append(U(text)); }

    // What the message boxes said, in order.
    const QStringList& Messages() const { return answers_.Texts(); }

    QString ShownTitle() const { return form_->windowHandle()->title(); }

    QString NamedTitle(const char* name) const {
        return kPrefix + VersionText() + U(" - [") + U(name) + U("]");
    }

    QString UntitledTitle() const { return kPrefix + VersionText() + U("- [Безымянный.logo]"); }

    QTemporaryDir dir_;
    QString startDir_ = QDir::currentPath();
    std::unique_ptr<MainWindow> form_;
    std::deque<QString> names_;
    testing_support::MessageAnswers answers_;
    std::vector<Kind> dialogs_;
    QStringList initialNames_;
    bool stoppedAtMessage_ = false;
};

TEST_F(FilesTest, TitleNamesTheProgramAndShowsUnsavedChanges) {
    ShowWindow();
    EXPECT_EQ(ShownTitle(), UntitledTitle());
    EXPECT_EQ(ShownTitle(), Title(QString()));
    EXPECT_FALSE(form_->isWindowModified());

    Put("square.logo", Cp1251("вперед 100"));
    Open(Path("square.logo"));
    EXPECT_EQ(form_->FileName(), Path("square.logo"));
    EXPECT_EQ(ShownTitle(), NamedTitle("square.logo"));
    EXPECT_FALSE(form_->IsModified());

    Edit();
    EXPECT_TRUE(form_->isWindowModified());
    EXPECT_EQ(ShownTitle(), NamedTitle("square.logo") + U("*"));
    Save();
    EXPECT_FALSE(form_->IsModified());
    EXPECT_EQ(ShownTitle(), NamedTitle("square.logo"));

    // A "[*]" in the name itself is shown as it is.
    Put("[*].logo", "");
    Open(Path("[*].logo"));
    EXPECT_EQ(ShownTitle(), NamedTitle("[*].logo"));
    EXPECT_TRUE(Messages().empty()) << Messages().join('\n').toStdString();
}

// Each file is opened, saved unchanged and compared; then edited, saved and read again.
TEST_F(FilesTest, LineEndsAndEncodingsSurviveTheWindow) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QStringList Lines;
        QByteArray Written; // saved unchanged; empty: the bytes read
        QByteArray Edited;  // after " x" was added to the last line
    };
    const Case cases[] = {
        {"crlf", Cp1251("вперед 10\r\nналево 90"), Lines({"вперед 10", "налево 90"}), "",
         Cp1251("вперед 10\r\nналево 90 x")},
        {"lf", "a\nb", Lines({"a", "b"}), "", "a\nb x"},
        {"cr", "a\rb", Lines({"a", "b"}), "", "a\rb x"},
        {"final line end", "a\nb\n", Lines({"a", "b", ""}), "", "a\nb\n x"},
        {"mixed", "a\r\nb\nc", Lines({"a", "b", "c"}), "a\r\nb\r\nc", "a\r\nb\r\nc x"},
        {"empty", "", Lines({""}), "", " x"},
        {"utf-8", U("вперед 10\nназад 5\n").toUtf8(), Lines({"вперед 10", "назад 5", ""}), "",
         U("вперед 10\nназад 5\n x").toUtf8()},
        {"utf-8 with mark", "\xEF\xBB\xBF" + U("вперед\r\n").toUtf8(), Lines({"вперед", ""}), "",
         "\xEF\xBB\xBF" + U("вперед\r\n x").toUtf8()},
    };
    ShowWindow();
    for (const Case& c : cases) {
        Put("program.logo", c.Bytes);
        Open(Path("program.logo"));
        EXPECT_EQ(form_->EditorLines(), c.Lines) << c.Name;
        Save();
        EXPECT_EQ(Get("program.logo"), c.Written.isEmpty() ? c.Bytes : c.Written) << c.Name;
        Edit(" x");
        Save();
        EXPECT_EQ(Get("program.logo"), c.Edited) << c.Name;
    }
    EXPECT_TRUE(Messages().empty()) << Messages().join('\n').toStdString();
}

TEST_F(FilesTest, NewStartsAnUntitledProgramFromTheTemplate) {
    const QByteArray templateBytes = Cp1251("{новая}\nвперед 10\n");
    Put("Default.logo", templateBytes);
    ShowWindow();
    EXPECT_EQ(form_->EditorLines(), Lines({"{новая}", "вперед 10", ""}));
    int line = -1;
    int index = -1;
    form_->Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(form_->FileName().isEmpty());
    EXPECT_FALSE(form_->IsModified());

    // Saving the untitled program asks for a name: the template's line ends are kept and
    // the program takes the name.
    Save(Path("new.logo"));
    EXPECT_EQ(dialogs_, std::vector<Kind>{Kind::SaveAs});
    EXPECT_EQ(Get("new.logo"), templateBytes);
    EXPECT_EQ(form_->FileName(), Path("new.logo"));
    EXPECT_EQ(ShownTitle(), NamedTitle("new.logo"));

    // New after a UTF-8 file without a template: Windows-1251 again, the line ends of the
    // last read kept.
    Put("utf8.logo", U("вперед 1\nвперед 2").toUtf8());
    Open(Path("utf8.logo"));
    QFile::remove(Path("Default.logo"));
    form_->Action(ActionId::Run)->trigger();
    EXPECT_FALSE(form_->Logo().Programme().Empty());
    form_->Action(ActionId::New)->trigger();
    EXPECT_TRUE(form_->Logo().Programme().Empty());
    EXPECT_EQ(form_->EditorLines(), Lines({""}));
    EXPECT_EQ(ShownTitle(), UntitledTitle());
    form_->Editor()->setText(U("назад 1\nназад 2"));
    Save(Path("again.logo"));
    EXPECT_EQ(Get("again.logo"), Cp1251("назад 1\nназад 2"));
    EXPECT_TRUE(Messages().empty()) << Messages().join('\n').toStdString();
}

TEST_F(FilesTest, SaveAsReplacesAnExistingFileWithoutAQuestion) {
    Put("a.logo", "a");
    Put("b.logo", "old b");
    ShowWindow();
    Open(Path("a.logo"));
    names_.push_back(Path("b.logo"));
    EXPECT_TRUE(form_->Files().SaveAs());
    EXPECT_EQ(Get("b.logo"), "a");
    EXPECT_EQ(form_->FileName(), Path("b.logo"));
    EXPECT_EQ(ShownTitle(), NamedTitle("b.logo"));
    // The save dialog started at the program's name; Save now writes to the new name.
    EXPECT_EQ(initialNames_.last(), Path("a.logo"));
    Edit(" c");
    Save();
    EXPECT_EQ(Get("b.logo"), "a c");
    EXPECT_EQ(Get("a.logo"), "a");

    // Cancelling the save dialog changes nothing.
    names_.push_back(QString());
    EXPECT_FALSE(form_->Files().SaveAs());
    EXPECT_EQ(form_->FileName(), Path("b.logo"));
    EXPECT_TRUE(Messages().empty()) << Messages().join('\n').toStdString();
}

TEST_F(FilesTest, TheOpenDialogStartsAtTheLastNameAndACancelChangesNothing) {
    Put("start.logo", "start");
    Put("other.logo", "other");
    QDir::setCurrent(dir_.path());
    ShowWindow(U("start.logo"));
    Open(Path("other.logo"));
    Open(Path("start.logo"));
    EXPECT_EQ(initialNames_, QStringList({Path("start.logo"), Path("other.logo")}));

    names_.push_back(QString());
    form_->Action(ActionId::Open)->trigger();
    EXPECT_EQ(form_->FileName(), Path("start.logo"));
    EXPECT_EQ(form_->EditorLines(), Lines({"start"}));
}

// The dialogs themselves: filters, options, where they start; a name typed in the open
// dialog need not exist, and one typed in the save dialog gets the extension.
TEST_F(FilesTest, TheFileDialogsCarryTheirFiltersAndOptions) {
    struct Case {
        const char* Action;
        QStringList Filters;
        QFileDialog::AcceptMode Mode;
        QString Start;     // the name selected when the dialog opens; empty: none checked
        const char* Typed; // accepted with this name; nullptr: cancelled
    };
    Put("start.logo", "start");
    const Case cases[] = {
        {"FileOpen1",
         {U("Logo file (*.logo)")},
         QFileDialog::AcceptOpen,
         Path("start.logo"),
         nullptr},
        {"FileOpen1",
         {U("Logo file (*.logo)")},
         QFileDialog::AcceptOpen,
         Path("start.logo"),
         "missing.logo"},
        {"FileSaveAs1",
         {U("Logo file (*.logo)")},
         QFileDialog::AcceptSave,
         Path("start.logo"),
         "noextension"},
        {"IncludeAction",
         {U("Файлы Квирты (*.logo)"), U("Все файлы (*)")},
         QFileDialog::AcceptOpen,
         QString(),
         nullptr},
    };
    ShowWindow(Path("start.logo"));
    form_->Files().SetDialogHook({});
    for (const Case& c : cases) {
        answers_.Clear();
        bool seen = false;
        const testing_support::ModalAnswers answer([&](QDialog& shown) {
            auto* dialog = qobject_cast<QFileDialog*>(&shown);
            if (!dialog) {
                ADD_FAILURE() << c.Action << ": not a file dialog";
                shown.reject();
                return;
            }
            seen = true;
            EXPECT_EQ(dialog->nameFilters(), c.Filters) << c.Action;
            EXPECT_EQ(dialog->acceptMode(), c.Mode) << c.Action;
            EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile) << c.Action;
            if (c.Mode == QFileDialog::AcceptSave) {
                EXPECT_EQ(dialog->defaultSuffix(), U("logo"));
                EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            }
            if (!c.Start.isEmpty()) {
                EXPECT_EQ(dialog->selectedFiles(), QStringList{c.Start}) << c.Action;
            }
            if (!c.Typed) {
                dialog->reject();
                return;
            }
            dialog->selectFile(Path(c.Typed));
            static_cast<QDialog*>(dialog)->accept();
        });
        form_->findChild<QAction*>(U(c.Action))->trigger();
        EXPECT_TRUE(seen) << c.Action;
        if (c.Mode == QFileDialog::AcceptOpen && c.Typed) {
            ASSERT_EQ(Messages().size(), 1);
            EXPECT_TRUE(Messages()[0].startsWith(U("Cannot open file \"%1\". ").arg(Path(c.Typed))))
                << Messages()[0].toStdString();
        }
    }
    // The extensionless name was saved with ".logo".
    EXPECT_EQ(Get("noextension.logo"), "start");
    EXPECT_EQ(form_->FileName(), Path("noextension.logo"));
}

TEST_F(FilesTest, TheCommandLineFileIsOpenedAtFirstShow) {
    struct Case {
        const char* Argument;
        const char* Folder; // started in this subfolder of the temporary folder
        QStringList Lines;  // empty: the file cannot be read
        const char* Name;   // the file meant, in the temporary folder
    };
    const Case cases[] = {
        {"prog.logo", "", Lines({"вперед 1", "вперед 2"}), "prog.logo"},
        {"../prog.logo", "sub", Lines({"вперед 1", "вперед 2"}), "prog.logo"},
        {"missing.logo", "", {}, "missing.logo"},
    };
    Put("prog.logo", Cp1251("вперед 1\r\nвперед 2"));
    QDir(dir_.path()).mkdir(U("sub"));
    for (const Case& c : cases) {
        answers_.Clear();
        QDir::setCurrent(dir_.filePath(U(c.Folder)));
        ShowWindow(U(c.Argument));
        // A later change of folder does not matter.
        QDir::setCurrent(startDir_);
        if (c.Lines.isEmpty()) {
            ASSERT_EQ(Messages().size(), 1) << c.Argument;
            EXPECT_TRUE(Messages()[0].startsWith(U("Cannot open file \"%1\". ").arg(Path(c.Name))))
                << Messages()[0].toStdString();
            EXPECT_TRUE(form_->FileName().isEmpty());
            EXPECT_EQ(ShownTitle(), UntitledTitle());
        } else {
            EXPECT_TRUE(Messages().empty()) << c.Argument;
            EXPECT_EQ(form_->EditorLines(), c.Lines) << c.Argument;
            EXPECT_TRUE(QFileInfo(form_->FileName()).isAbsolute()) << c.Argument;
            EXPECT_EQ(QFileInfo(form_->FileName()).canonicalFilePath(),
                      QFileInfo(Path(c.Name)).canonicalFilePath())
                << c.Argument;
            EXPECT_EQ(ShownTitle(), NamedTitle(c.Name)) << c.Argument;
        }
    }
}

TEST_F(FilesTest, IncludeInsertsTheDirectiveBelowTheCaretsLine) {
    struct Case {
        const char* Name;
        const char* Text;
        int Line, Index;       // the caret
        int SelLine, SelIndex; // the selection's other end; -1: none
        QStringList Expected;  // "D" stands for the directive
        int CaretLine, CaretIndex;
    };
    const Case cases[] = {
        {"middle", "1\n2\n3\n4\n5", 2, 1, -1, -1, Lines({"1", "2", "3", "D", "4", "5"}), 2, 1},
        {"last line", "1\n2", 1, 1, -1, -1, Lines({"1", "2", "D"}), 1, 1},
        {"empty editor", "", 0, 0, -1, -1, Lines({"D"}), 0, 0},
        {"selection", "ab\ncd\nef", 0, 1, 1, 1, Lines({"ad", "D", "ef"}), 0, 1},
        {"first line start", "1\n2", 0, 0, -1, -1, Lines({"1", "D", "2"}), 0, 0},
    };
    QDir(dir_.path()).mkdir(U("lib"));
    Put("lib/figures.logo", "");
    const QString directive = U("#подключить \"%1\"").arg(Path("lib/figures.logo"));
    ShowWindow();
    QsciScintilla* editor = form_->Editor();
    for (const Case& c : cases) {
        form_->SetEditorLines(U(c.Text).split('\n'));
        if (c.SelLine < 0)
            editor->setCursorPosition(c.Line, c.Index);
        else
            editor->setSelection(c.SelLine, c.SelIndex, c.Line, c.Index);
        names_.push_back(Path("lib/figures.logo"));
        form_->Action(ActionId::Include)->trigger();
        QStringList expected = c.Expected;
        for (QString& line : expected)
            if (line == U("D"))
                line = directive;
        EXPECT_EQ(form_->EditorLines(), expected) << c.Name;
        int line = -1;
        int index = -1;
        editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, c.CaretLine) << c.Name;
        EXPECT_EQ(index, c.CaretIndex) << c.Name;
        EXPECT_TRUE(form_->IsModified()) << c.Name;
        // One undo takes the whole insertion back.
        editor->undo();
        EXPECT_EQ(form_->EditorLines(), U(c.Text).split('\n')) << c.Name;
    }
    EXPECT_EQ(dialogs_, std::vector<Kind>(std::size(cases), Kind::Include));
    // The include dialog starts with no name.
    EXPECT_EQ(initialNames_, QStringList(std::size(cases), QString()));

    // A cancelled dialog inserts nothing.
    form_->SetEditorLines({U("1")});
    names_.push_back(QString());
    form_->Action(ActionId::Include)->trigger();
    EXPECT_EQ(form_->EditorLines(), Lines({"1"}));
    EXPECT_FALSE(form_->IsModified());
}

// New, Open and closing with unsaved changes ask first; Save saves, Discard goes on, Cancel
// changes nothing, and so does a Save that does not happen.
TEST_F(FilesTest, UnsavedChangesAreNeverLostWithoutAQuestion) {
    enum class Operation { New, Open, Close };
    struct Case {
        Operation Op;
        bool Untitled;
        Button Answer;
        const char* SaveName; // the save dialog's answer for an untitled program
        bool GoesOn;
        bool Saved;
    };
    const Case cases[] = {
        {Operation::New, false, Button::Save, nullptr, true, true},
        {Operation::New, false, Button::Discard, nullptr, true, false},
        {Operation::New, false, Button::Cancel, nullptr, false, false},
        {Operation::Open, false, Button::Save, nullptr, true, true},
        {Operation::Open, false, Button::Discard, nullptr, true, false},
        {Operation::Open, false, Button::Cancel, nullptr, false, false},
        {Operation::Close, false, Button::Save, nullptr, true, true},
        {Operation::Close, false, Button::Discard, nullptr, true, false},
        {Operation::Close, false, Button::Cancel, nullptr, false, false},
        {Operation::New, true, Button::Save, "saved.logo", true, true},
        {Operation::Close, true, Button::Save, "", false, false},
        {Operation::Open, true, Button::Save, "notafile/x.logo", false, false},
    };
    Put("notafile", "");
    for (const Case& c : cases) {
        const std::string name = std::to_string(int(c.Op)) + " " + std::to_string(c.Untitled) +
                                 " " + std::to_string(int(c.Answer));
        Put("work.logo", "work");
        Put("other.logo", "other");
        QFile::remove(Path("saved.logo"));
        ShowWindow();
        if (!c.Untitled)
            Open(Path("work.logo"));
        Edit(" x");
        const QStringList edited = form_->EditorLines();
        const QString title = ShownTitle();
        answers_.Clear();

        // The question comes first: the open dialog follows only when the operation goes on
        // (so a cancelled question shows no dialog), the save dialog when the answer is Save.
        if (c.Op == Operation::Open && c.GoesOn)
            names_.push_back(Path("other.logo"));
        answers_.Queue(c.Answer);
        if (c.SaveName)
            names_.push_back(*c.SaveName ? Path(c.SaveName) : QString());
        switch (c.Op) {
        case Operation::New:
            form_->Action(ActionId::New)->trigger();
            break;
        case Operation::Open:
            form_->Action(ActionId::Open)->trigger();
            break;
        case Operation::Close:
            form_->close();
            break;
        }
        ASSERT_GE(Messages().size(), 1) << name;
        EXPECT_EQ(Messages()[0], U("Сохранить изменения в «%1»?")
                                     .arg(c.Untitled ? U("Безымянный.logo") : U("work.logo")))
            << name;
        const QString savedTo = c.Untitled ? Path("saved.logo") : Path("work.logo");
        const QByteArray onDisk = !c.Saved     ? QByteArray(c.Untitled ? "<missing>" : "work")
                                  : c.Untitled ? QByteArray(" x")
                                               : QByteArray("work x");
        EXPECT_EQ(Get(c.Untitled ? "saved.logo" : "work.logo"), onDisk) << name;
        if (c.GoesOn) {
            if (c.Op == Operation::Close)
                EXPECT_FALSE(form_->isVisible()) << name;
            else
                EXPECT_NE(form_->EditorLines(), edited) << name;
        } else {
            EXPECT_TRUE(form_->isVisible()) << name;
            EXPECT_EQ(form_->EditorLines(), edited) << name;
            EXPECT_TRUE(form_->IsModified()) << name;
            EXPECT_EQ(ShownTitle(), title) << name;
            EXPECT_EQ(form_->FileName(), c.Untitled ? QString() : savedTo) << name;
        }
        form_.reset();
    }
}

TEST_F(FilesTest, ClosingDuringARunStopsItBeforeTheQuestion) {
    for (const Button answer : {Button::Cancel, Button::Discard}) {
        ShowWindow();
        form_->SetEditorLines(U(kEndless).split('\n'));
        Edit();
        answers_.Queue(answer);
        testing_support::ConditionSteps steps;
        steps.Then([this] { return Going(); }, [this] { form_->close(); });
        // Should the close not stop the run, the safety net ends it and the checks fail.
        const testing_support::SafetyNet safety([this] { form_->Running().Stop(); });
        form_->Action(ActionId::Run)->trigger();
        EXPECT_TRUE(steps.AllDone()) << int(answer);
        EXPECT_FALSE(safety.Fired()) << int(answer);
        EXPECT_TRUE(stoppedAtMessage_) << int(answer);
        EXPECT_TRUE(form_->Logo().Stopped()) << int(answer);
        EXPECT_EQ(form_->isVisible(), answer == Button::Cancel) << int(answer);
        EXPECT_TRUE(form_->IsModified()) << int(answer);
        form_.reset();
    }
}

TEST_F(FilesTest, OpeningDuringARunStopsIt) {
    Put("other.logo", "other");
    ShowWindow();
    form_->SetEditorLines(U(kEndless).split('\n'));
    testing_support::ConditionSteps steps;
    steps.Then([this] { return Going(); }, [this] { Open(Path("other.logo")); });
    const testing_support::SafetyNet safety([this] { form_->Running().Stop(); });
    form_->Action(ActionId::Run)->trigger();
    EXPECT_TRUE(steps.AllDone());
    EXPECT_FALSE(safety.Fired());
    EXPECT_TRUE(form_->Logo().Stopped());
    EXPECT_EQ(form_->EditorLines(), Lines({"other"}));
}

// A file that cannot be read leaves the name, the title and the text as they were.
TEST_F(FilesTest, AFailedReadKeepsEverything) {
    Put("work.logo", "work");
    QDir(dir_.path()).mkdir(U("folder.logo"));
    ShowWindow();
    Open(Path("work.logo"));
    const QString title = ShownTitle();
    for (const char* name : {"missing.logo", "folder.logo"}) {
        answers_.Clear();
        Open(Path(name));
        ASSERT_EQ(Messages().size(), 1) << name;
        EXPECT_TRUE(Messages()[0].startsWith(U("Cannot open file \"%1\". ").arg(Path(name))))
            << Messages()[0].toStdString();
        EXPECT_EQ(form_->FileName(), Path("work.logo")) << name;
        EXPECT_EQ(ShownTitle(), title) << name;
        EXPECT_EQ(form_->EditorLines(), Lines({"work"})) << name;
    }
}

// A write that fails (a name below a regular file, which fails even for the superuser; a name
// that has become a folder) reports it and loses nothing: the file on disk, the text, the
// unsaved state and the name stay as they were.
TEST_F(FilesTest, AFailedWriteLosesNothing) {
    Put("work.logo", "work");
    Put("plain", "plain");
    ShowWindow();
    Open(Path("work.logo"));
    Edit(" x");
    const QString title = ShownTitle();

    names_.push_back(Path("plain/new.logo"));
    EXPECT_FALSE(form_->Files().SaveAs());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(
        Messages()[0].startsWith(U("Cannot create file \"%1\". ").arg(Path("plain/new.logo"))))
        << Messages()[0].toStdString();
    EXPECT_EQ(form_->FileName(), Path("work.logo"));
    EXPECT_EQ(ShownTitle(), title);
    EXPECT_TRUE(form_->IsModified());
    EXPECT_EQ(form_->EditorLines(), Lines({"work x"}));
    EXPECT_EQ(Get("plain"), "plain");
    EXPECT_EQ(Get("work.logo"), "work");

    answers_.Clear();
    ASSERT_TRUE(QFile::remove(Path("work.logo")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(U("work.logo")));
    EXPECT_FALSE(form_->Files().Save());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(U("Cannot create file \"%1\". ").arg(Path("work.logo"))))
        << Messages()[0].toStdString();
    EXPECT_TRUE(QFileInfo(Path("work.logo")).isDir());
    EXPECT_TRUE(form_->IsModified());
    EXPECT_EQ(form_->EditorLines(), Lines({"work x"}));
}

// Text that Windows-1251 cannot hold is named and saved as UTF-8 only if the user agrees.
TEST_F(FilesTest, UnencodableTextIsOfferedAsUtf8) {
    ShowWindow();
    form_->Editor()->setText(U("вперед 10 {≈ 😀 ≈}"));

    answers_.Queue(Button::No);
    Save(Path("pasted.logo"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(U("≈ (U+2248), 😀 (U+1F600)")))
        << Messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("pasted.logo")));
    EXPECT_TRUE(form_->FileName().isEmpty());
    EXPECT_TRUE(form_->IsModified());

    answers_.Queue(Button::Yes);
    Save(Path("pasted.logo"));
    EXPECT_EQ(Get("pasted.logo"), U("вперед 10 {≈ 😀 ≈}").toUtf8());
    EXPECT_EQ(form_->FileName(), Path("pasted.logo"));
    EXPECT_FALSE(form_->IsModified());

    // From then on the file is UTF-8 without another question, also after it is opened again.
    Edit("\nназад 5");
    Save();
    EXPECT_EQ(Get("pasted.logo"), U("вперед 10 {≈ 😀 ≈}\r\nназад 5").toUtf8());
    Open(Path("pasted.logo"));
    Edit(" {ещё ≠}");
    Save();
    EXPECT_EQ(Get("pasted.logo"), U("вперед 10 {≈ 😀 ≈}\r\nназад 5 {ещё ≠}").toUtf8());
    EXPECT_EQ(Messages().size(), 2);
}

// A NUL byte anywhere in a file is held by the editor like any other character: the whole
// text is shown, compiled as the command line compiles it, and saved back unchanged.
TEST_F(FilesTest, NulBytesAreKeptWholeAndSavedBack) {
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"first.logo", QByteArray(1, '\0') + "вперед 10\r\nналево 90"},
        {"middle-utf8.logo", "вперед 10\n" + QByteArray(1, '\0') + "\nналево 90 {✓}"},
        {"cr-only.logo", Cp1251("вперед 10\rналево") + QByteArray("\0", 1) + Cp1251(" 90\r")},
    };
    ShowWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Put(c.Name, c.Bytes);
        Open(Path(c.Name));
        EXPECT_FALSE(form_->IsModified());
        const QStringList lines = form_->EditorLines();
        const qsizetype nuls = lines.join(QLatin1Char('\n')).count(QChar(0));
        EXPECT_EQ(nuls, 1);
        // The compiler gets the whole text too, and stops at the NUL as --check does.
        EXPECT_EQ(form_->EditorSource().find('\0') != std::string::npos, true);
        Edit(" ");
        Save();
        EXPECT_EQ(Get(c.Name), c.Bytes);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(U("\n")).toStdString();
}

// A file with a UTF-8 byte-order mark followed by text that is not UTF-8 reads as the command
// line reads it, one "?" for each such byte, and the window says so.
TEST_F(FilesTest, BytesThatAreNotUtf8AfterAMarkAreNamed) {
    Put("marked.logo", "\xEF\xBB\xBF" + Cp1251("вперед 10"));
    ShowWindow();
    answers_.Queue(Button::Ok);
    Open(Path("marked.logo"));
    EXPECT_EQ(form_->EditorLines(), Lines({"?????? 10"}));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(U("marked.logo"))) << Messages()[0].toStdString();

    // A UTF-16 file with a lone surrogate: the same, naming its encoding.
    Put("wide.logo", QByteArray("\xFF\xFE" "a\0\0\xD8" "b\0", 8));
    answers_.Queue(Button::Ok);
    Open(Path("wide.logo"));
    EXPECT_EQ(form_->EditorLines(), Lines({"a?b"}));
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_TRUE(Messages()[1].contains(U("wide.logo"))) << Messages()[1].toStdString();
    EXPECT_TRUE(Messages()[1].contains(U("UTF-16"))) << Messages()[1].toStdString();

    // UTF-16 that lost its mark, either way round: read as before, and said by its name.
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Encoding;
    } unmarked[] = {
        {"little.logo", QByteArray("v\0p\0e\0r\0e\0d\0 \0" "1\0", 16), "UTF-16LE"},
        {"big.logo", QByteArray("\0v\0p\0e\0r\0e\0d\0 \0" "1", 16), "UTF-16BE"},
    };
    for (const auto& c : unmarked) {
        SCOPED_TRACE(c.Name);
        Put(c.Name, c.Bytes);
        answers_.Queue(Button::Ok);
        const qsizetype before = Messages().size();
        Open(Path(c.Name));
        EXPECT_EQ(form_->EditorLines().join(QString()).size(), 16);
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_TRUE(Messages().back().contains(U(c.Encoding))) << Messages().back().toStdString();
    }
    // Text with a few NUL bytes is no UTF-16.
    Put("nul.logo", QByteArray("вперед 1\0 вперед 2", 18));
    const qsizetype before = Messages().size();
    Open(Path("nul.logo"));
    EXPECT_EQ(Messages().size(), before);
}

// Two windows on one file: the second save asks before it overwrites the first one's change,
// and a window without unsaved edits offers to reload a file changed on disk.
TEST_F(FilesTest, AFileChangedOnDiskIsNeverOverwrittenWithoutAQuestion) {
    Put("shared.logo", "вперед 10");
    ShowWindow();
    Open(Path("shared.logo"));
    Edit(" {здесь}");

    // Another window saves its own change; the file's size differs, so the change shows.
    Put("shared.logo", "вперед 10 {там, в другом окне}");
    answers_.Queue(Button::Cancel);
    EXPECT_FALSE(form_->Files().Save());
    EXPECT_EQ(Get("shared.logo"), "вперед 10 {там, в другом окне}");
    EXPECT_TRUE(form_->IsModified());

    answers_.Queue(Button::Save);
    EXPECT_TRUE(form_->Files().Save());
    EXPECT_EQ(Get("shared.logo"), "вперед 10 {здесь}");
    EXPECT_EQ(Messages().size(), 2);

    // Saved: no further question, and the next save asks nothing.
    Edit(" {ещё}");
    EXPECT_TRUE(form_->Files().Save());
    EXPECT_EQ(Messages().size(), 2);

    // Changed on disk while nothing is unsaved here: reloading is offered once.
    Put("shared.logo", "налево 90 {новое}");
    answers_.Queue(Button::No);
    form_->Files().CheckFileOnDisk();
    EXPECT_EQ(Messages().size(), 3);
    EXPECT_EQ(form_->EditorLines(), Lines({"вперед 10 {здесь} {ещё}"}));
    form_->Files().CheckFileOnDisk();
    EXPECT_EQ(Messages().size(), 3);

    Put("shared.logo", "налево 90 {новее}");
    answers_.Queue(Button::Yes);
    form_->Files().CheckFileOnDisk();
    EXPECT_EQ(form_->EditorLines(), Lines({"налево 90 {новее}"}));
    EXPECT_FALSE(form_->IsModified());

    // With unsaved edits, nothing is offered; the save asks.
    Edit(" {правка}");
    Put("shared.logo", "назад 5 {снова другое окно}");
    form_->Files().CheckFileOnDisk();
    EXPECT_EQ(Messages().size(), 4);
}

// Windows A and B on one file: B saves, A is offered the reload and refuses it. A's text and
// the disk now differ, so A's next save still asks before it writes over B's text, whether A
// edited meanwhile or not; a later change on disk is offered again.
TEST_F(FilesTest, ARefusedReloadKeepsTheNextSaveAsking) {
    Put("shared.logo", "вперед 10");
    ShowWindow();
    Open(Path("shared.logo"));

    Put("shared.logo", "вперед 10 {окно Б}");
    answers_.Queue(Button::No);
    form_->Files().CheckFileOnDisk();
    ASSERT_EQ(Messages().size(), 1);
    form_->Files().CheckFileOnDisk(); // the same change is not offered twice
    EXPECT_EQ(Messages().size(), 1);

    for (const char* edit : {"", " {окно А}"}) {
        SCOPED_TRACE(edit);
        if (*edit)
            Edit(edit);
        answers_.Queue(Button::Cancel);
        EXPECT_FALSE(form_->Files().Save());
        EXPECT_EQ(Get("shared.logo"), "вперед 10 {окно Б}");
        EXPECT_EQ(answers_.Unasked(), 0u);
    }
    EXPECT_EQ(Messages().size(), 3);
    EXPECT_TRUE(Messages().last().contains(U("изменён на диске"))) << Messages().last().toStdString();

    // Saved over it on purpose: the text and the disk agree, nothing more is asked.
    answers_.Queue(Button::Save);
    EXPECT_TRUE(form_->Files().Save());
    EXPECT_EQ(Get("shared.logo"), "вперед 10 {окно А}");
    Edit(" {ещё}");
    EXPECT_TRUE(form_->Files().Save());
    EXPECT_EQ(Messages().size(), 4);
}

TEST_F(FilesTest, AFileNamedWithBytesThatAreNotUtf8OpensAndSaves) {
    // The command line gives the name's bytes; the window finds, names and saves that file.
    const std::string bytes = FileSystemName(dir_.path()) + "/a\xE9.logo";
    {
        std::ofstream file(bytes, std::ios::binary);
        file << Utf8ToCp1251("вперед 1\r\nвперед 2");
    }
    ShowWindow(FileNameFromBytes(bytes));
    EXPECT_TRUE(Messages().empty()) << Messages().join(U("\n")).toStdString();
    EXPECT_EQ(form_->EditorLines(), Lines({"вперед 1", "вперед 2"}));
    EXPECT_EQ(FileSystemName(form_->FileName()), bytes);
    Edit(" {правка}");
    Save();
    std::ifstream file(bytes, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, Utf8ToCp1251("вперед 1\r\nвперед 2 {правка}"));
    // Qt cannot remove a name it cannot decode: the temporary folder is left empty for it.
    EXPECT_EQ(::unlink(bytes.c_str()), 0);
}

TEST_F(FilesTest, IncludeInsertsOnlyADirectiveThatFindsTheFile) {
    // A name the directive cannot carry is refused with the reason and nothing is inserted;
    // any other name, outside Windows-1251 too, is inserted and the run finds the file.
    const char* refused[] = {"a\"b.logo", "a\\b.logo", "tail.logo ", "line\nbreak.logo"};
    const char* carried[] = {"é ★.logo", " lead'{x}#.logo"};
    ShowWindow();
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        Put(name, Cp1251("вперед 1"));
        answers_.Clear();
        form_->SetEditorLines({U("налево 1")});
        names_.push_back(Path(name));
        answers_.Queue(Button::Ok);
        form_->Action(ActionId::Include)->trigger();
        EXPECT_EQ(Messages(), QStringList{IncludeRefusal(Path(name))});
        EXPECT_FALSE(Messages().value(0).isEmpty());
        EXPECT_EQ(form_->EditorLines(), Lines({"налево 1"}));
    }
    for (const char* name : carried) {
        SCOPED_TRACE(name);
        Put(name, Cp1251("вперед 1"));
        answers_.Clear();
        form_->SetEditorLines({U("налево 1")});
        names_.push_back(Path(name));
        form_->Action(ActionId::Include)->trigger();
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_EQ(form_->EditorLines(),
                  QStringList({U("налево 1"), U("#подключить \"%1\"").arg(Path(name))}));
        form_->Action(ActionId::Run)->trigger();
        EXPECT_EQ(form_->MessageList()->count(), 0);
        EXPECT_EQ(form_->Logo().Programme().Count(), 2);
    }
}

} // namespace
} // namespace kvirta
