// The main window: its parts, actions, menus and tool bar, the program editor and the
// start-up sequence.
#include "MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cmath>

#include "Accessibility.h"
#include "AppPaths.h"
#include "CompletionPopup.h"
#include "Cp1251.h"
#include "EditorMenus.h"
#include "ExamMode.h"
#include "FileAssociation.h"
#include "FileWorkflow.h"
#include "FindBar.h"
#include "HelpWindow.h"
#include "Language.h"
#include "LogoView.h"
#include "Printing.h"
#include "ProjectorMode.h"
#include "Recovery.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "SpeedActions.h"
#include "StatusLabel.h"
#include "SynLogoSyn.h"
#include "TargetWorkflow.h"
#include "TemplateExpander.h"
#include "UserTexts.h"
#include "Versions.h"
#include "ViewWorkflow.h"

// The bundled icons live in a static library, so they are registered explicitly.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace kvirta {

namespace {

// Design size of the window's client area and the editor panel's width at start.
constexpr int kDesignWidth = 849;
constexpr int kDesignHeight = 522;
constexpr int kEditorPanelWidth = 337;
constexpr int kMessageListHeight = 97;

// The status bar's panels: a caption and its value, twice.
struct StatusPanelEntry {
    const char* Caption; // empty for a value panel
    int Width;
    bool Sunken;
};
constexpr StatusPanelEntry kStatusPanels[MainWindow::kStatusPanelCount] = {
    {QT_TRANSLATE_NOOP("kvirta::MainWindow", "Команда:"), 80, false},
    {"", 200, true},
    // The turtle's position for people: in its own units, from the start, Y up. The field's
    // pixels are the value panel's tool tip.
    {QT_TRANSLATE_NOOP("kvirta::MainWindow", "Черепаха:"), 100, false},
    {"", 50, true},
};

// The gap between the status bar's panels, narrower than the style's: at 800 pixels the bar
// holds the exam notation's note and the pointer's panel too.
constexpr int kStatusPanelSpacing = 2;

constexpr const char* kInitialTitle =
    QT_TRANSLATE_NOOP("kvirta::MainWindow", "Исполнитель «Квирта»[*]");
constexpr const char* kEditorCaption = QT_TRANSLATE_NOOP("kvirta::MainWindow", "Программа:");
constexpr const char* kEditorWhatsThis = QT_TRANSLATE_NOOP("kvirta::MainWindow", "Текст программы");
// The tool tip of the status bar's note while a run is paused. The note's own text is
// translated apart from the pause action's caption, under the comment "run state".
constexpr const char* kPausedNoteTip = QT_TRANSLATE_NOOP(
    "kvirta::MainWindow",
    "Программа приостановлена: F9 или F7 — продолжить, F8 — выполнить следующую команду");
constexpr const char* kUnwritableLanguage = QT_TRANSLATE_NOOP(
    "kvirta::MainWindow", "The language is used, but the settings cannot keep it: %s");

// Editor margins: line numbers, then markers.
constexpr int kNumberMargin = 0;
constexpr int kMarkerMargin = 1;
constexpr int kMarkerMarginWidth = 12;

// An icon of the desktop theme, or the bundled one when the theme has none.
QIcon ThemeIcon(const char* themeName, const char* bundled) {
    return QIcon::fromTheme(QLatin1String(themeName),
                            QIcon(QStringLiteral(":/icons/") + QLatin1String(bundled)));
}

// `font` at `scale` times its size.
QFont Scaled(QFont font, double scale) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * scale)));
    return font;
}

// The desktop's font for `widget`'s kind at `scale`; at 1 the widget follows the desktop's
// font again.
void SetScaledFont(QWidget* widget, double scale) {
    widget->setFont(scale == 1.0 ? QFont() : Scaled(QApplication::font(widget), scale));
}

// The line numbers' font: the fixed-width font, a little smaller.
QFont MarginFont(double scale = 1.0) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(font.pointSizeF() * 0.85 * scale);
    return font;
}

