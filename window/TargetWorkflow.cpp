// The target of an exercise in the main window.
#include "TargetWorkflow.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "AppPaths.h"
#include "CompileProgram.h"
#include "Cp1251.h"
#include "DiagnosticTexts.h"
#include "ExamCompiler.h"
#include "ExamMode.h"
#include "ExamNotation.h"
#include "FileWorkflow.h"
#include "Language.h"
#include "Logo.h"
#include "LogoCompiler.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "RunWorkflow.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

// The verdicts and states the status bar and the task panel show.
constexpr const char* kMatches =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Совпадает с образцом");
// %1 takes the comparison's own text once VerdictText has cut its "does not match" prefix off.
constexpr const char* kDiffers =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Не совпадает с образцом: %1");
constexpr const char* kComparing =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Сравнение с образцом...");
constexpr const char* kDrawingTarget =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Образец рисуется...");
// Shown in the task panel while a target is open but there is neither a verdict nor a state to
// show.
constexpr const char* kNoVerdict = QT_TRANSLATE_NOOP(
    "kvirta::TargetWorkflow", "Запустите программу, чтобы сравнить рисунок с образцом");
// StartComparison puts this in tooLarge_ when the trail is truncated or has more than
// kMaxComparedSegments segments; VerdictText prefers it to any comparison.
constexpr const char* kTooLargeToCompare = QT_TRANSLATE_NOOP(
    "kvirta::TargetWorkflow", "Рисунок слишком большой, чтобы сравнить его с образцом");
// %1 is the target file's name without its folders (ShownName).
constexpr const char* kPanelTitle = QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Задание: %1");
constexpr const char* kPanelName = QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Задание");
constexpr const char* kPanelDescription = QT_TRANSLATE_NOOP(
    "kvirta::TargetWorkflow", "Текст задания и то, совпадает ли рисунок с образцом");
constexpr const char* kStatusName =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Сравнение с образцом");

// Why a target was not opened: the file, then the reason.
constexpr const char* kNotOpened =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Файл «%1» не открыт как образец: %2.");
// OpenFile fills in the parse's line number and the fault text, and the result becomes the %2 of
// kNotOpened.
constexpr const char* kAtLine = QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "строка %1: %2");
constexpr const char* kNoLines =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "в нём нет ни одной линии");
constexpr const char* kProgramRejected =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "программа не компилируется: %1");
constexpr const char* kProgramDrawsNothing =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "программа ничего не рисует");
// %1 is kProgramSeconds.
constexpr const char* kProgramTooSlow =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "программа не дорисовала рисунок за %1 секунд");
constexpr const char* kProgramFailed =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "программа остановилась с ошибкой: %1");
// %1 is kMaxTargetSegments.
constexpr const char* kProgramTooLarge =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "программа рисует больше %1 линий");

// Why the drawing was not saved as a target.
constexpr const char* kNotSaved =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Рисунок не сохранён как образец: %1.");
constexpr const char* kNothingDrawn = QT_TRANSLATE_NOOP(
    "kvirta::TargetWorkflow", "на поле ничего не нарисовано; запустите программу, которая "
                              "рисует образец");
constexpr const char* kTrailTruncated = QT_TRANSLATE_NOOP(
    "kvirta::TargetWorkflow", "рисунок слишком большой: сохранилось только его начало");
constexpr const char* kOverProgram = QT_TRANSLATE_NOOP(
    "kvirta::TargetWorkflow", "это файл открытой программы, его нельзя заменить образцом");
// SaveFile uses this only when the check names a line above 0; %1 is then that line and %2 the
// fault.
constexpr const char* kAtSegment = QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "линия %1: %2");
constexpr const char* kTaskTitle =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Сохранить как образец");
constexpr const char* kTaskPrompt =
    QT_TRANSLATE_NOOP("kvirta::TargetWorkflow", "Текст задания (его увидит ученик):");

// The faults of a target file, as the messages say them.
QString Translated(const char* text) {
    // The context must be the one given to QT_TRANSLATE_NOOP above; with another one Qt finds no
    // translation and returns the source text unchanged.
    return QCoreApplication::translate("kvirta::TargetWorkflow", text);
}

// TargetFaultText is asked for English only when the interface language is English.
QString FaultMessage(const TargetParse& parse) {
    return QString::fromStdString(
        TargetFaultText(parse, CurrentLanguage() == Language::English));
}

// Only the last part of the path is kept: "/a/b/star.txt" gives "star.txt".
QString ShownName(const QString& path) {
    return QFileInfo(path).fileName();
}

// --- The target on the picture ---

void SetSource(cairo_t* cr, double r, double g, double b) {
    // The callers give channels from 0 to 255 and Cairo takes 0 to 1, so 190 becomes about 0.745.
    cairo_set_source_rgb(cr, r / 255, g / 255, b / 255);
}

