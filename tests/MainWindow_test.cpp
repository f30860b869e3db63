// Tests of the main window, offscreen: the run workflow driven by key clicks, the message
// list, the status bar, the speed and visibility actions, Stop, closing, resizing and New
// during a run.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AboutDialog.h"
#include "AppPaths.h"
#include "CompletionPopup.h"
#include "Cp1251.h"
#include "CustomCompiler.h"
#include "DiagnosticTexts.h"
#include "ExamMode.h"
#include "FileWorkflow.h"
#include "HelpWindow.h"
#include "Language.h"
#include "LogoCompiler.h"
#include "LogoView.h"
#include "MainActions.h"
#include "MainWindow.h"
#include "PenShare.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "SpeedActions.h"
#include "StatusLabel.h"
#include "TestApplication.h"
#include "ViewWorkflow.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

// The diagnostics the compiler gives for a program, in UTF-8, and the line of the last one.
QStringList CompilerLines(const char* program, int* lastLine = nullptr) {
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(QString::fromUtf8(program).replace("\n", "\r\n").toStdString());
    try {
        compiler.Compile();
    } catch (const ECompilerError&) {
    }
    QStringList lines;
    for (const std::string& line : compiler.Messages)
        lines << QString::fromStdString(Cp1251ToUtf8(line));
    if (lastLine)
        *lastLine = compiler.MessageLines.empty() ? 0 : compiler.MessageLines.back();
    return lines;
}

constexpr const char* kSquareCorner = "опустить перо\nвперед 100\nналево 90\nвперед 100";
constexpr const char* kWarningsOnly = "подпрограмма а\nвперед 10\nконец пп\n"
                                      "подпрограмма а\nвперед 20\nконец пп\n"
                                      "опустить перо\nвызвать а";
constexpr const char* kRejected = "опустить перо\nвперед 100\nвперед сто\nналево 90";
// Millions of commands: far more than any test waits for.
constexpr const char* kEndless = "опустить перо\nцикл 10000000\nвперед 100\nнаправо 144\n"
                                 "конец цикла";
constexpr const char* kOneSlowStep = "опустить перо\nвперед 50\nвперед 50";

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        // An application folder without a template: New starts with an empty editor.
        ASSERT_TRUE(appDir_.isValid());
        SetApplicationDir(appDir_.path());
        // The window's own settings file: what one test leaves there (a speed, a zoom) must
        // not reach another.
        Settings::SetLocationOverride(appDir_.filePath(QStringLiteral("kvirta.ini")));
        QFile templates(appDir_.filePath(QStringLiteral("AutoComplete.lst")));
        ASSERT_TRUE(templates.open(QIODevice::WriteOnly));
        templates.write(Utf8ToCp1251("[вп | вперед]\r\nвперед |;\r\n").c_str());
        templates.close();
        form_ = std::make_unique<MainWindow>();
        form_->resize(1000, 700);
        form_->FieldView()->setFixedSize(509, 384);
        ShowActive();
    }

    void ShowActive() { testing_support::ShowActive(*form_); }

    void TearDown() override {
        form_.reset();
        SetApplicationDir(QString());
        Settings::SetLocationOverride(QString());
    }

    TLogo& Logo() { return form_->Logo(); }

    // The turtle's place on the field in pixels from its top left corner ("X = 254, Y = 192"),
    // as the position panel's tool tip gives it.
    QString FieldPosition() const {
        return testing_support::FieldPositionIn(form_->StatusTip(MainWindow::kPositionPanel));
    }
    QString TurtlePosition() const { return form_->StatusText(MainWindow::kPositionPanel); }

    void Type(const char* program) {
        form_->SetEditorLines(QString::fromUtf8(program).split('\n'));
    }

    void PressF9() { QTest::keyClick(form_->Editor(), Qt::Key_F9); }
    void PressCtrlF2() { QTest::keyClick(form_->Editor(), Qt::Key_F2, Qt::ControlModifier); }

    QStringList ListedLines() const {
        QStringList lines;
        for (int i = 0; i < form_->MessageList()->count(); ++i)
            lines << form_->MessageList()->item(i)->text();
        return lines;
    }

    QAction* Action(const char* name) const {
        auto* action = form_->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    void ChooseSpeed(const char* actionName) { Action(actionName)->trigger(); }

    QImage BackBufferCopy() {
        TCairoBitmap& buffer = Logo().BackBuffer();
        cairo_surface_flush(buffer.Surface());
        return QImage(buffer.Data(), buffer.Width(), buffer.Height(), buffer.Stride(),
                      QImage::Format_ARGB32_Premultiplied)
            .copy();
    }

    // The run is going: it has drawn.
    bool Going() { return !Logo().Stopped() && Logo().Trail().Count() > 0; }

    // Runs the program in the editor with F9 and does `during` once `ready` holds during the
    // run (by default once the run is going). Returns whether the run was over without the
    // safety net; notes in acted_ whether `during` came.
    bool RunWith(const std::function<void()>& during, std::function<bool()> ready = {}) {
        if (!ready)
            ready = [this] { return Going(); };
        testing_support::ConditionSteps steps;
        steps.Then(ready, during);
        return RunWithSteps(steps);
    }

    // Runs the program in the editor with F9 while `steps` are done. Returns whether the run
    // was over without the safety net; notes in acted_ whether every step came.
    bool RunWithSteps(const testing_support::ConditionSteps& steps) {
        // A run that ignores the test's request still ends.
        const testing_support::SafetyNet safety([this] { form_->Running().Stop(); });
        PressF9();
        acted_ = steps.AllDone();
        return !safety.Fired();
    }

    QTemporaryDir appDir_;
    std::unique_ptr<MainWindow> form_;
    bool acted_ = false;
};

TEST_F(MainWindowTest, StartsIdleWithItsPanelsAndHiddenList) {
    EXPECT_EQ(form_->StatusText(MainWindow::kCommandCaption), QStringLiteral("Команда:"));
    EXPECT_EQ(form_->StatusText(MainWindow::kPositionCaption), QStringLiteral("Черепаха:"));
    EXPECT_FALSE(form_->MessageList()->isVisible());
    EXPECT_TRUE(Action("RunAction")->isEnabled());
    EXPECT_FALSE(Action("StopAction")->isEnabled());
    EXPECT_EQ(Action("RunAction")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(Action("StopAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(Logo().Width(), 509);
    EXPECT_EQ(Logo().Height(), 384);
    EXPECT_EQ(Logo().Brush().Color, kColorSkyBlue);
    EXPECT_EQ(Logo().Pen().Width, 2);
    EXPECT_EQ(Logo().ScaleFactor(), 1.0);
}

TEST_F(MainWindowTest, EveryActionIsBuiltFromItsTableEntry) {
    // The clipboard decides about paste.
    QApplication::clipboard()->setText(QStringLiteral("вперед 10"));
    QCoreApplication::processEvents();
    // Disabled at start; every other action is enabled.
    // "Показать точки" waits for exam notation.
    const QStringList disabled = {"StopAction",     "PauseAction", "EditUndo1",
                                  "RedoAction",     "EditCut1",    "EditCopy1",
                                  "EditDelete1",    "EditSelectAll1", "ShowPointsAction",
                                  "SaveTargetAction", "CloseTargetAction"};
    for (const ActionEntry& entry : ActionTable()) {
        QAction* action = Action(entry.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action, form_->Action(entry.Id)) << entry.Name;
        EXPECT_EQ(action->text(), QString::fromUtf8(entry.Caption)) << entry.Name;
        if (*entry.Shortcut) {
            EXPECT_EQ(QKeySequence::listToString(action->shortcuts(), QKeySequence::PortableText),
                      QLatin1String(entry.Shortcut))
                << entry.Name;
        }
        const QString hint = QString::fromUtf8(entry.Hint);
        if (!hint.isEmpty()) {
            EXPECT_EQ(action->toolTip(), hint.section('|', 0, 0)) << entry.Name;
            EXPECT_EQ(action->statusTip(), hint.section('|', -1)) << entry.Name;
        } else {
            EXPECT_TRUE(action->statusTip().isEmpty()) << entry.Name;
        }
        EXPECT_EQ(action->icon().isNull(), !*entry.ThemeIcon) << entry.Name;
        EXPECT_EQ(action->isCheckable(), entry.Checkable) << entry.Name;
        EXPECT_EQ(action->isEnabled(), !disabled.contains(QLatin1String(entry.Name)))
            << entry.Name;
    }
    // How hints show: both parts of a two-part hint, a one-part hint in both places, and
    // without a hint the caption as the tool tip.
    EXPECT_EQ(Action("FileSaveAs1")->toolTip(), QStringLiteral("Save As"));
    EXPECT_EQ(Action("FileSaveAs1")->statusTip(),
              QStringLiteral("Saves the active file with a new name"));
    EXPECT_EQ(Action("SaveAction")->toolTip(), QStringLiteral("Созранить в файл"));
    EXPECT_EQ(Action("SaveAction")->statusTip(), QStringLiteral("Созранить в файл"));
    EXPECT_EQ(Action("IncludeAction")->toolTip(), QStringLiteral("Подключить файл"));
    // The what's-this action keeps the toolkit's key.
    EXPECT_EQ(Action("WhatsThisAction")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    // Undo and select-all follow the editor's text.
    form_->Editor()->insert(QStringLiteral("вперед 10"));
    form_->Editor()->selectAll();
    form_->UpdateActions();
    EXPECT_TRUE(Action("EditUndo1")->isEnabled());
    EXPECT_TRUE(Action("EditSelectAll1")->isEnabled());
    EXPECT_FALSE(Action("RedoAction")->isEnabled());
}

// The entries of a menu or tool bar by object name, "-" for a separator, "[title]" for a
// submenu.
QStringList Entries(const QList<QAction*>& actions) {
    QStringList entries;
    for (const QAction* action : actions) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << QLatin1Char('[') + action->text() + QLatin1Char(']');
        else
            entries << action->objectName();
    }
    return entries;
}

TEST_F(MainWindowTest, MenusAndToolBarListTheirEntriesInOrder) {
    const QList<QAction*> bar = form_->menuBar()->actions();
    ASSERT_EQ(bar.size(), MenuTable().size());
    QStringList placed;
    for (qsizetype i = 0; i < bar.size(); ++i) {
        const BarEntry& entry = MenuTable()[i];
        EXPECT_EQ(bar[i]->text(), QString::fromUtf8(entry.Title));
        ASSERT_NE(bar[i]->menu(), nullptr);
        EXPECT_EQ(bar[i]->menu()->objectName(), QLatin1String(entry.Name));
        placed << Entries(bar[i]->menu()->actions());
    }
    EXPECT_EQ(Entries(bar[0]->menu()->actions()).join(' '),
              QStringLiteral("NewAction FileOpen1 [Недавние файлы] [Примеры] - SaveAction "
                             "FileSaveAs1 - IncludeAction - OpenTargetAction SaveTargetAction "
                             "CloseTargetAction - PrintSetup1 PrintHandoutAction - "
                             "FileAssAction - FileExit1"));
    EXPECT_EQ(Entries(bar[1]->menu()->actions()).join(' '),
              QStringLiteral("EditUndo1 RedoAction - EditCut1 EditCopy1 EditPaste1 EditDelete1 - "
                             "EditSelectAll1 - FindAction FindNextAction FindPreviousAction "
                             "ReplaceAction - [Шаблоны]"));
    EXPECT_EQ(Entries(bar[2]->menu()->actions()).join(' '),
              QStringLiteral("RunAction StopAction - StepAction PauseAction - [Анимация] ShowLogo - ExamAction"));

    auto* animation = form_->findChild<QMenu*>(QStringLiteral("AnimationMenu"));
    ASSERT_NE(animation, nullptr);
    QStringList speeds;
    for (const SpeedActions::Entry& entry : SpeedActions::Table())
        speeds << QLatin1String(entry.Name);
    EXPECT_EQ(Entries(animation->actions()), speeds);
    QActionGroup* group = Action("AnimationAction")->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    EXPECT_EQ(group->actions(), animation->actions());

    auto* languages = form_->findChild<QMenu*>(QStringLiteral("LanguageMenu"));
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->title(), QStringLiteral("Язык / Language"));
    EXPECT_EQ(Entries(languages->actions()).join(' '),
              QStringLiteral("LanguageRussianAction LanguageEnglishAction"));
    // One language of two: radio items, not check boxes.
    QActionGroup* languageGroup = Action("LanguageRussianAction")->actionGroup();
    ASSERT_NE(languageGroup, nullptr);
    EXPECT_TRUE(languageGroup->isExclusive());
    EXPECT_EQ(languageGroup->actions(), languages->actions());
    EXPECT_EQ(languageGroup->checkedAction(), Action("LanguageRussianAction"));
    placed << Entries(languages->actions());

    auto* toolBar = form_->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->windowTitle(), QString::fromUtf8(ToolBarEntry().Title));
    EXPECT_EQ(Entries(toolBar->actions()).join(' '), QLatin1String(ToolBarEntry().Entries));
    placed << Entries(toolBar->actions());

    // Every action is placed, except the page-setup print, whose Ctrl+P would clash with the
    // File menu's "Печать".
    for (const ActionEntry& entry : ActionTable())
        EXPECT_EQ(placed.contains(QLatin1String(entry.Name)), entry.Id != ActionId::PageSetupPrint)
            << entry.Name;
}

TEST_F(MainWindowTest, PanelsHaveTheirTextsAndSizes) {
    struct Case {
        const char* Text;
        // The last panel's is its least width: it runs to the window's edge; the command's is
        // its width while the bar has the room.
        int Width;
        bool Frame;
    };
    // At start no command has run; the position is the turtle's, at the start. The captions
    // are as wide as their words (0 below), so that the panels have the room at 800 pixels.
    const Case panels[] = {
        {"Команда:", 0, false},
        {"", 200, true},
        {"Черепаха:", 0, false},
        {"X = 0, Y = 0", 50, true},
    };
    for (int i = 0; i < 4; ++i) {
        auto* panel =
            form_->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_EQ(panel->text(), QString::fromUtf8(panels[i].Text)) << i;
        if (panels[i].Width == 0) {
            EXPECT_EQ(panel->minimumWidth(), panel->maximumWidth()) << i;
            EXPECT_GE(panel->minimumWidth(), panel->fontMetrics().horizontalAdvance(panel->text()))
                << i;
            EXPECT_LT(panel->minimumWidth(), 100) << i;
            continue;
        }
        EXPECT_EQ(panel->frameShape() != QFrame::NoFrame, panels[i].Frame) << i;
        if (i == MainWindow::kCommandPanel) {
            // The command's width when there is room; a narrow bar takes it first.
            EXPECT_EQ(panel->sizeHint().width(), panels[i].Width);
            EXPECT_EQ(panel->width(), panels[i].Width);
            EXPECT_LT(panel->minimumWidth(), panels[i].Width);
            continue;
        }
        if (i == MainWindow::kPositionPanel) {
            EXPECT_GE(panel->minimumWidth(), panels[i].Width);
            continue;
        }
        EXPECT_EQ(panel->minimumWidth(), panels[i].Width) << i;
        EXPECT_EQ(panel->maximumWidth(), panels[i].Width) << i;
    }
    // The field's pixels, from its top left corner, are the position's tool tip.
    EXPECT_TRUE(form_->StatusTip(MainWindow::kPositionPanel).contains(QStringLiteral("Положение")));
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 254, Y = 192"));
    auto* statusBar = form_->statusBar();
    auto* last = statusBar->findChild<QLabel*>(QStringLiteral("StatusPanel3"));
    // It runs up to the picture's own panels at the right end.
    auto* pointer = statusBar->findChild<QLabel*>(QStringLiteral("PointerPanel"));
    ASSERT_NE(pointer, nullptr);
    EXPECT_GT(last->mapTo(statusBar, last->rect().topRight()).x(), pointer->geometry().left() - 30);
    EXPECT_GT(statusBar->findChild<QLabel*>(QStringLiteral("ZoomPanel"))->geometry().right(),
              statusBar->width() - 30);

    EXPECT_EQ(form_->MessageList()->height(), 97);
    EXPECT_FALSE(form_->MessageList()->isVisible());
    auto* panel2 = form_->findChild<QWidget*>(QStringLiteral("Panel2"));
    ASSERT_NE(panel2, nullptr);
    EXPECT_EQ(panel2->width(), 337);
    auto* label = panel2->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Программа:"));
    EXPECT_LT(label->geometry().bottom(), form_->Editor()->geometry().top());
}

// The panels written during runs (command, position, heading) take new texts of any length
// without laying the status bar out again and without repainting what is behind them: an
// animated run writes them at every step.
TEST_F(MainWindowTest, RunPanelsChangeTextWithoutLayingOutTheStatusBar) {
    QStatusBar* statusBar = form_->statusBar();
    QCoreApplication::processEvents();
    struct Watch : QObject {
        int Layouts = 0;
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            Layouts += event->type() == QEvent::LayoutRequest;
            Paints += event->type() == QEvent::Paint;
            return false;
        }
    } watch;
    statusBar->installEventFilter(&watch);
    const QRect before = statusBar->findChild<QLabel*>(QStringLiteral("StatusPanel3"))->geometry();
    for (const char* text : {"вперед 1", "вызвать очень_длинное_имя_подпрограммы_с_хвостом", ""}) {
        form_->SetStatusText(MainWindow::kCommandPanel, QString::fromUtf8(text));
        form_->SetStatusText(MainWindow::kPositionPanel,
                             QStringLiteral("X = %1, Y = 7").arg(text).repeated(3));
        QCoreApplication::processEvents();
    }
    Type("налево 17");
    PressF9();
    QCoreApplication::processEvents();
    statusBar->removeEventFilter(&watch);
    EXPECT_EQ(watch.Layouts, 0);
    EXPECT_EQ(watch.Paints, 0);
    EXPECT_EQ(statusBar->findChild<QLabel*>(QStringLiteral("StatusPanel3"))->geometry(), before);
    EXPECT_EQ(statusBar->findChild<QLabel*>(QStringLiteral("HeadingPanel"))->text(),
              QStringLiteral("Курс: 343°"));
}

