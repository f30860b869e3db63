// Following a command list's loops, subroutines and calls.
#include "CommandWalker.h"

#include <climits>

namespace kvirta {

CommandWalker::CommandWalker(const TLogoCommands& list) : list_(list) {}

bool CommandWalker::Push(std::int32_t value) {
    if (stack_.size() >= kMaxDepth)
        return false;
    stack_.push_back(value);
    return true;
}

bool CommandWalker::Pop(std::int32_t& value) {
    if (stack_.empty())
        return false;
    value = stack_.back();
    stack_.pop_back();
    return true;
}

CommandWalker::Step CommandWalker::Next() {
    for (;;) {
        ++index_;
        if (index_ < 0 || index_ >= list_.Count())
            return Step::Finished;
        ++executed_;
        const TLogoCommand& command = list_.Items(index_);
        switch (command.Command) {
        case lcRepeat:
            if (!Push(loopCounter_) || !Push(index_))
                return Step::TooDeep;
            loopCounter_ = command.Param;
            break;
        case lcEndRepeat: {
            // Saturates, so that every count of 1 or less runs its body once.
            if (loopCounter_ > INT32_MIN)
                --loopCounter_;
            std::int32_t start = 0;
            if (!Pop(start))
                return Step::RunTimeError;
            if (loopCounter_ > 0) {
                stack_.push_back(start);
                index_ = start;
            } else if (!Pop(loopCounter_)) {
                return Step::RunTimeError;
            }
            break;
        }
        case lcSub: {
            int end = index_;
            while (end < list_.Count() && list_.Items(end).Command != lcEndSub)
                ++end;
            if (end >= list_.Count())
                return Step::RunTimeError;
            index_ = end;
            break;
        }
        case lcEndSub: {
            std::int32_t back = 0;
            if (!Pop(back))
                return Step::RunTimeError;
            index_ = back;
            break;
        }
        case lcCall: {
            if (!indexed_) {
                bodies_ = list_.SubroutineBodies();
                indexed_ = true;
            }
            const std::int32_t body =
                command.Param >= 0 && command.Param < static_cast<std::int32_t>(bodies_.size())
                    ? bodies_[static_cast<std::size_t>(command.Param)]
                    : -1;
            if (body < 0)
                return Step::RunTimeError;
            if (!Push(index_))
                return Step::TooDeep;
            index_ = body;
            break;
        }
        default:
            return Step::Command;
        }
    }
}

} // namespace kvirta
