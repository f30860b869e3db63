// Running pieces of work in child processes: fork, limits, a pipe back, and a poll loop that
// never waits longer than the nearest deadline.
#include "ChildBatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace kvirta {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The exit codes by which a child says how its work ended when it could not send it.
constexpr int kChildOutOfMemory = 86;
constexpr int kChildThrew = 87;
// A killed child that the system has not let go after this long (stuck in a read that cannot
// be interrupted) is given up for lost rather than waited for.
constexpr std::chrono::seconds kReapPatience{5};
// Looks, 0.1 ms apart, for a child that has just closed its pipe to become a zombie.
constexpr int kBriefWaits = 200;

using Clock = std::chrono::steady_clock;

struct Running {
    std::size_t Index = 0;
    pid_t Pid = -1;
    int Fd = -1;
    Clock::time_point Start;
    Clock::time_point Deadline;
    std::string Output;
    bool Open = true;       // the pipe has not reached its end
    bool Killed = false;    // we killed it
    Clock::time_point KillTime;
    ChildEnd KilledFor = ChildEnd::TimedOut;
};

// The address space the process holds now (the first field of /proc/self/statm, in pages).
std::size_t MappedBytes() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    return static_cast<std::size_t>(std::strtoull(text, nullptr, 10)) *
           static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ::_exit(kChildThrew);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// In the child: bound it, do the work, send it back and leave without running the parent's
// exit handlers or flushing its streams.
[[noreturn]] void BeChild(int fd, std::size_t index, const ChildLimits& limits,
                          const std::function<std::string(std::size_t)>& work, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(kChildThrew);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (limits.MemoryBytes > 0 && !kAddressSanitizer) {
        const std::size_t bytes = MappedBytes() + limits.MemoryBytes;
        const rlimit memory{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    // Processor time as a second bound, a little past the wall-clock one.
    const auto seconds = static_cast<rlim_t>(
        std::chrono::duration_cast<std::chrono::seconds>(limits.Time).count() + 2);
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    std::string output;
    try {
        output = work(index);
    } catch (const std::bad_alloc&) {
        ::_exit(kChildOutOfMemory);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        WriteAll(fd, what.data(), std::min<std::size_t>(what.size(), 1000));
        ::_exit(kChildThrew);
    } catch (...) {
        ::_exit(kChildThrew);
    }
    WriteAll(fd, output.data(), output.size());
    ::_exit(0);
}

ChildResult Ended(Running& child, int status) {
    ChildResult result;
    result.Seconds = std::chrono::duration<double>(Clock::now() - child.Start).count();
    if (child.Killed) {
        result.End = child.KilledFor;
        return result;
    }
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case 0:
            result.End = ChildEnd::Finished;
            result.Output = std::move(child.Output);
            return result;
        case kChildOutOfMemory:
            result.End = ChildEnd::OutOfMemory;
            return result;
        case kChildThrew:
            result.End = ChildEnd::Failed;
            result.Detail = child.Output.empty() ? "the work failed" : child.Output;
            return result;
        default:
            result.End = ChildEnd::Failed;
            result.Detail = "the child exited with code " + std::to_string(WEXITSTATUS(status));
            return result;
        }
    }
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.Signal = signal;
    if (signal == SIGXCPU) {
        result.End = ChildEnd::TimedOut;
    } else if (signal == SIGKILL) {
        // Not ours: the system's out-of-memory killer is the one that sends it.
        result.End = ChildEnd::OutOfMemory;
    } else {
        result.End = ChildEnd::Crashed;
        const char* name = ::strsignal(signal);
        result.Detail = name ? name : "signal " + std::to_string(signal);
    }
    return result;
}

