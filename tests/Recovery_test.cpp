// Recovery of unsaved typing: the window keeps a copy of its unsaved text in the state folder,
// removes it once the text is saved or discarded, offers what a killed process left, and a
// process killed outright while the pupil types loses at most the last two seconds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileWorkflow.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "Recovery.h"
#include "RecoveryFile.h"
#include "RunProgram.h"
#include "RunWorkflow.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowTesting.h"

extern char** environ;

namespace kvirta {
namespace {

namespace fs = std::filesystem;
using testing_support::ConditionSteps;
using testing_support::ModalAnswers;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::U;

// The kill test's child: what it is told and where it says what it typed.
constexpr const char* kChildStateVariable = "KVIRTA_RECOVERY_CHILD_STATE";
constexpr const char* kChildProgramVariable = "KVIRTA_RECOVERY_CHILD_PROGRAM";
constexpr const char* kChildLogVariable = "KVIRTA_RECOVERY_CHILD_LOG";
// The letters the child types, in turn.
constexpr std::string_view kTyped = "abcdefghijklmnopqrstuvwxyz";
// The most typing a kill may lose.
constexpr std::chrono::seconds kMayLose{2};

std::int64_t MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

char TypedLetter(std::size_t index) {
    return kTyped[index % kTyped.size()];
}

// The recovery files in `folder` (names of the form <pid>-<n>.recovery).
std::vector<fs::path> RecoveryFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".recovery")
            found.push_back(entry.path());
    }
    return found;
}

// A process that has ended: its number names no running process of ours any more.
std::int64_t EndedPid() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        state_ = std::make_unique<TempFolder>();
        ::setenv("XDG_STATE_HOME", state_->Path().c_str(), 1);
        folder_ = state_->Path() / "kvirta";
    }
    void TearDown() override {
        form_.reset();
        ::setenv("XDG_STATE_HOME", original_.c_str(), 1);
    }

    void ShowWindow() {
        form_ = std::make_unique<MainWindow>();
        form_->SetMessageHook(answers_.Hook());
        form_->Files().SetDialogHook([](FileWorkflow::DialogKind, const QString&) {
            ADD_FAILURE() << "unexpected file dialog";
            return QString();
        });
        testing_support::ShowActive(*form_);
    }

    void Type(const QString& text) { QTest::keyClicks(form_->Editor(), text); }

    // Waits, serving events, until the window's copy exists; false if it never comes.
    bool WaitForCopy() {
        return QTest::qWaitFor([this] { return fs::exists(form_->Recovering().FilePath()); },
                               30000);
    }

    RecoveryEntry ReadCopy(const std::string& path) {
        RecoveryEntry entry;
        entry.Path = path;
        EXPECT_TRUE(ParseRecoveryBytes(ReadWholeFile(path), entry.Header, entry.Text)) << path;
        return entry;
    }

    // A leftover copy of an ended process, for `fileName` (empty: untitled).
    std::string PlantLeftover(const std::string& fileName, const std::string& text,
                              int number = 0) {
        RecoveryHeader header = CurrentProcessHeader();
        header.Pid = EndedPid();
        header.StartTicks = 1;
        header.FileName = fileName;
        header.Style = LineEnd::Lf;
        header.SavedAt = 1700000000 + number;
        EXPECT_EQ(PrepareRecoveryFolder(folder_.string()), "");
        const std::string name =
            std::to_string(header.Pid) + '-' + std::to_string(number) + ".recovery";
        EXPECT_EQ(WriteRecoveryFile(folder_.string(), name, RecoveryBytes(header, text)), "");
        return (folder_ / name).string();
    }

    std::string original_ = qEnvironmentVariable("XDG_STATE_HOME").toStdString();
    std::unique_ptr<TempFolder> state_;
    fs::path folder_;
    std::unique_ptr<MainWindow> form_;
    testing_support::MessageAnswers answers_;
};

TEST(RecoveryFileForm, HeaderAndTextComeBackAsWritten) {
    RecoveryHeader header = CurrentProcessHeader();
    header.FileName = "/tmp/a%b\nc \xFF.logo";
    header.DiskStamp = {true, 5, 77, 123, 1234567890123};
    header.Style = LineEnd::Cr;
    header.Encoding = TextEncoding::Utf8Bom;
    header.SavedAt = 1712345678;
    const std::string text = "вперед 100\n\nнаправо 90\n=\n";
    RecoveryHeader read;
    std::string readText;
    ASSERT_TRUE(ParseRecoveryBytes(RecoveryBytes(header, text), read, readText));
    EXPECT_EQ(readText, text);
    EXPECT_EQ(read.FileName, header.FileName);
    EXPECT_EQ(read.DiskStamp, header.DiskStamp);
    EXPECT_EQ(read.Style, header.Style);
    EXPECT_EQ(read.Encoding, header.Encoding);
    EXPECT_EQ(read.SavedAt, header.SavedAt);
    EXPECT_EQ(read.Pid, ::getpid());
    EXPECT_TRUE(WriterIsRunning(read));
    for (const char* bad : {"", "вперед 100", "Kvirta recovery 1\npid=x\n\n", "Kvirta recovery 1\n"})
        EXPECT_FALSE(ParseRecoveryBytes(bad, read, readText)) << bad;
}

