// Command list storage, its texts and distances, deep copies and the one-line display text
// of a command.
#include "LogoCommands.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "Cp1251.h"

namespace kvirta {
namespace {

// Revisions come from one counter, so that a list never takes a value another list had.
std::atomic<std::uint64_t> revisions{0};

} // namespace

// Takes over every container. The moved deques keep their elements in place, so the string_view
// keys of textIndex_ still point into the texts now owned here. revision_ is not moved: it starts
// at 0 and is set below.
TLogoCommands::TLogoCommands(TLogoCommands&& other) noexcept
    : items_(std::move(other.items_)), texts_(std::move(other.texts_)),
      textIndex_(std::move(other.textIndex_)), distances_(std::move(other.distances_)),
      vectors_(std::move(other.vectors_)) {
    // Leaves `other` empty and gives it a fresh revision, so anything holding its old revision
    // sees a change.
    other.Clear();
    // Gives this list a revision of its own, never the one `other` had.
    Touch();
}

TLogoCommands& TLogoCommands::operator=(TLogoCommands&& other) noexcept {
    // A self-move would otherwise move the containers onto themselves and then clear them.
    if (&other == this)
        return *this;
    // Moving a deque keeps its elements where they are, so the index's keys stay valid.
    items_ = std::move(other.items_);
    texts_ = std::move(other.texts_);
    textIndex_ = std::move(other.textIndex_);
    distances_ = std::move(other.distances_);
    vectors_ = std::move(other.vectors_);
    other.Clear();
    Touch();
    return *this;
}

void TLogoCommands::Touch() {
    // fetch_add returns the old counter value, so adding 1 makes the first revision 1 and keeps 0
    // for lists that never changed. For example, a counter at 5 yields revision 6.
    revision_ = revisions.fetch_add(1, std::memory_order_relaxed) + 1;
}

TLogoCommand& TLogoCommands::Add() {
    Touch();
    // emplace_back on a deque never relocates existing elements, so references returned by earlier
    // Adds stay valid.
    return items_.emplace_back();
}

TLogoCommand& TLogoCommands::AddNamed(TLogoCommandType type, std::string_view name) {
    // The name is interned first, so equal names share one Param. For example, two calls with "A"
    // both get Param 0.
    const int text = AddText(name);
    TLogoCommand& command = Add();
    command.Command = type;
    command.Param = text;
    return command;
}

TLogoCommand& TLogoCommands::AddMoveBy(TLogoCommandType type, double distance,
                                       std::string_view display) {
    const int index = AddDistance(distance, display);
    TLogoCommand& command = Add();
    command.Command = type;
    command.Param = index;
    return command;
}

TLogoCommand& TLogoCommands::AddVectorMove(TLogoCommandType type, TLogoVector vector,
                                           std::string_view display) {
    const int text = AddText(display);
    vectors_.push_back({vector, text});
    TLogoCommand& command = Add();
    command.Command = type;
    // The new vector is the last entry, so its index is size − 1.
    command.Param = static_cast<std::int32_t>(vectors_.size()) - 1;
    return command;
}

void TLogoCommands::Clear() {
    Touch();
    items_.clear();
    // The index is emptied before the texts its keys look into.
    textIndex_.clear();
    texts_.clear();
    distances_.clear();
    vectors_.clear();
}

TLogoCommand& TLogoCommands::Items(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

const TLogoCommand& TLogoCommands::Items(int index) const {
    // Reuses the checked non-const overload; that overload only reads, so the const_cast changes
    // nothing.
    return const_cast<TLogoCommands*>(this)->Items(index);
}

// Runs two passes. The first maps each upper-cased lcSub name to its first declaring command;
// try_emplace keeps the earliest, and an lcSub whose Param is out of range is skipped. The second
// looks up every text, display texts included. For example, lcSub "Квадрат" at command 3 and the
// text "КВАДРАТ" at index 1 give bodies[1] = 3.
std::vector<std::int32_t> TLogoCommands::SubroutineBodies() const {
    std::unordered_map<std::string, std::int32_t> declared;
    for (int i = 0; i < Count(); ++i) {
        const TLogoCommand& command = Items(i);
        if (command.Command == lcSub && command.Param >= 0 && command.Param < TextCount())
            declared.try_emplace(UpperCp1251(Text(command.Param)), i);
    }
    std::vector<std::int32_t> bodies(static_cast<std::size_t>(TextCount()), -1);
    // With no declarations every entry stays −1, so the lookups are skipped.
    if (!declared.empty())
        for (int text = 0; text < TextCount(); ++text) {
            const auto found = declared.find(UpperCp1251(Text(text)));
            if (found != declared.end())
                bodies[static_cast<std::size_t>(text)] = found->second;
        }
    return bodies;
}

void TLogoCommands::Assign(const TLogoCommands& source) {
    if (&source == this)
        return;
    Clear();
    items_ = source.items_;
    // Texts are re-added rather than copying textIndex_, whose keys would point into source's
    // texts. Because the source's texts are distinct, they get the same indices 0..n−1, so every
    // Param and Display index copied with the commands still holds.
    for (const std::string& text : source.texts_)
        AddText(text);
    distances_ = source.distances_;
    vectors_ = source.vectors_;
    // Marks the copy as changed even when source is empty.
    Touch();
}

int TLogoCommands::AddText(std::string_view text) {
    const auto found = textIndex_.find(text);
    if (found != textIndex_.end())
        return found->second;
    Touch();
    const auto index = static_cast<std::int32_t>(texts_.size());
    const std::string& stored = texts_.emplace_back(text);
    // The key views the string stored in the deque, not the argument, which may not outlive the
    // call.
    textIndex_.emplace(stored, index);
    return index;
}

const std::string& TLogoCommands::Text(int index) const {
    if (index < 0 || index >= TextCount())
        throw std::out_of_range("Text index out of bounds (" + std::to_string(index) + ")");
    return texts_[static_cast<size_t>(index)];
}

int TLogoCommands::AddDistance(double distance, std::string_view display) {
    const int text = AddText(display);
    // AddText touches only for a new text; the new distance must change the revision either way.
    Touch();
    distances_.push_back({distance, text});
    return static_cast<int>(distances_.size()) - 1;
}

double TLogoCommands::Distance(int index) const {
    if (index < 0 || index >= DistanceCount())
        throw std::out_of_range("Distance index out of bounds (" + std::to_string(index) + ")");
    return distances_[static_cast<size_t>(index)].Value;
}

TLogoVector TLogoCommands::Vector(int index) const {
    if (index < 0 || index >= VectorCount())
        throw std::out_of_range("Vector index out of bounds (" + std::to_string(index) + ")");
    return vectors_[static_cast<size_t>(index)].Value;
}

const std::string& TLogoCommands::TextOf(const TLogoCommand& command) const {
    // Kinds without a text return this static empty string, so the returned reference is always
    // valid.
    static const std::string none;
    switch (command.Command) {
    case lcSub:
    case lcCall:
        return Text(command.Param);
    case lcForwardBy:
    case lcBackBy:
        // The result is discarded; the call only throws when Param is outside the distances.
        Distance(command.Param); // checks the index
        return Text(distances_[static_cast<size_t>(command.Param)].Display);
    case lcMoveBy:
    case lcMoveTo:
        Vector(command.Param); // checks the index
        return Text(vectors_[static_cast<size_t>(command.Param)].Display);
    default:
        return none;
    }
}

const std::string& LogoCommandName(TLogoCommandType type) {
    // Built once, on the first call, from UTF-8 literals converted to Windows-1251.
    static const std::array<std::string, kLogoCommandTypeCount> names = {
        Utf8ToCp1251("вперед"),       Utf8ToCp1251("назад"),
        Utf8ToCp1251("налево"),       Utf8ToCp1251("направо"),
        Utf8ToCp1251("цикл"),         Utf8ToCp1251("подпрограмма"),
        Utf8ToCp1251("конец цикла"),  Utf8ToCp1251("конец пп"),
        Utf8ToCp1251("поднять перо"), Utf8ToCp1251("опустить перо"),
        Utf8ToCp1251("вызвать"),
    };
    static const std::string moveBy = Utf8ToCp1251("сместиться на");
    static const std::string moveTo = Utf8ToCp1251("сместиться в точку");
    static const std::string unknown;
    if (type == lcMoveBy)
        return moveBy;
    if (type == lcMoveTo)
        return moveTo;
    if (type == lcForwardBy)
        return names[lcForward];
    if (type == lcBackBy)
        return names[lcBack];
    // Any other kind from kLogoCommandTypeCount upward gets the empty name.
    return type < kLogoCommandTypeCount ? names[type] : unknown;
}

std::string CommandToStr(const TLogoCommands& list, int index) {
    const TLogoCommand& command = list.Items(index);
    std::string text = LogoCommandName(command.Command);
    // lcForward through lcRepeat show their number. For example, lcRight with Param 90 gives
    // "направо 90". lcEndRepeat, lcEndSub, lcPenUp and lcPenDown show the name alone.
    if (command.Command <= lcRepeat)
        text += ' ' + std::to_string(command.Param);
    else if (command.Command == lcSub || command.Command == lcCall ||
             command.Command == lcForwardBy || command.Command == lcBackBy ||
             command.Command == lcMoveBy || command.Command == lcMoveTo)
        text += ' ' + list.TextOf(command);
    return text;
}

} // namespace kvirta
