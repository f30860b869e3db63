// Fuzz target of the turtle machine: command lists decoded from the bytes (unbalanced loops and
// subroutine ends, calls of unknown names, kinds outside the list, extreme numbers) run on a
// small off-screen turtle, with or without a host, while the notifications do what a window
// may do in the middle of a run: stop it, resize the turtle, empty or replace the programme.
// A run is stopped after a bounded number of notifications, so that endless loops end too.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Logo.h"

namespace {

constexpr int kMaxNotifications = 4000;

constexpr std::int32_t kNumbers[] = {
    0, 1, -1, 2, 3, 4, 10, 90, -90, 180, 360, 100, 1000, 1000000, INT_MAX, INT_MIN,
};

// Subroutine names, Windows-1251: "а" and "А" name the same subroutine.
const char* const kNames[] = {"a", "A", "\xE0", "\xC0", "b", "", "unknown"};

// A command as decoded: a name stands for the list's index of that name in the kinds that
// take one, unless the command keeps its number to point outside the list's names.
struct Decoded {
    kvirta::TLogoCommand Command;
    const char* Name = "";
    bool RawParam = false;
};

Decoded DecodeCommand(FuzzedDataProvider& input) {
    kvirta::TLogoCommand command;
    // Eleven kinds, then a fractional move without its distance and a kind no compiler makes.
    const int kind = input.ConsumeIntegralInRange(0, kvirta::kLogoCommandTypeCount + 1);
    command.Command = static_cast<kvirta::TLogoCommandType>(
        kind < kvirta::kLogoCommandTypeCount ? kind
                                             : (kind == kvirta::kLogoCommandTypeCount ? 11 : 255));
    if (input.ConsumeBool())
        command.Param =
            kNumbers[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNumbers) - 1)];
    else
        command.Param = input.ConsumeIntegral<std::int32_t>();
    const char* name = kNames[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
    return {command, name, input.ConsumeIntegralInRange(0, 15) == 0};
}

void Append(kvirta::TLogoCommands& list, const Decoded& decoded) {
    const kvirta::TLogoCommandType type = decoded.Command.Command;
    if ((type == kvirta::lcSub || type == kvirta::lcCall) && !decoded.RawParam)
        list.AddNamed(type, decoded.Name);
    else
        list.Add() = decoded.Command;
}

// What the window may do from inside a notification.
enum class Action : std::uint8_t { Stop, Resize, Clear, Replace, ShowLogo, Reset, Speed, Last };

struct Event {
    int At = 0;
    Action Action = Action::Stop;
    int Value = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool withHost = input.ConsumeBool();
    std::ostringstream errors;
    kvirta::HeadlessLogoHost host(errors);
    kvirta::TLogo logo(withHost ? &host : nullptr);
    logo.SetAntialiasing(input.ConsumeBool());
    logo.SetShowLogo(input.ConsumeBool());
    // Animated steps wait 1000 - Speed milliseconds: only the full speed is fuzzed.
    logo.SetAnimation(input.ConsumeBool());
    logo.SetSpeed(1000);
    const double scales[] = {1.0, 0.5, 3.0, 1000.0, 1e-3, 1e6};
    logo.SetScaleFactor(
        scales[input.ConsumeIntegralInRange<std::size_t>(0, std::size(scales) - 1)]);
    logo.Pen().Width = input.ConsumeIntegralInRange(0, 40);
    logo.SetSize(input.ConsumeIntegralInRange(0, 64), input.ConsumeIntegralInRange(0, 48));

    std::vector<Event> events(input.ConsumeIntegralInRange(0, 4));
    for (Event& event : events) {
        event.At = input.ConsumeIntegralInRange(0, 200);
        event.Action = static_cast<Action>(
            input.ConsumeIntegralInRange<int>(0, static_cast<int>(Action::Last) - 1));
        event.Value = input.ConsumeIntegralInRange(-1, 80);
    }
    std::vector<Decoded> decoded;
    kvirta::TLogoCommands programme;
    while (input.remaining_bytes() > 0 && decoded.size() < 256) {
        decoded.push_back(DecodeCommand(input));
        Append(programme, decoded.back());
    }
    logo.SetProgramme(programme);

    int notifications = 0;
    logo.OnNotify = [&](kvirta::TLogo& turtle) {
        if (turtle.Stopped())
            return;
        const int now = ++notifications;
        if (now > kMaxNotifications) {
            turtle.Stop();
            return;
        }
        for (Event& event : events) {
            if (event.At != now)
                continue;
            event.At = -1; // once; the actions below may notify again
            switch (event.Action) {
            case Action::Stop:
                turtle.Stop();
                break;
            case Action::Resize:
                turtle.SetSize(event.Value, event.Value / 2);
                break;
            case Action::Clear:
                turtle.Programme().Clear();
                break;
            case Action::Replace: {
                kvirta::TLogoCommands shorter;
                for (int i = 0; i < static_cast<int>(decoded.size()) && i < event.Value; ++i)
                    Append(shorter, decoded[static_cast<std::size_t>(i)]);
                turtle.SetProgramme(shorter);
                break;
            }
            case Action::ShowLogo:
                turtle.SetShowLogo(!turtle.ShowLogo());
                break;
            case Action::Reset:
                turtle.Reset();
                break;
            case Action::Speed:
                turtle.SetSpeed(1000 + std::abs(event.Value)); // waits nothing
                break;
            case Action::Last:
                break;
            }
        }
    };

    const std::uint8_t result = logo.Run();
    if (result > kvirta::kLogoFailed || !logo.Stopped())
        std::abort();
    if (!std::isfinite(logo.X()) || !std::isfinite(logo.Y()) || !std::isfinite(logo.Heading()))
        std::abort();
    // A run-time error is kept, and shown by the host when there is one.
    if (withHost && logo.LastRunTimeError().empty() != errors.str().empty())
        std::abort();

    std::vector<std::uint32_t> frame(static_cast<std::size_t>(logo.Width()) * logo.Height() + 1);
    logo.PaintTo(reinterpret_cast<unsigned char*>(frame.data()), logo.Width(), logo.Height(),
                 logo.Width() * 4);
    return 0;
}