TEST(RecoveryFileForm, AProcessThatEndedOrAnotherBootIsNotRunning) {
    RecoveryHeader header = CurrentProcessHeader();
    header.Pid = EndedPid();
    EXPECT_FALSE(WriterIsRunning(header));
    header = CurrentProcessHeader();
    header.StartTicks += 1; // a later process under the same number
    EXPECT_FALSE(WriterIsRunning(header));
    header = CurrentProcessHeader();
    header.BootId = "another boot";
    EXPECT_FALSE(WriterIsRunning(header));
}

TEST(RecoveryFileForm, HostileFoldersAndFilesAreRefusedOrPassedOver) {
    TempFolder temp;
    const std::string copy = RecoveryBytes(CurrentProcessHeader(), "x");
    // The folder itself: a link, a file, a FIFO.
    fs::create_directory(temp / "real");
    fs::create_directory_symlink(temp / "real", temp / "link");
    EXPECT_NE(PrepareRecoveryFolder((temp / "link").string()), "");
    temp.Write("file", "x");
    EXPECT_NE(PrepareRecoveryFolder((temp / "file").string()), "");
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    EXPECT_NE(PrepareRecoveryFolder((temp / "fifo").string()), "");
    // A new folder is this user's only.
    const fs::path made = temp / "deep/state/kvirta";
    ASSERT_EQ(PrepareRecoveryFolder(made.string()), "");
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Names in it that are not files are never written through or read.
    const std::string folder = made.string();
    ASSERT_EQ(::mkfifo((made / "1-0.recovery").c_str(), 0600), 0);
    fs::create_directory(made / "2-0.recovery");
    temp.Write("target", "keep");
    fs::create_symlink(temp / "target", made / "3-0.recovery");
    EXPECT_NE(WriteRecoveryFile(folder, "1-0.recovery", copy), "");
    EXPECT_NE(WriteRecoveryFile(folder, "2-0.recovery", copy), "");
    EXPECT_EQ(WriteRecoveryFile(folder, "3-0.recovery", copy), ""); // the link is replaced
    EXPECT_EQ(temp.Read("target"), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made / "3-0.recovery")));
    ASSERT_EQ(::stat((made / "3-0.recovery").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A huge file under a recovery name is passed over without being read whole.
    {
        const int fd = ::open((made / "4-0.recovery").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 100 * 1024 * 1024), 0);
        ::close(fd);
    }
    // (The copy written above is this running process's own: not a leftover either.)
    EXPECT_TRUE(LeftoverRecoveryFiles(folder).empty());
    // Every hostile name is still there, untouched.
    for (const char* name : {"1-0.recovery", "2-0.recovery", "4-0.recovery"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(made / name))) << name;
}

TEST(RecoveryFileForm, AFolderWithoutPermissionIsRefused) {
    if (testing_support::RunCurrentTestUnprivileged())
        return;
    TempFolder temp;
    const fs::path folder = temp / "kvirta";
    ASSERT_EQ(PrepareRecoveryFolder(folder.string()), "");
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    EXPECT_NE(PrepareRecoveryFolder(folder.string()), "");
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0500), 0);
    EXPECT_NE(PrepareRecoveryFolder((temp / "other").string()), "");
    ::chmod(temp.Path().c_str(), 0700);
}

TEST_F(RecoveryTest, UnsavedTypingIsCopiedPrivatelyAndTheCopyGoesOnSave) {
    const std::string program = state_->Write("prog.logo", "вперед 10");
    ShowWindow();
    form_->Files().OpenFile(QString::fromStdString(program));
    Type(QStringLiteral("abc "));
    ASSERT_TRUE(WaitForCopy());
    form_->Recovering().Flush();
    const std::string path = form_->Recovering().FilePath();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const RecoveryEntry copy = ReadCopy(path);
    EXPECT_EQ(copy.Text, "abc вперед 10");
    EXPECT_EQ(copy.Header.FileName, program);
    EXPECT_EQ(copy.Header.Pid, ::getpid());
    EXPECT_EQ(ReadWholeFile(program), "вперед 10"); // untouched

    // Saving removes the copy; the next change makes it again.
    ASSERT_TRUE(form_->Files().Save());
    form_->Recovering().Flush();
    EXPECT_FALSE(fs::exists(path));
    Type(QStringLiteral("d"));
    ASSERT_TRUE(WaitForCopy());
    // A deliberate "don't save" removes it too.
    answers_.Queue(QMessageBox::Discard);
    form_->Files().New();
    form_->Recovering().Flush();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(answers_.Unasked(), 0u);
}

