// The .logo file type on a freedesktop desktop: MIME package, desktop entry, default
// application.
#include "FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "AppPaths.h"
#include "ProgramFile.h"
#include "TextLines.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// The desktop entry's file name is the type id plus ".desktop". kDesktopId is that name as bytes,
// the id mimeapps.list lists, and both sections are edited in the order given here.
const QString kDesktopName = QString::fromLatin1(texts::kFileTypeId) + QStringLiteral(".desktop");
const QByteArray kDesktopId = kDesktopName.toUtf8();
const QByteArray kMimeAppsSections[] = {"[Default Applications]", "[Added Associations]"};

// The variable's value is used, cleaned (e.g. "/srv//data/" gives "/srv/data"), when it is set and
// absolute. An unset, empty or relative value falls back to the home folder plus `fallback`.
QString XdgFolder(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return QDir::homePath() + fallback;
    return QDir::cleanPath(value);
}

QString DataHome() {
    return XdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

// Writes a whole file atomically; throws UserError on failure.
void WriteFile(const QString& path, const QByteArray& bytes) {
    // mkpath creates every missing parent, so the XDG folders need not exist yet. A failure is
    // reported with the file's path, not the folder's.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw UserError(Message(texts::kCannotCreateFile, path, Tr(texts::kFolderNotCreated)));
    const QString reason = WriteWholeFile(path, bytes);
    if (!reason.isEmpty())
        throw UserError(Message(texts::kCannotCreateFile, path, reason));
}

// The package holds the description twice: in the current translation, and untagged-ru as the
// sources write it. Both are HTML-escaped, so a "&" or "<" in a translation cannot break the XML.
QByteArray MimePackage() {
    const QString description = Tr(texts::kFileTypeDescription);
    const QString ruDescription = QString::fromUtf8(texts::kFileTypeDescription);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!-- %1: program files of Kvirta -->\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%2\">\n"
               "    <comment>%3</comment>\n"
               "    <comment xml:lang=\"ru\">%4</comment>\n"
               "    <sub-class-of type=\"text/plain\"/>\n"
               "    <icon name=\"kvirta\"/>\n"
               "    <glob pattern=\"*.logo\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QString::fromLatin1(texts::kFileTypeId), QString::fromLatin1(kLogoMimeType),
             description.toHtmlEscaped(), ruDescription.toHtmlEscaped())
        .toUtf8();
}

// NoDisplay keeps the entry out of menus. It serves only to open the type that MimeType names,
// through the Exec line DesktopExecLine builds.
QByteArray DesktopEntry(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Icon=kvirta\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=%3;\n")
        .arg(Tr(texts::kProductName), DesktopExecLine(executable),
             QString::fromLatin1(kLogoMimeType))
        .toUtf8();
}

// mimeapps.list as lines; "key=a;b;" entries are edited in place, all else is kept byte for
// byte with its own line end.
struct MimeApps {
    KeptLines File;

    // Reads the file (a missing one is empty); false when it exists but cannot be read,
    // so that it is never replaced by a copy without the other programs' lines.
    bool Read(const QString& path, QString& error) {
        // The read is capped at kMaxSmallFileBytes. A larger file fails like an unreadable one, so
        // registering stops before rewriting it.
        const FileBytes file = ReadFileBytes(FileSystemName(path), kMaxSmallFileBytes);
        if (file.Failure == ReadFailure::Missing)
            return true;
        if (!file.Ok()) {
            error = QString::fromStdString(file.Reason);
            return false;
        }
        File = KeptLines::Split(QByteArray(file.Bytes.data(), qsizetype(file.Bytes.size())));
        return true;
    }

    QByteArray Bytes() const { return File.Join(); }

    const QByteArray& Text(qsizetype i) const { return File.Lines[i].Text; }

    // Lines [begin, end) of a section's body; begin == -1 when the section is missing.
    std::pair<qsizetype, qsizetype> Section(const QByteArray& header) const {
        // Only the first line equal to the header after trimming counts. The body runs to the next
        // line that starts with "[" after trimming, or to the end. For "[Default Applications]",
        // "x=a;", "", "[Added Associations]" the result is {1, 3}, with the blank line included.
        for (qsizetype i = 0; i < File.Lines.size(); ++i) {
            if (Text(i).trimmed() != header)
                continue;
            qsizetype end = i + 1;
            while (end < File.Lines.size() && !Text(end).trimmed().startsWith('['))
                ++end;
            return {i + 1, end};
        }
        return {-1, -1};
    }

