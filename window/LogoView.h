// The turtle on the screen: a widget that shows the turtle machine's picture and hosts its
// runs (painting, event pumping, the animation pause and run-time error messages). The picture
// can be zoomed, moved and shown over a grid; it is drawn again from the kept trail whenever
// the view changes, so that nothing is lost by a resize.
#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ExamCount.h"
#include "Logo.h"
#include "PictureExport.h"

class QEventLoop;
class QTimer;

namespace kvirta {

/// What a workflow adds to the picture, in the view's transform: drawn under the trail and
/// over it whenever the picture is drawn, also by the thread that draws large pictures in the
/// background. A layer given to the view never changes; a new look is a new layer.
class PictureLayer {
public:
    virtual ~PictureLayer() = default;
    /// Draws onto `cr`, a picture of width x height device pixels, through `view`. When
    /// `cancel` is given and becomes true, the drawing is no longer wanted and may stop short.
    virtual void DrawUnder(cairo_t* cr, const TrailView& view, int width, int height,
                           const std::atomic<bool>* cancel) const = 0;
    virtual void DrawOver(cairo_t* cr, const TrailView& view, int width, int height,
                          const std::atomic<bool>* cancel) const = 0;
    /// About how many lines the layer draws, so that a large one is drawn in the background
    /// as a large trail is.
    virtual std::size_t Lines() const = 0;
};

/// The turtle control: a widget over a TLogo. A paint shows the picture with exactly one
/// sprite on top. At 100% without a grid the picture is the turtle's back buffer itself;
/// zoomed, moved or with the grid it is drawn from the trail (in the background for large
/// trails, with the current image scaled as a preview meanwhile).
class LogoView : public QWidget, public ILogoHost {
    Q_OBJECT

public:
    /// The drawing's background: sky blue, RGB 166, 202, 240.
    static constexpr RgbColor kBackground = kColorSkyBlue;
    /// Width of the trail in pixels.
    static constexpr int kPenWidth = 2;
    /// Zoom limits, in percent.
    static constexpr int kMinZoomPercent = 1;
    static constexpr int kMaxZoomPercent = 3200;
    /// During a run without animation the picture on the screen follows the run this often.
    static constexpr std::chrono::milliseconds kRunFrameInterval{40};
    /// How far an arrow key moves the picture, in pixels.
    static constexpr double kKeyPanStep = 40;

    /// Creates the turtle with the window's colours: sky-blue background, black trail 2 pixels
    /// wide, scale 1. Animation, speed and the sprite keep the turtle's own defaults.
    explicit LogoView(QWidget* parent = nullptr);
    ~LogoView() override;

    TLogo& Logo() { return logo_; }
    const TLogo& Logo() const { return logo_; }

    /// Ends an animation pause in progress at once (the window is closing).
    void AbortDelay();
    /// True while a run waits in an animation pause.
    bool InDelay() const { return delayLoop_ != nullptr; }

    /// The frame a paint shows now: picture and sprite, at the widget's size.
    QImage Frame();

    QSize sizeHint() const override;

    // The view.
    /// The zoom as a factor (1 = 100%) and in whole percent.
    double Zoom() const { return zoom_; }
    int ZoomPercent() const;
    bool GridVisible() const { return grid_; }
    bool ExamLook() const { return examLook_; }
    bool PointsShown() const { return pointsShown_; }
    const std::shared_ptr<const ExamRegionModel>& CountedPoints() const { return countedPoints_; }
    /// The transform from turtle coordinates to the widget's pixels.
    TrailView DisplayView() const;
    /// True while the picture on the screen is a preview whose exact drawing is still being
    /// made in the background.
    bool Redrawing() const;
    /// Waits for the drawing made in the background and shows it.
    void FinishRedraw();
    /// Trails with more segments than this are drawn again in the background.
    void SetBackgroundRedrawThreshold(std::size_t segments) { backgroundThreshold_ = segments; }

