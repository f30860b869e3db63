// Command list storage, deep copies and the one-line display text of a command.
#include "LogoCommands.h"

#include <array>
#include <atomic>
#include <stdexcept>

#include "Cp1251.h"

namespace kvirta {
namespace {

// Revisions come from one counter, so that a list never takes a value another list had.
std::atomic<std::uint64_t> revisions{0};

} // namespace

// Every field is copied, Line included, so a copied command still points back to the same source
// line as the original.
void TLogoCommand::Assign(const TLogoCommand& source) {
    Command = source.Command;
    Param = source.Param;
    Comment = source.Comment;
    StrParam = source.StrParam;
    Line = source.Line;
}

// fetch_add hands each call its own value and the +1 makes the first revision at least 1, so 0
// stays reserved for a list that never changed.
void TLogoCommands::Touch() {
    revision_ = revisions.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A deque keeps references to earlier items valid across emplace_back, which is what lets callers
// hold the reference returned here while appending more.
TLogoCommand& TLogoCommands::Add() {
    Touch();
    return items_.emplace_back();
}

void TLogoCommands::Clear() {
    Touch();
    items_.clear();
}

// An index equal to Count is rejected too; Items(3) on a three-command list throws.
TLogoCommand& TLogoCommands::Items(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

const TLogoCommand& TLogoCommands::Items(int index) const {
    // The const overload reuses the checked one; the cast only lets it share the check, since that
    // call reads and does not change the list.
    return const_cast<TLogoCommands*>(this)->Items(index);
}

void TLogoCommands::Assign(const TLogoCommands& source) {
    // Returns early on self-assignment, because Clear would otherwise empty the source before it
    // is copied.
    if (&source == this)
        return;
    BeginUpdate();
    Clear();
    for (const TLogoCommand& command : source.items_)
        Add().Assign(command);
    // The distances travel with the commands, so the Param of a copied fractional move indexes the
    // same distance.
    distances_ = source.distances_;
    Touch();
    EndUpdate();
}

int TLogoCommands::AddDistance(double distance) {
    // The new entry is always last, so the first call returns 0 and the next returns 1.
    distances_.push_back(distance);
    return static_cast<int>(distances_.size()) - 1;
}

double TLogoCommands::Distance(int index) const {
    if (index < 0 || index >= DistanceCount())
        throw std::out_of_range("Distance index out of bounds (" + std::to_string(index) + ")");
    return distances_[static_cast<size_t>(index)];
}

const std::string& LogoCommandName(TLogoCommandType type) {
    // Built once on first use, converting the UTF-8 literals to Windows-1251; the order must match
    // the enum from lcForward to lcCall.
    static const std::array<std::string, kLogoCommandTypeCount> names = {
        Utf8ToCp1251("вперед"),       Utf8ToCp1251("назад"),
        Utf8ToCp1251("налево"),       Utf8ToCp1251("направо"),
        Utf8ToCp1251("цикл"),         Utf8ToCp1251("подпрограмма"),
        Utf8ToCp1251("конец цикла"),  Utf8ToCp1251("конец пп"),
        Utf8ToCp1251("поднять перо"), Utf8ToCp1251("опустить перо"),
        Utf8ToCp1251("вызвать"),
    };
    static const std::string unknown;
    // Fractional moves have no entries of their own and borrow the names of the whole-number
    // moves.
    if (type == lcForwardBy)
        return names[lcForward];
    if (type == lcBackBy)
        return names[lcBack];
    // Any kind past lcCall that is not a fractional move gets a reference to a static empty
    // string, so the result is always a valid reference.
    return type < kLogoCommandTypeCount ? names[type] : unknown;
}

std::string CommandToStr(const TLogoCommand& command) {
    std::string text = LogoCommandName(command.Command);
    // The test relies on the enum order, so only lcForward through lcRepeat print Param: forward
    // with Param 50 shows its name, a space and 50. Subroutines, calls and fractional moves append
    // StrParam instead, and the rest show only the name.
    if (command.Command <= lcRepeat)
        text += ' ' + std::to_string(command.Param);
    else if (command.Command == lcSub || command.Command == lcCall ||
             command.Command == lcForwardBy || command.Command == lcBackBy)
        text += ' ' + command.StrParam;
    return text;
}

} // namespace kvirta
