// Reading and writing the program's files with POSIX calls: regular files only, bounded in
// size and time, written so that a failure never leaves a part of the new content.
#include "SourceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "Cp1251.h"

namespace kvirta {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kNotRegular = "Not a regular file";

std::string SystemError(int code) {
    return std::strerror(code != 0 ? code : EIO);
}

std::string Megabytes(std::size_t bytes) {
    return std::to_string(bytes / (1024 * 1024));
}

std::string Seconds(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(time.count()) / 1000.0);
    return text;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now; the result of close() (a write-back failure shows here on some systems).
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

FileBytes Failed(ReadFailure failure, std::string reason) {
    FileBytes result;
    result.Failure = failure;
    result.Reason = std::move(reason);
    return result;
}

// The read itself, on whatever thread calls it.
FileBytes ReadNow(const std::string& path, std::size_t limit) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Failed(errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing
                                                           : ReadFailure::Unreadable,
                      SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return Failed(ReadFailure::NotRegular, kNotRegular);
    const std::string tooLarge = "The file is larger than " + Megabytes(limit) + " MB";
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        return Failed(ReadFailure::TooLarge, tooLarge);

    // Not blocking: should the name have become a FIFO meanwhile, the open does not wait.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return Failed(errno == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable,
                      SystemError(errno));
    if (::fstat(file.Get(), &info) != 0)
        return Failed(ReadFailure::Unreadable, SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return Failed(ReadFailure::NotRegular, kNotRegular);

    // At most one byte more than the limit: a file that grows while it is read is refused too.
    FileBytes result;
    std::string& bytes = result.Bytes;
    bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), limit) + 1);
    char chunk[65536];
    while (bytes.size() <= limit) {
        const std::size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
        const ssize_t got = ::read(file.Get(), chunk, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Failed(ReadFailure::Unreadable, SystemError(errno));
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (bytes.size() > limit)
        return Failed(ReadFailure::TooLarge, tooLarge);
    return result;
}

// The state a read shares with the thread that does it; whoever finishes last frees it.
struct ReadJob {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    FileBytes Result;
};

bool WriteAll(int fd, std::string_view bytes, off_t offset, bool positioned) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 30);
        const ssize_t wrote =
            positioned ? ::pwrite(fd, bytes.data() + done, chunk,
                                  offset + static_cast<off_t>(done))
                       : ::write(fd, bytes.data() + done, chunk);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (wrote == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t CurrentUmask() {
    static const mode_t mask = [] {
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

WriteResult Failure(int code) {
    return {WriteFailure::System, SystemError(code)};
}

// What a name to be written leads to.
struct Target {
    std::string Path; // the file to write: the name, or the file its links lead to
    bool Exists = false;
    struct stat Info {};
};

// The checks made before anything is written.
WriteResult ResolveTarget(const std::string& path, const std::string& notThisFile, Target& target) {
    target = Target{};
    target.Path = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT)
            return Failure(errno);
        struct stat folder {};
        if (::stat(FolderOf(path).c_str(), &folder) != 0)
            return Failure(errno);
        if (!S_ISDIR(folder.st_mode))
            return Failure(ENOTDIR);
        return {};
    }
    if (S_ISLNK(link.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr)
            return {WriteFailure::NotRegular, kNotRegular}; // a link that leads nowhere
        target.Path = resolved;
        std::free(resolved);
    }
    if (::stat(target.Path.c_str(), &target.Info) != 0)
        return Failure(errno);
    target.Exists = true;
    if (!S_ISREG(target.Info.st_mode))
        return {WriteFailure::NotRegular, kNotRegular};
    struct stat other {};
    if (!notThisFile.empty() && ::stat(notThisFile.c_str(), &other) == 0 &&
        other.st_dev == target.Info.st_dev && other.st_ino == target.Info.st_ino)
        return {WriteFailure::SameFile, "It is the program file"};
    // The superuser may write anything; a file whose mode lets nobody write it is still left
    // alone, as its owner meant it.
    if (::geteuid() == 0 ? (target.Info.st_mode & 0222) == 0
                         : ::access(target.Path.c_str(), W_OK) != 0)
        return {WriteFailure::ReadOnly, "The file is read-only"};
    return {};
}

bool NoAttributesHere(int code) {
    return code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS;
}

// Gives the file open as `fd` the extended attributes of the file at `path` (user notes, ACLs,
// security labels). 0 when all were copied or either file system keeps none, else the error.
int CopyAttributes(const std::string& path, int fd) {
    std::vector<char> names;
    for (int attempt = 0;; ++attempt) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            return NoAttributesHere(errno) ? 0 : errno;
        if (size == 0)
            return 0;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE || attempt > 3)
            return errno;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0)
            return errno;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (got < 0)
            return errno;
        if (::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
            return NoAttributesHere(errno) ? 0 : errno;
    }
    return 0;
}

