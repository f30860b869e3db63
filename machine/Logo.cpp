// The turtle machine: runs a command list, draws the trail into the back buffer and the
// sprite over a copy of it.
#include "Logo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <thread>
#include <utility>

#include "Cp1251.h"

namespace kvirta {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Deeper than any programme without recursion can reach; the calls of a subroutine that
// calls itself (there are no conditions, so it never returns) end the run here instead of
// exhausting the memory.

// A sprite centred farther out than this is off every surface the turtle draws on.
constexpr double kMaxSpriteOffset = 1 << 21;

// Run-time error messages (Windows-1251).
const std::string& SubroutineNotFoundText() {
    static const std::string text = Utf8ToCp1251("Не могу найти подпрограмму ");
    return text;
}

const std::string& EmptyStackText() {
    static const std::string text = Utf8ToCp1251(
        "Стек пустой. Возможно вызвана команда \"конец пп\" или \"конец цикла\" за пределами "
        "подпрограммы или цикла. (");
    return text;
}

// Sine and cosine of a whole number of degrees in 0..359: exact for the multiples of 90, so
// that moves along the axes stay on the axes however many turns came before.
void SinCosDegrees(int degrees, double& sine, double& cosine) {
    switch (degrees) {
    case 0:
        sine = 0;
        cosine = 1;
        return;
    case 90:
        sine = 1;
        cosine = 0;
        return;
    case 180:
        sine = 0;
        cosine = -1;
        return;
    case 270:
        sine = -1;
        cosine = 0;
        return;
    default: {
        const double radians = degrees * kPi / 180;
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
    }
}

} // namespace

void MakePoint(TRealPoint& point, double x, double y) {
    point.X = x;
    point.Y = y;
}

void RotatePoint(const TRealPoint& source, TRealPoint& dest, double angleDeg, double dx,
                 double dy) {
    const double a = 4 * std::atan(1.0) * angleDeg / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const TRealPoint from = source; // source and dest may be the same point
    dest.X = c * from.X - s * from.Y + dx;
    dest.Y = s * from.X + c * from.Y + dy;
}

// --- TLogo: properties ---

TLogo::TLogo(ILogoHost* host) : host_(host) {
    pen_.Width = static_cast<int>(scaleFactor_ * 3.0);
}

TLogo::~TLogo() = default;

void TLogo::SetProgramme(const TLogoCommands& programme) {
    programme_.Assign(programme);
    DoNotify();
}

void TLogo::SetProgramme(TLogoCommands&& programme) {
    programme_ = std::move(programme);
    DoNotify();
}

void TLogo::SetSpeed(int value) {
    speed_ = value;
    DoNotify();
}

void TLogo::SetShowLogo(bool value) {
    showLogo_ = value;
    DoNotify();
}

void TLogo::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    Reset();
}

void TLogo::DoNotify() {
    Notify();
}

// --- TLogo: running ---

void TLogo::Reset() {
    flow_.Index = 0;
    tx_ = 0;
    ty_ = 0;
    headingDeg_ = 0;
    view_ = TrailView{scaleFactor_, width_ / 2.0, height_ / 2.0};
    trail_.Clear();
    ++resets_;
    penRgb_ = ColorToRGB(pen_.Color) & 0xFFFFFF;
    ClearPicture();
    penDown_ = false;
}

void TLogo::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    view_.OffsetX = width_ / 2.0;
    view_.OffsetY = height_ / 2.0;
    ClearPicture();
    TrailRenderOptions options;
    options.Antialias = antialiasing_;
    DrawTrail(backBuffer_.Context().Handle(), trail_, view_, options);
}

void TLogo::ClearPicture() {
    backBuffer_.SetWidth(width_);
    backBuffer_.SetHeight(height_);
    TCairoContext& context = backBuffer_.Context();
    context.BrushColor = brush_.Color;
    context.FillRect(0, 0, width_, height_);
    context.PenColor = pen_.Color;
    context.SetLineWidth(DeviceLineWidth(pen_.Width, view_.Scale, antialiasing_));
}