// The messages' font: small and bold, as the diagnostics have always been shown.
QFont MessageFont(double scale = 1.0) {
    QFont font = QApplication::font();
    font.setPointSizeF(8 * scale);
    font.setBold(true);
    return font;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    InitResources();
    setObjectName(QStringLiteral("MainWindow"));
    // "[*]" shows unsaved changes in every title the window has.
    setWindowTitle(tr(kInitialTitle));
    resize(kDesignWidth, kDesignHeight);

    CreateSettings();
    projector_ = new ProjectorMode(*this);
    CreateLayout();
    CreateEditor();
    CreateTurtle();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    target_ = new TargetWorkflow(*this);
    exam_ = new ExamMode(*this);
    view_ = new ViewWorkflow(*this);
    CreateHighlighter();
    CreateHelp();
    CreateTemplates();
    CreateCompletion();
    menus_ = new EditorMenus(*this);
    ConnectSignals();
    projector_->Restore();
    ApplyActionRules();
    recovery_ = new Recovery(*this);
    InstallAccessibility();
    InstallPaneKeys(*this);
    NameControls(this);
}

MainWindow::~MainWindow() {
    // The recovery copy goes first, while the editor it watches is whole.
    delete recovery_;
    if (logoView_)
        logoView_->Logo().OnNotify = nullptr;
}

TLogo& MainWindow::Logo() const {
    return logoView_->Logo();
}

const QString& MainWindow::FileName() const {
    return files_->FileName();
}

void MainWindow::SetStartupFile(const QString& fileName) {
    files_->SetStartupFile(fileName);
}

// The settings file and its defaults. A file that cannot be written leaves the defaults in
// memory; the message is shown once the window is up.
void MainWindow::CreateSettings() {
    settings_ = std::make_unique<Settings>();
    try {
        settings_->EnsureDefaults();
    } catch (const UserError& error) {
        startupError_ = error.Text();
    }
}

// The actions of the action table, each connected to what it does, and the speed entries.
void MainWindow::CreateActions() {
    for (const ActionEntry& entry : ActionTable()) {
        QAction* action = entry.Execute ? new QAction(this) : QWhatsThis::createAction(this);
        action->setObjectName(QLatin1String(entry.Name));
        if (*entry.Shortcut)
            action->setShortcuts(QKeySequence::listFromString(QLatin1String(entry.Shortcut),
                                                              QKeySequence::PortableText));
        if (*entry.ThemeIcon)
            action->setIcon(ThemeIcon(entry.ThemeIcon, entry.BundledIcon));
        if (entry.Checkable)
            action->setCheckable(true);
        if (entry.Execute) {
            const auto execute = entry.Execute;
            connect(action, &QAction::triggered, this, [this, execute] { execute(*this); });
        }
        actions_[static_cast<std::size_t>(entry.Id)] = action;
    }
    // The languages are one choice of two.
    auto* languages = new QActionGroup(this);
    languages->setObjectName(QStringLiteral("LanguageGroup"));
    languages->setExclusive(true);
    languages->addAction(Action(ActionId::LanguageRussian));
    languages->addAction(Action(ActionId::LanguageEnglish));
    SetActionTexts();
    speeds_ = new SpeedActions(Logo(), this);
}

// The captions and hints of the action table in the interface's language.
void MainWindow::SetActionTexts() {
    for (const ActionEntry& entry : ActionTable()) {
        QAction* action = Action(entry.Id);
        action->setText(tr(entry.Caption));
        if (*entry.Hint) {
            const QString hint = tr(entry.Hint);
            const qsizetype bar = hint.indexOf(QLatin1Char('|'));
            action->setToolTip(bar < 0 ? hint : hint.left(bar));
            action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        }
    }
}

