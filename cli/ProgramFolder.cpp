// Walking a folder for program files with the system's own calls: each folder is opened
// relative to its parent, never through a link, and nothing but folders is opened at all.
#include "ProgramFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "SourceFile.h"

namespace kvirta {
namespace {

// Deeper folders than this are not looked into: each level holds a descriptor open.
constexpr int kMaxDepth = 64;

// The refusal text for an entry that is not a regular file, chosen from its file type bits.
std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "Not a regular file (a FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Not a regular file (a device)";
    if (S_ISSOCK(mode))
        return "Not a regular file (a socket)";
    if (S_ISDIR(mode))
        return "Not a regular file (a folder)";
    return "Not a regular file";
}

// Upper-cases an ASCII first letter, so strerror text such as "no such file or directory" reads as
// a sentence. Other first characters stay as they are.
std::string Capitalised(const char* reason) {
    std::string text = reason;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Collects the entries of one walk. Add keeps at most MaxFiles entries and counts each further
// one, refused or not, in Skipped, so a MaxFiles of 0 skips everything.
struct Walk {
    FolderListing Listing;
    std::size_t MaxFiles = 0;

    void Add(FolderEntry entry) {
        if (Listing.Entries.size() >= MaxFiles) {
            ++Listing.Skipped;
            return;
        }
        Listing.Entries.push_back(std::move(entry));
    }

    // Reads the folder open as `fd` (taken over), whose path is `path` and whose name
    // relative to the top is `name` (empty at the top).
    void Folder(int fd, const std::string& path, const std::string& name, int depth) {
        // fdopendir takes over `fd`. If it fails, nothing else will close the descriptor, so it is
        // closed here. Otherwise closedir at the end closes it.
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr) {
            ::close(fd);
            return;
        }
        std::vector<std::string> folders;
        while (const dirent* item = ::readdir(dir)) {
            const std::string base = item->d_name;
            if (base == "." || base == "..")
                continue;
            // With AT_SYMLINK_NOFOLLOW a link to a folder is seen as a link, not a folder, so the
            // walk never descends through links.
            struct stat own {};
            if (::fstatat(::dirfd(dir), base.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Subfolders are only collected here. They are read after this folder's own entries,
            // in sorted order.
            if (S_ISDIR(own.st_mode)) {
                folders.push_back(base);
                continue;
            }
            if (!IsProgramFileName(base))
                continue;
            FolderEntry entry;
            entry.Path = path + "/" + base;
            entry.Name = name.empty() ? base : name + "/" + base;
            struct stat target = own;
            // Only links need a second stat, one that follows the link. If that fails, for example
            // for a dangling link, the error text becomes the refusal and no device or inode is
            // recorded.
            if (S_ISLNK(own.st_mode) && ::fstatat(::dirfd(dir), base.c_str(), &target, 0) != 0) {
                entry.Refusal = Capitalised(std::strerror(errno));
                Add(std::move(entry));
                continue;
            }
            entry.Device = target.st_dev;
            entry.Inode = target.st_ino;
            // The size limit is shown in whole megabytes by integer division.
            if (!S_ISREG(target.st_mode))
                entry.Refusal = KindOf(target.st_mode);
            else if (static_cast<std::uint64_t>(target.st_size) > kMaxProgramFileBytes)
                entry.Refusal = "The file is larger than " +
                                std::to_string(kMaxProgramFileBytes / (1024 * 1024)) + " MB";
            Add(std::move(entry));
        }
        // This descriptor stays valid while the subfolders are opened, since dir is closed only
        // after the loop.
        const int parent = ::dirfd(dir);
        std::sort(folders.begin(), folders.end());
        for (const std::string& base : folders) {
            const std::string subPath = path + "/" + base;
            const std::string subName = name.empty() ? base : name + "/" + base;
            // At the depth limit the folder is listed as a refused entry, with zero device and
            // inode, and is not opened.
            if (depth >= kMaxDepth) {
                Add({subPath, subName, "The folder is nested too deeply to be read", 0, 0});
                continue;
            }
            // O_NOFOLLOW and O_DIRECTORY make the open fail unless the name is still a real folder
            // and not a link.
            const int sub = ::openat(parent, base.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (sub < 0) {
                Add({subPath, subName,
                     "The folder cannot be read: " + std::string(std::strerror(errno)), 0, 0});
                continue;
            }
            Folder(sub, subPath, subName, depth + 1);
        }
        ::closedir(dir);
    }
};

} // namespace

// The ".logo" ending is matched without regard to case and needs at least one character before it:
// "a.LOGO" matches, ".logo" alone does not.
bool IsProgramFileName(const std::string& name) {
    constexpr std::string_view kExtension = ".logo";
    if (name.size() <= kExtension.size())
        return false;
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        char c = name[name.size() - kExtension.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i])
            return false;
    }
    return true;
}

// The top folder is opened as given, without O_NOFOLLOW. If it cannot be opened, the listing comes
// back empty with no refusal. Trailing slashes are dropped from paths, but "/" stays: "dir//"
// gives "dir/x.logo".
FolderListing ListProgramFiles(const std::string& folder, std::size_t maxFiles) {
    Walk walk;
    walk.MaxFiles = maxFiles;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        std::string path = folder;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        walk.Folder(fd, path, "", 0);
    }
    // The entries are sorted by relative name in byte order, so the listing does not follow
    // readdir's order. The MaxFiles cap, however, was applied in walk order.
    std::sort(walk.Listing.Entries.begin(), walk.Listing.Entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
    return std::move(walk.Listing);
}

} // namespace kvirta
