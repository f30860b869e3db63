// The run workflow of the main window.
#include "RunWorkflow.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "Accessibility.h"
#include "AppPaths.h"
#include "CustomCompiler.h"
#include "CompileProgram.h"
#include "Cp1251.h"
#include "DiagnosticHints.h"
#include "ExamCompiler.h"
#include "ExamMode.h"
#include "DiagnosticTexts.h"
#include "HelpWindow.h"
#include "LogoCompiler.h"
#include "Language.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ReadableColour.h"

namespace kvirta {

namespace {

// Counts the notifications in progress, one inside another.
struct NotifyDepth {
    explicit NotifyDepth(int& depth) : Depth(depth) { ++Depth; }
    ~NotifyDepth() { --Depth; }
    NotifyDepth(const NotifyDepth&) = delete;
    NotifyDepth& operator=(const NotifyDepth&) = delete;
    int& Depth;
};

// Where a message of the list keeps the compiler's own line.
constexpr int kCompilerLineRole = Qt::UserRole + 1;
// The column of a diagnostic of exam notation (0 when unknown).
constexpr int kColumnRole = Qt::UserRole + 2;
// Set on the line under a diagnostic that offers to switch to exam notation.
constexpr int kExamOfferRole = Qt::UserRole + 3;

// The hint under a diagnostic, in Russian and in English, and the place it names.
constexpr int kHintRole = Qt::UserRole + 4;
constexpr int kHintEnglishRole = Qt::UserRole + 5;
constexpr int kHintLineRole = Qt::UserRole + 6;
constexpr int kHintColumnRole = Qt::UserRole + 7;
constexpr int kHintLengthRole = Qt::UserRole + 8;
// The section of the help page of common mistakes that explains the hint.
constexpr int kHintTopicRole = Qt::UserRole + 9;
// Set on an item that is a hint without a diagnostic above it (what the text itself hides).
constexpr int kHintOnlyRole = Qt::UserRole + 10;
constexpr int kHintIndent = 14;
// The help page of common mistakes.
constexpr const char* kHintsPage = "hints.html";
constexpr const char* kHintHelp =
    QT_TRANSLATE_NOOP("kvirta::RunWorkflow", "Подробнее об этой ошибке в справке");
// The link after a hint to its section of the help.
constexpr const char* kHintMore = QT_TRANSLATE_NOOP("kvirta::RunWorkflow", "Подробнее (F1)");
constexpr int kLinkGap = 12;

QString HintText(const QListWidgetItem* item) {
    return item->data(CurrentLanguage() == Language::English ? kHintEnglishRole : kHintRole)
        .toString();
}

// Draws a diagnostic's item as it is and, on a line under it, its hint: indented, in italics
// and a quieter colour, so that the exact line above stays the first thing read.
class HintDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont HintFont(const QFont& font) {
        QFont hint = font;
        hint.setBold(false);
        hint.setItalic(true);
        return hint;
    }
    static QString Hint(const QModelIndex& index) {
        return index.data(CurrentLanguage() == Language::English ? kHintEnglishRole : kHintRole)
            .toString();
    }
    static QFont LinkFont(const QFont& font) {
        QFont link = font;
        link.setBold(false);
        link.setUnderline(true);
        return link;
    }
    static QString LinkText() {
        return QCoreApplication::translate("kvirta::RunWorkflow", kHintMore);
    }

    // Where a hint's line stands in an item's rectangle: its text, elided to leave room for
    // the link after it, and the link to the hint's section of the help (empty without one).
    struct HintLine {
        QRect Line;
        QString Text;
        QRect Link;
    };
    static HintLine LayOut(const QRect& item, const QFont& font, const QString& hint,
                           bool linked) {
        const QFontMetrics hintMetrics(HintFont(font));
        const int height = hintMetrics.height() + 2;
        HintLine laid;
        laid.Line = QRect(item.left() + kHintIndent, item.bottom() - height + 1,
                          item.width() - kHintIndent, height);
        const int linkWidth =
            linked ? QFontMetrics(LinkFont(font)).horizontalAdvance(LinkText()) : 0;
        const int room = std::max(laid.Line.width() - (linked ? linkWidth + kLinkGap : 0), 0);
        laid.Text = hintMetrics.elidedText(hint, Qt::ElideRight, room);
        if (linked)
            laid.Link =
                QRect(laid.Line.left() + hintMetrics.horizontalAdvance(laid.Text) + kLinkGap,
                      laid.Line.top(), linkWidth, height);
        return laid;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data(kHintOnlyRole).toBool())
            return {size.width(), QFontMetrics(HintFont(option.font)).height() + 2};
        if (!Hint(index).isEmpty())
            size.rheight() += QFontMetrics(HintFont(option.font)).height() + 2;
        return size;
    }