// Every text of the window again, in the interface's language.
void MainWindow::SetTexts() {
    SetActionTexts();
    speeds_->SetTexts();
    for (const auto& table : {MenuTable(), SubmenuTable()}) {
        for (const BarEntry& entry : table) {
            if (auto* menu = findChild<QMenu*>(QLatin1String(entry.Name)))
                menu->setTitle(tr(entry.Title));
        }
    }
    toolBar_->setWindowTitle(tr(ToolBarEntry().Title));
    for (int i = 0; i < kStatusPanelCount; ++i) {
        if (*kStatusPanels[i].Caption)
            statusPanels_[i]->setText(tr(kStatusPanels[i].Caption));
    }
    pausedNote_->setText(tr("Пауза", "run state"));
    pausedNote_->setToolTip(tr(kPausedNoteTip));
    FitStatusPanels();
    editorLabel_->setText(tr(kEditorCaption));
    editor_->setWhatsThis(tr(kEditorWhatsThis));
    finder_->SetTexts();
    QApplication::setApplicationName(Tr(texts::kProductName));
    if (shown_)
        files_->SetFileName(files_->FileName());
    running_->SetMessageTexts();
    if (view_)
        view_->SetTexts();
    if (exam_)
        exam_->SetTexts();
    target_->SetTexts();
    NameControls(this);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && speeds_)
        SetTexts();
    if (event->type() == QEvent::PaletteChange && highlighter_)
        FollowPalette();
    // Coming back to the window: the open file may have been changed meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_ && !closing_)
        QTimer::singleShot(0, files_, &FileWorkflow::CheckFileOnDisk);
}

// A language of the "Язык / Language" menu: the interface changes at once, and the settings
// keep the choice for the next start.
void MainWindow::ChooseLanguage(Language language) {
    SetLanguage(language);
    UpdateActions();
    try {
        settings_->WriteSetting(kLanguage, LanguageCode(language));
    } catch (const UserError& error) {
        ShowErrorMessage(Filled(tr(kUnwritableLanguage), error.Text()));
    }
}

// The entries of a menu or tool bar: actions and submenus by object name, "-" a separator.
void MainWindow::AddEntries(QWidget* bar, const char* entries) {
    auto* menu = qobject_cast<QMenu*>(bar);
    auto* toolBar = qobject_cast<QToolBar*>(bar);
    const QStringList names =
        QString::fromLatin1(entries).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name == QLatin1String("-")) {
            menu ? menu->addSeparator() : toolBar->addSeparator();
            continue;
        }
        if (menu) {
            for (const BarEntry& submenu : SubmenuTable()) {
                if (name == QLatin1String(submenu.Name)) {
                    QMenu* sub = menu->addMenu(tr(submenu.Title));
                    sub->setObjectName(name);
                    AddEntries(sub, submenu.Entries);
                    break;
                }
            }
            if (menu->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly))
                continue;
        }
        auto* action = findChild<QAction*>(name);
        Q_ASSERT_X(action, "MainWindow::AddEntries", "an entry names no action");
        bar->addAction(action);
    }
}

void MainWindow::CreateMenus() {
    for (const BarEntry& entry : MenuTable()) {
        QMenu* menu = menuBar()->addMenu(tr(entry.Title));
        menu->setObjectName(QLatin1String(entry.Name));
        AddEntries(menu, entry.Entries);
    }
}

void MainWindow::CreateToolBar() {
    const BarEntry& entry = ToolBarEntry();
    toolBar_ = addToolBar(tr(entry.Title));
    toolBar_->setObjectName(QLatin1String(entry.Name));
    toolBar_->setMovable(false);
    AddEntries(toolBar_, entry.Entries);
}

void MainWindow::CreateStatusBar() {
    // First, and only while a run is paused: the note that says so, in bold.
    pausedNote_ = new StatusLabel(QFrame::StyledPanel | QFrame::Sunken, tr("Пауза", "run state"),
                                  statusBar());
    pausedNote_->setObjectName(QStringLiteral("PausedNote"));
    pausedNote_->setToolTip(tr(kPausedNoteTip));
    QFont bold;
    bold.setBold(true);
    pausedNote_->setFont(bold);
    statusBar()->addWidget(pausedNote_);
    pausedNote_->hide();

    const auto& panels = kStatusPanels;
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto* label = new StatusLabel(
            panels[i].Sunken ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame,
            *panels[i].Caption ? tr(panels[i].Caption) : QString(), statusBar());
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i] = label;
        if (i == kCommandPanel) {
            // The command gives up its width first when the bar is narrow: its text is cut
            // short there and shown whole as the tool tip.
            label->SetElided(true);
            label->setMinimumWidth(panels[i].Width);
            statusBar()->addWidget(new StatusLabelBox(label, statusBar()));
        } else if (i < kStatusPanelCount - 1) {
            label->setFixedWidth(panels[i].Width);
            statusBar()->addWidget(label);
        } else {
            // The last panel runs to the picture's own panels at the right.
            label->setMinimumWidth(panels[i].Width);
            statusBar()->addWidget(new StatusLabelBox(label, statusBar()), 1);
        }
    }
    statusSpacing_ = new StatusBarSpacing(statusBar(), kStatusPanelSpacing);
    FitStatusPanels();
}

