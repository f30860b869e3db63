// Exam notation in the main window: the switch, its note in the status bar, the panel and the
// count on its worker thread.
#include "ExamMode.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "ExamCount.h"
#include "ExamNotation.h"
#include "ExamPoints.h"
#include "Language.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "Settings.h"
#include "UserTexts.h"
#include "ViewWorkflow.h"

namespace kvirta {

namespace {

// The labels of the counts, as the counting gives them (its command-line text is Russian
// whatever the language), so that the panel can show them translated.
[[maybe_unused]] constexpr const char* kCountLabels[] = {
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Фигур"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек внутри (не на линиях)"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек внутри или на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек на линиях"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Точек на пути"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Площадь"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Периметр"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: точек внутри (не на линиях)"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: точек на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: точек внутри или на границе"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: площадь"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Пересечение: периметр"),
    QT_TRANSLATE_NOOP("kvirta::ExamMode", "Конец пути"),
};

// The counts whose points "Показать точки" colours, by their label: the panel shows the
// colours beside them.
const char* const kInsideLabel = "Точек внутри (не на линиях)";
const char* const kBoundaryLabel = "Точек на границе";

// A cancelled count that does not end within this is left to end on its own when the window
// closes.
constexpr std::chrono::seconds kCloseWait{2};

// The sample of a point's mark for the panel's legend.
QIcon PointIcon(ExamPointKind kind) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.2));
    if (kind == ExamPointKind::Inside) {
        painter.setBrush(InsidePointColour());
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    } else {
        painter.setBrush(BoundaryPointColour());
        painter.drawRect(QRectF(1.5, 1.5, 9, 9));
    }
    return QIcon(pixmap);
}