// The faint target under the picture: each line a pale band a little wider than its pen, for
// the pupil's line to run along. Over the picture, after a comparison: what is missing dashed,
// what is extra as a red line with a white core, so that neither is told by colour alone.
class TargetLayer : public PictureLayer {
public:
    // Added to the scaled pen width: a pen 2 wide at scale 1 gives a band 8 wide.
    static constexpr double kBandMargin = 6;      // pixels the band is wider than the pen
    // pale() moves each background channel this share of the way to 255: a channel of 0 gives 153,
    // and one of 200 gives 233.
    static constexpr double kBandWhiteness = 0.6; // how far the band is from the background
    static constexpr double kMissingWidth = 2.5;
    // Seven units drawn, then five left out, repeating along each missing line.
    static constexpr double kMissingDash[2] = {7, 5};
    // An extra line is stroked 4 wide in red, then kExtraCore wide in white over it, which leaves
    // a red edge of 1.25 on each side.
    static constexpr double kExtraWidth = 4;
    static constexpr double kExtraCore = 1.5;

    // A null `marks` draws only the band. The target and the marks are shared, so the layer keeps
    // them alive for as long as it draws, even after the workflow has let go of them.
    TargetLayer(std::shared_ptr<const TargetDrawing> target, RgbColor background,
                std::shared_ptr<const DrawingComparison> marks)
        : target_(std::move(target)), background_(background), marks_(std::move(marks)) {}

    // The save and restore pair hands the caller back its own antialiasing, cap, width and source
    // for whatever is drawn after the band.
    void DrawUnder(cairo_t* cr, const TrailView& view, int width, int height,
                   const std::atomic<bool>* cancel) const override {
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Red is taken from the low byte of background_, green from the next byte and blue from
        // the third (shifts 0, 8 and 16).
        const auto pale = [&](int shift) {
            const double channel = (background_ >> shift) & 0xFF;
            return channel + (255 - channel) * kBandWhiteness;
        };
        SetSource(cr, pale(0), pale(8), pale(16));
        std::size_t drawn = 0;
        for (const TrailSegment& s : target_->Segments) {
            // The counter is raised before the test, so the flag is first read at the 1024th line,
            // not at the first.
            if (Cancelled(cancel, ++drawn))
                break;
            // The width is at least 1 before the margin is added: a pen 0.3 wide at scale 1 still
            // gives a band 7 wide.
            cairo_set_line_width(cr, std::max(1.0, s.Width * view.Scale) + kBandMargin);
            // The view turns the segment's ends into device coordinates; the area 0, 0, width,
            // height is passed along with them.
            StrokeDeviceSegment(cr, 0, 0, width, height, view.DeviceX(s.X0), view.DeviceY(s.Y0),
                                view.DeviceX(s.X1), view.DeviceY(s.Y1));
        }
        cairo_restore(cr);
    }

    void DrawOver(cairo_t* cr, const TrailView& view, int width, int height,
                  const std::atomic<bool>* cancel) const override {
        // There are no marks when there is no comparison yet, and also when the comparison found
        // nothing missing and nothing extra (UpdateLayer passes null then).
        if (!marks_)
            return;
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        std::size_t drawn = 0;
        // One counter serves all three passes below, so the cancel flag is looked at every 1024
        // strokes in total.
        const auto stroke = [&](const ComparedLine& l) {
            if (Cancelled(cancel, ++drawn))
                return;
            StrokeDeviceSegment(cr, 0, 0, width, height, view.DeviceX(l.X0), view.DeviceY(l.Y0),
                                view.DeviceX(l.X1), view.DeviceY(l.Y1));
        };
        // Butt caps keep the dashes and gaps at the lengths kMissingDash gives them; round caps
        // would lengthen each dash.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_width(cr, kMissingWidth);
        cairo_set_dash(cr, kMissingDash, 2, 0);
        SetSource(cr, 190, 70, 0);
        for (const ComparedLine& l : marks_->Missing)
            stroke(l);
        // The dash is switched off here, or the extra lines would be dashed as well.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_line_width(cr, kExtraWidth);
        SetSource(cr, 215, 0, 0);
        for (const ComparedLine& l : marks_->Extra)
            stroke(l);
        // This second pass over the same extra lines has to follow the red one, so that the white
        // core lies on top of it.
        cairo_set_line_width(cr, kExtraCore);
        SetSource(cr, 255, 255, 255);
        for (const ComparedLine& l : marks_->Extra)
            stroke(l);
        cairo_restore(cr);
    }