// The panels' widths at the text's scale.
void MainWindow::FitStatusPanels() {
    const auto scaled = [this](int width) {
        return static_cast<int>(std::lround(width * textScale_));
    };
    statusSpacing_->SetSpacing(scaled(kStatusPanelSpacing));
    // The captions are as wide as their words: at 800 pixels the other panels need the room.
    for (const int caption : {kCommandCaption, kPositionCaption})
        static_cast<StatusLabel*>(statusPanels_[caption])
            ->FitWidthTo({statusPanels_[caption]->text()});
    // The command is as wide as its panel's width when there is room, down to a letter and
    // the ellipsis (the whole command is the tool tip then).
    auto* command = static_cast<StatusLabel*>(statusPanels_[kCommandPanel]);
    command->SetPreferredWidth(scaled(kStatusPanels[kCommandPanel].Width));
    command->setMinimumWidth(command->WidthFor({QStringLiteral("в…")}));
    if (auto* box = qobject_cast<StatusLabelBox*>(command->parent()))
        box->FitToLabel();
    FitPositionPanel();
    pausedNote_->FitWidthTo({pausedNote_->text()});
}

// The coordinates are never cut at rest: the panel holds the ones shown, and at least a usual
// pair. A run writes them without laying the bar out, and its end fits them again.
void MainWindow::FitPositionPanel() {
    auto* position = static_cast<StatusLabel*>(statusPanels_[kPositionPanel]);
    const int width =
        std::max(static_cast<int>(std::lround(kStatusPanels[kPositionPanel].Width * textScale_)),
                 position->WidthFor({position->text(), QStringLiteral("X = -88, Y = -88")}));
    if (width == position->minimumWidth())
        return;
    position->setMinimumWidth(width);
    if (auto* box = qobject_cast<StatusLabelBox*>(position->parent()))
        box->FitToLabel();
}

QLabel* MainWindow::PausedNote() const {
    return pausedNote_;
}

QString MainWindow::StatusText(StatusPanel panel) const {
    return statusPanels_[panel]->text();
}

void MainWindow::SetStatusText(StatusPanel panel, const QString& text) {
    statusPanels_[panel]->setText(text);
}

QString MainWindow::StatusTip(StatusPanel panel) const {
    return statusPanels_[panel]->toolTip();
}

void MainWindow::SetStatusTip(StatusPanel panel, const QString& text) {
    statusPanels_[panel]->setToolTip(text);
}

// The working surface: the turtle's panel and the editor's panel side by side with a splitter
// between them, and the message list under both.
void MainWindow::CreateLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->setChildrenCollapsible(false);

    turtlePanel_ = new QFrame(splitter_);
    turtlePanel_->setObjectName(QStringLiteral("Panel1"));
    turtlePanel_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* turtleLayout = new QVBoxLayout(turtlePanel_);
    turtleLayout->setContentsMargins(1, 1, 1, 1);

    editorPanel_ = new QFrame(splitter_);
    editorPanel_->setObjectName(QStringLiteral("Panel2"));
    editorPanel_->setFrameStyle(QFrame::NoFrame);
    auto* editorLayout = new QVBoxLayout(editorPanel_);
    editorLayout->setContentsMargins(3, 3, 0, 0);
    editorLayout->setSpacing(3);
    editorLabel_ = new QLabel(tr(kEditorCaption), editorPanel_);
    editorLabel_->setObjectName(QStringLiteral("Label1"));
    editorLayout->addWidget(editorLabel_);

    splitter_->addWidget(turtlePanel_);
    splitter_->addWidget(editorPanel_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({kDesignWidth - kEditorPanelWidth, kEditorPanelWidth});

    messageList_ = new QListWidget(central);
    messageList_->setObjectName(QStringLiteral("MessageList"));
    messageList_->setFont(MessageFont());
    messageList_->setFixedHeight(kMessageListHeight);
    messageList_->setVisible(false);

    layout->addWidget(splitter_, 1);
    layout->addWidget(messageList_);
    setCentralWidget(central);
}