// The temporary files being written, removed by a signal that ends the process meanwhile
// (SIGINT, SIGTERM, SIGHUP), so that an interrupted write leaves nothing beside the target.
// The handler uses only async-signal-safe calls: it reads slots that are armed only once their
// path is complete.
namespace interrupted {

constexpr int kSlots = 8;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct Slot {
    std::atomic<int> State{0}; // 0 free, 1 being filled or emptied, 2 armed
    char Path[PATH_MAX];
};

Slot guarded[kSlots];
struct sigaction previousActions[3];

void Handle(int signal) {
    const int saved = errno;
    for (Slot& slot : guarded) {
        if (slot.State.load() == 2)
            ::unlink(slot.Path);
    }
    for (int i = 0; i < 3; ++i) {
        if (kSignals[i] != signal)
            continue;
        const struct sigaction& previous = previousActions[i];
        if (previous.sa_handler == SIG_DFL) {
            // Ended as the signal would have ended it.
            ::signal(signal, SIG_DFL);
            ::raise(signal);
        } else if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        }
    }
    errno = saved;
}

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 3; ++i) {
            struct sigaction current {};
            ::sigaction(kSignals[i], nullptr, &current);
            previousActions[i] = current;
            // An ignored signal stays ignored; a handler with three arguments is left alone.
            if (current.sa_handler == SIG_IGN || (current.sa_flags & SA_SIGINFO) != 0)
                continue;
            struct sigaction action {};
            action.sa_handler = Handle;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(kSignals[i], &action, nullptr);
        }
    });
}

// Holds back the signals of this thread while it lives (or until End).
class Blocked {
public:
    Blocked() {
        Install();
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kSignals)
            sigaddset(&set, signal);
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
    }
    ~Blocked() { End(); }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;
    void End() {
        if (blocked_)
            ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        blocked_ = false;
    }

private:
    sigset_t previous_{};
    bool blocked_ = false;
};

// Registers `path` for removal while it lives; without a free slot the write goes on unguarded.
class Guard {
public:
    explicit Guard(const std::string& path) {
        Install();
        if (path.size() >= PATH_MAX)
            return;
        for (Slot& slot : guarded) {
            int expected = 0;
            if (slot.State.compare_exchange_strong(expected, 1)) {
                std::memcpy(slot.Path, path.c_str(), path.size() + 1);
                slot.State.store(2);
                slot_ = &slot;
                return;
            }
        }
    }
    ~Guard() { Release(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    // The file is gone or has become the target: nothing to remove any more.
    void Release() {
        if (slot_ != nullptr)
            slot_->State.store(0);
        slot_ = nullptr;
    }

private:
    Slot* slot_ = nullptr;
};

} // namespace interrupted

// Temporary files are named ".kvirta-<host>-<process>-XXXXXX", so that one left by a process
// that was killed outright is known again: the next write into that folder by this machine
// removes those of its processes that no longer run (and that nobody has touched for a while,
// in case a process of another PID namespace shares the folder).
constexpr std::string_view kTemporaryPrefix = ".kvirta-";
constexpr std::chrono::seconds kLeftoverAge{60};

std::string HostName() {
    static const std::string name = [] {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
            return std::string("host");
        std::string text(host);
        for (char& c : text) {
            if (c == '/' || c == '-')
                c = '_';
        }
        return text;
    }();
    return name;
}

void RemoveLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const std::string mine = std::string(kTemporaryPrefix) + HostName() + '-';
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(mine))
            continue;
        const std::string_view rest = name.substr(mine.size());
        long pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (error != std::errc() || end == rest.data() || *end != '-' || pid <= 0 ||
            pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        gone.emplace_back(name);
    }
    ::closedir(dir);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    for (const std::string& name : gone) {
        const std::string path = folder + '/' + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (now - std::chrono::seconds(info.st_mtim.tv_sec) < kLeftoverAge)
            continue;
        ::unlink(path.c_str());
    }
}

