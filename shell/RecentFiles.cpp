// The files opened last, kept in the settings file.
#include "RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "Settings.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

QString CleanPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Writes `files` over the keys, each key only when its value changes; the first failure is
// thrown once every key was tried.
void WriteRecentFiles(Settings& settings, const QStringList& files) {
    std::optional<UserError> failure;
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        const QString value = i < files.size() ? files[i] : QString();
        if (settings.ReadSetting(kRecentFile1 + i) == value)
            continue;
        try {
            settings.WriteSetting(kRecentFile1 + i, value);
        } catch (const UserError& error) {
            if (!failure)
                failure = error;
        }
    }
    if (failure)
        throw *failure;
}

} // namespace

QStringList ReadRecentFiles(const Settings& settings) {
    QStringList files;
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        const QString value = settings.ReadSetting(kRecentFile1 + i);
        if (!value.isEmpty() && !files.contains(value))
            files << value;
    }
    return files;
}

void AddRecentFile(Settings& settings, const QString& path) {
    // A name the settings file would not give back whole (a line break, blanks at its end) is
    // not kept: the list would name another file.
    const QString clean = CleanPath(path);
    if (!Settings::KeepsWhole(clean))
        return;
    QStringList files = ReadRecentFiles(settings);
    files.removeAll(clean);
    files.prepend(clean);
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    WriteRecentFiles(settings, files);
}

void RemoveRecentFile(Settings& settings, const QString& path) {
    QStringList files = ReadRecentFiles(settings);
    files.removeAll(path);
    files.removeAll(CleanPath(path));
    WriteRecentFiles(settings, files);
}

} // namespace kvirta
