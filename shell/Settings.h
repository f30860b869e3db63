// The settings file: the data-file names and the language in section "Options" of a small INI
// file.
#pragma once

#include <array>
#include <optional>

#include <QByteArray>
#include <QString>

namespace kvirta {

/// Indices of the settings.
enum SettingIndex : int {
    kAutoCompleteList = 0, ///< "AutoCompleteList", default "./AutoComplete.lst"
    kCompleteList = 1,     ///< "CompleteList", default "./Complete.lst"
    kTemplate = 2,         ///< "Template", default "./Default.logo"
    kLanguage = 3,         ///< "Language": "ru" or "en"; empty (the default) follows the locale
    kExamNotation = 4,     ///< "ExamNotation": "1" while exam notation is on; no default
    kViewZoom = 5,         ///< "ViewZoom": the picture's zoom in percent; no default
    kGrid = 6,             ///< "Grid": "1" while the grid is chosen; no default
    kEditorZoom = 7,       ///< "EditorZoom": the editor's font zoom in points; no default
    kSpeed = 8,            ///< "Speed": the animation speed (1000: none); no default
    kCountPanelWidth = 9,  ///< "CountPanelWidth": the counts panel's width in pixels; no default
    kRecentFile1 = 10,     ///< "RecentFile1" .. "RecentFile10": the files opened last, newest
                           ///< first (RecentFiles.h); no default
    kRecentFileLast = kRecentFile1 + 9,
    kProjector = 20,       ///< "Projector": "1" while set for the projector; no default
};

/// Number of settings; valid indices are 0 .. kSettingCount - 1.
inline constexpr int kSettingCount = 21;

/// The key of a setting index, or nullptr for a bad index.
const char* SettingKey(int index);

/// The default of a setting index, or an empty string for a bad index.
QString SettingDefault(int index);

/// The settings file of the program. Every read looks at the file; every write goes to the
/// file at once and atomically, keeping its other sections, keys, comments and lines as
/// they are. A file that exists but cannot be read whole (unreadable, not a regular file,
/// larger than kMaxSmallFileBytes, not answering) is never written: from then on the values
/// live in memory only. Values are UTF-8 (a file that is not valid UTF-8 is read as Windows-1251).
/// Relative values are meant to be resolved with ResolveDataPath().
class Settings {
public:
    /// The file of a program whose executable is `executable`: beside it, named after it with
    /// ".ini" (a ".exe" extension is replaced), in a portable layout (IsPortableLayout) whose
    /// folder this user may write; otherwise, and always for an installed copy, the user's own
    /// $XDG_CONFIG_HOME/kvirta/kvirta.ini ($XDG_CONFIG_HOME defaults to ~/.config).
    static QString DefaultLocation(const QString& executable);
    /// DefaultLocation() of the running executable, or the file set with SetLocationOverride().
    static QString DefaultLocation();
    /// Makes `path` the settings file of every window made from now on (tests, embedding); an
    /// empty value removes the override.
    static void SetLocationOverride(const QString& path);

    /// Settings kept in the file at `path` (created on the first write, with its folder).
    explicit Settings(QString path = DefaultLocation());

    /// The settings file's path.
    const QString& Path() const { return path_; }

    /// The value of a setting (at most 2047 characters), or an empty string when the key is
    /// missing or empty, or the index is bad (the file is then not touched). A value whose
    /// write failed is answered from memory.
    QString ReadSetting(int index) const;

    /// Writes a value under the key of `index` in section "Options", creating the file, the
    /// section or the key as needed. A bad index writes nothing. A line break ends the value.
    /// On failure the value is still held in memory for ReadSetting and UserError is thrown
    /// with the text "Unable to write to <path>", or "Unable to read <path>" when the file
    /// exists but could not be read whole (it is then left as it is).
    void WriteSetting(int index, const QString& value);
    /// Whether `value`, written with WriteSetting, reads back the same (no line break, no blank
    /// at either end, no quotes around it, at most 2047 characters).
    static bool KeepsWhole(const QString& value);

    /// Start-up defaults: for each setting that has a default, in order, reads the setting and
    /// writes its default where it is empty. When writes fail, every default is still held in
    /// memory and one UserError ("Unable to write to <path>" or "Unable to read <path>") is
    /// thrown at the end.
    void EnsureDefaults();

private:
    /// The file's bytes (empty for a missing file), or nothing once it could not be read.
    std::optional<QByteArray> ReadFile() const;

    QString path_;
    mutable bool unreadable_ = false;
    std::array<std::optional<QString>, kSettingCount> unsaved_;
};

} // namespace kvirta
