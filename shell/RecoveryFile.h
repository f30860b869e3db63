// The recovery files of the window: a copy of the editor's unsaved text, kept in the user's
// state folder so that typing survives a process that is killed or a machine switched off.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "SourceFile.h"

namespace kvirta {

/// Recovery files larger than this are not read back (the program text is bounded by
/// kMaxProgramFileBytes; the header is small).
inline constexpr std::size_t kMaxRecoveryFileBytes = kMaxProgramFileBytes + 64 * 1024;

/// What a recovery file holds besides the text.
struct RecoveryHeader {
    /// The process that wrote it and how to know that very process again: the boot it ran
    /// in and its start time in clock ticks after boot.
    std::int64_t Pid = 0;
    std::string BootId;
    std::uint64_t StartTicks = 0;
    /// The program's file as the file system names it; empty for an untitled program.
    std::string FileName;
    /// The file as it was last read or written by the window that wrote this.
    FileStamp DiskStamp;
    LineEnd Style = LineEnd::CrLf;
    TextEncoding Encoding = TextEncoding::Cp1251;
    /// When the text was taken, in seconds since the epoch.
    std::int64_t SavedAt = 0;
};

/// One recovery file as read back.
struct RecoveryEntry {
    std::string Path; ///< the recovery file itself
    RecoveryHeader Header;
    std::string Text; ///< the editor's text, UTF-8 with LF line ends
};

/// The folder of recovery files: $XDG_STATE_HOME/kvirta, with $XDG_STATE_HOME defaulting to
/// ~/.local/state (a relative $XDG_STATE_HOME is ignored, as the base-directory rules say).
std::string RecoveryFolder();

/// Makes the recovery folder when it is missing (mode 0700) and checks that it is a folder
/// of this user's own, not a link. Empty on success, otherwise the reason in English.
std::string PrepareRecoveryFolder(const std::string& folder);

/// The header of this process's recovery files: who writes them (the rest left empty).
RecoveryHeader CurrentProcessHeader();

/// The bytes of a recovery file.
std::string RecoveryBytes(const RecoveryHeader& header, std::string_view text);

/// Reads a recovery file's bytes back; false when they are not one.
bool ParseRecoveryBytes(std::string_view bytes, RecoveryHeader& header, std::string& text);

/// Writes `bytes` as the file `name` of `folder`, readable by this user only (mode 0600),
/// through a temporary file and a rename, so that the file holds the whole new text or the
/// previous one. Names that are links or not regular files are never followed or written.
/// Empty on success, otherwise the system's reason.
std::string WriteRecoveryFile(const std::string& folder, const std::string& name,
                              std::string_view bytes);

/// The name of the recovery file of window `window` of this process.
std::string RecoveryFileName(int window);

/// True when the process that wrote `header` is still running (the same process, not one that
/// took its number later). This process counts as running.
bool WriterIsRunning(const RecoveryHeader& header);

/// The recovery files in `folder` whose writers no longer run, oldest first. Files that are not
/// regular, too large, unreadable or not recovery files are passed over (and left alone).
std::vector<RecoveryEntry> LeftoverRecoveryFiles(const std::string& folder);

} // namespace kvirta
