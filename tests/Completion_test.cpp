// Completion list without a window: display markup, list file, rebuild, typed word, matching.
#include "Completion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Cp1251.h"
#include "TempFolder.h"

namespace kvirta {
namespace {


// Converts a UTF-8 literal to Windows-1251. The completion functions take and return that
// encoding, so every text given to them passes through here first.
std::string W(std::string_view utf8) {
    return Utf8ToCp1251(utf8);
}

// Gives the insert texts as UTF-8, in list order, and marks each entry without a display text with
// " (no display)". One vector comparison then checks the order, the texts and which entries have a
// display.
std::vector<std::string> Inserts(const CompletionList& list) {
    std::vector<std::string> out;
    for (const CompletionEntry& e : list.Entries())
        out.push_back(Cp1251ToUtf8(e.Insert) + (e.HasDisplay ? "" : " (no display)"));
    return out;
}

// Matching returns indices into Entries(). They are mapped back to insert texts so the
// expectations read as words, still in the order Matching gives.
std::vector<std::string> MatchingInserts(const CompletionList& list, std::string_view word) {
    std::vector<std::string> out;
    for (std::size_t i : list.Matching(W(word)))
        out.push_back(Cp1251ToUtf8(list.Entries()[i].Insert));
    return out;
}

using testing_support::NameBy;
using testing_support::TempFolder;

// --- Display markup -------------------------------------------------------------------------

struct MarkupCase {
    const char* display; // UTF-8
    // The expected runs, with their text in UTF-8. The test converts each Text to Windows-1251 and
    // leaves colour, bold flag and column as written.
    std::vector<DisplayRun> runs;
};

class DisplayMarkup : public testing::TestWithParam<MarkupCase> {};

TEST_P(DisplayMarkup, SplitsIntoRuns) {
    std::vector<DisplayRun> expected = GetParam().runs;
    for (DisplayRun& run : expected)
        run.Text = W(run.Text);
    EXPECT_EQ(ParseDisplayMarkup(W(GetParam().display)), expected);
}

// A run ends at each command, and the colour carries over into later runs. Bold lasts from
// \style{+B} to \style{-B}, and \column{} puts every later run in column 1. Text with no command
// starts as clWindowText in column 0, and an empty text gives no runs at all. Unknown commands and
// an unclosed brace stay in the text, and a \style{~B} after \style{+B} leaves x not bold.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayMarkup,
    testing::Values(MarkupCase{"\\color{clTeal}команда\\color{clWindowText} "
                               "\\column{}\\style{+B}вперед\\style{-B}\\color{clGray} расстояние;",
                               {{"команда", "clTeal", false, 0},
                                {" ", "clWindowText", false, 0},
                                {"вперед", "clWindowText", true, 1},
                                {" расстояние;", "clGray", false, 1}}},
                    MarkupCase{
                        "\\color{clGreen}директива \\column{}\\style{+B}#подключить\\style{-B} "
                        "\"FileName.h\"",
                        {{"директива ", "clGreen", false, 0},
                         {"#подключить", "clGreen", true, 1},
                         {" \"FileName.h\"", "clGreen", false, 1}}},
                    MarkupCase{"plain", {{"plain", "clWindowText", false, 0}}}, MarkupCase{"", {}},
                    // A backslash that starts no known command is text.
                    MarkupCase{"a\\b \\image{1}c\\color{x",
                               {{"a\\b \\image{1}c\\color{x", "clWindowText", false, 0}}},
                    MarkupCase{"\\style{+B}\\style{~B}x", {{"x", "clWindowText", false, 0}}}),
    NameBy<&MarkupCase::display>());

TEST(SubroutineEntry, DisplayAndInsertTexts) {
    EXPECT_EQ(Cp1251ToUtf8(SubroutineDisplayText(W("Квадрат"))),
              "\\color{clNavy}подпрограмма \\column{}\\color{clWindowText}\\style{+B}Квадрат"
              "\\style{-B}\\color{clGray};");
    EXPECT_EQ(Cp1251ToUtf8(SubroutineInsertText(W("Квадрат"))), "вызвать Квадрат;");
    EXPECT_EQ(ParseDisplayMarkup(SubroutineDisplayText("x")),
              (std::vector<DisplayRun>{{W("подпрограмма "), "clNavy", false, 0},
                                        {"x", "clWindowText", true, 1},
                                        {";", "clGray", false, 1}}));
}

// --- Completion list file -------------------------------------------------------------------

struct ListTextCase {
    // The list file's text: the lines are read in pairs, an insert text and then its display text.
    const char* text; // UTF-8
    std::vector<std::string> inserts;
    std::vector<std::string> displays; // of the entries with a display text
};

class CompletionListText : public testing::TestWithParam<ListTextCase> {};

// An insert text that is the last line gets no display text. Only the entries with a display are
// gathered for the second comparison.
TEST_P(CompletionListText, ReadsLinesInPairs) {
    CompletionList list;
    list.LoadCompletionText(W(GetParam().text));
    EXPECT_EQ(Inserts(list), GetParam().inserts);
    std::vector<std::string> displays;
    for (const CompletionEntry& e : list.Entries()) {
        if (e.HasDisplay)
            displays.push_back(Cp1251ToUtf8(e.Display));
    }
    EXPECT_EQ(displays, GetParam().displays);
}

// LF, CRLF and a lone CR each end a line, and a last line without an ending still counts. Blank
// lines take part in the pairing. So "\n\nx\n\ny\n" gives the entries ("",""), ("x","") and "y"
// without a display. An empty text gives no entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionListText,
    testing::Values(ListTextCase{"вперед\r\nкоманда вперед\r\nназад\r\n",
                                 {"вперед", "назад (no display)"},
                                 {"команда вперед"}},
                    ListTextCase{"a\nA\nb\nB", {"a", "b"}, {"A", "B"}},
                    // Blank lines count as lines.
                    ListTextCase{"\n\nx\n\ny\n", {"", "x", "y (no display)"}, {"", ""}},
                    ListTextCase{"a\rA\r", {"a"}, {"A"}}, ListTextCase{"", {}, {}}),
    NameBy<&ListTextCase::text>());

