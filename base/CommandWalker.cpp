// Following a command list's loops, subroutines and calls.
#include "CommandWalker.h"

#include <climits>

namespace kvirta {

bool CommandFlow::Push(std::int32_t value) {
    // Refusing past kMaxDepth is what lets callers report TooDeep instead of growing the stack
    // without bound.
    if (Stack.size() >= kMaxDepth)
        return false;
    Stack.push_back(value);
    return true;
}

bool CommandFlow::Pop(std::int32_t& value) {
    if (Stack.empty())
        return false;
    value = Stack.back();
    Stack.pop_back();
    return true;
}

CommandFlow::Result CommandFlow::BeginRepeat(std::int32_t count) {
    // Pushes the outer loop's counter and then the index of this lcRepeat; EndRepeat pops them in
    // the opposite order.
    if (!Push(LoopCounter) || !Push(Index))
        return Result::TooDeep;
    LoopCounter = count;
    return Result::Done;
}

// With count 3, the counter goes 2, 1, 0 over three passes: the first two jump back and the third
// restores the outer counter, so the body runs three times. A count of 0 runs once, since 0
// becomes -1.
CommandFlow::Result CommandFlow::EndRepeat() {
    // Saturates, so that every count of 1 or less runs its body once.
    if (LoopCounter > INT32_MIN)
        --LoopCounter;
    std::int32_t start = 0;
    if (!Pop(start))
        return Result::EmptyStack;
    if (LoopCounter > 0) {
        // The start is put back for the next pass, and Index is left on the lcRepeat itself so
        // that the walker's increment enters the body, not the loop command.
        Stack.push_back(start);
        Index = start;
    } else if (!Pop(LoopCounter)) {
        return Result::EmptyStack;
    }
    return Result::Done;
}

CommandFlow::Result CommandFlow::SkipSub(const TLogoCommands& list) {
    // Starts at the lcSub itself, which is not an end, so the search finds the first lcEndSub
    // after the declaration; the walker then steps past it.
    for (int i = Index < 0 ? 0 : Index; i < list.Count(); ++i)
        if (list.Items(i).Command == lcEndSub) {
            Index = i;
            return Result::Done;
        }
    Index = -1;
    return Result::NoEnd;
}

CommandFlow::Result CommandFlow::EndSub() {
    std::int32_t back = 0;
    if (!Pop(back))
        return Result::EmptyStack;
    Index = back;
    return Result::Done;
}

CommandFlow::Result CommandFlow::CallSub(const TLogoCommands& list, int name) {
    // indexed_ forces the first build even when the list's revision equals the starting value of
    // bodiesRevision_; a changed list rebuilds the table.
    if (!indexed_ || bodiesRevision_ != list.Revision()) {
        bodies_ = list.SubroutineBodies();
        bodiesRevision_ = list.Revision();
        indexed_ = true;
    }
    const std::int32_t body = name >= 0 && name < static_cast<int>(bodies_.size())
                                  ? bodies_[static_cast<std::size_t>(name)]
                                  : -1;
    if (body < 0)
        return Result::NotDeclared;
    // Pushes the lcCall's own index; EndSub restores it and the walker's increment continues after
    // the call.
    if (!Push(Index))
        return Result::TooDeep;
    Index = body;
    return Result::Done;
}

CommandFlow::Result CommandFlow::Run(const TLogoCommands& list, const TLogoCommand& command) {
    switch (command.Command) {
    case lcRepeat:
        return BeginRepeat(command.Param);
    case lcEndRepeat:
        return EndRepeat();
    case lcSub:
        return SkipSub(list);
    case lcEndSub:
        return EndSub();
    case lcCall:
        return CallSub(list, command.Param);
    default:
        return Result::Done;
    }
}

CommandWalker::CommandWalker(const TLogoCommands& list) : list_(list) {}

CommandWalker::Step CommandWalker::Next() {
    for (;;) {
        // The first call looks at command 0 itself; every later call first steps past the command
        // left in Index.
        if (started_)
            ++flow_.Index;
        started_ = true;
        if (flow_.Index < 0 || flow_.Index >= list_.Count())
            return Step::Finished;
        // Counts flow commands too, since they pass through here before the loop goes round again.
        ++executed_;
        const TLogoCommand& command = list_.Items(flow_.Index);
        if (!CommandFlow::IsFlow(command.Command))
            return Step::Command;
        // Flow commands are carried out here and the loop moves on, so the caller only ever sees
        // commands it must draw or act on.
        switch (flow_.Run(list_, command)) {
        case CommandFlow::Result::Done:
            break;
        case CommandFlow::Result::TooDeep:
            return Step::TooDeep;
        default:
            return Step::RunTimeError;
        }
    }
}

} // namespace kvirta
