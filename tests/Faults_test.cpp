// Faults from outside the program: a full disk, a folder that takes no new files, files that are
// huge, not text, not files at all or gone, and programs made to exhaust time or memory. Each
// ends with a clear message or a bounded run, and nothing the pupil had is lost.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Cp1251.h"
#include "ProgramFile.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

// A child that runs longer than this is killed, so that a hang fails the test instead of
// stopping the whole suite.
constexpr unsigned kChildAlarmSeconds = 120;
// The most memory a child may have held. A run that kept something per command executed, or
// a compilation that grew with the depth of includes, would pass it within the first seconds;
// a sanitizer build holds a few hundred megabytes of its own.
constexpr long kMaxChildRssKb = 1024 * 1024;

using testing_support::ProgramRun;
using testing_support::ReadWholeFile;
using testing_support::RunKvirta;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Saves `lines` at `path` in a child process whose files may not grow past `fileSizeLimit`
// bytes (0: no limit), as on a disk that is full; returns the message of the failure, empty
// when the save succeeded.
std::string SaveInChild(const QString& path, const QStringList& lines, rlim_t fileSizeLimit) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(kChildAlarmSeconds);
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        }
        std::string message;
        try {
            WriteProgramFile(path, lines, LineEnd::CrLf, TextEncoding::Cp1251);
        } catch (const UserError& error) {
            message = error.what();
        } catch (const std::exception& error) {
            message = std::string("unexpected failure: ") + error.what();
        }
        for (std::size_t done = 0; done < message.size();) {
            const ssize_t written =
                ::write(pipeFds[1], message.data() + done, message.size() - done);
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char chunk[4096];
    for (ssize_t read = 0; (read = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, static_cast<std::size_t>(read));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saving child failed";
    return message;
}

// Sets or clears the immutable attribute of a folder: no entry can then be made or removed in
// it, by the superuser either. False when the file system or the process cannot do it.
bool SetImmutable(const fs::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A folder that takes no new files while this lives: by its permissions for an ordinary user,
// by its immutable attribute for the superuser, whom permissions do not bind.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
        if (::geteuid() == 0) {
            immutable_ = SetImmutable(folder_, true);
            made_ = immutable_;
        } else {
            std::error_code error;
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec, error);
            made_ = !error;
        }
    }
    ~ReadOnlyFolder() {
        if (immutable_)
            SetImmutable(folder_, false);
        else if (made_)
            fs::permissions(folder_, fs::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Made() const { return made_; }

private:
    fs::path folder_;
    bool immutable_ = false;
    bool made_ = false;
};

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FaultsTest : public ::testing::Test {
protected:
    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }

    // Writes a program given in UTF-8 as Windows-1251; returns its path.
    std::string Program(const std::string& name, const std::string& utf8) const {
        WriteBytes(Dir() / name, Utf8ToCp1251(utf8));
        return (Dir() / name).string();
    }

    QTemporaryDir dir_;
};

TEST_F(FaultsTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    const std::string old = Utf8ToCp1251("вперед 100\r\nналево 90\r\n");
    const QStringList lines(20000, QStringLiteral("вперед 10 налево 90 { квадрат }"));
    fs::create_directory(Dir() / "full");
    fs::create_directory(Dir() / "locked");
    WriteBytes(Dir() / "full" / "program.logo", old);
    WriteBytes(Dir() / "locked" / "program.logo", old);
    WriteBytes(Dir() / "plain.logo", old);
    const ReadOnlyFolder locked(Dir() / "locked");

    const struct {
        const char* Name;
        fs::path Path;
        fs::path Kept; ///< the file that must stay as it was
        rlim_t FileSizeLimit;
        const char* Reason; ///< what the message ends with
        bool Possible;
    } cases[] = {
        {"full disk", Dir() / "full" / "program.logo", Dir() / "full" / "program.logo", 4096,
         "File too large", true},
        // The file itself can be written: it is, in place.
        {"read-only folder", Dir() / "locked" / "program.logo", Dir() / "locked" / "program.logo",
         0, "", locked.Made()},
        {"parent is a file", Dir() / "plain.logo" / "program.logo", Dir() / "plain.logo", 0,
         "Not a directory", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Possible) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": the folder cannot be made read-only\n";
            continue;
        }
        const auto before = Entries(c.Kept.parent_path());
        const std::string message = SaveInChild(Q(c.Path), lines, c.FileSizeLimit);
        if (std::string(c.Reason).empty()) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(ReadWholeFile(c.Kept),
                      Utf8ToCp1251(lines.join(QStringLiteral("\r\n")).toStdString()));
        } else {
            EXPECT_EQ(message, "Cannot create file \"" + c.Path.string() + "\". " + c.Reason);
            EXPECT_EQ(ReadWholeFile(c.Kept), old);
        }
        EXPECT_EQ(Entries(c.Kept.parent_path()), before); // no temporary file left behind
    }
    // The same save goes through once the disk has room.
    EXPECT_EQ(SaveInChild(Q(Dir() / "full" / "program.logo"), lines, 0), "");
    EXPECT_EQ(ReadProgramFile(Q(Dir() / "full" / "program.logo")).Lines.size(), 20000);
}

