// The settings file: a small INI reader and writer that keeps every line it does not change.
#include "Settings.h"

#include <optional>
#include <string>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include "AppPaths.h"
#include "Cp1251.h"
#include "ProgramFile.h"
#include "TextLines.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// The only section read or written; its name is matched without regard to case.
constexpr const char* kSection = "Options";
// The longest value ReadSetting returns, in UTF-16 units. Longer values are cut, and KeepsWhole
// then reports them as not kept whole.
constexpr qsizetype kMaxValueLength = 2047;
// SplitIni notes and strips this mark, and JoinIni puts it back, so the file keeps its form.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The file as lines that keep their own line ends, after an optional byte-order mark.
struct IniLines : KeptLines {
    bool Bom = false;
};

IniLines SplitIni(QByteArray bytes) {
    IniLines ini;
    if (bytes.startsWith(QByteArray::fromRawData(kBom.data(), kBom.size()))) {
        ini.Bom = true;
        bytes.remove(0, kBom.size());
    }
    static_cast<KeptLines&>(ini) = KeptLines::Split(bytes);
    return ini;
}

QByteArray JoinIni(const IniLines& ini) {
    QByteArray bytes;
    if (ini.Bom)
        bytes.append(kBom.data(), kBom.size());
    return bytes + ini.Join();
}

// Section names and keys compare without regard to case, so "options" matches kSection.
bool SameName(const QByteArray& a, const char* b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line, or nothing.
std::optional<QByteArray> SectionName(const QByteArray& line) {
    // Example: "  [ Options ] ; x" gives "Options". Text after the first "]" is ignored, and a
    // line with "[" but no "]" is not a section.
    const QByteArray text = line.trimmed();
    const qsizetype close = text.indexOf(']');
    if (!text.startsWith('[') || close < 0)
        return std::nullopt;
    return text.mid(1, close - 1).trimmed();
}

// Lines starting with ";" or "#" after blanks are comments; FindKey skips them even when they hold
// "=".
bool IsComment(const QByteArray& line) {
    const QByteArray text = line.trimmed();
    return text.startsWith(';') || text.startsWith('#');
}

// Lines [begin, end) of the section's body, or nothing when the section is missing.
std::optional<std::pair<qsizetype, qsizetype>> FindSection(const IniLines& ini, const char* name) {
    // Only the first section of that name counts; a later one of the same name is neither read nor
    // written. Its body runs up to the next section line or the end of the file.
    for (qsizetype i = 0; i < ini.Lines.size(); ++i) {
        const auto section = SectionName(ini.Lines[i].Text);
        if (!section || !SameName(*section, name))
            continue;
        qsizetype end = i + 1;
        while (end < ini.Lines.size() && !SectionName(ini.Lines[end].Text))
            ++end;
        return std::pair{i + 1, end};
    }
    return std::nullopt;
}

// The line of a key inside a section's body, or -1.
qsizetype FindKey(const IniLines& ini, std::pair<qsizetype, qsizetype> body, const char* key) {
    for (qsizetype i = body.first; i < body.second; ++i) {
        const QByteArray& line = ini.Lines[i].Text;
        const qsizetype equals = line.indexOf('=');
        // equals > 0 rules out lines that begin with "=". The first matching line wins; later
        // lines with the same key are kept but ignored.
        if (equals > 0 && !IsComment(line) && SameName(line.left(equals).trimmed(), key))
            return i;
    }
    return -1;
}

QString DecodeValue(QByteArray raw) {
    raw = raw.trimmed();
    // Example: '  "a b"  ' gives "a b". A lone quote character or quotes that differ stay as they
    // are.
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.mid(1, raw.size() - 2);
    const std::string_view view(raw.constData(), raw.size());
    // A value may begin with U+FEFF, which a plain UTF-8 decoding would drop as a byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // Valid UTF-8 is read as UTF-8 and anything else as Windows-1251, so files saved in either
    // form read correctly.
    QString value = IsValidUtf8(view) ? utf8(raw) : QString::fromStdString(Cp1251ToUtf8(view));
    if (value.size() > kMaxValueLength) {
        qsizetype length = kMaxValueLength;
        // Example: when unit 2046, the last one kept, is a high surrogate, the value is cut to
        // 2046 units so that no half of a pair is left.
        if (value.at(length - 1).isHighSurrogate())
            --length;
        value.truncate(length);
    }
    return value;
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    // The parent folders are made first, so the first write also creates the settings folder.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return WriteWholeFile(path, bytes).isEmpty();
}

bool FolderWritable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

const char* SettingKey(int index) {
    static const char* const kKeys[kSettingCount] = {"AutoCompleteList", "CompleteList",
                                                     "Template", "Language",
                                                     "ExamNotation", "ViewZoom", "Grid",
                                                     "EditorZoom", "Speed",
                                                     "CountPanelWidth", "RecentFile1",
                                                     "RecentFile2", "RecentFile3",
                                                     "RecentFile4", "RecentFile5",
                                                     "RecentFile6", "RecentFile7",
                                                     "RecentFile8", "RecentFile9",
                                                     "RecentFile10", "Projector"};
    // RecentFile1..RecentFile10 must keep consecutive indexes, because RecentFiles reaches them as
    // kRecentFile1 + i. An index out of range gives nullptr, which ReadSetting and WriteSetting
    // treat as no setting.
    return index >= 0 && index < kSettingCount ? kKeys[index] : nullptr;
}

QString SettingDefault(int index) {
    static const char* const kDefaults[kSettingCount] = {"./AutoComplete.lst", "./Complete.lst",
                                                         "./Default.logo", "", "", "", "", "", "",
                                                         "", "", "", "", "", "", "", "", "", "",
                                                         "", ""};
    // Defaults follow kKeys' order. An empty default means EnsureDefaults writes nothing for that
    // key.
    return index >= 0 && index < kSettingCount ? QString::fromLatin1(kDefaults[index]) : QString();
}

QString Settings::DefaultLocation(const QString& executable) {
    const QFileInfo exe(executable);
    QString name = exe.fileName();
    // Example: "/opt/k/Kvirta.EXE" gives the name "Kvirta", so a portable copy uses
    // "/opt/k/Kvirta.ini".
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    // Only a portable copy keeps its settings beside it; an installed one never writes into
    // the program's folder, whoever runs it.
    if (IsPortableLayout(executable) && FolderWritable(exe.absolutePath()))
        return exe.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".ini");

    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME falls back to ~/.config.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/kvirta/kvirta.ini");
}