TEST_F(MainWindowTest, ShortcutsReachTheirActionsFromTheEditor) {
    // Dialogs are answered with Cancel; each action reports that it ran.
    form_->Files().SetDialogHook([](FileWorkflow::DialogKind, const QString&) { return QString(); });
    // A run started by a step is stopped in its first pause.
    QObject::connect(&form_->Running(), &RunWorkflow::Paused, form_.get(), [this] {
        QTimer::singleShot(0, form_.get(), [this] { form_->Running().Stop(); });
    });
    // Every enabled action with a key that is placed somewhere; "Выход" comes last. A key the
    // editor binds to the same command itself (Ctrl+A) stays the editor's.
    std::vector<ActionEntry> entries(ActionTable().begin(), ActionTable().end());
    std::stable_partition(entries.begin(), entries.end(),
                          [](const ActionEntry& entry) { return entry.Id != ActionId::Exit; });
    // The print dialog (and any other that comes up) is closed as soon as it is up.
    const testing_support::ModalAnswers close(testing_support::ModalAnswers::Close);
    QStringList pressed;
    for (const ActionEntry& entry : entries) {
        QAction* action = form_->Action(entry.Id);
        if (!*entry.Shortcut || !action->isEnabled() || action->associatedObjects().isEmpty() ||
            form_->Editor()->standardCommands()->boundTo(action->shortcut()[0].toCombined()))
            continue;
        pressed << QLatin1String(entry.Name);
        ShowActive();
        Type("вперед 10");
        form_->Editor()->setFocus();
        int triggered = 0;
        const QMetaObject::Connection connection =
            QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
        QTest::keySequence(form_->Editor(), action->shortcut());
        QCoreApplication::processEvents();
        QObject::disconnect(connection);
        EXPECT_EQ(triggered, 1) << entry.Name;
    }
    EXPECT_EQ(pressed.join(' '),
              QStringLiteral("RunAction StepAction NewAction FileOpen1 SaveAction FileSaveAs1 "
                             "IncludeAction PrintSetup1 FindAction FindNextAction "
                             "FindPreviousAction ReplaceAction ZoomInAction ZoomOutAction "
                             "ZoomResetAction FitAction TextZoomInAction TextZoomOutAction "
                             "TextZoomResetAction FileExit1"));
    EXPECT_EQ(close.Count(), 1) << "the print dialog";
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(MainWindowTest, F9RunsTheProgramAndTheStatusBarShowsTheLastCommandAndPosition) {
    struct Case {
        const char* Program;
        const char* Command;
        const char* Position; // on the field, in pixels from its top left corner
        const char* Turtle;   // in the turtle's units from the start, Y up
    };
    const Case cases[] = {
        {kSquareCorner, "вперед 100", "X = 154, Y = 92", "X = -100, Y = 100"},
        {"вперед 100", "вперед 100", "X = 254, Y = 92", "X = 0, Y = 100"},
        // Long enough for the status bar to be served only now and then during the run.
        {"цикл 200000\nвперед 1\nназад 1\nконец цикла\nналево 5", "налево 5", "X = 254, Y = 192",
         "X = 0, Y = 0"},
        // Tenths where the turtle has them; never "-0".
        {"направо 45\nвперед 10", "вперед 10", "X = 261, Y = 184", "X = 7.1, Y = 7.1"},
        {"налево 90\nвперед 10\nнаправо 180\nвперед 10", "вперед 10", "X = 254, Y = 192",
         "X = 0, Y = 0"},
    };
    for (const Case& c : cases) {
        Type(c.Program);
        PressF9();
        EXPECT_TRUE(Logo().Stopped()) << c.Program;
        EXPECT_EQ(form_->StatusText(MainWindow::kCommandPanel), QString::fromUtf8(c.Command))
            << c.Program;
        EXPECT_EQ(FieldPosition(), QString::fromUtf8(c.Position)) << c.Program;
        EXPECT_EQ(TurtlePosition(), QString::fromUtf8(c.Turtle)) << c.Program;
        EXPECT_FALSE(form_->MessageList()->isVisible()) << c.Program;
    }

    // Coordinates are truncated toward zero: from the centre at x = 254.5, 255 to the left is
    // x = -0.5, shown as 0.
    Type("налево 90\nвперед 255");
    PressF9();
    ASSERT_DOUBLE_EQ(Logo().X(), -0.5);
    ASSERT_NEAR(Logo().Y(), 192.0, 1e-9);
    const int y = static_cast<int>(Logo().Y()); // 191 or 192, as the turn's rounding gives
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 0, Y = %1").arg(y));
    EXPECT_EQ(TurtlePosition(), QStringLiteral("X = -255, Y = 0"));

    // An empty programme leaves the command shown before.
    Type("");
    PressF9();
    EXPECT_TRUE(Logo().Programme().Empty());
    EXPECT_EQ(form_->StatusText(MainWindow::kCommandPanel), QStringLiteral("вперед 255"));
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 254, Y = 192"));
}

TEST_F(MainWindowTest, DiagnosticsAreListedAndARejectedProgramKeepsThePreviousRun) {
    Type(kSquareCorner);
    PressF9();
    const QImage drawing = BackBufferCopy();
    ASSERT_EQ(Logo().Programme().Count(), 4);

    // Warnings only: listed, and the program runs.
    Type(kWarningsOnly);
    PressF9();
    EXPECT_EQ(ListedLines(), CompilerLines(kWarningsOnly));
    EXPECT_FALSE(ListedLines().isEmpty());
    EXPECT_TRUE(form_->MessageList()->isVisible());
    EXPECT_EQ(Logo().Programme().Count(), 8);
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 254, Y = 182"));

    // Back to the square corner, then a rejected program: the picture, the position and the
    // programme stay those of the square corner.
    Type(kSquareCorner);
    PressF9();
    EXPECT_FALSE(form_->MessageList()->isVisible());
    Type(kRejected);
    PressF9();
    EXPECT_EQ(ListedLines(), CompilerLines(kRejected));
    ASSERT_FALSE(ListedLines().isEmpty());
    EXPECT_TRUE(ListedLines().last().startsWith(QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: ")));
    EXPECT_TRUE(form_->MessageList()->isVisible());
    EXPECT_EQ(Logo().Programme().Count(), 4);
    EXPECT_EQ(BackBufferCopy(), drawing);
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 154, Y = 92"));

    // A clean compilation hides the list again.
    Type(kSquareCorner);
    PressF9();
    EXPECT_FALSE(form_->MessageList()->isVisible());
    EXPECT_EQ(form_->MessageList()->count(), 0);
}

TEST_F(MainWindowTest, AnimatedRunsShowThePositionAfterTheCommandJustDrawn) {
    ChooseSpeed("Action3");
    Type("опустить перо\nвперед 10\nналево 90\nвперед 20");
    QStringList seen;
    QObject::connect(form_->FieldView(), &LogoView::PauseBegun, form_.get(), [&] {
        seen << form_->StatusText(MainWindow::kCommandPanel) + QStringLiteral(": ") +
                    FieldPosition();
    });
    PressF9();
    const std::string all = seen.join('|').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("вперед 10: X = 254, Y = 182"))) << all;
    EXPECT_TRUE(seen.contains(QStringLiteral("вперед 20: X = 234, Y = 182"))) << all;
}

TEST_F(MainWindowTest, ANumberOutOfRangeIsListedWithItsHintAndNothingRuns) {
    Type(kSquareCorner);
    PressF9();
    Type("опустить перо\nвперед 99999999999");
    {
        // No message box: the number's text is a line of the list, as the command line
        // prints it, with its hint under it and the marker on its line.
        const testing_support::ModalAnswers accept(testing_support::ModalAnswers::Accept);
        PressF9();
        EXPECT_EQ(accept.Count(), 0);
    }
    EXPECT_TRUE(form_->MessageList()->isVisible());
    ASSERT_EQ(ListedLines(),
              QStringList{QStringLiteral("'99999999999' is not a valid integer value")});
    EXPECT_EQ(form_->MessageList()->item(0)->toolTip(),
              QStringLiteral("Строка 2: число 99999999999 слишком велико; наибольшее допустимое "
                             "число — 2147483647"));
    EXPECT_TRUE(form_->Editor()->markersAtLine(1) & (1 << RunWorkflow::kFatalMarker));
    EXPECT_EQ(Logo().Programme().Count(), 4);
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 154, Y = 92"));
    EXPECT_TRUE(Action("RunAction")->isEnabled());
    // The next Start is not refused.
    ShowActive();
    Type(kWarningsOnly);
    PressF9();
    EXPECT_EQ(Logo().Programme().Count(), 8);
}

TEST_F(MainWindowTest, AFatalDiagnosticMarksItsLineAndLeadsTheCaretThere) {
    Type(kRejected);
    PressF9();
    QsciScintilla* editor = form_->Editor();
    int fatalLine = 0;
    CompilerLines(kRejected, &fatalLine);
    ASSERT_EQ(fatalLine, 3);
    EXPECT_TRUE(editor->markersAtLine(fatalLine - 1) & (1 << RunWorkflow::kFatalMarker));
    EXPECT_FALSE(editor->markersAtLine(0) & (1 << RunWorkflow::kFatalMarker));

    editor->setCursorPosition(0, 0);
    QListWidget* list = form_->MessageList();
    list->setCurrentRow(list->count() - 1);
    QTest::keyClick(list, Qt::Key_Return);
    int line = -1;
    int index = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, fatalLine - 1);

    // Editing the text removes the marker; the list keeps its lines.
    const QStringList listed = ListedLines();
    editor->insertAt(QStringLiteral(" 5"), fatalLine - 1, 6);
    EXPECT_FALSE(editor->markersAtLine(fatalLine - 1) & (1 << RunWorkflow::kFatalMarker));
    EXPECT_EQ(ListedLines(), listed);
}

