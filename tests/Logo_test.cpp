// Tests of the turtle machine: run rules, loops and calls, errors, notifications, pacing,
// re-entrant changes, huge values, the picture and the sprite.
#include "Logo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Cp1251.h"

namespace kvirta {
namespace {

// One command as a test writes it; `name` is read only for lcSub and lcCall, and `param` only for
// the other kinds.
struct Cmd {
    TLogoCommandType kind;
    std::int32_t param = 0;
    const char* name = ""; // UTF-8
};

// Builds a command list from test entries. Bodies and calls go through AddNamed, so their names
// are stored as CP1251 text in the list, where TextOf can read them later. Every other kind is
// added with its kind and parameter.
TLogoCommands MakeProgramme(const std::vector<Cmd>& commands) {
    TLogoCommands programme;
    for (const Cmd& c : commands) {
        if (c.kind == lcSub || c.kind == lcCall) {
            programme.AddNamed(c.kind, Utf8ToCp1251(c.name));
            // Skips the parameter, so a named command keeps whatever AddNamed set.
            continue;
        }
        TLogoCommand& command = programme.Add();
        command.Command = c.kind;
        command.Param = c.param;
    }
    return programme;
}

// Records, in order, what the engine asked of its host and every notification.
class RecordingHost : public ILogoHost {
public:
    std::vector<std::string> Log;
    // Runs inside each pause. It lets a test stop the turtle, change its list or write a setting
    // while a move is in progress.
    std::function<void(TLogo&, std::uint32_t)> OnDelay;

    // Installs this object as the host and replaces OnNotify. A test that assigns OnNotify
    // afterwards loses this logging unless it calls a saved copy of this handler.
    void Watch(TLogo& logo) {
        logo.SetHost(this);
        logo.OnNotify = [this](TLogo& l) {
            Log.push_back(l.Stopped() ? "notify stopped"
                                      : "notify " + std::to_string(l.CommandIndex()));
        };
    }
    void PaintNow(TLogo&) override { Log.push_back("paint"); }
    // The pause is logged before OnDelay runs, so anything the handler causes appears after its
    // "delay" line.
    void Delay(TLogo& logo, std::uint32_t ms) override {
        Log.push_back("delay " + std::to_string(ms));
        if (OnDelay)
            OnDelay(logo, ms);
    }
    // Messages arrive in CP1251 and are converted so the expectations can be written as UTF-8
    // literals.
    void ShowRunTimeError(TLogo&, const std::string& message) override {
        Log.push_back("error " + Cp1251ToUtf8(message));
    }
};

// Flushes first so drawing still pending reaches the memory that is read. It then steps y rows by
// the stride and takes the x-th 32-bit word. It expects an ARGB32 image surface and coordinates
// inside it.
std::uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                  y * cairo_image_surface_get_stride(surface))[x];
}

std::uint32_t BackPixel(TLogo& logo, int x, int y) {
    return Pixel(logo.BackBuffer().Surface(), x, y);
}