// "вызвать" is the last line and has no display. Matching skips it even for "выз", which starts
// it, and the empty word returns only the paired entry.
TEST(CompletionList, InsertWithoutDisplayIsNeverShown) {
    CompletionList list;
    list.LoadCompletionText(W("вперед\nкоманда\nвызвать\n"));
    EXPECT_EQ(MatchingInserts(list, ""), (std::vector<std::string>{"вперед"}));
    EXPECT_EQ(MatchingInserts(list, "выз"), (std::vector<std::string>{}));
}

// The same lines, written once in Windows-1251 and once in UTF-8, load into equal entries. The
// UTF-8 file is recognised and converted.
TEST(CompletionList, FileInUtf8OrCp1251ReadsTheSame) {
    TempFolder folder;
    CompletionList cp1251, utf8;
    cp1251.LoadCompletionFile(folder.Write("a.lst", W("вперед\nкоманда\n")));
    utf8.LoadCompletionFile(folder.Write("b.lst", "вперед\nкоманда\n"));
    EXPECT_EQ(cp1251.Entries(), utf8.Entries());
    EXPECT_EQ(Inserts(cp1251), (std::vector<std::string>{"вперед"}));
}

// Both a path that does not exist and a path that names a folder throw std::runtime_error.
TEST(CompletionList, MissingFileThrows) {
    TempFolder folder;
    CompletionList list;
    EXPECT_THROW(list.LoadCompletionFile(folder.Dir() + "none.lst"), std::runtime_error);
    EXPECT_THROW(list.LoadCompletionFile(folder.Dir()), std::runtime_error);
}

// --- Rebuild from the program ---------------------------------------------------------------

struct RebuildCase {
    const char* name;
    const char* source;   // UTF-8
    // With nullptr no list file is written, but the path still points at where it would be.
    const char* listFile; // UTF-8 content, or nullptr for no file
    std::vector<std::string> inserts;
};

class Rebuild : public testing::TestWithParam<RebuildCase> {};

