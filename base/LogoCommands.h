// The compiled form of a turtle program: a flat list of small commands, the texts and
// fractional distances they refer to, and the display text of each command.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // indexes the list's distances, each kept with the number as the display text shows it.
    lcForwardBy,
    lcBackBy,
    // The drawer's moves (exam notation's "Сместиться на (a, b)" and "Сместиться в точку
    // (x, y)"): Param indexes the list's vectors. Neither turns the turtle.
    lcMoveBy,
    lcMoveTo,
};

/// The kinds of the turtle language (lcForward..lcCall).
constexpr int kLogoCommandTypeCount = 11;
/// All kinds, the fractional and the drawer's moves included.
constexpr int kLogoCommandTypeCountAll = 15;

/// A vector or point of a drawer's move, in steps: X to the right, Y up.
struct TLogoVector {
    double X = 0;
    double Y = 0;
};

/// One command: twelve bytes, a plain value. What a command says beyond one number lives in
/// its list: the name of lcSub and lcCall is the list's Text(Param), the distance of
/// lcForwardBy and lcBackBy its Distance(Param).
struct TLogoCommand {
    TLogoCommandType Command = lcForward;
    /// The number of a move, turn or loop; for the kinds above, an index into the list.
    std::int32_t Param = 0;
    /// Line (1-based) of the main program text the command was compiled from; for text
    /// of an included file, the line of the directive. 0 when unknown. Not part of the
    /// display text.
    std::int32_t Line = 0;
};

/// An owning, index-ordered list of commands with their texts (Windows-1251, as the program
/// text is) and fractional distances. References returned by Add stay valid while further
/// commands are appended.
class TLogoCommands {
public:
    TLogoCommands() = default;
    TLogoCommands(const TLogoCommands& other) { Assign(other); }
    TLogoCommands& operator=(const TLogoCommands& other) {
        Assign(other);
        return *this;
    }
    /// Takes the commands over; `other` is left empty.
    TLogoCommands(TLogoCommands&& other) noexcept;
    TLogoCommands& operator=(TLogoCommands&& other) noexcept;

    /// Appends a new command with the defaults (lcForward, 0, line 0) and returns it.
    TLogoCommand& Add();
    /// Appends a command of a kind that has a name (lcSub, lcCall) with that name.
    TLogoCommand& AddNamed(TLogoCommandType type, std::string_view name);
    /// Appends a move by a fractional distance (lcForwardBy, lcBackBy) with the distance and
    /// its display text.
    TLogoCommand& AddMoveBy(TLogoCommandType type, double distance, std::string_view display);
    /// Appends a drawer's move (lcMoveBy, lcMoveTo) with its vector and display text ("(3, -2)").
    TLogoCommand& AddVectorMove(TLogoCommandType type, TLogoVector vector, std::string_view display);
    /// The command at a 0-based index; throws std::out_of_range outside 0..Count-1.
    TLogoCommand& Items(int index);
    const TLogoCommand& Items(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    /// Removes the commands, their texts and distances.
    void Clear();
    /// Deep copy: this list becomes a copy of `source`, sharing nothing with it.
    void Assign(const TLogoCommands& source);

    /// The index of a text in the list's table of texts, added unless it is there: equal
    /// texts (compared byte for byte) share one index.
    int AddText(std::string_view text);
    /// The text at an index of the table; throws std::out_of_range outside it.
    const std::string& Text(int index) const;
    int TextCount() const { return static_cast<int>(texts_.size()); }

    /// Appends a distance and its display text to the side table of fractional moves;
    /// returns its index.
    int AddDistance(double distance, std::string_view display = {});
    /// The distance at an index of the side table; throws std::out_of_range outside it.
    double Distance(int index) const;
    int DistanceCount() const { return static_cast<int>(distances_.size()); }
    /// The vector at an index of the side table of drawer's moves; throws std::out_of_range
    /// outside it.
    TLogoVector Vector(int index) const;
    int VectorCount() const { return static_cast<int>(vectors_.size()); }

    /// What a command shows after its kind's name: the name of lcSub and lcCall, the display
    /// text of a fractional move, empty for the other kinds. Throws std::out_of_range when
    /// the command's Param is outside the table it indexes.
    const std::string& TextOf(const TLogoCommand& command) const;

    /// For each text of the table, the index of the lcSub that declares a subroutine of that
    /// name, or -1 when none does. Names compare without case (Windows-1251), and the first
    /// declaration of a name wins, as a search from the top would find it.
    std::vector<std::int32_t> SubroutineBodies() const;

    /// Changes whenever commands are added or removed, or the list is replaced as a whole;
    /// 0 for a list that never changed, and no two lists that changed share a value. Edits
    /// of single commands through Items leave it as it is.
    std::uint64_t Revision() const { return revision_; }

private:
    struct DistanceEntry {
        double Value = 0;
        std::int32_t Display = 0; // index of the display text
    };

    void Touch();

    std::deque<TLogoCommand> items_;
    // Texts in a deque never move, so the index's keys can look into them.
    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, std::int32_t> textIndex_;
    std::vector<DistanceEntry> distances_;
    struct VectorEntry {
        TLogoVector Value;
        std::int32_t Display = 0; // index of the display text
    };
    std::vector<VectorEntry> vectors_;
    std::uint64_t revision_ = 0;
};

/// Display name of each command kind, Windows-1251, indexed by TLogoCommandType; a
/// fractional move has the name of its whole-number kind.
const std::string& LogoCommandName(TLogoCommandType type);

/// The one-line display text of the command at `index` of `list` (Windows-1251), as the
/// status bar shows it; throws std::out_of_range outside the list.
std::string CommandToStr(const TLogoCommands& list, int index);

} // namespace kvirta
