// The turtle on the screen: painting, the view (zoom, moving, grid), drawing the picture again
// from the trail, and the host side of a run.
#include "LogoView.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Cp1251.h"
#include "DiagnosticTexts.h"
#include "ExamPoints.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

// Ctrl alone (Shift and the keypad aside, which '+' may need): the picture's zoom keys. With
// Alt as well they are the editor's.
bool PictureZoomModifiers(Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::ControlModifier;
}

constexpr const char* kTooLargeToRedraw = QT_TRANSLATE_NOOP(
    "kvirta", "Рисунок слишком большой: заново нарисовано только его начало");

// The zoom steps of ZoomIn and ZoomOut and of the mouse wheel, in percent. The smallest go
// down far enough to show a drawing of thousands of steps whole in a small window.
constexpr int kZoomSteps[] = {1,   2,   3,   5,   7,   10,   15,   20,   25,   33,
                              50,  67,  75,  100, 125, 150,  200,  250,  300,  400,
                              500, 600, 800, 1000, 1200, 1600, 2000, 2400, 3200};
static_assert(kZoomSteps[0] == LogoView::kMinZoomPercent);

// The trail is drawn in the background in pieces of this many segments, so that a newer
// drawing need not wait long for an older one to give up.
constexpr std::size_t kRedrawPiece = 4096;

// Frames of the crawl along a segment: at most this often, and only in pauses that hold
// at least kMinCrawlFrames of them (shorter pauses show the segment whole, as fast speeds
// draw many segments a second anyway).
constexpr int kMinCrawlFrameMs = 16;
constexpr int kMaxCrawlFrameMs = 40;
constexpr std::uint32_t kMinCrawlFrames = 4;

// Half the sprite's size, with a margin for antialiasing: legs of 13 and a head 10 + 3 ahead.
constexpr int kSpriteReach = 18;

// The arrow to a turtle out of view: its tip this far inside the edge, its length and half its
// width; a press this close to it counts as a click on it.
constexpr double kArrowInset = 4;
constexpr double kArrowLength = 30;
constexpr double kArrowHalfWidth = 13;
constexpr int kArrowGrace = 6;

RgbColor FromQColor(const QColor& colour) {
    return static_cast<RgbColor>(colour.red()) | static_cast<RgbColor>(colour.green()) << 8 |
           static_cast<RgbColor>(colour.blue()) << 16;
}

QColor ToQColor(RgbColor colour) {
    const RgbColor rgb = ColorToRGB(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The palette role that stands for a system colour index: the desktop's number of a window
// part's colour, as Windows numbers them, which colour values 0x800000nn name.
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
    SetColorResolver([guard](RgbColor colour) {
        const QPalette palette = guard ? guard->palette() : QApplication::palette();
        return FromQColor(palette.color(RoleOfSystemColour(colour & 0xFF)));
    });
}

bool SameView(const TrailView& a, const TrailView& b) {
    return a.Scale == b.Scale && a.OffsetX == b.OffsetX && a.OffsetY == b.OffsetY;
}

// A Cairo surface over a QImage's pixels (Format_ARGB32_Premultiplied has Cairo's layout).
CairoSurfacePtr SurfaceOver(QImage& image) {
    return AdoptCairoSurface(cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(),
        static_cast<int>(image.bytesPerLine())));
}

// Draws the segments [first, last) of `trail` through `view` onto `image`; `lineWidth`
// pixels wide when above 0, else as their pens at the view's scale.
void DrawSegments(QImage& image, const LogoTrail& trail, const TrailView& view, bool antialias,
                  double lineWidth, std::size_t first, std::size_t last) {
    CairoSurfacePtr surface = SurfaceOver(image);
    CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
    TrailRenderOptions options;
    options.Antialias = antialias;
    options.DeviceWidth = lineWidth;
    DrawTrail(cr.get(), trail, view, options, first, last);
}

// What the view for counting adds to a picture: the lattice under the lines, and the
// counted points over them; and a workflow's layer under and over them.
struct ExamLayers {
    bool Lattice = false;
    std::shared_ptr<const ExamRegionModel> Points; // null when they are not shown
    std::shared_ptr<const PictureLayer> Layer;     // null for none
    const std::atomic<bool>* Cancel = nullptr;     // set when drawn in the background
};

void DrawLatticeLayer(cairo_t* cr, const ExamLayers& layers, const PictureLayout& layout) {
    if (layers.Lattice)
        DrawLatticeDots(cr, layout.View, layout.Width, layout.Height);
    if (layers.Layer)
        layers.Layer->DrawUnder(cr, layout.View, layout.Width, layout.Height, layers.Cancel);
}

void DrawPointsLayer(cairo_t* cr, const ExamLayers& layers, const PictureLayout& layout) {
    if (layers.Points)
        DrawCountedPoints(cr, layout.View, layout.Width, layout.Height, *layers.Points);
    if (layers.Layer)
        layers.Layer->DrawOver(cr, layout.View, layout.Width, layout.Height, layers.Cancel);
}

