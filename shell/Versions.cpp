// The version text of the program and the main window's title.
#include "Versions.h"

#include "UserTexts.h"
#include "Version.h"

namespace kvirta {

FileVersion MakeFileVersion(unsigned major, unsigned minor, unsigned stage, unsigned build) {
    return {(std::uint32_t{major & 0xFFFFu} << 16) | (minor & 0xFFFFu),
            (std::uint32_t{stage & 0xFFFFu} << 16) | (build & 0xFFFFu)};
}

FileVersion ReadFileVersion(bool known, unsigned major, unsigned minor, unsigned stage,
                            unsigned build) {
    // A number above 65535 gives kUnknownVersion rather than a masked, wrong version.
    if (!known || major > 0xFFFFu || minor > 0xFFFFu || stage > 0xFFFFu || build > 0xFFFFu)
        return kUnknownVersion;
    return MakeFileVersion(major, minor, stage, build);
}

FileVersion ReadFileVersion() {
    return ReadFileVersion(true, kVersionMajor, kVersionMinor, kVersionRelease, kVersionBuild);
}

// Only stages 1 and 2 get a word, which carries its own trailing blank. Any other stage leaves %3
// empty, so 1, 2, 0, 20 gives "1.2 (build 20) ".
QString VersionText(unsigned major, unsigned minor, unsigned stage, unsigned build) {
    QString stageWord;
    if (stage == 1)
        stageWord = Tr(texts::kAlpha) + QLatin1Char(' ');
    else if (stage == 2)
        stageWord = Tr(texts::kBeta) + QLatin1Char(' ');
    return QStringLiteral("%1.%2 %3(build %4) ").arg(major).arg(minor).arg(stageWord).arg(build);
}

QString VersionText(const FileVersion& version) {
    // This unpacks the halves packed by MakeFileVersion. kUnknownVersion prints 65535 for every
    // number.
    return VersionText(version.Ms >> 16, version.Ms & 0xFFFFu, version.Ls >> 16,
                       version.Ls & 0xFFFFu);
}

QString VersionText() {
    return VersionText(ReadFileVersion());
}

QString Title(const QString& fileName, const QString& versionText) {
    QString title = Tr(texts::kTitlePrefix) + versionText;
    if (fileName.isEmpty())
        return title + QStringLiteral("- [") + Tr(texts::kUntitled) + QLatin1Char(']');
    // The cut is at the last '/', '\\' or ':', whichever comes latest. It stays -1 when there is
    // none, so mid(0) keeps the whole name. Example: "C:\dir/a.logo" gives "a.logo".
    qsizetype cut = -1;
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        cut = std::max(cut, fileName.lastIndexOf(separator));
    return title + QStringLiteral(" - [") + fileName.mid(cut + 1) + QLatin1Char(']');
}

QString Title(const QString& fileName) {
    return Title(fileName, VersionText());
}

} // namespace kvirta
