// Abbreviation templates without a window: the two file styles, lookup and expansion.
#include "Templates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Cp1251.h"

namespace kvirta {
namespace {

// Tests write their text in UTF-8, while TemplateList takes and returns CP1251, so every literal
// passes through here before it is loaded or compared.
std::string W(std::string_view utf8) {
    return Utf8ToCp1251(utf8);
}

// Converts keyword, description and body of each expected template; the vector comes by value, so
// the converted copy is what gets returned.
std::vector<Template> W(std::vector<Template> utf8) {
    for (Template& t : utf8)
        t = Template{W(t.Keyword), W(t.Description), W(t.Body)};
    return utf8;
}

// --- Reading the two styles -----------------------------------------------------------------

struct ReadCase {
    const char* name;
    const char* text; // UTF-8
    // Expected templates in file order, as keyword, description, body; bodies join their lines
    // with "\r\n" whichever breaks the text used, and drop the final break.
    std::vector<Template> templates;
};

class ReadTemplates : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTemplates, Styles) {
    TemplateList list;
    list.LoadFromText(W(GetParam().text));
    EXPECT_EQ(list.Templates(), W(GetParam().templates));
}

// In the bracket style the keyword runs to the first blank or tab, and with none it takes the rest
// of the line, so "[b|second]" and "[пусто]" keep their "]". Blanks and one bar are skipped before
// the description, which keeps a trailing blank. In the equals style a bare line is a keyword,
// each "=" line adds a body line without its "=", blank lines are dropped, and "=" lines before
// any keyword are lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTemplates,
    testing::Values(
        ReadCase{"Bracket",
                 "[кв | квадрат]\r\nцикл 4\r\n  вперед 10;\r\nконец цикла;\r\n",
                 {{"кв", "квадрат", "цикл 4\r\n  вперед 10;\r\nконец цикла;"}}},
        ReadCase{"BracketBlankLinesAreBody",
                 "[a | first]\n\nx\n\n[b|second]\ny",
                 {{"a", "first", "\r\nx\r\n"}, {"b|second]", "", "y"}}},
        ReadCase{"BracketBlanksAndBar",
                 "[вп\tвперед]\nвперед |;\n[нз    |   назад ]\n[пусто]\n",
                 {{"вп", "вперед", "вперед |;"}, {"нз", "назад ", ""}, {"пусто]", "", ""}}},
        ReadCase{"Equals",
                 "кв\n=цикл 4\n= вперед 10;\n\n=конец цикла;\n  \nвп\n=вперед |;\nпусто\n",
                 {{"кв", "", "цикл 4\r\n вперед 10;\r\nконец цикла;"},
                  {"вп", "", "вперед |;"},
                  {"пусто", "", ""}}},
        ReadCase{"EqualsBodyBeforeFirstTemplateIgnored",
                 "\n=lost\nx y\n=\n=body\n",
                 {{"x y", "", "\r\nbody"}}},
        ReadCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A failed load empties a list that already held a template, so Expand afterwards finds nothing.
TEST(TemplateFile, MissingFileLeavesNoTemplates) {
    TemplateList list;
    list.LoadFromText(W("[кв | квадрат]\nвперед 10;\n"));
    EXPECT_FALSE(list.LoadFromFile(testing::TempDir() + "/kvirta_no_such_templates.lst"));
    EXPECT_TRUE(list.Templates().empty());
    EXPECT_FALSE(list.Expand(W("кв"), 2));
}

// --- Lookup ---------------------------------------------------------------------------------

struct FindCase {
    const char* word;
    const char* body; // body of the template found, or nullptr for none
};

class FindTemplate : public testing::TestWithParam<FindCase> {};

// Lookup ignores case, and an exact keyword wins, the later of two equal ones: "кв" finds "второй
// кв". Otherwise the word must begin exactly one keyword: "ква" finds only "квадрат", while "к"
// begins four keywords and finds none.
TEST_P(FindTemplate, SearchesFromLastToFirst) {
    TemplateList list;
    list.LoadFromText(W("[кв | 1]\nпервый кв\n[квадрат | 2]\nквадрат\n[круг | 3]\nкруг\n"
                        "[Кв | 4]\nвторой кв\n[вп | 5]\nвперед\n"));
    const Template* found = list.Find(W(GetParam().word));
    if (!GetParam().body) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Cp1251ToUtf8(found->Body), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTemplate,
                         testing::Values(FindCase{"кв", "второй кв"}, FindCase{"КВ", "второй кв"},
                                         FindCase{"ква", "квадрат"}, FindCase{"КРУ", "круг"},
                                         FindCase{"в", "вперед"}, FindCase{"к", nullptr},
                                         FindCase{"квадраты", nullptr}, FindCase{"x", nullptr}));

// --- Expansion ------------------------------------------------------------------------------

struct ExpandCase {
    const char* name;
    const char* line; // UTF-8
    // A byte offset into the CP1251 line, where each Cyrillic letter is one byte: "    кв" with
    // the caret after "в" gives 6.
    std::size_t caret;
    bool expands;
    std::size_t wordStart;
    const char* text; // UTF-8, lines joined with "\n"
    // Byte offset of the caret in the expanded text, taken from the bar in the body or else its
    // end.
    std::size_t caretInText;
};

class ExpandTemplate : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTemplate, ReplacesTheWordBeforeTheCaret) {
    TemplateList list;
    // The blank line after the first body leaves a final line break, which expansion drops.
    list.LoadFromText(W("[кв | квадрат]\r\nцикл 4\r\n  вперед |10;\r\nконец цикла;\r\n\r\n"
                        "[вп | вперед]\r\nвперед 10;\r\n"));
    const ExpandCase& c = GetParam();
    const auto expansion = list.Expand(W(c.line), c.caret, "\n");
    ASSERT_EQ(expansion.has_value(), c.expands);
    if (!c.expands)
        return;
    EXPECT_EQ(expansion->WordStart, c.wordStart);
    // The word always ends at the caret, so the "x" of "квx" stays outside it.
    EXPECT_EQ(expansion->WordEnd, c.caret);
    EXPECT_EQ(Cp1251ToUtf8(expansion->Text), c.text);
    EXPECT_EQ(expansion->Caret, c.caretInText);
}

// Each later body line gets as many blanks as there are characters before the word, a tab counting
// as one. For "    кв" the caret is 7 bytes of "цикл 4\n", plus 4 blanks, plus 9 of "  вперед ",
// giving 20. '(' and '{' end a word but '#' does not, so "#кв" is unknown; a blank or '.' before
// the caret leaves no word.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandTemplate,
    testing::Values(ExpandCase{"IndentedByFourBlanks", "    кв", 6, true, 4,
                               "цикл 4\n      вперед 10;\n    конец цикла;", 20},
                    ExpandCase{"FirstColumnNotIndented", "кв", 2, true, 0,
                               "цикл 4\n  вперед 10;\nконец цикла;", 16},
                    ExpandCase{"IndentCountsCharactersBeforeWord", "\tx(кв", 5, true, 3,
                               "цикл 4\n     вперед 10;\n   конец цикла;", 19},
                    ExpandCase{"SingleLineNoBarCaretAtEnd", "  вп", 4, true, 2, "вперед 10;", 10},
                    ExpandCase{"WordEndsAtCaret", "квx", 2, true, 0,
                               "цикл 4\n  вперед 10;\nконец цикла;", 16},
                    ExpandCase{"PrefixOfOneKeyword", "{К", 2, true, 1,
                               "цикл 4\n   вперед 10;\n конец цикла;", 17},
                    ExpandCase{"CaretBeyondEndOfLine", "кв", 3, false, 0, "", 0},
                    ExpandCase{"EmptyWord", "кв ", 3, false, 0, "", 0},
                    ExpandCase{"EmptyLine", "", 0, false, 0, "", 0},
                    ExpandCase{"BreakCharacterBeforeCaret", "кв.", 3, false, 0, "", 0},
                    ExpandCase{"UnknownWord", "#кв", 3, false, 0, "", 0}),
    [](const testing::TestParamInfo<ExpandCase>& info) { return info.param.name; });

