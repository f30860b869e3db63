// The order in which a command list runs: counted loops, subroutines and calls, as the turtle
// runs them, for anything that follows a program without drawing it on the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LogoCommands.h"

namespace kvirta {

/// Follows a command list from its first command. Loops, declarations, ends and calls are
/// taken care of here; every other command (moves, turns, the pen) is handed to the caller
/// in the order the turtle would run it.
///
/// A loop's count is tested after its body, so a count of 1 or less runs the body once; a
/// declaration is skipped up to the first "конец пп" after it; a call finds the first
/// declaration of its name without regard to letter case. The stack holds the same entries
/// as the turtle's: a loop pushes the outer loop's counter and its own index, a call its own
/// index.
class CommandWalker {
public:
    enum class Step {
        Command,      ///< Current() is the next command to carry out
        Finished,     ///< the list ran to its end
        RunTimeError, ///< a call of an undeclared name, a return with nothing to return to,
                      ///< or a declaration without its end
        TooDeep,      ///< calls nested beyond kMaxDepth
    };

    /// Deepest nesting of loops and calls, as the turtle allows.
    static constexpr std::size_t kMaxDepth = std::size_t{1} << 24;

    explicit CommandWalker(const TLogoCommands& list);

    /// Moves to the next command the caller must carry out.
    Step Next();
    const TLogoCommand& Current() const { return list_.Items(index_); }
    /// Commands looked at so far, the loops' and calls' own included.
    long long Executed() const { return executed_; }

private:
    bool Push(std::int32_t value);
    bool Pop(std::int32_t& value);

    const TLogoCommands& list_;
    int index_ = -1;
    std::int32_t loopCounter_ = 0;
    std::vector<std::int32_t> stack_;
    std::vector<std::int32_t> bodies_; // subroutine declarations by name, made at the first call
    bool indexed_ = false;
    long long executed_ = 0;
};

} // namespace kvirta
