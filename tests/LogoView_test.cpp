// Tests of the turtle on the screen, offscreen: what a paint shows, the sprite switch,
// resizing, painting before each animation pause, the pause itself and run-time errors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Cp1251.h"
#include "ExamPoints.h"
#include "LogoView.h"
#include "PenShare.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

const QRgb kSky = qRgb(166, 202, 240);
const QRgb kSpriteGreen = qRgb(0, 128, 0);

// A turtle view that counts its paints and records how many had happened at each pause.
class CountingView : public LogoView {
public:
    int Paints = 0;
    std::vector<int> PaintsAtDelay;

    void Delay(TLogo& logo, std::uint32_t ms) override {
        PaintsAtDelay.push_back(Paints);
        LogoView::Delay(logo, ms);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        ++Paints;
        LogoView::paintEvent(event);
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

    CountingView view_;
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

// The picture the trail gives through `view` on an image of `size`, background and all.
QImage TrailImage(const TLogo& logo, QSize size, const TrailView& view) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kSky);
    CairoSurfacePtr surface = AdoptCairoSurface(cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(),
        static_cast<int>(image.bytesPerLine())));
    CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
    DrawTrail(cr.get(), logo.Trail(), view);
    cr.reset();
    surface.reset();
    return image;
}

TLogoCommands Square(int side) {
    return Commands({{lcPenDown, 0},
                     {lcForward, side},
                     {lcRight, 90},
                     {lcForward, side},
                     {lcRight, 90},
                     {lcForward, side},
                     {lcRight, 90},
                     {lcForward, side}});
}

bool Dark(QRgb pixel) {
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

TEST_F(LogoViewTest, AResizeKeepsThePictureAsTheTrailDrawsItAtTheNewSize) {
    TLogo& logo = view_.Logo();
    logo.SetShowLogo(false);
    logo.SetProgramme(Commands({{lcPenDown, 0}, {lcLeft, 30}, {lcForward, 20}, {lcRight, 100},
                                {lcForward, 15}}));
    logo.Run();
    const double x = logo.TurtleX();
    const double y = logo.TurtleY();
    for (const QSize size : {QSize(40, 30), QSize(41, 31), QSize(80, 70)}) {
        view_.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(logo.Width(), size.width());
        EXPECT_EQ(logo.Height(), size.height());
        // The turtle stays where it was, relative to the start point at the new centre.
        EXPECT_EQ(logo.TurtleX(), x);
        EXPECT_EQ(logo.TurtleY(), y);
        EXPECT_EQ(logo.X(), size.width() / 2.0 + x);
        const QImage expected =
            TrailImage(logo, size, TrailView{1.0, size.width() / 2.0, size.height() / 2.0});
        EXPECT_EQ(BackBufferImage(logo), expected) << size.width();
        EXPECT_EQ(view_.Frame().convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32))
            << size.width();
        EXPECT_EQ(view_.grab().toImage().convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32))
            << size.width();
    }
    logo.SetShowLogo(true);
}

TEST_F(LogoViewTest, AResizeDuringARunKeepsTheRunAndItsPicture) {
    TLogo& logo = view_.Logo();
    logo.SetShowLogo(false);
    logo.SetAnimation(true);
    logo.SetSpeed(990);
    const TLogoCommands square = Square(10);
    logo.SetProgramme(square);
    // Resized in the pause after the first side, seen resized in a later pause.
    bool resizedDuringRun = false;
    testing_support::ConditionSteps steps;
    steps
        .Then([&] { return view_.InDelay() && logo.Trail().Count() == 1; },
              [this] { view_.resize(70, 60); })
        .Then([&] { return logo.Width() == 70; }, [&] { resizedDuringRun = !logo.Stopped(); });
    logo.Run();
    logo.SetAnimation(false);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_TRUE(resizedDuringRun);
    EXPECT_EQ(logo.CommandIndex(), square.Count());
    EXPECT_EQ(logo.Trail().Count(), 4u);
    EXPECT_NEAR(logo.TurtleX(), 0, 1e-9);
    EXPECT_NEAR(logo.TurtleY(), 0, 1e-9);
    EXPECT_EQ(BackBufferImage(logo), TrailImage(logo, QSize(70, 60), TrailView{1.0, 35, 30}));
    logo.SetShowLogo(true);
}

