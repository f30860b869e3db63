// Reading and writing files under hostile conditions: devices, FIFOs, links, huge and
// unanswering files to read; the input itself, devices, FIFOs, links, read-only files, hard
// links, other owners and long names to write. Everything is made inside a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "SourceFile.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kvirta-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A character device with the numbers of the null device, made here; false when this
    // process may not make devices.
    bool MakeDevice(const fs::path& path) const {
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }

    fs::path dir_;
};

// A file whose every read waits until this releases it: a content listener of the file
// system notification interface (superuser only) holds each access to the file.
class HeldFile {
public:
    explicit HeldFile(const fs::path& path) {
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0 &&
            ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, path.c_str()) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~HeldFile() {
        if (fd_ >= 0) {
            Release();
            ::close(fd_);
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Holding() const { return fd_ >= 0; }

    // Lets every access that waits go on, and stops holding.
    void Release() {
        ::fanotify_mark(fd_, FAN_MARK_FLUSH, 0, AT_FDCWD, nullptr);
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
        fanotify_event_metadata events[16];
        for (;;) {
            ssize_t got = ::read(fd_, events, sizeof events);
            if (got <= 0)
                break;
            for (auto* event = events; FAN_EVENT_OK(event, got); event = FAN_EVENT_NEXT(event, got)) {
                if (event->fd >= 0) {
                    const fanotify_response answer{event->fd, FAN_ALLOW};
                    (void)!::write(fd_, &answer, sizeof answer);
                    ::close(event->fd);
                }
            }
        }
    }

private:
    int fd_ = -1;
};

// Every kind of name that is not a readable regular file is refused at once, with its reason;
// nothing blocks and nothing is read beyond the limit.
TEST_F(SourceFileTest, HostileFilesAreRefusedWithoutBlocking) {
    WriteText(dir_ / "plain.logo", "вперед 10");
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const bool devices = MakeDevice(dir_ / "device");
    fs::create_symlink(dir_ / "plain.logo", dir_ / "link-to-plain");
    fs::create_symlink(dir_ / "fifo", dir_ / "link-to-fifo");
    fs::create_symlink(dir_ / "device", dir_ / "link-to-device");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    WriteText(dir_ / "huge.lst", "");
    fs::resize_file(dir_ / "huge.lst", kMaxSmallFileBytes + 1);
    WriteText(dir_ / "full.lst", std::string(kMaxSmallFileBytes, 'a'));

    const struct {
        const char* Name;
        ReadFailure Failure;
        const char* Reason;
        bool NeedsDevices;
    } cases[] = {
        {"plain.logo", ReadFailure::None, "", false},
        {"link-to-plain", ReadFailure::None, "", false},
        {"full.lst", ReadFailure::None, "", false},
        {"missing", ReadFailure::Missing, "No such file or directory", false},
        {"dangling", ReadFailure::Missing, "No such file or directory", false},
        {"folder", ReadFailure::NotRegular, "Not a regular file", false},
        {"fifo", ReadFailure::NotRegular, "Not a regular file", false},
        {"link-to-fifo", ReadFailure::NotRegular, "Not a regular file", false},
        {"device", ReadFailure::NotRegular, "Not a regular file", true},
        {"link-to-device", ReadFailure::NotRegular, "Not a regular file", true},
        {"huge.lst", ReadFailure::TooLarge, "The file is larger than 4 MB", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsDevices && !devices) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": devices cannot be made here\n";
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const FileBytes file = ReadFileBytes((dir_ / c.Name).string(), kMaxSmallFileBytes, 2s);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_EQ(file.Failure, c.Failure);
        EXPECT_EQ(file.Reason, c.Reason);
        if (c.Failure != ReadFailure::None) {
            EXPECT_TRUE(file.Bytes.empty());
        }
    }
    EXPECT_EQ(ReadFileBytes((dir_ / "link-to-plain").string(), 100).Bytes, "вперед 10");
    EXPECT_EQ(ReadFileBytes((dir_ / "plain.logo").string(), 5).Failure, ReadFailure::TooLarge);
}

// A file that looks regular but does not answer (a stuck network file system, a device
// posing as a file) is given up after the time bound, and its reader ends once the file lets
// it go.
TEST_F(SourceFileTest, AFileThatDoesNotAnswerIsGivenUp) {
    WriteText(dir_ / "held.logo", "вперед 10");
    HeldFile held(dir_ / "held.logo");
    if (!held.Holding())
        GTEST_SKIP() << "no file access notifications here (needs the superuser); by hand: read "
                        "a program from a stalled NFS mount and see it refused after 5 seconds";
    const auto start = std::chrono::steady_clock::now();
    const FileBytes file = ReadFileBytes((dir_ / "held.logo").string(), kMaxProgramFileBytes, 300ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(file.Failure, ReadFailure::TimedOut);
    EXPECT_EQ(file.Reason, "The file did not answer within 0.3 seconds");
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
    held.Release();
    EXPECT_EQ(ReadFileBytes((dir_ / "held.logo").string(), 100).Bytes, "вперед 10");
}

struct Owner {
    uid_t Uid;
    gid_t Gid;
    mode_t Mode;
    nlink_t Links;
    ino_t Inode;
};

Owner OwnerOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return {info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink, info.st_ino};
}

// The targets a picture or a program may be written to, hostile and ordinary: what is refused
// stays as it was; what is written keeps its owner, mode and links.
TEST_F(SourceFileTest, HostileTargetsAreRefusedOrKeepTheirOwnerModeAndLinks) {
    const bool root = ::geteuid() == 0;
    const bool devices = MakeDevice(dir_ / "device");
    WriteText(dir_ / "program.logo", "вперед 10");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    WriteText(dir_ / "target.png", "old");
    fs::create_symlink(dir_ / "target.png", dir_ / "link.png");
    fs::create_symlink(dir_ / "device", dir_ / "link-to-device.png");
    WriteText(dir_ / "read-only.png", "old");
    fs::permissions(dir_ / "read-only.png", fs::perms::owner_read | fs::perms::group_read);
    WriteText(dir_ / "linked.png", "old");
    fs::create_hard_link(dir_ / "linked.png", dir_ / "second-name.png");
    WriteText(dir_ / "shared.png", "old");
    ::chmod((dir_ / "shared.png").c_str(), 0640);
    const bool otherOwner = root && ::chown((dir_ / "shared.png").c_str(), 4321, 4321) == 0;
    const std::string longName(255, 'n');
    fs::create_directory(dir_ / "folder.png");

    const struct {
        const char* Name;
        std::string Path;
        WriteFailure Failure;
        bool NeedsDevices;
    } cases[] = {
        {"the input itself", (dir_ / "program.logo").string(), WriteFailure::SameFile, false},
        {"device", (dir_ / "device").string(), WriteFailure::NotRegular, true},
        {"fifo", (dir_ / "fifo").string(), WriteFailure::NotRegular, false},
        {"folder", (dir_ / "folder.png").string(), WriteFailure::NotRegular, false},
        {"link to a device", (dir_ / "link-to-device.png").string(), WriteFailure::NotRegular,
         true},
        {"read-only file", (dir_ / "read-only.png").string(), WriteFailure::ReadOnly, false},
        {"link to a file", (dir_ / "link.png").string(), WriteFailure::None, false},
        {"hard link", (dir_ / "linked.png").string(), WriteFailure::None, false},
        {"other owner", (dir_ / "shared.png").string(), WriteFailure::None, false},
        {"255-byte name", (dir_ / longName).string(), WriteFailure::None, false},
        {"new file", (dir_ / "new.png").string(), WriteFailure::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsDevices && !devices) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": devices cannot be made here\n";
            continue;
        }
        const fs::file_status before = fs::symlink_status(c.Path);
        const Owner owner = OwnerOf(c.Path);
        EXPECT_EQ(CheckWritableTarget(c.Path, (dir_ / "program.logo").string()).Failure, c.Failure);
        const WriteResult written = WriteFileSafely(c.Path, "new", (dir_ / "program.logo").string());
        EXPECT_EQ(written.Failure, c.Failure) << written.Reason;
        // The name is of the same kind as before: a link stays a link, a device a device.
        if (fs::exists(before)) {
            EXPECT_EQ(fs::symlink_status(c.Path).type(), before.type());
        }
        if (c.Failure != WriteFailure::None) {
            if (fs::is_regular_file(c.Path)) {
                EXPECT_NE(ReadText(c.Path), "new");
            }
            continue;
        }
        EXPECT_EQ(ReadText(c.Path), "new");
        if (fs::exists(before)) {
            const Owner after = OwnerOf(c.Path);
            EXPECT_EQ(after.Uid, owner.Uid);
            EXPECT_EQ(after.Gid, owner.Gid);
            EXPECT_EQ(after.Mode, owner.Mode);
            EXPECT_EQ(after.Links, owner.Links);
        }
    }
    EXPECT_EQ(ReadText(dir_ / "program.logo"), "вперед 10");
    EXPECT_EQ(ReadText(dir_ / "target.png"), "new");
    EXPECT_EQ(ReadText(dir_ / "second-name.png"), "new");
    EXPECT_EQ(OwnerOf(dir_ / "linked.png").Inode, OwnerOf(dir_ / "second-name.png").Inode);
    if (!otherOwner)
        std::cout << "[ SKIPPED  ] other owner: not the superuser, so the file could not be given "
                     "to another user; by hand: as root, save a pupil's file and check that "
                     "ls -l still names the pupil\n";
    else
        EXPECT_EQ(OwnerOf(dir_ / "shared.png").Uid, 4321u);
    if (!root)
        std::cout << "[ NOTE     ] a file unreadable to the user: run as an ordinary user\n";
    // No temporary file is left anywhere.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind(".kvirta-", 0), 0u)
            << entry.path().filename();
}

// Extended attributes (a user's note, an access control list) stay with the file through a
// save, which replaces it with a temporary file.
TEST_F(SourceFileTest, ASaveKeepsExtendedAttributesAndAccessLists) {
    const fs::path file = dir_ / "noted.logo";
    WriteText(file, "вперед 10");
    if (::setxattr(file.c_str(), "user.note", "x", 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes (" << std::strerror(errno)
                     << "); by hand: setfattr -n user.note -v x f, save f, getfattr -d f";
    // An access list: the owner rw, user 4321 r, the group r, mask r, others nothing.
    std::string acl;
    auto add = [&acl](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    add(2, 4); // version
    const std::uint32_t kNone = 0xFFFFFFFF;
    for (const auto& [tag, perm, id] : {std::tuple{0x01u, 6u, kNone}, std::tuple{0x02u, 4u, 4321u},
                                        std::tuple{0x04u, 4u, kNone}, std::tuple{0x10u, 4u, kNone},
                                        std::tuple{0x20u, 0u, kNone}}) {
        add(tag, 2);
        add(perm, 2);
        add(id, 4);
    }
    const bool acls =
        ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    auto attribute = [&file](const char* name) {
        char value[256];
        const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
        return size < 0 ? std::string("<none>") : std::string(value, std::size_t(size));
    };
    const std::string aclBefore = attribute("system.posix_acl_access");
    const std::uint64_t inode = OwnerOf(file).Inode;

    const WriteResult written = WriteFileSafely(file.string(), "вперед 20");
    ASSERT_TRUE(written.Ok()) << written.Reason;
    EXPECT_EQ(ReadText(file), "вперед 20");
    EXPECT_NE(OwnerOf(file).Inode, inode); // replaced, not written in place
    EXPECT_EQ(attribute("user.note"), "x");
    if (acls)
        EXPECT_EQ(attribute("system.posix_acl_access"), aclBefore);
    else
        std::cout << "[ SKIPPED  ] access lists: this file system takes none\n";
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind(".kvirta-", 0), 0u)
            << entry.path().filename();
}

// The names of the temporary files in `folder`.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".kvirta-", 0) == 0)
            names.push_back(entry.path().filename().string());
    }
    return names;
}

// A signal that ends the process while a file is written through a temporary file removes
// that file first; the target keeps its old content.
TEST_F(SourceFileTest, ASignalDuringAWriteLeavesNoTemporaryFile) {
    const fs::path target = dir_ / "picture.svg";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        WriteText(target, "old");
        bool caught = false;
        // The write must still be going when the signal comes: a larger one if it was not.
        for (std::size_t megabytes = 64; !caught && megabytes <= 512; megabytes *= 2) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                const std::string bytes(megabytes << 20, 'x');
                WriteFileSafely(target.string(), bytes);
                ::_exit(0);
            }
            // Once the temporary file is there, the signal.
            while (Temporaries(dir_).empty()) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    break;
            }
            ::kill(pid, signal);
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (WIFEXITED(status)) {
                ASSERT_EQ(ReadText(target).size(), megabytes << 20);
                WriteText(target, "old");
                continue; // the write ended first
            }
            caught = true;
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal); // ended by the signal, as without the handler
            EXPECT_EQ(ReadText(target), "old");
            EXPECT_TRUE(Temporaries(dir_).empty());
        }
        if (!caught)
            std::cout << "[ SKIPPED  ] every write ended before the signal came\n";
    }
}