// The opaque ARGB pixel of a colour value.
std::uint32_t Argb(RgbColor color) {
    // Swaps the low byte and byte 2 and forces full alpha. For example, 0x0000FF becomes
    // 0xFFFF0000 and 0x123456 becomes 0xFF563412.
    return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The common start of the message shown when an end marker closes nothing. Cases append the end
// command's name and a closing parenthesis.
const std::string kEmptyStack = "Стек пустой. Возможно вызвана команда \"конец пп\" или "
                                "\"конец цикла\" за пределами подпрограммы или цикла. (";

// Before any SetSize the back buffer is 1 by 1. The turtle is stopped at the origin with its pen
// raised, and every option keeps its initial value.
TEST(Logo, UnconfiguredTurtleHasTheDefaults) {
    TLogo logo;
    EXPECT_TRUE(logo.Antialiasing());
    EXPECT_TRUE(logo.Programme().Empty());
    EXPECT_EQ(logo.ScaleFactor(), 1.0);
    EXPECT_EQ(logo.Brush().Color, kColorWhite);
    EXPECT_EQ(logo.Pen().Color, kColorBlack);
    EXPECT_EQ(logo.Pen().Width, 3);
    EXPECT_EQ(logo.Speed(), 500);
    EXPECT_TRUE(logo.Stopped());
    EXPECT_TRUE(logo.ShowLogo());
    EXPECT_FALSE(logo.Animation());
    EXPECT_EQ(logo.BackBuffer().Width(), 1);
    EXPECT_EQ(logo.BackBuffer().Height(), 1);
    EXPECT_EQ(logo.X(), 0);
    EXPECT_EQ(logo.Y(), 0);
    EXPECT_EQ(logo.Heading(), 0);
    EXPECT_FALSE(logo.PenDown());
    EXPECT_EQ(logo.CommandIndex(), 0);
}

TEST(Logo, GeometryHelpers) {
    TRealPoint p;
    MakePoint(p, 0, -10);
    TRealPoint q;
    // The rotation is applied first and the last two arguments are added afterwards. (0,-10) turns
    // 90 degrees to (10,0), and the offset (1,2) gives (11,2). Rotating about (1,2) would give
    // (13,1) instead.
    RotatePoint(p, q, 90, 1, 2); // clockwise on the screen: up becomes right
    EXPECT_NEAR(q.X, 11, 1e-12);
    EXPECT_NEAR(q.Y, 2, 1e-12);
}

// What a programme does: its result, where the turtle ends (relative to the centre, in
// pixels) and what the host was shown.
struct ProgrammeCase {
    const char* title;
    std::vector<Cmd> commands;
    // 0 for a normal end, 2 when the run stops on an error, and 1 when it stops on an unknown
    // command kind.
    std::uint8_t result;
    double dx, dy;
    std::string error; // UTF-8; empty when none is shown
};

TEST(Logo, ProgrammesRunAsTheirCommandsSay) {
    // Worked ends on a 100 by 80 picture follow. Left 90 and forward 10 reach -10. After right
    // 180, back 5 moves left to -15. Counts of 0, negative and INT32_MIN run the body once. Nested
    // loops give 3 × (2 × 1 + 10) = 36. A body is passed over at its definition, so a call gives 7
    // and the move after it 100. Names match regardless of case, except that ё and Ё differ. An
    // unclosed body and an unknown kind stop the run without a message.
    const ProgrammeCase cases[] = {
        {"empty", {}, 0, 0, 0, ""},
        {"pen raised at the start", {{lcForward, 100}}, 0, 0, -100, ""},
        {"back and turns",
         {{lcLeft, 90}, {lcForward, 10}, {lcRight, 180}, {lcBack, 5}},
         0,
         -15,
         0,
         ""},
        {"loop 3", {{lcRepeat, 3}, {lcForward, 10}, {lcEndRepeat}}, 0, 0, -30, ""},
        {"loop 1", {{lcRepeat, 1}, {lcForward, 10}, {lcEndRepeat}}, 0, 0, -10, ""},
        {"loop 0", {{lcRepeat, 0}, {lcForward, 10}, {lcEndRepeat}}, 0, 0, -10, ""},
        {"loop -5", {{lcRepeat, -5}, {lcForward, 10}, {lcEndRepeat}}, 0, 0, -10, ""},
        {"loop of the lowest count",
         {{lcRepeat, INT32_MIN}, {lcForward, 10}, {lcEndRepeat}},
         0,
         0,
         -10,
         ""},
        {"nested loops",
         {{lcRepeat, 3},
          {lcRepeat, 2},
          {lcForward, 1},
          {lcEndRepeat},
          {lcForward, 10},
          {lcEndRepeat}},
         0,
         0,
         -36,
         ""},
        {"a body is skipped where it stands and runs when called",
         {{lcSub, 0, "шаг"}, {lcForward, 7}, {lcEndSub}, {lcCall, 0, "шаг"}, {lcForward, 100}},
         0,
         0,
         -107,
         ""},
        {"a call inside a loop runs on every pass",
         {{lcSub, 0, "квадрат"},
          {lcForward, 5},
          {lcEndSub},
          {lcRepeat, 3},
          {lcCall, 0, "КВАДРАТ"},
          {lcEndRepeat}},
         0,
         0,
         -15,
         ""},
        {"a loop inside a body",
         {{lcSub, 0, "Step"},
          {lcRepeat, 4},
          {lcForward, 2},
          {lcEndRepeat},
          {lcEndSub},
          {lcCall, 0, "sTEP"},
          {lcCall, 0, "step"}},
         0,
         0,
         -16,
         ""},
        {"the first of two bodies of the same name",
         {{lcSub, 0, "Ёлка"},
          {lcForward, 1},
          {lcEndSub},
          {lcSub, 0, "Ёлка"},
          {lcForward, 100},
          {lcEndSub},
          {lcCall, 0, "Ёлка"}},
         0,
         0,
         -1,
         ""},
        {"ё is not folded",
         {{lcSub, 0, "ёж"}, {lcEndSub}, {lcCall, 0, "Ёж"}},
         2,
         0,
         0,
         "Не могу найти подпрограмму \"Ёж\"."},
        {"a body without its end",
         {{lcForward, 3}, {lcSub, 0, "x"}, {lcForward, 10}},
         2,
         0,
         -3,
         ""},
        {"subroutine not found",
         {{lcForward, 4}, {lcCall, 0, "Круг"}, {lcForward, 10}},
         2,
         0,
         -4,
         "Не могу найти подпрограмму \"Круг\"."},
        {"end of a body outside a body", {{lcEndSub}}, 2, 0, 0, kEmptyStack + "конец пп)"},
        {"end of a loop outside a loop",
         {{lcForward, 1}, {lcEndRepeat}},
         2,
         0,
         -1,
         kEmptyStack + "конец цикла)"},
        {"an unknown command kind",
         {{lcForward, 2}, {static_cast<TLogoCommandType>(42)}, {lcForward, 10}},
         1,
         0,
         -2,
         ""},
    };
    // Each case gets a fresh host and turtle. SetSize(100, 80) puts the start at the centre, (50,
    // 40).
    for (const ProgrammeCase& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingHost host;
        TLogo logo;
        host.Watch(logo);
        logo.SetSize(100, 80);
        logo.Programme() = MakeProgramme(c.commands);
        EXPECT_EQ(logo.Run(), c.result);
        EXPECT_NEAR(logo.X() - 50, c.dx, 1e-9);
        EXPECT_NEAR(logo.Y() - 40, c.dy, 1e-9);
        EXPECT_TRUE(logo.Stopped());
        std::vector<std::string> errors;
        // Collects every message the host was shown, stripped of the six-character "error "
        // prefix.
        for (const std::string& line : host.Log)
            if (line.starts_with("error "))
                errors.push_back(line.substr(6));
        if (c.error.empty()) {
            // The streamed front() is evaluated only when the expectation fails, which means
            // errors is not empty.
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_TRUE(logo.LastRunTimeError().empty());
        } else {
            // Exactly one message is expected, and the turtle keeps the same text afterwards.
            EXPECT_EQ(errors, std::vector<std::string>{c.error});
            EXPECT_EQ(Cp1251ToUtf8(logo.LastRunTimeError()), c.error);
        }
        // Every run, error or not, ends with the stop notification.
        EXPECT_EQ(host.Log.back(), "notify stopped");
    }
}

TEST(Logo, NotifiesAtStartBeforeEachCommandAndAtStop) {
    RecordingHost host;
    TLogo logo;
    host.Watch(logo);
    logo.SetSize(40, 30);
    logo.Programme() = MakeProgramme({{lcRepeat, 2}, {lcForward, 1}, {lcEndRepeat}});
    // Assigning through the reference from Programme() is not reported to the host.
    EXPECT_TRUE(host.Log.empty()); // the owned list was changed without a notification
    logo.Run();
    // The expected order is the start notification and then one before each command executed: 0
    // (the loop), 1, 2, then 1 and 2 again. The loop command itself is not revisited, and one
    // paint comes before the stop notification.
    EXPECT_EQ(host.Log,
              (std::vector<std::string>{"notify 0", "notify 0", "notify 1", "notify 2", "notify 1",
                                        "notify 2", "paint", "notify stopped"}));
}

// A host that looks only now and then: the notifications before the next commands pass it
// by, the last one passed is known at the end, and a setting written ends the quiet stretch.
TEST(Logo, AHostMaySkipTheNotificationsOfTheNextCommands) {
    RecordingHost host;
    TLogo logo;
    host.Watch(logo);
    // The saved copy keeps the log growing once OnNotify is replaced below.
    const auto record = logo.OnNotify; // the host's log of every notification
    logo.SetSize(40, 30);
    logo.Programme() = MakeProgramme({{lcRepeat, 3}, {lcForward, 1}, {lcEndRepeat}, {lcLeft, 5}});
    std::vector<int> skippedAtStop;
    bool skipped = false;
    logo.OnNotify = [&](TLogo& l) {
        record(l);
        if (l.Stopped()) {
            skippedAtStop.push_back(l.SkippedCommandIndex());
        } else if (l.CommandIndex() == 1 && !skipped) {
            skipped = true;
            // Asked while command 1 is being notified, the next three command notifications (2, 1,
            // 2) pass by. The second pass's 1 and 2, and then 3, are notified again.
            l.SkipCommandNotifications(3);
        }
    };
    logo.Run();
    // Commands 0 1 2 1 2 1 2 3: the three after the first "notify 1" pass by.
    EXPECT_EQ(host.Log,
              (std::vector<std::string>{"notify 0", "notify 0", "notify 1", "notify 1", "notify 2",
                                        "notify 3", "paint", "notify stopped"}));
    // -1 here, because the skipped stretch was used up before the run stopped.
    EXPECT_EQ(skippedAtStop, (std::vector<int>{-1}));

    // Skipping to the end from the run's start: the last command is known when it stops.
    skippedAtStop.clear();
    host.Log.clear();
    logo.OnNotify = [&](TLogo& l) {
        record(l);
        if (l.Stopped())
            skippedAtStop.push_back(l.SkippedCommandIndex());
        else
            l.SkipCommandNotifications(1000);
    };
    logo.Run();
    // The paint at the end still happens while notifications are skipped.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"notify 0", "paint", "notify stopped"}));
    EXPECT_EQ(skippedAtStop, (std::vector<int>{3}));

    // A setting written ends the stretch: the next command is notified again.
    host.Log.clear();
    bool written = false;
    logo.OnNotify = [&](TLogo& l) {
        record(l);
        if (!l.Stopped() && !written)
            l.SkipCommandNotifications(1000);
    };
    // Writes a setting once, during the first pause. The flag is set before the setter runs, so
    // that setter's own notification does not start another skipped stretch.
    host.OnDelay = [&](TLogo& l, std::uint32_t) {
        if (!written) {
            written = true;
            l.SetShowLogo(false);
        }
    };
    logo.SetAnimation(true);
    // At speed 999 every move pauses for 1000 - 999 = 1 ms.
    logo.SetSpeed(999);
    // Cleared again so the notifications from the two setters above are not counted.
    host.Log.clear();
    logo.Run();
    logo.SetAnimation(false);
    // The first move's pause writes the setting (its notification shows the running
    // command); then every command is notified.
    const std::vector<std::string> expected{
        "notify 0", "paint",    "delay 1",  "notify 1", "notify 2", "notify 1",
        "paint",    "delay 1",  "notify 2", "notify 1", "paint",    "delay 1",
        "notify 2", "notify 3", "paint",    "delay 1",  "paint",    "notify stopped"};
    EXPECT_EQ(host.Log, expected);
}

TEST(Logo, EmptyProgrammeNotifiesAtStartAndStopOnly) {
    RecordingHost host;
    TLogo logo;
    host.Watch(logo);
    EXPECT_EQ(logo.Run(), 0);
    // Even with nothing to run, the turtle notifies at the start, paints once and notifies at the
    // stop.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"notify 0", "paint", "notify stopped"}));
}

TEST(Logo, PropertySettersNotifyWithoutPainting) {
    RecordingHost host;
    TLogo logo;
    host.Watch(logo);
    // The list is copied in, as Count shows afterwards. Of the six setters, only three
    // notifications reach the log. All of them read "stopped" because no run is active, and none
    // of them paints.
    logo.SetProgramme(MakeProgramme({{lcForward, 1}}));
    logo.SetSpeed(800);
    logo.SetShowLogo(false);
    logo.SetAnimation(true);
    logo.SetScaleFactor(2);
    logo.SetAntialiasing(false);
    EXPECT_EQ(host.Log,
              (std::vector<std::string>{"notify stopped", "notify stopped", "notify stopped"}));
    EXPECT_EQ(logo.Programme().Count(), 1);
}

TEST(Logo, AnimatedStepsPaintThenWait) {
    const struct {
        int speed;
        // The pause equals 1000 minus the speed, clamped to 0..1000. For example, 950 gives 50 and
        // -5 gives 1000. At 1000 and above there is no pause call at all.
        std::vector<std::string> pacing; // after the one move
    } cases[] = {
        {950, {"paint", "delay 50"}},
        {500, {"paint", "delay 500"}},
        {0, {"paint", "delay 1000"}},
        {1000, {"paint"}},
        {-5, {"paint", "delay 1000"}}, // out of range: never more than a second
        {5000, {"paint"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        RecordingHost host;
        TLogo logo;
        host.Watch(logo);
        logo.SetAnimation(true);
        logo.SetSpeed(c.speed);
        logo.Programme() = MakeProgramme({{lcPenDown}, {lcForward, 1}});
        host.Log.clear();
        logo.Run();
        // The start notification, then those of the pen command and the move. The pen command
        // itself is not paced.
        std::vector<std::string> expected = {"notify 0", "notify 0", "notify 1"};
        expected.insert(expected.end(), c.pacing.begin(), c.pacing.end());
        expected.insert(expected.end(), {"paint", "notify stopped"});
        EXPECT_EQ(host.Log, expected);
    }
}

TEST(Logo, StopDuringAnAnimatedMoveEndsTheRunAfterIt) {
    RecordingHost host;
    TLogo logo;
    host.Watch(logo);
    logo.SetSize(100, 100);
    logo.SetAnimation(true);
    logo.SetSpeed(800);
    logo.Programme() = MakeProgramme({{lcForward, 10}, {lcForward, 20}, {lcForward, 30}});
    // Stopping inside the first pause sends a stop notification at once. The move under way still
    // finishes at 50 - 10 = 40, and the other two moves never run. The run ends with its usual
    // paint and a second stop notification, and the result is still 0.
    host.OnDelay = [](TLogo& l, std::uint32_t) { l.Stop(); };
    host.Log.clear();
    EXPECT_EQ(logo.Run(), 0);
    EXPECT_EQ(host.Log, (std::vector<std::string>{"notify 0", "notify 0", "paint", "delay 200",
                                                  "notify stopped", "paint", "notify stopped"}));
    EXPECT_DOUBLE_EQ(logo.Y(), 40);
}

TEST(Logo, ResizeInTheMiddleResetsAndGoesOnWithTheSecondCommand) {
    TLogo logo;
    logo.SetSize(100, 200);
    logo.Programme() =
        MakeProgramme({{lcPenDown}, {lcForward, 10}, {lcForward, 20}, {lcForward, 30}});
    bool resized = false;
    logo.OnNotify = [&](TLogo& l) {
        // Resizes only once, when command 2 is notified the first time; without the flag every
        // later pass would reset again.
        if (!l.Stopped() && l.CommandIndex() == 2 && !resized) {
            resized = true;
            l.SetSize(60, 120);
        }
    };
    EXPECT_EQ(logo.Run(), 0);
    // The command in progress runs from the centre with the pen raised, then 1, 2 and 3.
    EXPECT_DOUBLE_EQ(logo.X(), 30);
    // After the reset the centre is (30, 60). The command in progress moves 20, then commands 1 to
    // 3 add 10, 20 and 30. The pen command at 0 does not run again, so the pen stays raised and
    // the picture stays white.
    EXPECT_DOUBLE_EQ(logo.Y(), 60 - 20 - 10 - 20 - 30);
    EXPECT_FALSE(logo.PenDown());
    EXPECT_EQ(logo.BackBuffer().Width(), 60);
    EXPECT_EQ(BackPixel(logo, 30, 50), kWhite);
}

TEST(Logo, EmptyingTheProgrammeDuringADelayEndsTheRun) {
    RecordingHost host;
    TLogo logo;
    host.Watch(logo);
    logo.SetAnimation(true);
    logo.Programme() = MakeProgramme({{lcForward, 10}, {lcForward, 20}, {lcForward, 30}});
    // Emptying the list during the first move's pause lets that move finish at -10 and runs
    // nothing after it.
    host.OnDelay = [](TLogo& l, std::uint32_t) { l.Programme().Clear(); };
    EXPECT_EQ(logo.Run(), 0);
    EXPECT_EQ(host.Log.back(), "notify stopped");
    EXPECT_DOUBLE_EQ(logo.Y(), -10);
}

TEST(Logo, CallsFollowAProgrammeChangedDuringTheRun) {
    // The first call finds "a" at 0. During the turn at 4 the host puts in a list whose "a"
    // stands at 1 (a stale place, 0, would call forever), the name now spelled "A".
    const TLogoCommands before = MakeProgramme({{lcSub, 0, "a"},
                                                {lcForward, 1},
                                                {lcEndSub},
                                                {lcCall, 0, "a"},
                                                {lcRight, 0},
                                                {lcCall, 0, "a"}});
    // In the new list the first body named "a" stands at 1 and holds 10. The body at 6 holds 1000,
    // so reaching it would show that the second body was chosen.
    const TLogoCommands after = MakeProgramme({{lcForward, 0},
                                               {lcSub, 0, "a"},
                                               {lcForward, 10},
                                               {lcEndSub},
                                               {lcRight, 0},
                                               {lcCall, 0, "A"},
                                               {lcSub, 0, "a"},
                                               {lcForward, 1000},
                                               {lcEndSub}});
    const struct {
        const char* title;
        std::function<void(TLogoCommands&)> change;
    } cases[] = {
        {"assigned", [&](TLogoCommands& p) { p = after; }},
        {"copied in", [&](TLogoCommands& p) { p.Assign(after); }},
        {"emptied and filled again",
         [&](TLogoCommands& p) {
             p.Clear();
             for (int i = 0; i < after.Count(); ++i) {
                 const TLogoCommand& command = after.Items(i);
                 if (command.Command == lcSub || command.Command == lcCall)
                     p.AddNamed(command.Command, after.TextOf(command));
                 else
                     p.Add() = command;
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingHost host;
        TLogo logo;
        host.Watch(logo);
        logo.SetSize(100, 80);
        logo.SetAnimation(true);
        logo.SetSpeed(999);
        logo.Programme() = before;
        host.OnDelay = [&](TLogo& l, std::uint32_t) {
            // Changes the list once, in the pause of the turn at 4. The count test stops a second
            // change, because the new list is longer.
            if (l.CommandIndex() == 4 && l.Programme().Count() == before.Count())
                c.change(l.Programme());
        };
        EXPECT_EQ(logo.Run(), kLogoGoOn) << logo.LastAbortReason();
        // 1 from the first call plus 10 from the body found by name in the new list, 11 in all.
        // The call is at 5 in the new list, and the definition at 6 is passed over without
        // running.
        EXPECT_NEAR(logo.Y() - 40, -11, 1e-9);
    }
}

TEST(Logo, NamesOutsideTheListsTextsAbortTheRun) {
    // Only a list built by hand can hold them; the compiler never makes one.
    TLogoCommands programme;
    // The first entry keeps its default kind with Param 1. It moves the turtle up 1 before the
    // abort, as the last expectation shows.
    programme.Add().Param = 1;
    TLogoCommand& sub = programme.Add();
    sub.Command = lcSub;
    // The body and call here hold parameters that point at no text in the list, since they were
    // never added with AddNamed.
    sub.Param = -3;
    programme.Add().Command = lcEndSub;
    TLogoCommand& call = programme.Add();
    call.Command = lcCall;
    call.Param = 7;
    TLogo logo;
    logo.SetSize(20, 20);
    logo.SetProgramme(programme);
    // The run aborts with a reason but shows the host no run-time error.
    EXPECT_EQ(logo.Run(), kLogoAborted);
    EXPECT_FALSE(logo.LastAbortReason().empty());
    EXPECT_TRUE(logo.LastRunTimeError().empty());
    EXPECT_DOUBLE_EQ(logo.Y() - 10, -1);
}

TEST(Logo, ParentlessTurtleKeepsErrorsAndPaintsNothing) {
    // With no host nothing is painted, but the error text is still kept. A later run that ends
    // normally clears it.
    TLogo logo;
    logo.SetSize(10, 10);
    logo.SetAnimation(true);
    logo.SetSpeed(1000);
    logo.Programme() = MakeProgramme({{lcForward, 1}, {lcCall, 0, "нет"}});
    EXPECT_EQ(logo.Run(), 2);
    EXPECT_EQ(Cp1251ToUtf8(logo.LastRunTimeError()), "Не могу найти подпрограмму \"нет\".");
    logo.Programme() = MakeProgramme({{lcForward, 1}});
    EXPECT_EQ(logo.Run(), 0);
    EXPECT_TRUE(logo.LastRunTimeError().empty());
}

TEST(Logo, SelfCallingSubroutineEndsSilentlyWithBoundedStack) {
    TLogo logo;
    // The body calls itself without end. The run ends with result 1 and an abort reason but no
    // message, and the stack never grows beyond 2^24 entries.
    logo.Programme() =
        MakeProgramme({{lcSub, 0, "a"}, {lcCall, 0, "a"}, {lcEndSub}, {lcCall, 0, "a"}});
    EXPECT_EQ(logo.Run(), 1);
    EXPECT_TRUE(logo.LastRunTimeError().empty());
    EXPECT_FALSE(logo.LastAbortReason().empty());
    EXPECT_LE(logo.StackDepth(), std::size_t{1} << 24);
}

TEST(Logo, HugeValuesLeaveTheTurtleFinite) {
    TLogo logo;
    logo.SetSize(80, 60);
    // With scale 1000 and a pen 3 wide the trail is 3000 pixels wide. That covers the whole 80 by
    // 60 picture along the first move.
    logo.SetScaleFactor(1000);
    // The list includes extreme moves and turns, plus a loop that adds a thousand more of each.
    logo.Programme() = MakeProgramme({{lcPenDown},
                                      {lcForward, INT32_MAX},
                                      {lcRight, INT32_MAX},
                                      {lcBack, INT32_MIN},
                                      {lcLeft, INT32_MIN},
                                      {lcForward, INT32_MAX},
                                      {lcRepeat, 1000},
                                      {lcForward, INT32_MAX},
                                      {lcRight, 7},
                                      {lcEndRepeat}});
    EXPECT_EQ(logo.Run(), 0);
    EXPECT_TRUE(std::isfinite(logo.X()));
    EXPECT_TRUE(std::isfinite(logo.Y()));
    EXPECT_TRUE(std::isfinite(logo.Heading()));
    // The first move went straight up from the centre: 3000 pixels wide, the picture is black.
    EXPECT_EQ(BackPixel(logo, 40, 10), kBlack);
}

TEST(Logo, HeadingsAreExactWholeDegrees) {
    const struct {
        std::vector<Cmd> turns;
        int degrees;
    } cases[] = {
        {{{lcLeft, 90}}, 90},
        {{{lcRight, 90}}, 270},
        {{{lcLeft, 720}, {lcLeft, 45}}, 45},
        {{{lcRight, 361}}, 359},
        {{{lcRight, INT32_MAX}}, 360 - INT32_MAX % 360},
        {{{lcLeft, INT32_MIN}}, 360 - 2147483648LL % 360},
        {{{lcRight, INT32_MIN}}, 2147483648LL % 360},
    };
    for (const auto& c : cases) {
        TLogo logo;
        logo.Programme() = MakeProgramme(c.turns);
        logo.Run();
        EXPECT_EQ(logo.HeadingDegrees(), c.degrees);
        // Heading is in radians, converted from the whole degrees.
        EXPECT_DOUBLE_EQ(logo.Heading(), c.degrees * 3.14159265358979323846 / 180);
    }
}

TEST(Logo, ManyHalfTurnsKeepAZigzagOnOneVerticalLine) {
    // Every move of a zigzag lands exactly on the axis however many turns came before, so the
    // picture stays one line two pixels wide.
    TLogo logo;
    logo.SetSize(40, 100);
    logo.Pen().Width = 2;
    // Each of the 20000 passes moves up 40, turns 180, comes back and turns back, ending at the
    // start facing up. Right 270 then gives heading 90, and the last move goes 3 to the left.
    logo.Programme() = MakeProgramme({{lcPenDown},
                                      {lcRepeat, 20000},
                                      {lcForward, 40},
                                      {lcRight, 180},
                                      {lcForward, 40},
                                      {lcLeft, 180},
                                      {lcEndRepeat},
                                      {lcRight, 270},
                                      {lcForward, 3}});
    EXPECT_EQ(logo.Run(), 0);
    EXPECT_EQ(logo.TurtleX(), -3);
    EXPECT_EQ(logo.TurtleY(), 0);
    EXPECT_EQ(logo.HeadingDegrees(), 90);
    // The centre column is x 20 and the stroke of width 2 spans 19..21. Only pixels 19 and 20 are
    // covered, along rows between the centre, y 50, and the top of the move, y 10.
    for (int y = 11; y < 45; ++y) {
        EXPECT_EQ(BackPixel(logo, 19, y), kBlack) << y;
        EXPECT_EQ(BackPixel(logo, 20, y), kBlack) << y;
        EXPECT_EQ(BackPixel(logo, 18, y), kWhite) << y;
        EXPECT_EQ(BackPixel(logo, 21, y), kWhite) << y;
    }
}

TEST(Logo, SquareCornerOnA509By384Turtle) {
    TLogo logo;
    logo.SetSize(509, 384);
    logo.Pen().Width = 2;
    logo.Brush().Color = kColorSkyBlue;
    logo.Programme() =
        MakeProgramme({{lcPenDown}, {lcForward, 100}, {lcLeft, 90}, {lcForward, 100}});
    EXPECT_EQ(logo.Run(), 0);
    // The centre is (254.5, 192). The move up 100 reaches y 92, and after left 90 the move of 100
    // reaches x 154.5.
    EXPECT_NEAR(logo.X(), 154.5, 1e-9);
    EXPECT_NEAR(logo.Y(), 92, 1e-9);
    const std::uint32_t sky = Argb(kColorSkyBlue);
    // Vertical stroke x 253.5..255.5: pixel 254 fully covered, 252 and 256 untouched.
    EXPECT_EQ(BackPixel(logo, 254, 150), kBlack);
    EXPECT_EQ(BackPixel(logo, 252, 150), sky);
    EXPECT_EQ(BackPixel(logo, 256, 150), sky);
    EXPECT_EQ(BackPixel(logo, 254, 193), sky); // butt cap at the start
    // Horizontal stroke y 91..93.
    EXPECT_EQ(BackPixel(logo, 200, 91), kBlack);
    EXPECT_EQ(BackPixel(logo, 200, 92), kBlack);
    EXPECT_EQ(BackPixel(logo, 200, 90), sky);
    EXPECT_EQ(BackPixel(logo, 200, 93), sky);
    EXPECT_EQ(BackPixel(logo, 153, 92), sky); // butt cap at the end
}

TEST(Logo, TrailWidthIsPenWidthTimesScale) {
    const struct {
        int penWidth;
        double scale;
        int blackColumns;
    } cases[] = {{3, 1, 3}, {2, 1, 2}, {2, 2, 4}, {3, 25.0 / 3, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.penWidth);
        TLogo logo;
        logo.SetSize(61, 40); // centre x 30.5: every width above lands on whole pixels
        // Without antialiasing every pixel is either black or background, so the black columns can
        // be counted exactly. 25/3 × 3 gives 25.
        logo.SetAntialiasing(false);
        logo.Pen().Width = c.penWidth;
        logo.SetScaleFactor(c.scale);
        logo.Programme() = MakeProgramme({{lcPenDown}, {lcForward, 2}});
        logo.Run();
        int black = 0;
        for (int x = 0; x < 61; ++x)
            black += BackPixel(logo, x, 19) == kBlack;
        EXPECT_EQ(black, c.blackColumns);
        // The corner stays white, showing that the trail covers only part of the row.
        EXPECT_EQ(BackPixel(logo, 0, 0), kWhite);
    }
}

// The sprite, painted over a copy of the back buffer.
class SpriteTest : public ::testing::Test {
protected:
    // The target is a separate 60 by 60 ARGB32 surface that receives PaintTo, while the turtle's
    // back buffer is left alone.
    void SetUp() override {
        logo.SetSize(60, 60);
        logo.Pen().Width = 2;
        target = AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 60));
    }
    std::uint32_t Shown(int x, int y) { return Pixel(target.get(), x, y); }

    TLogo logo;
    CairoSurfacePtr target;
    // The colour that the expectations below find wherever the sprite covers.
    const std::uint32_t green = Argb(kColorGreen);
};

TEST_F(SpriteTest, HeadingUpHeadAboveTheBody) {
    // Back 25 and forward 25 leave the turtle at the centre facing up, with a trail below it.
    logo.Programme() = MakeProgramme({{lcPenDown}, {lcBack, 25}, {lcForward, 25}});
    logo.Run();
    logo.PaintTo(target.get());
    EXPECT_EQ(Shown(30, 30), green);            // body
    EXPECT_EQ(Shown(30, 20), green);            // head, 10 pixels ahead
    EXPECT_EQ(Shown(30, 15), kWhite);           // nothing beyond it
    EXPECT_EQ(Shown(40, 30), kWhite);           // nothing level with the body
    EXPECT_EQ(Shown(30, 50), kBlack);           // the trail behind
    EXPECT_EQ(BackPixel(logo, 30, 30), kBlack); // the sprite never enters the back buffer
    // The line state of the context is the turtle's again afterwards.
    TCairoContext context(target.get());
    // Drawing the sprite alone onto a fresh context must leave the turtle's line width and pen
    // colour in place.
    logo.DrawLogo(context, 30, 30);
    EXPECT_EQ(cairo_get_line_width(context.Handle()), 2.0);
    EXPECT_EQ(context.PenColor, kColorBlack);
}

TEST_F(SpriteTest, TurnsWithTheHeading) {
    // Right 90 turns the turtle to face right, with the pen raised, so only the sprite appears.
    logo.Programme() = MakeProgramme({{lcRight, 90}});
    logo.Run();
    logo.PaintTo(target.get());
    EXPECT_EQ(Shown(30, 30), green);
    EXPECT_EQ(Shown(40, 30), green); // head to the right
    EXPECT_EQ(Shown(30, 18), kWhite);
}

TEST_F(SpriteTest, HiddenSpriteShowsTheBackBufferOnly) {
    logo.SetShowLogo(false);
    logo.Programme() = MakeProgramme({{lcPenDown}, {lcForward, 10}});
    logo.Run();
    logo.PaintTo(target.get());
    // With the sprite hidden, every shown pixel equals the back buffer.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(Shown(x, y), BackPixel(logo, x, y)) << x << "," << y;
}

TEST_F(SpriteTest, PaintsNeverAccumulateSprites) {
    // The first paint shows the sprite at the centre. After the move up 20, the second paint is
    // built again from the back buffer, so the old sprite does not remain.
    logo.Reset();
    logo.PaintTo(target.get());
    logo.Programme() = MakeProgramme({{lcForward, 20}});
    logo.Run();
    logo.PaintTo(target.get());
    std::vector<unsigned char> raw(60 * 60 * 4);
    // The overload that writes into caller memory, given width, height and row stride, must
    // produce the same pixels as the surface paint.
    logo.PaintTo(raw.data(), 60, 60, 60 * 4);
    EXPECT_EQ(Shown(30, 30), kWhite); // the earlier sprite is gone
    EXPECT_EQ(Shown(30, 10), green);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(reinterpret_cast<std::uint32_t*>(raw.data())[y * 60 + x], Shown(x, y));
}

} // namespace
} // namespace kvirta
