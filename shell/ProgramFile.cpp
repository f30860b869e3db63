// Program files: bytes to lines and back, with the line-end style and encoding of the read.
#include "ProgramFile.h"

#include <climits>
#include <chrono>
#include <string>
#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "Cp1251.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// The view shows the array's bytes without a copy. It stays valid only while the array lives and
// is unchanged.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

// CrLf, and any value outside the three, writes "\r\n".
QString LineEndText(LineEnd style) {
    switch (style) {
    case LineEnd::Lf:
        return QStringLiteral("\n");
    case LineEnd::Cr:
        return QStringLiteral("\r");
    case LineEnd::CrLf:
        break;
    }
    return QStringLiteral("\r\n");
}

// A reason of the file layer as the messages show it: the table's texts where there is one,
// otherwise the system's own words.
QString ReadReason(const FileBytes& file, std::size_t limit) {
    // Three failures get the table's texts. TooLarge names the limit in whole MiB rounded down, so
    // 5 MiB plus one byte shows as 5. TimedOut shows kReadTimeout in seconds, so 2500 ms shows as
    // 2.5.
    switch (file.Failure) {
    case ReadFailure::NotRegular:
        return Tr(texts::kNotRegularFile);
    case ReadFailure::TooLarge:
        return Message(texts::kFileTooLarge, QString::number(limit / (1024 * 1024)));
    case ReadFailure::TimedOut:
        return Message(texts::kFileDoesNotAnswer,
                       QString::number(std::chrono::duration<double>(kReadTimeout).count()));
    default:
        break;
    }
    return QString::fromStdString(file.Reason);
}

/// Said instead of inserting an include directive that could not name the file chosen:
/// the file and the reason.
constexpr const char* kCannotInclude =
    QT_TRANSLATE_NOOP("kvirta", "Файл «%s» нельзя подключить директивой #подключить: %s.");
// QT_TRANSLATE_NOOP only marks these texts for the translation tools and leaves the Russian text
// in place. Tr or Message translates them when IncludeRefusal uses them.
constexpr const char* kIncludeQuote =
    QT_TRANSLATE_NOOP("kvirta", "в его пути есть кавычка \", а на ней имя файла в директиве "
                                "кончается");
constexpr const char* kIncludeLineBreak =
    QT_TRANSLATE_NOOP("kvirta", "в его пути есть перевод строки, а на нём имя файла в "
                                "директиве кончается");
constexpr const char* kIncludeBackslash =
    QT_TRANSLATE_NOOP("kvirta", "в его пути есть обратная косая черта \\, а директива читает "
                                "её как /");
constexpr const char* kIncludeTrailingSpace =
    QT_TRANSLATE_NOOP("kvirta", "его путь кончается пробелом, а пробелы в конце имени "
                                "директива отбрасывает");
constexpr const char* kIncludeNotUtf8 =
    QT_TRANSLATE_NOOP("kvirta", "в его пути есть байты, которые не читаются как UTF-8, а текст "
                                "программы не может их передать");
constexpr const char* kIncludeTooLong =
    QT_TRANSLATE_NOOP("kvirta", "его путь длиннее %s байт, а система не открывает файлы по "
                                "таким путям");
constexpr const char* kIncludeMissing = QT_TRANSLATE_NOOP("kvirta", "по этому пути файла нет");

// Both report the absolute path, whatever form of path the caller passed.
[[noreturn]] void FailOpen(const QString& path, const QString& reason) {
    throw UserError(Message(texts::kCannotOpenFile, QFileInfo(path).absoluteFilePath(), reason));
}

[[noreturn]] void FailCreate(const QString& path, const QString& reason) {
    throw UserError(Message(texts::kCannotCreateFile, QFileInfo(path).absoluteFilePath(), reason));
}

// toUcs4 joins surrogate pairs first, so `add` sees each character once, as a whole code point.
template <typename Add> void ForEachCodePoint(const QString& text, Add add) {
    for (const char32_t codePoint : text.toUcs4())
        add(codePoint);
}

} // namespace

// Each of CR, LF and CR LF ends a line, so mixed endings split alike: "a\r\nb\nc" gives "a", "b",
// "c". "a\n" gives "a" and "". An empty input gives one empty line, so Lines is never empty.
ProgramText ParseProgramBytes(const QByteArray& bytes) {
    const ProgramFileText decoded = DecodeProgramBytes(View(bytes));
    ProgramText result;
    result.Style = decoded.Style;
    result.Encoding = decoded.Encoding;
    result.Replaced = decoded.Replaced;
    result.HasNul = decoded.HasNul;
    result.LikelyEncoding = decoded.LikelyEncoding;

    // The decoded text is valid UTF-8; a second byte-order mark stays in it as U+FEFF.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(QByteArrayView(decoded.Utf8.data(), qsizetype(decoded.Utf8.size())));
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        result.Lines.append(text.mid(start, i - start));
        // A CR followed by an LF is one break, so i steps over the LF.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    result.Lines.append(text.mid(start));
    return result;
}

