// Command list: the display text of each kind, texts and distances, copies and moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Cp1251.h"
#include "LogoCommands.h"

using namespace kvirta;

namespace {
// Sub and call commands go through AddNamed, which stores the name in the list's text table after
// converting it from UTF-8 to Windows-1251, so `param` is ignored for them: the lcSub case with 5
// still prints only its name. Every other kind is filled in through the reference that Add
// returns.
void Append(TLogoCommands& list, TLogoCommandType type, int param = 0, const char* name = "") {
    if (type == lcSub || type == lcCall) {
        list.AddNamed(type, Utf8ToCp1251(name));
        return;
    }
    TLogoCommand& c = list.Add();
    c.Command = type;
    c.Param = param;
}

// Renders each command with CommandToStr and converts it back to UTF-8, so expectations can be
// written as readable literals. An empty list gives an empty vector.
std::vector<std::string> Dump(const TLogoCommands& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(Cp1251ToUtf8(CommandToStr(list, i)));
    return lines;
}
} // namespace

TEST(CommandToStr, EveryKind) {
    // The int extremes check that printing a parameter never overflows. -2147483648 is written as
    // -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    const struct {
        TLogoCommandType type;
        int param;
        const char* name;
        const char* text;
    } cases[] = {
        {lcForward, 100, "", "вперед 100"},
        {lcBack, 0, "", "назад 0"},
        {lcLeft, -90, "", "налево -90"},
        {lcRight, 2147483647, "", "направо 2147483647"},
        {lcRepeat, -2147483647 - 1, "", "цикл -2147483648"},
        {lcSub, 5, "Квадрат", "подпрограмма Квадрат"},
        {lcSub, 0, "", "подпрограмма "},
        {lcCall, 0, "квадрат", "вызвать квадрат"},
        {lcCall, 0, "", "вызвать "},
        {lcEndRepeat, 7, "", "конец цикла"},
        {lcEndSub, 3, "", "конец пп"},
        {lcPenUp, 0, "", "поднять перо"},
        {lcPenDown, 0, "", "опустить перо"},
    };
    // Each case gets a fresh list, so the text table holds at most that case's one name and an
    // empty name is still a valid entry.
    for (const auto& c : cases) {
        TLogoCommands list;
        Append(list, c.type, c.param, c.name);
        EXPECT_EQ(Dump(list), std::vector<std::string>{c.text});
    }
    TLogoCommands moves;
    // A move-by keeps both the number and the text as the program wrote it. The display uses the
    // text, so "0,25" keeps its comma, while Distance gives back 0.25.
    moves.AddMoveBy(lcForwardBy, 2.5, "2.5");
    moves.AddMoveBy(lcBackBy, 0.25, "0,25");
    EXPECT_EQ(Dump(moves), (std::vector<std::string>{"вперед 2.5", "назад 0,25"}));
    // The Param of a move-by is an index into the distance table, not the distance itself.
    EXPECT_DOUBLE_EQ(moves.Distance(moves.Items(1).Param), 0.25);

    // The drawer's moves show their vector or point as the program wrote it.
    TLogoCommands drawer;
    // As with move-by, Param holds an index into the vector table, and the display shows the
    // stored text.
    drawer.AddVectorMove(lcMoveBy, TLogoVector{3, -2}, "(3, -2)");
    drawer.AddVectorMove(lcMoveTo, TLogoVector{0.5, 7}, "(0.5, 7)");
    EXPECT_EQ(Dump(drawer),
              (std::vector<std::string>{"сместиться на (3, -2)", "сместиться в точку (0.5, 7)"}));
    EXPECT_EQ(drawer.Vector(drawer.Items(0).Param).Y, -2);
    // A copy keeps the vectors; an emptied list has none.
    TLogoCommands copy(drawer);
    EXPECT_EQ(Dump(copy), Dump(drawer));
    EXPECT_EQ(copy.Vector(copy.Items(1).Param).X, 0.5);
    // Clear also empties the vector table, so index 0, valid just before, now throws out_of_range.
    copy.Clear();
    EXPECT_EQ(copy.VectorCount(), 0);
    EXPECT_THROW(copy.Vector(0), std::out_of_range);
}

TEST(TLogoCommands, CommandsAreSmall) {
    // Names, distances and vectors live in side tables, so each command holds only its kind, an
    // int parameter or index, and its line within this bound.
    EXPECT_LE(sizeof(TLogoCommand), 12u);
}

TEST(TLogoCommands, EqualTextsShareOneEntry) {
    TLogoCommands list;
    // Texts are shared by exact bytes. The call to "круг" reuses the declaration's index, while
    // "Круг" differs in case and gets its own, which gives two entries, not three.
    Append(list, lcSub, 0, "круг");
    Append(list, lcCall, 0, "круг");
    Append(list, lcCall, 0, "Круг");
    EXPECT_EQ(list.Items(0).Param, list.Items(1).Param);
    EXPECT_NE(list.Items(1).Param, list.Items(2).Param);
    EXPECT_EQ(list.TextCount(), 2);
    EXPECT_EQ(Cp1251ToUtf8(list.TextOf(list.Items(2))), "Круг");
    // TextOf(command) reads the same entry as Text(command.Param).
    EXPECT_EQ(list.TextOf(list.Items(0)), list.Text(list.Items(0).Param));
}

