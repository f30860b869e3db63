// Reading and writing program files: lines, line-end style and text encoding.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

#include "SourceFile.h"

namespace kvirta {

/// A program file as read: its lines and how to write it back the same way.
struct ProgramText {
    QStringList Lines;             ///< never empty: an empty file is one empty line
    LineEnd Style = LineEnd::CrLf; ///< decided by the read
    TextEncoding Encoding = TextEncoding::Cp1251;
    bool Replaced = false; ///< bytes that are not UTF-8 after a byte-order mark read as "?"
    bool HasNul = false;   ///< the text holds a NUL character (kept in the lines)
    /// "UTF-16LE" or "UTF-16BE" when the file looks like UTF-16 without its byte-order mark.
    const char* LikelyEncoding = nullptr;
};

/// Splits a file's bytes into lines (CR LF, LF and CR all end a line; a line end at the very
/// end gives an extra empty last line) and decides style and encoding by the rules of
/// DecodeProgramBytes, which every reader of program files follows.
ProgramText ParseProgramBytes(const QByteArray& bytes);

/// The bytes of a program: a line end after every line but the last, in the given encoding.
/// Characters that Windows-1251 cannot hold become "?" (check UnencodableCharacters first).
QByteArray ProgramBytes(const QStringList& lines, LineEnd style, TextEncoding encoding);

/// Reads a program file (ReadFileBytes: regular files up to kMaxProgramFileBytes, bounded in
/// time). On failure throws UserError "Cannot open file \"<full path>\". <reason>".
ProgramText ReadProgramFile(const QString& path);

/// Writes a program file with WriteFileSafely (whole or not at all; owner, mode and links
/// kept): on failure the old file is untouched and UserError "Cannot create file \"<full
/// path>\". <reason>" is thrown. A name that exists but is not a regular file is refused.
void WriteProgramFile(const QString& path, const QStringList& lines, LineEnd style,
                      TextEncoding encoding);

/// WriteProgramFile with the style and encoding of `text`.
inline void WriteProgramFile(const QString& path, const ProgramText& text) {
    WriteProgramFile(path, text.Lines, text.Style, text.Encoding);
}

/// Reads the whole file at `path` (ReadFileBytes: a regular file of at most `limit` bytes,
/// bounded in time). On failure throws UserError "Cannot open file \"<full path>\". <reason>",
/// as ReadProgramFile does.
QByteArray ReadWholeFile(const QString& path, std::size_t limit);

/// Replaces the content of the file at `path` with `bytes` by WriteFileSafely: either the whole
/// new content is in place or the old content is untouched; owner, mode and links stay.
/// Returns an empty string on success, otherwise the reason as the user sees it.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

/// The file system's bytes of a file name: UTF-8, except that each lone surrogate
/// U+DC80..U+DCFF stands for the byte 0x80..0xFF (see FileNameFromBytes).
std::string FileSystemName(const QString& path);

/// A file name given as the file system's bytes (a command-line argument), such that
/// FileSystemName gives the same bytes back: UTF-8 sequences are read as such, and every
/// other byte becomes the lone surrogate U+DC00 + byte.
QString FileNameFromBytes(std::string_view bytes);

/// Why the file at `path` (a full path) cannot be named by an include directive that the
/// compiler would read back as that very file, as a message for the user; empty when it can.
/// The directive's name ends at a double quote or a line end, reads "\" as "/", loses
/// spaces at its end, the system takes no path over its limit, and the compiler finds only
/// a regular file.
QString IncludeRefusal(const QString& path);

/// The distinct characters of `text` that Windows-1251 cannot hold, in order of first
/// appearance; empty when the text can be saved in Windows-1251 without loss.
QString UnencodableCharacters(const QString& text);

/// The same over lines.
QString UnencodableCharacters(const QStringList& lines);

} // namespace kvirta
