// Reading and writing program files: lines, line-end style and text encoding.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvirta {

/// The line end a program file is written with.
enum class LineEnd { CrLf, Lf, Cr };

/// The encoding a program file is written in. Windows-1251 unless the file read was UTF-8.
enum class TextEncoding { Cp1251, Utf8, Utf8Bom };

/// Files above this size are refused rather than read.
inline constexpr std::int64_t kMaxProgramFileSize = 64 * 1024 * 1024;

/// A program file as read: its lines and how to write it back the same way.
struct ProgramText {
    QStringList Lines;             ///< never empty: an empty file is one empty line
    LineEnd Style = LineEnd::CrLf; ///< decided by the read
    TextEncoding Encoding = TextEncoding::Cp1251;
};

/// The line-end style of a file's bytes: CR if it holds CRs but no LF, LF if it holds LFs but
/// no CR, CR LF otherwise (both kinds, or none).
LineEnd DecideLineEnd(const QByteArray& bytes);

/// Splits a file's bytes into lines (CR LF, LF and CR all end a line; a line end at the very
/// end gives an extra empty last line) and decides style and encoding: a UTF-8 byte-order
/// mark, or valid UTF-8 holding non-ASCII bytes, means UTF-8; anything else is Windows-1251.
ProgramText ParseProgramBytes(const QByteArray& bytes);

/// The bytes of a program: a line end after every line but the last, in the given encoding.
/// Characters that Windows-1251 cannot hold become "?" (check UnencodableCharacters first).
QByteArray ProgramBytes(const QStringList& lines, LineEnd style, TextEncoding encoding);

/// Reads a program file. Only regular files up to kMaxProgramFileSize are read. On failure
/// throws UserError "Cannot open file \"<full path>\". <reason>".
ProgramText ReadProgramFile(const QString& path);

/// Writes a program file atomically: on failure the old file is untouched and UserError
/// "Cannot create file \"<full path>\". <reason>" is thrown. A name that exists but is not a
/// regular file is refused.
void WriteProgramFile(const QString& path, const QStringList& lines, LineEnd style,
                      TextEncoding encoding);

/// WriteProgramFile with the style and encoding of `text`.
inline void WriteProgramFile(const QString& path, const ProgramText& text) {
    WriteProgramFile(path, text.Lines, text.Style, text.Encoding);
}

/// Replaces the file at `path` with `bytes` atomically (QSaveFile, unbuffered, so that a short
/// write on a full disk is noticed): either the whole new content is in place or the old file
/// is untouched. Returns an empty string on success, otherwise the reason.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

/// The distinct characters of `text` that Windows-1251 cannot hold, in order of first
/// appearance; empty when the text can be saved in Windows-1251 without loss.
QString UnencodableCharacters(const QString& text);

/// The same over lines.
QString UnencodableCharacters(const QStringList& lines);

} // namespace kvirta
