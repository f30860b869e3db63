// A temporary folder of a test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kvirta::testing_support {

/// A fresh folder of its own under the system's temporary folder. Everything in it goes with
/// it, also files and folders that a test made unreadable or unwritable.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// The full path of `name` in the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    /// The folder's path with a trailing "/", as an include folder is given.
    std::string Dir() const { return path_.string() + "/"; }

    /// Writes `bytes` to `name` (made with its folders if needed) and returns its full path.
    std::string Write(const std::string& name, std::string_view bytes) const;
    /// The bytes of `name`; empty when it cannot be read.
    std::string Read(const std::string& name) const;

private:
    std::filesystem::path path_;
};

/// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

} // namespace kvirta::testing_support