// A large picture (here any: the threshold is 0) is not drawn again on the window's thread
// when the view is resized during a run: the run goes on into the back buffer at its old size,
// the view shows the picture drawn from the trail at the new size, new segments included.
TEST_F(LogoViewTest, AResizeOfALargePictureDuringARunIsDrawnInTheBackground) {
    TLogo& logo = view_.Logo();
    logo.SetShowLogo(false);
    logo.SetAnimation(true);
    logo.SetSpeed(980);
    const TLogoCommands square = Square(10);
    view_.SetBackgroundRedrawThreshold(0);
    logo.SetProgramme(Commands({{lcPenDown, 0}, {lcForward, 5}}));
    logo.Run(); // a picture to keep: the resize below is not the run's first paint
    logo.SetProgramme(square);
    int widthDuringRun = 0;
    int resets = -1;
    // Resized in the pause after the first side, seen resized in a later pause.
    testing_support::ConditionSteps steps;
    steps
        .Then([&] { return view_.InDelay() && logo.Trail().Count() == 1; },
              [&] {
                  resets = static_cast<int>(logo.Resets());
                  view_.resize(70, 60);
              })
        .Then([this] { return view_.size() == QSize(70, 60); },
              [&] { widthDuringRun = logo.Stopped() ? -1 : logo.Width(); });
    logo.Run();
    logo.SetAnimation(false);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(logo.CommandIndex(), square.Count());
    EXPECT_EQ(logo.Trail().Count(), 4u);
    EXPECT_EQ(widthDuringRun, 60);
    EXPECT_EQ(static_cast<int>(logo.Resets()), resets); // the run was not reset
    view_.Frame();
    view_.FinishRedraw();
    EXPECT_EQ(view_.Frame().convertToFormat(QImage::Format_RGB32),
              TrailImage(logo, QSize(70, 60), TrailView{1.0, 35, 30})
                  .convertToFormat(QImage::Format_RGB32));
    view_.PrepareRun();
    EXPECT_EQ(logo.Width(), 70);
    view_.SetBackgroundRedrawThreshold(20000);
    logo.SetShowLogo(true);
}

class ZoomTest : public ::testing::Test, WithApplication {
protected:
    void SetUp() override {
        view_.resize(200, 150);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        view_.Logo().SetShowLogo(false);
        view_.Logo().SetProgramme(Square(20));
        view_.Logo().Run();
    }

    // The pixels of the frame at the middles of the square's four sides are the trail's,
    // and the middle of the square is the background: the corners are where `view` puts them.
    void ExpectSquareAt(const TrailView& view) {
        const QImage frame = view_.Frame();
        const double left = view.DeviceX(0);
        const double right = view.DeviceX(20);
        const double top = view.DeviceY(20);
        const double bottom = view.DeviceY(0);
        const auto at = [&](double x, double y) {
            return frame.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
        };
        EXPECT_TRUE(Dark(at(left, (top + bottom) / 2))) << left;
        EXPECT_TRUE(Dark(at(right, (top + bottom) / 2))) << right;
        EXPECT_TRUE(Dark(at((left + right) / 2, top))) << top;
        EXPECT_TRUE(Dark(at((left + right) / 2, bottom))) << bottom;
        EXPECT_EQ(at((left + right) / 2, (top + bottom) / 2), kSky);
        // Just outside every side: background.
        const double gap = view.Scale * 1 + 3;
        EXPECT_EQ(at(left - gap, (top + bottom) / 2), kSky);
        EXPECT_EQ(at(right + gap, (top + bottom) / 2), kSky);
        EXPECT_EQ(at((left + right) / 2, top - gap), kSky);
        EXPECT_EQ(at((left + right) / 2, bottom + gap), kSky);
    }

    LogoView view_;
};

