// The highlighter's scanner: one rule per first byte of a token, a sum-hash keyword lookup,
// and { } comments that may nest within a line and run on over lines.
#include "LogoScanner.h"

#include "LogoKeywords.h"

#include <stdexcept>

namespace kvirta {
namespace {

constexpr std::array<bool, 256> MakeIdentifiers() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || c >= 192;
    return table;
}

constexpr std::array<bool, 256> kIdentifiers = MakeIdentifiers();

// Windows-1251 upper case folds a..z and а..я (0xE0..0xFF), as Cp1251Upper does.
constexpr std::array<int, 256> MakeValues() {
    std::array<int, 256> table{};
    for (int c = 0; c < 256; ++c)
        if (kIdentifiers[c])
            table[c] = ((c >= 'a' && c <= 'z') || c >= 0xE0 ? c - 0x20 : c) - 64;
    return table;
}

// The scanning rule for the first byte of a token.
enum class Rule : unsigned char {
    EndOfLine,
    Space,
    LineFeed,
    CarriageReturn,
    Directive,
    Number,
    Identifier,
    Symbol,
    CommentOpen,
};

constexpr std::array<Rule, 256> MakeDispatch() {
    std::array<Rule, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c == 0)
            table[c] = Rule::EndOfLine;
        else if (c == '\n')
            table[c] = Rule::LineFeed;
        else if (c == '\r')
            table[c] = Rule::CarriageReturn;
        else if (c <= 32)
            table[c] = Rule::Space;
        else if (c == '#')
            table[c] = Rule::Directive;
        else if (c >= '0' && c <= '9')
            table[c] = Rule::Number;
        else if (kIdentifiers[c])
            table[c] = Rule::Identifier;
        else if (c == '{')
            table[c] = Rule::CommentOpen;
        else
            table[c] = Rule::Symbol;
    }
    return table;
}

constexpr std::array<Rule, 256> kDispatch = MakeDispatch();

// Keyword slots are indexed by the sum of the value-table entries of a word's bytes; the
// largest keyword sum, that of "подпрограмма", is 1657.
constexpr int kKeywordSlots = 1658;

int ValueSum(std::string_view word) {
    int sum = 0;
    for (char c : word)
        sum += kLogoSynValues[static_cast<unsigned char>(c)];
    return sum;
}

// Each slot holds the keyword whose sum it is, or nothing.
using KeywordHashTable = std::array<const std::string*, kKeywordSlots>;

KeywordHashTable MakeKeywordTable() {
    KeywordHashTable table{};
    for (const LogoKeyword& keyword : LogoKeywords()) {
        const int hash = ValueSum(keyword.Text);
        if (hash >= kKeywordSlots || table[hash] != nullptr)
            throw std::logic_error("highlighter keyword table: slot clash for " + keyword.Utf8);
        table[hash] = &keyword.Text;
    }
    return table;
}

const KeywordHashTable& KeywordTable() {
    static const KeywordHashTable table = MakeKeywordTable();
    return table;
}

} // namespace

constinit const std::array<bool, 256> kLogoSynIdentifiers = kIdentifiers;
constinit const std::array<int, 256> kLogoSynValues = MakeValues();

std::optional<LogoSynAttribute> LogoSynTokenAttri(TLogoSynTokenKind kind) {
    switch (kind) {
    case stComment:
        return saComment;
    case stIdentifier:
    case stUnknown:
        return saIdentifier;
    case stKey:
        return saKey;
    case stNumber:
        return saNumber;
    case stSpace:
        return saSpace;
    case stDirective:
        return saDirective;
    case stNull:
        break;
    }
    return std::nullopt;
}

std::optional<LogoSynAttribute> LogoSynDefaultAttri(int role) {
    switch (role) {
    case 0:
        return saComment;
    case 1:
        return saIdentifier;
    case 2:
        return saKey;
    case 4:
        return saSpace;
    default:
        return std::nullopt;
    }
}

LogoScanner::LogoScanner() {
    KeywordTable();
}

void LogoScanner::SetLine(std::string_view line, int /*lineNumber*/) {
    line_ = line;
    run_ = 0;
    Next();
}

