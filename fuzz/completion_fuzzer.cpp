// Fuzz target of the completion list: an arbitrary completion list file, its entries' display
// markup, the matching against a typed word and the typed word found before the caret.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Completion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string typed = input.ConsumeRandomLengthString(64);
    const std::string name = input.ConsumeRandomLengthString(64);
    const std::string file = input.ConsumeRemainingBytesAsString();

    // The lines: no line breaks inside, nothing lost but the breaks themselves.
    const auto lines = kvirta::SplitListLines(file);
    std::size_t kept = 0;
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos)
            std::abort();
        kept += line.size();
    }
    std::size_t breaks = 0;
    for (char c : file)
        breaks += c == '\r' || c == '\n';
    if (kept + breaks < file.size() || kept > file.size())
        std::abort();

    kvirta::CompletionList list;
    list.AddSubroutineProposal(name);
    list.LoadCompletionText(file);
    if (list.Entries().size() != 1 + (lines.size() + 1) / 2)
        std::abort();
    for (const kvirta::CompletionEntry& entry : list.Entries()) {
        int column = 0;
        for (const kvirta::DisplayRun& run : kvirta::ParseDisplayMarkup(entry.Display)) {
            if (run.Text.empty() || run.Column < column)
                std::abort();
            column = run.Column;
        }
    }
    for (std::size_t index : list.Matching(typed)) {
        if (index >= list.Entries().size() || !list.Entries()[index].HasDisplay)
            std::abort();
    }
    if (list.Matching({}).size() != list.Entries().size() - (lines.size() % 2))
        std::abort();

    // The typed word before the caret holds no word break.
    const std::size_t start = kvirta::TypedWordStart(typed);
    if (start > typed.size())
        std::abort();
    for (std::size_t i = start; i < typed.size(); ++i)
        if (kvirta::IsCompletionWordBreak(typed[i]))
            std::abort();
    if (start > 0 && !kvirta::IsCompletionWordBreak(typed[start - 1]))
        std::abort();
    return 0;
}