std::uint8_t TLogo::Run() {
    Reset();
    stopped_ = false;
    lastRunTimeError_.clear();
    lastAbortReason_.clear();
    Notify();
    std::uint8_t result = kLogoGoOn;
    for (;;) {
        result = kLogoGoOn;
        if (programme_.Empty())
            break;
        // A list changed while the run waited, or a jump through a stack entry of a list that
        // does not pair its commands, can leave the index outside the list.
        if (flow_.Index < 0 || flow_.Index >= programme_.Count()) {
            lastAbortReason_ =
                "command index " + std::to_string(flow_.Index) + " is outside the programme";
            result = kLogoAborted;
            break;
        }
        // A copy: the notification may let the host change the list under the command.
        const TLogoCommand command = std::as_const(programme_).Items(flow_.Index);
        result = ExecuteCommand(command);
        flow_.Index = static_cast<int>(static_cast<std::uint32_t>(flow_.Index) + 1u);
        if (result != kLogoGoOn || flow_.Index == programme_.Count() || stopped_)
            break;
    }
    Paint();
    Stop();
    return result;
}

void TLogo::Stop() {
    stopped_ = true;
    Notify();
}

std::uint8_t TLogo::ExecuteCommand(const TLogoCommand& command) {
    NotifyCommand();
    try {
        switch (command.Command) {
        case lcForward:
            Move(command.Param);
            return kLogoGoOn;
        case lcBack:
            Move(-static_cast<double>(command.Param));
            return kLogoGoOn;
        case lcLeft:
            Turn(command.Param);
            return kLogoGoOn;
        case lcRight:
            Turn(-static_cast<std::int64_t>(command.Param));
            return kLogoGoOn;
        case lcRepeat:
        case lcSub:
        case lcEndRepeat:
        case lcEndSub:
        case lcCall:
            return RunFlow(command);
        case lcPenUp:
            SetPenDown(false);
            return kLogoGoOn;
        case lcPenDown:
            SetPenDown(true);
            return kLogoGoOn;
        case lcForwardBy:
            Move(programme_.Distance(command.Param));
            return kLogoGoOn;
        case lcBackBy:
            Move(-programme_.Distance(command.Param));
            return kLogoGoOn;
        case lcMoveBy: {
            const TLogoVector by = programme_.Vector(command.Param);
            MoveTo(tx_ + by.X, ty_ + by.Y);
            return kLogoGoOn;
        }
        case lcMoveTo: {
            const TLogoVector to = programme_.Vector(command.Param);
            MoveTo(to.X, to.Y);
            return kLogoGoOn;
        }
        }
        lastAbortReason_ = "unknown command kind " + std::to_string(command.Command);
        return kLogoAborted;
    } catch (const ELogoRunTimeError& error) {
        lastRunTimeError_ = error.what();
        if (host_)
            host_->ShowRunTimeError(*this, lastRunTimeError_);
        return kLogoFailed;
    } catch (const std::exception& error) {
        lastAbortReason_ = error.what();
        return kLogoAborted;
    } catch (...) {
        lastAbortReason_ = "unknown failure";
        return kLogoAborted;
    }
}

void TLogo::Move(double distance) {
    double sine = 0;
    double cosine = 1;
    SinCosDegrees(headingDeg_, sine, cosine);
    MoveTo(tx_ - distance * sine, ty_ + distance * cosine);
}