// Reads what the child has sent so far; false at the end of the pipe.
bool Drain(Running& child, std::size_t maxBytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(child.Fd, buffer, sizeof buffer);
        if (got > 0) {
            if (child.Output.size() + static_cast<std::size_t>(got) > maxBytes) {
                if (!child.Killed) {
                    ::kill(child.Pid, SIGKILL);
                    child.Killed = true;
                    child.KilledFor = ChildEnd::TooMuchOutput;
                }
                child.Output.clear();
                continue;
            }
            if (!child.Killed)
                child.Output.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

} // namespace

void RunInChildren(std::size_t count, int jobs, const ChildLimits& limits,
                   const std::function<std::string(std::size_t)>& work,
                   const std::function<void(std::size_t, ChildResult&&)>& done) {
    jobs = std::max(jobs, 1);
    const pid_t self = ::getpid();
    std::vector<Running> running;
    std::size_t next = 0;
    while (next < count || !running.empty()) {
        // A child whose pipe has ended has done its work and is only exiting: the next one
        // may start beside it (a few such at most, so that none pile up).
        const auto working = [&running] {
            return static_cast<int>(std::count_if(running.begin(), running.end(),
                                                  [](const Running& c) { return c.Open && !c.Killed; }));
        };
        while (next < count && working() < jobs && static_cast<int>(running.size()) < 2 * jobs) {
            const std::size_t index = next++;
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) {
                ChildResult result;
                result.End = ChildEnd::NotStarted;
                result.Detail = std::strerror(errno);
                done(index, std::move(result));
                continue;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                for (const Running& other : running)
                    ::close(other.Fd);
                BeChild(fds[1], index, limits, work, self);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ChildResult result;
                result.End = ChildEnd::NotStarted;
                result.Detail = std::strerror(errno);
                ::close(fds[0]);
                done(index, std::move(result));
                continue;
            }
            ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
            Running child;
            child.Index = index;
            child.Pid = pid;
            child.Fd = fds[0];
            child.Start = Clock::now();
            child.Deadline = child.Start + limits.Time;
            running.push_back(std::move(child));
        }
        if (running.empty())
            continue;

        // Wait for data, an end, or the nearest deadline.
        std::vector<pollfd> polled;
        Clock::time_point nearest = Clock::time_point::max();
        for (const Running& child : running) {
            if (child.Open)
                polled.push_back({child.Fd, POLLIN, 0});
            if (!child.Killed)
                nearest = std::min(nearest, child.Deadline);
        }
        int waitMs = 5; // a child whose pipe has ended is looked at again soon
        const bool anyClosed = std::any_of(running.begin(), running.end(),
                                           [](const Running& c) { return !c.Open || c.Killed; });
        if (!anyClosed && nearest != Clock::time_point::max()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now()).count();
            waitMs = static_cast<int>(std::clamp<long long>(left, 0, 1000));
        }
        if (!polled.empty())
            ::poll(polled.data(), polled.size(), waitMs);
        else
            ::usleep(1000);

        // Only the pipes that poll found ready are read.
        std::vector<int> ready;
        for (const pollfd& p : polled)
            if (p.revents != 0)
                ready.push_back(p.fd);
        const Clock::time_point now = Clock::now();
        for (std::size_t k = 0; k < running.size();) {
            Running& child = running[k];
            if (child.Open && std::find(ready.begin(), ready.end(), child.Fd) != ready.end() &&
                !Drain(child, limits.MaxOutputBytes))
                child.Open = false;
            if (!child.Killed && now >= child.Deadline) {
                ::kill(child.Pid, SIGKILL);
                child.Killed = true;
                child.KilledFor = ChildEnd::TimedOut;
            }
            if (child.Killed && child.KillTime == Clock::time_point())
                child.KillTime = now;
            int status = 0;
            pid_t reaped = 0;
            // A child whose pipe has ended is about to exit; a killed one exits at once.
            if (!child.Open || child.Killed) {
                // The pipe ends when the child exits: it is a zombie a moment later. Waiting
                // that moment here, briefly, keeps a slot from idling until the next poll.
                for (int tries = 0; tries < kBriefWaits; ++tries) {
                    do
                        reaped = ::waitpid(child.Pid, &status, WNOHANG);
                    while (reaped < 0 && errno == EINTR);
                    if (reaped != 0)
                        break;
                    ::usleep(100);
                }
            }
            const bool lost = reaped == 0 && child.Killed && now - child.KillTime > kReapPatience;
            if (reaped == child.Pid || reaped < 0 || lost) {
                ::close(child.Fd);
                ChildResult result = reaped == child.Pid
                                         ? Ended(child, status)
                                         : ChildResult{child.Killed ? child.KilledFor
                                                                    : ChildEnd::Failed,
                                                       {}, 0, "the child was lost", 0};
                const std::size_t index = child.Index;
                running.erase(running.begin() + static_cast<long>(k));
                done(index, std::move(result));
                continue;
            }
            ++k;
        }
    }
}

bool ChildMemoryLimited() { return !kAddressSanitizer; }

int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

} // namespace kvirta
