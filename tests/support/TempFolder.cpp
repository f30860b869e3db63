// A temporary folder of a test.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace kvirta::testing_support {

namespace fs = std::filesystem;

// mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy of
// the pattern. When it fails, path_ stays empty, and the destructor then removes nothing.
TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kvirta-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    else
        path_ = name.data();
}

TempFolder::~TempFolder() {
    if (path_.empty())
        return;
    // A test may have taken the rights away; they are given back so that all can go.
    std::error_code ignored;
    // Rights go back on the top folder first, because a folder without read and search rights
    // cannot be listed.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The iterator gives a folder before it steps into it. Its rights are therefore added back in
    // time for the step inside to succeed.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // fs::permissions follows symbolic links, so a link is skipped to keep rights outside the
        // folder unchanged.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

// `name` may hold subfolders, as in "a/b.txt". A failure to make them is ignored here and shows in
// the stream check below.
std::string TempFolder::Write(const std::string& name, std::string_view bytes) const {
    const fs::path path = path_ / name;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
    return path.string();
}

std::string TempFolder::Read(const std::string& name) const {
    return ReadWholeFile(path_ / name);
}

// A file that cannot be opened gives a failed stream, which reads as an empty string.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kvirta::testing_support