void TLogo::MoveTo(double x, double y) {
    if (penDown_) {
        TCairoContext& context = backBuffer_.Context();
        context.SetAntialias(antialiasing_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        context.UsePen();
        StrokeDeviceSegment(context.Handle(), 0, 0, backBuffer_.Width(), backBuffer_.Height(),
                            view_.DeviceX(tx_), view_.DeviceY(ty_), view_.DeviceX(x),
                            view_.DeviceY(y));
        if (keepTrail_)
            trail_.Add(tx_, ty_, x, y, penRgb_, static_cast<float>(pen_.Width));
    }
    tx_ = x;
    ty_ = y;
    Pace();
}

void TLogo::Turn(std::int64_t angleDeg) {
    headingDeg_ = static_cast<int>(((headingDeg_ + angleDeg % 360) % 360 + 360) % 360);
    Pace();
}

double TLogo::Heading() const {
    return headingDeg_ * kPi / 180;
}

std::uint8_t TLogo::RunFlow(const TLogoCommand& command) {
    if (command.Command == lcCall)
        programme_.Text(command.Param); // throws for a name outside the table
    const int at = flow_.Index;
    switch (flow_.Run(programme_, command)) {
    case CommandFlow::Result::Done:
        return kLogoGoOn;
    case CommandFlow::Result::NoEnd:
        return kLogoFailed;
    case CommandFlow::Result::TooDeep:
        throw std::length_error("the return stack is full: subroutine calls nested too deeply");
    case CommandFlow::Result::NotDeclared:
        throw ELogoRunTimeError(SubroutineNotFoundText() + '"' + programme_.Text(command.Param) +
                                "\".");
    case CommandFlow::Result::EmptyStack:
        throw ELogoRunTimeError(EmptyStackText() + CommandToStr(programme_, at) + ")");
    }
    return kLogoAborted;
}

void TLogo::Pace() {
    if (!animation_)
        return;
    Paint();
    // Speed belongs to 0..1000; a value outside waits as its nearest end does, never longer
    // than a second.
    Delay(1000u - static_cast<std::uint32_t>(std::clamp(speed_, 0, 1000)));
}

void TLogo::Delay(std::uint32_t milliseconds) {
    if (milliseconds == 0)
        return;
    if (host_)
        host_->Delay(*this, milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// --- TLogo: painting ---

void TLogo::Paint() {
    if (host_)
        host_->PaintNow(*this);
}

void TLogo::PaintTo(cairo_surface_t* destination) {
    backBuffer_.Draw(destination, 0, 0, 0, 0);
    {
        TCairoContext context(destination);
        DrawLogo(context, X(), Y());
    }
    cairo_surface_flush(destination);
}

void TLogo::PaintTo(unsigned char* data, int width, int height, int stride) {
    CairoSurfacePtr surface = AdoptCairoSurface(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    PaintTo(surface.get());
}

void TLogo::DrawLogo(TCairoContext& context, double x, double y) {
    if (!showLogo_)
        return;
    if (!(std::fabs(x) < kMaxSpriteOffset && std::fabs(y) < kMaxSpriteOffset))
        return;
    const double d = headingDeg_;
    context.SetAntialias(antialiasing_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    context.SetLineWidth(3.0);
    context.PenColor = kColorGreen;
    context.PenAlpha = 1.0;

    // Legs: 60 degrees right and left of the heading, then 120 degrees right and left. Only
    // the first is drawn at exact coordinates; the others snap to whole pixels.
    const double legAngles[] = {60 - d, -d - 60, 120 - d, -d - 120};
    TRealPoint leg;
    MakePoint(leg, 0, -13);
    for (int i = 0; i < 4; ++i) {
        TRealPoint end;
        RotatePoint(leg, end, legAngles[i], 0, 0);
        end.X += x;
        end.Y += y;
        if (i == 0) {
            context.MoveTo(x, y);
            context.LineTo(end.X, end.Y);
        } else {
            context.MoveTo(std::trunc(x), std::trunc(y));
            context.LineTo(std::trunc(end.X), std::trunc(end.Y));
        }
    }
    context.BrushColor = kColorGreen;

    // Body and head are filled with the source the last leg left: opaque green.
    cairo_t* handle = context.Handle();
    context.MoveTo(x, y);
    cairo_arc(handle, x, y, 8.0, 0, 2 * kPi);
    cairo_fill(handle);
    TRealPoint head;
    MakePoint(head, 0, -10);
    RotatePoint(head, head, -d, 0, 0);
    cairo_arc(handle, head.X + x, head.Y + y, 3.0, 0, 2 * kPi);
    cairo_fill(handle);

    context.SetLineWidth(pen_.Width);
    context.PenColor = pen_.Color;
}

// --- HeadlessLogoHost ---

HeadlessLogoHost::HeadlessLogoHost(std::ostream& errors) : errors_(errors) {}

void HeadlessLogoHost::SetTimeout(std::optional<double> seconds) {
    timedOut_ = false;
    if (seconds)
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(*seconds));
    else
        deadline_.reset();
}

void HeadlessLogoHost::CheckTimeout(TLogo& logo) {
    if (deadline_ && !logo.Stopped() && std::chrono::steady_clock::now() >= *deadline_) {
        timedOut_ = true;
        logo.Stop();
    }
}

void HeadlessLogoHost::Delay(TLogo& logo, std::uint32_t ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (deadline_)
        until = std::min(until, *deadline_);
    std::this_thread::sleep_until(until);
    CheckTimeout(logo);
}

void HeadlessLogoHost::ShowRunTimeError(TLogo&, const std::string& messageCp1251) {
    errors_ << Cp1251ToUtf8(messageCp1251) << '\n';
    errors_.flush();
}

} // namespace kvirta