void MainWindow::CreateEditor() {
    editor_ = new QsciScintilla(editorPanel_);
    editor_->setObjectName(QStringLiteral("SynMemo1"));
    editor_->setUtf8(true);
    editor_->setEolMode(QsciScintilla::EolUnix);
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // Line numbers, and beside them a narrow margin for the fatal diagnostic's marker.
    editor_->setMarginType(kNumberMargin, QsciScintilla::NumberMargin);
    editor_->setMarginLineNumbers(kNumberMargin, true);
    editor_->setMarginsFont(MarginFont());
    editor_->setMarginType(kMarkerMargin, QsciScintilla::SymbolMargin);
    editor_->setMarginWidth(kMarkerMargin, kMarkerMarginWidth);
    editor_->setMarginSensitivity(kMarkerMargin, false);
    editor_->setMarginMarkerMask(kNumberMargin, 0);
    editor_->setMarginMarkerMask(kMarkerMargin, 1 << RunWorkflow::kFatalMarker |
                                                    1 << RunWorkflow::kRunningArrowMarker);

    editor_->setTabWidth(2);
    editor_->setIndentationsUseTabs(false);
    editor_->setTabIndents(true);
    editor_->setAutoIndent(true);
    editor_->setBackspaceUnindents(true);
    // The caret may go past the end of a line; typing there fills the gap with spaces.
    editor_->SendScintilla(
        QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
        static_cast<unsigned long>(QsciScintillaBase::SCVS_USERACCESSIBLE |
                                   QsciScintillaBase::SCVS_RECTANGULARSELECTION));
    // The zoom keys belong to the window's zoom actions of the picture and of the text.
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Minus}) {
        while (QsciCommand* command = editor_->standardCommands()->boundTo(key.toCombined())) {
            if (command->key() == key.toCombined())
                command->setKey(0);
            else
                command->setAlternateKey(0);
        }
    }
    // The editor takes Esc for itself; during a run it stops the run, as everywhere else.
    editor_->installEventFilter(this);
    editor_->setWhatsThis(tr(kEditorWhatsThis));

    static_cast<QVBoxLayout*>(editorPanel_->layout())->addWidget(editor_, 1);
    editorLabel_->setBuddy(editor_);
    // Find and replace, under the editor while in use.
    finder_ = new FindBar(editor_, editorPanel_);
    static_cast<QVBoxLayout*>(editorPanel_->layout())->addWidget(finder_);
}

// The turtle in the drawing panel, and the workflows that use it.
void MainWindow::CreateTurtle() {
    logoView_ = new LogoView(turtlePanel_);
    logoView_->setObjectName(QStringLiteral("Logo"));
    turtlePanel_->layout()->addWidget(logoView_);
    running_ = new RunWorkflow(*this);
    // The turtle's coordinates where a run left them are whole even at 800 pixels.
    connect(running_, &RunWorkflow::RunEnded, this, &MainWindow::FitPositionPanel);
    files_ = new FileWorkflow(*this);
}

// The highlighter of the program editor.
void MainWindow::CreateHighlighter() {
    highlighter_ = new TSynLogoSyn(this);
    highlighter_->setDefaultFont(editor_->font());
    editor_->setLexer(highlighter_);
    editor_->setMarginsFont(MarginFont());
    UpdateNumberMargin();
    FollowPalette();
}

// The editor in the desktop's colours (the window's palette: the editor keeps one of its
// own): text and background, the margins, the caret, the selection and the running line; the
// highlighter keeps its colours where they read on them.
void MainWindow::FollowPalette() {
    const QPalette colours = palette();
    highlighter_->FollowPalette(colours);
    editor_->setMarginsBackgroundColor(colours.color(QPalette::Window));
    editor_->setMarginsForegroundColor(colours.color(QPalette::WindowText));
    editor_->setCaretForegroundColor(colours.color(QPalette::Text));
    editor_->setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    editor_->setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    editor_->setMarkerBackgroundColor(RunWorkflow::RunningLineColour(colours),
                                      RunWorkflow::kRunningMarker);
}

