// Recognising and adding the comment that declares exam notation.
#include "ExamNotation.h"

#include <array>

#include "Cp1251.h"

namespace kvirta {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 32;
}

// A word folded as keywords are: upper case, "ё" as "е".
std::string Folded(std::string_view word) {
    std::string folded = UpperCp1251(word);
    for (char& c : folded)
        if (c == '\xB8' || c == '\xA8') // ё, Ё
            c = '\xC5';                 // Е
    return folded;
}

const std::array<std::string, 3>& MarkerWords() {
    static const std::array<std::string, 3> words = {
        Folded(Utf8ToCp1251("запись")), Folded(Utf8ToCp1251("задач")), Folded(Utf8ToCp1251("егэ"))};
    return words;
}

std::string_view LineEndOf(std::string_view text) {
    const auto end = text.find_first_of("\r\n");
    if (end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() &&
        text[end + 1] == '\n')
        return "\r\n";
    return "\n";
}

} // namespace

bool DeclaresExamNotation(std::string_view text) {
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
    };
    skipBlanks();
    if (at >= text.size() || text[at] != '{')
        return false;
    ++at;
    for (const std::string& expected : MarkerWords()) {
        skipBlanks();
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at]) && text[at] != '}' && text[at] != '{')
            ++at;
        // A word far longer than the marker's is not one of them: fold no more of it.
        if (at - start != expected.size() || Folded(text.substr(start, at - start)) != expected)
            return false;
    }
    skipBlanks();
    return at < text.size() && text[at] == '}';
}

bool DeclaresExamNotationUtf8(std::string_view text) {
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());
    // Only the head up to the first "}" can hold the marker.
    const auto close = text.find('}');
    if (close == std::string_view::npos)
        return false;
    return DeclaresExamNotation(Utf8ToCp1251(text.substr(0, close + 1)));
}

std::string WithExamNotationMarker(std::string_view text) {
    if (DeclaresExamNotation(text))
        return std::string(text);
    std::string marked = Utf8ToCp1251(kExamNotationMarkerUtf8);
    marked += LineEndOf(text);
    marked += text;
    return marked;
}

std::string WithExamNotationMarkerUtf8(std::string_view text) {
    if (DeclaresExamNotationUtf8(text))
        return std::string(text);
    std::string marked;
    if (text.starts_with(kUtf8Bom)) {
        marked = kUtf8Bom;
        text.remove_prefix(kUtf8Bom.size());
    }
    marked += kExamNotationMarkerUtf8;
    marked += LineEndOf(text);
    marked += text;
    return marked;
}

} // namespace kvirta