// Copies the pixels of `area` from one image of the same size and depth to another.
void CopyArea(const unsigned char* from, int fromStride, QImage& to, const QRect& area) {
    const int bytes = area.width() * 4;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(to.scanLine(y) + area.left() * 4, from + std::ptrdiff_t(y) * fromStride +
                                                          area.left() * 4,
                    bytes);
}

} // namespace

// A drawing of the whole trail made by a worker thread into its own image.
struct LogoView::Redraw {
    std::thread Thread;
    std::atomic<bool> Cancel{false};
};

LogoView::LogoView(QWidget* parent) : QWidget(parent), logo_(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Tab and F6 reach the picture too: it pans and zooms from the keys.
    setFocusPolicy(Qt::StrongFocus);
    InstallPaletteColours(this);
    logo_.Brush().Color = kBackground;
    logo_.Pen().Width = kPenWidth;
    logo_.SetScaleFactor(1.0);
    crawlTimer_ = new QTimer(this);
    crawlTimer_->setTimerType(Qt::PreciseTimer);
    connect(crawlTimer_, &QTimer::timeout, this, &LogoView::CrawlFrame);
}

LogoView::~LogoView() {
    CancelRedraw();
    logo_.OnNotify = nullptr;
    logo_.SetHost(nullptr);
}

QSize LogoView::sizeHint() const {
    return QSize(509, 384);
}

// --- The view ---

int LogoView::ZoomPercent() const {
    return static_cast<int>(std::lround(zoom_ * 100));
}

TrailView LogoView::DisplayView() const {
    TrailView view = logo_.View();
    view.Scale *= zoom_;
    view.OffsetX = width() / 2.0 + pan_.x();
    view.OffsetY = height() / 2.0 + pan_.y();
    return view;
}

bool LogoView::Direct() const {
    return zoom_ == 1.0 && pan_.isNull() && !grid_ && !examLook_ && !layer_ &&
           lineScale_ == 1.0 && logo_.Width() == width() && logo_.Height() == height() &&
           logo_.BackBuffer().Data() != nullptr;
}

void LogoView::SetView(double zoom, QPointF pan) {
    zoom = std::clamp(zoom, kMinZoomPercent / 100.0, kMaxZoomPercent / 100.0);
    if (!std::isfinite(pan.x()) || !std::isfinite(pan.y()))
        pan = QPointF();
    if (zoom == zoom_ && pan == pan_)
        return;
    const int before = ZoomPercent();
    zoom_ = zoom;
    pan_ = pan;
    update();
    if (ZoomPercent() != before)
        emit ZoomChanged(ZoomPercent());
}

void LogoView::SetZoom(double factor, std::optional<QPointF> anchor) {
    if (!std::isfinite(factor))
        return;
    factor = std::clamp(factor, kMinZoomPercent / 100.0, kMaxZoomPercent / 100.0);
    const QPointF at = anchor.value_or(QPointF(width() / 2.0, height() / 2.0));
    // The turtle point under the anchor stays there.
    const TrailView view = DisplayView();
    const double x = view.TurtleX(at.x());
    const double y = view.TurtleY(at.y());
    const double scale = logo_.View().Scale * factor;
    const QPointF offset(at.x() - scale * x, at.y() + scale * y);
    SetView(factor, offset - QPointF(width() / 2.0, height() / 2.0));
}

void LogoView::ZoomIn() {
    for (const int step : kZoomSteps) {
        if (step > zoom_ * 100 * 1.001) {
            SetZoom(step / 100.0);
            return;
        }
    }
}

void LogoView::ZoomOut() {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
        if (*it < zoom_ * 100 * 0.999) {
            SetZoom(*it / 100.0);
            return;
        }
    }
}

void LogoView::ZoomReset() {
    SetView(1.0, QPointF());
}

void LogoView::FitPicture() {
    Fit(!examLook_);
}

void LogoView::Fit(bool withTurtle) {
    const LogoTrail& trail = logo_.Trail();
    TrailBounds bounds = trail.Bounds();
    const double x = logo_.TurtleX();
    const double y = logo_.TurtleY();
    if (withTurtle && logo_.ShowLogo() && std::isfinite(x) && std::isfinite(y)) {
        // The turtle is part of what is shown, wherever a move with the pen up took it; with
        // nothing drawn, so is the start point.
        if (bounds.Empty)
            bounds.Include(0, 0);
        bounds.Include(x, y);
    }
    if (bounds.Empty ||
        (trail.Empty() && bounds.MinX == bounds.MaxX && bounds.MinY == bounds.MaxY)) {
        ZoomReset();
        return;
    }
    const TrailView fit = FitView(bounds, trail.MaxWidth(), width(), height(), 16);
    const double zoom = std::clamp(fit.Scale / logo_.View().Scale, kMinZoomPercent / 100.0,
                                   kMaxZoomPercent / 100.0);
    const double scale = logo_.View().Scale * zoom;
    const double centreX = (bounds.MinX + bounds.MaxX) / 2;
    const double centreY = (bounds.MinY + bounds.MaxY) / 2;
    SetView(zoom, QPointF(-scale * centreX, scale * centreY));
}