void LogoScanner::Next() {
    tokenPos_ = run_;
    if (range_ == srBraceComment) {
        CommentBodyRule();
        return;
    }
    switch (kDispatch[At(run_)]) {
    case Rule::EndOfLine:
        return EndOfLineRule();
    case Rule::Space:
        return SpaceRule();
    case Rule::LineFeed:
        return LineFeedRule();
    case Rule::CarriageReturn:
        return CarriageReturnRule();
    case Rule::Directive:
        return DirectiveRule();
    case Rule::Number:
        return NumberRule();
    case Rule::Identifier:
        return IdentifierRule();
    case Rule::Symbol:
        return SymbolRule();
    case Rule::CommentOpen:
        return CommentOpenRule();
    }
}

void LogoScanner::EndOfLineRule() {
    tokenKind_ = stNull;
}

void LogoScanner::SpaceRule() {
    tokenKind_ = stSpace;
    ++run_;
    while (At(run_) >= 1 && At(run_) <= 32)
        ++run_;
}

void LogoScanner::LineFeedRule() {
    tokenKind_ = stSpace;
    ++run_;
}

void LogoScanner::CarriageReturnRule() {
    tokenKind_ = stSpace;
    ++run_;
    if (At(run_) == '\n')
        ++run_;
}

// The '#' and everything after it on the line, braces included.
void LogoScanner::DirectiveRule() {
    tokenKind_ = stDirective;
    ++run_;
    while (!AtLineEnd())
        ++run_;
}

// A digit, then any digits and dots: '1.2.3' and '5.' are one number each.
void LogoScanner::NumberRule() {
    tokenKind_ = stNumber;
    ++run_;
    while ((At(run_) >= '0' && At(run_) <= '9') || At(run_) == '.')
        ++run_;
}

void LogoScanner::IdentifierRule() {
    while (kLogoSynIdentifiers[At(run_)])
        ++run_;
    tokenKind_ = KeywordKind(tokenPos_, run_ - tokenPos_);
}

void LogoScanner::SymbolRule() {
    tokenKind_ = stUnknown;
    ++run_;
}

// '{' opens a comment, which runs to its '}' or on over the end of the line.
void LogoScanner::CommentOpenRule() {
    ++run_;
    range_ = srBraceComment;
    CommentBodyRule();
    tokenKind_ = stComment;
}

// Nesting counts only within a line: a nested comment consumes up to its own '}', and the
// byte after that '}' is passed over unless it is '}' or ends the line. On the next line the
// first '}' ends the comment however deep it was. The nested levels are counted rather than
// recursed into, so that a line of many '{' cannot exhaust the stack.
void LogoScanner::CommentBodyRule() {
    switch (At(run_)) {
    case 0:
        return EndOfLineRule();
    case '\n':
        return LineFeedRule();
    case '\r':
        return CarriageReturnRule();
    }
    tokenKind_ = stComment;
    size_t depth = 0;         // nested comments open at the current position
    bool afterNested = false; // a nested comment has just ended: go on at the '}' test
    for (;;) {
        if (!afterNested && At(run_) == '{') {
            ++run_;
            range_ = srBraceComment;
            switch (At(run_)) {
            case 0:
                break;
            case '\n':
                ++run_;
                break;
            case '\r':
                ++run_;
                if (At(run_) == '\n')
                    ++run_;
                break;
            default:
                ++depth;
                continue;
            }
        }
        afterNested = false;
        if (At(run_) == '}') {
            ++run_;
            range_ = srNormal;
            if (depth == 0)
                return;
            --depth;
            range_ = srBraceComment;
            afterNested = true;
            continue;
        }
        if (!AtLineEnd())
            ++run_;
        if (AtLineEnd()) {
            if (depth == 0)
                return;
            --depth;
            afterNested = true;
        }
    }
}

// A case-insensitive match against the keywords: one sum, at most one comparison.
TLogoSynTokenKind LogoScanner::KeywordKind(size_t start, size_t length) const {
    const std::string_view word = line_.substr(start, length);
    const int hash = ValueSum(word);
    if (hash >= kKeywordSlots)
        return stIdentifier;
    const std::string* keyword = KeywordTable()[hash];
    if (keyword == nullptr || keyword->size() != length)
        return stIdentifier;
    for (size_t i = 0; i < length; ++i)
        if (kLogoSynValues[static_cast<unsigned char>(word[i])] !=
            kLogoSynValues[static_cast<unsigned char>((*keyword)[i])])
            return stIdentifier;
    return stKey;
}

} // namespace kvirta