// Help. Every part of the window carries a help context, which F1 (for the focused part) and
// the what's-this mode (the tool bar's last button) show; Ctrl+F1 in the editor shows the
// topic of the word under the caret.
void MainWindow::CreateHelp() {
    SetHelpContext(this, help::kWindow); // the turtle, the messages and the status bar
    SetHelpContext(editor_, help::kEditor);
    SetHelpContext(toolBar_, help::kToolBar);
    InstallWhatsThisHelp();

    auto* focusedHelp = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(focusedHelp, &QShortcut::activated, this, [] { ShowFocusedHelp(); });
    auto* wordHelp = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1), editor_);
    wordHelp->setContext(Qt::WidgetWithChildrenShortcut);
    connect(wordHelp, &QShortcut::activated, this, [this] {
        int line = 0;
        int index = 0;
        editor_->getCursorPosition(&line, &index);
        ShowHelpKeyword(editor_->wordAtLineIndex(line, index));
    });
}

// The abbreviation templates and their key, Ctrl+J.
void MainWindow::CreateTemplates() {
    templates_ = new TemplateExpander(editor_);
    const QString path = ResolveDataPath(settings_->ReadSetting(kAutoCompleteList));
    if (!path.isEmpty() && QFileInfo::exists(path))
        templates_->LoadFromFile(path);
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), editor_);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, templates_, &TemplateExpander::Execute);
}

// The completion list, Ctrl+Space: subroutine calls of the program and the list file's
// entries, rebuilt at every opening.
void MainWindow::CreateCompletion() {
    completion_ = new CompletionPopup(editor_);
    connect(completion_, &CompletionPopup::AboutToOpen, this, [this] {
        const QString listFile = ResolveDataPath(settings_->ReadSetting(kCompleteList));
        RebuildCompletionList(completion_->List(), EditorProgram(), ProgramIncludeDir(FileName()),
                              listFile.toStdString());
    });
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), editor_);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, completion_, &CompletionPopup::Open);
}

