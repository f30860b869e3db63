// Compiler throughput: generated programs of growing size, and a program with many includes
// against the same text written out.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "LogoCompiler.h"

namespace {

namespace fs = std::filesystem;
using namespace kvirta;

// The processor time of this thread, in seconds. The machine is shared: wall-clock time would
// also count the time other processes hold the processor.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

const std::string& Header() {
    static const std::string text = Utf8ToCp1251(
        "{ Квадраты по кругу }\n"
        "подпрограмма квадрат\n  цикл 4 вперед 100; направо 90 конец цикла\nконец пп\n");
    return text;
}

// One piece of a program's main part, about 170 bytes.
const std::string& Piece() {
    static const std::string text =
        Utf8ToCp1251("{ шаг узора }\n"
                     "цикл 36\n  вызвать квадрат; направо 10\nконец цикла\n"
                     "вперед -25 налево 5\nподнять перо назад 7 опустить перо\n");
    return text;
}

// A program of at least `bytes` bytes.
std::string Program(size_t bytes) {
    std::string text = Header();
    while (text.size() < bytes)
        text += Piece();
    return text;
}

// The best of several compiles, in seconds, and the first of them in `cold`.
double CompileSeconds(const std::string& source, const std::string& includeDir,
                      int* commands = nullptr, double* cold = nullptr) {
    double best = 1e9;
    double total = 0;
    for (int run = 0; run < 3 || (total < 1.0 && run < 50); ++run) {
        TLogoCompiler compiler;
        compiler.Source = source;
        compiler.IncludeDir = includeDir;
        const double start = ThreadSeconds();
        compiler.Compile();
        const double seconds = ThreadSeconds() - start;
        best = std::min(best, seconds);
        if (run == 0 && cold)
            *cold = seconds;
        total += seconds;
        if (commands)
            *commands = compiler.Commands.Count();
    }
    return best;
}

// Processor time of finding and reading the include files as the compiler does, without
// compiling: the file system's share of the include case.
double ReadSeconds(const fs::path& dir, int includes) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const double start = ThreadSeconds();
        size_t bytes = 0;
        for (int i = 0; i < includes; ++i) {
            const std::string path = (dir / ("lib" + std::to_string(i % 10) + ".logo")).string();
            std::error_code error;
            if (!fs::is_regular_file(path, error))
                continue;
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (!file)
                continue;
            char chunk[65536];
            std::string text;
            size_t read = 0;
            while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0)
                text.append(chunk, read);
            std::fclose(file);
            bytes += ProgramTextFromFileBytes(text).size();
        }
        best = std::min(best, ThreadSeconds() - start);
        if (bytes == 0)
            return 0;
    }
    return best;
}

double MBps(size_t bytes, double seconds) {
    return bytes / 1e6 / seconds;
}

} // namespace

int main() {
    // Keep freed memory in the process between runs: otherwise every run of a large program
    // pays the kernel again for fresh pages of its command list, and the figures would show
    // the virtual machine's page faults rather than the compiler. The first (cold) run of
    // each size is shown as well.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    std::printf("Compiling generated programs (processor time, best of several runs)\n");
    std::vector<std::pair<size_t, double>> sizes;
    for (const size_t bytes : {100'000u, 1'000'000u, 10'000'000u}) {
        const std::string source = Program(bytes);
        int commands = 0;
        double cold = 0;
        const double seconds = CompileSeconds(source, "", &commands, &cold);
        sizes.emplace_back(source.size(), seconds);
        std::printf("  %9zu bytes  %7d commands  %8.2f ms  %6.1f MB/s   (first run %8.2f ms)\n",
                    source.size(), commands, seconds * 1e3, MBps(source.size(), seconds),
                    cold * 1e3);
    }
    for (size_t i = 1; i < sizes.size(); ++i) {
        const double textRatio = double(sizes[i].first) / sizes[i - 1].first;
        std::printf("  %zu -> %zu bytes: text x%.1f, time x%.2f\n", sizes[i - 1].first,
                    sizes[i].first, textRatio, sizes[i].second / sizes[i - 1].second);
    }

    // A 1 MB program with a thousand include directives (ten files, each included a hundred
    // times), against the same program with the files' texts written out in their place.
    const fs::path dir = fs::temp_directory_path() / ("kvirta-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::string> libs;
    for (int i = 0; i < 10; ++i) {
        std::string lib;
        while (lib.size() < 1000)
            lib += Piece();
        libs.push_back(lib);
        std::ofstream(dir / ("lib" + std::to_string(i) + ".logo"), std::ios::binary) << lib;
    }
    std::string withIncludes = Header();
    std::string writtenOut = Header();
    const size_t mainPart = 1'000'000;
    const int includes = 1000;
    for (int i = 0; i < includes; ++i) {
        const std::string directive =
            Utf8ToCp1251("#подключить \"lib") + std::to_string(i % 10) + ".logo\"\n";
        withIncludes += directive;
        writtenOut += libs[i % 10] + "\n";
        while (withIncludes.size() < mainPart * (i + 1) / includes) {
            withIncludes += Piece();
            writtenOut += Piece();
        }
    }
    int includedCommands = 0;
    int writtenCommands = 0;
    const double included = CompileSeconds(withIncludes, dir.string() + "/", &includedCommands);
    const double written = CompileSeconds(writtenOut, "", &writtenCommands);
    const double reading = ReadSeconds(dir, includes);
    fs::remove_all(dir);
    std::printf("\n%d includes in a %zu-byte program (%zu bytes with the files' texts)\n", includes,
                withIncludes.size(), writtenOut.size());
    std::printf("  with includes:  %8.2f ms  %7.1f MB/s  %d commands\n", included * 1e3,
                MBps(writtenOut.size(), included), includedCommands);
    std::printf("  written out:    %8.2f ms  %7.1f MB/s  %d commands\n", written * 1e3,
                MBps(writtenOut.size(), written), writtenCommands);
    std::printf("  ratio includes / written out: %.2f\n", included / written);
    std::printf("  of which finding and reading the files alone: %.2f ms (%.1f us a file);\n"
                "  ratio without it: %.2f\n",
                reading * 1e3, reading * 1e6 / includes, (included - reading) / written);
    std::printf("\nGoals: time x10 text <= x12, at least 30 MB/s.\n");
    return includedCommands == writtenCommands ? 0 : 1;
}
