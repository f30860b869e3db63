// The deadline of a headless command (--timeout), kept by a watchdog thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <thread>

#include "CommandLine.h"

namespace kvirta {

// Stops the whole command once its time is up, whatever it is doing: reading, compiling,
// running, encoding. The run itself stops on its own at the deadline, so that the picture
// drawn so far is still written; the hard stop comes a short grace later, which also spares
// a small program on a loaded machine. Writing the output file is never cut short.
class CommandDeadline {
public:
    static constexpr std::chrono::seconds kGrace{2};

    CommandDeadline(double seconds, std::ostream& errors)
        : seconds_(seconds), errors_(errors),
          deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(seconds))) {
        if (seconds > 0)
            watchdog_ = std::thread([this] { Watch(); });
    }
    ~CommandDeadline() {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            finished_ = true;
        }
        changed_.notify_all();
        if (watchdog_.joinable())
            watchdog_.join();
    }
    CommandDeadline(const CommandDeadline&) = delete;
    CommandDeadline& operator=(const CommandDeadline&) = delete;

    /// Seconds left until the deadline (at least a millisecond), for the run's own stop.
    double SecondsLeft() const {
        const std::chrono::duration<double> left = deadline_ - Clock::now();
        return std::max(left.count(), 0.001);
    }
    /// When the command's own work should stop, so that it can say so before the hard stop.
    std::chrono::steady_clock::time_point Deadline() const { return deadline_; }
    /// The output file is being written: nothing stops the command now.
    void Disarm() { Extend(Clock::time_point::max()); }

private:
    using Clock = std::chrono::steady_clock;

    void Extend(Clock::time_point until) {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            hardDeadline_ = until;
        }
        changed_.notify_all();
    }

    void Watch() {
        std::unique_lock<std::mutex> lock(lock_);
        hardDeadline_ = std::max(hardDeadline_, deadline_ + kGrace);
        while (!finished_) {
            if (hardDeadline_ == Clock::time_point::max()) {
                changed_.wait(lock);
                continue;
            }
            if (changed_.wait_until(lock, hardDeadline_) == std::cv_status::timeout &&
                !finished_ && Clock::now() >= hardDeadline_) {
                errors_ << "kvirta: the command was stopped after " << seconds_ << " seconds"
                        << std::endl;
                std::fflush(stdout);
                std::_Exit(kExitTimeout);
            }
        }
    }

    double seconds_;
    std::ostream& errors_;
    Clock::time_point deadline_;
    Clock::time_point hardDeadline_{};
    std::mutex lock_;
    std::condition_variable changed_;
    bool finished_ = false;
    std::thread watchdog_;
};

} // namespace kvirta
