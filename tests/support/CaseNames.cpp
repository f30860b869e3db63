// Readable names for the cases of a parameterised test.
#include "CaseNames.h"

namespace kvirta::testing_support {

namespace {

// The Latin spelling of the Cyrillic letters а..я, lower case.
constexpr const char* kLatin[32] = {"a",  "b", "v", "g", "d",   "e", "zh", "z",
                                    "i",  "j", "k", "l", "m",   "n", "o",  "p",
                                    "r",  "s", "t", "u", "f",   "h", "c",  "ch",
                                    "sh", "shch", "", "y", "",  "e", "yu", "ya"};

// Longer texts are cut here.
constexpr std::size_t kMaxLength = 48;

// Decodes one UTF-8 character at `text[i]`, advancing `i`; 0xFFFD when malformed.
char32_t NextCharacter(std::string_view text, std::size_t& i) {
    const auto byte = static_cast<unsigned char>(text[i++]);
    if (byte < 0x80)
        return byte;
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t code = byte & (0x3F >> extra);
    while (extra-- > 0) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        code = code << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return code;
}

} // namespace

std::string CaseName(std::size_t index, std::string_view utf8) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCharacter(utf8, i);
        std::string spelled;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            spelled = static_cast<char>(c);
        else if (c >= U'а' && c <= U'я')
            spelled = kLatin[c - U'а'];
        else if (c >= U'А' && c <= U'Я')
            spelled = kLatin[c - U'А'];
        if (spelled.empty() && ((c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я')))
            continue; // the hard and soft signs are not written
        if (name.size() >= kMaxLength)
            break;
        if (spelled.empty()) {
            gap = true;
            continue;
        }
        if (gap)
            name += '_';
        gap = false;
        name += spelled;
    }
    return name;
}

} // namespace kvirta::testing_support