void LogoView::SetGridVisible(bool visible) {
    if (grid_ == visible)
        return;
    grid_ = visible;
    update();
    emit GridVisibleChanged(grid_);
}

void LogoView::SetExamLook(bool on) {
    if (examLook_ == on)
        return;
    examLook_ = on;
    LookChanged();
}

void LogoView::SetCountedPoints(std::shared_ptr<const ExamRegionModel> model) {
    if (model == countedPoints_)
        return;
    countedPoints_ = std::move(model);
    if (examLook_ && pointsShown_)
        LookChanged();
}

void LogoView::SetPictureLayer(std::shared_ptr<const PictureLayer> layer) {
    if (layer == layer_)
        return;
    layer_ = std::move(layer);
    LookChanged();
}

void LogoView::SetPointsShown(bool shown) {
    if (pointsShown_ == shown)
        return;
    pointsShown_ = shown;
    if (examLook_ && countedPoints_)
        LookChanged();
}

double LogoView::ScreenLineWidth() const {
    if (examLook_)
        return ExamPointStyle::kLineWidth * lineScale_;
    // The pen's width at the view's scale, widened.
    if (lineScale_ != 1.0)
        return logo_.Pen().Width * DisplayView().Scale * lineScale_;
    return 0;
}

void LogoView::SetLineScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale == lineScale_)
        return;
    lineScale_ = scale;
    LookChanged();
}

void LogoView::LookChanged() {
    // A drawing in the background has the old look: it is dropped.
    CancelRedraw();
    ++redrawJob_;
    pictureValid_ = false;
    update();
}

// --- The picture ---

std::shared_ptr<const LogoTrail> LogoView::Snapshot() {
    // The worker draws a copy: the run may add segments, or a new run clear them, meanwhile.
    return std::make_shared<const LogoTrail>(logo_.Trail());
}

void LogoView::CancelRedraw() {
    if (!redraw_)
        return;
    redraw_->Cancel = true;
    if (redraw_->Thread.joinable())
        redraw_->Thread.join();
    redraw_.reset();
}

bool LogoView::Redrawing() const {
    return redraw_ != nullptr;
}

void LogoView::StartRedraw() {
    CancelRedraw();
    auto redraw = std::make_unique<Redraw>();
    const std::uint64_t job = ++redrawJob_;
    std::shared_ptr<const LogoTrail> trail = Snapshot();
    PictureLayout layout = Layout(1.0, grid_);
    std::atomic<bool>* cancel = &redraw->Cancel;
    const double lineWidth = ScreenLineWidth();
    ExamLayers layers{examLook_, examLook_ && pointsShown_ ? countedPoints_ : nullptr, layer_,
                      cancel};
    redraw->Thread = std::thread([this, job, trail, layout, cancel, lineWidth, layers] {
        QImage image(layout.Width, layout.Height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return;
        CairoSurfacePtr surface = SurfaceOver(image);
        CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
        PictureLayout background = layout;
        LogoTrail empty;
        DrawPicture(cr.get(), empty, background);
        DrawLatticeLayer(cr.get(), layers, layout);
        TrailRenderOptions options;
        options.Antialias = layout.Antialias;
        options.DeviceWidth = lineWidth;
        const std::size_t count = trail->Count();
        for (std::size_t first = 0; first < count; first += kRedrawPiece) {
            if (cancel->load(std::memory_order_relaxed))
                return;
            DrawTrail(cr.get(), *trail, layout.View, options, first, first + kRedrawPiece);
        }
        if (cancel->load(std::memory_order_relaxed))
            return;
        DrawPointsLayer(cr.get(), layers, layout);
        cr.reset();
        surface.reset();
        if (cancel->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, job, image, count] { RedrawDone(job, image, count); },
            Qt::QueuedConnection);
    });
    redraw_ = std::move(redraw);
}

void LogoView::RedrawDone(std::uint64_t job, QImage image, std::size_t segments) {
    if (job != redrawJob_ || !redraw_)
        return;
    if (redraw_->Thread.joinable())
        redraw_->Thread.join();
    redraw_.reset();
    if (image.size() != size() || pictureResets_ != logo_.Resets() ||
        !SameView(pictureView_, DisplayView()))
        return;
    picture_ = image;
    pictureExact_ = true;
    pictureSegments_ = std::min(segments, logo_.Trail().Count());
    update();
}

void LogoView::FinishRedraw() {
    if (redraw_ && redraw_->Thread.joinable())
        redraw_->Thread.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    redraw_.reset();
}