// A new file through a temporary one beside it, so that it appears whole or not at all.
// `like` gives owner and mode of the file to be replaced; nullptr for a new file.
WriteResult WriteThroughTemporary(const std::string& path, std::string_view bytes,
                                  const struct stat* like, bool& mayWriteInPlace) {
    mayWriteInPlace = false;
    const std::string folder = FolderOf(path);
    RemoveLeftovers(folder);
    std::string temporary = folder + '/' + std::string(kTemporaryPrefix) + HostName() + '-' +
                            std::to_string(::getpid()) + "-XXXXXX";
    // The signals wait until the new file is registered for removal.
    interrupted::Blocked blocked;
    Descriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0) {
        mayWriteInPlace = true;
        return Failure(errno);
    }
    interrupted::Guard guard(temporary);
    blocked.End();
    auto fail = [&temporary, &guard](int code) {
        ::unlink(temporary.c_str());
        guard.Release();
        return Failure(code);
    };
    if (like != nullptr) {
        struct stat mine {};
        if (::fstat(file.Get(), &mine) != 0)
            return fail(errno);
        if ((mine.st_uid != like->st_uid || mine.st_gid != like->st_gid) &&
            ::fchown(file.Get(), like->st_uid, like->st_gid) != 0) {
            // Only the superuser may give a file away: write the old file in place instead.
            mayWriteInPlace = true;
            return fail(errno);
        }
        if (::fchmod(file.Get(), like->st_mode & 07777) != 0)
            return fail(errno);
        // An attribute the temporary file cannot take (a label only the superuser may set)
        // is kept by writing the old file in place instead.
        if (const int code = CopyAttributes(path, file.Get()); code != 0) {
            mayWriteInPlace = true;
            return fail(code);
        }
    } else if (::fchmod(file.Get(), 0666 & ~CurrentUmask()) != 0) {
        return fail(errno);
    }
    if (!WriteAll(file.Get(), bytes, 0, false) || ::fsync(file.Get()) != 0)
        return fail(errno);
    if (file.Close() != 0)
        return fail(errno);
    // Between the rename and the release a signal would remove nothing: the name is gone.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);
    guard.Release();
    return {};
}