TEST_F(ZoomTest, ZoomStepsBetweenTheLimitsAndAreReported) {
    std::vector<int> reported;
    QObject::connect(&view_, &LogoView::ZoomChanged, [&](int percent) { reported.push_back(percent); });
    view_.ZoomIn();
    view_.ZoomIn();
    view_.ZoomReset();
    view_.ZoomOut();
    EXPECT_EQ(reported, (std::vector<int>{125, 150, 100, 75}));
    for (int i = 0; i < 40; ++i)
        view_.ZoomIn();
    EXPECT_EQ(view_.ZoomPercent(), LogoView::kMaxZoomPercent);
    for (int i = 0; i < 40; ++i)
        view_.ZoomOut();
    EXPECT_EQ(view_.ZoomPercent(), LogoView::kMinZoomPercent);
    view_.SetZoom(1e9);
    EXPECT_EQ(view_.ZoomPercent(), LogoView::kMaxZoomPercent);
    view_.ZoomReset();
}

TEST_F(ZoomTest, ZoomAndFitPutTheSquaresCornersAtTheComputedPixels) {
    ExpectSquareAt(TrailView{1.0, 100, 75});
    view_.SetZoom(2.0);
    EXPECT_EQ(view_.ZoomPercent(), 200);
    ExpectSquareAt(TrailView{2.0, 100, 75});

    // Zooming about a point keeps that point in place: (120, 55) is the square's far corner.
    view_.ZoomReset();
    view_.SetZoom(4.0, QPointF(120, 55));
    const TrailView about = view_.DisplayView();
    EXPECT_DOUBLE_EQ(about.DeviceX(20), 120);
    EXPECT_DOUBLE_EQ(about.DeviceY(20), 55);
    ExpectSquareAt(about);

    // Fit: the square (with half the pen around it) fills the height less the margins.
    view_.FitPicture();
    const TrailView fit = view_.DisplayView();
    EXPECT_NEAR(fit.Scale, (150.0 - 32) / 22, 1e-9);
    EXPECT_DOUBLE_EQ(fit.DeviceX(10), 100);
    EXPECT_DOUBLE_EQ(fit.DeviceY(10), 75);
    EXPECT_EQ(view_.ZoomPercent(), 536);
    ExpectSquareAt(fit);
    view_.ZoomReset();
}

TEST_F(ZoomTest, ALargeTrailIsDrawnAgainInTheBackgroundAfterAPreview) {
    view_.SetZoom(3.0);
    const QImage exact = view_.Frame().copy();
    view_.ZoomReset();
    view_.Frame();
    view_.SetBackgroundRedrawThreshold(0);
    view_.SetZoom(3.0);
    view_.Frame(); // the preview, the drawing started
    EXPECT_TRUE(view_.Redrawing());
    view_.FinishRedraw();
    EXPECT_FALSE(view_.Redrawing());
    EXPECT_EQ(view_.Frame(), exact);
    // Moving the picture: the same, shifted.
    view_.SetBackgroundRedrawThreshold(20000);
    view_.ZoomReset();
}

TEST_F(ZoomTest, ALargePictureIsResizedInTheBackgroundBetweenRuns) {
    const QSize before = view_.size();
    const QSize after = before + QSize(40, 20);
    view_.resize(after);
    QCoreApplication::processEvents();
    const QImage exact = view_.Frame().copy();
    view_.resize(before);
    QCoreApplication::processEvents();

    view_.SetBackgroundRedrawThreshold(0);
    view_.resize(after);
    QCoreApplication::processEvents();
    // The back buffer keeps its size until the next run; the picture is drawn from the trail.
    EXPECT_EQ(view_.Logo().Width(), before.width());
    view_.Frame();
    view_.FinishRedraw();
    EXPECT_EQ(view_.Frame(), exact);
    view_.PrepareRun();
    EXPECT_EQ(view_.Logo().Width(), after.width());
    EXPECT_EQ(view_.Logo().Height(), after.height());
    view_.SetBackgroundRedrawThreshold(20000);
}