// Before the rebuild the list gets a "stale" entry that no expected result holds, so a rebuild
// replaces the whole list. The program's subroutines come first, then the entries of the list
// file.
TEST_P(Rebuild, ListsSubroutinesThenFileEntries) {
    TempFolder folder;
    // Written for every case, though only IncludedSubroutines and MissingInclude refer to files by
    // name.
    folder.Write("lib.logo", W("подпрограмма круг налево 10 конец пп\n"));
    // The cases with no file expect only subroutine entries. So, unlike LoadCompletionFile in
    // MissingFileThrows, a rebuild goes on when the list file is missing.
    const std::string listPath = GetParam().listFile
                                     ? folder.Write("Complete.lst", W(GetParam().listFile))
                                     : folder.Dir() + "Complete.lst";
    CompletionList list;
    list.Add("stale", "stale");
    RebuildCompletionList(list, W(GetParam().source), folder.Dir(), listPath);
    EXPECT_EQ(Inserts(list), GetParam().inserts);
}

// Collection stops at the fatal error from the lone "перо", so later declarations are left out. An
// unfinished body and an out-of-range number do not stop it. A name declared again in other case
// is listed once, with its first spelling. An included file's subroutines come before the
// program's own, and a missing include still leaves the file entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rebuild,
    testing::Values(
        RebuildCase{"TwoSubroutinesNoFile",
                    "подпрограмма квадрат вперед 10 конец пп\n"
                    "подпрограмма круг налево 10 конец пп\nвызвать квадрат",
                    nullptr,
                    {"вызвать квадрат;", "вызвать круг;"}},
        RebuildCase{"SubroutinesThenFile",
                    "подпрограмма Квадрат конец пп",
                    "вперед\nкоманда\n",
                    {"вызвать Квадрат;", "вперед"}},
        RebuildCase{"DeclaredAfterFatalErrorIsLeftOut",
                    "подпрограмма квадрат вперед 10 конец пп\nперо\n"
                    "подпрограмма круг конец пп",
                    "вперед\nкоманда\n",
                    {"вызвать квадрат;", "вперед"}},
        RebuildCase{"UnfinishedBody",
                    "подпрограмма а конец пп подпрограмма б вперед",
                    nullptr,
                    {"вызвать а;", "вызвать б;"}},
        RebuildCase{"DeclaredTwiceListedOnce",
                    "подпрограмма а конец пп подпрограмма А конец пп вызвать а",
                    nullptr,
                    {"вызвать а;"}},
        RebuildCase{"NumberOutOfRange",
                    "подпрограмма а конец пп подпрограмма б вперед 99999999999 конец пп",
                    "вперед\nкоманда\n",
                    {"вызвать а;", "вызвать б;", "вперед"}},
        RebuildCase{"IncludedSubroutines",
                    "#подключить \"lib.logo\"\nподпрограмма квадрат конец пп\nвызвать круг\n",
                    nullptr,
                    {"вызвать круг;", "вызвать квадрат;"}},
        RebuildCase{"MissingInclude",
                    "#подключить \"none.logo\"\nвперед 10\n",
                    "вперед\nкоманда\n",
                    {"вперед"}},
        RebuildCase{
            "EmptyProgram", "", "вперед\nкоманда\nназад\n", {"вперед", "назад (no display)"}}),
    [](const testing::TestParamInfo<RebuildCase>& info) { return info.param.name; });

// --- Typed word and matching ----------------------------------------------------------------

struct TypedWordCase {
    // The word is what TypedWordStart should leave at the end of before.
    const char* before; // the line up to the caret, UTF-8
    const char* word;
};

class TypedWord : public testing::TestWithParam<TypedWordCase> {};

// TypedWordStart returns the offset where the typed word begins. The rest of the line from there
// must be exactly the expected word.
TEST_P(TypedWord, RunsBackToABreak) {
    const std::string before = W(GetParam().before);
    EXPECT_EQ(Cp1251ToUtf8(before.substr(TypedWordStart(before))), GetParam().word);
}

