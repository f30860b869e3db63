// Fuzz target of the highlighter's scanner: arbitrary lines scanned one after another from an
// arbitrary starting range, as the editor restyles them. The tokens of a line must follow one
// another without gaps, each at least one byte long, up to the line's end or its first NUL,
// and the range handed on must be one of the two ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "LogoScanner.h"

namespace {

void ScanAndCheck(kvirta::LogoScanner& scanner, std::string_view line,
                  kvirta::TLogoSynRange& range) {
    std::size_t end = line.find('\0');
    if (end == std::string_view::npos)
        end = line.size();
    std::size_t expected = 0;
    std::size_t tokens = 0;
    range = scanner.ScanLine(line, range, [&](const kvirta::LogoSynToken& token) {
        if (token.Pos != expected || token.Len == 0 || token.Kind == kvirta::stNull ||
            token.Kind > kvirta::stUnknown || ++tokens > line.size())
            std::abort();
        expected = token.Pos + token.Len;
        if (expected > end || !kvirta::LogoSynTokenAttri(token.Kind))
            std::abort();
    });
    if (expected != end || (range != kvirta::srNormal && range != kvirta::srBraceComment))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte gives the range the first line starts in.
    kvirta::LogoScanner scanner;
    auto range = static_cast<kvirta::TLogoSynRange>(data[0] & 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The text line by line, each with its line break, as the editor hands them over.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        stop = stop == std::string_view::npos ? text.size() : stop + 1;
        ScanAndCheck(scanner, text.substr(start, stop - start), range);
        start = stop;
    }
    // The whole text as one line, and token by token through the public steps from whatever
    // value the editor might have stored as a line's state.
    ScanAndCheck(scanner, text, range);
    scanner.SetRange(data[0]);
    std::size_t steps = 0;
    for (scanner.SetLine(text); !scanner.GetEol(); scanner.Next()) {
        if (scanner.GetToken().size() != scanner.GetTokenLen() || ++steps > text.size())
            std::abort();
    }
    return 0;
}