PictureLayout LogoView::Layout(double scale, bool grid) const {
    PictureLayout layout;
    layout.Width = std::max(1, static_cast<int>(std::lround(width() * scale)));
    layout.Height = std::max(1, static_cast<int>(std::lround(height() * scale)));
    layout.View = DisplayView();
    layout.View.Scale *= scale;
    layout.View.OffsetX *= scale;
    layout.View.OffsetY *= scale;
    layout.Background = ColorToRGB(logo_.Brush().Color) & 0xFFFFFF;
    layout.Grid = grid;
    layout.Antialias = logo_.Antialiasing();
    return layout;
}

void LogoView::SyncPicture(const QRect& area) {
    const LogoTrail& trail = logo_.Trail();
    const std::size_t count = trail.Count();
    // After a resize the old picture is kept while the preview of a large one is made from it.
    const bool resized = picture_.size() != size();
    // A layer costs as much as a trail of as many lines.
    const std::size_t cost = count + (layer_ ? layer_->Lines() : 0);
    if (resized && (Direct() || cost <= backgroundThreshold_ || !pictureValid_)) {
        picture_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        pictureValid_ = false;
    }
    if (picture_.isNull())
        return;

    if (Direct()) {
        // The back buffer is the picture; during a crawl it already holds the segment that
        // the crawl is still drawing, so the picture keeps the pixels from before it.
        const bool current = pictureValid_ && pictureDirect_ && pictureResets_ == logo_.Resets();
        if (crawl_.Active && current)
            return;
        CancelRedraw();
        if (!current && crawl_.Active && crawl_.Drawn && count > 0 &&
            count <= backgroundThreshold_) {
            // The picture from before the crawl's segment, drawn again from the trail.
            picture_.fill(ToQColor(logo_.Brush().Color));
            DrawSegments(picture_, trail, logo_.View(), logo_.Antialiasing(), 0, 0, count - 1);
        } else {
            TCairoBitmap& buffer = logo_.BackBuffer();
            cairo_surface_flush(buffer.Surface());
            CopyArea(buffer.Data(), buffer.Stride(), picture_, current ? area & rect() : rect());
        }
        pictureValid_ = pictureExact_ = pictureDirect_ = true;
        pictureView_ = DisplayView();
        pictureGrid_ = false;
        pictureSegments_ = count;
        pictureResets_ = logo_.Resets();
        return;
    }

    const TrailView view = DisplayView();
    const bool fresh =
        pictureValid_ && pictureResets_ == logo_.Resets() && count >= pictureSegments_;
    // The segment being crawled along is drawn by the frames, not into the picture.
    const std::size_t upTo = count - (crawl_.Active && crawl_.Drawn && count > 0 ? 1 : 0);
    if (!fresh || resized || !SameView(pictureView_, view) || pictureGrid_ != grid_) {
        if (cost <= backgroundThreshold_) {
            CancelRedraw();
            const PictureLayout layout = Layout(1.0, grid_);
            const ExamLayers layers{examLook_,
                                    examLook_ && pointsShown_ ? countedPoints_ : nullptr, layer_};
            {
                // The background, the grid and the lattice...
                CairoSurfacePtr surface = SurfaceOver(picture_);
                CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
                DrawPicture(cr.get(), LogoTrail(), layout);
                DrawLatticeLayer(cr.get(), layers, layout);
            }
            // ... under the trail, and the counted points over it.
            DrawSegments(picture_, trail, view, logo_.Antialiasing(), ScreenLineWidth(), 0, upTo);
            if (layers.Points || layers.Layer) {
                CairoSurfacePtr surface = SurfaceOver(picture_);
                CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
                DrawPointsLayer(cr.get(), layers, layout);
            }
            pictureSegments_ = upTo;
            pictureExact_ = true;
        } else {
            // A preview at once: the picture shown so far moved and scaled to the new view
            // (or the bare background for a new picture); the exact one follows.
            QImage preview(size(), QImage::Format_ARGB32_Premultiplied);
            preview.fill(ToQColor(logo_.Brush().Color));
            if (fresh) {
                QPainter painter(&preview);
                const double k = view.Scale / pictureView_.Scale;
                painter.translate(view.OffsetX - k * pictureView_.OffsetX,
                                  view.OffsetY - k * pictureView_.OffsetY);
                painter.scale(k, k);
                painter.drawImage(0, 0, picture_);
            }
            // A run goes on meanwhile: what it drew since the last picture is added, when
            // that is little.
            if (fresh && upTo - pictureSegments_ <= kRedrawPiece)
                DrawSegments(preview, trail, view, logo_.Antialiasing(), ScreenLineWidth(),
                             pictureSegments_, upTo);
            picture_ = preview;
            pictureSegments_ = upTo;
            pictureExact_ = false;
            pictureView_ = view;
            pictureGrid_ = grid_;
            pictureResets_ = logo_.Resets();
            if (!panning_)
                StartRedraw();
        }
        pictureView_ = view;
        pictureGrid_ = grid_;
        pictureResets_ = logo_.Resets();
        pictureValid_ = true;
        pictureDirect_ = false;
        return;
    }
    if (!pictureExact_ && !redraw_ && !panning_)
        StartRedraw();
    if (pictureSegments_ < upTo) {
        DrawSegments(picture_, trail, view, logo_.Antialiasing(), ScreenLineWidth(),
                     pictureSegments_, upTo);
        pictureSegments_ = upTo;
    }
}

