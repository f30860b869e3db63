// Recovery files: where they live, their form, writing them safely and finding those left by
// processes that ended without removing theirs.
#include "RecoveryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <QDir>

namespace kvirta {
namespace {

constexpr std::string_view kMagic = "Kvirta recovery 1\n";
constexpr std::string_view kSuffix = ".recovery";

// Gives the system's text for `code`; a code of 0 is reported as EIO, so a failure never reads as
// success.
std::string SystemError(int code) {
    return std::strerror(code != 0 ? code : EIO);
}

// A small file of /proc, read whole; empty when it cannot be read.
std::string ProcFile(const std::string& path) {
    // Any failure to read, a file over 64 KiB among them, gives an empty string, which the callers
    // take as unknown.
    const FileBytes file = ReadFileBytes(path, 64 * 1024);
    return file.Ok() ? file.Bytes : std::string();
}

// An empty result, when /proc cannot be read, makes WriterIsRunning treat no writer as running.
std::string BootId() {
    std::string id = ProcFile("/proc/sys/kernel/random/boot_id");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

// The start time of process `pid` in clock ticks after boot (field 22 of its stat file),
// 0 when there is no such process.
std::uint64_t StartTicks(std::int64_t pid) {
    const std::string stat = ProcFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold spaces and parentheses: fields count from
    // the last ")".
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // pos starts at the space after ")", the one before field 3. Each of the 19 finds moves it to
    // the space before the next field, so the loop stops at the space before field 22, whose
    // digits are read next.
    std::size_t pos = close + 1;
    for (int field = 3; field < 22; ++field) {
        pos = stat.find(' ', pos + 1);
        if (pos == std::string::npos)
            return 0;
    }
    std::uint64_t ticks = 0;
    // If no digits follow, ticks stays 0, the same value as for no such process.
    std::from_chars(stat.data() + pos + 1, stat.data() + stat.size(), ticks);
    return ticks;
}

// File names travel in one header line: "%", control bytes and DEL are written %XX.
std::string EscapeName(const std::string& name) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Example: the newline byte 0x0A becomes "%0A" and "%" itself becomes "%25", so the name
        // holds no line break and a "%" in it cannot be mistaken for an escape.
        if (byte < 0x20 || byte == 0x7F || c == '%') {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Reverses EscapeName: "%XX" with hexadecimal XX gives that byte, and other characters are copied.
std::string UnescapeName(std::string_view escaped) {
    std::string name;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        unsigned value = 0;
        if (escaped[i] == '%' && i + 2 < escaped.size() &&
            std::from_chars(escaped.data() + i + 1, escaped.data() + i + 3, value, 16).ec ==
                std::errc()) {
            name += static_cast<char>(value);
            i += 2;
        } else {
            name += escaped[i];
        }
    }
    return name;
}

// True only when the whole of `text` is one number that fits Number: empty text, trailing
// characters ("12x") or overflow give false.
template <typename Number> bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Gives the value written after "lines=". CrLf falls through to "crlf", which matches
// ParseRecoveryBytes reading anything but "lf" and "cr" as CrLf.
const char* StyleName(LineEnd style) {
    switch (style) {
    case LineEnd::Lf:
        return "lf";
    case LineEnd::Cr:
        return "cr";
    case LineEnd::CrLf:
        break;
    }
    return "crlf";
}

// Gives the value written after "encoding=". ParseRecoveryBytes compares against these same
// strings, and a value matching none of them is read as Windows-1251.
const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "utf-8";
    case TextEncoding::Utf8Bom:
        return "utf-8-bom";
    case TextEncoding::Utf16Le:
        return "utf-16le";
    case TextEncoding::Utf16Be:
        return "utf-16be";
    case TextEncoding::Utf32Le:
        return "utf-32le";
    case TextEncoding::Utf32Be:
        return "utf-32be";
    case TextEncoding::Cp1251:
        break;
    }
    return "windows-1251";
}

// The number of the process in a recovery file's name "<pid>-<window>.recovery", or 0.
std::int64_t PidOfName(std::string_view name) {
    // Example: "123-0.recovery" gives 123, while "123-x.recovery", "0-1.recovery" and
    // "-1.recovery" give 0.
    if (!name.ends_with(kSuffix))
        return 0;
    name.remove_suffix(kSuffix.size());
    const std::size_t dash = name.find('-');
    std::int64_t pid = 0;
    int window = 0;
    if (dash == std::string_view::npos || !ParseNumber(name.substr(0, dash), pid) ||
        !ParseNumber(name.substr(dash + 1), window) || pid <= 0 || window < 0)
        return 0;
    return pid;
}

} // namespace