    // The hint's colour: the text's, a third of the way toward the background. It stays
    // quieter than the diagnostic above and as readable as the palette makes text (a
    // high-contrast theme's too).
    static QColor HintColour(const QPalette& palette) {
        return Mixed(palette.color(QPalette::Text), palette.color(QPalette::Base), 1.0 / 3);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.data(kExamOfferRole).toBool()) {
            // The offer is a link: underlined, in the palette's colour of links.
            QStyleOptionViewItem link = option;
            link.palette.setColor(QPalette::Text, option.palette.color(QPalette::Link));
            QStyledItemDelegate::paint(painter, link, index);
            return;
        }
        const QString hint = Hint(index);
        if (hint.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int hintHeight = QFontMetrics(HintFont(option.font)).height() + 2;
        if (index.data(kHintOnlyRole).toBool()) {
            // Only the selection's background: the text is the hint's line.
            QStyleOptionViewItem background = option;
            initStyleOption(&background, index);
            background.text.clear();
            QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter,
                                               option.widget);
        } else {
            QStyleOptionViewItem top = option;
            top.rect.setHeight(option.rect.height() - hintHeight);
            QStyledItemDelegate::paint(painter, top, index);
        }
        const HintLine laid = LayOut(option.rect, option.font, hint,
                                     !index.data(kHintTopicRole).toString().isEmpty());
        painter->save();
        painter->setFont(HintFont(option.font));
        painter->setPen(HintColour(option.palette));
        painter->drawText(laid.Line, Qt::AlignLeft | Qt::AlignVCenter, laid.Text);
        if (!laid.Link.isEmpty()) {
            painter->setFont(LinkFont(option.font));
            painter->setPen(option.palette.color(QPalette::Link));
            painter->drawText(laid.Link, Qt::AlignLeft | Qt::AlignVCenter, LinkText());
        }
        painter->restore();
    }
};

constexpr const char* kExamOffer = QT_TRANSLATE_NOOP(
    "kvirta::RunWorkflow",
    "Похоже на запись задач ЕГЭ. Щёлкните здесь, чтобы включить её и запустить программу.");

// A coordinate as the status bar shows it: truncated toward zero.
long long TruncatedCoordinate(double value) {
    constexpr double kLimit = 9.0e18;
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return static_cast<long long>(kLimit);
    if (value <= -kLimit)
        return static_cast<long long>(-kLimit);
    return static_cast<long long>(std::trunc(value));
}

// A coordinate of the turtle as people read it: whole units, or tenths where it has them;
// never "-0".
QString TurtleCoordinate(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (std::fabs(value) >= 1e9)
        return QString::number(value, 'g', 6);
    const double tenths = std::round(value * 10) / 10;
    if (tenths == 0)
        return QStringLiteral("0");
    if (tenths == std::trunc(tenths))
        return QString::number(static_cast<long long>(tenths));
    return QString::number(tenths, 'f', 1);
}

constexpr const char* kFieldPositionTip = QT_TRANSLATE_NOOP(
    "kvirta::RunWorkflow",
    "Черепаха от начала пути: X вправо, Y вверх.\nПоложение на поле: %1 (в точках от его "
    "левого верхнего угла, Y вниз)");

// An exception's text for a message box: diagnostics are Windows-1251, the shell's own
// failures UTF-8.
QString ExceptionText(const char* what) {
    const std::string text = what ? what : "";
    if (IsValidUtf8(text))
        return QString::fromStdString(text);
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// The source line of the command at `index`; 0 when there is none.
int CommandLine(const TLogo& logo, int index) {
    const TLogoCommands& programme = logo.Programme();
    if (index < 0 || index >= programme.Count())
        return 0;
    return programme.Items(index).Line;
}

} // namespace

