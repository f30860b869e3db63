// The turtle on the screen: a widget that shows the turtle machine's picture and hosts its
// runs (painting, event pumping, the animation pause and run-time error messages).
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>

#include "LogoMachine.h"

class QEventLoop;

namespace kvirta {

/// The turtle control: a widget over a TLogo. A paint shows the back buffer with exactly one
/// sprite on top; every resize resets the turtle (the picture is lost).
class TLogoView : public QWidget, public ILogoHost {
    Q_OBJECT

public:
    /// The drawing's background: sky blue, RGB 166, 202, 240.
    static constexpr TColor kBackground = clSkyBlue;
    /// Width of the trail in pixels.
    static constexpr int kPenWidth = 2;

    /// Creates the turtle with the window's colours: sky-blue background, black trail 2 pixels
    /// wide, scale 1. Animation, speed and the sprite keep the turtle's own defaults.
    explicit TLogoView(QWidget* parent = nullptr);
    ~TLogoView() override;

    TLogo& Logo() { return logo_; }
    const TLogo& Logo() const { return logo_; }

    /// Ends an animation pause in progress at once (the window is closing).
    void AbortDelay();
    /// True while a run waits in an animation pause.
    bool InDelay() const { return delayLoop_ != nullptr; }

    /// The frame a paint shows now: back buffer and sprite, at the widget's size.
    QImage Frame();

    QSize sizeHint() const override;

    // The turtle's host.
    void PaintNow(TLogo& logo) override;
    void ProcessEvents(TLogo& logo) override;
    void Delay(TLogo& logo, std::uint32_t ms) override;
    void ShowRunTimeError(TLogo& logo, const std::string& messageCp1251) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RenderFrame();

    TLogo logo_;
    QImage frame_;                    // reused between paints while the size stays
    QEventLoop* delayLoop_ = nullptr; // the pause in progress, if any
};

} // namespace kvirta