    // Counts the strokes the layer makes, with each extra line counted twice for its red and white
    // passes: 100 target segments, 3 missing and 2 extra give 107.
    std::size_t Lines() const override {
        return target_->Segments.size() +
               (marks_ ? marks_->Missing.size() + 2 * marks_->Extra.size() : 0);
    }

private:
    // Every this many lines a drawing in the background looks whether it is still wanted.
    static constexpr std::size_t kLinesPerLook = 1024;

    // A relaxed load is enough for a flag that is read only to stop early; it is read only when
    // `drawn` is 1024, 2048 and so on.
    static bool Cancelled(const std::atomic<bool>* cancel, std::size_t drawn) {
        return cancel && drawn % kLinesPerLook == 0 && cancel->load(std::memory_order_relaxed);
    }

    std::shared_ptr<const TargetDrawing> target_;
    RgbColor background_;
    std::shared_ptr<const DrawingComparison> marks_;
};

} // namespace

// A worker thread: drawing a program target or comparing a picture.
struct TargetWorkflow::Job {
    // Ids start at 1 (++nextJob_), so 0 in loadJob_ or compareJob_ stands for no job.
    std::uint64_t Id = 0;
    // Set on the window's thread by CancelJob or the destructor, and read by the worker.
    std::atomic<bool> Cancel{false};
    // Joined either in EndJob or in the destructor.
    std::thread Thread;
};

// What drawing a program target came to: the drawing, or why there is none.
struct TargetWorkflow::Drawn {
    // A Cancelled result is dropped by ProgramDrawn without a message.
    enum class Outcome { Drawn, Rejected, FileError, Empty, TimedOut, Failed, TooLarge, Cancelled };
    Outcome Result = Outcome::Drawn;
    std::string Detail; // UTF-8: the diagnostic, the file error or the run-time error
    // Set only when the outcome is Drawn.
    std::shared_ptr<const TargetDrawing> Drawing;
    QString File;
};

// A new run and a reset turtle clear the verdict; the end of a run starts a comparison, but only
// while a target is open.
TargetWorkflow::TargetWorkflow(MainWindow& window) : QObject(&window), window_(window) {
    CreateWidgets();
    const RunWorkflow& running = window_.Running();
    connect(&running, &RunWorkflow::RunBegun, this, &TargetWorkflow::ClearComparison);
    connect(&running, &RunWorkflow::TracesCleared, this, &TargetWorkflow::ClearComparison);
    connect(&running, &RunWorkflow::RunEnded, this, [this] {
        if (target_)
            StartComparison();
    });
}

// Every job is told to give up before any is joined, so the threads wind down together rather than
// one after another.
TargetWorkflow::~TargetWorkflow() {
    for (const auto& job : jobs_)
        job->Cancel = true;
    for (const auto& job : jobs_) {
        if (job->Thread.joinable())
            job->Thread.join();
    }
}

// The task panel above the editor (hidden while there is no target) and the verdict's panel
// at the right of the status bar.
void TargetWorkflow::CreateWidgets() {
    QWidget* editorPanel = window_.EditorPanel();
    panel_ = new QFrame(editorPanel);
    panel_->setObjectName(QStringLiteral("TargetPanel"));
    panel_->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    panel_->setAutoFillBackground(true);
    QPalette palette = panel_->palette();
    // Both the background and the text colour are set, so the text stays readable whatever the
    // window's palette is.
    palette.setColor(QPalette::Window, QColor(255, 252, 228));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    panel_->setPalette(palette);
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);

    title_ = new QLabel(panel_);
    title_->setObjectName(QStringLiteral("TargetTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setTextFormat(Qt::PlainText);
    layout->addWidget(title_);

    // The long task text wraps and scrolls only vertically; the horizontal bar is off because the
    // label wraps its words.
    taskArea_ = new QScrollArea(panel_);
    taskArea_->setObjectName(QStringLiteral("TargetTaskArea"));
    taskArea_->setFrameShape(QFrame::NoFrame);
    taskArea_->setWidgetResizable(true);
    taskArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the label draw no background, so the panel's yellow shows through them.
    taskArea_->viewport()->setAutoFillBackground(false);
    task_ = new QLabel(taskArea_);
    task_->setObjectName(QStringLiteral("TargetTask"));
    task_->setTextFormat(Qt::PlainText);
    task_->setWordWrap(true);
    task_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    task_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    task_->setAutoFillBackground(false);
    taskArea_->setWidget(task_);
    // A resize of the area makes eventFilter fit its height again.
    taskArea_->installEventFilter(this);
    layout->addWidget(taskArea_);

    verdict_ = new QLabel(panel_);
    verdict_->setObjectName(QStringLiteral("TargetVerdict"));
    verdict_->setTextFormat(Qt::PlainText);
    verdict_->setWordWrap(true);
    layout->addWidget(verdict_);

    // The cast needs the editor panel's layout to be a QVBoxLayout; index 0 puts the panel above
    // the editor.
    static_cast<QVBoxLayout*>(editorPanel->layout())->insertWidget(0, panel_);
    panel_->setVisible(false);

    status_ = new QLabel(window_.statusBar());
    status_->setObjectName(QStringLiteral("TargetStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    window_.statusBar()->addPermanentWidget(status_);
    // A resize of the status bar makes eventFilter cut the verdict to the bar's new width.
    window_.statusBar()->installEventFilter(this);
    status_->setVisible(false);
    // This comes last because SetTexts calls ShowTarget and ShowVerdict, which use every widget
    // made above.
    SetTexts();
}

// Also serves a change of language: ShowTarget and ShowVerdict rebuild their translated texts.
void TargetWorkflow::SetTexts() {
    panel_->setAccessibleName(Translated(kPanelName));
    panel_->setAccessibleDescription(Translated(kPanelDescription));
    status_->setAccessibleName(Translated(kStatusName));
    ShowTarget();
    ShowVerdict();
}

// Only Resize events are handled here; every event is still passed on.
bool TargetWorkflow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == taskArea_)
            FitTaskArea();
        else if (watched == window_.statusBar())
            ShowVerdict();
    }
    return QObject::eventFilter(watched, event);
}

