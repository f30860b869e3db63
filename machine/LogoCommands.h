// The compiled form of a turtle program: a flat list of commands and their display texts.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace kvirta {

/// Kinds of turtle commands. The ordinals index LogoCommandNames and group the kinds in
/// CommandToStr, so their order is fixed.
enum TLogoCommandType : std::uint8_t {
    lcForward,
    lcBack,
    lcLeft,
    lcRight,
    lcRepeat,
    lcSub,
    lcEndRepeat,
    lcEndSub,
    lcPenUp,
    lcPenDown,
    lcCall,
};

constexpr int kLogoCommandTypeCount = 11;

/// One command. Strings are Windows-1251 text, as the program text is.
class TLogoCommand {
public:
    TLogoCommandType Command = lcForward;
    std::int32_t Param = 0;
    std::string Comment;
    std::string StrParam;
    /// Line (1-based) of the main program text the command was compiled from; for text
    /// of an included file, the line of the directive. 0 when unknown. Not part of the
    /// display text.
    int Line = 0;

    /// Copies all fields of `source`.
    void Assign(const TLogoCommand& source);
};

/// An owning, index-ordered list of commands. References returned by Add stay valid while
/// further commands are appended.
class TLogoCommands {
public:
    TLogoCommands() = default;
    TLogoCommands(const TLogoCommands& other) { Assign(other); }
    TLogoCommands& operator=(const TLogoCommands& other) {
        Assign(other);
        return *this;
    }

    /// Appends a new command with the defaults (lcForward, 0, empty strings) and returns it.
    TLogoCommand& Add();
    /// The command at a 0-based index; throws std::out_of_range outside 0..Count-1.
    TLogoCommand& Items(int index);
    const TLogoCommand& Items(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    void BeginUpdate() {}
    void EndUpdate() {}
    /// Deep copy: this list becomes a copy of `source`, sharing no items with it.
    void Assign(const TLogoCommands& source);

private:
    std::deque<TLogoCommand> items_;
};

/// Display name of each command kind, Windows-1251, indexed by TLogoCommandType.
const std::string& LogoCommandName(TLogoCommandType type);

/// The one-line display text of a command (Windows-1251), as the status bar shows it.
std::string CommandToStr(const TLogoCommand& command);

} // namespace kvirta
