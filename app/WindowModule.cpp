// Finds, loads and starts the window module.
#include "WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "CommandLine.h"

namespace kvirta {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleName = "kvirta-window.so";
constexpr const char* kEntryName = "KvirtaWindowMain";

using WindowEntry = int (*)(int, char**, const char*);

// The places where the module may be, the first that exists wins.
std::vector<fs::path> ModuleCandidates() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const fs::path folder = executable.parent_path();
    return {folder / kModuleName, folder / KVIRTA_MODULEDIR_FROM_BINDIR / kModuleName};
}

} // namespace

int RunWindowModule(int argc, char** argv, const std::string& file) {
    const std::vector<fs::path> candidates = ModuleCandidates();
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (!fs::is_regular_file(candidate, error))
            continue;
        // The module stays loaded for the life of the process: Qt's threads and handlers may
        // outlive the window.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::cerr << "kvirta: the window cannot be started: " << dlerror() << '\n';
            return kExitUsage;
        }
        const auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kEntryName));
        if (!entry) {
            std::cerr << "kvirta: the window cannot be started: " << candidate.string()
                      << " has no entry point\n";
            return kExitUsage;
        }
        return entry(argc, argv, file.c_str());
    }
    std::cerr << "kvirta: the window is not available in this build; see kvirta --help\n";
    return kExitUsage;
}

} // namespace kvirta