// The task's area is as high as its text, up to eight lines; a longer text scrolls.
void TargetWorkflow::FitTaskArea() {
    // With a line spacing of 16, a text that needs 40 gets 40, one line gets 16, and one that
    // needs 200 gets 132 (8 × 16 + 4) and scrolls. heightForWidth is given at least 1 because the
    // viewport can be 0 wide before its first layout.
    const int width = taskArea_->viewport()->width();
    const int lines = task_->fontMetrics().lineSpacing();
    const int wanted = task_->heightForWidth(std::max(1, width));
    const int height = std::clamp(wanted, lines, 8 * lines + 4);
    if (taskArea_->height() != height)
        taskArea_->setFixedHeight(height);
}

// --- The state shown ---

QString TargetWorkflow::VerdictText() const {
    // The order of the checks is: too large to compare, then no comparison (empty), then a match,
    // then the comparison's own text.
    if (!tooLarge_.isEmpty())
        return tooLarge_;
    if (!comparison_)
        return {};
    if (comparison_->Matches)
        return Translated(kMatches);
    const bool english = CurrentLanguage() == Language::English;
    QString text = QString::fromStdString(ComparisonText(*comparison_, english));
    // The prefix is the start that ComparisonText gives in the current language. When it is there,
    // the rest of the text goes into the translated kDiffers, so "does not match: X" is shown with
    // X.
    const QString prefix = QString::fromUtf8(english ? "does not match: " : "не совпадает: ");
    if (text.startsWith(prefix))
        return Translated(kDiffers).arg(text.mid(prefix.size()));
    // When the text has no such prefix, its first letter is raised, since it opens the panel's
    // text.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

void TargetWorkflow::ShowTarget() {
    // The task panel is seen only while a target is open.
    panel_->setVisible(target_ != nullptr);
    if (!target_)
        return;
    title_->setText(Translated(kPanelTitle).arg(ShownName(targetFile_)));
    const QString task = QString::fromStdString(target_->Task);
    task_->setText(task);
    // When the target has no task, the text area is hidden and the title stays.
    taskArea_->setVisible(!task.isEmpty());
    FitTaskArea();
}

void TargetWorkflow::ShowVerdict() {
    // While the target is loading or a comparison goes on, that state is shown instead of the
    // verdict.
    QString state;
    if (Loading())
        state = Translated(kDrawingTarget);
    else if (Comparing())
        state = Translated(kComparing);
    const QString verdict = VerdictText();
    const QString shown = !state.isEmpty() ? state : verdict;
    status_->setVisible(!shown.isEmpty());
    // The status bar keeps room for its own panels: a longer verdict is cut short there and
    // shown whole above the editor and as the panel's tip. A match is always said whole.
    const int room = std::clamp(window_.statusBar()->width() / 3, 120, 480);
    const QFontMetrics metrics = status_->fontMetrics();
    // The minimum width is that of the match text, plus the frame on both sides and two average
    // characters.
    status_->setMinimumWidth(metrics.horizontalAdvance(Translated(kMatches)) +
                             2 * status_->frameWidth() + 2 * metrics.averageCharWidth());
    status_->setText(metrics.elidedText(shown, Qt::ElideRight, room));
    // The tip and the accessible description always carry the whole text, even when the panel
    // shows it cut short.
    status_->setToolTip(shown);
    status_->setAccessibleDescription(shown);

    // Above the editor, until the first run, what to do.
    verdict_->setText(shown.isEmpty() ? Translated(kNoVerdict) : shown);
    verdict_->setVisible(target_ != nullptr);
    QPalette palette = verdict_->palette();
    // The green match and the red difference are shown only when no state is pending; the
    // too-large text also counts as a difference. States and kNoVerdict are grey.
    const bool matches = comparison_ && comparison_->Matches && state.isEmpty();
    const bool differs = !matches && state.isEmpty() && !verdict.isEmpty();
    palette.setColor(QPalette::WindowText, matches   ? QColor(0, 110, 0)
                                           : differs ? QColor(170, 0, 0)
                                                     : QColor(60, 60, 60));
    verdict_->setPalette(palette);
    QFont font = verdict_->font();
    font.setBold(matches || differs);
    verdict_->setFont(font);
}

// A new layer only when what it shows changes: every new layer draws the picture again.
void TargetWorkflow::UpdateLayer() {
    // A comparison that found nothing missing and nothing extra gives null marks, the same as no
    // comparison, so a match does not cost a new layer.
    const bool marked =
        comparison_ && (!comparison_->Missing.empty() || !comparison_->Extra.empty());
    const std::shared_ptr<const DrawingComparison> marks = marked ? comparison_ : nullptr;
    // The shared pointers are compared by the object they point at, not by its contents.
    if (target_ == layerTarget_ && marks == layerMarks_)
        return;
    layerTarget_ = target_;
    layerMarks_ = marks;
    LogoView* view = window_.FieldView();
    if (!target_) {
        view->SetPictureLayer(nullptr);
        return;
    }
    // The band's base is the turtle's brush colour, kept to its low 24 bits.
    view->SetPictureLayer(std::make_shared<TargetLayer>(
        target_, ColorToRGB(view->Logo().Brush().Color) & 0xFFFFFF, marks));
}

// --- Worker threads ---

std::uint64_t TargetWorkflow::StartJob(std::function<void(Job&)> work) {
    // The job lives on the heap, so the reference the thread holds stays valid however much jobs_
    // grows; the Id is set before the thread starts.
    auto job = std::make_unique<Job>();
    job->Id = ++nextJob_;
    Job& started = *job;
    jobs_.push_back(std::move(job));
    // The worker gets its Job by reference; the Job stays alive until EndJob or the destructor has
    // joined its thread.
    started.Thread = std::thread([&started, work = std::move(work)] { work(started); });
    return started.Id;
}

// A job whose result has come: its thread has ended, or is about to.
void TargetWorkflow::EndJob(std::uint64_t id) {
    // An id that is no longer listed changes nothing.
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if ((*it)->Id == id) {
            if ((*it)->Thread.joinable())
                (*it)->Thread.join();
            jobs_.erase(it);
            return;
        }
    }
}