void LogoView::ComposeFrame(const QRect& area) {
    if (frame_.size() != size())
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (frame_.isNull() || picture_.size() != frame_.size())
        return;
    const QRect dirty = area & rect();
    if (dirty.isEmpty())
        return;
    CopyArea(picture_.constBits(), static_cast<int>(picture_.bytesPerLine()), frame_, dirty);

    const TrailView view = DisplayView();
    double x = logo_.TurtleX();
    double y = logo_.TurtleY();
    {
        TCairoContext context(SurfaceOver(frame_));
        cairo_t* cr = context.Handle();
        cairo_rectangle(cr, dirty.x(), dirty.y(), dirty.width(), dirty.height());
        cairo_clip(cr);
        if (crawl_.Active) {
            const double t = crawl_.Fraction;
            x = crawl_.X0 + t * (crawl_.X1 - crawl_.X0);
            y = crawl_.Y0 + t * (crawl_.Y1 - crawl_.Y0);
            const LogoTrail& trail = logo_.Trail();
            if (crawl_.Drawn && !trail.Empty() && t > 0) {
                const TrailSegment segment = trail.Segment(trail.Count() - 1);
                cairo_save(cr);
                cairo_set_antialias(cr, logo_.Antialiasing() ? CAIRO_ANTIALIAS_GRAY
                                                             : CAIRO_ANTIALIAS_NONE);
                cairo_set_source_rgb(cr, (segment.Color & 0xFF) / 255.0,
                                     ((segment.Color >> 8) & 0xFF) / 255.0,
                                     ((segment.Color >> 16) & 0xFF) / 255.0);
                const double screenWidth = ScreenLineWidth();
                cairo_set_line_width(cr, screenWidth > 0 ? screenWidth
                                                         : DeviceLineWidth(segment.Width, view.Scale,
                                                                           logo_.Antialiasing()));
                StrokeDeviceSegment(cr, 0, 0, width(), height(), view.DeviceX(crawl_.X0),
                                    view.DeviceY(crawl_.Y0), view.DeviceX(x), view.DeviceY(y));
                cairo_restore(cr);
            }
        }
        spriteX_ = view.DeviceX(x);
        spriteY_ = view.DeviceY(y);
        logo_.DrawLogo(context, spriteX_, spriteY_);
    }
}

QImage LogoView::Frame() {
    SyncPicture(rect());
    ComposeFrame(rect());
    return frame_;
}

QRect LogoView::SpriteRect(double x, double y) const {
    if (!(std::fabs(x) < 1e7 && std::fabs(y) < 1e7))
        return QRect();
    return QRect(static_cast<int>(std::floor(x)) - kSpriteReach,
                 static_cast<int>(std::floor(y)) - kSpriteReach, 2 * kSpriteReach + 1,
                 2 * kSpriteReach + 1) &
           rect();
}

QRect LogoView::SegmentRect(const TrailView& view, double x0, double y0, double x1, double y1,
                             double width) const {
    const double reach = std::fabs(width * view.Scale) / 2 + 2;
    const double left = std::min(view.DeviceX(x0), view.DeviceX(x1)) - reach;
    const double right = std::max(view.DeviceX(x0), view.DeviceX(x1)) + reach;
    const double top = std::min(view.DeviceY(y0), view.DeviceY(y1)) - reach;
    const double bottom = std::max(view.DeviceY(y0), view.DeviceY(y1)) + reach;
    if (!(right >= 0 && bottom >= 0 && left <= this->width() && top <= height()))
        return QRect();
    const auto clampTo = [](double v, int high) {
        return static_cast<int>(std::clamp(std::floor(v), -1.0, static_cast<double>(high) + 1));
    };
    return QRect(QPoint(clampTo(left, this->width()), clampTo(top, height())),
                 QPoint(clampTo(right, this->width()), clampTo(bottom, height()))) &
           rect();
}

