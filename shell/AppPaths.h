// Where the program and its data files are, and how data-file names are resolved.
#pragma once

#include <string>

#include <QString>

namespace kvirta {

/// Full path of the running executable: QCoreApplication::applicationFilePath() when an
/// application object exists, otherwise the target of /proc/self/exe.
QString ExecutablePath();

/// The application folder (no trailing "/"): the folder that holds the data files (Include/,
/// Help/, License.txt, Default.logo, Complete.lst, AutoComplete.lst). That is the
/// executable's own folder in a build tree or a portable copy, and share/kvirta beside the
/// installed bin/ otherwise. An override set with SetApplicationDir(), or else the
/// environment variable KVIRTA_APP_DIR, takes precedence.
QString ApplicationDir();

/// The application folder of an executable at `executable`, found by looking for the data
/// files: its own folder, else ../share/kvirta, else its own folder. No override applies.
QString ApplicationDirOf(const QString& executable);

/// True when the executable at `executable` is a portable copy (or a build tree): the data
/// files are in its own folder, not in an installed share/kvirta.
bool IsPortableLayout(const QString& executable);

/// Overrides ApplicationDir() (tests, embedding); an empty value removes the override.
void SetApplicationDir(const QString& dir);

/// A data-file name from the settings as a usable path: "\" is read as "/"; a full path
/// (beginning with "/") stays as it is; a relative one (for example "./Default.logo" or
/// ".\Default.logo") is resolved against ApplicationDir(). Empty stays empty.
QString ResolveDataPath(const QString& value);

/// The user's pictures folder (the desktop's, as QStandardPaths names it) when it exists, else
/// the home folder.
QString PicturesFolder();

/// The include folder of the window's program, as the compiler takes it (the file system's
/// bytes, with a trailing "/"): IncludeDirFor() of `fileName` made absolute against the
/// current folder, or ApplicationDir() + "/Include/" for an untitled program (empty name).
std::string ProgramIncludeDir(const QString& fileName);

} // namespace kvirta
