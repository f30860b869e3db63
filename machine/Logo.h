// The turtle machine: the execution engine and the off-screen turtle that draws into its
// back buffer. The window that shows the turtle wraps this class; it needs no toolkit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CairoLayer.h"
#include "CommandWalker.h"
#include "LogoCommands.h"
#include "LogoTrail.h"

namespace kvirta {

/// A point of the plane in doubles.
struct TRealPoint {
    double X = 0;
    double Y = 0;
};

/// Fills `point` with (x, y).
void MakePoint(TRealPoint& point, double x, double y);

/// Rotates `source` by `angleDeg` degrees (clockwise on the screen, y downward) about the
/// origin and moves it by (dx, dy).
void RotatePoint(const TRealPoint& source, TRealPoint& dest, double angleDeg, double dx, double dy);

/// A run-time error of the turtle machine; the message is Windows-1251 text.
class ELogoRunTimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The turtle's line: colour and width (the trail is Width x ScaleFactor wide).
struct LogoPen {
    RgbColor Color = kColorBlack;
    int Width = 3;
};

/// The turtle's background.
struct LogoBrush {
    RgbColor Color = kColorWhite;
};

class TLogo;

/// What the engine needs from whoever shows the turtle.
class ILogoHost {
public:
    virtual ~ILogoHost() = default;
    /// Synchronous paint: the back buffer, then the sprite, on the screen before returning.
    virtual void PaintNow(TLogo& logo) = 0;
    /// The animation pause: waits `ms` milliseconds while letting events run, without keeping
    /// a processor busy.
    virtual void Delay(TLogo& logo, std::uint32_t ms) = 0;
    /// Shows a run-time error to the user (message in Windows-1251).
    virtual void ShowRunTimeError(TLogo& logo, const std::string& messageCp1251) = 0;
};

/// Result codes of a command and of a run.
enum : std::uint8_t {
    kLogoGoOn = 0,    ///< go on; for a run: ended normally or by Stop
    kLogoAborted = 1, ///< aborted without a message
    kLogoFailed = 2,  ///< aborted by a run-time error, or a subroutine body without its end
};

/// The turtle: runs a command list and draws the trail into its back buffer. Without a host
/// it is an off-screen renderer: painting does nothing and errors are only kept.
class TLogo {
public:
    explicit TLogo(ILogoHost* host = nullptr);
    virtual ~TLogo();
    TLogo(const TLogo&) = delete;
    TLogo& operator=(const TLogo&) = delete;

    ILogoHost* Host() const { return host_; }
    void SetHost(ILogoHost* host) { host_ = host; }

    // Properties.
    /// The owned programme. Changing it through this reference does not notify. Calls find
    /// their subroutine through a table of names made again whenever commands are added or
    /// removed or the list is replaced (also during a run); a single command edited through
    /// Items in place is not seen by that table.
    TLogoCommands& Programme() { return programme_; }
    const TLogoCommands& Programme() const { return programme_; }
    /// Copies `programme` into the owned list, then DoNotify.
    void SetProgramme(const TLogoCommands& programme);
    /// Takes `programme` over (it is left empty), then DoNotify.
    void SetProgramme(TLogoCommands&& programme);
    bool Animation() const { return animation_; }
    void SetAnimation(bool value) { animation_ = value; }
    /// 0..1000; an animated step waits 1000 - Speed milliseconds.
    int Speed() const { return speed_; }
    /// Stores the value, then DoNotify.
    void SetSpeed(int value);
    bool ShowLogo() const { return showLogo_; }
    /// Stores the value, then DoNotify; does not repaint.
    void SetShowLogo(bool value);
    /// Trail colour and width, taken by the next Reset.
    LogoPen& Pen() { return pen_; }
    const LogoPen& Pen() const { return pen_; }
    /// Background colour, filled by the next Reset.
    LogoBrush& Brush() { return brush_; }
    const LogoBrush& Brush() const { return brush_; }
    /// Multiplies move distances and the trail width.
    double ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(double value) { scaleFactor_ = value; }
    /// Gray antialiasing for the trail and the sprite when true, none when false.
    bool Antialiasing() const { return antialiasing_; }
    void SetAntialiasing(bool value) { antialiasing_ = value; }
    /// The picture: background and trail, never the sprite.
    TCairoBitmap& BackBuffer() { return backBuffer_; }
    const TCairoBitmap& BackBuffer() const { return backBuffer_; }

    /// The turtle's size in pixels (0 x 0 until set).
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// A resize: stores the size, then Reset (the picture and the trail are lost).
    void SetSize(int width, int height);
    /// A resize that keeps everything else: the run (if one is going on) continues, the start
    /// point moves to the centre of the new size, and the back buffer is drawn again from the
    /// trail (only its beginning when the trail is Truncated()).
    void Resize(int width, int height);

    /// Every segment drawn since the last Reset, in turtle coordinates (see LogoTrail.h).
    const LogoTrail& Trail() const { return trail_; }
    /// The transform of the live picture: start point at the centre of the back buffer at the
    /// last Reset or Resize, Scale = ScaleFactor. DrawTrail(cr, Trail(), View()) onto an image
    /// of the back buffer's size repeats its pixels.
    TrailView View() const { return view_; }
    /// Most segments the trail keeps (LogoTrail::kMaxSegments unless lowered).
    void SetTrailLimit(std::size_t segments) { trail_.SetMaxSegments(segments); }
    /// How many times Reset has run: a view that drew the trail's first segments tells by this
    /// whether they are still the same segments.
    std::uint64_t Resets() const { return resets_; }
    /// Whether runs record the trail (default true). Turning it off does not clear it.
    void SetKeepTrail(bool value) { keepTrail_ = value; }

