// The program's version numbers, the version text and the window title built from them.
#pragma once

#include <cstdint>

#include <QString>

namespace kvirta {

/// A file version as two 32-bit words: major.minor in `Ms`, stage.build in `Ls`.
struct FileVersion {
    std::uint32_t Ms = 0xFFFFFFFFu;
    std::uint32_t Ls = 0xFFFFFFFFu;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

/// The version of no known version: every number 65535.
inline constexpr FileVersion kUnknownVersion{};

/// Packs the four 16-bit numbers into a FileVersion.
FileVersion MakeFileVersion(unsigned major, unsigned minor, unsigned stage, unsigned build);

/// The version of the running program, compiled in from the build (1.2.4.20 and so on).
/// kUnknownVersion when a number does not fit 16 bits.
FileVersion ReadFileVersion();

/// The same from explicit numbers: kUnknownVersion unless `known` and each number fits
/// 16 bits. This is the path ReadFileVersion() takes with the compiled-in numbers.
FileVersion ReadFileVersion(bool known, unsigned major, unsigned minor, unsigned stage,
                            unsigned build);

/// "%d.%d %s(build %d) " with the stage word "альфа " for stage 1, "бета " for stage 2,
/// nothing otherwise. Always ends with one space: "1.2 (build 20) ".
QString VersionText(unsigned major, unsigned minor, unsigned stage, unsigned build);

/// The version text of a FileVersion (65535 for every number of kUnknownVersion).
QString VersionText(const FileVersion& version);

/// The version text of the running program.
QString VersionText();

/// The main window's title for a program file name (empty for an untitled program):
/// "Исполнитель «Квирта» Версия " + VersionText() + " - [" + the name after the last "/",
/// "\" or ":" + "]"; for an untitled program "- [Безымянный.logo]" follows the version text.
QString Title(const QString& fileName);

/// The same with an explicit version text (tests).
QString Title(const QString& fileName, const QString& versionText);

} // namespace kvirta
