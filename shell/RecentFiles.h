// The files opened last, as the settings file keeps them: newest first, at most ten, one key
// each ("RecentFile1" .. "RecentFile10").
#pragma once

#include <QString>
#include <QStringList>

namespace kvirta {

class Settings;

inline constexpr int kMaxRecentFiles = 10;

/// The remembered files, newest first: the non-empty values of the recent-file keys, each path
/// once.
QStringList ReadRecentFiles(const Settings& settings);

/// Puts `path` (made absolute and clean) first in the list, takes it out further down and lets
/// the oldest go beyond ten. A name with a line break, which the settings file cannot hold, is
/// not remembered. Only the keys whose value changes are written; a failed write
/// throws UserError as Settings::WriteSetting does (the list is then held in memory).
void AddRecentFile(Settings& settings, const QString& path);

/// Takes `path` out of the list; the files after it move up.
void RemoveRecentFile(Settings& settings, const QString& path);

} // namespace kvirta
