// Command list storage, deep copies and the one-line display text of a command.
#include "LogoCommands.h"

#include <array>
#include <stdexcept>

#include "Cp1251.h"

namespace kvirta {

void TLogoCommand::Assign(const TLogoCommand& source) {
    Command = source.Command;
    Param = source.Param;
    Comment = source.Comment;
    StrParam = source.StrParam;
    Line = source.Line;
}

TLogoCommand& TLogoCommands::Add() { return items_.emplace_back(); }

TLogoCommand& TLogoCommands::Items(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

const TLogoCommand& TLogoCommands::Items(int index) const {
    return const_cast<TLogoCommands*>(this)->Items(index);
}

void TLogoCommands::Assign(const TLogoCommands& source) {
    if (&source == this)
        return;
    BeginUpdate();
    Clear();
    for (const TLogoCommand& command : source.items_)
        Add().Assign(command);
    EndUpdate();
}

const std::string& LogoCommandName(TLogoCommandType type) {
    static const std::array<std::string, kLogoCommandTypeCount> names = {
        Utf8ToCp1251("вперед"),       Utf8ToCp1251("назад"),
        Utf8ToCp1251("налево"),       Utf8ToCp1251("направо"),
        Utf8ToCp1251("цикл"),         Utf8ToCp1251("подпрограмма"),
        Utf8ToCp1251("конец цикла"),  Utf8ToCp1251("конец пп"),
        Utf8ToCp1251("поднять перо"), Utf8ToCp1251("опустить перо"),
        Utf8ToCp1251("вызвать"),
    };
    static const std::string unknown;
    return type < kLogoCommandTypeCount ? names[type] : unknown;
}

std::string CommandToStr(const TLogoCommand& command) {
    std::string text = LogoCommandName(command.Command);
    if (command.Command <= lcRepeat)
        text += ' ' + std::to_string(command.Param);
    else if (command.Command == lcSub || command.Command == lcCall)
        text += ' ' + command.StrParam;
    return text;
}

} // namespace kvirta