    /// The picture as the view frames it (without the sprite), `scale` times the view's size,
    /// drawn from the trail; with the grid only when `grid` is true.
    QImage PictureImage(double scale = 1.0, bool grid = false) const;
    /// The picture as the view frames it, as a file of `format` (SVG and PDF: vectors, one
    /// point per pixel of the view; PNG: `scale` times the view's size), on the field's colour,
    /// on white or on nothing, as `background` says.
    bool PictureFile(PictureFormat format, double scale, bool grid, std::string& bytes,
                     std::string& error,
                     PictureBackground background = PictureBackground::Field) const;

    /// Called by the window's run workflow while a run without animation serves the window:
    /// the growing picture is shown at most every kRunFrameInterval.
    void ShowRunProgress();
    /// Called before a run starts: the back buffer takes the view's size, if a resize between
    /// runs left that to the next run, and a start point out of view comes back to the centre
    /// (at the same zoom), so that the run is seen from its first line.
    void PrepareRun();
    /// True when the start point is on the screen.
    bool StartInView() const;
    /// The arrow at the edge that points to the turtle while the turtle is out of view (and
    /// shown); an empty polygon when there is none.
    QPolygonF TurtleArrow() const;

public slots:
    void ZoomIn();
    void ZoomOut();
    /// 100%, with the start point back at the centre.
    void ZoomReset();
    /// The zoom and place that show the whole picture, and the turtle when it is shown; in the
    /// view for counting, the task's figure alone (the arrow to the turtle shows it too).
    void FitPicture();
    /// Sets the zoom (a factor, clamped to the limits), keeping the point under `anchor` (in
    /// widget pixels; the centre when not given) where it is.
    void SetZoom(double factor, std::optional<QPointF> anchor = std::nullopt);
    void SetGridVisible(bool visible);
    /// Lines on the screen `scale` times as wide as they are drawn (the projector's thick
    /// lines); the pictures saved, copied and printed keep their widths.
    void SetLineScale(double scale);
    double LineScale() const { return lineScale_; }
    /// The view for counting: lines 2 pixels wide at every zoom, the lattice's points as dots
    /// once they are far enough apart, and the counted points coloured when asked.
    void SetExamLook(bool on);
    /// The counted drawing whose points are coloured (inside one colour, on the boundary
    /// another); null for none.
    void SetCountedPoints(std::shared_ptr<const ExamRegionModel> model);
    /// Whether the counted points are coloured (in the view for counting only).
    void SetPointsShown(bool shown);
    /// Copies the picture as the view frames it to the clipboard as an image.
    void CopyPicture(bool grid = false);
    /// The layer drawn with the picture on the screen (not into saved or copied pictures);
    /// null for none.
    void SetPictureLayer(std::shared_ptr<const PictureLayer> layer);
    const std::shared_ptr<const PictureLayer>& Layer() const { return layer_; }

signals:
    void ZoomChanged(int percent);
    void GridVisibleChanged(bool visible);
    /// The point under the mouse pointer in turtle coordinates (origin at the start point,
    /// Y up, one unit per step).
    void PointerMoved(double x, double y);
    /// The pointer has left the view.
    void PointerLeft();
    /// The turtle's heading in degrees (0 up, counter-clockwise), whenever a paint shows a new one.
    void HeadingChanged(int degrees);
    /// An animation pause begins: the command before it has been carried out.
    void PauseBegun();
    /// The turtle asks for its synchronous paint (an animated step, the end of a run): what
    /// the window shows of the run is written now, so that one paint shows all of it.
    void StepPainting();

public:
    // The turtle's host.
    void PaintNow(TLogo& logo) override;
    void Delay(TLogo& logo, std::uint32_t ms) override;
    void ShowRunTimeError(TLogo& logo, const std::string& messageCp1251) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Redraw;
    // The segment the turtle crawls along during an animation pause, in turtle coordinates.
    struct Crawl {
        bool Active = false;
        double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
        bool Drawn = false; // a segment was drawn (the pen was down)
        double Fraction = 1;
        std::chrono::steady_clock::time_point Start;
        std::chrono::milliseconds Duration{0};
    };

