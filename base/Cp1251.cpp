// Windows-1251 <-> Unicode tables and UTF-8 encoding and decoding.
#include "Cp1251.h"

#include <array>

namespace kvirta {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

} // namespace

// Standard UTF-8 form by size of code point; for example U+0410 gives 0xC0|0x10 = 0xD0, then
// 0x80|0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns the sequence length and sets `cp`, or returns 0 for a malformed sequence; `pos` must be
// below s.size().
size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80 in two bytes, so they are left
    // out of the two-byte range and rejected.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > s.size())
        return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // D0 90 starts with cp = 0x10 and becomes (0x10 << 6) | 0x10 = 0x410.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (value below the minimum for the length), values past U+10FFFF and
    // UTF-16 surrogate values.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

namespace {

// The same three bytes as the file byte-order mark; LooksLikeUtf8File and ProgramTextFromFileBytes
// test and strip them.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

} // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    // Bytes 0xC0..0xFF map in a straight run: 0xC0 gives 0x410 and 0xFF gives 0x44F.
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kHighHalf[byte - 0x80];
}

int UnicodeToCp1251(char32_t cp) {
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<int>(0xC0 + (cp - 0x0410));
    // Linear search of the 64-entry table; the inverse of Cp1251ToUnicode for every byte, and -1
    // for any code point outside it.
    for (size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    // Only a size hint: ASCII bytes stay one byte and high bytes grow to two or three.
    out.reserve(text.size() * 2);
    for (char c : text)
        AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view text, std::vector<UnencodableChar>& unencodable) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(text, pos, cp);
        // A malformed sequence and a well-formed but unencodable character both become '?', but
        // only the latter is recorded.
        const int byte = len == 0 ? -1 : UnicodeToCp1251(cp);
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else {
            if (len != 0 && out.size() <= UINT32_MAX)
                unencodable.push_back({static_cast<std::uint32_t>(out.size()), cp});
            out += '?';
        }
        // After a malformed byte, decoding resumes at the very next byte, so each bad byte gives
        // one replacement.
        pos += len == 0 ? 1 : len;
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view text, bool* lossless, char replacement) {
    std::string out;
    out.reserve(text.size());
    bool exact = true;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(text, pos, cp);
        if (len == 0) {
            out += replacement;
            exact = false;
            ++pos;
            continue;
        }
        const int byte = UnicodeToCp1251(cp);
        if (byte < 0) {
            out += replacement;
            exact = false;
        } else {
            out += static_cast<char>(byte);
        }
        pos += len;
    }
    // `lossless` may be null when the caller needs only the bytes.
    if (lossless)
        *lossless = exact;
    return out;
}

bool SameTextCp1251(std::string_view a, std::string_view b) {
    // Equal lengths are required, and then each byte pair is compared after Cp1251Upper.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp1251Upper(a[i]) != Cp1251Upper(b[i]))
            return false;
    return true;
}

std::string UpperCp1251(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = Cp1251Upper(c);
    return out;
}

bool StartsWithTextCp1251(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameTextCp1251(text.substr(0, prefix.size()), prefix);
}

// Empty text counts as valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(text, pos, cp);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

std::string ReplaceMalformedUtf8(std::string_view text, char replacement, bool* replaced) {
    std::string out;
    out.reserve(text.size());
    bool any = false;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(text, pos, cp);
        if (len == 0) {
            out += replacement;
            any = true;
            ++pos;
            continue;
        }
        // Well-formed sequences are copied unchanged, not re-encoded.
        out.append(text.substr(pos, len));
        pos += len;
    }
    if (replaced)
        *replaced = any;
    return out;
}

bool LooksLikeUtf8File(std::string_view bytes) {
    // A byte-order mark alone decides, even if what follows is malformed.
    if (bytes.starts_with(kBom))
        return true;
    bool nonAscii = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    // Pure ASCII and empty input give false, so they are read as Windows-1251, which holds them
    // the same way.
    return nonAscii && IsValidUtf8(bytes);
}

std::string ProgramTextFromFileBytes(std::string_view bytes, bool* wasUtf8,
                                     std::vector<UnencodableChar>* unencodable) {
    const bool utf8 = LooksLikeUtf8File(bytes);
    if (wasUtf8)
        *wasUtf8 = utf8;
    // Bytes not taken for UTF-8 are returned unchanged, as Windows-1251 already.
    if (!utf8)
        return std::string(bytes);
    if (bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    // Collects unencodable characters only when asked; otherwise the plain overload replaces them
    // silently.
    if (unencodable != nullptr)
        return Utf8ToCp1251(bytes, *unencodable);
    return Utf8ToCp1251(bytes);
}

} // namespace kvirta