QColor RunWorkflow::RunningLineColour(const QPalette& palette) {
    const QColor yellow(255, 240, 160);
    const QColor text = palette.color(QPalette::Text);
    if (ContrastRatio(text, yellow) >= 4.5)
        return yellow;
    return Mixed(palette.color(QPalette::Base), text, 0.25);
}

RunWorkflow::RunWorkflow(MainWindow& window) : QObject(&window), window_(window) {
    QsciScintilla* editor = window_.Editor();
    editor->markerDefine(QsciScintilla::RightTriangle, kFatalMarker);
    editor->setMarkerForegroundColor(QColor(128, 0, 0), kFatalMarker);
    editor->setMarkerBackgroundColor(QColor(220, 0, 0), kFatalMarker);
    editor->markerDefine(QsciScintilla::Background, kRunningMarker);
    editor->setMarkerBackgroundColor(RunningLineColour(editor->palette()), kRunningMarker);
    editor->markerDefine(QsciScintilla::RightArrow, kRunningArrowMarker);
    editor->setMarkerForegroundColor(QColor(0, 0, 0), kRunningArrowMarker);
    editor->setMarkerBackgroundColor(QColor(255, 200, 0), kRunningArrowMarker);
    window_.Logo().OnNotify = [this](TLogo& logo) { Notify(logo); };
    // An animated step is painted after its command: the position shown is the one after it,
    // in the same paint. The window is served in the pause that follows.
    connect(window_.FieldView(), &LogoView::StepPainting, this,
            [this] { ShowPosition(window_.Logo()); });
    connect(window_.FieldView(), &LogoView::PauseBegun, this,
            [this] { pausedSinceNotify_ = true; });
    editor->indicatorDefine(QsciScintilla::SquiggleIndicator, kHintIndicator);
    editor->setIndicatorForegroundColor(QColor(220, 0, 0), kHintIndicator);
    QListWidget* messages = window_.MessageList();
    messages->setItemDelegate(new HintDelegate(messages));
    messages->viewport()->installEventFilter(this);
    // F1 on a diagnostic with a hint shows the help's section on that hint; so does the
    // list's menu.
    connect(messages, &QListWidget::currentItemChanged, this,
            [messages](QListWidgetItem* current) {
                messages->setProperty(kHelpTargetProperty, HintHelpTarget(current));
            });
    messages->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(messages, &QWidget::customContextMenuRequested, this, [this, messages](QPoint at) {
        const std::unique_ptr<QMenu> menu(MessageMenu(messages->itemAt(at)));
        if (menu)
            menu->exec(messages->viewport()->mapToGlobal(at));
    });
}

bool RunWorkflow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        lastPress_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QObject::eventFilter(watched, event);
}