// Joining puts the ending only between lines. This restores a file's final break from the empty
// last line that parsing left: "a", "" with Lf give "a\n".
QByteArray ProgramBytes(const QStringList& lines, LineEnd style, TextEncoding encoding) {
    const QByteArray utf8 = lines.join(LineEndText(style)).toUtf8();
    const std::string bytes = EncodeProgramText(View(utf8), encoding);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// This undoes FileNameFromBytes. A surrogate pair becomes the UTF-8 of its code point,
// U+DC80..U+DCFF becomes the raw byte 0x80..0xFF (U+DCE9 gives 0xE9), any other lone surrogate
// becomes "?", and everything else becomes its UTF-8.
std::string FileSystemName(const QString& path) {
    std::string bytes;
    bytes.reserve(std::size_t(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, path[i + 1].unicode()));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes += static_cast<char>(unit - 0xDC00);
        } else if (QChar::isSurrogate(unit)) {
            bytes += '?'; // a lone surrogate that stands for no byte
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

// A byte where DecodeUtf8 finds no sequence (length 0) becomes U+DC00 plus the byte, so 0xFF gives
// U+DCFF. For bytes 0x80 to 0xFF, FileSystemName gives the same bytes back, so the file can be
// opened again.
QString FileNameFromBytes(std::string_view bytes) {
    QString name;
    name.reserve(qsizetype(bytes.size()));
    for (std::size_t pos = 0; pos < bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(bytes, pos, codePoint);
        if (length == 0) {
            name += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[pos])));
            ++pos;
            continue;
        }
        const QChar units[2] = {QChar(QChar::highSurrogate(codePoint)),
                                QChar(QChar::lowSurrogate(codePoint))};
        if (QChar::requiresSurrogates(codePoint))
            name.append(units, 2);
        else
            name += QChar(char16_t(codePoint));
        pos += length;
    }
    return name;
}

ProgramText ReadProgramFile(const QString& path) {
    return ParseProgramBytes(ReadWholeFile(path, kMaxProgramFileBytes));
}

// The path goes through FileSystemName, so a name holding undecodable bytes reaches the same file.
// Any failure throws UserError naming the absolute path and the reason.
QByteArray ReadWholeFile(const QString& path, std::size_t limit) {
    const FileBytes file = ReadFileBytes(FileSystemName(path), limit);
    if (!file.Ok())
        FailOpen(path, ReadReason(file, limit));
    return QByteArray(file.Bytes.data(), qsizetype(file.Bytes.size()));
}

// All the bytes are built before writing starts. A failed write throws UserError with the
// cannot-create message.
void WriteProgramFile(const QString& path, const QStringList& lines, LineEnd style,
                      TextEncoding encoding) {
    const QString reason = WriteWholeFile(path, ProgramBytes(lines, style, encoding));
    if (!reason.isEmpty())
        FailCreate(path, reason);
}

// An empty result means success, and FileAssociation's WriteFile relies on that. Failures without
// a table text give the system's own reason.
QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const WriteResult written = WriteFileSafely(FileSystemName(path), View(bytes));
    switch (written.Failure) {
    case WriteFailure::None:
        return {};
    case WriteFailure::NotRegular:
        return Tr(texts::kNotRegularFile);
    case WriteFailure::ReadOnly:
        return Tr(texts::kReadOnlyFile);
    default:
        break;
    }
    return QString::fromStdString(written.Reason);
}

// The checks run in this order, and the first match gives the only reason. They look at the bytes
// FileSystemName makes, so an undecodable byte fails the UTF-8 check. A last byte at or below
// space also catches control characters. PATH_MAX counts the closing NUL, so the longest name
// allowed has PATH_MAX - 1 bytes.
QString IncludeRefusal(const QString& path) {
    const std::string bytes = FileSystemName(path);
    QString reason;
    if (bytes.find('"') != std::string::npos)
        reason = Tr(kIncludeQuote);
    else if (bytes.find_first_of("\r\n") != std::string::npos)
        reason = Tr(kIncludeLineBreak);
    else if (bytes.find('\\') != std::string::npos)
        reason = Tr(kIncludeBackslash);
    else if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= ' ')
        reason = Tr(kIncludeTrailingSpace);
    else if (!IsValidUtf8(bytes))
        reason = Tr(kIncludeNotUtf8);
    else if (bytes.size() >= PATH_MAX)
        reason = Message(kIncludeTooLong, QString::number(PATH_MAX - 1));
    else if (!StampOf(bytes).Regular)
        reason = Tr(kIncludeMissing); // e.g. a name whose bytes the file dialog could not show
    // An empty string means the file can be included. Otherwise the result is the whole message,
    // with the path and the reason.
    return reason.isEmpty() ? reason : Message(kCannotInclude, path, reason);
}

// The result holds the characters that UnicodeToCp1251 maps to a negative value, each once, in
// order of first appearance: a text with X, Y, X gives "XY".
QString UnencodableCharacters(const QString& text) {
    QList<char32_t> found;
    ForEachCodePoint(text, [&found](char32_t codePoint) {
        if (UnicodeToCp1251(codePoint) < 0 && !found.contains(codePoint))
            found.append(codePoint);
    });
    return QString::fromUcs4(found.constData(), found.size());
}

// The lines are checked as one text, so a character repeated on several lines is listed once.
QString UnencodableCharacters(const QStringList& lines) {
    return UnencodableCharacters(lines.join(QLatin1Char('\n')));
}

} // namespace kvirta
