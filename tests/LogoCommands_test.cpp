// Command list: deep copies and the display text of each kind.
#include <gtest/gtest.h>

#include "Cp1251.h"
#include "LogoCommands.h"

using namespace kvirta;

namespace {
TLogoCommand Make(TLogoCommandType type, int param = 0, const char* name = "") {
    TLogoCommand c;
    c.Command = type;
    c.Param = param;
    c.StrParam = Utf8ToCp1251(name);
    return c;
}
} // namespace

TEST(CommandToStr, EveryKind) {
    const struct {
        TLogoCommand command;
        const char* text;
    } cases[] = {
        {Make(lcForward, 100), "вперед 100"},
        {Make(lcBack, 0), "назад 0"},
        {Make(lcLeft, -90), "налево -90"},
        {Make(lcRight, 2147483647), "направо 2147483647"},
        {Make(lcRepeat, -2147483647 - 1), "цикл -2147483648"},
        {Make(lcSub, 5, "Квадрат"), "подпрограмма Квадрат"},
        {Make(lcSub), "подпрограмма "},
        {Make(lcCall, 0, "квадрат"), "вызвать квадрат"},
        {Make(lcCall), "вызвать "},
        {Make(lcEndRepeat, 7), "конец цикла"},
        {Make(lcEndSub, 3), "конец пп"},
        {Make(lcPenUp), "поднять перо"},
        {Make(lcPenDown), "опустить перо"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(CommandToStr(c.command)), c.text);
}

TEST(TLogoCommands, AssignIsADeepCopy) {
    TLogoCommands source;
    source.Add() = Make(lcForward, 10);
    source.Add() = Make(lcCall, 0, "а");
    source.Add().Comment = "note";
    TLogoCommands target;
    target.Add() = Make(lcBack, 1);
    target.Assign(source);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.Items(1).StrParam, source.Items(1).StrParam);
    EXPECT_EQ(target.Items(2).Comment, "note");
    source.Clear();
    EXPECT_EQ(target.Count(), 3);
    EXPECT_EQ(target.Items(0).Param, 10);
    target.Assign(TLogoCommands());
    EXPECT_EQ(target.Count(), 0);
}

TEST(TLogoCommands, AddKeepsReferencesAndChecksIndices) {
    TLogoCommands list;
    TLogoCommand& first = list.Add();
    for (int i = 0; i < 10000; ++i)
        list.Add();
    first.Param = 42;
    EXPECT_EQ(list.Items(0).Param, 42);
    EXPECT_EQ(list.Items(1).Command, lcForward);
    EXPECT_THROW(list.Items(-1), std::out_of_range);
    EXPECT_THROW(list.Items(list.Count()), std::out_of_range);
}