void RunWorkflow::Start(bool paused) {
    TLogo& logo = window_.Logo();
    if (compiling_ || !logo.Stopped())
        return;
    emit Starting();

    TLogoCompiler logoCompiler;
    ExamCompiler examCompiler;
    const bool exam = window_.Exam().On();
    TLogoCompiler& compiler = exam ? examCompiler : logoCompiler;
    window_.MessageList()->clear();
    ShowMarker(kFatalMarker, 0);
    ClearHintIndicators();
    compiler.OnMessage = [this, &compiler, &examCompiler](const std::string&) {
        CompilerMessage(compiler.MessagesShown.back(),
                        compiler.MessageLines.empty() ? 0 : compiler.MessageLines.back(),
                        examCompiler.MessageColumns.empty() ? 0
                                                            : examCompiler.MessageColumns.back());
    };

    compiling_ = true;
    const CompileResult result = CompileProgramText(compiler, window_.EditorProgram(),
                                                    ProgramIncludeDir(window_.FileName()));
    compiling_ = false;
    // A number out of range is listed as the diagnostics are, its text as it stands, and the
    // program is rejected.
    const bool outOfRange = result.Outcome == CompileOutcome::NumberOutOfRange;
    if (outOfRange)
        CompilerMessage(result.Message, compiler.TokenLine, 0);
    const int hintLine = ShowHints(compiler, result, exam);
    const bool failed = result.Outcome == CompileOutcome::Rejected || outOfRange;
    if (result.Outcome == CompileOutcome::FileError) {
        window_.ShowErrorMessage(DisplayedDiagnostic(ExceptionText(result.Message.c_str())));
        return;
    }

    QListWidget* messages = window_.MessageList();
    messages->setVisible(messages->count() > 0);
    if (failed && !exam &&
        CompilesInExamNotation(window_.EditorProgram(),
                               ProgramIncludeDir(window_.FileName()))) {
        // The diagnostic stays as it is; under it, one click switches and runs.
        auto* offer = new QListWidgetItem(tr(kExamOffer));
        offer->setData(kExamOfferRole, true);
        QFont font = offer->font();
        font.setUnderline(true);
        offer->setFont(font);
        messages->addItem(offer);
    }
    if (failed) {
        // The picture and the turtle stay; the command of the previous run is no longer shown.
        // The marker stands where the fault is: on the command that lacks its number, at the
        // loop left open, on the directive of an included file.
        int markerLine = hintLine;
        if (markerLine == 0 && !outOfRange && !compiler.MessageLines.empty())
            markerLine = compiler.MessageLines.back();
        else if (markerLine == 0 && outOfRange)
            markerLine = compiler.TokenLine;
        ShowMarker(kFatalMarker, markerLine);
        window_.SetStatusText(MainWindow::kCommandPanel, QString());
        return;
    }
    if (window_.IsClosing())
        return;

    logo.Programme().Assign(compiler.Commands);
    QCoreApplication::processEvents();
    if (window_.IsClosing() || !logo.Stopped())
        return;
    window_.FieldView()->PrepareRun();
    if (exam)
        window_.Exam().ClearCounts();
    emit RunBegun();
    logo.Reset();
    pauseRequested_ = paused;
    logo.Run();
    pauseRequested_ = false;
    if (exam && !window_.IsClosing()) {
        window_.Exam().ShowCounts(compiler.Commands);
        // The task's figure fills the view, on the lattice of the grid.
        window_.FieldView()->FitPicture();
    }
    window_.FieldView()->update();
    AnnouncePicture(*window_.FieldView());
    if (!window_.IsClosing())
        emit RunEnded();
}

void RunWorkflow::Stop() {
    pauseRequested_ = false;
    window_.Exam().StopCount();
    window_.Logo().Stop();
    if (pauseLoop_)
        pauseLoop_->quit();
}

void RunWorkflow::Step() {
    if (window_.Logo().Stopped()) {
        Start(true);
        return;
    }
    pauseRequested_ = true;
    window_.Logo().SkipCommandNotifications(0);
    if (pauseLoop_)
        pauseLoop_->quit();
}

void RunWorkflow::PauseOrContinue() {
    if (pauseLoop_) {
        Continue();
    } else if (!window_.Logo().Stopped()) {
        pauseRequested_ = true;
        window_.Logo().SkipCommandNotifications(0);
    }
}

void RunWorkflow::Continue() {
    pauseRequested_ = false;
    if (pauseLoop_)
        pauseLoop_->quit();
}

// The pause before a command: its line is marked and shown, the status bar and the turtle
// show where the run stands, and events are served until Continue, Step or Stop.
void RunWorkflow::PauseBefore(TLogo& logo) {
    pauseRequested_ = false;
    const int index = logo.CommandIndex();
    const int line = CommandLine(logo, index);
    ShowCommand(logo, index);
    ShowMarker(kRunningMarker, line);
    if (line > 0)
        window_.Editor()->ensureLineVisible(line - 1);
    ShowPosition(logo);
    window_.FieldView()->update();

    QEventLoop loop;
    pauseLoop_ = &loop;
    window_.UpdateActions();
    emit Paused(index, line);
    loop.exec();
    pauseLoop_ = nullptr;
    window_.UpdateActions();
    if (!logo.Animation() && !pauseRequested_)
        ShowMarker(kRunningMarker, 0);
}

// One diagnostic line: listed at once, while the compilation goes on.
void RunWorkflow::CompilerMessage(const std::string& line, int sourceLine, int column) {
    const QString text = QString::fromStdString(line);
    auto* item = new QListWidgetItem(DisplayedDiagnostic(text));
    item->setData(Qt::UserRole, sourceLine);
    item->setData(kColumnRole, column);
    item->setData(kCompilerLineRole, text);
    window_.MessageList()->addItem(item);
    QCoreApplication::processEvents();
}