TEST_F(MainWindowTest, UnderEachDiagnosticItsHintUnderlinesTheWordAndLeadsThere) {
    Type("вперед 10\nнаправ 90");
    PressF9();
    QListWidget* list = form_->MessageList();
    // The exact line stays the item's text; the hint is drawn on a line of its own under it.
    ASSERT_EQ(ListedLines(), QStringList{QStringLiteral(
                                 "ФАТАЛЬНАЯ ОШИБКА: Возможно название подпрограммы без "
                                 "ключевого слова ВЫЗВАТЬ.")});
    QListWidgetItem* item = list->item(0);
    EXPECT_EQ(item->toolTip(),
              QStringLiteral("Строка 2: неизвестное слово «направ». Может быть, «направо»?"));
    const QRect rect = list->visualItemRect(item);
    EXPECT_GE(rect.height(), 2 * QFontMetrics(list->font()).height());

    // The word, and only the word, is underlined.
    QsciScintilla* editor = form_->Editor();
    const auto underlined = [editor](int line, int index) {
        return editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                     RunWorkflow::kHintIndicator,
                                     editor->positionFromLineIndex(line, index)) != 0;
    };
    EXPECT_TRUE(underlined(1, 0));
    EXPECT_TRUE(underlined(1, 5));
    EXPECT_FALSE(underlined(1, 6));
    EXPECT_FALSE(underlined(0, 0));

    // A click on the diagnostic's line leaves the caret; one on the hint selects the word.
    editor->setCursorPosition(0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 40, rect.top() + 3));
    int line = -1, index = -1, lineTo = -1, indexTo = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 40, rect.bottom() - 3));
    editor->getSelection(&line, &index, &lineTo, &indexTo);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(lineTo, 1);
    EXPECT_EQ(indexTo, 6);

    // A program the compiler takes leaves nothing underlined.
    Type("вперед 10");
    PressF9();
    EXPECT_FALSE(underlined(0, 0));
}

// The marker stands on the line of the token that lacks something, where the hint points:
// not on the next line nor on the empty last line where the compiler noticed it.
TEST_F(MainWindowTest, TheMarkerStandsWhereTheFaultIs) {
    struct Case {
        const char* Name;
        const char* Program;
        int MarkedLine;   // where the marker stands
        int CompilerLine; // where the compiler noticed it
    };
    const Case cases[] = {
        {"MissingNumber", "вперед\nналево 90", 1, 2},
        {"MissingNumberOfALoop", "налево 5\nцикл\n\nвперед 10", 2, 4},
        {"MissingPen", "поднять\nвперед 10", 1, 2},
        {"OpenLoop", "налево 5\nцикл 4\n  вперед 10\n", 2, 4},
        {"OpenSubroutine", "подпрограмма квадрат\n  вперед 10\n\n", 1, 4},
        {"Typo", "вперед 10\nнаправ 90", 2, 2},
    };
    QsciScintilla* editor = form_->Editor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Type(c.Program);
        PressF9();
        int compilerLine = 0;
        CompilerLines(c.Program, &compilerLine);
        EXPECT_EQ(compilerLine, c.CompilerLine);
        for (int line = 0; line < editor->lines(); ++line)
            EXPECT_EQ((editor->markersAtLine(line) & (1 << RunWorkflow::kFatalMarker)) != 0,
                      line == c.MarkedLine - 1)
                << "line " << line + 1;
        // Enter on the diagnostic still leads to the compiler's line.
        QListWidget* list = form_->MessageList();
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Return);
        int line = -1, index = -1;
        editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, c.CompilerLine - 1);
    }
}

// A fault inside an included file: the hint names the file and its line, the marker and a
// click on the hint go to the directive, and nothing of the program is underlined.
TEST_F(MainWindowTest, AFaultInAnIncludedFileIsMarkedOnItsDirective) {
    ASSERT_TRUE(QDir(appDir_.path()).mkpath(QStringLiteral("Include")));
    QFile lib(appDir_.filePath(QStringLiteral("Include/lib.logo")));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.write(QByteArray::fromStdString(Utf8ToCp1251("вперед 10\nнаправ 90\n")));
    lib.close();
    Type("налево 5\n#подключить \"lib.logo\"\nвперед 1");
    PressF9();
    QListWidget* list = form_->MessageList();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->toolTip(),
              QStringLiteral("Файл «lib.logo», строка 2: неизвестное слово «направ». Может быть, "
                             "«направо»? (подключён в строке 2 программы)"));
    QsciScintilla* editor = form_->Editor();
    EXPECT_TRUE(editor->markersAtLine(1) & (1 << RunWorkflow::kFatalMarker));
    for (int line = 0; line < editor->lines(); ++line)
        for (int index = 0; index < editor->lineLength(line); ++index)
            EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                            RunWorkflow::kHintIndicator,
                                            editor->positionFromLineIndex(line, index)),
                      0)
                << line << ":" << index;
    editor->setCursorPosition(2, 3);
    const QRect rect = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 40, rect.bottom() - 3));
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 0);
}

// A NUL byte ends the program, also one that compiles: the window says so on a line of its
// own, and the program before it runs.
TEST_F(MainWindowTest, TheNulByteOfAProgramThatCompilesIsTold) {
    form_->SetEditorLines({QStringLiteral("вперед 10"),
                           QStringLiteral("налево 90") + QChar(0) + QStringLiteral("вперед 20")});
    PressF9();
    QListWidget* list = form_->MessageList();
    EXPECT_TRUE(list->isVisible());
    const QString told = QStringLiteral(
        "в строке 2 программа обрывается (нулевой символ): всё после него не выполняется");
    EXPECT_EQ(ListedLines(), QStringList{told});
    EXPECT_EQ(list->item(0)->toolTip(), told);
    EXPECT_EQ(Logo().Programme().Count(), 2);
    EXPECT_FALSE(form_->Editor()->markersAtLine(1) & (1 << RunWorkflow::kFatalMarker));
    // A click on it leads to the character.
    form_->Editor()->setCursorPosition(0, 0);
    const QRect rect = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 40, rect.center().y()));
    int line = -1, index = -1, lineTo = -1, indexTo = -1;
    form_->Editor()->getSelection(&line, &index, &lineTo, &indexTo);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 9);
    EXPECT_EQ(indexTo, 10);
    // Without the byte, nothing is listed.
    Type("вперед 10");
    PressF9();
    EXPECT_FALSE(list->isVisible());
}

// The hints speak the interface's language: the English one, as the run found it and after a
// switch either way; the diagnostic above stays the compiler's line rendered as always.
TEST_F(MainWindowTest, HintsFollowTheInterfacesLanguage) {
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    struct Case {
        const char* Program;
        const char* Russian;
        const char* English;
    };
    const Case cases[] = {
        {"вперед 10\nнаправ 90", "Строка 2: неизвестное слово «направ». Может быть, «направо»?",
         "Line 2: unknown word «направ». Did you mean «направо»?"},
        {"налево 90\nвперед 1О0",
         "Строка 2, позиция 9: в числе «1О0» 2-й знак — буква «О», а не цифра «0»: «100»",
         "Line 2, column 9: in the number «1О0» the 2nd character is the letter «О», not the "
         "digit «0»: «100»"},
        {"цикл 4\nвперед 10", "цикл в строке 1 не закрыт: не хватает «конец цикла»",
         "the loop on line 1 is not closed: «конец цикла» is missing"},
        {"вперед 99999999999",
         "Строка 1: число 99999999999 слишком велико; наибольшее допустимое число — 2147483647",
         "Line 1: the number 99999999999 is too large; the largest allowed number is 2147483647"},
    };
    QListWidget* list = form_->MessageList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        SetLanguage(Language::Russian);
        QCoreApplication::processEvents();
        Type(c.Program);
        PressF9();
        ASSERT_EQ(list->count(), 1);
        const QString russianLine = list->item(0)->text();
        EXPECT_EQ(list->item(0)->toolTip(), QString::fromUtf8(c.Russian));
        SetLanguage(Language::English);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->item(0)->toolTip(), QString::fromUtf8(c.English));
        const QString englishLine = list->item(0)->text();
        EXPECT_EQ(englishLine, TranslatedDiagnostic(russianLine));
        // Compiled in English.
        PressF9();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->toolTip(), QString::fromUtf8(c.English));
        EXPECT_EQ(list->item(0)->text(), englishLine);
        SetLanguage(Language::Russian);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->item(0)->toolTip(), QString::fromUtf8(c.Russian));
        EXPECT_EQ(list->item(0)->text(), russianLine);
    }
}

