// Tests of the turtle on the screen, offscreen: what a paint shows, the sprite switch,
// resizing, painting before each animation pause, the pause itself and run-time errors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "Cp1251.h"
#include "LogoView.h"
#include "TestApplication.h"

namespace kvirta {
namespace {

const QRgb kSky = qRgb(166, 202, 240);
const QRgb kSpriteGreen = qRgb(0, 128, 0);

// A turtle view that counts its paints and records how many had happened at each pause.
class TCountingView : public TLogoView {
public:
    int Paints = 0;
    std::vector<int> PaintsAtDelay;

    void Delay(TLogo& logo, std::uint32_t ms) override {
        PaintsAtDelay.push_back(Paints);
        TLogoView::Delay(logo, ms);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        ++Paints;
        TLogoView::paintEvent(event);
    }
};

TLogoCommands Commands(std::initializer_list<std::pair<TLogoCommandType, int>> list) {
    TLogoCommands commands;
    for (const auto& [type, param] : list) {
        TLogoCommand& command = commands.Add();
        command.Command = type;
        command.Param = param;
    }
    return commands;
}

QImage BackBufferImage(TLogo& logo) {
    TCairoBitmap& buffer = logo.BackBuffer();
    cairo_surface_flush(buffer.Surface());
    return QImage(buffer.Data(), buffer.Width(), buffer.Height(), buffer.Stride(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

// Makes sure the application object exists before the fixture's widgets.
struct WithApplication {
    WithApplication() { App(); }
};

class LogoViewTest : public ::testing::Test, WithApplication {
protected:
    void SetUp() override {
        view_.resize(60, 50);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    TCountingView view_;
};

TEST_F(LogoViewTest, APaintShowsTheBackBufferWithExactlyOneSprite) {
    TLogo& logo = view_.Logo();
    ASSERT_EQ(logo.Width(), 60);
    ASSERT_EQ(logo.Height(), 50);
    // The sprite never enters the back buffer.
    const QImage buffer = BackBufferImage(logo);
    EXPECT_EQ(buffer.pixel(30, 25), kSky);

    const QImage first = view_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first.pixel(30, 25), kSpriteGreen);
    EXPECT_EQ(first.pixel(1, 1), kSky);
    EXPECT_EQ(first.pixel(58, 48), kSky);
    // Repeated paints draw the sprite over a fresh copy each time: nothing accumulates.
    for (int i = 0; i < 3; ++i)
        view_.repaint();
    const QImage again = view_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(again, first);
    EXPECT_EQ(view_.Frame().convertToFormat(QImage::Format_RGB32), first);
}

TEST_F(LogoViewTest, WithShowLogoOffAPaintShowsTheBackBufferOnly) {
    TLogo& logo = view_.Logo();
    int notifications = 0;
    logo.OnNotify = [&](TLogo&) { ++notifications; };
    const int paints = view_.Paints;
    logo.SetShowLogo(false);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(view_.Paints, paints); // writing ShowLogo does not repaint
    const QImage frame = view_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(frame, BackBufferImage(logo).convertToFormat(QImage::Format_RGB32));
    logo.OnNotify = nullptr;
}

TEST_F(LogoViewTest, EveryResizeResetsTheTurtle) {
    TLogo& logo = view_.Logo();
    logo.SetProgramme(Commands({{lcPenDown, 0}, {lcLeft, 30}, {lcForward, 20}}));
    logo.Run();
    QImage drawn = BackBufferImage(logo);
    QImage blank = drawn.copy();
    blank.fill(kSky);
    ASSERT_NE(drawn, blank);
    for (const QSize size : {QSize(40, 30), QSize(41, 31), QSize(80, 70)}) {
        logo.Run();
        view_.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(logo.Width(), size.width());
        EXPECT_EQ(logo.Height(), size.height());
        EXPECT_EQ(logo.X(), size.width() / 2.0);
        EXPECT_EQ(logo.Y(), size.height() / 2.0);
        EXPECT_EQ(logo.Heading(), 0.0);
        EXPECT_FALSE(logo.PenDown());
        EXPECT_EQ(logo.CommandIndex(), 0);
        QImage background(size, QImage::Format_ARGB32_Premultiplied);
        background.fill(kSky);
        EXPECT_EQ(BackBufferImage(logo), background);
    }
}

TEST_F(LogoViewTest, AnimatedStepsAreOnTheScreenBeforeTheirPause) {
    TLogo& logo = view_.Logo();
    logo.SetAnimation(true);
    logo.SetSpeed(995);
    logo.SetProgramme(Commands({{lcPenDown, 0}, {lcForward, 5}, {lcLeft, 90}, {lcForward, 5}}));
    view_.Paints = 0;
    logo.Run();
    // One pause per move and turn, each after a paint of its own.
    ASSERT_EQ(view_.PaintsAtDelay, (std::vector<int>{1, 2, 3}));
    logo.SetAnimation(false);
}

TEST_F(LogoViewTest, APauseLetsEventsRunAndEndsEarlyWhenAborted) {
    TLogo& logo = view_.Logo();
    bool eventRan = false;
    QTimer::singleShot(10, [&] { eventRan = true; });
    view_.Delay(logo, 50);
    EXPECT_TRUE(eventRan);

    bool lateTimerFired = false;
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] { lateTimerFired = true; });
    late.start(2000);
    QTimer::singleShot(20, [&] {
        EXPECT_TRUE(view_.InDelay());
        view_.AbortDelay();
    });
    view_.Delay(logo, 10000);
    EXPECT_FALSE(view_.InDelay());
    EXPECT_FALSE(lateTimerFired);
}

TEST_F(LogoViewTest, RunTimeErrorsAreShownInAMessageBox) {
    QCoreApplication::setApplicationName(QStringLiteral("Квирта"));
    TLogo& logo = view_.Logo();
    TLogoCommands commands;
    TLogoCommand& call = commands.Add();
    call.Command = lcCall;
    call.StrParam = Utf8ToCp1251("нет");
    logo.SetProgramme(commands);

    QString title;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    logo.Run();
    EXPECT_EQ(title, QStringLiteral("Квирта"));
    EXPECT_EQ(text, QStringLiteral("Не могу найти подпрограмму \"нет\"."));
}

TEST_F(LogoViewTest, SystemColoursComeFromThePalette) {
    const QColor button = view_.palette().color(QPalette::Button);
    const TColor expected = static_cast<TColor>(button.red()) |
                            static_cast<TColor>(button.green()) << 8 |
                            static_cast<TColor>(button.blue()) << 16;
    EXPECT_EQ(ColorToRGB(clBtnFace), expected);
    EXPECT_EQ(ColorToRGB(clSkyBlue), clSkyBlue);
}

} // namespace
} // namespace kvirta