std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        // HOME must be absolute as well; otherwise Qt's home folder is used.
        const char* home = std::getenv("HOME");
        base = (home != nullptr && home[0] == '/' ? std::string(home)
                                                  : QDir::homePath().toStdString()) +
               "/.local/state";
    }
    // Trailing slashes are dropped so that no "//" appears, but a lone "/" is kept, so a root base
    // gives "/kvirta".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/kvirta";
}

std::string PrepareRecoveryFolder(const std::string& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return SystemError(errno);
        // The parent folders are made by mkpath with its own permissions; only the last level is
        // made here with mode 0700.
        const std::size_t slash = folder.rfind('/');
        if (slash != std::string::npos && slash > 0 &&
            !QDir().mkpath(QString::fromStdString(folder.substr(0, slash))))
            return "Cannot make the folder " + folder.substr(0, slash);
        // EEXIST is accepted because another process may make the folder between lstat and mkdir;
        // the second lstat then checks whatever stands there.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return SystemError(errno);
        if (::lstat(folder.c_str(), &info) != 0)
            return SystemError(errno);
    }
    // lstat does not follow links, so a link to a folder is refused here rather than checked
    // through.
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode))
        return "Not a folder";
    if (info.st_uid != ::geteuid())
        return "The folder belongs to another user";
    // Write and search rights are both needed to create and rename files inside the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return SystemError(errno);
    return {};
}

RecoveryHeader CurrentProcessHeader() {
    // Computed on the first call and reused for the life of the process, so every file it writes
    // names the same pid and start ticks; C++ runs this initialisation once even when threads
    // race.
    static const RecoveryHeader header = [] {
        RecoveryHeader made;
        made.Pid = ::getpid();
        made.BootId = BootId();
        made.StartTicks = StartTicks(made.Pid);
        return made;
    }();
    return header;
}

// Example for a regular stamp: "stamp=2049 1311 512 42". For a stamp that is not regular the value
// is empty, which ParseRecoveryBytes leaves as not regular. The header ends in an empty line, and
// the text follows unescaped, since only the first empty line counts.
std::string RecoveryBytes(const RecoveryHeader& header, std::string_view text) {
    std::string bytes(kMagic);
    const FileStamp& stamp = header.DiskStamp;
    bytes += "pid=" + std::to_string(header.Pid) + "\nboot=" + header.BootId +
             "\nstart=" + std::to_string(header.StartTicks) +
             "\nfile=" + EscapeName(header.FileName) + "\nstamp=" +
             (stamp.Regular ? std::to_string(stamp.Device) + ' ' + std::to_string(stamp.Inode) +
                                  ' ' + std::to_string(stamp.Size) + ' ' +
                                  std::to_string(stamp.ModifiedNs)
                            : std::string()) +
             "\nlines=" + StyleName(header.Style) + "\nencoding=" +
             EncodingName(header.Encoding) + "\nsaved=" + std::to_string(header.SavedAt) +
             "\n\n";
    bytes.append(text);
    return bytes;
}

bool ParseRecoveryBytes(std::string_view bytes, RecoveryHeader& header, std::string& text) {
    if (!bytes.starts_with(kMagic))
        return false;
    bytes.remove_prefix(kMagic.size());
    // The header is reset so that keys missing from the file keep their defaults instead of values
    // from an earlier parse.
    header = RecoveryHeader{};
    while (true) {
        const std::size_t end = bytes.find('\n');
        // A header without its closing empty line is not a recovery file.
        if (end == std::string_view::npos)
            return false;
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (line.empty())
            break;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        // Keys are matched exactly. Unknown keys are passed over, and a key given twice keeps its
        // last value.
        if (key == "pid" && !ParseNumber(value, header.Pid))
            return false;
        if (key == "boot")
            header.BootId = std::string(value);
        if (key == "start" && !ParseNumber(value, header.StartTicks))
            return false;
        if (key == "file")
            header.FileName = UnescapeName(value);
        if (key == "saved" && !ParseNumber(value, header.SavedAt))
            return false;
        if (key == "lines")
            header.Style = value == "lf" ? LineEnd::Lf : value == "cr" ? LineEnd::Cr : LineEnd::CrLf;
        if (key == "encoding") {
            header.Encoding = TextEncoding::Cp1251;
            for (const TextEncoding encoding :
                 {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16Le,
                  TextEncoding::Utf16Be, TextEncoding::Utf32Le, TextEncoding::Utf32Be}) {
                if (value == EncodingName(encoding))
                    header.Encoding = encoding;
            }
        }
        // An empty stamp leaves DiskStamp as the reset made it. Regular is true only when all four
        // numbers parse, and && stops at the first number that fails.
        if (key == "stamp" && !value.empty()) {
            FileStamp& stamp = header.DiskStamp;
            std::string_view rest = value;
            // next reads the number before the next space and moves past it. Example: "2049 1311
            // 512 42" gives Device 2049, Inode 1311, Size 512 and ModifiedNs 42.
            auto next = [&rest](auto& number) {
                const std::size_t space = rest.find(' ');
                const bool ok = ParseNumber(rest.substr(0, space), number);
                rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
                return ok;
            };
            stamp.Regular = next(stamp.Device) && next(stamp.Inode) && next(stamp.Size) &&
                            next(stamp.ModifiedNs);
        }
    }
    // pid is the one key that must be there: without a positive pid, WriterIsRunning and
    // LeftoverRecoveryFiles cannot tie the file to a process.
    if (header.Pid <= 0)
        return false;
    // Everything after the empty line is the text, copied byte for byte.
    text = std::string(bytes);
    return true;
}