// Writes a small PNG image.
void WritePng(const fs::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

TEST_F(FaultsTest, OpeningHugeBinaryOrMissingFilesGivesAClearMessage) {
    // 50 MB of a plausible program.
    const std::string line = Utf8ToCp1251("вперед 1 налево 1 { комментарий комментарий }");
    const std::size_t lineCount = 50 * 1024 * 1024 / (line.size() + 2) + 1;
    {
        std::ofstream big(Dir() / "big.logo", std::ios::binary);
        for (std::size_t i = 0; i < lineCount; ++i)
            big << line << "\r\n";
    }
    WritePng(Dir() / "image.png");
    WriteBytes(Dir() / "gone.logo", "вперед 1");
    ASSERT_EQ(::mkfifo((Dir() / "pipe.logo").c_str(), 0644), 0);
    std::ofstream(Dir() / "huge.logo");
    fs::resize_file(Dir() / "huge.logo", 64 * 1024 * 1024 + 1);

    const struct {
        const char* Name;
        std::string Reason;       ///< why the editor cannot open it; empty when it opens
        int CheckCode;            ///< exit code of kvirta --check
        std::string CheckOut;     ///< its standard output
        std::string CheckErrTail; ///< what its standard error ends with
    } cases[] = {
        {"big.logo", "", 0, "", ""},
        {"image.png", "", 1, "ФАТАЛЬНАЯ ОШИБКА: Недопустимый символ: ‰\n", ""},
        {"gone.logo", "No such file or directory", 2, "", ": no such file or directory\n"},
        {"pipe.logo", "Not a regular file.", 2, "", ": not a regular file\n"},
        {"huge.logo", "The file is larger than 64 MB.", 2, "", ": the file is larger than 64 MB\n"},
    };
    // The file chosen in the dialog is gone by the time it is read.
    fs::remove(Dir() / "gone.logo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path path = Dir() / c.Name;
        try {
            const ProgramText text = ReadProgramFile(Q(path));
            EXPECT_EQ(c.Reason, "") << "opened";
            EXPECT_FALSE(text.Lines.isEmpty());
            if (path.filename() == "big.logo") {
                // The big program opens whole.
                ASSERT_EQ(text.Lines.size(), lineCount + 1);
                EXPECT_EQ(text.Lines.front(), QString::fromStdString(Cp1251ToUtf8(line)));
                EXPECT_EQ(text.Lines.back(), QString());
            }
        } catch (const UserError& error) {
            EXPECT_EQ(error.Text().toStdString(),
                      "Cannot open file \"" + path.string() + "\". " + c.Reason);
        }
        const ProgramRun check = RunKvirta({"--check", path.string()});
        EXPECT_EQ(check.Code, c.CheckCode) << check.Err;
        EXPECT_EQ(check.Out, c.CheckOut);
        EXPECT_TRUE(check.Err.ends_with(c.CheckErrTail)) << check.Err;
        EXPECT_LT(check.MaxRssKb, kMaxChildRssKb);
    }
}

TEST_F(FaultsTest, PathologicalProgramsEndWithBoundedMemory) {
    const std::string png = (Dir() / "out.png").string();
    std::string deepest = "опустить перо ";
    for (int i = 0; i < 1000; ++i)
        deepest += "цикл 2 ";
    deepest += "вперед 1 налево 1";
    for (int i = 0; i < 1000; ++i)
        deepest += " конец цикла";
    Program("ping.logo", "#подключить \"pong.logo\"\n");
    Program("pong.logo", "#подключить \"ping.logo\"\n");

    const struct {
        const char* Name;
        std::string Text; ///< UTF-8
        std::vector<std::string> Options;
        int Code;
        std::string Out;
        std::string Err;
    } cases[] = {
        {"million nested comments",
         std::string(1000000, '{') + std::string(1000000, '}') + " вперед 1",
         {"--check"},
         0,
         "",
         ""},
        {"million unclosed comments",
         std::string(1000000, '{') + " вперед 1",
         {"--check"},
         0,
         "ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла\n"
         "ОШИБКА: Обнаружен незакрытый комментарий. Ожидалось }\n",
         ""},
        {"deepest loops", deepest, {"--check"}, 0, "", ""},
        {"loops a level too deep",
         "цикл 1 " + deepest + " конец цикла",
         {"--check"},
         1,
         "ФАТАЛЬНАЯ ОШИБКА: Слишком глубокое вложение циклов (больше 1000 уровней).\n",
         ""},
        {"include cycle",
         "#подключить \"ping.logo\"",
         {"--check"},
         1,
         "ФАТАЛЬНАЯ ОШИБКА: Слишком глубокое вложение файлов #подключить (больше 32 уровней).\n",
         ""},
        {"three loops of 2147483647",
         "опустить перо\nцикл 2147483647\n цикл 2147483647\n  цикл 2147483647\n"
         "   вперед 1 налево 1\n  конец цикла\n конец цикла\nконец цикла\n",
         {"--render", "--timeout", "1", "--output", png},
         4,
         "",
         "kvirta: the run was stopped after 1 seconds\n"},
        {"2^1000 turns of the deepest loops",
         deepest,
         {"--render", "--timeout", "1", "--output", png},
         4,
         "",
         "kvirta: the run was stopped after 1 seconds\n"},
        {"the longest moves at scale 1000",
         "опустить перо\nвперед 2147483647\nналево 90\nвперед 2147483647\nназад 2147483647\n"
         "направо 45\nназад -2147483648\n",
         {"--render", "--scale", "1000", "--output", png},
         0,
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(png);
        std::vector<std::string> args = c.Options;
        args.insert(args.begin() + 1, Program("program.logo", c.Text));
        const ProgramRun result = RunKvirta(args);
        EXPECT_EQ(result.Signal, 0);
        EXPECT_EQ(result.Code, c.Code);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, c.Err);
        EXPECT_LT(result.MaxRssKb, kMaxChildRssKb);
        // A run, stopped or not, leaves its picture.
        EXPECT_EQ(fs::exists(png), c.Options.front() == "--render");
    }
}

} // namespace
} // namespace kvirta