// F1 on a diagnostic, or the list's menu, shows the section of the help page of common
// mistakes on its hint, in the interface's language; the list without a hint keeps its topic.
TEST_F(MainWindowTest, AHintLeadsToItsSectionOfTheHelp) {
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    QListWidget* list = form_->MessageList();
    struct Case {
        const char* Program;
        const char* Section;
    };
    for (const Language language : {Language::Russian, Language::English})
        for (const Case& c : {Case{"вперед 10\nнаправ 90", "typo"},
                              Case{"налево 90\nвперед 1О0", "letter-in-number"},
                              Case{"цикл 4\nвперед 10", "open-loop"},
                              Case{"вперед\nналево 90", "number"}}) {
            SCOPED_TRACE(c.Program);
            SetLanguage(language);
            QCoreApplication::processEvents();
            ShowActive();
            Type(c.Program);
            PressF9();
            list->setFocus();
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_F1);
            HelpWindow& help = SharedHelpWindow();
            EXPECT_TRUE(help.isVisible());
            EXPECT_EQ(help.CurrentSource().fileName(), QStringLiteral("hints.html"));
            EXPECT_EQ(help.CurrentSource().fragment(), QString::fromUtf8(c.Section));
            EXPECT_EQ(help.HelpDir(), HelpDirOf(language));
            help.close();

            // The menu's entry shows the same section.
            const std::unique_ptr<QMenu> menu(form_->Running().MessageMenu(list->item(0)));
            ASSERT_NE(menu, nullptr);
            auto* entry = menu->findChild<QAction*>(QStringLiteral("HintHelpAction"));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->text(), language == Language::English
                                         ? QStringLiteral("More about this mistake in the help")
                                         : QStringLiteral("Подробнее об этой ошибке в справке"));
            help.ShowContents();
            entry->trigger();
            EXPECT_EQ(help.CurrentSource().fragment(), QString::fromUtf8(c.Section));
            help.close();

            // So does the link after the hint, and it leaves the editor as it was.
            ShowActive();
            const QRect link = form_->Running().HintLinkRect(list->item(0));
            ASSERT_FALSE(link.isEmpty());
            EXPECT_TRUE(list->visualItemRect(list->item(0)).contains(link));
            help.ShowContents();
            form_->Editor()->setCursorPosition(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, link.center());
            EXPECT_TRUE(help.isVisible());
            EXPECT_EQ(help.CurrentSource().fragment(), QString::fromUtf8(c.Section));
            EXPECT_FALSE(form_->Editor()->hasSelectedText());
            help.close();
        }
    SetLanguage(Language::Russian);
    QCoreApplication::processEvents();
    // No hint, no entry: the list's own topic.
    list->clear();
    EXPECT_EQ(form_->Running().MessageMenu(nullptr), nullptr);
    ShowActive();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F1);
    HelpWindow& help = SharedHelpWindow();
    EXPECT_EQ(help.CurrentSource().fileName(), help.Map().ContextTarget(help::kWindow));
    help.close();
}

TEST_F(MainWindowTest, TheCompilerGetsTheLinesJoinedByCrLfWithoutTrailingBlanks) {
    form_->Editor()->setText(QStringLiteral("вперед 10   \n  налево 5\t\n\nназад 1 "));
    EXPECT_EQ(form_->EditorSource(), Utf8ToCp1251("вперед 10\r\n  налево 5\r\n\r\nназад 1"));
}

TEST_F(MainWindowTest, CtrlJExpandsATemplateAndCtrlSpaceListsTheSubroutineCalls) {
    QsciScintilla* editor = form_->Editor();
    editor->setText(QStringLiteral("вп"));
    editor->setCursorPosition(0, 2);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("вперед ;"));

    form_->SetEditorLines({QStringLiteral("подпрограмма квадрат"), QStringLiteral("конец пп"),
                           QStringLiteral("выз")});
    editor->setCursorPosition(2, 3);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    auto* completion = editor->findChild<CompletionPopup*>();
    ASSERT_NE(completion, nullptr);
    EXPECT_TRUE(completion->IsOpen());
    EXPECT_EQ(completion->ShownInsertTexts(), QStringList{QStringLiteral("вызвать квадрат;")});
    completion->Close();
}

TEST_F(MainWindowTest, HelpEntriesShowTheirTopics) {
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    struct Case {
        const char* Action;
        int Context;
    };
    for (const Case& c : {Case{"HelpContents1", 1010}, Case{"LicenseAction", 1000}}) {
        Action(c.Action)->trigger();
        HelpWindow& help = SharedHelpWindow();
        EXPECT_TRUE(help.isVisible()) << c.Action;
        EXPECT_EQ(help.CurrentSource().fileName(), help.Map().ContextTarget(c.Context)) << c.Action;
        help.close();
    }
}

TEST_F(MainWindowTest, F1ShowsTheEditorsTopicAndCtrlF1TheWordsTopic) {
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    Type("вперед 10");
    struct Case {
        Qt::KeyboardModifiers Modifiers;
        const char* Word; // the topic of this word, or of the editor's context when null
    };
    for (const Case& c : {Case{Qt::NoModifier, nullptr}, Case{Qt::ControlModifier, "вперед"}}) {
        ShowActive();
        form_->Editor()->setFocus();
        form_->Editor()->setCursorPosition(0, 2);
        QTest::keyClick(form_->Editor(), Qt::Key_F1, c.Modifiers);
        HelpWindow& help = SharedHelpWindow();
        EXPECT_TRUE(help.isVisible()) << c.Modifiers;
        const QString expected = c.Word ? help.Map().KeywordTarget(QString::fromUtf8(c.Word))
                                        : help.Map().ContextTarget(1050);
        EXPECT_FALSE(expected.isEmpty()) << c.Modifiers;
        const QUrl shown = help.CurrentSource();
        EXPECT_EQ(shown.fileName(), expected.section('#', 0, 0)) << c.Modifiers;
        EXPECT_EQ(shown.fragment(), expected.section('#', 1)) << c.Modifiers;
        help.close();
    }
    EXPECT_EQ(form_->Editor()->text(), QStringLiteral("вперед 10"));
}