// Spaces, tabs, round and square brackets, '.' and ';' end a word when scanning back from the
// caret. '{', '#' and '"' do not, so "a{#b" is one word. A trailing space gives the empty word, as
// does an empty line.
INSTANTIATE_TEST_SUITE_P(Cases, TypedWord,
                         testing::Values(TypedWordCase{"выз", "выз"},
                                         TypedWordCase{"    цикл 4 ВПЕР", "ВПЕР"},
                                         TypedWordCase{"вперед ", ""}, TypedWordCase{"", ""},
                                         TypedWordCase{"\tкв", "кв"}, TypedWordCase{"a(b", "b"},
                                         TypedWordCase{"a)b", "b"}, TypedWordCase{"a[b", "b"},
                                         TypedWordCase{"a]b", "b"}, TypedWordCase{"a.b", "b"},
                                         TypedWordCase{"a;b", "b"}, TypedWordCase{"a{#b", "a{#b"},
                                         TypedWordCase{"a\"b", "a\"b"}),
                         NameBy<&TypedWordCase::before>());

struct MatchCase {
    const char* word;
    std::vector<std::string> matches;
};

class Matching : public testing::TestWithParam<MatchCase> {};

// The two subroutine proposals are added before the three loaded pairs. In the list order the call
// entries therefore come first, then вперед, вызвать and #подключить.
TEST_P(Matching, ComparesInsertTextsIgnoringCase) {
    CompletionList list;
    list.AddSubroutineProposal(W("квадрат"));
    list.AddSubroutineProposal(W("круг"));
    list.LoadCompletionText(W("вперед\nкоманда вперед\nвызвать\nкоманда вызвать\n"
                              "#подключить\nдиректива\n"));
    EXPECT_EQ(MatchingInserts(list, GetParam().word), GetParam().matches);
}

// A match needs the typed word to agree with the start of the insert text, ignoring case, spaces
// included. So "Вызвать К" finds both calls, and "кв" finds nothing because the call texts start
// with "вызвать". "впередx", longer than "вперед", matches none. The empty word returns every
// entry in list order.
INSTANTIATE_TEST_SUITE_P(
    Cases, Matching,
    testing::Values(
        MatchCase{"выз", {"вызвать квадрат;", "вызвать круг;", "вызвать"}}, MatchCase{"кв", {}},
        MatchCase{"ВПЕР", {"вперед"}},
        MatchCase{"Вызвать К", {"вызвать квадрат;", "вызвать круг;"}},
        MatchCase{"вызвать кв", {"вызвать квадрат;"}}, MatchCase{"#ПОД", {"#подключить"}},
        MatchCase{"", {"вызвать квадрат;", "вызвать круг;", "вперед", "вызвать", "#подключить"}},
        MatchCase{"впередx", {}}),
    NameBy<&MatchCase::word>());

// --- The list that comes with the program ---------------------------------------------------

TEST(ShippedCompletionList, HoldsTheTwelveCommandEntries) {
    CompletionList list;
    // KVIRTA_SOURCE_DIR is a string literal macro joined to the relative path at compile time.
    list.LoadCompletionFile(KVIRTA_SOURCE_DIR "/data/Complete.lst");
    EXPECT_EQ(Inserts(list),
              (std::vector<std::string>{"вперед", "назад", "налево", "направо", "поднять перо",
                                        "опустить перо", "вызвать", "подпрограмма", "цикл",
                                        "конец цикла", "конец пп", "#подключить"}));
    // The first and last entries hold exactly the markup whose runs the first two DisplayMarkup
    // cases check.
    EXPECT_EQ(Cp1251ToUtf8(list.Entries()[0].Display),
              "\\color{clTeal}команда\\color{clWindowText} \\column{}\\style{+B}вперед"
              "\\style{-B}\\color{clGray} расстояние;");
    EXPECT_EQ(Cp1251ToUtf8(list.Entries()[11].Display),
              "\\color{clGreen}директива \\column{}\\style{+B}#подключить\\style{-B} "
              "\"FileName.h\"");
    // Every shipped display must split into runs that begin in column 0 and end in column 1, so
    // each one holds a \column{}.
    for (const CompletionEntry& e : list.Entries()) {
        const std::vector<DisplayRun> runs = ParseDisplayMarkup(e.Display);
        // front() and back() of an empty vector are undefined, so an empty result stops the test
        // here.
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.front().Column, 0);
        EXPECT_EQ(runs.back().Column, 1);
    }
}

} // namespace
} // namespace kvirta
