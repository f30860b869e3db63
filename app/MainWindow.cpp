// The main window: its parts, actions, menus and tool bar, the program editor and the
// start-up sequence. The run workflow is in MainWindowRun.cpp, program files in
// MainWindowFiles.cpp.
#include "MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <Qsci/qsciscintilla.h>

#include "AppPaths.h"
#include "CompletionPopup.h"
#include "Cp1251.h"
#include "FileAssociation.h"
#include "HelpWindow.h"
#include "LogoView.h"
#include "Printing.h"
#include "Settings.h"
#include "SynHighlighterLogo.h"
#include "TemplateExpander.h"
#include "UserTexts.h"
#include "Versions.h"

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

// Editor margins: line numbers, then markers.
constexpr int kNumberMargin = 0;
constexpr int kMarkerMargin = 1;

// An icon of the desktop theme, or the bundled one when the theme has none.
QIcon ThemeIcon(const char* themeName, const char* bundled) {
    return QIcon::fromTheme(QLatin1String(themeName),
                            QIcon(QStringLiteral(":/icons/") + QLatin1String(bundled)));
}

// The line numbers' font: the fixed-width font, a little smaller.
QFont MarginFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    InitResources();
    setObjectName(QStringLiteral("Form1"));
    // "[*]" shows unsaved changes in every title the window has.
    setWindowTitle(QStringLiteral("Исполнитель «Квирта»[*]"));
    resize(kDesignWidth, kDesignHeight);

    CreateSettings();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateLayout();
    CreateEditor();
    CreateTurtle();
    CreateHighlighter();
    CreateHelp();
    CreateTemplates();
    CreateCompletion();
    ConnectActions();
}

TForm1::~TForm1() {
    if (logoView_)
        logoView_->Logo().OnNotify = nullptr;
}

TLogo& TForm1::Logo() const {
    return logoView_->Logo();
}

// Start-up steps 1 and 2: the settings file and its defaults. A file that cannot be written
// leaves the defaults in memory; the message is shown once the window is up.
void TForm1::CreateSettings() {
    IniFile_ = std::make_unique<Settings>();
    try {
        IniFile_->EnsureDefaults();
    } catch (const UserError& error) {
        startupError_ = error.Text();
    }
}

QAction* TForm1::MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                            const QString& hint) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (!hint.isEmpty()) {
        // A hint "short|long": the short part is the tool tip, the long one the status tip.
        const qsizetype bar = hint.indexOf(QLatin1Char('|'));
        action->setToolTip(bar < 0 ? hint : hint.left(bar));
        action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
    return action;
}