TEST_F(RecoveryTest, EveryRunWritesTheCopyAtOnce) {
    ShowWindow();
    form_->SetEditorLines({});
    Type(QStringLiteral("vpered"));
    // Start writes before it compiles; the delay has not passed.
    form_->Running().Start();
    form_->Recovering().Flush();
    EXPECT_EQ(ReadCopy(form_->Recovering().FilePath()).Text, "vpered");
    // The window that goes takes its copy with it.
    const std::string path = form_->Recovering().FilePath();
    form_->Running().Stop();
    form_.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RecoveryTest, LeftoversAreOfferedRestoredAsUnsavedAndDiscarded) {
    const std::string original = state_->Write("lost.logo", "old text");
    const std::string older = PlantLeftover("", "untitled text\nline 2", 0);
    const std::string newer = PlantLeftover(original, "new text\r\nвперед 5", 1);
    // A copy of a process that still runs (this one) is not offered.
    RecoveryHeader running = CurrentProcessHeader();
    running.SavedAt = 1;
    ASSERT_EQ(WriteRecoveryFile(folder_.string(), std::to_string(::getpid()) + "-99.recovery",
                                RecoveryBytes(running, "mine")),
              "");
    ShowWindow();

    // The dialog lists both, the latest chosen; the first answer discards it...
    QStringList listed;
    int answered = 0;
    ModalAnswers dialogs([&](QDialog& dialog) {
        ASSERT_EQ(dialog.objectName(), QStringLiteral("RecoveryDialog"));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("RecoveryList"));
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        ++answered;
        if (answered == 1) {
            list->setCurrentRow(0);
            dialog.findChild<QPushButton*>(QStringLiteral("DiscardButton"))->click();
            // ...one left: it is restored.
            dialog.findChild<QPushButton*>(QStringLiteral("RestoreButton"))->click();
        }
    });
    form_->Recovering().OfferLeftovers();
    EXPECT_EQ(answered, 1);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0].contains(U("untitled text"))) << listed[0].toStdString();
    EXPECT_TRUE(listed[1].contains(QStringLiteral("lost.logo"))) << listed[1].toStdString();
    EXPECT_TRUE(listed[1].contains(U("вперед 5"))) << listed[1].toStdString();
    EXPECT_FALSE(fs::exists(older));
    EXPECT_FALSE(fs::exists(newer)); // taken over by this window's own copy
    form_->Recovering().Flush();
    EXPECT_EQ(ReadCopy(form_->Recovering().FilePath()).Text, "new text\r\nвперед 5");

    // The text is unsaved, under the original's name; the original is as it was.
    EXPECT_TRUE(form_->IsModified());
    EXPECT_EQ(form_->FileName().toStdString(), original);
    EXPECT_EQ(form_->EditorLines(), QStringList({U("new text"), U("вперед 5")}));
    EXPECT_EQ(ReadWholeFile(original), "old text");
    // The file changed since the lost window saw it (it never saw it): saving asks first.
    answers_.Queue(QMessageBox::Cancel);
    EXPECT_FALSE(form_->Files().Save());
    EXPECT_EQ(ReadWholeFile(original), "old text");
    EXPECT_EQ(answers_.Unasked(), 0u);
}

// A full disk fails the writes: one note, typing goes on, and no partial file is left.
TEST_F(RecoveryTest, AFullDiskIsNotedOnceAndTypingGoesOn) {
    fs::create_directory(folder_);
    if (::mount("kvirta-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                "size=16k,mode=0700") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (" << std::strerror(errno)
                     << "); by hand: fill the disk of ~/.local/state, type in the window";
    // Filled to the last byte.
    {
        const int fill = ::open((folder_ / "fill").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'x');
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        while (::write(fill, "x", 1) > 0) {
        }
        ::close(fill);
    }
    ShowWindow();
    form_->SetEditorLines({});
    Type(QString(300, QLatin1Char('x')));
    form_->Recovering().WriteNow();
    form_->Recovering().Flush();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !answers_.Texts().isEmpty(); }, 30000));
    Type(QStringLiteral("yz"));
    form_->Recovering().WriteNow();
    form_->Recovering().Flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers_.Texts().size(), 1) << answers_.Texts().join('\n').toStdString();
    EXPECT_TRUE(answers_.Texts().value(0).contains(QStringLiteral("No space left on device")))
        << answers_.Texts().value(0).toStdString();
    EXPECT_EQ(form_->EditorLines().value(0).size(), 302);
    // Nothing but the filler is there.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"fill"});
    form_.reset();
    ::umount2(folder_.c_str(), MNT_DETACH);
}