// The count yields the processor to the window's own thread: on a busy machine the window
// answers first.
void LowerThisThreadsPriority() {
#ifdef __linux__
    // On Linux each thread has its own nice value.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

std::optional<int> SettingNumber(Settings* settings, int index) {
    if (!settings)
        return std::nullopt;
    bool ok = false;
    const int value = settings->ReadSetting(index).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// One count on its worker thread. The thread owns a share of it; the window owns the other.
struct ExamMode::Job {
    TLogoCommands Commands;
    std::atomic<bool> Cancel{false};
    std::thread Thread;
    // Guards Ended and Orphaned: the worker says it has ended, and posts its result, only
    // while the window still wants it.
    std::mutex Mutex;
    std::condition_variable EndedSignal;
    bool Ended = false;
    bool Orphaned = false;
};

ExamMode::ExamMode(MainWindow& window) : QObject(&window), window_(window) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);

    pointsButton_ = new QToolButton(body);
    pointsButton_->setObjectName(QStringLiteral("PointsButton"));
    pointsButton_->setDefaultAction(window.Action(ActionId::ShowPoints));
    pointsButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(pointsButton_);

    progress_ = new QWidget(body);
    progress_->setObjectName(QStringLiteral("CountProgress"));
    auto* progressLayout = new QHBoxLayout(progress_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressText_ = new QLabel(progress_);
    progressText_->setWordWrap(true);
    progressLayout->addWidget(progressText_, 1);
    auto* stop = new QToolButton(progress_);
    stop->setObjectName(QStringLiteral("CountStopButton"));
    stop->setDefaultAction(window.Action(ActionId::Stop));
    stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    progressLayout->addWidget(stop);
    progress_->hide();
    layout->addWidget(progress_);

    table_ = new QTableWidget(0, 2, body);
    table_->setObjectName(QStringLiteral("CountTable"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    // The labels take what the values leave and wrap; the values take at most half the width
    // and wrap at their spaces ("86,60254" over "(50√3)"), so that a narrow panel still shows
    // every value whole.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideNone);
    table_->setIconSize(QSize(12, 12));
    layout->addWidget(table_, 1);

    panel_ = new QDockWidget(tr("Подсчёт"), &window);
    panel_->setObjectName(QStringLiteral("CountPanel"));
    panel_->setWidget(body);
    panel_->setMinimumWidth(kMinPanelWidth);
    window.addDockWidget(Qt::RightDockWidgetArea, panel_);

    note_ = new QLabel(tr("Запись задач ЕГЭ"));
    note_->setObjectName(QStringLiteral("ExamNote"));
    window.statusBar()->addPermanentWidget(note_);

    progressTimer_ = new QTimer(this);
    progressTimer_->setSingleShot(true);
    connect(progressTimer_, &QTimer::timeout, this, &ExamMode::ShowProgress);

    Settings* settings = window.IniFile();
    if (settings)
        on_ = settings->ReadSetting(kExamNotation) == QLatin1String("1");
    if (const auto width = SettingNumber(settings, kCountPanelWidth)) {
        keptPanelWidth_ = *width;
        panelWidth_ = std::clamp(*width, kMinPanelWidth, 2000);
    }
    window.FieldView()->SetExamLook(on_);
    window.installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    if (QSplitter* splitter = window.Splitter())
        splitter->installEventFilter(this);
    ShowState();
    SetTexts();
}

ExamMode::~ExamMode() {
    progressTimer_->stop();
    if (current_) {
        current_->Cancel = true;
        ending_.push_back(std::move(current_));
    }
    // Every count stops within a small fraction of a second once cancelled; one that does not
    // is left to end on its own and its result is dropped.
    for (const std::shared_ptr<Job>& job : ending_) {
        job->Cancel = true;
        std::unique_lock lock(job->Mutex);
        if (job->EndedSignal.wait_for(lock, kCloseWait, [&job] { return job->Ended; })) {
            lock.unlock();
            if (job->Thread.joinable())
                job->Thread.join();
        } else {
            job->Orphaned = true;
            lock.unlock();
            job->Thread.detach();
        }
    }
}

void ExamMode::SetOn(bool on) {
    on_ = on;
    ShowState();
    window_.View().ShowExamGrid(on_);
    window_.FieldView()->SetExamLook(on_);
    if (!on_)
        ClearCounts();
    // A zoom fitted to a task's small figure would show an ordinary program as a blank field.
    window_.View().ResetView();
    if (Settings* settings = window_.IniFile()) {
        try {
            settings->WriteSetting(kExamNotation, on ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const UserError& error) {
            window_.ShowErrorMessage(error.Text());
        }
    }
    window_.UpdateActions();
}

void ExamMode::ShowState() {
    panel_->setVisible(on_);
    note_->setVisible(on_);
    if (on_)
        QTimer::singleShot(0, this, &ExamMode::FitPanel);
}

void ExamMode::SetPointsShown(bool shown) {
    pointsShown_ = shown;
    window_.FieldView()->SetPointsShown(shown);
    ShowLines();
    window_.UpdateActions();
}

// --- The count ---

void ExamMode::ShowCounts(const TLogoCommands& commands) {
    DropCurrent();
    auto job = std::make_shared<Job>();
    job->Commands = commands;
    table_->setEnabled(false);
    window_.FieldView()->SetCountedPoints(nullptr);
    // The worker holds its own share of the job: the window may drop its share first.
    job->Thread = std::thread([this, job, counter = counter_] {
        LowerThisThreadsPriority();
        ExamCountControl control;
        control.Cancel = &job->Cancel;
        ExamCountResult result;
        std::shared_ptr<const ExamRegionModel> points;
        try {
            result = counter ? counter(job->Commands, control)
                             : CountExamFigures(job->Commands, control);
            // The view shows the points at every paint: their kinds are read here, once.
            if (result.Ok && result.Model)
                points = ExamPointRows::Read(*result.Model, &job->Cancel);
        } catch (const std::exception&) {
            // Out of memory, or a limit the counting did not foresee: too complex to count.
            result = ExamCountResult();
            result.Refusal = ExamRefusal::TooComplex;
            result.Error = ExamRefusalText(ExamRefusal::TooComplex);
        }
        std::lock_guard lock(job->Mutex);
        job->Ended = true;
        job->EndedSignal.notify_all();
        if (!job->Orphaned)
            QMetaObject::invokeMethod(
                this,
                [this, job, result = std::move(result), points = std::move(points)] {
                    CountDone(job, result, points);
                },
                Qt::QueuedConnection);
    });
    current_ = std::move(job);
    progressTimer_->start(kProgressDelay);
    window_.UpdateActions();
}

void ExamMode::DropCurrent() {
    if (!current_)
        return;
    current_->Cancel = true;
    ending_.push_back(std::move(current_));
    current_.reset();
    Reap();
}

void ExamMode::Reap() {
    std::erase_if(ending_, [](const std::shared_ptr<Job>& job) {
        std::unique_lock lock(job->Mutex);
        if (!job->Ended)
            return false;
        lock.unlock();
        if (job->Thread.joinable())
            job->Thread.join();
        return true;
    });
}

void ExamMode::StopCount() {
    if (!current_)
        return;
    DropCurrent();
    progressTimer_->stop();
    progress_->hide();
    lines_.clear();
    refusal_ = ExamRefusal::Cancelled;
    error_.clear();
    table_->setEnabled(true);
    ShowLines();
    window_.UpdateActions();
    emit CountEnded();
}

void ExamMode::ClearCounts() {
    const bool counting = Counting();
    DropCurrent();
    progressTimer_->stop();
    progress_->hide();
    lines_.clear();
    refusal_ = ExamRefusal::None;
    error_.clear();
    table_->setEnabled(true);
    window_.FieldView()->SetCountedPoints(nullptr);
    ShowLines();
    // Stop is no longer live.
    if (counting)
        window_.UpdateActions();
}

void ExamMode::CountDone(const std::shared_ptr<Job>& job, const ExamCountResult& result,
                         const std::shared_ptr<const ExamRegionModel>& points) {
    if (job != current_) {
        // A count that a newer one replaced: only its thread is left to join.
        Reap();
        return;
    }
    if (job->Thread.joinable())
        job->Thread.join();
    current_.reset();
    progressTimer_->stop();
    progress_->hide();
    table_->setEnabled(true);
    refusal_ = result.Ok ? ExamRefusal::None : result.Refusal;
    error_ = result.Ok ? std::string() : result.Error;
    lines_ = result.Ok ? ExamCountLines(result.Counts) : std::vector<ExamCountLine>();
    window_.FieldView()->SetCountedPoints(result.Ok ? points : nullptr);
    ShowLines();
    window_.UpdateActions();
    emit CountEnded();
}

void ExamMode::ShowProgress() {
    if (!current_)
        return;
    // The counts of the previous run are not this drawing's.
    lines_.clear();
    refusal_ = ExamRefusal::None;
    error_.clear();
    ShowLines();
    progress_->show();
}

void ExamMode::Close() {
    if (panel_->isVisible() && !squeezed_)
        panelWidth_ = panel_->width();
    if (Settings* settings = window_.IniFile();
        settings && on_ && (keptPanelWidth_ >= 0 || panelWidth_ != kPanelWidth) &&
        panelWidth_ != keptPanelWidth_) {
        try {
            settings->WriteSetting(kCountPanelWidth, QString::number(panelWidth_));
            keptPanelWidth_ = panelWidth_;
        } catch (const UserError&) {
            // Said at start-up or at the last write already; the width is only not kept.
        }
    }
    if (current_)
        current_->Cancel = true;
    // The threads are joined when this goes with the window.
}

// --- The panel ---

void ExamMode::ShowLines() {
    table_->clearContents();
    table_->clearSpans();
    const bool english = CurrentLanguage() == Language::English;
    if (refusal_ != ExamRefusal::None || !error_.empty()) {
        // The counting says why in the interface's language; a refusal it gave no kind says
        // it in its own words.
        const std::string text =
            refusal_ != ExamRefusal::None ? ExamRefusalText(refusal_, english) : error_;
        table_->setRowCount(1);
        table_->setItem(0, 0, new QTableWidgetItem(QString::fromStdString(text)));
        table_->setSpan(0, 0, 1, 2);
        return;
    }
    // "Пересечение: площадь" and its kin are shown under one heading "Пересечение", which
    // keeps the labels short in a narrow panel; the lines of no group come first.
    struct Row {
        QString Label;
        QString Value;
        bool Heading = false;
        ExamPointKind Kind = ExamPointKind::Outside;
    };
    std::vector<Row> rows;
    QString group;
    std::vector<ExamCountLine> ordered = lines_;
    std::stable_partition(ordered.begin(), ordered.end(), [](const ExamCountLine& line) {
        return line.Label.find(": ") == std::string::npos;
    });
    for (const ExamCountLine& line : ordered) {
        QString label = tr(line.Label.c_str());
        const qsizetype colon = label.indexOf(QStringLiteral(": "));
        const QString lineGroup = colon > 0 ? label.left(colon) : QString();
        if (!lineGroup.isEmpty()) {
            if (lineGroup != group)
                rows.push_back({lineGroup, QString(), true});
            label = label.mid(colon + 2);
        }
        group = lineGroup;
        ExamPointKind kind = ExamPointKind::Outside;
        if (pointsShown_ && lineGroup.isEmpty()) {
            if (line.Label == kInsideLabel)
                kind = ExamPointKind::Inside;
            else if (line.Label == kBoundaryLabel)
                kind = ExamPointKind::Boundary;
        }
        rows.push_back({label, QString::fromStdString(line.Value), false, kind});
    }
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        auto* label = new QTableWidgetItem(rows[row].Label);
        if (rows[row].Heading) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
            table_->setItem(row, 0, label);
            table_->setSpan(row, 0, 1, 2);
            continue;
        }
        if (rows[row].Kind != ExamPointKind::Outside)
            label->setIcon(PointIcon(rows[row].Kind));
        table_->setItem(row, 0, label);
        auto* value = new QTableWidgetItem(rows[row].Value);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, 1, value);
    }
    FitColumns();
}

void ExamMode::FitColumns() {
    int widest = 0;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (const QTableWidgetItem* value = table_->item(row, 1))
            widest = std::max(widest, table_->fontMetrics().horizontalAdvance(value->text()));
    }
    // Room for the cell's margins.
    widest += 2 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    table_->setColumnWidth(1, std::min(widest, table_->viewport()->width() / 2));
}