TEST_F(ZoomTest, TheZoomKeysActOnTheFocusedViewAndAClickGivesItTheFocus) {
    QWidget other;
    view_.setFocus();
    QTest::mouseClick(&view_, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(view_.hasFocus() || QApplication::focusWidget() == &view_);
    QTest::keyClick(&view_, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(view_.ZoomPercent(), 125);
    QTest::keyClick(&view_, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&view_, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view_.ZoomPercent(), 75);
    QTest::keyClick(&view_, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view_.ZoomPercent(), 100);
}

TEST_F(ZoomTest, ThePointerIsReportedInTurtleCoordinates) {
    double x = -1;
    double y = -1;
    QObject::connect(&view_, &LogoView::PointerMoved, [&](double px, double py) {
        x = px;
        y = py;
    });
    QTest::mouseMove(&view_, QPoint(120, 55));
    EXPECT_DOUBLE_EQ(x, 20);
    EXPECT_DOUBLE_EQ(y, 20); // Y grows upward
    view_.SetZoom(2.0);
    QTest::mouseMove(&view_, QPoint(90, 95));
    EXPECT_DOUBLE_EQ(x, -5);
    EXPECT_DOUBLE_EQ(y, -10);
    view_.ZoomReset();
}

TEST_F(ZoomTest, TheGridLiesUnderTheTrailAndOnlyInPicturesThatAskForIt) {
    EXPECT_EQ(GridStep(1.0), 50);
    EXPECT_EQ(GridStep(10.0), 5);
    EXPECT_EQ(GridStep(3.0), 20);
    EXPECT_EQ(GridStep(0.1), 500);
    EXPECT_EQ(GridStep(32.0), 2);

    const QImage plain = view_.Frame().copy();
    view_.SetGridVisible(true);
    const QImage grid = view_.Frame().copy();
    // The vertical axis runs through the start point (x = 100): on it, off the trail, the
    // grid's colour; the trail still covers it where they cross.
    EXPECT_EQ(plain.pixel(100, 120), kSky);
    EXPECT_NE(grid.pixel(100, 120), kSky);
    EXPECT_TRUE(Dark(grid.pixel(100, 65)));
    EXPECT_EQ(view_.PictureImage(1.0, false).pixel(100, 120), kSky);
    EXPECT_NE(view_.PictureImage(1.0, true).pixel(100, 120), kSky);
    view_.SetGridVisible(false);
    EXPECT_EQ(view_.Frame(), plain);
}

// The region of the 20-unit square that ZoomTest draws, as the counts would give it: its
// sides are the boundary, the points between them inside.
class SquareRegion : public ExamRegionModel {
public:
    std::vector<ExamPointRun> Row(long long y, long long xFrom, long long xTo) const override {
        std::vector<ExamPointRun> runs;
        const auto add = [&](long long first, long long last, ExamPointKind kind) {
            first = std::max(first, xFrom);
            last = std::min(last, xTo);
            if (first <= last)
                runs.push_back({first, last, kind});
        };
        if (y < 0 || y > 20)
            return runs;
        if (y == 0 || y == 20) {
            add(0, 20, ExamPointKind::Boundary);
            return runs;
        }
        add(0, 0, ExamPointKind::Boundary);
        add(1, 19, ExamPointKind::Inside);
        add(20, 20, ExamPointKind::Boundary);
        return runs;
    }
    void Bounds(long long& xMin, long long& yMin, long long& xMax, long long& yMax) const override {
        xMin = yMin = 0;
        xMax = yMax = 20;
    }
};

// A region whose bounds are too large to read every row of.
class HugeRegion : public SquareRegion {
public:
    void Bounds(long long& xMin, long long& yMin, long long& xMax, long long& yMax) const override {
        xMin = yMin = -1000000;
        xMax = yMax = 1000000;
    }
};

TEST(ExamPointRowsTest, KeepTheRowsOfTheModelWithinItsBounds) {
    const SquareRegion square;
    const std::shared_ptr<const ExamPointRows> rows = ExamPointRows::Read(square);
    ASSERT_NE(rows, nullptr);
    long long xMin = 1, yMin = 1, xMax = 0, yMax = 0;
    rows->Bounds(xMin, yMin, xMax, yMax);
    EXPECT_EQ(std::vector<long long>({xMin, yMin, xMax, yMax}), std::vector<long long>({0, 0, 20, 20}));
    const auto same = [](const std::vector<ExamPointRun>& a, const std::vector<ExamPointRun>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const ExamPointRun& p, const ExamPointRun& q) {
                              return p.First == q.First && p.Last == q.Last && p.Kind == q.Kind;
                          });
    };
    for (long long y = -2; y <= 22; ++y)
        for (const auto& [from, to] : {std::pair{-5LL, 25LL}, {3LL, 7LL}, {0LL, 0LL}, {19LL, 30LL}})
            EXPECT_TRUE(same(rows->Row(y, from, to), square.Row(y, from, to))) << y << " " << from;
    EXPECT_EQ(ExamPointRows::Read(HugeRegion()), nullptr);
    std::atomic<bool> cancel{true};
    EXPECT_EQ(ExamPointRows::Read(square, &cancel), nullptr);
}

