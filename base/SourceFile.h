// The files the program reads and writes, without Qt: reading a regular file whole within a
// size and a time bound, the text of a program file and how it is written back, the folder
// of a program's include files, and writing a file safely.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Cp1251.h"

namespace kvirta {

/// Program files (and the new-program template, and each include file) above this size are
/// refused rather than read; the included files of one compilation share the same budget.
inline constexpr std::size_t kMaxProgramFileBytes = 64 * 1024 * 1024;
/// Settings, completion and template lists, mimeapps.list, help pages: small text files.
inline constexpr std::size_t kMaxSmallFileBytes = 4 * 1024 * 1024;
/// A read that has not ended after this long is given up (a stuck network file system, a
/// device that looks like a file), so that nothing waits on it for good.
inline constexpr std::chrono::milliseconds kReadTimeout{5000};

/// Why a file could not be read.
enum class ReadFailure { None, Missing, NotRegular, TooLarge, Unreadable, TimedOut };

/// The bytes of a file, or why there are none.
struct FileBytes {
    std::string Bytes;
    ReadFailure Failure = ReadFailure::None;
    /// The reason in English, one sentence without a final stop ("No such file or directory",
    /// "Not a regular file", "The file is larger than 64 MB", the system's error text, "The
    /// file did not answer within 5 seconds"); empty on success.
    std::string Reason;

    bool Ok() const { return Failure == ReadFailure::None; }
};

/// Reads the file at `path` (the file system's own bytes) whole. Only a regular file (after
/// following links) of at most `limit` bytes is read; devices, FIFOs and sockets are never
/// opened for reading in a way that blocks. The whole read, from looking the name up to the
/// last byte, happens on a worker thread; when it takes longer than `timeout` it is given up
/// (the thread ends on its own whenever the system lets the read go).
FileBytes ReadFileBytes(const std::string& path, std::size_t limit,
                        std::chrono::milliseconds timeout = kReadTimeout);

/// The line end a program file is written with.
enum class LineEnd { CrLf, Lf, Cr };

/// The encoding a program file is written in. Windows-1251 unless the file read was UTF-8, or
/// UTF-16 or UTF-32 with a byte-order mark (written back with the mark).
enum class TextEncoding { Cp1251, Utf8, Utf8Bom, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

/// The line-end style of a file's bytes: CR if it holds CRs but no LF, LF if it holds LFs but
/// no CR, CR LF otherwise (both kinds, or none).
LineEnd DecideLineEnd(std::string_view bytes);

/// A program file's text as every reader sees it.
struct ProgramFileText {
    /// The text in UTF-8, line ends as in the file; always valid UTF-8.
    std::string Utf8;
    LineEnd Style = LineEnd::CrLf;
    TextEncoding Encoding = TextEncoding::Cp1251;
    /// Bytes after a byte-order mark that do not decode (not UTF-8 after a UTF-8 mark, a lone
    /// surrogate or a cut-off unit after a UTF-16 or UTF-32 one) were read as "?": writing the
    /// text back would not give those bytes again.
    bool Replaced = false;
    /// The file holds a NUL byte (kept in the text; the compiler ends the program there).
    bool HasNul = false;
};

/// The decoding rules of program files:
/// - a file that begins with the UTF-8 byte-order mark is UTF-8 (the mark is not part of the
///   text); each byte of a malformed sequence after it reads as "?";
/// - a file that begins with the UTF-32 (FF FE 00 00, 00 00 FE FF) or UTF-16 (FF FE, FE FF)
///   byte-order mark is decoded as such; each unit that does not decode reads as "?";
/// - otherwise a file that is valid UTF-8 and holds a byte above 0x7F is UTF-8;
/// - anything else is Windows-1251, every byte exactly (0x98 is U+0098).
ProgramFileText DecodeProgramBytes(std::string_view bytes);

/// The compiler's Windows-1251 text of a program file's bytes (DecodeProgramBytes, then every
/// character that Windows-1251 cannot hold as "?"). Line ends stay as they are.
/// `unencodable`, when given, receives the characters written as "?" for want of a byte.
std::string ProgramSourceFromBytes(std::string_view bytes,
                                   std::vector<UnencodableChar>* unencodable = nullptr);
/// The same, taking the bytes over: those of a Windows-1251 file become the text uncopied.
std::string ProgramSourceFromBytes(std::string&& bytes,
                                   std::vector<UnencodableChar>* unencodable = nullptr);

/// The bytes of a program text (UTF-8, line ends already in place) in an encoding; characters
/// that Windows-1251 cannot hold become "?".
std::string EncodeProgramText(std::string_view utf8, TextEncoding encoding);

/// The folder a program's include files are looked for in, with a trailing "/": the folder of
/// `programPath` as written ("./" when it names none), or `untitledDir` for an untitled
/// program (empty `programPath`).
std::string IncludeDirFor(const std::string& programPath, const std::string& untitledDir = "./");

/// A folder given as an include folder, with a trailing '/' added when missing.
std::string IncludeDirFromOption(const std::string& folder);

/// Why a file was not written.
enum class WriteFailure {
    None,
    NotRegular, ///< refused: not a regular file after following links
    SameFile,   ///< refused: the file that must not be overwritten
    ReadOnly,   ///< refused: the file's mode or the system lets nobody write it
    System,     ///< the system refused or failed a step; nothing of the new content is there
};

/// How WriteFileSafely went.
struct WriteResult {
    WriteFailure Failure = WriteFailure::None;
    /// The reason in English without a final stop; empty on success.
    std::string Reason;

    bool Ok() const { return Failure == WriteFailure::None; }
};

/// Writes `bytes` as the whole content of the file at `path`, so that afterwards the file holds
/// either all of them or its old content, never a part:
/// - a missing file is created (mode 0666 less the umask) through a temporary file beside it;
/// - a symbolic link writes the file it leads to; a name that is not a regular file after
///   following links (device, FIFO, socket, folder, dangling link) is refused, as is
///   `notThisFile` (the same file under any name, e.g. the input of a command) and a file
///   whose mode lets nobody write it;
/// - an existing file keeps its owner, group, mode, extended attributes (and so its ACLs and
///   labels) and links: it is replaced atomically by a temporary file given its owner, mode
///   and attributes when it has one link and its folder can take the temporary file, and
///   otherwise written in place, with the room for the new content
///   reserved first, so that a full disk leaves the old content.
/// The temporary name does not grow with the target's, so names of up to 255 bytes work; it
/// names the machine and the process, and temporary files that processes of this machine left
/// when they were killed outright are removed from the folder before a new one is made there.
WriteResult WriteFileSafely(const std::string& path, std::string_view bytes,
                            const std::string& notThisFile = {});

/// Checks, before any work is done, that WriteFileSafely could write `path`: the same
/// refusals, nothing written.
WriteResult CheckWritableTarget(const std::string& path, const std::string& notThisFile = {});

/// One state of a file on disk: which file it is, its size and when it was last changed.
struct FileStamp {
    bool Regular = false; ///< false when the name leads to no regular file
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

/// The stamp of the file at `path` (following links).
FileStamp StampOf(const std::string& path);

} // namespace kvirta
