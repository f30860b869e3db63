// Conversion between the Windows-1251 code page of program text and Unicode (UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvirta {

/// The Unicode code point of a Windows-1251 byte. Every byte has one; the byte 0x98, which
/// the code page leaves unassigned, maps to U+0098 so that the conversion is lossless.
char32_t Cp1251ToUnicode(unsigned char byte);

/// The Windows-1251 byte of a code point, or -1 when the code page cannot hold it.
int UnicodeToCp1251(char32_t codePoint);

/// Converts Windows-1251 text to UTF-8; exact for every byte.
std::string Cp1251ToUtf8(std::string_view text);

/// A character that Windows-1251 cannot hold, kept aside from a Windows-1251 text in which it
/// stands as "?" at `Offset`.
struct UnencodableChar {
    std::uint32_t Offset = 0;
    char32_t CodePoint = 0;
};

/// Converts UTF-8 text to Windows-1251. A code point the code page cannot hold, or a byte
/// that is not valid UTF-8, becomes `replacement`; `lossless` (when given) tells whether
/// that never happened.
std::string Utf8ToCp1251(std::string_view text, bool* lossless = nullptr, char replacement = '?');

/// Utf8ToCp1251 with "?" for what the code page cannot hold, listing in `unencodable` (in
/// order) each character written as "?" for want of a byte; bytes that are not UTF-8 are
/// "?" and not listed, as are characters beyond the first 4 GiB of the text.
std::string Utf8ToCp1251(std::string_view text, std::vector<UnencodableChar>& unencodable);

/// Upper case of a Windows-1251 byte: folds a..z and а..я (0xE0..0xFF); Ё/ё and every
/// other byte stay as they are.
inline char Cp1251Upper(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || b >= 0xE0)
        return static_cast<char>(b - 0x20);
    return c;
}

/// Case-insensitive equality of Windows-1251 texts (Latin and Cyrillic А..я fold).
bool SameTextCp1251(std::string_view a, std::string_view b);

/// The text with every letter folded to upper case (see Cp1251Upper).
std::string UpperCp1251(std::string_view text);

/// True when `text` begins with `prefix`, ignoring case as SameTextCp1251 does.
bool StartsWithTextCp1251(std::string_view text, std::string_view prefix);

/// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

/// Decodes the UTF-8 sequence at `pos` of `text` into `codePoint`; returns its length, or 0
/// when it is malformed (overlong, a surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);

/// True when the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

/// The text with each byte of a malformed UTF-8 sequence replaced by `replacement`, so that
/// the result is valid UTF-8; `replaced` (when given) tells whether that happened.
std::string ReplaceMalformedUtf8(std::string_view text, char replacement = '?',
                                 bool* replaced = nullptr);

/// True when the bytes of a file are to be read as UTF-8 rather than Windows-1251: they
/// start with a UTF-8 byte-order mark, or they are valid UTF-8 holding non-ASCII bytes.
bool LooksLikeUtf8File(std::string_view bytes);

/// The Windows-1251 program text of a file's bytes: UTF-8 files (see LooksLikeUtf8File) are
/// converted, less their byte-order mark; all other files are taken as they are.
/// `unencodable`, when given, receives the characters of a UTF-8 file that stand as "?".
std::string ProgramTextFromFileBytes(std::string_view bytes, bool* wasUtf8 = nullptr,
                                     std::vector<UnencodableChar>* unencodable = nullptr);

} // namespace kvirta