TEST_F(ZoomTest, TheViewForCountingKeepsLinesThinAndShowsTheLattice) {
    // The pixels of column x = 150 that the square's bottom side (y = 0, at row 75) darkens.
    const auto lineRows = [this] {
        const QImage frame = view_.Frame();
        int dark = 0;
        for (int y = 0; y < frame.height(); ++y)
            dark += Dark(frame.pixel(150, y)) ? 1 : 0;
        return dark;
    };
    view_.SetZoom(32.0);
    const TrailView view = view_.DisplayView();
    ASSERT_DOUBLE_EQ(view.DeviceY(0), 75);
    const QPoint lattice(static_cast<int>(view.DeviceX(2)), static_cast<int>(view.DeviceY(2)));
    EXPECT_EQ(lineRows(), 64); // the pen's 2 units
    EXPECT_EQ(view_.Frame().pixel(lattice), kSky);

    view_.SetExamLook(true);
    EXPECT_GE(lineRows(), 2);
    EXPECT_LE(lineRows(), 3);
    // A lattice point is a dot; halfway between points is the field.
    EXPECT_NE(view_.Frame().pixel(lattice), kSky);
    EXPECT_EQ(view_.Frame().pixel(lattice + QPoint(16, 16)), kSky);
    // Points closer than 8 pixels are not shown; the lines stay 2 pixels wide.
    view_.ZoomReset();
    EXPECT_EQ(view_.Frame().pixel(110, 70), kSky);
    view_.SetZoom(4.0);
    EXPECT_GE(lineRows(), 2);
    EXPECT_LE(lineRows(), 3);
    view_.SetExamLook(false);
    EXPECT_EQ(lineRows(), 8);
    view_.ZoomReset();
}

TEST_F(ZoomTest, ShownPointsAreColouredByWhatTheyAreToTheCounts) {
    view_.SetExamLook(true);
    view_.SetZoom(8.0);
    const TrailView view = view_.DisplayView();
    const auto at = [&](long long x, long long y) {
        return view_.Frame().pixel(static_cast<int>(view.DeviceX(static_cast<double>(x))),
                                   static_cast<int>(view.DeviceY(static_cast<double>(y))));
    };
    const QRgb inside = InsidePointColour().rgb();
    const QRgb boundary = BoundaryPointColour().rgb();
    // Not shown until asked for, and only with a counted drawing.
    view_.SetPointsShown(true);
    EXPECT_NE(at(5, 5), inside);
    view_.SetPointsShown(false);
    view_.SetCountedPoints(std::make_shared<SquareRegion>());
    EXPECT_NE(at(5, 5), inside);
    view_.SetPointsShown(true);
    EXPECT_EQ(at(5, 5), inside);
    EXPECT_EQ(at(1, 8), inside);
    EXPECT_EQ(at(0, 5), boundary);
    EXPECT_EQ(at(3, 0), boundary);
    // Outside, the plain lattice dot.
    EXPECT_NE(at(-1, 5), inside);
    EXPECT_NE(at(-1, 5), boundary);
    EXPECT_NE(at(-1, 5), kSky);
    EXPECT_NE(inside, boundary);
    // Far out, where points are too close to tell apart, none is coloured.
    view_.ZoomReset();
    view_.SetZoom(0.5);
    const QImage far = view_.Frame();
    for (int y = 0; y < far.height(); ++y)
        for (int x = 0; x < far.width(); ++x)
            ASSERT_NE(far.pixel(x, y), inside) << x << ", " << y;
    view_.SetCountedPoints(nullptr);
    view_.SetPointsShown(false);
    view_.SetExamLook(false);
    view_.ZoomReset();
}