void TForm1::CreateActions() {
    RunAction = MakeAction("RunAction", QStringLiteral("Старт"), QKeySequence(Qt::Key_F9),
                           QStringLiteral("Запуск программы"));
    RunAction->setIcon(ThemeIcon("media-playback-start", "run.png"));
    StopAction =
        MakeAction("StopAction", QStringLiteral("Стоп"), QKeySequence(Qt::CTRL | Qt::Key_F2),
                   QStringLiteral("Прервать выполнение программы"));
    StopAction->setIcon(ThemeIcon("media-playback-stop", "stop.png"));
    StopAction->setEnabled(false);

    NewAction =
        MakeAction("NewAction", QStringLiteral("Новая программа"),
                   QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Начать новую программу"));
    NewAction->setIcon(ThemeIcon("document-new", "new.png"));
    FileOpen1 = MakeAction("FileOpen1", QStringLiteral("&Открыть..."),
                           QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Открыть из файла"));
    FileOpen1->setIcon(ThemeIcon("document-open", "open.png"));
    SaveAction = MakeAction("SaveAction", QStringLiteral("Сохранить"),
                            QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Созранить в файл"));
    SaveAction->setIcon(ThemeIcon("document-save", "save.png"));
    FileSaveAs1 = MakeAction("FileSaveAs1", QStringLiteral("Сохранить &как..."),
                             QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
                             QStringLiteral("Save As|Saves the active file with a new name"));
    IncludeAction = MakeAction("IncludeAction", QStringLiteral("Подключить файл..."),
                               QKeySequence(Qt::ALT | Qt::Key_F11), QString());
    // The menu entry and the printer-setup action both carry Ctrl+P; the action is placed
    // nowhere, so only the menu entry's shortcut is live.
    PrintSetup1 = MakeAction("PrintSetup1", QStringLiteral("Печать"),
                             QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("Print Setup"));
    PrintSetup1->setIcon(ThemeIcon("document-print", "print.png"));
    FilePrintSetup1 = MakeAction("FilePrintSetup1", QStringLiteral("Печать"),
                                 QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("Print Setup"));
    FileAssAction =
        MakeAction("FileAssAction", QStringLiteral("Ассоциация файлов"), QKeySequence(), QString());
    FileAssAction->setCheckable(true);
    FileExit1 = MakeAction("FileExit1", QStringLiteral("Выход"), QKeySequence(Qt::ALT | Qt::Key_F4),
                           QStringLiteral("Выйти из программы Квирта"));
    FileExit1->setIcon(ThemeIcon("application-exit", "exit.png"));

    EditUndo1 = MakeAction("EditUndo1", QStringLiteral("Отменить"), QKeySequence(),
                           QStringLiteral("Undo|Reverts the last action"));
    EditUndo1->setIcon(ThemeIcon("edit-undo", "undo.png"));
    EditCut1 = MakeAction("EditCut1", QStringLiteral("Вырезать"), QKeySequence(),
                          QStringLiteral("Вырезать"));
    EditCut1->setIcon(ThemeIcon("edit-cut", "cut.png"));
    EditCopy1 = MakeAction("EditCopy1", QStringLiteral("Копировать"), QKeySequence(),
                           QStringLiteral("Копировать"));
    EditCopy1->setIcon(ThemeIcon("edit-copy", "copy.png"));
    EditPaste1 = MakeAction("EditPaste1", QStringLiteral("Вставить"), QKeySequence(),
                            QStringLiteral("Вставить"));
    EditPaste1->setIcon(ThemeIcon("edit-paste", "paste.png"));
    EditDelete1 = MakeAction("EditDelete1", QStringLiteral("Удалить"), QKeySequence(),
                             QStringLiteral("Delete|Erases the selection"));
    EditDelete1->setIcon(ThemeIcon("edit-delete", "delete.png"));
    EditSelectAll1 = MakeAction("EditSelectAll1", QStringLiteral("Выделить все"), QKeySequence(),
                                QStringLiteral("Select All|Selects the entire document"));
    // Cut and copy wait for a selection. Undo and select-all act only on the toolkit's plain
    // text boxes, of which this window has none: the editor has its own keys for both.
    EditCut1->setEnabled(false);
    EditCopy1->setEnabled(false);
    EditUndo1->setEnabled(false);
    EditSelectAll1->setEnabled(false);

    // The speed entries: one radio group; each action's data is its speed value.
    SpeedGroup = new QActionGroup(this);
    SpeedGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    struct SpeedEntry {
        QAction** Action;
        const char* Name;
        const char* Caption;
        int Speed;
    };
    const SpeedEntry speeds[] = {
        {&AnimationAction, "AnimationAction", "Без анимации", 1000},
        {&Action3, "Action3", "Очень быстро", 950},
        {&Action4, "Action4", "Быстро", 800},
        {&Action5, "Action5", "Нормально", 500},
        {&Action6, "Action6", "Медленно", 300},
        {&Action7, "Action7", "Очень медленно", 0},
    };
    for (const SpeedEntry& entry : speeds) {
        QAction* action =
            MakeAction(entry.Name, QString::fromUtf8(entry.Caption), QKeySequence(), QString());
        action->setCheckable(true);
        action->setData(entry.Speed);
        SpeedGroup->addAction(action);
        *entry.Action = action;
    }
    Action5->setChecked(true);

    ShowLogo =
        MakeAction("ShowLogo", QStringLiteral("Показывать Квирту"), QKeySequence(), QString());
    ShowLogo->setCheckable(true);
    ShowLogo->setChecked(true);

    HelpContents1 = MakeAction("HelpContents1", QStringLiteral("Справка"), QKeySequence(),
                               QStringLiteral("Help Contents"));
    HelpContents1->setIcon(ThemeIcon("help-contents", "help.png"));
    LicenseAction = MakeAction("LicenseAction", QStringLiteral("Пользовательское соглашение..."),
                               QKeySequence(), QString());
    AboutAction =
        MakeAction("AboutAction", QStringLiteral("О программе..."), QKeySequence(), QString());
    AboutAction->setIcon(ThemeIcon("help-about", "about.png"));

    WhatsThisAction = QWhatsThis::createAction(this);
    WhatsThisAction->setObjectName(QStringLiteral("WhatsThisAction"));
    WhatsThisAction->setIcon(ThemeIcon("help-whatsthis", "whatsthis.png"));
    WhatsThisAction->setText(QStringLiteral("Что это такое?"));
    WhatsThisAction->setToolTip(QStringLiteral("Что это такое?"));
    WhatsThisAction->setStatusTip(QStringLiteral("Что это такое?"));
}

std::vector<QAction*> TForm1::SpeedActions() const {
    return {AnimationAction, Action3, Action4, Action5, Action6, Action7};
}

void TForm1::CreateMenus() {
    FileMenu = menuBar()->addMenu(QStringLiteral("Файл"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addAction(NewAction);
    FileMenu->addAction(FileOpen1);
    FileMenu->addSeparator();
    FileMenu->addAction(SaveAction);
    FileMenu->addAction(FileSaveAs1);
    FileMenu->addSeparator();
    FileMenu->addAction(IncludeAction);
    FileMenu->addSeparator();
    FileMenu->addAction(PrintSetup1);
    FileMenu->addSeparator();
    FileMenu->addAction(FileAssAction);
    FileMenu->addSeparator();
    FileMenu->addAction(FileExit1);

    EditMenu = menuBar()->addMenu(QStringLiteral("Правка"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    EditMenu->addAction(EditUndo1);
    EditMenu->addSeparator();
    EditMenu->addAction(EditCut1);
    EditMenu->addAction(EditCopy1);
    EditMenu->addAction(EditPaste1);
    EditMenu->addAction(EditDelete1);
    EditMenu->addSeparator();
    EditMenu->addAction(EditSelectAll1);

    RunMenu = menuBar()->addMenu(QStringLiteral("Запуск"));
    RunMenu->setObjectName(QStringLiteral("RunMenu"));
    RunMenu->addAction(RunAction);
    RunMenu->addAction(StopAction);
    RunMenu->addSeparator();
    AnimationMenu = RunMenu->addMenu(QStringLiteral("Анимация"));
    AnimationMenu->setObjectName(QStringLiteral("AnimationMenu"));
    for (QAction* action : SpeedActions())
        AnimationMenu->addAction(action);
    RunMenu->addAction(ShowLogo);

    HelpMenu = menuBar()->addMenu(QStringLiteral("Справка"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->addAction(HelpContents1);
    HelpMenu->addSeparator();
    HelpMenu->addAction(LicenseAction);
    HelpMenu->addAction(AboutAction);
}

void TForm1::CreateToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("Стандартная"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->addAction(NewAction);
    ToolBar1->addAction(FileOpen1);
    ToolBar1->addAction(SaveAction);
    ToolBar1->addSeparator();
    ToolBar1->addAction(EditCut1);
    ToolBar1->addAction(EditCopy1);
    ToolBar1->addAction(EditPaste1);
    ToolBar1->addSeparator();
    ToolBar1->addAction(RunAction);
    ToolBar1->addAction(StopAction);
    ToolBar1->addSeparator();
    ToolBar1->addAction(WhatsThisAction);
}

void TForm1::CreateStatusBar() {
    struct Panel {
        const char* Text;
        int Width;
        bool Sunken;
    };
    const Panel panels[4] = {
        {"Команда:", 80, false},
        {"", 200, true},
        {"Положение:", 100, false},
        {"", 50, true},
    };
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(panels[i].Text), statusBar());
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(panels[i].Sunken ? QFrame::StyledPanel | QFrame::Sunken
                                              : QFrame::NoFrame);
        if (i < 3)
            label->setFixedWidth(panels[i].Width);
        else
            label->setMinimumWidth(panels[i].Width);
        // The last panel runs to the window's edge.
        statusBar()->addWidget(label, i == 3 ? 1 : 0);
        StatusPanels[i] = label;
    }
}

QString TForm1::StatusText(StatusPanel panel) const {
    return StatusPanels[panel]->text();
}

// The working surface: the turtle's panel and the editor's panel side by side with a splitter
// between them, and the message list under both.
void TForm1::CreateLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    Panel1 = new QFrame(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(1, 1, 1, 1);

    Panel2 = new QFrame(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::NoFrame);
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(3, 3, 0, 0);
    panel2Layout->setSpacing(3);
    Label1 = new QLabel(QStringLiteral("Программа:"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    panel2Layout->addWidget(Label1);

    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel2);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({kDesignWidth - kEditorPanelWidth, kEditorPanelWidth});

    MessageList_ = new QListWidget(central);
    MessageList_->setObjectName(QStringLiteral("MessageList"));
    QFont messageFont = QApplication::font();
    messageFont.setPointSize(8);
    messageFont.setBold(true);
    MessageList_->setFont(messageFont);
    MessageList_->setFixedHeight(kMessageListHeight);
    MessageList_->setVisible(false);

    layout->addWidget(Splitter1, 1);
    layout->addWidget(MessageList_);
    setCentralWidget(central);
}

void TForm1::CreateEditor() {
    SynMemo1 = new QsciScintilla(Panel2);
    SynMemo1->setObjectName(QStringLiteral("SynMemo1"));
    SynMemo1->setUtf8(true);
    SynMemo1->setEolMode(QsciScintilla::EolUnix);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    SynMemo1->setFont(fixed);

    // Line numbers, and beside them a narrow margin for the fatal diagnostic's marker.
    SynMemo1->setMarginType(kNumberMargin, QsciScintilla::NumberMargin);
    SynMemo1->setMarginLineNumbers(kNumberMargin, true);
    SynMemo1->setMarginsFont(MarginFont());
    SynMemo1->setMarginWidth(kNumberMargin, QStringLiteral("0000"));
    SynMemo1->setMarginType(kMarkerMargin, QsciScintilla::SymbolMargin);
    SynMemo1->setMarginWidth(kMarkerMargin, 12);
    SynMemo1->setMarginSensitivity(kMarkerMargin, false);
    SynMemo1->setMarginMarkerMask(kNumberMargin, 0);
    SynMemo1->setMarginMarkerMask(kMarkerMargin, 1 << kFatalMarker);
    SynMemo1->markerDefine(QsciScintilla::RightTriangle, kFatalMarker);
    SynMemo1->setMarkerForegroundColor(QColor(128, 0, 0), kFatalMarker);
    SynMemo1->setMarkerBackgroundColor(QColor(220, 0, 0), kFatalMarker);
    SynMemo1->markerDefine(QsciScintilla::Background, kRunningMarker);
    SynMemo1->setMarkerBackgroundColor(QColor(255, 240, 160), kRunningMarker);

    SynMemo1->setTabWidth(2);
    SynMemo1->setIndentationsUseTabs(false);
    SynMemo1->setTabIndents(true);
    SynMemo1->setAutoIndent(true);
    SynMemo1->setBackspaceUnindents(true);
    // The caret may go past the end of a line; typing there fills the gap with spaces.
    SynMemo1->SendScintilla(
        QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
        static_cast<unsigned long>(QsciScintillaBase::SCVS_USERACCESSIBLE |
                                   QsciScintillaBase::SCVS_RECTANGULARSELECTION));
    SynMemo1->setWhatsThis(QStringLiteral("Текст программы"));

    static_cast<QVBoxLayout*>(Panel2->layout())->addWidget(SynMemo1, 1);
    Label1->setBuddy(SynMemo1);
}

// Start-up step 3: the turtle in the drawing panel, reporting to LogoNotify.
void TForm1::CreateTurtle() {
    logoView_ = new TLogoView(Panel1);
    logoView_->setObjectName(QStringLiteral("Logo"));
    Panel1->layout()->addWidget(logoView_);
    logoView_->Logo().OnNotify = [this](TLogo& logo) { LogoNotify(logo); };
}

// Start-up step 4: the highlighter of the program editor.
void TForm1::CreateHighlighter() {
    Highlighter = new TSynLogoSyn(this);
    Highlighter->setDefaultFont(SynMemo1->font());
    SynMemo1->setLexer(Highlighter);
    SynMemo1->setMarginsFont(MarginFont());
    SynMemo1->setMarginWidth(kNumberMargin, QStringLiteral("0000"));
}

// Start-up step 5: help. The editor and the tool bar carry their help contexts, which F1 and
// the what's-this mode (the tool bar's last button) show; Ctrl+F1 in the editor shows the
// topic of the word under the caret.
void TForm1::CreateHelp() {
    SetHelpContext(SynMemo1, help::kEditor);
    SetHelpContext(ToolBar1, help::kToolBar);
    InstallWhatsThisHelp();

    auto* focusedHelp = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(focusedHelp, &QShortcut::activated, this, [] { ShowFocusedHelp(); });
    auto* wordHelp = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1), SynMemo1);
    wordHelp->setContext(Qt::WidgetWithChildrenShortcut);
    connect(wordHelp, &QShortcut::activated, this, [this] {
        int line = 0;
        int index = 0;
        SynMemo1->getCursorPosition(&line, &index);
        ShowHelpKeyword(SynMemo1->wordAtLineIndex(line, index));
    });
}

// Start-up steps 6 and 7: the abbreviation templates and their key, Ctrl+J.
void TForm1::CreateTemplates() {
    AutoComplete = new TTemplateExpander(SynMemo1);
    const QString path = ResolveDataPath(IniFile_->ReadSetting(kAutoCompleteList));
    if (!path.isEmpty() && QFileInfo::exists(path))
        AutoComplete->LoadFromFile(path);
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), SynMemo1);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, AutoComplete, &TTemplateExpander::Execute);
}

// The completion list, Ctrl+Space: subroutine calls of the program and the list file's
// entries, rebuilt at every opening.
void TForm1::CreateCompletion() {
    Completion = new TCompletionPopup(SynMemo1);
    connect(Completion, &TCompletionPopup::AboutToOpen, this, [this] {
        const QString listFile = ResolveDataPath(IniFile_->ReadSetting(kCompleteList));
        RebuildCompletionList(Completion->List(), EditorSource(),
                              IncludeDirFor(FileName_).toStdString(), listFile.toStdString());
    });
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), SynMemo1);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, Completion, &TCompletionPopup::Open);
}