TEST_F(MainWindowTest, AboutEntryShowsTheAboutDialogModally) {
    AboutDialog about(form_.get());
    form_->SetAboutDialog(&about);
    QWidget* shown = nullptr;
    bool mainWindowBlocked = false;
    const testing_support::ModalAnswers answer([&](QDialog& dialog) {
        shown = &dialog;
        mainWindowBlocked = about.isModal() && about.parentWidget() == form_.get();
        dialog.accept();
    });
    Action("AboutAction")->trigger();
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(shown, &about);
    EXPECT_TRUE(mainWindowBlocked);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(MainWindowTest, SpeedActionsFollowTheirRules) {
    // At start animation is off; the first update checks "Без анимации" and sets speed 1000.
    EXPECT_FALSE(Logo().Animation());
    EXPECT_TRUE(Action("Action5")->isChecked());
    auto* animationMenu = form_->findChild<QMenu*>(QStringLiteral("AnimationMenu"));
    ASSERT_NE(animationMenu, nullptr);
    emit animationMenu->aboutToShow();
    EXPECT_EQ(Logo().Speed(), 1000);
    EXPECT_TRUE(Action("AnimationAction")->isChecked());

    struct Case {
        const char* Name;
        const char* Caption;
        int Speed;
    };
    const Case cases[] = {
        {"Action7", "Очень медленно", 0}, {"Action3", "Очень быстро", 950},
        {"Action4", "Быстро", 800},       {"Action5", "Нормально", 500},
        {"Action6", "Медленно", 300},     {"AnimationAction", "Без анимации", 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Action(c.Name)->text(), QString::fromUtf8(c.Caption));
        ChooseSpeed(c.Name);
        emit animationMenu->aboutToShow();
        EXPECT_EQ(Logo().Speed(), c.Speed) << c.Name;
        EXPECT_EQ(Logo().Animation(), c.Speed < 1000) << c.Name;
        for (const Case& other : cases)
            EXPECT_EQ(Action(other.Name)->isChecked(), &other == &c) << c.Name << other.Name;
    }
}

TEST_F(MainWindowTest, ShowLogoSwitchesTheSprite) {
    QAction* showLogo = Action("ShowLogo");
    EXPECT_TRUE(showLogo->isChecked());
    showLogo->trigger();
    EXPECT_FALSE(Logo().ShowLogo());
    EXPECT_FALSE(showLogo->isChecked());
    showLogo->trigger();
    EXPECT_TRUE(Logo().ShowLogo());
    EXPECT_TRUE(showLogo->isChecked());
}

TEST_F(MainWindowTest, EditActionsFollowTheSelectionAndTheClipboard) {
    form_->Editor()->setText(QStringLiteral("вперед 10"));
    form_->Editor()->setSelection(0, 0, 0, 0);
    for (const char* name : {"EditCut1", "EditCopy1", "EditDelete1"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    form_->Editor()->setSelection(0, 0, 0, 6);
    for (const char* name : {"EditCut1", "EditCopy1", "EditDelete1"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;

    Action("EditCopy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("вперед"));
    EXPECT_TRUE(Action("EditPaste1")->isEnabled());
    Action("EditDelete1")->trigger();
    EXPECT_EQ(form_->Editor()->text(), QStringLiteral(" 10"));
    Action("EditPaste1")->trigger();
    EXPECT_EQ(form_->Editor()->text(), QStringLiteral("вперед 10"));

    form_->Editor()->setReadOnly(true);
    form_->Editor()->selectAll();
    form_->UpdateActions();
    EXPECT_FALSE(Action("EditCut1")->isEnabled());
    EXPECT_TRUE(Action("EditCopy1")->isEnabled());
    EXPECT_FALSE(Action("EditPaste1")->isEnabled());
}

TEST_F(MainWindowTest, DuringARunStopIsEnabledAndStartIsNot) {
    ChooseSpeed("Action3");
    Type(kEndless);
    bool runEnabled = true;
    bool stopEnabled = false;
    int indexBefore = -1;
    int indexAfter = -1;
    bool runningLineMarked = false;
    const bool ended = RunWith([&] {
        runEnabled = Action("RunAction")->isEnabled();
        stopEnabled = Action("StopAction")->isEnabled();
        int line = Logo().Programme().Items(Logo().CommandIndex()).Line;
        runningLineMarked =
            form_->Editor()->markersAtLine(line - 1) & (1 << RunWorkflow::kRunningMarker);
        // F9 during a run does nothing.
        indexBefore = Logo().CommandIndex();
        PressF9();
        indexAfter = Logo().CommandIndex();
        PressCtrlF2();
    });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(acted_);
    EXPECT_FALSE(runEnabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(runningLineMarked);
    EXPECT_EQ(indexAfter, indexBefore);
    EXPECT_TRUE(Logo().Stopped());
    EXPECT_TRUE(Action("RunAction")->isEnabled());
    EXPECT_FALSE(Action("StopAction")->isEnabled());
    for (int line = 0; line < form_->Editor()->lines(); ++line)
        EXPECT_FALSE(form_->Editor()->markersAtLine(line) & (1 << RunWorkflow::kRunningMarker));

    // Ctrl+F2 while idle does nothing.
    PressCtrlF2();
    EXPECT_TRUE(Logo().Stopped());
}

// Stop and closing end a run, met at a pump of a run without animation or in a pause of an
// animated one. Closing cuts even a pause of a second short: from the close to the end of the
// run the event loop never waits again, where a pause left to run out would wait for its end.
TEST_F(MainWindowTest, StopAndClosingEndARunPromptly) {
    struct Case {
        const char* Speed;
        const char* Program;
        bool Close; // close the window instead of pressing Stop
    };
    const Case cases[] = {
        {"AnimationAction", kEndless, false},
        {"Action3", kEndless, false},
        {"AnimationAction", kEndless, true},
        {"Action3", kEndless, true},
        // The pause after the first move lasts a second.
        {"Action7", kOneSlowStep, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Speed) + (c.Close ? ", close" : ", stop"));
        ShowActive();
        ChooseSpeed(c.Speed);
        Type(c.Program);
        testing_support::EventLoopWaits waits;
        const bool ended = RunWith(
            [&] {
                if (c.Close) {
                    form_->close();
                    waits.Arm();
                } else {
                    PressCtrlF2();
                }
            },
            [this] { return Going() && (!Logo().Animation() || form_->FieldView()->InDelay()); });
        waits.Disarm();
        EXPECT_TRUE(acted_);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(Logo().Stopped());
        EXPECT_EQ(form_->isVisible(), !c.Close);
        if (c.Close) {
            EXPECT_EQ(waits.Count(), 0);
        }
        if (c.Program == kEndless) {
            EXPECT_GT(Logo().LoopCounter(), 1000);
        } else {
            EXPECT_LE(Logo().CommandIndex(), 2);
        }
    }
}

// A resize during a run: the run goes on. A small picture's back buffer takes the new size at
// once, drawn again from the trail; a large one's (here any: the threshold is 0) keeps its size
// until the next run starts, while the view draws the picture in the background.
TEST_F(MainWindowTest, ResizingDuringARunResetsTheTurtleAndTheRunGoesOn) {
    struct Case {
        const char* Speed;
        bool Large;
    };
    LogoView* view = form_->FieldView();
    for (const Case& c : {Case{"AnimationAction", false}, Case{"Action3", false},
                          Case{"AnimationAction", true}, Case{"Action3", true}}) {
        SCOPED_TRACE(std::string(c.Speed) + (c.Large ? ", large" : ", small"));
        view->setFixedSize(509, 384);
        QCoreApplication::processEvents();
        // Small or large whatever length the trail has reached by the resize.
        view->SetBackgroundRedrawThreshold(c.Large ? 0 : std::numeric_limits<std::size_t>::max());
        ChooseSpeed(c.Speed);
        Type(kEndless);
        bool runningAfterResize = false;
        int widthAfterResize = 0;
        std::size_t segmentsAtResize = 0;
        testing_support::ConditionSteps steps;
        steps.Then([this] { return Going(); }, [view] { view->setFixedSize(300, 200); })
            .Then([view] { return view->size() == QSize(300, 200); },
                  [&] {
                      runningAfterResize = !Logo().Stopped();
                      widthAfterResize = Logo().Width();
                      segmentsAtResize = Logo().Trail().Count();
                  })
            // Stopped once the run has drawn on after the resize.
            .Then([&] { return Logo().Trail().Count() > segmentsAtResize; },
                  [this] { PressCtrlF2(); });
        EXPECT_TRUE(RunWithSteps(steps));
        EXPECT_TRUE(acted_);
        EXPECT_TRUE(runningAfterResize);
        EXPECT_TRUE(Logo().Stopped());
        const QSize buffer = c.Large ? QSize(509, 384) : QSize(300, 200);
        EXPECT_EQ(widthAfterResize, buffer.width());
        EXPECT_EQ(Logo().Width(), buffer.width());
        EXPECT_EQ(Logo().Height(), buffer.height());
        EXPECT_EQ(Logo().BackBuffer().Width(), buffer.width());
        // The next run starts at the view's size.
        Type("вперед 1");
        PressF9();
        EXPECT_EQ(Logo().Width(), 300);
        EXPECT_EQ(Logo().Height(), 200);
    }
    view->SetBackgroundRedrawThreshold(20000);
}

TEST_F(MainWindowTest, NewDuringARunEndsIt) {
    for (const char* speed : {"AnimationAction", "Action3"}) {
        ChooseSpeed(speed);
        Type(kEndless);
        EXPECT_TRUE(RunWith([this] { Action("NewAction")->trigger(); })) << speed;
        EXPECT_TRUE(acted_) << speed;
        EXPECT_TRUE(Logo().Stopped()) << speed;
        EXPECT_TRUE(Logo().Programme().Empty()) << speed;
    }
}

TEST_F(MainWindowTest, StartIsRefusedWhileACompilationDeliversItsLines) {
    Type(kWarningsOnly);
    // The first diagnostic line lets events run; a Start then must not compile again.
    testing_support::ConditionSteps steps;
    steps.Then([this] { return form_->Running().IsCompiling(); }, [this] { PressF9(); });
    PressF9();
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(ListedLines(), CompilerLines(kWarningsOnly));
}

// Stepping: each step runs one command and pauses before the next with its line marked; the
// turtle and the status bar show where the run stands.
TEST_F(MainWindowTest, StepsVisitTheCommandsInOrderWithTheirLinesMarked) {
    Type("опустить перо\nцикл 2\nвперед 10\nконец цикла\nналево 90");
    struct Visit {
        int Index;
        int Line;
        bool Marked;
        QString Command;
        bool StopEnabled;
        QString PauseCaption;
    };
    std::vector<Visit> visits;
    QObject::connect(&form_->Running(), &RunWorkflow::Paused, form_.get(), [&](int index, int line) {
        QsciScintilla* editor = form_->Editor();
        visits.push_back({index, line,
                          line > 0 && (editor->markersAtLine(line - 1) & (1 << RunWorkflow::kRunningMarker)),
                          form_->StatusText(MainWindow::kCommandPanel),
                          Action("StopAction")->isEnabled(), Action("PauseAction")->text()});
        // The next step comes from the event loop of the pause, by its key.
        QTimer::singleShot(0, form_.get(), [this] { QTest::keyClick(form_->Editor(), Qt::Key_F8); });
    });
    QTest::keyClick(form_->Editor(), Qt::Key_F8);
    EXPECT_TRUE(Logo().Stopped());

    // The loop's body is visited twice: its commands, then the same commands again.
    const int indices[] = {0, 1, 2, 3, 2, 3, 4};
    const int lines[] = {1, 2, 3, 4, 3, 4, 5};
    const char* commands[] = {"опустить перо", "цикл 2",      "вперед 10", "конец цикла",
                              "вперед 10",     "конец цикла", "налево 90"};
    ASSERT_EQ(visits.size(), std::size(lines));
    for (std::size_t i = 0; i < visits.size(); ++i) {
        EXPECT_EQ(visits[i].Index, indices[i]) << i;
        EXPECT_EQ(visits[i].Line, lines[i]) << i;
        EXPECT_TRUE(visits[i].Marked) << i;
        EXPECT_EQ(visits[i].Command, QString::fromUtf8(commands[i])) << i;
        EXPECT_TRUE(visits[i].StopEnabled) << i;
        EXPECT_EQ(visits[i].PauseCaption, QStringLiteral("Продолжить")) << i;
    }
    // The run has ended as a run does: nothing marked, the turtle where the program left it.
    for (int line = 0; line < form_->Editor()->lines(); ++line)
        EXPECT_FALSE(form_->Editor()->markersAtLine(line) & (1 << RunWorkflow::kRunningMarker));
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 254, Y = 172"));
    EXPECT_EQ(Action("PauseAction")->text(), QStringLiteral("Пауза"));
    EXPECT_FALSE(Action("PauseAction")->isEnabled());
}

// Stop (and Esc) ends a run in every state: running with and without animation, paused; F9
// and "Продолжить" let a paused run go on. Idle, neither key does anything.
TEST_F(MainWindowTest, StopEndsTheRunInEveryStateAndF9ContinuesAPausedOne) {
    struct Case {
        const char* Title;
        const char* Speed;
        bool Pause;                // pause first ("Пауза"), then act in the pause
        std::function<void()> Act; // what ends or continues the run
        bool Continues;            // the act lets the run go on (Stop ends it afterwards)
    };
    const auto stop = [this] { PressCtrlF2(); };
    const auto escape = [this] { QTest::keyClick(form_->Editor(), Qt::Key_Escape); };
    const Case cases[] = {
        {"running", "AnimationAction", false, stop, false},
        {"animated", "Action3", false, stop, false},
        {"escape", "Action3", false, escape, false},
        {"escape without animation", "AnimationAction", false, escape, false},
        {"paused", "AnimationAction", true, stop, false},
        {"paused, escape", "Action3", true, escape, false},
        {"paused, F9", "AnimationAction", true, [this] { PressF9(); }, true},
        {"paused, continue", "Action3", true, [this] { Action("PauseAction")->trigger(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        ShowActive();
        ChooseSpeed(c.Speed);
        Type(kEndless);
        bool pausedSeen = false;
        const QMetaObject::Connection paused = QObject::connect(
            &form_->Running(), &RunWorkflow::Paused, form_.get(), [&] { pausedSeen = true; });
        bool wentOn = false;
        std::size_t segmentsAtPause = 0;
        testing_support::ConditionSteps steps;
        if (!c.Pause) {
            steps.Then([this] { return Going(); }, c.Act);
        } else {
            // The act comes from the event loop of the pause.
            steps.Then([this] { return Going(); }, [this] { Action("PauseAction")->trigger(); })
                .Then([this] { return form_->Running().IsPaused(); },
                      [&] {
                          segmentsAtPause = Logo().Trail().Count();
                          c.Act();
                      });
            if (c.Continues) {
                // Stopped once the run has drawn on after the pause.
                steps.Then(
                    [&] {
                        return !Logo().Stopped() && !form_->Running().IsPaused() &&
                               Logo().Trail().Count() > segmentsAtPause;
                    },
                    [&] {
                        wentOn = true;
                        PressCtrlF2();
                    });
            }
        }
        const bool ended = RunWithSteps(steps);
        QObject::disconnect(paused);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(acted_);
        EXPECT_EQ(pausedSeen, c.Pause);
        EXPECT_EQ(wentOn, c.Continues);
        EXPECT_TRUE(Logo().Stopped());
        EXPECT_FALSE(form_->Running().IsPaused());
        EXPECT_TRUE(Action("RunAction")->isEnabled());
        EXPECT_FALSE(Action("StopAction")->isEnabled());
    }
    // Idle, Esc and Ctrl+F2 change nothing and the editor keeps its text.
    const QString text = form_->Editor()->text();
    QTest::keyClick(form_->Editor(), Qt::Key_Escape);
    PressCtrlF2();
    EXPECT_TRUE(Logo().Stopped());
    EXPECT_EQ(form_->Editor()->text(), text);
}

// New and Open start clean: no messages, no fatal marker, no command, the turtle's position.
TEST_F(MainWindowTest, NewAndOpenClearTheMessagesTheMarkerAndTheCommand) {
    const QString file = appDir_.filePath(QStringLiteral("other.logo"));
    QFile other(file);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(Utf8ToCp1251("вперед 5").c_str());
    other.close();
    form_->Files().SetDialogHook([&file](FileWorkflow::DialogKind, const QString&) { return file; });
    testing_support::MessageAnswers answers;
    answers.AnswerAlways(QMessageBox::Discard);
    form_->SetMessageHook(answers.Hook());
    for (ActionId id : {ActionId::New, ActionId::Open}) {
        Type(kSquareCorner);
        PressF9();
        Type(kRejected);
        PressF9();
        ASSERT_TRUE(form_->MessageList()->isVisible());
        ASSERT_FALSE(form_->StatusText(MainWindow::kPositionPanel).isEmpty());
        form_->Action(id)->trigger();
        EXPECT_FALSE(form_->MessageList()->isVisible()) << int(id);
        EXPECT_EQ(form_->MessageList()->count(), 0) << int(id);
        for (int line = 0; line < form_->Editor()->lines(); ++line)
            EXPECT_FALSE(form_->Editor()->markersAtLine(line) & (1 << RunWorkflow::kFatalMarker));
        EXPECT_EQ(form_->StatusText(MainWindow::kCommandPanel), QString()) << int(id);
        EXPECT_EQ(FieldPosition(), QStringLiteral("X = 254, Y = 192")) << int(id);
    }
}

// A rejected program leaves the picture and the position, and shows no command of the run
// before it.
TEST_F(MainWindowTest, ARejectedProgramShowsNoCommand) {
    Type(kSquareCorner);
    PressF9();
    ASSERT_EQ(form_->StatusText(MainWindow::kCommandPanel), QStringLiteral("вперед 100"));
    Type(kRejected);
    PressF9();
    EXPECT_EQ(form_->StatusText(MainWindow::kCommandPanel), QString());
    EXPECT_EQ(FieldPosition(), QStringLiteral("X = 154, Y = 92"));
}

// Ctrl+Alt+= / Ctrl+Alt+- / Ctrl+Alt+0 in the editor zoom its text (and type nothing); the
// line numbers' margin grows with the zoom and with the number of lines.
TEST_F(MainWindowTest, TextZoomKeysZoomTheEditorAndTheMarginFitsTheLineNumbers) {
    QsciScintilla* editor = form_->Editor();
    Type("вперед 10");
    editor->setFocus();
    const auto zoom = [editor] { return editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM); };
    const auto numbersFit = [editor](const char* number) {
        const long width = editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                 QsciScintillaBase::STYLE_LINENUMBER, number);
        return editor->marginWidth(0) >= width;
    };
    const int normal = editor->marginWidth(0);
    EXPECT_TRUE(numbersFit("9999"));

    const Qt::KeyboardModifiers text = Qt::ControlModifier | Qt::AltModifier;
    QTest::keyClick(editor, Qt::Key_Equal, text);
    QTest::keyClick(editor, Qt::Key_Equal, text);
    EXPECT_EQ(zoom(), 2);
    EXPECT_GT(editor->marginWidth(0), normal);
    EXPECT_TRUE(numbersFit("9999"));
    QTest::keyClick(editor, Qt::Key_Minus, text);
    EXPECT_EQ(zoom(), 1);
    // The picture's keys leave the text as it is.
    QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoom(), 1);
    QTest::keyClick(editor, Qt::Key_0, text);
    EXPECT_EQ(zoom(), 0);
    EXPECT_EQ(editor->marginWidth(0), normal);
    EXPECT_EQ(editor->text(), QStringLiteral("вперед 10"));

    form_->SetEditorLines(QStringList(10000, QStringLiteral("вперед 1")));
    EXPECT_GT(editor->marginWidth(0), normal);
    EXPECT_TRUE(numbersFit("10000"));
}

// --- The picture's side: the View menu, the status bar, saving, the remembered state. ---

namespace {

QString PanelText(const MainWindow& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

TEST_F(MainWindowTest, TheStatusBarShowsThePointerTheHeadingAndTheZoom) {
    EXPECT_EQ(Entries(form_->findChild<QMenu*>(QStringLiteral("ViewMenu"))->actions()).join(' '),
              QStringLiteral("ZoomInAction ZoomOutAction ZoomResetAction FitAction - "
                             "TextZoomInAction TextZoomOutAction TextZoomResetAction - GridAction "
                             "ShowPointsAction - SavePictureAction CopyPictureAction - "
                             "ProjectorAction"));
    // The heading reads as a compass: 0 up, growing clockwise.
    struct Turn {
        const char* Program;
        const char* Heading;
    };
    for (const Turn& turn :
         {Turn{"направо 90", "Курс: 90°"}, Turn{"налево 90", "Курс: 270°"},
          Turn{"направо 450\nналево 45", "Курс: 45°"}, Turn{"налево 360", "Курс: 0°"}}) {
        Type(turn.Program);
        PressF9();
        QCoreApplication::processEvents();
        form_->FieldView()->repaint();
        EXPECT_EQ(PanelText(*form_, "HeadingPanel"), QString::fromUtf8(turn.Heading))
            << turn.Program;
    }
    EXPECT_EQ(PanelText(*form_, "ZoomPanel"), QStringLiteral("Масштаб: 100%"));

    // The turtle and the pointer over it have the same coordinates.
    Type("направо 90\nвперед 30\nналево 90\nвперед 20");
    PressF9();
    EXPECT_EQ(TurtlePosition(), QStringLiteral("X = 30, Y = 20"));

    // The view is 509 x 384 and the start point at its centre (254.5, 192): turtle coordinates
    // have Y up, one unit per pixel at 100%, whole units; tenths once zoomed to 400%.
    LogoView* view = form_->FieldView();
    QTest::mouseMove(view, QPoint(254 + 30, 192 - 20));
    EXPECT_EQ(PanelText(*form_, "PointerPanel"), QStringLiteral("Указатель: X = 30, Y = 20"));
    QTest::mouseMove(view, QPoint(254 - 3, 192 + 100));
    EXPECT_EQ(PanelText(*form_, "PointerPanel"), QStringLiteral("Указатель: X = -4, Y = -100"));
    view->SetZoom(4.0);
    EXPECT_EQ(PanelText(*form_, "ZoomPanel"), QStringLiteral("Масштаб: 400%"));
    QTest::mouseMove(view, QPoint(254 + 10, 192));
    EXPECT_EQ(PanelText(*form_, "PointerPanel"), QStringLiteral("Указатель: X = 2.4, Y = 0.0"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(PanelText(*form_, "PointerPanel"), QString());

    // The zoom keys reach the picture once it has the focus.
    view->setFocus();
    QTest::keySequence(view, Action("ZoomResetAction")->shortcut());
    EXPECT_EQ(view->ZoomPercent(), 100);
    QTest::keySequence(view, Action("ZoomInAction")->shortcut());
    EXPECT_EQ(view->ZoomPercent(), 125);
}

// At 800 x 600, in either language, in exam notation too and with the pointer over the
// picture, every panel of the status bar shows its whole text; a long command gives up its
// room, is cut short and is whole in its tool tip.
TEST_F(MainWindowTest, EveryStatusPanelReadsWholeAt800By600) {
    // The translations are the program's own.
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    form_->FieldView()->setMinimumSize(0, 0);
    form_->FieldView()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    form_->resize(800, 600);
    QTRY_COMPARE(form_->width(), 800);
    QStatusBar* bar = form_->statusBar();
    const QString command = QStringLiteral("вызвать оченьдлинноеимяподпрограммы");
    for (const bool exam : {false, true}) {
        form_->Exam().SetOn(exam);
        // The turtle ends far from the start: its coordinates are as wide as they get.
        Type(exam ? "Направо 180 Вперёд 180 Направо 90 Вперёд 250"
                  : "налево 90\nвперед 250\nналево 90\nвперед 180");
        PressF9();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->Exam().Counting(); }, 60000));
        ASSERT_EQ(TurtlePosition(), QStringLiteral("X = -250, Y = -180"));
        for (const Language language : {Language::Russian, Language::English}) {
            SCOPED_TRACE(testing::Message() << "exam " << exam << ", language " << int(language));
            SetLanguage(language);
            const bool english = language == Language::English;
            const QString caption = QString::fromUtf8(english ? "Command:" : "Команда:");
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return form_->StatusText(MainWindow::kCommandCaption) == caption; }));
            form_->SetStatusText(MainWindow::kCommandPanel, command);
            LogoView* view = form_->FieldView();
            QTest::mouseMove(view, view->rect().center() + QPoint(-88 - english, 88));
            auto* pointer = bar->findChild<QLabel*>(QStringLiteral("PointerPanel"));
            ASSERT_NE(pointer, nullptr);
            // The panels shown, where the bar has placed them; a panel whose text is not whole.
            QList<QRect> panels;
            QStringList cut;
            const auto look = [&] {
                panels.clear();
                cut.clear();
                for (QLabel* label : bar->findChildren<QLabel*>()) {
                    if (!label->isVisible() || label->window() != form_.get())
                        continue;
                    panels << QRect(label->mapTo(bar, QPoint()), label->size());
                    // The command is cut short on purpose (below); the target's verdict cuts
                    // itself short with its whole text as the tool tip.
                    const QString name = label->objectName();
                    if (name != QLatin1String("StatusPanel1") &&
                        name != QLatin1String("TargetStatus") &&
                        label->fontMetrics().horizontalAdvance(label->text()) >
                            label->contentsRect().width())
                        cut << name + QStringLiteral(": ") + label->text();
                }
                std::sort(panels.begin(), panels.end(),
                          [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
                bool apart = true;
                for (qsizetype i = 1; i < panels.size(); ++i)
                    apart = apart && panels[i].left() > panels[i - 1].right();
                return apart && cut.isEmpty() && bar->width() <= 800 &&
                       bar->rect().contains(panels.last());
            };
            // The bar is laid out again for the new texts and the pointer's panel.
            static_cast<void>(QTest::qWaitFor(look));
            EXPECT_TRUE(pointer->isVisible());
            EXPECT_EQ(cut.join(QStringLiteral("; ")).toStdString(), "");
            EXPECT_LE(bar->width(), 800);
            for (qsizetype i = 0; i < panels.size(); ++i) {
                EXPECT_TRUE(bar->rect().contains(panels[i])) << i;
                if (i > 0) {
                    EXPECT_GT(panels[i].left(), panels[i - 1].right()) << i;
                }
            }
            auto* commandPanel = bar->findChild<StatusLabel*>(QStringLiteral("StatusPanel1"));
            ASSERT_NE(commandPanel, nullptr);
            EXPECT_EQ(form_->StatusText(MainWindow::kCommandPanel), command);
            EXPECT_TRUE(commandPanel->Elided());
            EXPECT_GE(commandPanel->width(), commandPanel->minimumWidth());
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), commandPanel->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(commandPanel, &help);
            EXPECT_EQ(QToolTip::text(), command);
            QToolTip::hideText();
        }
    }
    SetLanguage(Language::Russian);
    form_->Exam().SetOn(false);
    // With room, a short command is whole and the panel as wide as it was designed.
    form_->resize(1000, 700);
    QTRY_COMPARE(form_->width(), 1000);
    form_->SetStatusText(MainWindow::kCommandPanel, QStringLiteral("вперед 100"));
    auto* commandPanel = bar->findChild<StatusLabel*>(QStringLiteral("StatusPanel1"));
    QTRY_COMPARE(commandPanel->width(), 200);
    EXPECT_FALSE(commandPanel->Elided());
}

// "Вид" says what each item acts on: the picture's items zoom the picture and the text's items
// the editor, whichever of the two has the focus, from the menu and from their keys; Ctrl and
// the wheel zoom the part under the pointer, keeping the point under it in place.
TEST_F(MainWindowTest, ThePictureAndTextItemsActOnTheirOwnPartWhateverHasTheFocus) {
    ShowActive();
    Type("вперед 10");
    LogoView* view = form_->FieldView();
    QsciScintilla* editor = form_->Editor();
    const auto textZoom = [editor] {
        return editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM);
    };
    const struct {
        const char* Name;
        const char* Caption;
    } captions[] = {
        {"ZoomInAction", "Рисунок: крупнее"},     {"ZoomOutAction", "Рисунок: мельче"},
        {"ZoomResetAction", "Рисунок: 100%"},     {"FitAction", "Рисунок: весь"},
        {"TextZoomInAction", "Текст: крупнее"},   {"TextZoomOutAction", "Текст: мельче"},
        {"TextZoomResetAction", "Текст: обычный"}};
    QSet<QKeySequence> keys;
    for (const auto& c : captions) {
        EXPECT_EQ(Action(c.Name)->text(), QString::fromUtf8(c.Caption));
        ASSERT_FALSE(Action(c.Name)->shortcut().isEmpty()) << c.Name;
        keys.insert(Action(c.Name)->shortcut());
    }
    EXPECT_EQ(keys.size(), static_cast<qsizetype>(std::size(captions)));

    for (QWidget* focus : {static_cast<QWidget*>(editor), static_cast<QWidget*>(view)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        Action("ZoomResetAction")->trigger();
        Action("TextZoomResetAction")->trigger();
        Action("ZoomInAction")->trigger(); // the menu
        EXPECT_EQ(view->ZoomPercent(), 125);
        QTest::keySequence(focus, Action("ZoomInAction")->shortcut());
        EXPECT_EQ(view->ZoomPercent(), 150);
        QTest::keySequence(focus, Action("ZoomOutAction")->shortcut());
        EXPECT_EQ(view->ZoomPercent(), 125);
        EXPECT_EQ(textZoom(), 0);
        QTest::keySequence(focus, Action("TextZoomInAction")->shortcut());
        Action("TextZoomInAction")->trigger();
        EXPECT_EQ(textZoom(), 2);
        QTest::keySequence(focus, Action("TextZoomOutAction")->shortcut());
        EXPECT_EQ(textZoom(), 1);
        EXPECT_EQ(view->ZoomPercent(), 125);
        QTest::keySequence(focus, Action("TextZoomResetAction")->shortcut());
        QTest::keySequence(focus, Action("ZoomResetAction")->shortcut());
        EXPECT_EQ(textZoom(), 0);
        EXPECT_EQ(view->ZoomPercent(), 100);
    }
    EXPECT_EQ(editor->text(), QStringLiteral("вперед 10")) << "the keys typed nothing";

    // Ctrl and the wheel over the picture: the turtle point under the pointer stays there.
    editor->setFocus();
    const QPointF at(400, 90);
    const TrailView before = view->DisplayView();
    QWheelEvent up(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &up);
    const TrailView after = view->DisplayView();
    EXPECT_EQ(view->ZoomPercent(), 125);
    EXPECT_NEAR(after.TurtleX(at.x()), before.TurtleX(at.x()), 1e-9);
    EXPECT_NEAR(after.TurtleY(at.y()), before.TurtleY(at.y()), 1e-9);
    EXPECT_EQ(textZoom(), 0);
    // Over the editor: its text.
    QWidget* page = editor->viewport();
    const QPointF inEditor(20, 20);
    QWheelEvent textUp(inEditor, page->mapToGlobal(inEditor), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &textUp);
    EXPECT_GT(textZoom(), 0);
    EXPECT_EQ(view->ZoomPercent(), 125);
}

namespace {

// Whether the field on the screen shows the 100-unit square of kSquare: its four sides in
// the pen's black, and the turtle.
::testing::AssertionResult ShowsTheSquare(LogoView* view) {
    view->repaint();
    const QImage shown = view->grab().toImage();
    const TrailView at = view->DisplayView();
    const auto dark = [&](double x, double y) {
        const QPoint p(static_cast<int>(std::floor(at.DeviceX(x))),
                       static_cast<int>(std::floor(at.DeviceY(y))));
        return shown.rect().contains(p) && qGray(shown.pixel(p)) < 40;
    };
    if (!dark(0, 50) || !dark(50, 100) || !dark(100, 50) || !dark(50, 0))
        return ::testing::AssertionFailure()
               << "the square's sides are not on the screen at zoom " << view->ZoomPercent() << "%";
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            green += shown.pixel(x, y) == qRgb(0, 128, 0);
    if (green < 50)
        return ::testing::AssertionFailure() << "no turtle on the screen";
    return ::testing::AssertionSuccess();
}

const char* const kSquare = "опустить перо\nцикл 4 вперед 100 направо 90 конец цикла";

} // namespace

// The field is never left blank by the view of what came before: switching the notation, New
// and Open bring back 100% with the start at the centre.
TEST_F(MainWindowTest, NotationNewAndOpenResetTheViewSoThatTheFieldIsNeverBlank) {
    ShowActive();
    LogoView* view = form_->FieldView();
    const QString file = appDir_.filePath(QStringLiteral("square.logo"));
    QFile square(file);
    ASSERT_TRUE(square.open(QIODevice::WriteOnly));
    square.write(Utf8ToCp1251(kSquare).c_str());
    square.close();
    form_->Files().SetDialogHook(
        [&file](FileWorkflow::DialogKind, const QString&) { return file; });

    // An exam task's small figure fits itself to the largest zoom; the notation switched off,
    // a square opened and run is on the screen.
    Action("ExamAction")->trigger();
    Type("Повтори 4 [Вперёд 1 Направо 90]");
    PressF9();
    ASSERT_EQ(view->ZoomPercent(), LogoView::kMaxZoomPercent);
    Action("ExamAction")->trigger();
    EXPECT_EQ(view->ZoomPercent(), 100);
    Action("FileOpen1")->trigger();
    ASSERT_EQ(form_->FileName(), file);
    PressF9();
    EXPECT_TRUE(ShowsTheSquare(view));

    // Zoomed with Ctrl and the wheel far from the start point, then a new program.
    for (int i = 0; i < 6; ++i) {
        const QPointF corner(500, 10);
        QWheelEvent up(corner, view->mapToGlobal(corner), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &up);
    }
    ASSERT_GT(view->ZoomPercent(), 300);
    Action("NewAction")->trigger();
    EXPECT_EQ(view->ZoomPercent(), 100);
    EXPECT_EQ(view->DisplayView().OffsetX, 254.5);
    EXPECT_EQ(view->DisplayView().OffsetY, 192);
    Type(kSquare);
    PressF9();
    EXPECT_TRUE(ShowsTheSquare(view));

    // The picture dragged away from the start point: the next run brings the start back.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(view, QPoint(300, 300));
    QTest::mouseMove(view, QPoint(20, 370));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 370));
    ASSERT_FALSE(view->StartInView());
    PressF9();
    EXPECT_TRUE(view->StartInView());
    EXPECT_TRUE(ShowsTheSquare(view));

    // Exam notation switched on fits what is drawn.
    Action("ExamAction")->trigger();
    EXPECT_GT(view->ZoomPercent(), 100);
    EXPECT_TRUE(ShowsTheSquare(view));
    Action("ExamAction")->trigger();
}

// "Весь рисунок" of a square of side 5000 zooms out to about 13%: the window still shows the
// lines in the pen's black.
TEST_F(MainWindowTest, TheWholeOfALargePictureIsDrawnInSolidLines) {
    form_->resize(1400, 900);
    LogoView* view = form_->FieldView();
    view->setFixedSize(760, 640);
    ShowActive();
    Type("опустить перо\nцикл 4 вперед 5000 направо 90 конец цикла");
    PressF9();
    Action("FitAction")->trigger();
    ASSERT_LT(view->ZoomPercent(), 15);
    view->repaint();
    const QImage shown = view->grab().toImage();
    const TrailView at = view->DisplayView();
    const auto pixel = [&shown](int x, int y) { return shown.pixel(x, y); };
    const int left = static_cast<int>(at.DeviceX(0));
    const int right = static_cast<int>(at.DeviceX(5000));
    const int top = static_cast<int>(at.DeviceY(5000));
    const int middleX = (left + right) / 2;
    const int middleY = (top + static_cast<int>(at.DeviceY(0))) / 2;
    const QRgb sky = qRgb(166, 202, 240);
    EXPECT_GE(StrongestAcross(pixel, left - 2, middleY, left + 2, middleY, qRgb(0, 0, 0), sky),
              0.75);
    EXPECT_GE(StrongestAcross(pixel, right - 2, middleY, right + 2, middleY, qRgb(0, 0, 0), sky),
              0.75);
    EXPECT_GE(StrongestAcross(pixel, middleX, top - 2, middleX, top + 2, qRgb(0, 0, 0), sky), 0.75);
}

TEST_F(MainWindowTest, TheGridFollowsItsActionAndExamNotationShowsIt) {
    LogoView* view = form_->FieldView();
    ASSERT_FALSE(view->GridVisible());
    Action("GridAction")->trigger();
    EXPECT_TRUE(view->GridVisible());
    EXPECT_TRUE(Action("GridAction")->isChecked());
    Action("GridAction")->trigger();
    EXPECT_FALSE(view->GridVisible());
    EXPECT_FALSE(Action("GridAction")->isChecked());

    // Exam notation shows the lattice and fits the task's figure after its run; switched off,
    // the grid is as chosen before.
    Action("ExamAction")->trigger();
    EXPECT_TRUE(view->GridVisible());
    EXPECT_TRUE(Action("GridAction")->isChecked());
    Type("Повтори 4 [Вперёд 10 Направо 90]");
    PressF9();
    EXPECT_GT(view->ZoomPercent(), 1000) << "a 10-unit square fills the view";
    Action("ExamAction")->trigger();
    EXPECT_FALSE(view->GridVisible());
}

TEST_F(MainWindowTest, SavePictureWritesTheChosenFormatAndLosesNothingOnFailure) {
    Type("опустить перо\nвперед 50\nналево 90\nвперед 50");
    PressF9();
    QString chosen;
    form_->Files().SetDialogHook([&chosen](FileWorkflow::DialogKind kind, const QString&) {
        return kind == FileWorkflow::DialogKind::Picture ? chosen : QString();
    });
    ViewWorkflow::PictureOptions options;
    bool asked = false;
    form_->View().SetOptionsHook([&](PictureFormat) {
        asked = true;
        return std::optional<ViewWorkflow::PictureOptions>(options);
    });
    testing_support::MessageAnswers answers;
    form_->SetMessageHook(answers.Hook());
    const QStringList& messages = answers.Texts();

    // PNG at twice the view's size; a name without an extension is a PNG too.
    chosen = appDir_.filePath(QStringLiteral("double.png"));
    options.ScalePercent = 200;
    Action("SavePictureAction")->trigger();
    EXPECT_EQ(QImage(chosen).size(), QSize(2 * 509, 2 * 384));
    chosen = appDir_.filePath(QStringLiteral("plain"));
    options.ScalePercent = 100;
    Action("SavePictureAction")->trigger();
    EXPECT_EQ(QImage(chosen + QStringLiteral(".png")).size(), QSize(509, 384));

    // SVG as vectors: the first segment from the start point up by 50.
    chosen = appDir_.filePath(QStringLiteral("drawing.svg"));
    Action("SavePictureAction")->trigger();
    QFile svg(chosen);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("<svg")) << svgText.left(200).toStdString();
    EXPECT_TRUE(svgText.contains("M 254.5 192 L 254.5 142")) << svgText.toStdString();

    // Cancelled at either question: nothing written.
    chosen = QString();
    asked = false;
    Action("SavePictureAction")->trigger();
    EXPECT_FALSE(asked);
    form_->View().SetOptionsHook([](PictureFormat) { return std::nullopt; });
    chosen = appDir_.filePath(QStringLiteral("cancelled.pdf"));
    Action("SavePictureAction")->trigger();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // A FIFO where the picture should go is refused with a message, and stays a FIFO.
    form_->View().SetOptionsHook(
        [](PictureFormat) { return std::optional(ViewWorkflow::PictureOptions{}); });
    chosen = appDir_.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    Action("SavePictureAction")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cannot create file \"") + chosen))
        << messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(chosen).exists() && !QFileInfo(chosen).isFile());

    // Copy puts the picture at the view's size on the clipboard.
    Action("CopyPictureAction")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(509, 384));
}

