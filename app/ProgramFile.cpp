// Program files: bytes to lines and back, with the line-end style and encoding of the read.
#include "ProgramFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "Cp1251.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// The three bytes a UTF-8 file may start with as its byte-order mark; ParseProgramBytes strips
// them only when the rest is valid UTF-8, and ProgramBytes adds them back for
// TextEncoding::Utf8Bom.
const QByteArray kBom("\xEF\xBB\xBF");

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

// CrLf falls out of the switch to the shared return, so any value not listed also gets CR LF.
QByteArray LineEndBytes(LineEnd style) {
    switch (style) {
    case LineEnd::Lf:
        return "\n";
    case LineEnd::Cr:
        return "\r";
    case LineEnd::CrLf:
        break;
    }
    return "\r\n";
}

[[noreturn]] void FailOpen(const QString& path, const QString& reason) {
    throw UserError(Message(texts::kCannotOpenFile, QFileInfo(path).absoluteFilePath(), reason));
}

[[noreturn]] void FailCreate(const QString& path, const QString& reason) {
    throw UserError(Message(texts::kCannotCreateFile, QFileInfo(path).absoluteFilePath(), reason));
}

template <typename Add> void ForEachCodePoint(const QString& text, Add add) {
    for (const char32_t codePoint : text.toUcs4())
        add(codePoint);
}

} // namespace

// Only the presence of each byte counts, not how often or in what order. "a\nb" gives Lf, "a\rb"
// gives Cr, and a file with no line end at all, or one mixing both, gives CrLf.
LineEnd DecideLineEnd(const QByteArray& bytes) {
    const bool hasCr = bytes.contains('\r');
    const bool hasLf = bytes.contains('\n');
    if (hasCr && !hasLf)
        return LineEnd::Cr;
    if (hasLf && !hasCr)
        return LineEnd::Lf;
    return LineEnd::CrLf;
}

ProgramText ParseProgramBytes(const QByteArray& bytes) {
    ProgramText result;
    result.Style = DecideLineEnd(bytes);

    QString text;
    // The decoder would drop a second byte-order mark as it drops the first; the text keeps it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // Computed even without a mark (as an empty array) so that the test below can stay one
    // condition.
    const QByteArray afterBom = bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : QByteArray();
    // A marked file whose rest is malformed UTF-8 fails here and falls to the last branch, keeping
    // the default Cp1251 encoding.
    if (bytes.startsWith(kBom) && IsValidUtf8(View(afterBom))) {
        result.Encoding = TextEncoding::Utf8Bom;
        text = utf8(afterBom);
    } else if (!bytes.startsWith(kBom) && LooksLikeUtf8File(View(bytes))) {
        result.Encoding = TextEncoding::Utf8;
        text = utf8(bytes);
    } else {
        // Every Windows-1251 byte has a code point, so this is exact (a malformed UTF-8 file
        // with a byte-order mark included).
        text = QString::fromStdString(Cp1251ToUtf8(View(bytes)));
    }

    // CR LF is one line end, and a lone CR or LF is one each. For "a\r\nb\n", CR at 1 ends "a" and
    // skips the LF at 2, LF at 4 ends "b", and the tail after it adds an empty last line, giving
    // three lines.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        result.Lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Always runs, so an empty file yields one empty line and Lines is never empty.
    result.Lines.append(text.mid(start));
    return result;
}

QByteArray ProgramBytes(const QStringList& lines, LineEnd style, TextEncoding encoding) {
    // Ends go only between lines: ["a","b"] with CrLf becomes "a\r\nb". The final empty line that
    // ParseProgramBytes adds for a trailing end brings that end back.
    const QByteArray utf8 = lines.join(QString::fromLatin1(LineEndBytes(style))).toUtf8();
    switch (encoding) {
    case TextEncoding::Utf8:
        return utf8;
    case TextEncoding::Utf8Bom:
        return kBom + utf8;
    case TextEncoding::Cp1251:
        break;
    }
    // Goes through UTF-8 so that one converter serves every encoding; characters with no
    // Windows-1251 byte are replaced, not reported.
    const std::string bytes = Utf8ToCp1251(View(utf8));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

ProgramText ReadProgramFile(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        FailOpen(path, Tr(texts::kNotRegularFile));
    // The limit shown to the user is in MiB: 64 * 1024 * 1024 / (1024 * 1024) gives "64".
    const QString limit = QString::number(kMaxProgramFileSize / (1024 * 1024));
    if (info.exists() && info.size() > kMaxProgramFileSize)
        FailOpen(path, Message(texts::kFileTooLarge, limit));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FailOpen(path, file.errorString());
    // Pipes and devices can pass the first check when the name does not exist yet or opens as
    // something else; a sequential device has no size to trust.
    if (file.isSequential())
        FailOpen(path, Tr(texts::kNotRegularFile));
    // Asks for one byte past the limit, so a file that grew after the size check is still caught
    // by the test below.
    const QByteArray bytes = file.read(kMaxProgramFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        FailOpen(path, file.errorString());
    if (bytes.size() > kMaxProgramFileSize)
        FailOpen(path, Message(texts::kFileTooLarge, limit));
    return ParseProgramBytes(bytes);
}

void WriteProgramFile(const QString& path, const QStringList& lines, LineEnd style,
                      TextEncoding encoding) {
    // Refused before QSaveFile is made, so a directory or device of that name is never replaced.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        FailCreate(path, Tr(texts::kNotRegularFile));

    const QString reason = WriteWholeFile(path, ProgramBytes(lines, style, encoding));
    if (!reason.isEmpty())
        FailCreate(path, reason);
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // Cleared first, so a nonzero errno after a short write belongs to this write and not to an
    // earlier call.
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // A short write sets no error on the device; errno tells why it stopped.
        const int cause = errno;
        QString reason = file.error() != QFileDevice::NoError || cause == 0
                             ? file.errorString()
                             : QString::fromLocal8Bit(std::strerror(cause));
        // Drops the temporary file, so the file at `path` keeps its old content.
        file.cancelWriting();
        return reason;
    }
    // Only the commit puts the new content in place; if it fails, the old file is still there.
    if (!file.commit())
        return file.errorString();
    return {};
}

QString UnencodableCharacters(const QString& text) {
    QList<char32_t> found;
    ForEachCodePoint(text, [&found](char32_t codePoint) {
        // Linear search keeps each character once and in order of first appearance, so "ёЀЀ" lists
        // each unencodable character once.
        if (UnicodeToCp1251(codePoint) < 0 && !found.contains(codePoint))
            found.append(codePoint);
    });
    return QString::fromUcs4(found.constData(), found.size());
}

QString UnencodableCharacters(const QStringList& lines) {
    // The '\n' joiner is ASCII and so never appears in the result.
    return UnencodableCharacters(lines.join(QLatin1Char('\n')));
}

} // namespace kvirta
