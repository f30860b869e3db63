// Fuzz target of the abbreviation templates: an arbitrary template file in either style, the
// lookup of a word and the expansion of the word before an arbitrary caret in an arbitrary line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Cp1251.h"
#include "Templates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string line = input.ConsumeRandomLengthString(128);
    // The caret may lie up to two bytes past the line's end, so carets outside the line are tried
    // as well; the check below then demands that no expansion comes from such a caret.
    const std::size_t caret = input.ConsumeIntegralInRange<std::size_t>(0, line.size() + 2);
    const std::size_t indent = input.ConsumeIntegralInRange<std::size_t>(0, 80);
    const char* const breaks[] = {"\r\n", "\n", "\r", ""};
    const std::string lineBreak = breaks[input.ConsumeIntegralInRange(0, 3)];
    const std::string file = input.ConsumeRemainingBytesAsString();

    kvirta::TemplateList templates;
    templates.LoadFromText(file);
    // Each loaded template must be found again by its own keyword; only the keywords are compared,
    // not the pointers, so duplicate keywords pass.
    for (const kvirta::Template& t : templates.Templates()) {
        const kvirta::Template* found = templates.Find(t.Keyword);
        if (!found || !kvirta::SameTextCp1251(found->Keyword, t.Keyword))
            std::abort();
        std::size_t at = 0;
        // The body alone, with an arbitrary indent and line break; `at` is where the expansion
        // puts the caret, which must lie within the text.
        const std::string text = kvirta::ExpandTemplateBody(t.Body, indent, lineBreak, at);
        if (at > text.size())
            std::abort();
    }

    const auto expansion = templates.Expand(line, caret, lineBreak);
    // Any expansion must cover a non-empty word ending exactly at the caret, with no word-break
    // byte inside it.
    if (expansion) {
        if (caret > line.size() || expansion->WordEnd != caret ||
            expansion->WordStart >= expansion->WordEnd || expansion->Caret > expansion->Text.size())
            std::abort();
        for (std::size_t i = expansion->WordStart; i < expansion->WordEnd; ++i)
            if (kvirta::IsTemplateWordBreak(line[i]))
                std::abort();
    }
    return 0;
}