TEST(TLogoCommands, IndicesOutsideTheTablesAreRefused) {
    TLogoCommands list;
    // Each of these three commands points outside its table: index 0 with no texts, a move-by with
    // no distances, and -1. Both TextOf and CommandToStr must throw for each one.
    list.Add().Command = lcCall; // Param 0, and no texts
    list.Add().Command = lcForwardBy;
    TLogoCommand& far = list.Add();
    far.Command = lcSub;
    far.Param = -1;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_THROW(list.TextOf(list.Items(i)), std::out_of_range) << i;
        EXPECT_THROW(CommandToStr(list, i), std::out_of_range) << i;
    }
    EXPECT_THROW(list.Text(0), std::out_of_range);
    EXPECT_THROW(list.Distance(0), std::out_of_range);
    // Index 3 equals Count, one past the last command.
    EXPECT_THROW(CommandToStr(list, 3), std::out_of_range);
}

TEST(TLogoCommands, CopiesAndMovesKeepEverything) {
    const std::vector<std::string> dump = {"вперед 10", "вызвать а", "подпрограмма б", "вперед 1.5"};
    auto fill = [](TLogoCommands& list) {
        Append(list, lcForward, 10);
        Append(list, lcCall, 0, "а");
        Append(list, lcSub, 0, "б");
        list.AddMoveBy(lcForwardBy, 1.5, "1.5");
    };
    TLogoCommands source;
    fill(source);
    TLogoCommands target;
    Append(target, lcBack, 1);
    Append(target, lcCall, 0, "в");
    // Assign drops target's own commands and its text "в". Clearing source afterwards leaves
    // target intact, so target holds its own tables rather than shared ones.
    target.Assign(source);
    EXPECT_EQ(Dump(target), dump);
    source.Clear();
    EXPECT_EQ(Dump(target), dump);
    EXPECT_EQ(source.TextCount(), 0);
    EXPECT_EQ(source.DistanceCount(), 0);
    // A copy gets texts of its own: new names added to it do not reach the original.
    TLogoCommands copy = target;
    Append(copy, lcCall, 0, "г");
    // Target's text count stays at 3 after "г" is added to the copy, so the copy's table is
    // separate.
    EXPECT_EQ(target.TextCount(), 3);
    // AddText of a text already present returns its existing index, and the copy kept the same
    // index that target gave "а".
    EXPECT_EQ(copy.AddText(Utf8ToCp1251("а")), target.Items(1).Param);

    // A moved-from list is left empty with no texts, and later in this test it is reused through
    // Assign.
    TLogoCommands moved = std::move(target);
    EXPECT_EQ(Dump(moved), dump);
    EXPECT_TRUE(target.Empty());
    EXPECT_EQ(target.TextCount(), 0);
    TLogoCommands assigned;
    assigned = std::move(moved);
    EXPECT_EQ(Dump(assigned), dump);
    EXPECT_TRUE(moved.Empty());
    // The moved table still finds its texts.
    EXPECT_EQ(assigned.AddText(Utf8ToCp1251("б")), assigned.Items(2).Param);
    EXPECT_EQ(assigned.TextCount(), 3);
    // Assigning from an empty temporary leaves target empty.
    target.Assign(TLogoCommands());
    EXPECT_EQ(target.Count(), 0);
}

TEST(TLogoCommands, RevisionChangesWithTheCommands) {
    TLogoCommands list;
    // A new list starts at revision 0.
    EXPECT_EQ(list.Revision(), 0u);
    std::vector<std::uint64_t> seen = {list.Revision()};
    // Records every revision seen and reports whether the current one is new. Adding, assigning,
    // moving and clearing each produce an unseen value; writing through a reference from Items
    // does not.
    auto changed = [&] {
        const bool fresh = std::find(seen.begin(), seen.end(), list.Revision()) == seen.end();
        seen.push_back(list.Revision());
        return fresh;
    };
    list.Add();
    EXPECT_TRUE(changed());
    list.AddNamed(lcCall, "a");
    EXPECT_TRUE(changed());
    list.Items(0).Param = 5;
    EXPECT_FALSE(changed());
    TLogoCommands other;
    other.Add();
    list.Assign(other);
    EXPECT_TRUE(changed());
    // After Assign the list's revision still differs from the source's, even though their commands
    // are now equal.
    EXPECT_NE(list.Revision(), other.Revision());
    list = std::move(other);
    EXPECT_TRUE(changed());
    list.Clear();
    EXPECT_TRUE(changed());
}

TEST(TLogoCommands, AddKeepsReferencesAndChecksIndices) {
    TLogoCommands list;
    // The reference taken before 10,000 further Adds must stay valid, so Add never relocates
    // existing commands.
    TLogoCommand& first = list.Add();
    for (int i = 0; i < 10000; ++i)
        list.Add();
    first.Param = 42;
    EXPECT_EQ(list.Items(0).Param, 42);
    // A command from Add with nothing set has kind lcForward.
    EXPECT_EQ(list.Items(1).Command, lcForward);
    // Both -1 and Count lie outside the list and are refused.
    EXPECT_THROW(list.Items(-1), std::out_of_range);
    EXPECT_THROW(list.Items(list.Count()), std::out_of_range);
}