TEST_F(ZoomTest, ExportedPicturesHoldTheSegments) {
    view_.SetZoom(2.0);
    std::string bytes;
    std::string error;
    ASSERT_TRUE(view_.PictureFile(PictureFormat::Png, 2.0, false, bytes, error)) << error;
    QImage png;
    ASSERT_TRUE(png.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                 static_cast<int>(bytes.size()), "PNG"));
    EXPECT_EQ(png.size(), QSize(400, 300));
    // At twice the view's size the square's left side (x = 100 at 200%) lands at x = 200.
    EXPECT_TRUE(Dark(png.pixel(200, 110)));
    EXPECT_EQ(png.pixel(220, 110), kSky);

    ASSERT_TRUE(view_.PictureFile(PictureFormat::Svg, 1.0, false, bytes, error)) << error;
    EXPECT_NE(bytes.find("<svg"), std::string::npos);
    // The four sides, of one colour and width, in one stroke of four pieces; the left side
    // from (100, 75) up to (100, 35).
    auto count = [&bytes](const char* what) {
        std::size_t found = 0;
        for (std::size_t at = bytes.find(what); at != std::string::npos;
             at = bytes.find(what, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("<path"), 1u);
    EXPECT_EQ(count("M "), 4u) << bytes;
    EXPECT_NE(bytes.find("M 100 75 L 100 35"), std::string::npos) << bytes;

    ASSERT_TRUE(view_.PictureFile(PictureFormat::Pdf, 1.0, false, bytes, error)) << error;
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(bytes.find("/Image"), std::string::npos); // vectors, not a bitmap
    view_.ZoomReset();
}

TEST_F(ZoomTest, TheTurtleCrawlsAlongTheSegmentDuringThePause) {
    TLogo& logo = view_.Logo();
    view_.resize(200, 250);
    QCoreApplication::processEvents();
    logo.SetShowLogo(true);
    logo.SetAnimation(true);
    logo.SetSpeed(0); // a pause of one second after each move
    logo.SetProgramme(Commands({{lcPenDown, 0}, {lcForward, 100}}));
    // The first frame of the pause that shows the segment begun: the crawl's frames come a
    // few times over the second, the first of them early in it.
    QImage middle;
    testing_support::ConditionSteps steps;
    steps.Then([this] { return view_.InDelay() && Dark(view_.Frame().pixel(100, 122)); },
               [&] { middle = view_.Frame().copy(); });
    logo.Run();
    logo.SetAnimation(false);
    ASSERT_FALSE(middle.isNull());
    // On the way: the segment is drawn from the start (y = 125) up to the turtle, not beyond.
    EXPECT_EQ(middle.pixel(100, 30), kSky);
    // Once the pause is over the whole segment is there.
    EXPECT_TRUE(Dark(view_.Frame().pixel(100, 40)));
}

// "Весь рисунок" of a square of side 5000 zooms out to about 11%: its lines are still drawn
// in the pen's colour, not in a tint of the field.
TEST_F(ZoomTest, AZoomedOutPictureKeepsSolidLines) {
    view_.resize(760, 600);
    QCoreApplication::processEvents();
    TLogo& logo = view_.Logo();
    logo.SetProgramme(Square(5000));
    logo.Run();
    view_.FitPicture();
    ASSERT_LT(view_.ZoomPercent(), 15);
    const QImage frame = view_.Frame();
    const TrailView view = view_.DisplayView();
    const auto at = [&frame](int x, int y) { return frame.pixel(x, y); };
    const int left = static_cast<int>(view.DeviceX(0));
    const int right = static_cast<int>(view.DeviceX(5000));
    const int top = static_cast<int>(view.DeviceY(5000));
    const int bottom = static_cast<int>(view.DeviceY(0));
    const int middleX = (left + right) / 2;
    const int middleY = (top + bottom) / 2;
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_GE(StrongestAcross(at, left - 2, middleY, left + 2, middleY, black, kSky), 0.75);
    EXPECT_GE(StrongestAcross(at, right - 2, middleY, right + 2, middleY, black, kSky), 0.75);
    EXPECT_GE(StrongestAcross(at, middleX, top - 2, middleX, top + 2, black, kSky), 0.75);
    EXPECT_GE(StrongestAcross(at, middleX, bottom - 2, middleX, bottom + 2, black, kSky), 0.75);
    EXPECT_EQ(frame.pixel(middleX, middleY), kSky);
    // So is the picture copied or saved as a PNG, at the view's size and at twice it, and an
    // SVG strokes its lines as wide.
    for (const double scale : {1.0, 2.0}) {
        const QImage picture = view_.PictureImage(scale);
        const auto in = [&picture](int x, int y) { return picture.pixel(x, y); };
        const auto s = [scale](int v) { return static_cast<int>(v * scale); };
        EXPECT_GE(
            StrongestAcross(in, s(left) - 2, s(middleY), s(left) + 2, s(middleY), black, kSky),
            0.75)
            << scale;
        EXPECT_GE(StrongestAcross(in, s(middleX), s(top) - 2, s(middleX), s(top) + 2, black, kSky),
                  0.75)
            << scale;
    }
    std::string svg;
    std::string error;
    ASSERT_TRUE(view_.PictureFile(PictureFormat::Svg, 1.0, false, svg, error)) << error;
    EXPECT_NE(svg.find("stroke-width:1.5;"), std::string::npos);
    view_.ZoomReset();
}

// A left drag moves the picture with the pointer; a click (a press and a release in one
// place, or a move shorter than the drag distance) moves nothing and gives the focus.
TEST_F(ZoomTest, ALeftDragMovesThePictureAndAClickDoesNot) {
    QWidget other;
    other.show();
    other.setFocus();
    const int small = QApplication::startDragDistance() / 2;
    QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(60, 40));
    QTest::mouseMove(&view_, QPoint(60 + small, 40));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(60 + small, 40));
    EXPECT_EQ(view_.DisplayView().OffsetX, 100);
    EXPECT_EQ(view_.DisplayView().OffsetY, 75);
    EXPECT_EQ(QApplication::focusWidget(), &view_);

    QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(60, 40));
    QTest::mouseMove(&view_, QPoint(70, 45));
    QTest::mouseMove(&view_, QPoint(90, 60));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(90, 60));
    EXPECT_EQ(view_.DisplayView().OffsetX, 130);
    EXPECT_EQ(view_.DisplayView().OffsetY, 95);
    EXPECT_EQ(view_.ZoomPercent(), 100);
    ExpectSquareAt(view_.DisplayView());
    // The pointer goes on without a button: nothing moves.
    QTest::mouseMove(&view_, QPoint(20, 20));
    EXPECT_EQ(view_.DisplayView().OffsetX, 130);
    view_.ZoomReset();
}