// The kill test's child: opens the program and types a letter every few milliseconds,
// logging each with the time, until it is killed. It makes nothing that a kill would leave.
TEST(RecoveryKill, TypingChild) {
    const char* program = std::getenv(kChildProgramVariable);
    const char* log = std::getenv(kChildLogVariable);
    if (program == nullptr || log == nullptr)
        GTEST_SKIP() << "run by KillingTheWindowLosesAtMostTheLastTwoSeconds";
    ::setenv("XDG_STATE_HOME", std::getenv(kChildStateVariable), 1);
    App();
    testing_support::MessageAnswers answers;
    MainWindow form;
    form.SetMessageHook(answers.Hook());
    testing_support::ShowActive(form);
    form.Files().OpenFile(QString::fromUtf8(program));
    const int out = ::open(log, O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(out, 0);
    std::size_t typed = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        QTest::keyClick(form.Editor(), TypedLetter(typed));
        ++typed;
        const std::string line = std::to_string(typed) + ' ' + std::to_string(MonotonicNs()) + '\n';
        (void)!::write(out, line.data(), line.size());
    });
    typing.start(5);
    QTest::qWait(600000); // killed long before
}

TEST_F(RecoveryTest, KillingTheWindowLosesAtMostTheLastTwoSeconds) {
    const std::string originalText = "forward 10\nright 90";
    const std::string program = state_->Write("typed.logo", originalText);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> killAfterMs(200, 3500);
    std::vector<std::string> figures;
    for (int round = 0; round < 8; ++round) {
        const fs::path state = state_->Path() / ("round" + std::to_string(round));
        fs::create_directories(state);
        const std::string log = state_->Write("round" + std::to_string(round) + ".log", "");
        const std::string filter = "--gtest_filter=RecoveryKill.TypingChild";
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        std::vector<std::string> environment = {
            std::string(kChildStateVariable) + '=' + state.string(),
            std::string(kChildProgramVariable) + '=' + program,
            std::string(kChildLogVariable) + '=' + log, "QT_QPA_PLATFORM=offscreen"};
        for (char** variable = environ; *variable != nullptr; ++variable)
            environment.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::vector<char*> argv = {const_cast<char*>(self.c_str()),
                                   const_cast<char*>(filter.c_str()), nullptr};
        // The child's own output goes to a file beside its log.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = log + ".out";
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t child = 0;
        const int spawned =
            ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        // Typing has begun: the log has its first line.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadWholeFile(log).find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A random moment of the typing is the point of the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        const std::int64_t killedAt = MonotonicNs();
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, round " << round;

        // What was typed two seconds before the kill must all be in the copy.
        std::istringstream lines(ReadWholeFile(log));
        std::size_t count = 0;
        std::int64_t at = 0;
        std::size_t typedBefore = 0;
        std::size_t typedInAll = 0;
        while (lines >> count >> at) {
            typedInAll = count;
            if (at <= killedAt - std::chrono::nanoseconds(kMayLose).count())
                typedBefore = count;
        }
        const std::vector<fs::path> copies = RecoveryFiles(state / "kvirta");
        ASSERT_LE(copies.size(), 1u) << "round " << round;
        std::string recovered = originalText;
        if (!copies.empty()) {
            RecoveryHeader header;
            ASSERT_TRUE(ParseRecoveryBytes(ReadWholeFile(copies[0]), header, recovered));
            EXPECT_EQ(header.FileName, program);
        }
        ASSERT_GE(recovered.size(), originalText.size());
        const std::size_t recoveredTyped = recovered.size() - originalText.size();
        std::string expected;
        for (std::size_t i = 0; i < recoveredTyped; ++i)
            expected += TypedLetter(i);
        EXPECT_EQ(recovered, expected + originalText) << "round " << round;
        EXPECT_GE(recoveredTyped, typedBefore) << "round " << round;
        EXPECT_LE(recoveredTyped, typedInAll) << "round " << round;
        // The original is never touched.
        EXPECT_EQ(ReadWholeFile(program), originalText) << "round " << round;
        figures.push_back(std::to_string(typedInAll - recoveredTyped) + "/" +
                          std::to_string(typedInAll));
    }
    std::ostringstream shown;
    for (const std::string& figure : figures)
        shown << ' ' << figure;
    std::cout << "[ FIGURES  ] letters lost / typed per kill:" << shown.str() << '\n';
}

} // namespace
} // namespace kvirta