QImage LogoView::PictureImage(double scale, bool grid) const {
    const PictureLayout layout = Layout(scale, grid);
    QImage image(layout.Width, layout.Height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    CairoSurfacePtr surface = SurfaceOver(image);
    CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
    DrawPicture(cr.get(), logo_.Trail(), layout);
    cr.reset();
    surface.reset();
    return image.convertToFormat(QImage::Format_RGB32);
}

bool LogoView::PictureFile(PictureFormat format, double scale, bool grid, std::string& bytes,
                            std::string& error, PictureBackground background) const {
    PictureLayout layout = Layout(format == PictureFormat::Png ? scale : 1.0, grid);
    if (background == PictureBackground::White)
        layout.Background = kColorWhite;
    layout.Transparent = background == PictureBackground::Transparent;
    return MakePictureFile(format, logo_.Trail(), layout, bytes, error);
}

void LogoView::CopyPicture(bool grid) {
    QGuiApplication::clipboard()->setImage(PictureImage(1.0, grid));
}

// --- Painting ---

void LogoView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect() & rect();
    SyncPicture(area);
    ComposeFrame(area);
    QPainter painter(this);
    if (frame_.isNull() || frame_.size() != size()) {
        painter.fillRect(event->rect(), ToQColor(logo_.Brush().Color));
        return;
    }
    painter.drawImage(area, frame_, area);
    if (logo_.ShowLogo()) {
        // The turtle is out of view: an arrow at the edge points to it (a click on it shows
        // the whole picture).
        const QPolygonF arrow = ArrowTo(spriteX_, spriteY_);
        if (!arrow.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(QColor(0, 128, 0));
            painter.drawPolygon(arrow);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    if (logo_.Trail().Truncated() && (!Direct() || logo_.Resets() == resizedAtReset_)) {
        const QString text = Tr(kTooLargeToRedraw);
        const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-6, -4, 6, 4);
        const QRect place = box.translated(8 - box.left(), 8 - box.top());
        painter.fillRect(place, palette().color(QPalette::ToolTipBase));
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.drawText(place, Qt::AlignCenter, text);
    }
    if (keyFocus_ && hasFocus()) {
        // A frame of white under black dashes, seen on any drawing.
        const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
        painter.drawRect(frame);
    }
    NoteHeading();
}

void LogoView::NoteHeading() {
    if (logo_.HeadingDegrees() != lastHeading_) {
        lastHeading_ = logo_.HeadingDegrees();
        emit HeadingChanged(lastHeading_);
    }
}

void LogoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A large picture is drawn again in the background, as for a zoom, and the window answers
    // at once. The back buffer keeps its size until the next run starts (PrepareRun): a run in
    // progress goes on drawing into it, and the view adds the new segments to its own picture.
    if (logo_.Trail().Count() > backgroundThreshold_) {
        update();
        return;
    }
    // The run goes on; the back buffer is drawn again from the trail at the new size with
    // the start point at the centre.
    logo_.Resize(width(), height());
    if (!logo_.Trail().Empty())
        resizedAtReset_ = logo_.Resets();
    lastSegments_ = logo_.Trail().Count();
}

void LogoView::PrepareRun() {
    // The run starts afresh, so the back buffer is only sized, not drawn again.
    if (logo_.Width() != width() || logo_.Height() != height())
        logo_.SetSize(width(), height());
    if (!StartInView())
        SetView(zoom_, QPointF());
}

bool LogoView::StartInView() const {
    const TrailView view = DisplayView();
    return QRectF(rect()).contains(QPointF(view.DeviceX(0), view.DeviceY(0)));
}

QPolygonF LogoView::ArrowTo(double x, double y) const {
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double halfWidth = width() / 2.0 - kArrowInset;
    const double halfHeight = height() / 2.0 - kArrowInset;
    if (!std::isfinite(x) || !std::isfinite(y) || halfWidth < kArrowLength ||
        halfHeight < kArrowLength || QRectF(rect()).contains(QPointF(x, y)))
        return {};
    // The tip is where the line from the centre to the turtle leaves the field.
    const double dx = x - centre.x();
    const double dy = y - centre.y();
    const double reach = std::min(dx != 0 ? halfWidth / std::fabs(dx) : HUGE_VAL,
                                  dy != 0 ? halfHeight / std::fabs(dy) : HUGE_VAL);
    const double length = std::hypot(dx, dy);
    const QPointF along(dx / length, dy / length);
    const QPointF across(-along.y(), along.x());
    const QPointF tip = centre + QPointF(dx, dy) * reach;
    const QPointF base = tip - along * kArrowLength;
    const QPointF neck = tip - along * (kArrowLength * 0.45);
    return QPolygonF({tip, neck + across * kArrowHalfWidth, neck + across * (kArrowHalfWidth / 2.5),
                      base + across * (kArrowHalfWidth / 2.5),
                      base - across * (kArrowHalfWidth / 2.5),
                      neck - across * (kArrowHalfWidth / 2.5), neck - across * kArrowHalfWidth});
}

QPolygonF LogoView::TurtleArrow() const {
    if (!logo_.ShowLogo())
        return {};
    const TrailView view = DisplayView();
    return ArrowTo(view.DeviceX(logo_.TurtleX()), view.DeviceY(logo_.TurtleY()));
}

QRect LogoView::ArrowRect(double x, double y) const {
    const QPolygonF arrow = ArrowTo(x, y);
    if (arrow.isEmpty())
        return QRect();
    return arrow.boundingRect().toAlignedRect().adjusted(-kArrowGrace, -kArrowGrace, kArrowGrace,
                                                         kArrowGrace) &
           rect();
}