// The turtle out of view: an arrow at the edge points to it, in the turtle's green; a click on
// the arrow shows the whole picture, the turtle with it, and the arrow goes.
TEST_F(ZoomTest, AnArrowPointsToATurtleOutOfViewAndAClickOnItShowsEverything) {
    TLogo& logo = view_.Logo();
    logo.SetShowLogo(true);
    TLogoCommands commands = Square(20);
    for (const auto& [type, param] :
         std::initializer_list<std::pair<TLogoCommandType, int>>{{lcPenUp, 0}, {lcForward, 400}}) {
        TLogoCommand& command = commands.Add();
        command.Command = type;
        command.Param = param;
    }
    logo.SetProgramme(commands);
    logo.Run();
    view_.repaint();
    // The square ends heading left: the turtle at (-400, 0) is far to the left of the 200 x 150
    // view, and the arrow's tip is at the left edge, level with the start point.
    const QPolygonF arrow = view_.TurtleArrow();
    ASSERT_FALSE(arrow.isEmpty());
    EXPECT_NEAR(arrow[0].x(), 4, 1e-9);
    EXPECT_NEAR(arrow[0].y(), 75, 1e-9);
    const QPointF inside = arrow.boundingRect().center() + QPointF(2, 0);
    EXPECT_EQ(view_.grab().toImage().pixel(inside.toPoint()), kSpriteGreen);

    // A click beside the arrow does nothing; on it, the view fits the square and the turtle.
    QTest::mouseClick(&view_, Qt::LeftButton, {}, QPoint(100, 140));
    EXPECT_EQ(view_.ZoomPercent(), 100);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, inside.toPoint());
    EXPECT_LT(view_.ZoomPercent(), 100);
    EXPECT_TRUE(view_.TurtleArrow().isEmpty());
    const TrailView fit = view_.DisplayView();
    EXPECT_TRUE(QRectF(view_.rect()).contains(QPointF(fit.DeviceX(-400), fit.DeviceY(0))));
    ExpectSquareAt(fit);
    // The turtle itself is on the screen now.
    EXPECT_EQ(view_.grab().toImage().pixel(QPointF(fit.DeviceX(-400), fit.DeviceY(0)).toPoint()),
              kSpriteGreen);

    // The turtle shown again in view after a zoom: the arrow follows it.
    view_.SetZoom(4.0);
    EXPECT_FALSE(view_.TurtleArrow().isEmpty());
    logo.SetShowLogo(false);
    EXPECT_TRUE(view_.TurtleArrow().isEmpty());
    view_.ZoomReset();
}

