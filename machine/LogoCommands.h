// The compiled form of a turtle program: a flat list of commands and their display texts.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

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
    // Moves by a distance that is not a whole number (exam notation's "Вперёд 2.5"): Param
    // indexes the list's Distances, StrParam holds the number as the display text shows it.
    lcForwardBy,
    lcBackBy,
};

/// The kinds of the turtle language (lcForward..lcCall).
constexpr int kLogoCommandTypeCount = 11;
/// All kinds, the moves by a fractional distance included.
constexpr int kLogoCommandTypeCountAll = 13;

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
    void Clear();
    void BeginUpdate() {}
    void EndUpdate() {}
    /// Deep copy: this list becomes a copy of `source`, sharing no items with it.
    void Assign(const TLogoCommands& source);

    /// Appends a distance to the side table of fractional moves; returns its index.
    int AddDistance(double distance);
    /// The distance at an index of the side table; throws std::out_of_range outside it.
    double Distance(int index) const;
    int DistanceCount() const { return static_cast<int>(distances_.size()); }

    /// Changes whenever commands are added or removed, or the list is replaced as a whole;
    /// 0 for a list that never changed, and no two lists that changed share a value. Edits
    /// of single commands through Items leave it as it is.
    std::uint64_t Revision() const { return revision_; }

private:
    void Touch();

    std::deque<TLogoCommand> items_;
    std::vector<double> distances_;
    std::uint64_t revision_ = 0;
};

/// Display name of each command kind, Windows-1251, indexed by TLogoCommandType; a
/// fractional move has the name of its whole-number kind.
const std::string& LogoCommandName(TLogoCommandType type);

/// The one-line display text of a command (Windows-1251), as the status bar shows it.
std::string CommandToStr(const TLogoCommand& command);

} // namespace kvirta