// Temporary files left by processes of this machine that were killed outright are removed by
// the next write into their folder, once nobody has touched them for a minute; those of a
// running process, of another machine, and anything that is not a file stay.
TEST_F(SourceFileTest, LeftoversOfKilledProcessesGoWithTheNextWrite) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    std::string hostName = host[0] != '\0' ? host : "host";
    for (char& c : hostName) {
        if (c == '/' || c == '-')
            c = '_';
    }
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = ".kvirta-" + hostName + "-" + std::to_string(ended) + "-";
    const std::string alive = ".kvirta-" + hostName + "-" + std::to_string(::getpid()) + "-";
    auto put = [this](const std::string& name, bool old) {
        WriteText(dir_ / name, "part");
        if (old) {
            const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            ::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0);
        }
    };
    put(dead + "aaaaaa", true);
    put(dead + "bbbbbb", false);  // touched just now
    put(alive + "cccccc", true);  // this process
    put(".kvirta-other_machine-" + std::to_string(ended) + "-dddddd", true);
    put(".kvirta-eeeeee", true);  // not named so that its process is known
    ASSERT_EQ(::mkfifo((dir_ / (dead + "ffffff")).c_str(), 0600), 0);
    fs::create_directory(dir_ / (dead + "gggggg"));

    ASSERT_TRUE(WriteFileSafely((dir_ / "picture.svg").string(), "new").Ok());
    EXPECT_EQ(ReadText(dir_ / "picture.svg"), "new");
    std::vector<std::string> left = Temporaries(dir_);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {dead + "bbbbbb", alive + "cccccc",
                                         ".kvirta-other_machine-" + std::to_string(ended) +
                                             "-dddddd",
                                         ".kvirta-eeeeee", dead + "ffffff", dead + "gggggg"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

} // namespace
} // namespace kvirta
