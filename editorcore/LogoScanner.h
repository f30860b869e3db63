// The highlighter's scanner: splits one line of Windows-1251 program text into coloured tokens.
// A line that ends inside a { } comment hands that range on to the next line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvirta {

/// Kind of a highlighter token; the values are fixed.
enum TLogoSynTokenKind : unsigned char {
    stComment = 0,    ///< comment text, braces included
    stIdentifier = 1, ///< identifier that is not a keyword
    stKey = 2,        ///< keyword
    stNull = 3,       ///< end of line
    stNumber = 4,     ///< digits and dots
    stSpace = 5,      ///< white space and line-break characters
    stDirective = 6,  ///< '#' and the rest of the line
    stUnknown = 7,    ///< any other single character (symbol)
};

/// What a line hands on to the next: whether it ends inside a comment.
enum TLogoSynRange : unsigned char {
    srNormal = 0,       ///< not inside a comment
    srBraceComment = 1, ///< inside a { } comment
};

/// The highlighter's attributes (styles), in the order they are created. An attribute's
/// value is its index.
enum LogoSynAttribute : unsigned char {
    saComment = 0,    ///< "Comment"
    saIdentifier = 1, ///< "Documentation": identifiers and symbols
    saKey = 2,        ///< "Reserved Word"
    saNumber = 3,     ///< "Number"
    saSpace = 4,      ///< "Space"
    saDirective = 5,  ///< "Directive"
};

/// The number of attributes.
inline constexpr int kLogoSynAttriCount = 6;

/// One token of a scanned line: its kind and its bytes [Pos, Pos + Len).
struct LogoSynToken {
    TLogoSynTokenKind Kind;
    size_t Pos;
    size_t Len;
};

/// Identifier characters: 'A'..'Z', '_', 'a'..'z' and the bytes 192..255 (А..я);
/// digits, Ё (168) and ё (184) are not.
extern const std::array<bool, 256> kLogoSynIdentifiers;

/// For an identifier character, the code of its Windows-1251 upper-case form minus 64
/// ('A' and 'a' are 1, '_' is 31, 'А' and 'а' are 128, 'Я' and 'я' are 159); 0 otherwise.
extern const std::array<int, 256> kLogoSynValues;

/// The attribute that colours a token of the given kind; none for the end of line.
std::optional<LogoSynAttribute> LogoSynTokenAttri(TLogoSynTokenKind kind);

/// The attribute of an editor role: 0 comment, 1 identifier, 2 keyword, 4 white space;
/// none for any other role.
std::optional<LogoSynAttribute> LogoSynDefaultAttri(int role);

/// Scans lines of program text one token at a time. The editor sets the range carried from
/// the line before, sets the line, reads tokens until GetEol, then keeps GetRange for the next
/// line. Scanning allocates nothing; only GetToken builds a string.
class LogoScanner {
public:
    /// Prepares the keyword lookup; the range starts as srNormal.
    LogoScanner();

    /// Makes `line` the current line (Windows-1251 bytes; it must outlive the scan) and scans
    /// its first token. A NUL byte ends the line as its end does. The line number is unused.
    void SetLine(std::string_view line, int lineNumber = 0);

    /// Scans the token after the current one.
    void Next();

    /// True when the current token is the end of the line.
    bool GetEol() const { return tokenKind_ == stNull; }

    /// The current token's kind.
    TLogoSynTokenKind GetTokenKind() const { return tokenKind_; }

    /// The 0-based byte offset of the current token in the line.
    size_t GetTokenPos() const { return tokenPos_; }

    /// The current token's length in bytes.
    size_t GetTokenLen() const { return run_ - tokenPos_; }

    /// The current token's bytes.
    std::string GetToken() const { return std::string(line_.substr(tokenPos_, GetTokenLen())); }

    /// The attribute of the current token; none at the end of the line.
    std::optional<LogoSynAttribute> GetTokenAttribute() const { return LogoSynTokenAttri(tokenKind_); }

    /// The range reached so far, 0 or 1.
    uintptr_t GetRange() const { return range_; }

    /// Sets the range from a stored value; only its low byte counts.
    void SetRange(uintptr_t value) { range_ = static_cast<TLogoSynRange>(value & 0xFF); }

    /// Sets the range to srNormal.
    void ResetRange() { range_ = srNormal; }

    /// Scans a whole line starting in `range`, calls `onToken(const LogoSynToken&)` for each
    /// token before the end of the line, and returns the range the line ends in.
    template <typename OnToken>
    TLogoSynRange ScanLine(std::string_view line, TLogoSynRange range, OnToken&& onToken) {
        SetRange(range);
        for (SetLine(line); !GetEol(); Next())
            onToken(LogoSynToken{tokenKind_, tokenPos_, GetTokenLen()});
        return range_;
    }

private:
    /// The byte at `pos`, or NUL past the end of the line.
    unsigned char At(size_t pos) const {
        return pos < line_.size() ? static_cast<unsigned char>(line_[pos]) : 0;
    }
    bool AtLineEnd() const {
        const unsigned char c = At(run_);
        return c == 0 || c == '\n' || c == '\r';
    }

    void EndOfLineRule();
    void SpaceRule();
    void LineFeedRule();
    void CarriageReturnRule();
    void DirectiveRule();
    void NumberRule();
    void IdentifierRule();
    void SymbolRule();
    void CommentOpenRule();
    void CommentBodyRule();
    TLogoSynTokenKind KeywordKind(size_t start, size_t length) const;

    std::string_view line_;
    size_t run_ = 0;
    size_t tokenPos_ = 0;
    TLogoSynTokenKind tokenKind_ = stNull;
    TLogoSynRange range_ = srNormal;
};

} // namespace kvirta