// A run starts where it can be seen: a start point moved out of view comes back to the centre,
// at the zoom chosen; one in view stays where it is.
TEST_F(ZoomTest, ARunBringsAStartOutOfViewBackToTheCentre) {
    view_.SetZoom(8.0, QPointF(199, 0));
    ASSERT_FALSE(view_.StartInView());
    view_.PrepareRun();
    EXPECT_TRUE(view_.StartInView());
    EXPECT_EQ(view_.ZoomPercent(), 800);
    EXPECT_EQ(view_.DisplayView().OffsetX, 100);
    EXPECT_EQ(view_.DisplayView().OffsetY, 75);

    view_.SetZoom(2.0, QPointF(150, 100));
    const TrailView before = view_.DisplayView();
    ASSERT_TRUE(view_.StartInView());
    view_.PrepareRun();
    EXPECT_EQ(view_.DisplayView().OffsetX, before.OffsetX);
    EXPECT_EQ(view_.DisplayView().OffsetY, before.OffsetY);
    view_.ZoomReset();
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
    QTimer::singleShot(0, [&] { eventRan = true; });
    view_.Delay(logo, 50);
    EXPECT_TRUE(eventRan);

    // The longest pause there is, aborted from inside: were the abort lost, the safety net
    // would end it.
    bool inDelay = false;
    QTimer::singleShot(0, [&] {
        inDelay = view_.InDelay();
        view_.AbortDelay();
    });
    const testing_support::SafetyNet safety([this] { view_.AbortDelay(); });
    view_.Delay(logo, 1000000);
    EXPECT_TRUE(inDelay);
    EXPECT_FALSE(view_.InDelay());
    EXPECT_FALSE(safety.Fired());
}

TEST_F(LogoViewTest, RunTimeErrorsAreShownInAMessageBox) {
    QCoreApplication::setApplicationName(QStringLiteral("Квирта"));
    TLogo& logo = view_.Logo();
    TLogoCommands commands;
    commands.AddNamed(lcCall, Utf8ToCp1251("нет"));
    logo.SetProgramme(commands);

    const testing_support::ModalAnswers accept(testing_support::ModalAnswers::Accept);
    logo.Run();
    EXPECT_EQ(accept.Count(), 1);
    EXPECT_EQ(accept.Title(), QStringLiteral("Квирта"));
    EXPECT_EQ(accept.Text(), QStringLiteral("Не могу найти подпрограмму \"нет\"."));
}

TEST_F(LogoViewTest, SystemColoursComeFromThePalette) {
    const QColor button = view_.palette().color(QPalette::Button);
    const RgbColor expected = static_cast<RgbColor>(button.red()) |
                            static_cast<RgbColor>(button.green()) << 8 |
                            static_cast<RgbColor>(button.blue()) << 16;
    EXPECT_EQ(ColorToRGB(kColorButtonFace), expected);
    EXPECT_EQ(ColorToRGB(kColorSkyBlue), kColorSkyBlue);
}

} // namespace
} // namespace kvirta
