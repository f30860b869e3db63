// Fuzz target of the Windows-1251 codec: any Windows-1251 text survives the trip through UTF-8
// unchanged; any bytes decode as UTF-8 without a crash, and lossless only when they are valid
// UTF-8 of characters the code page holds; case folding is consistent with the comparisons.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Cp1251.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Windows-1251 -> UTF-8 -> Windows-1251 is the identity.
    const std::string utf8 = kvirta::Cp1251ToUtf8(bytes);
    bool lossless = false;
    if (!kvirta::IsValidUtf8(utf8) || kvirta::Utf8ToCp1251(utf8, &lossless) != bytes || !lossless)
        std::abort();

    // The same bytes read as UTF-8.
    const std::string decoded = kvirta::Utf8ToCp1251(bytes, &lossless, '?');
    if (decoded.size() > bytes.size() || (lossless && !kvirta::IsValidUtf8(bytes)))
        std::abort();
    if (lossless && kvirta::Cp1251ToUtf8(decoded) != bytes)
        std::abort();

    bool wasUtf8 = false;
    const std::string text = kvirta::ProgramTextFromFileBytes(bytes, &wasUtf8);
    if (wasUtf8 != kvirta::LooksLikeUtf8File(bytes) || (!wasUtf8 && text != bytes))
        std::abort();

    // Folding: a text equals its upper case ignoring case, folding twice changes nothing, and
    // every prefix of the upper case starts the text.
    const std::string upper = kvirta::UpperCp1251(bytes);
    if (!kvirta::SameTextCp1251(bytes, upper) || kvirta::UpperCp1251(upper) != upper ||
        !kvirta::StartsWithTextCp1251(bytes, std::string_view(upper).substr(0, size / 2)))
        std::abort();
    return 0;
}