TEST_F(MainWindowTest, PictureDialogsProposeANameAndAskSizeAndBackgroundInWords) {
    // A home of the test's own, without the desktop's folder names.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString home = appDir_.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));

    // The name proposed: the program's, in the pictures folder, or at home without one.
    EXPECT_EQ(form_->View().ProposedPictureName(), home + QStringLiteral("/Безымянный.png"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Pictures")));
    EXPECT_EQ(form_->View().ProposedPictureName(),
              home + QStringLiteral("/Pictures/Безымянный.png"));
    const QString program = appDir_.filePath(QStringLiteral("квадрат.logo"));
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Utf8ToCp1251("опустить перо\r\nвперед 50\r\nналево 90\r\nвперед 50").c_str());
    }
    form_->Files().OpenFile(program);
    EXPECT_EQ(form_->View().ProposedPictureName(), home + QStringLiteral("/Pictures/квадрат.png"));
    PressF9();

    // The file dialog itself says what it saves.
    {
        const testing_support::ModalAnswers reject(testing_support::ModalAnswers::Reject);
        form_->View().SavePicture();
        EXPECT_EQ(reject.Count(), 1);
        EXPECT_EQ(reject.Title(), QStringLiteral("Сохранить рисунок"));
    }

    // The options: sizes in words with their pixels, the background as the field, white or
    // nothing. Each answer below chooses a size and a background.
    QString chosen;
    form_->Files().SetDialogHook(
        [&chosen](FileWorkflow::DialogKind, const QString&) { return chosen; });
    QStringList sizes;
    bool sizeEnabled = false;
    int sizeIndex = 1;
    int background = 0;
    testing_support::ModalAnswers options([&](QDialog& dialog) {
        auto* size = dialog.findChild<QComboBox*>(QStringLiteral("PictureSize"));
        auto* button = dialog.findChild<QRadioButton*>(
            QStringLiteral("PictureBackground%1").arg(background));
        if (!size || !button) {
            ADD_FAILURE() << "no size or background in " << dialog.windowTitle().toStdString();
            dialog.reject();
            return;
        }
        sizes.clear();
        for (int i = 0; i < size->count(); ++i)
            sizes << size->itemText(i);
        sizeEnabled = size->isEnabled();
        size->setCurrentIndex(sizeIndex);
        button->setChecked(true);
        dialog.accept();
    });

    const QPoint empty(20, 20); // a point of the field far from the drawing
    chosen = appDir_.filePath(QStringLiteral("out/double.png"));
    ASSERT_TRUE(QDir().mkpath(appDir_.filePath(QStringLiteral("out"))));
    sizeIndex = 2;
    background = static_cast<int>(PictureBackground::Transparent);
    form_->View().SavePicture();
    EXPECT_EQ(options.Title(), QStringLiteral("Сохранить рисунок"));
    EXPECT_EQ(sizes, (QStringList{QStringLiteral("вдвое меньше (255 × 192 точек)"),
                                  QStringLiteral("как на экране (509 × 384 точек)"),
                                  QStringLiteral("вдвое больше (1018 × 768 точек)"),
                                  QStringLiteral("втрое больше (1527 × 1152 точек)"),
                                  QStringLiteral("вчетверо больше (2036 × 1536 точек)")}));
    EXPECT_TRUE(sizeEnabled);
    QImage image(chosen);
    EXPECT_EQ(image.size(), QSize(1018, 768));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(empty * 2)), 0);
    // The line is there, opaque: the first segment goes up from the start point.
    EXPECT_EQ(qAlpha(image.pixel(509, 384 - 40)), 255);
    EXPECT_LT(qGray(image.pixel(509, 384 - 40)), 64);
    // The next picture is proposed in the folder just used.
    EXPECT_EQ(form_->View().ProposedPictureName(),
              appDir_.filePath(QStringLiteral("out/квадрат.png")));

    chosen = appDir_.filePath(QStringLiteral("out/white.png"));
    sizeIndex = 1;
    background = static_cast<int>(PictureBackground::White);
    form_->View().SavePicture();
    image = QImage(chosen);
    EXPECT_EQ(image.size(), QSize(509, 384));
    EXPECT_EQ(image.pixel(empty), qRgb(255, 255, 255));

    chosen = appDir_.filePath(QStringLiteral("out/field.png"));
    background = static_cast<int>(PictureBackground::Field);
    form_->View().SavePicture();
    EXPECT_EQ(QImage(chosen).pixel(empty), qRgb(166, 202, 240));

    // A drawing of lines keeps the view's size: the size is not asked. Without a background
    // it has no filled rectangle.
    chosen = appDir_.filePath(QStringLiteral("out/lines.svg"));
    background = static_cast<int>(PictureBackground::Transparent);
    form_->View().SavePicture();
    EXPECT_FALSE(sizeEnabled);
    QFile svg(chosen);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("M 254.5 192 L 254.5 142")) << svgText.toStdString();
    const QByteArray fieldFill = "rgb(65.098039%,79.215686%,94.117647%)";
    EXPECT_FALSE(svgText.contains(fieldFill)) << svgText.toStdString();
    chosen = appDir_.filePath(QStringLiteral("out/field.svg"));
    background = static_cast<int>(PictureBackground::Field);
    form_->View().SavePicture();
    QFile fieldSvg(chosen);
    ASSERT_TRUE(fieldSvg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fieldSvg.readAll().contains(fieldFill));
    EXPECT_EQ(options.Count(), 5);

    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(MainWindowTest, ZoomGridEditorZoomAndSpeedAreRememberedOnlyOnceChanged) {
    const QString ini = appDir_.filePath(QStringLiteral("kvirta.ini"));
    const auto fileText = [&ini] {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // A window left as it started writes none of them.
    form_->close();
    for (const char* key : {"ViewZoom", "Grid", "EditorZoom", "Speed"})
        EXPECT_FALSE(fileText().contains(QLatin1String(key))) << key << fileText().toStdString();

    form_ = std::make_unique<MainWindow>();
    form_->FieldView()->SetZoom(2.0);
    Action("GridAction")->trigger();
    form_->Editor()->zoomTo(3);
    ChooseSpeed("Action6");
    form_->close();
    form_ = std::make_unique<MainWindow>();
    EXPECT_EQ(form_->FieldView()->ZoomPercent(), 200);
    EXPECT_TRUE(form_->FieldView()->GridVisible());
    EXPECT_EQ(form_->Editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 3);
    EXPECT_TRUE(Action("Action6")->isChecked());
    EXPECT_TRUE(Logo().Animation());

    // Absurd values are held within the limits.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Options]\nViewZoom=999999\nEditorZoom=-500\nSpeed=12345\nGrid=x\n");
    file.close();
    form_ = std::make_unique<MainWindow>();
    EXPECT_EQ(form_->FieldView()->ZoomPercent(), LogoView::kMaxZoomPercent);
    EXPECT_EQ(form_->Editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), -10);
    EXPECT_FALSE(form_->FieldView()->GridVisible());
}

