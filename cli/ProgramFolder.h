// The program files under a folder, found without following links to folders and without
// opening anything that could block: what a class's folder holds, hostile entries included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvirta {

/// One program file (a name ending in ".logo", in any letter case) found under the folder.
struct FolderEntry {
    std::string Path;    ///< as the system takes it: the folder's path, "/", Name
    std::string Name;    ///< relative to the folder, the file system's bytes (any encoding)
    /// Empty for a file to run; otherwise why it is not run (English, no final stop): not a
    /// regular file, a link that leads nowhere, too large, a folder that cannot be read.
    std::string Refusal;
    std::uint64_t Device = 0; ///< the file it leads to (0 when there is none)
    std::uint64_t Inode = 0;
};

struct FolderListing {
    std::vector<FolderEntry> Entries; ///< sorted by Name (bytes)
    std::size_t Skipped = 0;          ///< program files past `maxFiles`, not listed
};

/// Every program file under `folder`, in every sub-folder: links to files are followed, links
/// to folders are not (so that no loop can form). A sub-folder that cannot be read is listed
/// as an entry with its Refusal. At most `maxFiles` entries; the rest are only counted.
FolderListing ListProgramFiles(const std::string& folder, std::size_t maxFiles);

/// Whether a file name (its last part) names a program file: it ends with ".logo" in any case.
bool IsProgramFileName(const std::string& name);

} // namespace kvirta
