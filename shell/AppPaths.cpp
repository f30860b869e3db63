// Where the program and its data files are.
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "ProgramFile.h"
#include "SourceFile.h"

namespace kvirta {
namespace {

// Function-local static holding the override from SetApplicationDir; empty means none is set.
QString& DirOverride() {
    static QString dir;
    return dir;
}

// True when `dir` holds any of the data files the program looks for.
bool HoldsData(const QString& dir) {
    // One marker, file or folder, is enough for the folder to count as holding the data.
    static const char* const kMarkers[] = {"Default.logo", "Include",      "Help",
                                           "License.txt",  "Complete.lst", "AutoComplete.lst"};
    for (const char* marker : kMarkers) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(marker)))
            return true;
    }
    return false;
}

QString WithSlashes(QString path) {
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

// /proc/self/exe is read only for calls made before a QCoreApplication exists.
QString ExecutablePath() {
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// The override wins over KVIRTA_APP_DIR, which wins over looking beside the executable; a relative
// KVIRTA_APP_DIR is made absolute against the current folder.
QString ApplicationDir() {
    if (!DirOverride().isEmpty())
        return DirOverride();
    const QString fromEnvironment = qEnvironmentVariable("KVIRTA_APP_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(QDir(fromEnvironment).absolutePath());

    return ApplicationDirOf(ExecutablePath());
}

// For /usr/bin/kvirta with no data beside it, /usr/share/kvirta is tried; when neither holds data,
// the executable's folder is still returned.
QString ApplicationDirOf(const QString& executable) {
    const QString exeDir = QDir::cleanPath(QFileInfo(executable).absolutePath());
    if (HoldsData(exeDir))
        return exeDir;
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/kvirta"));
    if (HoldsData(installed))
        return installed;
    return exeDir;
}

bool IsPortableLayout(const QString& executable) {
    return HoldsData(QDir::cleanPath(QFileInfo(executable).absolutePath()));
}

void SetApplicationDir(const QString& dir) {
    DirOverride() = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
}

QString PicturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QString ResolveDataPath(const QString& value) {
    if (value.isEmpty())
        return value;
    const QString path = WithSlashes(value);
    // Only a leading '/' makes a path full: ".\Default.logo" becomes "./Default.logo", and
    // cleanPath turns that into ApplicationDir() + "/Default.logo".
    if (path.startsWith(QLatin1Char('/')))
        return path;
    return QDir::cleanPath(ApplicationDir() + QLatin1Char('/') + path);
}

std::string ProgramIncludeDir(const QString& fileName) {
    // An empty name is passed on empty instead of being made absolute.
    const QString absolute =
        fileName.isEmpty() ? QString() : QFileInfo(WithSlashes(fileName)).absoluteFilePath();
    return IncludeDirFor(FileSystemName(absolute),
                         FileSystemName(ApplicationDir() + QStringLiteral("/Include/")));
}

} // namespace kvirta