// --- The lesson's flow: the tool bar, the speed drop-down, the pause key, the running line. ---

TEST_F(MainWindowTest, TheToolBarHoldsTheLessonButtonsAllReachableAt800By600) {
    QToolBar* toolBar = form_->ToolBar();
    const QStringList entries = Entries(toolBar->actions());
    for (const char* name :
         {"StepAction", "PauseAction", "SpeedBoxAction", "FitAction", "GridAction"}) {
        EXPECT_TRUE(entries.contains(QLatin1String(name))) << name;
        EXPECT_FALSE(Action(name)->icon().isNull() && qstrcmp(name, "SpeedBoxAction") != 0) << name;
    }
    EXPECT_EQ(entries.last(), QStringLiteral("WhatsThisAction"));

    form_->FieldView()->setMinimumSize(0, 0);
    form_->FieldView()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    form_->resize(800, 600);
    QTRY_COMPARE(form_->width(), 800);
    QCoreApplication::processEvents();
    // Every entry is on the bar, or the bar's extension button is there to reach it.
    auto* extension = toolBar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    const bool extended = extension && extension->isVisible();
    for (QAction* action : toolBar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* widget = toolBar->widgetForAction(action);
        ASSERT_NE(widget, nullptr) << action->objectName().toStdString();
        const bool onBar = widget->isVisible() && toolBar->rect().contains(widget->geometry());
        EXPECT_TRUE(onBar || extended) << action->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, TheSpeedDropDownAndTheAnimationMenuAreOneChoice) {
    auto* box = form_->findChild<QComboBox*>(QStringLiteral("SpeedBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), static_cast<int>(SpeedActions::Table().size()));
    for (int i = 0; i < box->count(); ++i)
        EXPECT_EQ(box->itemText(i), QString::fromUtf8(SpeedActions::Table()[i].Caption)) << i;
    // At start the turtle does not animate.
    EXPECT_EQ(box->currentText(), QStringLiteral("Без анимации"));

    // Chosen in the drop-down: the menu's entry is checked and the turtle animates.
    box->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), QStringLiteral("Медленно"));
    EXPECT_TRUE(Action("Action6")->isChecked());
    EXPECT_EQ(Logo().Speed(), 300);
    EXPECT_TRUE(Logo().Animation());

    // Chosen in the menu: the drop-down follows.
    ChooseSpeed("Action3");
    EXPECT_EQ(box->currentText(), QStringLiteral("Очень быстро"));
    ChooseSpeed("AnimationAction");
    EXPECT_EQ(box->currentText(), QStringLiteral("Без анимации"));
    EXPECT_FALSE(Logo().Animation());
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_TRUE(Action("Action3")->isChecked());
    EXPECT_EQ(Logo().Speed(), 950);
}

TEST_F(MainWindowTest, F7PausesARunAndThePausedStateIsShownNotByColourAlone) {
    EXPECT_EQ(
        QKeySequence::listToString(Action("PauseAction")->shortcuts(), QKeySequence::PortableText),
        QStringLiteral("F7; Pause"));
    // No other entry has these keys.
    for (const ActionEntry& entry : ActionTable()) {
        if (entry.Id == ActionId::Pause)
            continue;
        for (const QKeySequence& key : form_->Action(entry.Id)->shortcuts()) {
            EXPECT_NE(key, QKeySequence(Qt::Key_F7)) << entry.Name;
            EXPECT_NE(key, QKeySequence(Qt::Key_Pause)) << entry.Name;
        }
    }
    QLabel* note = form_->PausedNote();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    const QImage pauseIcon = Action("PauseAction")->icon().pixmap(16).toImage();
    const QImage runIcon = Action("RunAction")->icon().pixmap(16).toImage();
    ASSERT_NE(pauseIcon, runIcon);

    ChooseSpeed("Action3");
    Type(kEndless);
    struct Seen {
        bool NoteShown = false;
        QString NoteText;
        QString Caption;
        bool RunIcon = false;
        bool NoteHiddenAfter = false;
    } seen;
    testing_support::ConditionSteps steps;
    steps.Then([this] { return Going(); }, [this] { QTest::keyClick(form_->Editor(), Qt::Key_F7); })
        .Then([this] { return form_->Running().IsPaused(); },
              [&] {
                  seen.NoteShown = note->isVisible();
                  seen.NoteText = note->text();
                  seen.Caption = Action("PauseAction")->text();
                  seen.RunIcon = Action("PauseAction")->icon().pixmap(16).toImage() == runIcon;
                  QTest::keyClick(form_->Editor(), Qt::Key_Pause);
              })
        .Then([this] { return !form_->Running().IsPaused(); },
              [&] {
                  seen.NoteHiddenAfter = !note->isVisible();
                  form_->Running().Stop();
              });
    EXPECT_TRUE(RunWithSteps(steps));
    EXPECT_TRUE(acted_);
    EXPECT_TRUE(seen.NoteShown);
    EXPECT_EQ(seen.NoteText, QStringLiteral("Пауза"));
    EXPECT_EQ(seen.Caption, QStringLiteral("Продолжить"));
    EXPECT_TRUE(seen.RunIcon);
    EXPECT_TRUE(seen.NoteHiddenAfter);
    EXPECT_EQ(Action("PauseAction")->text(), QStringLiteral("Пауза"));
    EXPECT_EQ(Action("PauseAction")->icon().pixmap(16).toImage(), pauseIcon);
    EXPECT_FALSE(note->isVisible());
}

// An animated run scrolls the editor to the line of the command it runs, and marks that line
// with a background and an arrow in the margin.
TEST_F(MainWindowTest, AnimatedRunsKeepTheRunningLineInViewAndMarkIt) {
    QStringList lines = {QStringLiteral("опустить перо")};
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("{ строка %1 }").arg(i + 2);
    lines << QStringLiteral("вперед 10") << QStringLiteral("вперед 10");
    form_->SetEditorLines(lines);
    QsciScintilla* editor = form_->Editor();
    editor->setFirstVisibleLine(0);
    const int target = static_cast<int>(lines.size()) - 2; // the first "вперед 10", from 0
    const auto onScreen = [editor] {
        return static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    };
    ASSERT_GT(target, editor->firstVisibleLine() + onScreen());
    ChooseSpeed("Action3");
    bool inView = false;
    int markers = 0;
    QObject::connect(form_->FieldView(), &LogoView::PauseBegun, form_.get(), [&] {
        if (form_->StatusText(MainWindow::kCommandPanel) != QStringLiteral("вперед 10") || inView)
            return;
        const int first = editor->firstVisibleLine();
        inView = first <= target && target < first + onScreen();
        markers = editor->markersAtLine(target);
    });
    PressF9();
    EXPECT_TRUE(inView);
    EXPECT_TRUE(markers & (1 << RunWorkflow::kRunningMarker));
    EXPECT_TRUE(markers & (1 << RunWorkflow::kRunningArrowMarker));
    // The marks go when the run ends.
    EXPECT_EQ(editor->markersAtLine(target), 0);
    EXPECT_EQ(editor->markersAtLine(target + 1), 0);
}

} // namespace
} // namespace kvirta