    // Running.
    /// The start state: turtle at the centre heading up with the pen raised, the picture
    /// cleared to the background, the trail emptied. Does not repaint.
    void Reset();
    /// Reset, then executes Programme from its first command; returns the result code.
    std::uint8_t Run();
    /// Ends a run after the command in progress; notifies.
    void Stop();

    // Run state, read by the host.
    bool Stopped() const { return stopped_; }
    int CommandIndex() const { return flow_.Index; }
    /// Position in pixels of the back buffer (View() applied to TurtleX, TurtleY).
    double X() const { return view_.DeviceX(tx_); }
    double Y() const { return view_.DeviceY(ty_); }
    /// Position in turtle coordinates: origin at the start point, Y up, one unit per step.
    double TurtleX() const { return tx_; }
    double TurtleY() const { return ty_; }
    /// Heading in whole degrees, 0..359: 0 points up, angles grow to the left (counter-
    /// clockwise). Turns are exact: the heading is kept reduced modulo 360.
    int HeadingDegrees() const { return headingDeg_; }
    /// The same heading in radians, 0 <= Heading() < 2 pi.
    double Heading() const;
    bool PenDown() const { return penDown_; }
    int LoopCounter() const { return flow_.LoopCounter; }
    std::size_t StackDepth() const { return flow_.Stack.size(); }
    /// The message (Windows-1251) of the last run-time error of the last run; empty if none.
    const std::string& LastRunTimeError() const { return lastRunTimeError_; }
    /// Why the last run was aborted without a message (an unexpected failure); empty if not.
    const std::string& LastAbortReason() const { return lastAbortReason_; }

    /// Called at the start of a run, before each command, in every Stop and when Programme,
    /// ShowLogo or Speed is written.
    std::function<void(TLogo&)> OnNotify;
    /// Lets the next `count` notifications before a command pass without calling OnNotify, for
    /// a host that only needs to look now and then; the notifications at the start of a run,
    /// at every Stop and for a setting written still come. Run and Stop end the stretch.
    void SkipCommandNotifications(int count) { skippedNotifications_ = count; }
    /// The command whose notification was skipped last; -1 when none was since the last
    /// notification that came.
    int SkippedCommandIndex() const { return skippedIndex_; }

    // Painting.
    /// Draws the sprite centred on (x, y) on the context, with the current heading.
    virtual void DrawLogo(TCairoContext& context, double x, double y);
    /// Calls OnNotify if it is set.
    virtual void DoNotify();
    /// The engine's synchronous paint; the host's PaintNow, nothing without a host.
    void Paint();
    /// What a paint shows: the back buffer copied onto the destination's top-left corner,
    /// then exactly one sprite at the turtle's position drawn over the copy.
    void PaintTo(cairo_surface_t* destination);
    /// As above, onto raw 32-bit premultiplied ARGB pixels.
    void PaintTo(unsigned char* data, int width, int height, int stride);

private:
    std::uint8_t ExecuteCommand(const TLogoCommand& command);
    void Move(double distance); // steps before scaling; a double, so that -Param never overflows
    void MoveTo(double x, double y); // to a point in steps, X to the right and Y up
    void Turn(std::int64_t angleDeg);
    void ClearPicture();
    void SetPenDown(bool value) { penDown_ = value; }
    // Runs a command of flow (loops, declarations, ends, calls); throws the run's errors.
    std::uint8_t RunFlow(const TLogoCommand& command);
    void Pace();
    void Delay(std::uint32_t milliseconds);
    void Notify() {
        skippedNotifications_ = 0;
        if (OnNotify)
            OnNotify(*this);
        skippedIndex_ = -1;
    }
    // The notification before a command, unless the host has asked to skip it.
    void NotifyCommand() {
        if (skippedNotifications_ > 0) {
            --skippedNotifications_;
            skippedIndex_ = flow_.Index;
            return;
        }
        Notify();
    }

    ILogoHost* host_ = nullptr;

    TLogoCommands programme_;
    bool animation_ = false;
    int speed_ = 500;
    bool showLogo_ = true;
    LogoPen pen_;
    LogoBrush brush_;
    double scaleFactor_ = 1.0;
    bool antialiasing_ = true;
    TCairoBitmap backBuffer_;
    int width_ = 0;
    int height_ = 0;

    TrailView view_;
    LogoTrail trail_;
    std::uint64_t resets_ = 0;
    bool keepTrail_ = true;
    RgbColor penRgb_ = kColorBlack; // the pen's colour at the last Reset, resolved
    double tx_ = 0;
    double ty_ = 0;
    int headingDeg_ = 0;
    bool penDown_ = false;
    // The command index, the loop counter and the stack.
    CommandFlow flow_;
    int skippedNotifications_ = 0;
    int skippedIndex_ = -1;
    bool stopped_ = true;
    std::string lastRunTimeError_;
    std::string lastAbortReason_;
};

/// The host of a turtle run from the command line: nothing to show, errors go to a stream in
/// UTF-8, and a run is stopped once its time is up (checked whenever events would run).
class HeadlessLogoHost : public ILogoHost {
public:
    explicit HeadlessLogoHost(std::ostream& errors);
    /// Stop runs that go on past `seconds` from now; nothing stops them without a limit.
    void SetTimeout(std::optional<double> seconds);
    bool TimedOut() const { return timedOut_; }

    void PaintNow(TLogo&) override {}
    /// Stops the run once its time is up; called from the turtle's notification.
    void CheckTimeout(TLogo& logo);
    void Delay(TLogo& logo, std::uint32_t ms) override;
    void ShowRunTimeError(TLogo& logo, const std::string& messageCp1251) override;

private:
    std::ostream& errors_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool timedOut_ = false;
};

} // namespace kvirta
