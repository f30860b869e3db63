// Many pieces of work, each in a child process of its own, a few at a time: a piece that runs
// away, eats memory or crashes is killed or dies alone, and the caller is told why.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace kvirta {

/// What bounds each child.
struct ChildLimits {
    /// Wall-clock time from the start of a child until it is killed.
    std::chrono::milliseconds Time{7000};
    /// The address space a child may take beyond what it holds when it starts (RLIMIT_AS);
    /// 0 for no limit. Not applied in a build with
    /// AddressSanitizer, whose shadow memory needs far more address space than any limit.
    std::size_t MemoryBytes = 0;
    /// Most bytes a child may send back; a child that sends more is killed.
    std::size_t MaxOutputBytes = 16 * 1024 * 1024;
};

/// How a child ended.
enum class ChildEnd {
    Finished,     ///< the work returned; Output is what it returned
    OutOfMemory,  ///< the work ran out of memory (or the system killed the child for it)
    TimedOut,     ///< killed at ChildLimits::Time (or by the processor-time limit)
    TooMuchOutput,///< killed for sending more than ChildLimits::MaxOutputBytes
    Crashed,      ///< ended by a signal; Signal says which
    Failed,       ///< the work threw, or the child exited by itself; Detail says how
    NotStarted,   ///< no child could be made (Detail: the system's reason)
};

struct ChildResult {
    ChildEnd End = ChildEnd::Finished;
    std::string Output;
    int Signal = 0;
    std::string Detail; ///< English, without a final stop
    double Seconds = 0; ///< wall-clock time of the child
};

/// Runs work(i) for every i in [0, count), each in a child process made by fork, at most
/// `jobs` children at a time, and calls done(i, result) in this process as each child ends
/// (in the order they end). The child sends back what work returns; nothing else of the
/// child reaches this process. The children die with this process.
///
/// Fork copies only the calling thread: call this while no other thread of the process can
/// hold a lock (the command line's gallery is single-threaded until then); `work` may start
/// threads of its own in the child.
void RunInChildren(std::size_t count, int jobs, const ChildLimits& limits,
                   const std::function<std::string(std::size_t)>& work,
                   const std::function<void(std::size_t, ChildResult&&)>& done);

/// Whether ChildLimits::MemoryBytes is applied in this build (not under AddressSanitizer).
bool ChildMemoryLimited();

/// The number of processors this process may run on (at least 1).
int AvailableProcessors();

} // namespace kvirta