void ExamMode::SetTexts() {
    panel_->setWindowTitle(tr("Подсчёт"));
    note_->setText(tr("Запись задач ЕГЭ"));
    progressText_->setText(tr("Считаю…"));
    ShowLines();
}

bool ExamMode::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == table_->viewport())
        FitColumns();
    if (event->type() == QEvent::Resize && on_) {
        // After the layouts have done their part.
        if (watched == &window_)
            QTimer::singleShot(0, this, &ExamMode::FitPanel);
        else if (watched == window_.Splitter())
            QTimer::singleShot(0, this, &ExamMode::FitField);
    }
    return QObject::eventFilter(watched, event);
}

void ExamMode::FitPanel() {
    if (!panel_->isVisible() || panel_->isFloating() || !window_.isVisible())
        return;
    // A width the user gave the panel by dragging its edge is the one to keep.
    if (setPanelWidth_ >= 0 && !squeezed_ && panel_->width() != setPanelWidth_)
        panelWidth_ = panel_->width();
    // The field keeps at least half the window's width: the panel and the editor share the
    // rest, the panel taking at most half of it.
    const int windowWidth = window_.width();
    const int rest = windowWidth - (windowWidth + 1) / 2 - 16;
    const int width = std::max(kMinPanelWidth, std::min(panelWidth_, rest / 2));
    squeezed_ = width < panelWidth_;
    setPanelWidth_ = width;
    if (panel_->width() != width)
        window_.resizeDocks({panel_}, {width}, Qt::Horizontal);
    FitField();
}

