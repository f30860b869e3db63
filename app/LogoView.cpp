// The turtle on the screen: painting, resizing and the host side of a run.
#include "LogoView.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include "Cp1251.h"
#include "DiagnosticTexts.h"

namespace kvirta {

namespace {

TColor FromQColor(const QColor& colour) {
    return static_cast<TColor>(colour.red()) | static_cast<TColor>(colour.green()) << 8 |
           static_cast<TColor>(colour.blue()) << 16;
}

QColor ToQColor(TColor colour) {
    const TColor rgb = ColorToRGB(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The palette role that stands for a system colour index of the classic desktop.
QPalette::ColorRole RoleOfSystemColour(unsigned index) {
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 6:  // window frame
    case 21: // dark 3D shadow
        return QPalette::Shadow;
    case 7: // menu text
    case 9: // caption text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 13: // selection
        return QPalette::Highlight;
    case 14: // selected text
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 22: // 3D light
        return QPalette::Midlight;
    case 23: // tool tip text
        return QPalette::ToolTipText;
    case 24: // tool tip background
        return QPalette::ToolTipBase;
    case 15: // button face
        return QPalette::Button;
    default:
        return QPalette::Window;
    }
}

// Resolves system colours from the palette of the turtle on the screen.
void InstallPaletteColours(QWidget* view) {
    QPointer<QWidget> guard(view);
    SetColorResolver([guard](TColor colour) {
        const QPalette palette = guard ? guard->palette() : QApplication::palette();
        return FromQColor(palette.color(RoleOfSystemColour(colour & 0xFF)));
    });
}

} // namespace

TLogoView::TLogoView(QWidget* parent) : QWidget(parent), logo_(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallPaletteColours(this);
    logo_.Brush().Color = kBackground;
    logo_.Pen().Width = kPenWidth;
    logo_.SetScaleFactor(1.0);
    logo_.SetDoubleBuffered(true);
}

TLogoView::~TLogoView() {
    logo_.OnNotify = nullptr;
    logo_.SetHost(nullptr);
}

QSize TLogoView::sizeHint() const {
    return QSize(509, 384);
}

void TLogoView::RenderFrame() {
    if (frame_.size() != size())
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (frame_.isNull())
        return;
    if (logo_.Width() < width() || logo_.Height() < height())
        frame_.fill(ToQColor(logo_.Brush().Color));
    logo_.PaintTo(frame_.bits(), frame_.width(), frame_.height(),
                  static_cast<int>(frame_.bytesPerLine()));
}

QImage TLogoView::Frame() {
    RenderFrame();
    return frame_;
}

void TLogoView::paintEvent(QPaintEvent* event) {
    RenderFrame();
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(event->rect(), ToQColor(logo_.Brush().Color));
        return;
    }
    painter.drawImage(event->rect(), frame_, event->rect());
}

void TLogoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    logo_.SetSize(width(), height());
}

void TLogoView::PaintNow(TLogo&) {
    repaint();
}

void TLogoView::ProcessEvents(TLogo&) {
    QCoreApplication::processEvents();
}

void TLogoView::Delay(TLogo&, std::uint32_t ms) {
    if (ms == 0 || delayLoop_)
        return;
    // Sleeps in an event loop until the deadline; events (Stop, resizing, closing) are
    // handled meanwhile and closing the window ends the pause at once.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    delayLoop_ = &loop;
    deadline.start(static_cast<int>(std::min<std::uint32_t>(ms, 1000000)));
    loop.exec();
    delayLoop_ = nullptr;
}

void TLogoView::AbortDelay() {
    if (delayLoop_)
        delayLoop_->quit();
}

void TLogoView::ShowRunTimeError(TLogo&, const std::string& messageCp1251) {
    QMessageBox::critical(window(), QCoreApplication::applicationName(),
                          DisplayedDiagnostic(QString::fromStdString(Cp1251ToUtf8(messageCp1251))));
}

} // namespace kvirta