    bool Direct() const;
    void SetView(double zoom, QPointF pan);
    void SyncPicture(const QRect& area);
    void StartRedraw();
    void RedrawDone(std::uint64_t job, QImage image, std::size_t segments);
    void CancelRedraw();
    std::shared_ptr<const LogoTrail> Snapshot();
    void ComposeFrame(const QRect& area);
    // Says the turtle's heading when it differs from the one said last.
    void NoteHeading();
    QRect SpriteRect(double x, double y) const;
    // The zoom and place that show the trail, and the turtle with it when `withTurtle`.
    void Fit(bool withTurtle);
    // The arrow to the turtle at (x, y) (widget pixels), and the area it covers.
    QPolygonF ArrowTo(double x, double y) const;
    QRect ArrowRect(double x, double y) const;
    QRect SegmentRect(const TrailView& view, double x0, double y0, double x1, double y1,
                      double width) const;
    void CrawlFrame();
    PictureLayout Layout(double scale, bool grid) const;
    // The width of lines on the screen in pixels when it does not follow the zoom; 0 when it
    // does.
    double ScreenLineWidth() const;
    // The picture changes its look: what is shown is drawn again.
    void LookChanged();

    TLogo logo_;
    QImage frame_;   // what the last paint showed: picture and sprite
    QImage picture_; // the picture as shown, without the sprite
    QEventLoop* delayLoop_ = nullptr; // the pause in progress, if any

    // The view: zoom factor, place of the start point relative to the centre, the grid.
    double zoom_ = 1.0;
    QPointF pan_;
    bool grid_ = false;
    double lineScale_ = 1.0;
    // The view for counting.
    bool examLook_ = false;
    bool pointsShown_ = false;
    std::shared_ptr<const ExamRegionModel> countedPoints_;
    std::shared_ptr<const PictureLayer> layer_;

    // What picture_ holds.
    bool pictureValid_ = false;
    bool pictureExact_ = false;   // drawn at pictureView_, not a scaled preview
    TrailView pictureView_;
    std::size_t pictureSegments_ = 0; // segments of the trail drawn into it
    std::uint64_t pictureResets_ = 0; // the turtle's Resets() when it was drawn
    bool pictureDirect_ = false;      // a copy of the back buffer
    bool pictureGrid_ = false;

    // Drawing in the background.
    std::unique_ptr<Redraw> redraw_;
    std::uint64_t redrawJob_ = 0;
    std::size_t backgroundThreshold_ = 20000;
    std::shared_ptr<const LogoTrail> snapshot_;
    std::uint64_t snapshotResets_ = 0;

    // Painting of a run.
    double spriteX_ = 0, spriteY_ = 0; // where the last frame put the sprite (widget pixels)
    double lastX_ = 0, lastY_ = 0;     // the turtle at the last engine paint (turtle units)
    std::size_t lastSegments_ = 0;
    std::uint64_t lastResets_ = 0;
    std::uint64_t resizedAtReset_ = ~std::uint64_t{0}; // the picture was drawn again from the trail
    int lastHeading_ = -1;
    Crawl crawl_;
    QTimer* crawlTimer_ = nullptr;
    std::chrono::steady_clock::time_point lastRunFrame_{};

    // Moving the picture with the mouse: the middle button, or the left one once it has
    // dragged (a click stays a click).
    bool spaceHeld_ = false;
    bool panning_ = false;
    bool leftDown_ = false;
    QPointF pressAt_;
    QPointF panFrom_;
    int wheelSteps_ = 0;
    bool keyFocus_ = false; // the focus came from the keyboard: the frame shows it
};

} // namespace kvirta