// Writes over the existing file, keeping the file itself (owner, mode, links, attributes).
// The room for the new content is reserved first, so a full disk fails before any byte of
// the old content is overwritten.
WriteResult WriteInPlace(const Target& target, std::string_view bytes) {
    Descriptor file(::open(target.Path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return Failure(errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return Failure(errno);
    if (!S_ISREG(info.st_mode) || info.st_ino != target.Info.st_ino ||
        info.st_dev != target.Info.st_dev)
        return {WriteFailure::NotRegular, kNotRegular};
    const auto size = static_cast<off_t>(bytes.size());
#ifdef __linux__
    if (size > info.st_size && ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return Failure(errno);
#endif
    if (!WriteAll(file.Get(), bytes, 0, true) || ::ftruncate(file.Get(), size) != 0 ||
        ::fsync(file.Get()) != 0)
        return Failure(errno);
    if (file.Close() != 0)
        return Failure(errno);
    return {};
}

// The UTF-16 or UTF-32 encoding that the byte-order mark at the start of `bytes` names, or
// Cp1251 for none. FF FE 00 00 is taken for UTF-32, as other readers take it.
TextEncoding WideEncodingOf(std::string_view bytes) {
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return TextEncoding::Utf32Le;
    if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return TextEncoding::Utf32Be;
    if (bytes.starts_with("\xFF\xFE"))
        return TextEncoding::Utf16Le;
    if (bytes.starts_with("\xFE\xFF"))
        return TextEncoding::Utf16Be;
    return TextEncoding::Cp1251;
}

std::size_t UnitSize(TextEncoding encoding) {
    return encoding == TextEncoding::Utf32Le || encoding == TextEncoding::Utf32Be ? 4 : 2;
}

bool LittleEndian(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf32Le;
}

// The UTF-8 text of a UTF-16 or UTF-32 file, less its mark. A unit that does not decode (a
// lone surrogate, a value beyond U+10FFFF, a cut-off last unit) reads as "?".
std::string DecodeWide(std::string_view bytes, TextEncoding encoding, bool& replaced) {
    const std::size_t size = UnitSize(encoding);
    const bool little = LittleEndian(encoding);
    auto unit = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + (little ? size - 1 - i : i)]);
            value = (value << 8) | byte;
        }
        return value;
    };
    std::string utf8;
    utf8.reserve(bytes.size());
    std::size_t at = size; // after the mark
    for (; at + size <= bytes.size(); at += size) {
        std::uint32_t value = unit(at);
        if (size == 2 && value >= 0xD800 && value <= 0xDBFF && at + 2 * size <= bytes.size()) {
            const std::uint32_t low = unit(at + size);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                at += size;
            }
        }
        if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            utf8 += '?';
            replaced = true;
            continue;
        }
        AppendUtf8(utf8, value);
    }
    if (at < bytes.size()) {
        utf8 += '?';
        replaced = true;
    }
    return utf8;
}

// UTF-8 text as UTF-16 or UTF-32 with its byte-order mark; malformed bytes become "?".
std::string EncodeWide(std::string_view utf8, TextEncoding encoding) {
    const std::size_t size = UnitSize(encoding);
    const bool little = LittleEndian(encoding);
    std::string bytes;
    bytes.reserve((utf8.size() + 1) * size);
    auto put = [&](std::uint32_t value) {
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t shift = 8 * (little ? i : size - 1 - i);
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    put(0xFEFF);
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(utf8, pos, codePoint);
        if (length == 0) {
            codePoint = '?';
            ++pos;
        } else {
            pos += length;
        }
        if (size == 2 && codePoint >= 0x10000) {
            put(0xD800 + ((codePoint - 0x10000) >> 10));
            put(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            put(codePoint);
        }
    }
    return bytes;
}

} // namespace