namespace {
// A function-local static; an empty path means no override.
QString& LocationOverride() {
    static QString path;
    return path;
}
} // namespace

QString Settings::DefaultLocation() {
    if (!LocationOverride().isEmpty())
        return LocationOverride();
    return DefaultLocation(ExecutablePath());
}

void Settings::SetLocationOverride(const QString& path) {
    LocationOverride() = path;
}

Settings::Settings(QString path) : path_(std::move(path)) {}

QString Settings::ReadSetting(int index) const {
    const char* key = SettingKey(index);
    if (key == nullptr)
        return {};
    // A value whose write failed is kept in unsaved_ and returned first, so the program sees it
    // until a write succeeds.
    if (unsaved_[index])
        return *unsaved_[index];
    // The file is read again on every call. A missing file, section or key gives an empty string,
    // and no default is applied here.
    const std::optional<QByteArray> bytes = ReadFile();
    if (!bytes)
        return {};
    const IniLines ini = SplitIni(*bytes);
    const auto body = FindSection(ini, kSection);
    if (!body)
        return {};
    const qsizetype line = FindKey(ini, *body, key);
    if (line < 0)
        return {};
    const QByteArray& text = ini.Lines[line].Text;
    // Everything after the first "=" is the value, so a value may itself hold "=".
    return DecodeValue(text.mid(text.indexOf('=') + 1));
}

void Settings::WriteSetting(int index, const QString& value) {
    const char* key = SettingKey(index);
    if (key == nullptr)
        return;
    // The format has no way to hold a line break inside a value.
    QString oneLine = value;
    // Example: "a\r\nb" is stored as "a".
    for (qsizetype i = 0; i < oneLine.size(); ++i) {
        if (oneLine[i] == QLatin1Char('\r') || oneLine[i] == QLatin1Char('\n')) {
            oneLine.truncate(i);
            break;
        }
    }

    // A file that could not be read whole is never written: its other keys would be lost.
    const std::optional<QByteArray> bytes = ReadFile();
    if (!bytes) {
        unsaved_[index] = oneLine;
        throw UserError(Message(texts::kUnableToRead, path_));
    }
    IniLines ini = SplitIni(*bytes);
    // The value is written as UTF-8 without quotes, so blanks at its ends or enclosing quotes
    // would not survive a read; KeepsWhole checks for that.
    const QByteArray entry = QByteArray(key) + '=' + oneLine.toUtf8();
    if (const auto body = FindSection(ini, kSection)) {
        const qsizetype line = FindKey(ini, *body, key);
        if (line >= 0) {
            // Only the key's own line changes; other lines keep their bytes and line ends.
            ini.Lines[line].Text = entry;
        } else {
            // A new key goes after the body's last non-blank line, so blank lines that part it
            // from the next section stay below the key.
            qsizetype after = body->second;
            while (after > body->first && ini.Lines[after - 1].Text.trimmed().isEmpty())
                --after;
            ini.Insert(after, entry);
        }
    } else {
        // A missing section is added at the end of the file together with the entry.
        ini.Append(QByteArray("[") + kSection + ']');
        ini.Append(entry);
    }

    if (!WriteAll(path_, JoinIni(ini))) {
        unsaved_[index] = oneLine;
        throw UserError(Message(texts::kUnableToWrite, path_));
    }
    // After a successful write the held value is dropped, and later reads go to the file again.
    unsaved_[index].reset();
}

bool Settings::KeepsWhole(const QString& value) {
    // A value is kept whole when writing and reading it gives it back unchanged. Example: " x" is
    // trimmed and "'x'" loses its quotes, so both give false, as does a value over 2047 units.
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) &&
           DecodeValue(value.toUtf8()) == value;
}

std::optional<QByteArray> Settings::ReadFile() const {
    // Once a read fails, unreadable_ stays set for this object, and every later read or write
    // fails without touching the file.
    if (unreadable_)
        return std::nullopt;
    const FileBytes file = ReadFileBytes(FileSystemName(path_), kMaxSmallFileBytes);
    // A missing file counts as empty, so the first write creates it.
    if (file.Failure == ReadFailure::Missing)
        return QByteArray();
    if (!file.Ok()) {
        unreadable_ = true;
        return std::nullopt;
    }
    return QByteArray(file.Bytes.data(), qsizetype(file.Bytes.size()));
}

void Settings::EnsureDefaults() {
    std::optional<UserError> failure;
    for (int index = 0; index < kSettingCount; ++index) {
        // Only settings that have a default and an empty current value are written. Every one is
        // tried, and the first failure is thrown at the end.
        if (SettingDefault(index).isEmpty() || !ReadSetting(index).isEmpty())
            continue;
        try {
            WriteSetting(index, SettingDefault(index));
        } catch (const UserError& error) {
            if (!failure)
                failure = error;
        }
    }
    if (failure)
        throw *failure;
}

} // namespace kvirta