void TForm1::ConnectActions() {
    connect(RunAction, &QAction::triggered, this, &TForm1::RunActionExecute);
    connect(StopAction, &QAction::triggered, this, &TForm1::StopActionExecute);
    connect(NewAction, &QAction::triggered, this, &TForm1::NewActionExecute);
    connect(FileOpen1, &QAction::triggered, this, &TForm1::FileOpen1Execute);
    connect(SaveAction, &QAction::triggered, this, &TForm1::SaveActionExecute);
    connect(FileSaveAs1, &QAction::triggered, this, &TForm1::FileSaveAs1Execute);
    connect(IncludeAction, &QAction::triggered, this, &TForm1::IncludeActionExecute);
    connect(PrintSetup1, &QAction::triggered, this, &TForm1::PrintSetup1Click);
    connect(FilePrintSetup1, &QAction::triggered, this, &TForm1::FilePrintSetup1Execute);
    connect(FileAssAction, &QAction::triggered, this, &TForm1::FileAssActionExecute);
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    connect(EditCut1, &QAction::triggered, this, &TForm1::EditCut1Execute);
    connect(EditCopy1, &QAction::triggered, this, &TForm1::EditCopy1Execute);
    connect(EditPaste1, &QAction::triggered, this, &TForm1::EditPaste1Execute);
    connect(EditDelete1, &QAction::triggered, this, &TForm1::EditDelete1Execute);
    for (QAction* action : SpeedActions())
        connect(action, &QAction::triggered, this, [this, action] { Action4Execute(action); });
    connect(ShowLogo, &QAction::triggered, this, &TForm1::ShowLogoExecute);
    connect(HelpContents1, &QAction::triggered, this, &TForm1::HelpContents1Execute);
    connect(LicenseAction, &QAction::triggered, this, &TForm1::LicenseActionExecute);
    connect(AboutAction, &QAction::triggered, this, &TForm1::AboutActionExecute);

    // The update rules run when a menu opens and whenever the turtle notifies; the edit
    // actions also follow the editor's selection and the clipboard.
    for (QMenu* menu : {FileMenu, EditMenu, RunMenu, AnimationMenu, HelpMenu})
        connect(menu, &QMenu::aboutToShow, this, &TForm1::UpdateActions);
    connect(FileMenu, &QMenu::aboutToShow, this, &TForm1::FileAssActionUpdate);
    connect(SynMemo1, &QsciScintilla::selectionChanged, this, [this] {
        EditCut1Update();
        EditCopy1Update();
        EditDelete1Update();
    });
    // The clipboard is asked only when it changes: asking can mean a round trip to another
    // program, too slow for the updates during a run.
    const auto clipboardChanged = [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        clipboardHasText_ = data && data->hasText() && !data->text().isEmpty();
        EditPaste1Update();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();

    connect(MessageList_, &QListWidget::itemActivated, this, &TForm1::MessageListActivated);
    connect(SynMemo1, &QsciScintilla::textChanged, this, [this] { ShowFatalMarker(0); });
    // The title marks unsaved changes.
    connect(SynMemo1, &QsciScintilla::modificationChanged, this, &QWidget::setWindowModified);
}

void TForm1::UpdateActions() {
    if (updatingActions_)
        return;
    updatingActions_ = true;
    RunActionUpdate();
    StopActionUpdate();
    EditCut1Update();
    EditCopy1Update();
    EditPaste1Update();
    EditDelete1Update();
    for (QAction* action : SpeedActions())
        Action4Update(action);
    ShowLogoUpdate();
    updatingActions_ = false;
}

// --- Edit actions: they act on the program editor whatever has the focus. ---

void TForm1::EditCut1Execute() {
    SynMemo1->cut();
}

void TForm1::EditCopy1Execute() {
    SynMemo1->copy();
}

void TForm1::EditPaste1Execute() {
    SynMemo1->paste();
}

void TForm1::EditDelete1Execute() {
    if (SynMemo1->hasSelectedText())
        SynMemo1->removeSelectedText();
}

void TForm1::EditCut1Update() {
    EditCut1->setEnabled(SynMemo1->hasSelectedText() && !SynMemo1->isReadOnly());
}

void TForm1::EditCopy1Update() {
    EditCopy1->setEnabled(SynMemo1->hasSelectedText());
}

void TForm1::EditPaste1Update() {
    EditPaste1->setEnabled(!SynMemo1->isReadOnly() && clipboardHasText_);
}

void TForm1::EditDelete1Update() {
    EditDelete1->setEnabled(SynMemo1->hasSelectedText());
}

// --- The program editor's text. ---

QStringList TForm1::EditorLines() const {
    QStringList lines;
    const int count = SynMemo1->lines();
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString line = SynMemo1->text(i);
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

std::string TForm1::EditorSource() const {
    const QString text = EditorLines().join(QStringLiteral("\r\n"));
    return Utf8ToCp1251(text.toUtf8().toStdString());
}

void TForm1::SetEditorLines(const QStringList& lines) {
    SynMemo1->setText(lines.join(QLatin1Char('\n')));
    SynMemo1->setModified(false);
    ShowFatalMarker(0);
}

bool TForm1::IsModified() const {
    return SynMemo1->isModified();
}

// --- Printing, file association, help and About. ---

// "Печать" in the File menu: the print dialog, then the print.
void TForm1::PrintSetup1Click() {
    PrintWithDialog(this, EditorSource(), FileName_);
}

// The printer-setup action: the page dialog, then the print.
void TForm1::FilePrintSetup1Execute() {
    PrintWithPageSetup(this, EditorSource(), FileName_);
}

void TForm1::FilePrintSetup1Accept() {
    PrintAndReport(this, EditorSource(), FileName_);
}

// "Ассоциация файлов" switches the association of .logo files over.
void TForm1::FileAssActionExecute() {
    try {
        Associate(!IsAssociated());
    } catch (const UserError& error) {
        ShowErrorMessage(error.Text());
    }
    FileAssActionUpdate();
}

void TForm1::FileAssActionUpdate() {
    FileAssAction->setChecked(IsAssociated());
}

void TForm1::HelpContents1Execute() {
    ShowHelpContext(help::kContents);
}

void TForm1::LicenseActionExecute() {
    ShowHelpContext(help::kLicence);
}

void TForm1::AboutActionExecute() {
    if (aboutDialog_)
        aboutDialog_->exec();
}

// --- Showing and closing. ---

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    closing_ = false;
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// First show: a new program from the template, then the file named on the command line.
void TForm1::FormShow() {
    NewActionExecute();
    if (!startupFile_.isEmpty()) {
        openDialogName_ = startupFile_;
        FileOpen1Accept(startupFile_);
    }
    if (!startupError_.isEmpty()) {
        const QString error = startupError_;
        startupError_.clear();
        ShowErrorMessage(error);
    }
}

void TForm1::ShowErrorMessage(const QString& text) {
    ShowMessage(QMessageBox::Critical, text, QMessageBox::Ok);
}

QMessageBox::StandardButton TForm1::ShowMessage(QMessageBox::Icon icon, const QString& text,
                                                QMessageBox::StandardButtons buttons) {
    if (messageHook_)
        return messageHook_(icon, text, buttons);
    QMessageBox box(icon, QCoreApplication::applicationName(), text, buttons, this);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Closing stops a run in progress and ends its pause at once; then unsaved changes are
// saved, discarded or keep the window open, as the user answers.
void TForm1::closeEvent(QCloseEvent* event) {
    if (asking_) {
        event->ignore();
        return;
    }
    closing_ = true;
    Logo().Stop();
    logoView_->AbortDelay();
    asking_ = true;
    const bool mayClose = MayDiscardChanges();
    asking_ = false;
    if (!mayClose) {
        closing_ = false;
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace kvirta