void LogoView::PaintNow(TLogo& logo) {
    emit StepPainting();
    NoteHeading();
    // What changed since the engine's last paint: the sprite's old and new places and the
    // segments drawn since.
    const TrailView view = DisplayView();
    const LogoTrail& trail = logo.Trail();
    const std::size_t count = trail.Count();
    const double x = logo.TurtleX();
    const double y = logo.TurtleY();
    const bool sameRun = lastResets_ == logo.Resets() && count >= lastSegments_;
    QRect dirty = SpriteRect(spriteX_, spriteY_) | SpriteRect(view.DeviceX(x), view.DeviceY(y)) |
                  ArrowRect(spriteX_, spriteY_) | ArrowRect(view.DeviceX(x), view.DeviceY(y));
    if (!sameRun) {
        // A new picture: its turtle set out from the start point.
        lastX_ = lastY_ = 0;
        lastSegments_ = 0;
        dirty = rect();
    } else if (count - lastSegments_ > 64) {
        dirty = rect();
    } else {
        trail.ForEach(
            [&](const TrailSegment& s) {
                dirty |= SegmentRect(view, s.X0, s.Y0, s.X1, s.Y1, s.Width * lineScale_);
            },
            lastSegments_, count);
    }

    // An animated move: the turtle crawls along it during the pause that follows.
    crawl_.Active = false;
    const std::uint32_t pause = 1000u - static_cast<std::uint32_t>(std::clamp(logo.Speed(), 0, 1000));
    if (logo.Animation() && !logo.Stopped() && (x != lastX_ || y != lastY_) &&
        pause >= kMinCrawlFrames * kMinCrawlFrameMs && count - lastSegments_ <= 1) {
        crawl_.Active = true;
        crawl_.X0 = lastX_;
        crawl_.Y0 = lastY_;
        crawl_.X1 = x;
        crawl_.Y1 = y;
        crawl_.Drawn = count == lastSegments_ + 1;
        crawl_.Fraction = 0;
    }
    lastX_ = x;
    lastY_ = y;
    lastSegments_ = count;
    lastResets_ = logo.Resets();
    if (!dirty.isEmpty())
        repaint(dirty);
}

void LogoView::ShowRunProgress() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRunFrame_ < kRunFrameInterval)
        return;
    lastRunFrame_ = now;
    update();
}

void LogoView::CrawlFrame() {
    if (!crawl_.Active) {
        crawlTimer_->stop();
        return;
    }
    const auto elapsed = std::chrono::steady_clock::now() - crawl_.Start;
    const double t = crawl_.Duration.count() > 0
                         ? std::chrono::duration<double>(elapsed) /
                               std::chrono::duration<double>(crawl_.Duration)
                         : 1.0;
    const TrailView view = DisplayView();
    QRect dirty = SpriteRect(spriteX_, spriteY_) | ArrowRect(spriteX_, spriteY_);
    crawl_.Fraction = std::clamp(t, 0.0, 1.0);
    const double x = crawl_.X0 + crawl_.Fraction * (crawl_.X1 - crawl_.X0);
    const double y = crawl_.Y0 + crawl_.Fraction * (crawl_.Y1 - crawl_.Y0);
    dirty |=
        SpriteRect(view.DeviceX(x), view.DeviceY(y)) | ArrowRect(view.DeviceX(x), view.DeviceY(y));
    if (crawl_.Drawn)
        dirty |= SegmentRect(view, crawl_.X0, crawl_.Y0, x, y, logo_.Pen().Width * lineScale_);
    if (crawl_.Fraction >= 1)
        crawlTimer_->stop();
    update(dirty);
}

// --- The host of a run ---

void LogoView::Delay(TLogo&, std::uint32_t ms) {
    if (ms == 0 || delayLoop_)
        return;
    // Sleeps in an event loop until the deadline; events (Stop, resizing, closing) are
    // handled meanwhile and closing the window ends the pause at once. A move is shown as a
    // crawl of the turtle along it, a few clock-paced frames over the pause.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    delayLoop_ = &loop;
    const int wait = static_cast<int>(std::min<std::uint32_t>(ms, 1000000));
    deadline.start(wait);
    emit PauseBegun();
    if (crawl_.Active) {
        const int frame = std::clamp(wait / 8, kMinCrawlFrameMs, kMaxCrawlFrameMs);
        crawl_.Start = std::chrono::steady_clock::now();
        crawl_.Duration = std::chrono::milliseconds(std::max(wait - frame, 1));
        crawlTimer_->start(frame);
    }
    loop.exec();
    delayLoop_ = nullptr;
    crawlTimer_->stop();
    if (crawl_.Active) {
        // The whole segment is on the screen before the next command.
        crawl_.Fraction = 1;
        crawl_.Active = false;
        const TrailView view = DisplayView();
        repaint(SegmentRect(view, crawl_.X0, crawl_.Y0, crawl_.X1, crawl_.Y1, logo_.Pen().Width * lineScale_) |
                SpriteRect(spriteX_, spriteY_) | ArrowRect(spriteX_, spriteY_) |
                SpriteRect(view.DeviceX(crawl_.X1), view.DeviceY(crawl_.Y1)) |
                ArrowRect(view.DeviceX(crawl_.X1), view.DeviceY(crawl_.Y1)));
    }
}