    // A line is an entry when it has "=" past its first byte and is not a "#" comment. The key is
    // trimmed and empty ids are dropped, so "t = a.desktop;;b.desktop" gives key "t" and ids
    // a.desktop, b.desktop. The ids themselves are not trimmed.
    static bool SplitEntry(const QByteArray& line, QByteArray& key, QList<QByteArray>& ids) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || line.trimmed().startsWith('#'))
            return false;
        key = line.left(equals).trimmed();
        ids.clear();
        for (const QByteArray& id : line.mid(equals + 1).trimmed().split(';'))
            if (!id.isEmpty())
                ids.append(id);
        return true;
    }

    // The line is rebuilt with ";" after every id: key "t" and ids a, b give "t=a;b;". The spacing
    // of the line it replaces is lost.
    static QByteArray Entry(const QByteArray& key, const QList<QByteArray>& ids) {
        QByteArray entry = key + '=';
        for (const QByteArray& id : ids)
            entry += id + ';';
        return entry;
    }

    // Puts the program's desktop entry first for the type in a section.
    void MakeFirst(const QByteArray& header, const QByteArray& type) {
        auto [begin, end] = Section(header);
        // A missing section is added at the end, after a blank line unless the file is empty or
        // already ends in one.
        if (begin < 0) {
            if (!File.Lines.isEmpty() && !Text(File.Lines.size() - 1).trimmed().isEmpty())
                File.Append({});
            File.Append(header);
            File.Append(Entry(type, {kDesktopId}));
            return;
        }
        // Only the first entry for the type changes. With kDesktopId as X, "t=b;X;" becomes
        // "t=X;b;", so the other programs stay listed after it.
        for (qsizetype i = begin; i < end; ++i) {
            QByteArray key;
            QList<QByteArray> ids;
            if (!SplitEntry(Text(i), key, ids) || key != type)
                continue;
            ids.removeAll(kDesktopId);
            ids.prepend(kDesktopId);
            File.Lines[i].Text = Entry(key, ids);
            return;
        }
        // When the type has no entry, the new one goes after the section's last non-blank line.
        // The blank line that sets off the next section stays where it is.
        while (end > begin && Text(end - 1).trimmed().isEmpty())
            --end;
        File.Insert(end, Entry(type, {kDesktopId}));
    }

    // Takes the program's desktop entry out of every list of a section; a section left with
    // nothing in it goes too, with the blank line that set it apart.
    void Remove(const QByteArray& header) {
        auto [begin, end] = Section(header);
        if (begin < 0)
            return;
        bool removed = false;
        // Removing a line shifts the later ones up. So i steps back to look at the line that moved
        // in, and end shrinks with the section.
        for (qsizetype i = begin; i < end; ++i) {
            QByteArray key;
            QList<QByteArray> ids;
            if (!SplitEntry(Text(i), key, ids) || !ids.contains(kDesktopId))
                continue;
            ids.removeAll(kDesktopId);
            if (ids.isEmpty()) {
                File.Lines.removeAt(i);
                --i;
                --end;
                removed = true;
            } else {
                File.Lines[i].Text = Entry(key, ids);
            }
        }
        for (qsizetype i = begin; i < end; ++i) {
            if (!Text(i).trimmed().isEmpty())
                return;
        }
        // A section that was already empty before this call is left alone. Only one this call
        // emptied is taken out.
        if (!removed)
            return;
        qsizetype first = begin - 1;
        if (first > 0 && Text(first - 1).trimmed().isEmpty())
            --first;
        File.Lines.remove(first, end - first);
    }
};

// Refreshes a desktop cache with `tool` when it is installed; its failure is of no concern.
void RunCacheTool(const char* tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    // The tool gets at most 5 s to start and 15 s to run. If it is still running after that, it is
    // killed and given a second to end, so one tool holds Associate for about 21 s at most.
    if (!process.waitForStarted(5000))
        return;
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

void RefreshCaches() {
    RunCacheTool("update-mime-database", DataHome() + QStringLiteral("/mime"));
    RunCacheTool("update-desktop-database", DataHome() + QStringLiteral("/applications"));
}

} // namespace

AssociationFiles AssociationPaths() {
    const QString id = QString::fromLatin1(texts::kFileTypeId);
    return {DataHome() + QStringLiteral("/mime/packages/") + id + QStringLiteral(".xml"),
            DataHome() + QStringLiteral("/applications/") + kDesktopName,
            ConfigHome() + QStringLiteral("/mimeapps.list")};
}

bool IsAssociated() {
    // Only the desktop entry is checked. The MIME package or a mimeapps.list line on its own does
    // not count.
    return QFileInfo::exists(AssociationPaths().DesktopEntry);
}

QString DesktopExecLine(const QString& executable) {
    // Inside a quoted argument ", `, $ and \ take a backslash, % is doubled for the field
    // codes; then the string escapes of the file format apply on top.
    QString quoted;
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // Example: /opt/a"b%c gives /opt/a\"b%%c after the first pass. The second pass doubles each
    // backslash, giving "/opt/a\\"b%%c" %f.
    QString value = QStringLiteral("\"");
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value + QStringLiteral("\" %f");
}

void Associate(bool on, const QString& executable) {
    const AssociationFiles files = AssociationPaths();
    const QByteArray type(kLogoMimeType);
    MimeApps mimeApps;
    QString error;
    // mimeapps.list is read before anything is written. When registering, an unreadable one still
    // lets the package and desktop entry be written, then throws before mimeapps.list is touched.
    // When removing, an unreadable one is simply not rewritten.
    const bool readable = mimeApps.Read(files.MimeApps, error);
    if (on) {
        WriteFile(files.MimePackage, MimePackage());
        WriteFile(files.DesktopEntry, DesktopEntry(executable));
        if (!readable)
            throw UserError(Message(texts::kCannotOpenFile, files.MimeApps, error));
        for (const QByteArray& section : kMimeAppsSections)
            mimeApps.MakeFirst(section, type);
        WriteFile(files.MimeApps, mimeApps.Bytes());
    } else {
        QFile::remove(files.DesktopEntry);
        QFile::remove(files.MimePackage);
        // A snapshot is taken before the edit. The file is rewritten only when it was read and an
        // entry was really taken out.
        const QByteArray before = mimeApps.Bytes();
        for (const QByteArray& section : kMimeAppsSections)
            mimeApps.Remove(section);
        if (readable && mimeApps.Bytes() != before) {
            try {
                WriteFile(files.MimeApps, mimeApps.Bytes());
            } catch (const UserError&) {
                // A refused removal is silent, as a refused deletion is.
            }
        }
    }
    RefreshCaches();
}

void Associate(bool on) {
    Associate(on, ExecutablePath());
}

} // namespace kvirta