// Only the first bar is removed and marks the caret. One final break is dropped, and the indent
// follows every kept break, even on a blank last line. The first line is never indented, so "|"
// with indent 3 gives "" and caret 0.
TEST(ExpandTemplateBody, FinalLineBreakAndFirstBar) {
    struct Case {
        const char* body;
        std::size_t indent;
        const char* text;
        std::size_t caret;
    };
    const Case cases[] = {
        {"a|b|c", 0, "ab|c", 1}, {"a\r\nb\r\n", 2, "a\r\n  b", 6}, {"a\r\n\r\n", 2, "a\r\n  ", 5},
        {"", 4, "", 0},          {"\r\n|x", 1, "\r\n x", 3},       {"|", 3, "", 0},
    };
    for (const Case& c : cases) {
        // Starts out of range, so each case proves that the call writes the caret.
        std::size_t caret = 99;
        EXPECT_EQ(ExpandTemplateBody(c.body, c.indent, "\r\n", caret), c.text) << c.body;
        EXPECT_EQ(caret, c.caret) << c.body;
    }
}

// --- The templates that come with the program -----------------------------------------------

TEST(ShippedTemplates, CoverEveryConstruct) {
    TemplateList list;
    ASSERT_TRUE(list.LoadFromFile(KVIRTA_SOURCE_DIR "/data/AutoComplete.lst"));
    struct Case {
        const char* line;
        const char* text;
        std::size_t caret;
    };
    const Case cases[] = {
        {"вперед", "вперед ;", 7},
        {"назад", "назад ;", 6},
        {"налево", "налево ;", 7},
        {"направо", "направо ;", 8},
        {"подн", "поднять перо;", 13},
        {"опустить", "опустить перо;", 14},
        {"  цикл", "цикл \n      \n  конец цикла;", 5},
        {"подп", "подпрограмма \n    \nконец пп;", 13},
        {"выз", "вызвать ;", 8},
        {"#", "#подключить \"\"", 13},
        {"ком", "{  }", 2},
    };
    for (const Case& c : cases) {
        const std::string line = W(c.line);
        // The caret goes after the whole line in CP1251 bytes; the two blanks before "цикл" are
        // added to the template's own indent on its later lines.
        const auto expansion = list.Expand(line, line.size(), "\n");
        ASSERT_TRUE(expansion.has_value()) << c.line;
        EXPECT_EQ(Cp1251ToUtf8(expansion->Text), c.text) << c.line;
        EXPECT_EQ(expansion->Caret, c.caret) << c.line;
    }
}

} // namespace
} // namespace kvirta
