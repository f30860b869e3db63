// The highlighter's scanner: token sequences and ranges of lines, the character tables and
// the keyword lookup.
#include <gtest/gtest.h>

#include "Cp1251.h"
#include "LogoKeywords.h"
#include "LogoScanner.h"

#include <string>
#include <vector>

using namespace kvirta;

namespace {

// Gives each token kind the short name used in the expected dumps; stUnknown prints as "Symbol",
// and any value the switch does not list gives "?".
const char* KindName(TLogoSynTokenKind kind) {
    switch (kind) {
    case stComment:
        return "Comment";
    case stIdentifier:
        return "Ident";
    case stKey:
        return "Key";
    case stNull:
        return "Null";
    case stNumber:
        return "Number";
    case stSpace:
        return "Space";
    case stDirective:
        return "Directive";
    case stUnknown:
        return "Symbol";
    }
    return "?";
}

// Scans UTF-8 lines as Windows-1251, carrying the range from line to line, and writes one
// line per source line: "Kind(text) Kind(text) |range".
std::string Dump(const std::vector<std::string>& lines, TLogoSynRange range = srNormal) {
    // One scanner serves every line. The range that ScanLine returns for a line goes into the next
    // call, so a comment left open on one line colours the start of the next.
    LogoScanner scanner;
    std::string out;
    for (const std::string& utf8 : lines) {
        const std::string line = Utf8ToCp1251(utf8);
        // Pos and Len index the converted Windows-1251 line, where each Cyrillic letter is one
        // byte. The slice is turned back into UTF-8 so the expectations can be written in plain
        // Cyrillic.
        range = scanner.ScanLine(line, range, [&](const LogoSynToken& t) {
            out += KindName(t.Kind);
            out += "(" + Cp1251ToUtf8(line.substr(t.Pos, t.Len)) + ") ";
        });
        // The range after the line is printed as a number: the cases show 0 once everything is
        // closed and 1 while a comment is still open.
        out += "|" + std::to_string(range) + "\n";
    }
    return out;
}

// One case: the source lines in UTF-8 and the whole expected dump, one row per line, each ending
// in its range.
struct ScanCase {
    std::vector<std::string> lines;
    std::string dump;
};

// "вперёд" and "Ёлка" split at ё and Ё because those bytes are not letters in the identifier
// table. In "{a{b}{c}}" the comment ends after the second inner pair, so the last brace is left as
// a symbol. In the multi-line cases, any depth reached on one line is not carried: a single '}' on
// the next line closes the comment. Inside an open comment, even a '#' line is coloured as comment
// text.
const ScanCase kCases[] = {
    // Keywords ignore case; identifiers end at a digit or a character that is not a letter.
    {{"ВПЕРЕД 10"}, "Key(ВПЕРЕД) Space( ) Number(10) |0\n"},
    {{"Вперед 10"}, "Key(Вперед) Space( ) Number(10) |0\n"},
    {{"вперед 10"}, "Key(вперед) Space( ) Number(10) |0\n"},
    {{"вперёд"}, "Ident(впер) Symbol(ё) Ident(д) |0\n"},
    {{"поднять_перо"}, "Ident(поднять_перо) |0\n"},
    {{"поднять перо"}, "Key(поднять) Space( ) Key(перо) |0\n"},
    {{"цикл10"}, "Key(цикл) Number(10) |0\n"},
    {{"a1"}, "Ident(a) Number(1) |0\n"},
    {{"конец пп"}, "Key(конец) Space( ) Key(пп) |0\n"},
    {{"ппп цик циклы"}, "Ident(ппп) Space( ) Ident(цик) Space( ) Ident(циклы) |0\n"},
    {{"forward Ёлка"}, "Ident(forward) Space( ) Symbol(Ё) Ident(лка) |0\n"},
    // Numbers: digits and dots; a sign is a symbol.
    {{"-5 3.14.15 5."}, "Symbol(-) Number(5) Space( ) Number(3.14.15) Space( ) Number(5.) |0\n"},
    {{".5"}, "Symbol(.) Number(5) |0\n"},
    // Space runs take in tabs and line breaks; a lone LF or CR LF is a token of its own.
    {{" \t x \r\n"}, "Space( \t ) Ident(x) Space( \r\n) |0\n"},
    {{"x\r\n"}, "Ident(x) Space(\r\n) |0\n"},
    {{"x\ry"}, "Ident(x) Space(\r) Ident(y) |0\n"},
    {{"x\n\n"}, "Ident(x) Space(\n) Space(\n) |0\n"},
    {{""}, "|0\n"},
    // A directive runs to the end of the line, braces and quotes included.
    {{"#подключить \"a.logo\" { x"}, "Directive(#подключить \"a.logo\" { x) |0\n"},
    {{"x #y\r\nz"}, "Ident(x) Space( ) Directive(#y) Space(\r\n) Ident(z) |0\n"},
    // Symbols, '}' outside a comment among them.
    {{"} ;\"@["}, "Symbol(}) Space( ) Symbol(;) Symbol(\") Symbol(@) Symbol([) |0\n"},
    // Comments nest within a line only.
    {{"{a{b}c} x"}, "Comment({a{b}c}) Space( ) Ident(x) |0\n"},
    {{"{a{b}{c}}"}, "Comment({a{b}{c}) Symbol(}) |0\n"},
    {{"{a{b}}x"}, "Comment({a{b}}) Ident(x) |0\n"},
    {{"{}{}"}, "Comment({}) Comment({}) |0\n"},
    {{"{"}, "Comment({) |1\n"},
    {{"{a{"}, "Comment({a{) |1\n"},
    {{"{ начало", "конец } вперед 5"},
     "Comment({ начало) |1\nComment(конец }) Space( ) Key(вперед) Space( ) Number(5) |0\n"},
    {{"{ a { b", "} c }"},
     "Comment({ a { b) |1\nComment(}) Space( ) Ident(c) Space( ) Symbol(}) |0\n"},
    {{"{", "", "x"}, "Comment({) |1\n|1\nComment(x) |1\n"},
    {{"{ a\r\n", "\r\n", "b } c"},
     "Comment({ a) Space(\r\n) |1\nSpace(\r\n) |1\nComment(b }) Space( ) Ident(c) |0\n"},
    {{"{a{\r\n", "}"}, "Comment({a{\r\n) |1\nComment(}) |0\n"},
    {{"{x", "#y {"}, "Comment({x) |1\nComment(#y {) |1\n"},
    // A NUL byte ends the line.
    {{std::string("x\0y", 3)}, "Ident(x) |0\n"},
    {{std::string("{x\0}", 4)}, "Comment({x) |1\n"},
};

// Each case gets its own Dump from the normal range. The failure message also dumps the first line
// on its own, so a wrong row can be read apart from what the following lines carried.
TEST(LogoScanner, TokensAndRanges) {
    for (const ScanCase& c : kCases)
        EXPECT_EQ(Dump(c.lines), c.dump) << Dump({c.lines.front()});
}

// Together with the NUL check at the end, the byte ranges below cover all of 0 to 255. The three
// letter ranges and '_' fill the gaps left between 65 and 122.
TEST(LogoScanner, FirstByteDecidesTheRule) {
    struct ByteCase {
        int first, last;
        TLogoSynTokenKind kind;
    };
    const ByteCase cases[] = {
        {1, 32, stSpace},         {33, 34, stUnknown},      {35, 35, stDirective},
        {36, 47, stUnknown},      {48, 57, stNumber},       {58, 64, stUnknown},
        {91, 94, stUnknown},      {96, 96, stUnknown},      {123, 123, stComment},
        {124, 191, stUnknown},    {192, 255, stIdentifier}, {'A', 'Z', stIdentifier},
        {'a', 'z', stIdentifier}, {'_', '_', stIdentifier},
    };
    LogoScanner scanner;
    for (const ByteCase& c : cases)
        for (int b = c.first; b <= c.last; ++b) {
            const std::string line(1, static_cast<char>(b));
            // Without this reset, the one-byte line "{" would leave the range inside a comment,
            // and every later byte would come out as stComment.
            scanner.ResetRange();
            scanner.SetLine(line);
            EXPECT_EQ(scanner.GetTokenKind(), c.kind) << b;
            EXPECT_EQ(scanner.GetTokenLen(), 1u) << b;
        }
    // A NUL as the first byte gives end of line at once, with no token.
    scanner.SetLine(std::string(1, '\0'));
    EXPECT_TRUE(scanner.GetEol());
}

// Letters are the ASCII letters, '_' and bytes 192 to 255 (А to я in Windows-1251). A letter's
// value is its upper-case byte minus 64, and any other byte has value 0. For example, 'z' goes to
// 'Z' (90) and gives 26, 'я' (255) goes to 'Я' (223) and gives 159, and 'А' (192) gives 128.
TEST(LogoScanner, CharacterTables) {
    for (int b = 0; b < 256; ++b) {
        const bool letter =
            (b >= 'A' && b <= 'Z') || b == '_' || (b >= 'a' && b <= 'z') || b >= 192;
        EXPECT_EQ(kLogoSynIdentifiers[b], letter) << b;
        const int upper = static_cast<unsigned char>(Cp1251Upper(static_cast<char>(b)));
        EXPECT_EQ(kLogoSynValues[b], letter ? upper - 64 : 0) << b;
    }
    const std::string aYa = Utf8ToCp1251("АаЯя");
    const int expected[] = {128, 128, 159, 159};
    for (size_t i = 0; i < aYa.size(); ++i)
        EXPECT_EQ(kLogoSynValues[static_cast<unsigned char>(aYa[i])], expected[i]);
    EXPECT_EQ(kLogoSynValues['A'], 1);
    EXPECT_EQ(kLogoSynValues['z'], 26);
    EXPECT_EQ(kLogoSynValues['_'], 31);
    // Ё (168) and ё (184) are below 192 and so are not letters. That is why they break identifiers
    // in the cases above.
    EXPECT_EQ(kLogoSynValues[168], 0); // Ё
    EXPECT_EQ(kLogoSynValues[184], 0); // ё
}

// A keyword's slot is the sum of its letter values. For example, 'П' is byte 207, so its value is
// 143, and "пп" sums to 286. The loop checks each sum, then checks that the lower-case and
// upper-case forms each scan as a single Key token that ends the line.
TEST(LogoScanner, EveryKeywordInAnyCaseIsOneKeyToken) {
    const std::pair<const char*, int> slots[] = {
        {"пп", 286},
        {"перо", 562},
        {"цикл", 563},
        {"назад", 664},
        {"цикла", 691},
        {"конец", 704},
        {"налево", 813},
        {"вперед", 815},
        {"направо", 956},
        {"вызвать", 980},
        {"поднять", 1019},
        {"опустить", 1161},
        {"подпрограмма", 1657},
    };
    // The table must list every keyword the scanner knows, so none goes unchecked.
    ASSERT_EQ(LogoKeywords().size(), std::size(slots));
    LogoScanner scanner;
    for (const auto& [word, slot] : slots) {
        const std::string text = Utf8ToCp1251(word);
        int sum = 0;
        for (char c : text)
            sum += kLogoSynValues[static_cast<unsigned char>(c)];
        EXPECT_EQ(sum, slot) << word;
        for (const std::string& form : {text, UpperCp1251(text)}) {
            scanner.SetLine(form);
            EXPECT_EQ(scanner.GetTokenKind(), stKey) << word;
            EXPECT_EQ(scanner.GetToken(), form);
            scanner.Next();
            EXPECT_TRUE(scanner.GetEol());
        }
    }
    // The sum of 'перо' with other letters, a sum past the table, a prefix, a directive.
    for (const char* word : {"ерпо", "пжрн", "подпрограммы", "подпрограмм", "вперёд", "#пп"}) {
        // "ерпо" and "пжрн" both sum to 562, like "перо" (for instance П 143 + Ж 134 + Р 144 + Н
        // 141). They must still not be keys, so a matching sum alone does not make a keyword.
        scanner.SetLine(Utf8ToCp1251(word));
        EXPECT_NE(scanner.GetTokenKind(), stKey) << word;
    }
}

TEST(LogoScanner, TokenInterface) {
    LogoScanner scanner;
    // The line ends inside an open comment, which fixes the range reported after the last token.
    const std::string line = Utf8ToCp1251("  налево 90 {x");
    scanner.SetLine(line, 7);
    struct Expected {
        TLogoSynTokenKind kind;
        size_t pos;
        const char* text;
    };
    // Positions are byte offsets: "налево" starts at 2 and takes six bytes, so the space after it
    // is at 8.
    const Expected expected[] = {
        {stSpace, 0, "  "},  {stKey, 2, "налево"}, {stSpace, 8, " "},
        {stNumber, 9, "90"}, {stSpace, 11, " "},   {stComment, 12, "{x"},
    };
    for (const Expected& e : expected) {
        ASSERT_FALSE(scanner.GetEol());
        EXPECT_EQ(scanner.GetTokenKind(), e.kind);
        EXPECT_EQ(scanner.GetTokenPos(), e.pos);
        EXPECT_EQ(Cp1251ToUtf8(scanner.GetToken()), e.text);
        scanner.Next();
    }
    // Past the last token, the kind is stNull and the position is the line length. The range is 1
    // because "{x" never closed.
    EXPECT_TRUE(scanner.GetEol());
    EXPECT_EQ(scanner.GetTokenKind(), stNull);
    EXPECT_EQ(scanner.GetTokenPos(), line.size());
    EXPECT_EQ(scanner.GetRange(), 1u);
    // The null token carries no attribute.
    EXPECT_FALSE(scanner.GetTokenAttribute().has_value());

    scanner.ResetRange();
    EXPECT_EQ(scanner.GetRange(), 0u);
    scanner.SetRange(0x101); // only the low byte counts
    EXPECT_EQ(scanner.GetRange(), 1u);
    // With range 1, the line starts inside a comment. Its first token "a}" closes it, and GetRange
    // already reads 0 before Next is called.
    scanner.SetLine("a}b");
    EXPECT_EQ(scanner.GetTokenKind(), stComment);
    EXPECT_EQ(scanner.GetToken(), "a}");
    EXPECT_EQ(scanner.GetRange(), 0u);
}

TEST(LogoScanner, Attributes) {
    // stUnknown symbols share the identifier attribute, and stNull has none.
    const std::pair<TLogoSynTokenKind, std::optional<LogoSynAttribute>> byKind[] = {
        {stComment, saComment},     {stIdentifier, saIdentifier}, {stKey, saKey},
        {stNull, std::nullopt},     {stNumber, saNumber},         {stSpace, saSpace},
        {stDirective, saDirective}, {stUnknown, saIdentifier},
    };
    for (const auto& [kind, attri] : byKind)
        EXPECT_EQ(LogoSynTokenAttri(kind), attri) << int(kind);
    // Only the roles 0, 1, 2 and 4 give a default attribute; 3, 5 and a negative role give none.
    const std::pair<int, std::optional<LogoSynAttribute>> byRole[] = {
        {0, saComment}, {1, saIdentifier}, {2, saKey},         {3, std::nullopt},
        {4, saSpace},   {5, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& [role, attri] : byRole)
        EXPECT_EQ(LogoSynDefaultAttri(role), attri) << role;
}

TEST(LogoScanner, DeepNestingOnOneLine) {
    const size_t depth = 200000;
    // The line has one more closing brace than opening ones, so only that last brace falls outside
    // the comment, as a symbol.
    const std::string line = std::string(depth, '{') + "x" + std::string(depth, '}') + "}";
    EXPECT_EQ(Dump({line}), "Comment(" + line.substr(0, line.size() - 1) + ") Symbol(}) |0\n");
    const std::string open = std::string(depth, '{');
    // Even 200000 unclosed levels are not carried to the next line: one '}' there ends the
    // comment, and x is an identifier again.
    EXPECT_EQ(Dump({open, "}x"}), "Comment(" + open + ") |1\nComment(}) Ident(x) |0\n");
}

} // namespace
