// The order in which a command list runs: counted loops, subroutines and calls, as the turtle
// runs them. The turtle and anything that follows a program without drawing it on the field
// (the exam counts) share this one interpretation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LogoCommands.h"

namespace kvirta {

/// The run state of loops and calls, and the commands that change it.
///
/// A loop pushes the outer loop's counter and its own index and tests its count after the
/// body, so a count of 1 or less runs the body once; a declaration is skipped up to the first
/// "конец пп" after it (nesting is not counted); a call pushes its own index and jumps to the
/// first declaration of its name, found without regard to letter case; "конец пп" returns to
/// the index on top of the stack. Each operation leaves Index on the command it ran (or
/// jumped to); the caller moves on to the next one.
class CommandFlow {
public:
    enum class Result {
        Done,
        EmptyStack,  ///< an end with nothing to return to
        NotDeclared, ///< a call of a name no subroutine has
        NoEnd,       ///< a declaration without "конец пп" after it; Index is then -1
        TooDeep,     ///< more than kMaxDepth entries on the stack
    };

    /// Deepest stack of loops and calls.
    static constexpr std::size_t kMaxDepth = std::size_t{1} << 24;

    int Index = 0;
    std::int32_t LoopCounter = 0;
    std::vector<std::int32_t> Stack;

    Result BeginRepeat(std::int32_t count);
    Result EndRepeat();
    Result SkipSub(const TLogoCommands& list);
    Result EndSub();
    /// `name` must index the list's texts.
    Result CallSub(const TLogoCommands& list, int name);

    /// Carries out a command of flow (lcRepeat, lcEndRepeat, lcSub, lcEndSub, lcCall).
    Result Run(const TLogoCommands& list, const TLogoCommand& command);
    static bool IsFlow(TLogoCommandType type) {
        return type == lcRepeat || type == lcEndRepeat || type == lcSub || type == lcEndSub ||
               type == lcCall;
    }

private:
    bool Push(std::int32_t value);
    bool Pop(std::int32_t& value);

    // For each text of the list of revision bodiesRevision_, the index of the first
    // declaration of that name, or -1.
    std::vector<std::int32_t> bodies_;
    std::uint64_t bodiesRevision_ = 0;
    bool indexed_ = false;
};

/// Follows a command list from its first command. Loops, declarations, ends and calls are
/// taken care of by a CommandFlow; every other command (moves, turns, the pen) is handed to
/// the caller in the order the turtle would run it.
class CommandWalker {
public:
    enum class Step {
        Command,      ///< Current() is the next command to carry out
        Finished,     ///< the list ran to its end
        RunTimeError, ///< a call of an undeclared name, an end with nothing to return to, or
                      ///< a declaration without its end
        TooDeep,      ///< loops and calls nested beyond CommandFlow::kMaxDepth
    };

    explicit CommandWalker(const TLogoCommands& list);

    /// Moves to the next command the caller must carry out.
    Step Next();
    const TLogoCommand& Current() const { return list_.Items(flow_.Index); }
    /// Commands looked at so far, the loops' and calls' own included.
    long long Executed() const { return executed_; }

private:
    const TLogoCommands& list_;
    CommandFlow flow_;
    bool started_ = false;
    long long executed_ = 0;
};

} // namespace kvirta