// Under each listed diagnostic its hint, in both languages (the interface may switch), and
// the word it names underlined in the editor. The offer to switch to exam notation is a line
// of its own, so the hints do not make it.
int RunWorkflow::ShowHints(const TLogoCompiler& compiler, const CompileResult& result,
                           bool exam) {
    const std::vector<DiagnosticToHint> diagnostics = DiagnosticsToHint(compiler, result);
    QListWidget* messages = window_.MessageList();
    const ProgramSource source = window_.EditorProgram();
    // Nothing to say: no diagnostic, and no NUL byte that would need a word.
    if (diagnostics.empty() && source.Text.find('\0') == std::string::npos)
        return 0;
    HintContext russian;
    russian.Exam = exam;
    HintContext english = russian;
    english.Language = HintLanguage::English;
    const DiagnosticHints hintsRu(source, russian);
    const DiagnosticHints hintsEn(source, english);
    QsciScintilla* editor = window_.Editor();
    const auto show = [editor](QListWidgetItem* item, const DiagnosticHint& hint,
                               const DiagnosticHint& english) {
        item->setData(kHintRole, QString::fromStdString(hint.Text));
        item->setData(kHintEnglishRole, QString::fromStdString(english.Text));
        item->setData(kHintLineRole, hint.Line);
        item->setData(kHintColumnRole, hint.Column);
        item->setData(kHintLengthRole, hint.Length);
        item->setData(kHintTopicRole, QString::fromStdString(hint.Topic));
        item->setToolTip(HintText(item));
        item->setData(Qt::AccessibleDescriptionRole, HintText(item));
        if (hint.Line > 0 && hint.Line <= editor->lines() && hint.Column > 0 && hint.Length > 0)
            editor->fillIndicatorRange(hint.Line - 1, hint.Column - 1, hint.Line - 1,
                                       hint.Column - 1 + hint.Length, kHintIndicator);
    };
    int lastLine = 0;
    bool nulTold = false;
    for (std::size_t i = 0; i < diagnostics.size() && static_cast<int>(i) < messages->count();
         ++i) {
        const DiagnosticHint hint = hintsRu.For(diagnostics[i]);
        show(messages->item(static_cast<int>(i)), hint, hintsEn.For(diagnostics[i]));
        nulTold = nulTold || hint.Kind == HintKind::NulByte;
        lastLine = hint.Line;
    }
    // A NUL byte ends the program quietly, also one that compiles: the pupil is told, on a
    // line of its own.
    if (!nulTold)
        if (const auto hint = hintsRu.ForText()) {
            auto* item = new QListWidgetItem(QString::fromStdString(hint->Text));
            item->setData(kHintOnlyRole, true);
            show(item, *hint, *hintsEn.ForText());
            item->setText(HintText(item));
            messages->addItem(item);
        }
    return lastLine;
}

QRect RunWorkflow::HintLinkRect(QListWidgetItem* item) const {
    if (!item || HintHelpTarget(item).isEmpty())
        return {};
    QListWidget* messages = window_.MessageList();
    return HintDelegate::LayOut(messages->visualItemRect(item), messages->font(), HintText(item),
                                true)
        .Link;
}

QString RunWorkflow::HintHelpTarget(const QListWidgetItem* item) {
    const QString topic = item ? item->data(kHintTopicRole).toString() : QString();
    if (topic.isEmpty())
        return {};
    return QLatin1String(kHintsPage) + QLatin1Char('#') + topic;
}

void RunWorkflow::ShowHintHelp(QListWidgetItem* item) {
    const QString target = HintHelpTarget(item);
    if (!target.isEmpty())
        ShowHelpTarget(target);
}