FileBytes ReadFileBytes(const std::string& path, std::size_t limit,
                        std::chrono::milliseconds timeout) {
    auto job = std::make_shared<ReadJob>();
    try {
        std::thread([job, path, limit] {
            FileBytes result = ReadNow(path, limit);
            const std::lock_guard<std::mutex> lock(job->Lock);
            job->Result = std::move(result);
            job->Finished = true;
            job->Done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return ReadNow(path, limit); // no thread to be had: read here
    }
    std::unique_lock<std::mutex> lock(job->Lock);
    if (!job->Done.wait_for(lock, timeout, [&job] { return job->Finished; }))
        return Failed(ReadFailure::TimedOut,
                      "The file did not answer within " + Seconds(timeout) + " seconds");
    return std::move(job->Result);
}

LineEnd DecideLineEnd(std::string_view bytes) {
    const bool hasCr = bytes.find('\r') != std::string_view::npos;
    const bool hasLf = bytes.find('\n') != std::string_view::npos;
    if (hasCr && !hasLf)
        return LineEnd::Cr;
    if (hasLf && !hasCr)
        return LineEnd::Lf;
    return LineEnd::CrLf;
}

ProgramFileText DecodeProgramBytes(std::string_view bytes) {
    ProgramFileText text;
    if (const TextEncoding wide = WideEncodingOf(bytes); wide != TextEncoding::Cp1251) {
        text.Encoding = wide;
        text.Utf8 = DecodeWide(bytes, wide, text.Replaced);
        text.Style = DecideLineEnd(text.Utf8);
        text.HasNul = text.Utf8.find('\0') != std::string::npos;
        return text;
    }
    text.Style = DecideLineEnd(bytes);
    text.HasNul = bytes.find('\0') != std::string_view::npos;
    if (bytes.starts_with(kBom)) {
        text.Encoding = TextEncoding::Utf8Bom;
        text.Utf8 = ReplaceMalformedUtf8(bytes.substr(kBom.size()), '?', &text.Replaced);
    } else if (LooksLikeUtf8File(bytes)) {
        text.Encoding = TextEncoding::Utf8;
        text.Utf8 = std::string(bytes);
    } else {
        text.Utf8 = Cp1251ToUtf8(bytes);
    }
    return text;
}

std::string ProgramSourceFromBytes(std::string_view bytes,
                                   std::vector<UnencodableChar>* unencodable) {
    if (const TextEncoding wide = WideEncodingOf(bytes); wide != TextEncoding::Cp1251) {
        bool replaced = false;
        const std::string utf8 = DecodeWide(bytes, wide, replaced);
        if (unencodable != nullptr)
            return Utf8ToCp1251(utf8, *unencodable);
        return Utf8ToCp1251(utf8);
    }
    return ProgramTextFromFileBytes(bytes, nullptr, unencodable);
}

std::string ProgramSourceFromBytes(std::string&& bytes,
                                   std::vector<UnencodableChar>* unencodable) {
    if (WideEncodingOf(bytes) != TextEncoding::Cp1251) {
        std::string text = ProgramSourceFromBytes(std::string_view(bytes), unencodable);
        std::string().swap(bytes);
        return text;
    }
    if (!LooksLikeUtf8File(bytes))
        return std::move(bytes);
    std::string text = ProgramTextFromFileBytes(bytes, nullptr, unencodable);
    std::string().swap(bytes);
    return text;
}

std::string EncodeProgramText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return std::string(utf8);
    case TextEncoding::Utf8Bom:
        return std::string(kBom) + std::string(utf8);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
    case TextEncoding::Utf32Le:
    case TextEncoding::Utf32Be:
        return EncodeWide(utf8, encoding);
    case TextEncoding::Cp1251:
        break;
    }
    return Utf8ToCp1251(utf8);
}

std::string IncludeDirFor(const std::string& programPath, const std::string& untitledDir) {
    if (programPath.empty())
        return IncludeDirFromOption(untitledDir);
    const std::size_t slash = programPath.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return programPath.substr(0, slash + 1);
}

std::string IncludeDirFromOption(const std::string& folder) {
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

WriteResult CheckWritableTarget(const std::string& path, const std::string& notThisFile) {
    Target target;
    return ResolveTarget(path, notThisFile, target);
}

WriteResult WriteFileSafely(const std::string& path, std::string_view bytes,
                            const std::string& notThisFile) {
    Target target;
    if (WriteResult refused = ResolveTarget(path, notThisFile, target); !refused.Ok())
        return refused;
    bool mayWriteInPlace = false;
    if (!target.Exists)
        return WriteThroughTemporary(target.Path, bytes, nullptr, mayWriteInPlace);
    if (target.Info.st_nlink == 1) {
        WriteResult replaced =
            WriteThroughTemporary(target.Path, bytes, &target.Info, mayWriteInPlace);
        if (replaced.Ok() || !mayWriteInPlace)
            return replaced;
    }
    return WriteInPlace(target, bytes);
}

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.Regular = true;
    stamp.Device = static_cast<std::uint64_t>(info.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.Size = static_cast<std::int64_t>(info.st_size);
    stamp.ModifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                       info.st_mtim.tv_nsec;
    return stamp;
}

} // namespace kvirta