std::string WriteRecoveryFile(const std::string& folder, const std::string& name,
                              std::string_view bytes) {
    const std::string path = folder + '/' + name;
    // The temporary sits in the same folder, so the rename replaces the file in one step. Its
    // leading dot and ".new" ending keep it out of PidOfName's matches.
    const std::string temporary = folder + "/." + name + ".new";
    // A temporary name left by a process that had the same number is ours to replace; a link
    // standing there is removed, never followed.
    ::unlink(temporary.c_str());
    // O_EXCL with O_CREAT fails if anything, even a link, stands under the temporary name again
    // after the unlink, so the bytes never go into another file.
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return SystemError(errno);
    int failure = 0;
    // write may take fewer bytes than asked. The loop goes on from `done`, retries on EINTR, and
    // takes a write of zero bytes as EIO so it cannot spin forever.
    for (std::size_t done = 0; done < bytes.size() && failure == 0;) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            failure = wrote < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(wrote);
    }
    // fsync makes the bytes reach the disk before the rename lets the name point at them.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    // Only a regular file (or nothing) is replaced: a folder or a FIFO planted under the name
    // stays, and the write is refused.
    struct stat info {};
    // A link under the final name is allowed because rename replaces the link itself, never the
    // file it points to.
    if (failure == 0 && ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
        !S_ISLNK(info.st_mode))
        failure = EEXIST;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    // On any failure the temporary is removed, leaving the old file, or none, in place.
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return SystemError(failure);
    }
    return {};
}

// Example: window 2 of process 4711 gives "4711-2.recovery", which PidOfName reads back as 4711.
std::string RecoveryFileName(int window) {
    return std::to_string(CurrentProcessHeader().Pid) + '-' + std::to_string(window) +
           std::string(kSuffix);
}

bool WriterIsRunning(const RecoveryHeader& header) {
    const RecoveryHeader self = CurrentProcessHeader();
    // Process numbers start over at each boot, so a different or unknown boot means the writer is
    // gone.
    if (header.BootId != self.BootId || header.BootId.empty())
        return false; // the machine was started again since
    if (header.Pid == self.Pid && header.StartTicks == self.StartTicks)
        return true;
    // Signal 0 only checks whether the process exists; EPERM means it exists but belongs to
    // another user. A number beyond pid_t's range cannot be a running process.
    if (header.Pid > INT32_MAX || (::kill(static_cast<pid_t>(header.Pid), 0) != 0 && errno != EPERM))
        return false;
    // A process with that number runs: the same one if it started at the same tick.
    return StartTicks(header.Pid) == header.StartTicks;
}

std::vector<RecoveryEntry> LeftoverRecoveryFiles(const std::string& folder) {
    std::vector<RecoveryEntry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return entries;
    std::vector<std::string> names;
    // The names are gathered first and the folder is closed before any file is read, so the
    // directory stream is not held while reading.
    while (const dirent* entry = ::readdir(dir)) {
        if (PidOfName(entry->d_name) > 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        RecoveryEntry entry;
        entry.Path = folder + '/' + name;
        struct stat info {};
        // Links are not followed: a recovery file is always a file of its own.
        if (::lstat(entry.Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // ReadFileBytes bounds the size, so an oversized file is passed over without being read
        // whole.
        FileBytes file = ReadFileBytes(entry.Path, kMaxRecoveryFileBytes);
        if (!file.Ok() || !ParseRecoveryBytes(file.Bytes, entry.Header, entry.Text))
            continue;
        // The pid inside must match the name, so a file renamed under another number is not taken.
        // Files whose writers still run, this process's own among them, are left to those writers.
        if (entry.Header.Pid != PidOfName(name) || WriterIsRunning(entry.Header))
            continue;
        entries.push_back(std::move(entry));
    }
    // Sorting by SavedAt ascending puts the oldest first; files with equal times come in no set
    // order, since std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const RecoveryEntry& a, const RecoveryEntry& b) {
        return a.Header.SavedAt < b.Header.SavedAt;
    });
    return entries;
}

} // namespace kvirta