void LogoView::AbortDelay() {
    if (delayLoop_)
        delayLoop_->quit();
}

void LogoView::ShowRunTimeError(TLogo&, const std::string& messageCp1251) {
    QMessageBox::critical(window(), QCoreApplication::applicationName(),
                          DisplayedDiagnostic(QString::fromStdString(Cp1251ToUtf8(messageCp1251))));
}

// --- Input ---

bool LogoView::event(QEvent* event) {
    // The focus frame shows that the keys act on the picture: it comes with the focus from the
    // keyboard (Tab, F6), not from a click, and stays over a change of windows.
    if (event->type() == QEvent::FocusIn) {
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            keyFocus_ = true;
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            break;
        default:
            keyFocus_ = false;
            break;
        }
        update();
    } else if (event->type() == QEvent::FocusOut) {
        update();
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The zoom keys belong to the view while it has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (PictureZoomModifiers(key->modifiers())) {
            switch (key->key()) {
            case Qt::Key_Equal:
            case Qt::Key_Plus:
            case Qt::Key_Minus:
            case Qt::Key_0:
                event->accept();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::event(event);
}

void LogoView::keyPressEvent(QKeyEvent* event) {
    if (PictureZoomModifiers(event->modifiers())) {
        switch (event->key()) {
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            ZoomIn();
            return;
        case Qt::Key_Minus:
            ZoomOut();
            return;
        case Qt::Key_0:
            ZoomReset();
            return;
        default:
            break;
        }
    }
    // The arrows look further that way (the picture moves the other way); with Shift, by half
    // the view. Plus and minus zoom.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const double step = (event->modifiers() & Qt::ShiftModifier)
                                ? std::max(width(), height()) / 2.0
                                : kKeyPanStep;
        switch (event->key()) {
        case Qt::Key_Left:
            SetView(zoom_, pan_ + QPointF(step, 0));
            return;
        case Qt::Key_Right:
            SetView(zoom_, pan_ - QPointF(step, 0));
            return;
        case Qt::Key_Up:
            SetView(zoom_, pan_ + QPointF(0, step));
            return;
        case Qt::Key_Down:
            SetView(zoom_, pan_ - QPointF(0, step));
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomIn();
            return;
        case Qt::Key_Minus:
            ZoomOut();
            return;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = true;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LogoView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = false;
        if (!panning_)
            unsetCursor();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void LogoView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    wheelSteps_ += event->angleDelta().y();
    while (std::abs(wheelSteps_) >= 120) {
        const bool in = wheelSteps_ > 0;
        wheelSteps_ += in ? -120 : 120;
        double next = zoom_;
        if (in) {
            for (const int step : kZoomSteps) {
                if (step > zoom_ * 100 * 1.001) {
                    next = step / 100.0;
                    break;
                }
            }
        } else {
            for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
                if (*it < zoom_ * 100 * 0.999) {
                    next = *it / 100.0;
                    break;
                }
            }
        }
        SetZoom(next, event->position());
    }
    event->accept();
}

void LogoView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && !spaceHeld_) {
        const QRect arrow = ArrowRect(spriteX_, spriteY_);
        if (logo_.ShowLogo() && arrow.contains(event->position().toPoint())) {
            Fit(true);
            event->accept();
            return;
        }
        // A drag moves the picture once it is longer than the desktop's drag distance.
        leftDown_ = true;
        pressAt_ = event->position();
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && spaceHeld_)) {
        panning_ = true;
        panFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LogoView::mouseMoveEvent(QMouseEvent* event) {
    if (leftDown_ && !panning_ && (event->buttons() & Qt::LeftButton) &&
        (event->position() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        panning_ = true;
        panFrom_ = pressAt_;
        setCursor(Qt::ClosedHandCursor);
    }
    if (panning_) {
        const QPointF delta = event->position() - panFrom_;
        panFrom_ = event->position();
        SetView(zoom_, pan_ + delta);
    } else if (!spaceHeld_) {
        // The arrow to the turtle takes a click.
        const bool onArrow =
            logo_.ShowLogo() && ArrowRect(spriteX_, spriteY_).contains(event->position().toPoint());
        if (onArrow)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    const TrailView view = DisplayView();
    emit PointerMoved(view.TurtleX(event->position().x()), view.TurtleY(event->position().y()));
    QWidget::mouseMoveEvent(event);
}

void LogoView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        leftDown_ = false;
    if (panning_ && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
        panning_ = false;
        if (spaceHeld_)
            setCursor(Qt::OpenHandCursor);
        else
            unsetCursor();
        update(); // the exact picture at the new place
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LogoView::leaveEvent(QEvent* event) {
    emit PointerLeft();
    QWidget::leaveEvent(event);
}

} // namespace kvirta