void MainWindow::ConnectSignals() {
    // The update rules run when a menu opens and whenever the turtle notifies; the edit
    // actions also follow the editor's selection and the clipboard. Whether .logo files are
    // associated is asked only when the File menu opens.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
    connect(findChild<QMenu*>(QStringLiteral("FileMenu")), &QMenu::aboutToShow, this,
            &MainWindow::UpdateFileAssociation);
    connect(editor_, &QsciScintilla::selectionChanged, this, &MainWindow::UpdateEditActions);
    // Undo, redo and select-all follow every change of the text.
    connect(editor_, &QsciScintilla::textChanged, this, &MainWindow::UpdateTextActions);
    // The clipboard is asked only when it changes: asking can mean a round trip to another
    // program, too slow for the updates during a run.
    const auto clipboardChanged = [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        clipboardHasText_ = data && data->hasText() && !data->text().isEmpty();
        UpdateEditActions();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();

    connect(messageList_, &QListWidget::itemActivated, running_, &RunWorkflow::GoToMessage);
    connect(messageList_, &QListWidget::itemClicked, running_, &RunWorkflow::TakeExamOffer);
    connect(messageList_, &QListWidget::itemClicked, running_, &RunWorkflow::GoToHint);
    connect(editor_, &QsciScintilla::textChanged, this,
            [this] { running_->ShowMarker(RunWorkflow::kFatalMarker, 0); });
    connect(editor_, &QsciScintilla::linesChanged, this, &MainWindow::UpdateNumberMargin);
    connect(editor_, &QsciScintillaBase::SCN_ZOOM, this, &MainWindow::UpdateNumberMargin);
    // The title marks unsaved changes.
    connect(editor_, &QsciScintilla::modificationChanged, this, &QWidget::setWindowModified);
}

void MainWindow::UpdateActions() {
    if (updatingActions_)
        return;
    updatingActions_ = true;
    ApplyActionRules();
    speeds_->Update();
    ShowPausedState();
    updatingActions_ = false;
}

// A paused run says so in the status bar, and the pause entry becomes "Продолжить" with
// Start's icon.
void MainWindow::ShowPausedState() {
    const bool paused = running_->IsPaused();
    const ActionEntry& pause = ActionOf(ActionId::Pause);
    Action(ActionId::Pause)->setText(tr(paused ? ContinueCaption() : pause.Caption));
    if (paused == showsPaused_)
        return;
    showsPaused_ = paused;
    const ActionEntry& run = ActionOf(ActionId::Run);
    Action(ActionId::Pause)
        ->setIcon(paused ? ThemeIcon(run.ThemeIcon, run.BundledIcon)
                         : ThemeIcon(pause.ThemeIcon, pause.BundledIcon));
    pausedNote_->setVisible(paused);
}

// The rules of the action table. Unlike the speed entries' rule, they change nothing but the
// actions, so they also set the actions' states at start.
void MainWindow::ApplyActionRules() {
    for (const ActionEntry& entry : ActionTable()) {
        QAction* action = Action(entry.Id);
        if (entry.Enabled)
            action->setEnabled(entry.Enabled(*this));
        if (entry.Checked)
            action->setChecked(entry.Checked(*this));
    }
}

void MainWindow::UpdateEditActions() {
    for (ActionId id : {ActionId::Cut, ActionId::Copy, ActionId::Paste, ActionId::Delete})
        Action(id)->setEnabled(ActionOf(id).Enabled(*this));
    UpdateTextActions();
}

void MainWindow::UpdateTextActions() {
    for (ActionId id : {ActionId::Undo, ActionId::Redo, ActionId::SelectAll, ActionId::Replace})
        Action(id)->setEnabled(ActionOf(id).Enabled(*this));
}

void MainWindow::UpdateFileAssociation() {
    Action(ActionId::FileAssociation)->setChecked(IsAssociated());
}

// --- The program editor's text. ---

QStringList MainWindow::EditorLines() const {
    QStringList lines;
    const int count = editor_->lines();
    lines.reserve(count);
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        // Taken with its length, so that a NUL character does not end the line.
        const long length = editor_->SendScintilla(QsciScintillaBase::SCI_LINELENGTH,
                                                   static_cast<unsigned long>(i));
        bytes.resize(length);
        if (length > 0)
            editor_->SendScintilla(QsciScintillaBase::SCI_GETLINE, static_cast<unsigned long>(i),
                                   bytes.data());
        QString line = QString::fromUtf8(bytes);
        qsizetype end = line.size();
        while (end > 0 &&
               (line[end - 1] == QLatin1Char('\n') || line[end - 1] == QLatin1Char('\r')))
            --end;
        while (end > 0 && (line[end - 1] == QLatin1Char(' ') || line[end - 1] == QLatin1Char('\t')))
            --end;
        line.truncate(end);
        lines.append(line);
    }
    return lines;
}

std::string MainWindow::EditorSource() const {
    return EditorProgram().Text;
}

ProgramSource MainWindow::EditorProgram() const {
    const QByteArray text = EditorLines().join(QStringLiteral("\r\n")).toUtf8();
    return ProgramSource::FromUtf8(std::string_view(text.constData(), std::size_t(text.size())));
}

void MainWindow::SetEditorLines(const QStringList& lines) {
    // Given with its length, so that a NUL character does not end the text.
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    const bool readOnly = editor_->isReadOnly();
    editor_->setReadOnly(false);
    editor_->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor_->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                           static_cast<unsigned long>(text.size()), text.constData());
    editor_->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
    editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor_->setReadOnly(readOnly);
    editor_->setModified(false);
    running_->ShowMarker(RunWorkflow::kFatalMarker, 0);
    // The history went with the old text.
    UpdateTextActions();
}

bool MainWindow::IsModified() const {
    return editor_->isModified();
}

bool MainWindow::HasSelection() const {
    return editor_->hasSelectedText();
}

bool MainWindow::CanPaste() const {
    return !editor_->isReadOnly() && clipboardHasText_;
}

// --- Printing, file association, the turtle's sprite and About. ---

void MainWindow::Print() {
    PrintWithDialog(this, EditorProgram(), FileName());
}

void MainWindow::PageSetupPrint() {
    PrintWithPageSetup(this, EditorProgram(), FileName());
}

void MainWindow::PrintHandout() {
    const QStringList lines = EditorLines();
    PrintWithDialog(this, EditorProgram(), FileName(), &lines);
}

// "Ассоциация файлов" switches the association of .logo files over.
void MainWindow::SwitchFileAssociation() {
    try {
        Associate(!IsAssociated());
    } catch (const UserError& error) {
        ShowErrorMessage(error.Text());
    }
    UpdateFileAssociation();
}