void ExamMode::FitField() {
    QSplitter* splitter = window_.Splitter();
    if (!splitter || !panel_->isVisible() || !window_.isVisible())
        return;
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int wanted = (window_.width() + 1) / 2;
    const int total = sizes[0] + sizes[1];
    if (sizes[0] < wanted && sizes[1] > kMinEditorWidth) {
        const int editor = std::max(kMinEditorWidth, total - wanted);
        splitter->setSizes({total - editor, editor});
    }
}

QStringList ExamMode::TemplateLines() {
    // The mark on the first line says the notation; the ordinary notation reads it as a comment.
    return {
        QString::fromUtf8(kExamNotationMarkerUtf8.data(),
                          static_cast<qsizetype>(kExamNotationMarkerUtf8.size())),
        QStringLiteral("{ Команды пишутся, как в условии задачи:"),
        QStringLiteral("  Вперёд n, Назад n, Направо m, Налево m,"),
        QStringLiteral("  Повтори k [ ... ], Поднять хвост, Опустить хвост;"),
        QStringLiteral("  Сместиться на (a, b), Сместиться в точку (x, y)."),
        QStringLiteral("  F9 - запуск; ответы - в панели «Подсчёт». }"),
        QString(),
        QStringLiteral("Повтори 4 [Вперёд 10 Направо 90]"),
    };
}

} // namespace kvirta