// A job whose result is no longer wanted: it is told to give up, and its result, when it
// comes, is dropped.
void TargetWorkflow::CancelJob(std::uint64_t id) {
    // An id of 0, or that of a job already ended, matches nothing. A cancelled job stays in jobs_
    // until its result arrives and EndJob removes it.
    for (const auto& job : jobs_) {
        if (job->Id == id)
            job->Cancel = true;
    }
}

// --- Opening ---

void TargetWorkflow::Open() {
    // The dialog starts at the current target file; an empty name means that it was cancelled.
    const QString name =
        window_.Files().ShowFileDialog(FileWorkflow::DialogKind::OpenTarget, targetFile_);
    if (!name.isEmpty())
        OpenFile(name);
}

void TargetWorkflow::Refuse(const QString& file, const QString& reason) {
    // Puts the file's name and the reason into kNotOpened.
    window_.ShowErrorMessage(Translated(kNotOpened).arg(ShownName(file), reason));
}

// A target file is read here; a program is drawn on a worker thread. Whatever fails leaves
// the target that was there.
bool TargetWorkflow::IsTargetFile(const QString& path) {
    // The extension is compared without regard to case; any other file is judged by its content,
    // and a file that cannot be read is not a target.
    if (QFileInfo(path).suffix().compare(QLatin1String(kTargetFileExtension.data()),
                                         Qt::CaseInsensitive) == 0)
        return true;
    try {
        const QByteArray bytes = ReadWholeFile(path, kMaxProgramFileBytes);
        return LooksLikeTargetFile(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const UserError&) {
        return false;
    }
}

void TargetWorkflow::OpenFile(const QString& path) {
    QByteArray bytes;
    try {
        // The size limit here is kMaxTargetFileBytes; IsTargetFile reads with
        // kMaxProgramFileBytes.
        bytes = ReadWholeFile(path, kMaxTargetFileBytes);
    } catch (const UserError& error) {
        window_.ShowErrorMessage(error.Text());
        return;
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A file that either looks like a target or has the target extension is parsed as one, so a
    // broken target file is refused rather than run as a program.
    const bool targetFile =
        LooksLikeTargetFile(view) ||
        QFileInfo(path).suffix().compare(QLatin1String(kTargetFileExtension.data()),
                                         Qt::CaseInsensitive) == 0;
    if (!targetFile) {
        LoadProgram(path, bytes);
        return;
    }
    TargetParse parse = ParseTargetDrawing(view);
    if (!parse.Ok()) {
        Refuse(path, Translated(kAtLine).arg(QString::number(parse.Line), FaultMessage(parse)));
        return;
    }
    // A target without a single line is refused.
    if (parse.Drawing.Segments.empty()) {
        Refuse(path, Translated(kNoLines));
        return;
    }
    // A program target still being drawn is given up.
    CancelJob(loadJob_);
    // With loadJob_ at 0, ProgramDrawn finds that the id of the job it receives no longer matches,
    // and drops the result.
    loadJob_ = 0;
    SetTarget(std::make_shared<const TargetDrawing>(std::move(parse.Drawing)), path);
}

// Compiles and runs the program on a turtle of its own, without a window: as a run of the
// window would draw it (pen 2 wide, scale 1), at most kProgramSeconds and kMaxTargetSegments
// segments. Exam notation when the file says so or the window reads it.
void TargetWorkflow::LoadProgram(const QString& path, const QByteArray& bytes) {
    ProgramSource source;
    source.Text = ProgramSourceFromBytes(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        &source.Unencodable);
    // DeclaresExamNotation looks at the file's text; window_.Exam().On() at the window's current
    // setting.
    const bool exam = DeclaresExamNotation(source.Text) || window_.Exam().On();
    const std::string includeDir =
        IncludeDirFor(FileSystemName(QFileInfo(path).absoluteFilePath()));
    // Read on the window's thread, so the worker takes a plain value.
    const int penWidth = LogoView::kPenWidth;
    // A program target still being drawn is given up for this one.
    CancelJob(loadJob_);
    // The worker gets copies of the source, the notation, the include folder, the pen width and
    // the path; its result comes back through a queued call.
    loadJob_ = StartJob([this, source, exam, includeDir, penWidth, path](Job& job) {
        auto drawn = std::make_shared<Drawn>();
        drawn->File = path;
        // Both compilers are made, and one of them is used through the reference, according to the
        // notation.
        TLogoCompiler logoCompiler;
        ExamCompiler examCompiler;
        TLogoCompiler& compiler = exam ? examCompiler : logoCompiler;
        const CompileResult compiled = CompileProgramText(compiler, source, includeDir);
        // Detail is the last message the compiler showed, or empty when it showed none.
        if (compiled.Outcome == CompileOutcome::Rejected) {
            drawn->Result = Drawn::Outcome::Rejected;
            drawn->Detail =
                compiler.MessagesShown.empty() ? std::string() : compiler.MessagesShown.back();
        } else if (compiled.Outcome != CompileOutcome::Accepted) {
            // Any outcome that is neither Rejected nor Accepted is reported as a file error, with
            // the compiler's message.
            drawn->Result = Drawn::Outcome::FileError;
            drawn->Detail = compiled.Message;
        } else {
            TLogo logo;
            logo.Pen().Width = penWidth;
            logo.SetSize(1, 1);
            logo.SetTrailLimit(kMaxTargetSegments);
            logo.Programme() = std::move(compiler.Commands);
            // The seconds, which may have a fraction, are cast to the clock's own units.
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(kProgramSeconds));
            bool timedOut = false;
            unsigned notes = 0;
            // The run calls this on the worker's thread. Once the turtle has stopped, later calls
            // do nothing.
            logo.OnNotify = [&](TLogo& running) {
                if (running.Stopped())
                    return;
                if (job.Cancel.load(std::memory_order_relaxed)) {
                    running.Stop();
                } else if ((++notes & 63) == 0 && std::chrono::steady_clock::now() >= deadline) {
                    timedOut = true;
                    running.Stop();
                }
            };
            const std::uint8_t result = logo.Run();
            // Cleared because the callback holds references to locals of this block.
            logo.OnNotify = nullptr;
            // A cancel is checked before the deadline and both before the run's result, so a run
            // stopped here is reported as cancelled or too slow, not as failed.
            if (job.Cancel)
                drawn->Result = Drawn::Outcome::Cancelled;
            else if (timedOut)
                drawn->Result = Drawn::Outcome::TimedOut;
            else if (result == kLogoFailed || result == kLogoAborted) {
                drawn->Result = Drawn::Outcome::Failed;
                // A run-time error is converted from CP1251 to UTF-8; without one, the abort
                // reason is taken as it is.
                drawn->Detail = logo.LastRunTimeError().empty()
                                    ? logo.LastAbortReason()
                                    : Cp1251ToUtf8(logo.LastRunTimeError());
            } else if (logo.Trail().Truncated())
                drawn->Result = Drawn::Outcome::TooLarge;
            else if (logo.Trail().Empty())
                drawn->Result = Drawn::Outcome::Empty;
            else {
                auto drawing = std::make_shared<TargetDrawing>();
                drawing->Segments = TrailSegments(logo.Trail());
                drawn->Drawing = std::move(drawing);
            }
        }
        // The id is copied so that the queued call needs nothing from the Job, which EndJob then
        // removes.
        const std::uint64_t id = job.Id;
        QMetaObject::invokeMethod(
            this, [this, id, drawn] { ProgramDrawn(id, drawn); }, Qt::QueuedConnection);
    });
    // The window shows the new job at once.
    ShowVerdict();
    window_.UpdateActions();
}

void TargetWorkflow::ProgramDrawn(std::uint64_t id, std::shared_ptr<Drawn> drawn) {
    // The thread is joined whatever happens; only after that is a stale result (one whose id is no
    // longer loadJob_) dropped.
    EndJob(id);
    if (id != loadJob_)
        return;
    // Cleared before the verdict is shown, so the window no longer shows the target as loading.
    loadJob_ = 0;
    ShowVerdict();
    window_.UpdateActions();
    const QString detail = QString::fromStdString(drawn->Detail);
    switch (drawn->Result) {
    case Drawn::Outcome::Drawn:
        SetTarget(drawn->Drawing, drawn->File);
        return;
    case Drawn::Outcome::Rejected:
        Refuse(drawn->File, Translated(kProgramRejected).arg(DisplayedDiagnostic(detail)));
        return;
    case Drawn::Outcome::FileError:
        Refuse(drawn->File, DisplayedDiagnostic(detail));
        return;
    case Drawn::Outcome::Empty:
        Refuse(drawn->File, Translated(kProgramDrawsNothing));
        return;
    case Drawn::Outcome::TimedOut:
        Refuse(drawn->File, Translated(kProgramTooSlow).arg(kProgramSeconds));
        return;
    case Drawn::Outcome::Failed:
        Refuse(drawn->File, Translated(kProgramFailed).arg(DisplayedDiagnostic(detail)));
        return;
    case Drawn::Outcome::TooLarge:
        Refuse(drawn->File, Translated(kProgramTooLarge).arg(QString::number(kMaxTargetSegments)));
        return;
    // Nothing is shown for a cancelled job.
    case Drawn::Outcome::Cancelled:
        return;
    }
}

void TargetWorkflow::SetTarget(std::shared_ptr<const TargetDrawing> drawing, const QString& file) {
    target_ = std::move(drawing);
    // The absolute path is kept; the Open dialog starts there next time.
    targetFile_ = QFileInfo(file).absoluteFilePath();
    // The previous target's verdict and marks go with it.
    ClearComparison();
    ShowTarget();
    // A picture already on the field is compared at once.
    if (window_.Logo().Stopped() && !window_.Logo().Trail().Empty())
        StartComparison();
    window_.UpdateActions();
    emit TargetChanged();
}

void TargetWorkflow::Close() {
    // A program target still being drawn is given up, and its result is dropped when it comes.
    CancelJob(loadJob_);
    loadJob_ = 0;
    target_.reset();
    targetFile_.clear();
    ClearComparison();
    ShowTarget();
    window_.UpdateActions();
    emit TargetChanged();
}

// --- Comparing ---

// The run's picture is compared on a worker thread; a new run or a new target drops the
// result of a comparison still going on.
void TargetWorkflow::StartComparison() {
    // Any comparison still going on is cancelled, and the old verdict goes.
    ClearComparison();
    const LogoTrail& trail = window_.Logo().Trail();
    // A picture that is too large gets the too-large text instead of a comparison; Compared is
    // emitted all the same, without a worker.
    if (trail.Truncated() || trail.Count() > kMaxComparedSegments) {
        tooLarge_ = Translated(kTooLargeToCompare);
        ShowVerdict();
        emit Compared();
        return;
    }
    // The pupil's segments are copied on the window's thread; the target is shared, so a Close or
    // a new target during the comparison does not free it.
    auto pupil = std::make_shared<const std::vector<TrailSegment>>(TrailSegments(trail));
    std::shared_ptr<const TargetDrawing> reference = target_;
    compareJob_ = StartJob([this, pupil, reference](Job& job) {
        auto result = std::make_shared<const DrawingComparison>(
            CompareDrawings(*pupil, reference->Segments, ComparisonOptions{}));
        const std::uint64_t id = job.Id;
        QMetaObject::invokeMethod(
            this, [this, id, result] { ComparisonDone(id, result); }, Qt::QueuedConnection);
    });
    ShowVerdict();
}

void TargetWorkflow::ComparisonDone(std::uint64_t id,
                                    std::shared_ptr<const DrawingComparison> result) {
    EndJob(id);
    // A result whose id is no longer compareJob_ comes from a comparison that was cleared, and is
    // dropped.
    if (id != compareJob_)
        return;
    compareJob_ = 0;
    comparison_ = std::move(result);
    ShowVerdict();
    // The layer takes the new marks.
    UpdateLayer();
    emit Compared();
}

// The verdict and the marks go (a run begins, the turtle was reset); the faint target stays.
void TargetWorkflow::ClearComparison() {
    // The comparison's result, if it still comes, is dropped.
    CancelJob(compareJob_);
    compareJob_ = 0;
    comparison_.reset();
    tooLarge_.clear();
    ShowVerdict();
    UpdateLayer();
}

// --- Saving ---

bool TargetWorkflow::SaveAs() {
    // While a run goes on, nothing is saved and no message is shown.
    if (!window_.Logo().Stopped())
        return false;
    if (window_.Logo().Trail().Empty()) {
        window_.ShowErrorMessage(Translated(kNotSaved).arg(Translated(kNothingDrawn)));
        return false;
    }
    QString suggested;
    // The suggestion is the program's name with the target extension in the program's folder; it
    // is empty for an unsaved program.
    if (!window_.FileName().isEmpty()) {
        const QFileInfo program(window_.FileName());
        suggested = program.absolutePath() + QLatin1Char('/') + program.completeBaseName() +
                    QLatin1Char('.') + QLatin1String(kTargetFileExtension.data());
    }
    const QString name =
        window_.Files().ShowFileDialog(FileWorkflow::DialogKind::SaveTarget, suggested);
    if (name.isEmpty())
        return false;
    // The task offered is, in this order, the one a failed save refused, the open target's task,
    // or nothing.
    const QString initial = !refusedTask_.isEmpty() ? refusedTask_
                            : target_                ? QString::fromStdString(target_->Task)
                                                     : QString();
    std::optional<QString> task;
    // A hook, when set, takes the place of the dialog; an empty optional stands for a cancel.
    if (taskHook_) {
        task = taskHook_(initial);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getMultiLineText(&window_, Translated(kTaskTitle),
                                                            Translated(kTaskPrompt), initial, &ok);
        if (ok)
            task = text;
    }
    if (!task)
        return false;
    if (!SaveFile(name, *task)) {
        // Kept so that the next SaveAs offers the refused text again.
        refusedTask_ = *task;
        return false;
    }
    refusedTask_.clear();
    return true;
}

// Checks the trail again, since the field can change while the dialogs are open.
bool TargetWorkflow::SaveFile(const QString& path, const QString& task) {
    const auto refuse = [this](const QString& reason) {
        window_.ShowErrorMessage(Translated(kNotSaved).arg(reason));
        return false;
    };
    const LogoTrail& trail = window_.Logo().Trail();
    if (trail.Empty())
        return refuse(Translated(kNothingDrawn));
    if (trail.Truncated())
        return refuse(Translated(kTrailTruncated));
    const QFileInfo target(path);
    // The program file itself is never replaced by a target. canonicalFilePath resolves links and
    // relative parts but is empty for a file that does not exist, hence the exists() test.
    if (!window_.FileName().isEmpty() && target.exists() &&
        target.canonicalFilePath() == QFileInfo(window_.FileName()).canonicalFilePath())
        return refuse(Translated(kOverProgram));

    TargetDrawing drawing;
    QString text = task;
    // The task is stored with LF line ends only.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    drawing.Task = text.toStdString();
    drawing.Segments = TrailSegments(trail);
    // The drawing is checked before anything is written, so a refused drawing leaves the file as
    // it was.
    const TargetParse check = CheckTargetDrawing(drawing);
    if (!check.Ok()) {
        const QString fault = FaultMessage(check);
        return refuse(check.Line > 0
                          ? Translated(kAtSegment).arg(QString::number(check.Line), fault)
                          : fault);
    }
    const std::string bytes = TargetDrawingBytes(drawing);
    // An empty reason means the file was written.
    const QString reason =
        WriteWholeFile(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!reason.isEmpty()) {
        window_.ShowErrorMessage(
            Message(texts::kCannotCreateFile, QFileInfo(path).absoluteFilePath(), reason));
        return false;
    }
    return true;
}

} // namespace kvirta