QMenu* RunWorkflow::MessageMenu(QListWidgetItem* item) {
    const QString target = HintHelpTarget(item);
    if (target.isEmpty())
        return nullptr;
    auto* menu = new QMenu(window_.MessageList());
    QAction* help = menu->addAction(tr(kHintHelp));
    help->setObjectName(QStringLiteral("HintHelpAction"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // The item may go while the menu is open; its page is kept.
    connect(help, &QAction::triggered, menu, [target] { ShowHelpTarget(target); });
    return menu;
}

void RunWorkflow::ClearHintIndicators() {
    QsciScintilla* editor = window_.Editor();
    const int last = std::max(editor->lines() - 1, 0);
    editor->clearIndicatorRange(0, 0, last, editor->lineLength(last), kHintIndicator);
}

void RunWorkflow::GoToHint(QListWidgetItem* item) {
    if (!item || HintText(item).isEmpty())
        return;
    QListWidget* messages = window_.MessageList();
    // Only a click on the hint's own line, the lower one of the item.
    const QRect rect = messages->visualItemRect(item);
    const QPoint at = lastPress_;
    const int hintHeight = QFontMetrics(HintDelegate::HintFont(messages->font())).height() + 2;
    if (!item->data(kHintOnlyRole).toBool() && at.y() < rect.bottom() - hintHeight)
        return;
    // The link after the hint leads to its section of the help.
    if (HintLinkRect(item).contains(at)) {
        ShowHintHelp(item);
        return;
    }
    QsciScintilla* editor = window_.Editor();
    const int line = item->data(kHintLineRole).toInt();
    if (line < 1 || line > editor->lines())
        return;
    const int column = std::max(item->data(kHintColumnRole).toInt(), 1);
    const int length = item->data(kHintLengthRole).toInt();
    if (length > 0)
        editor->setSelection(line - 1, column - 1, line - 1, column - 1 + length);
    else
        editor->setCursorPosition(line - 1, column - 1);
    editor->ensureLineVisible(line - 1);
    editor->setFocus();
}

void RunWorkflow::SetMessageTexts() {
    QListWidget* messages = window_.MessageList();
    for (int i = 0; i < messages->count(); ++i) {
        QListWidgetItem* item = messages->item(i);
        if (item->data(kExamOfferRole).toBool())
            item->setText(tr(kExamOffer));
        else if (item->data(kHintOnlyRole).toBool())
            item->setText(HintText(item));
        else
            item->setText(DisplayedDiagnostic(item->data(kCompilerLineRole).toString()));
        if (!HintText(item).isEmpty()) {
            item->setToolTip(HintText(item));
            item->setData(Qt::AccessibleDescriptionRole, HintText(item));
        }
    }
    ShowPosition(window_.Logo());
}

void RunWorkflow::ClearTraces() {
    QListWidget* messages = window_.MessageList();
    messages->clear();
    messages->setVisible(false);
    ShowMarker(kFatalMarker, 0);
    ClearHintIndicators();
    statusPending_ = false;
    window_.SetStatusText(MainWindow::kCommandPanel, QString());
    ShowPosition(window_.Logo());
    window_.Exam().ClearCounts();
    AnnouncePicture(*window_.FieldView());
    emit TracesCleared();
}

void RunWorkflow::TakeExamOffer(QListWidgetItem* item) {
    if (!item || !item->data(kExamOfferRole).toBool() || !window_.Logo().Stopped())
        return;
    window_.Exam().SetOn(true);
    // The item goes with the list when the run starts.
    QTimer::singleShot(0, this, [this] { Start(); });
}

void RunWorkflow::GoToMessage(QListWidgetItem* item) {
    if (item && item->data(kExamOfferRole).toBool()) {
        TakeExamOffer(item);
        return;
    }
    QsciScintilla* editor = window_.Editor();
    const int line = item ? item->data(Qt::UserRole).toInt() : 0;
    if (line < 1 || line > editor->lines())
        return;
    // Exam notation's diagnostics give the column too.
    const int column = item->data(kColumnRole).toInt();
    editor->setCursorPosition(line - 1, column > 0 ? column - 1 : 0);
    editor->ensureLineVisible(line - 1);
    editor->setFocus();
}

void RunWorkflow::ShowMarker(Marker marker, int line) {
    if (marker == kRunningMarker)
        ShowMarker(kRunningArrowMarker, line);
    if (markerLines_[marker] == line)
        return;
    markerLines_[marker] = line;
    // Removed by its handle, wherever edits have moved it: only its line is drawn again.
    QsciScintilla* editor = window_.Editor();
    if (markerHandles_[marker] >= 0)
        editor->markerDeleteHandle(markerHandles_[marker]);
    markerHandles_[marker] = line > 0 ? editor->markerAdd(line - 1, marker) : -1;
}

// The turtle's notification: at the start of a run, before each command, at every stop and
// when its programme, speed or sprite visibility is written.
void RunWorkflow::Notify(TLogo& logo) {
    const bool running = !logo.Stopped();
    // Only a notification before a command pauses: not the one that starts the run, nor one
    // of a setting written while the window is served (those come nested in another).
    const NotifyDepth depth(notifyDepth_);
    if (running && wasRunning_ && pauseRequested_ && notifyDepth_ == 1 && !pauseLoop_ &&
        !logo.Programme().Empty() && !window_.IsClosing()) {
        PauseBefore(logo);
        if (logo.Stopped()) {
            // Stopped during the pause: the end of the run notifies again.
            return;
        }
    }
    if (running && wasRunning_ && !logo.Animation()) {
        // A run without animation serves the window only every kPumpInterval: the status bar
        // shows the latest command whenever the window can repaint, and Stop, closing and
        // resizing are handled at each pump. Between two looks at the clock the turtle skips
        // the notifications; the last command skipped is asked for when the run ends.
        notifiedIndex_ = logo.CommandIndex();
        statusPending_ = true;
        const auto now = std::chrono::steady_clock::now();
        if (now < nextPump_) {
            // A step asked for pauses before the very next command.
            if (!pauseRequested_)
                logo.SkipCommandNotifications(kCommandsPerClockRead);
            return;
        }
        nextPump_ = now + kPumpInterval;
    } else if (running && !wasRunning_) {
        nextPump_ = std::chrono::steady_clock::now() + kPumpInterval;
    }
    // The actions follow the run's state, which a command does not change: they are updated
    // when a run starts or ends and for a setting written outside a run.
    const bool started = running && !wasRunning_;
    if (!running || started)
        window_.UpdateActions();
    wasRunning_ = running;

    if (running && !logo.Programme().Empty()) {
        statusPending_ = false;
        ShowCommand(logo, logo.CommandIndex());
        // An animated run marks the line of its command and keeps it in view.
        const int line = logo.Animation() ? CommandLine(logo, logo.CommandIndex()) : 0;
        if (line != markerLines_[kRunningMarker] && line > 0)
            window_.Editor()->ensureLineVisible(line - 1);
        ShowMarker(kRunningMarker, line);
        if (!logo.Animation())
            window_.FieldView()->ShowRunProgress();
        if (started || !logo.Animation() || AnimatedPumpDue())
            QCoreApplication::processEvents();
    } else if (!running) {
        // The run has ended: the last command notified stays in the status bar.
        if (statusPending_) {
            statusPending_ = false;
            const int skipped = logo.SkippedCommandIndex();
            ShowCommand(logo, skipped >= 0 ? skipped : notifiedIndex_);
        }
        ShowMarker(kRunningMarker, 0);
    }
    ShowPosition(logo);
    // A notification nested in this one (a speed written by an update rule) may have begun a
    // quiet stretch that the status bar written here has already ended.
    logo.SkipCommandNotifications(0);
}

// An animated run serves the window in the pauses after its moves and turns, where what this
// notification wrote is drawn too; a stretch of commands without a pause is served as often as
// a run without animation.
bool RunWorkflow::AnimatedPumpDue() {
    const auto now = std::chrono::steady_clock::now();
    if (pausedSinceNotify_) {
        pausedSinceNotify_ = false;
        nextPump_ = now + kPumpInterval;
        return false;
    }
    if (now < nextPump_)
        return false;
    nextPump_ = now + kPumpInterval;
    return true;
}

// The turtle in its own units, from the start point with Y up; in the tool tip, its place on
// the field in pixels from the top left corner, truncated toward zero.
void RunWorkflow::ShowPosition(const TLogo& logo) {
    window_.SetStatusText(MainWindow::kPositionPanel, QStringLiteral("X = %1, Y = %2")
                                                          .arg(TurtleCoordinate(logo.TurtleX()),
                                                               TurtleCoordinate(logo.TurtleY())));
    window_.SetStatusTip(MainWindow::kPositionPanel,
                         tr(kFieldPositionTip)
                             .arg(QStringLiteral("X = %1, Y = %2")
                                      .arg(TruncatedCoordinate(logo.X()))
                                      .arg(TruncatedCoordinate(logo.Y()))));
}

void RunWorkflow::ShowCommand(const TLogo& logo, int index) {
    const TLogoCommands& programme = logo.Programme();
    if (index < 0 || index >= programme.Count())
        return;
    window_.SetStatusText(MainWindow::kCommandPanel, QString::fromStdString(Cp1251ToUtf8(
                                                         CommandToStr(programme, index))));
}

} // namespace kvirta