void MainWindow::ShowTurtleSwitch() {
    Logo().SetShowLogo(!Logo().ShowLogo());
    logoView_->update();
    Action(ActionId::ShowTurtle)->setChecked(Logo().ShowLogo());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && logoView_ && event->type() == QEvent::KeyPress && !Logo().Stopped()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            running_->Stop();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::SetTextScale(double scale, double readingScale) {
    if (!(scale > 0) || !std::isfinite(scale) || !(readingScale > 0) ||
        !std::isfinite(readingScale))
        return;
    textScale_ = scale;
    // The editor: every style of the highlighter (bold and italic kept), the line numbers and
    // the markers' margin. The editor's own zoom stays on top of it.
    highlighter_->setDefaultFont(Scaled(editor_->font(), readingScale));
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        if (!highlighter_->description(style).isEmpty())
            highlighter_->setFont(highlighter_->defaultFont(style), style);
    }
    editor_->setMarginsFont(MarginFont(readingScale));
    editor_->setMarginWidth(kMarkerMargin,
                            static_cast<int>(std::lround(kMarkerMarginWidth * readingScale)));
    UpdateNumberMargin();
    SetScaledFont(editorLabel_, scale);

    // The messages: larger, the list as much higher as the rest of the text.
    messageList_->setFont(MessageFont(readingScale));
    messageList_->setFixedHeight(static_cast<int>(std::lround(kMessageListHeight * scale)));

    // The menus (each a window of its own, which takes no font from the bar), the tool bar
    // with its icons, the status bar and the counts.
    SetScaledFont(menuBar(), scale);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        SetScaledFont(menu, scale);
    SetScaledFont(toolBar_, scale);
    const int icon = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, toolBar_);
    toolBar_->setIconSize(scale == 1.0 ? QSize() : QSize(icon, icon) * scale);
    // A passing note of the status bar goes first: the panels it hides would come up through
    // it once they are laid out again.
    statusBar()->clearMessage();
    SetScaledFont(statusBar(), scale);
    FitStatusPanels();
    view_->SetTexts();
    SetScaledFont(exam_->Panel(), scale);
    exam_->SetTexts();
}

// The line numbers' margin is as wide as the largest line number at the editor's zoom, and a
// digit more: the editor leaves a gap at the numbers' right, which would cut off the first.
void MainWindow::UpdateNumberMargin() {
    const qsizetype digits = std::max<qsizetype>(4, QString::number(editor_->lines()).size());
    editor_->setMarginWidth(kNumberMargin, QString(digits + 1, QLatin1Char('9')));
}

void MainWindow::ShowAbout() {
    if (aboutDialog_)
        aboutDialog_->exec();
}

// --- Showing and closing. ---

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    closing_ = false;
    if (!shown_) {
        shown_ = true;
        FirstShow();
    }
}

// First show: a new program from the template, then the file named on the command line; a
// start-up failure is told once the window is up.
void MainWindow::FirstShow() {
    files_->OpenAtStart();
    if (!startupError_.isEmpty()) {
        const QString error = startupError_;
        startupError_.clear();
        ShowErrorMessage(error);
    }
}

void MainWindow::ShowErrorMessage(const QString& text) {
    ShowMessage(QMessageBox::Critical, text, QMessageBox::Ok);
}

QMessageBox::StandardButton MainWindow::ShowMessage(QMessageBox::Icon icon, const QString& text,
                                                    QMessageBox::StandardButtons buttons) {
    if (messageHook_)
        return messageHook_(icon, text, buttons);
    QMessageBox box(icon, QCoreApplication::applicationName(), text, buttons, this);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Closing stops a run in progress and ends its pause at once; then unsaved changes are
// saved, discarded or keep the window open, as the user answers.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (asking_) {
        event->ignore();
        return;
    }
    closing_ = true;
    running_->Stop();
    logoView_->AbortDelay();
    asking_ = true;
    const bool mayClose = files_->MayDiscardChanges();
    asking_ = false;
    if (!mayClose) {
        closing_ = false;
        event->ignore();
        return;
    }
    view_->Remember();
    exam_->Close();
    event->accept();
}

} // namespace kvirta
