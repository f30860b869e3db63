// The main window: program editor, turtle, compiler messages, status bar, menus and tool bar.
// The run workflow (RunWorkflow) and the program files (FileWorkflow) are its parts.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "CompileProgram.h"
#include "Language.h"
#include "MainActions.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QToolBar;
class QFrame;
class QsciScintilla;

namespace kvirta {

class EditorMenus;
class ExamMode;
class FileWorkflow;
class FindBar;
class ProjectorMode;
class StatusLabel;
class Recovery;
class RunWorkflow;
class Settings;
class SpeedActions;
class TargetWorkflow;
class CompletionPopup;
class TLogo;
class LogoView;
class TSynLogoSyn;
class TemplateExpander;
class ViewWorkflow;

/// The main window. Owns the turtle, the settings, the highlighter and the template expander
/// for its whole life; every compiler lives for one operation.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Status bar panels.
    enum StatusPanel {
        kCommandCaption = 0,
        kCommandPanel = 1,
        kPositionCaption = 2,
        kPositionPanel = 3,
        kStatusPanelCount = 4
    };

    /// Shows a message box titled with the application's name and returns the button chosen.
    using MessageHook = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)>;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The file to open when the window is first shown (the command line's first argument).
    void SetStartupFile(const QString& fileName);
    /// Replaces the message boxes (tests answer them); an empty hook restores them.
    void SetMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
    /// The About dialog shown by "О программе...".
    void SetAboutDialog(QDialog* dialog) { aboutDialog_ = dialog; }

    // Parts, for the window's workflows and for tests.
    QAction* Action(ActionId id) const { return actions_[static_cast<std::size_t>(id)]; }
    RunWorkflow& Running() const { return *running_; }
    FileWorkflow& Files() const { return *files_; }
    ExamMode& Exam() const { return *exam_; }
    SpeedActions& Speeds() const { return *speeds_; }
    ViewWorkflow& View() const { return *view_; }
    FindBar& Finder() const { return *finder_; }
    EditorMenus& Menus() const { return *menus_; }
    TemplateExpander* Templates() const { return templates_; }
    ProjectorMode& Projector() const { return *projector_; }
    Recovery& Recovering() const { return *recovery_; }
    TargetWorkflow& Target() const { return *target_; }
    /// The panel that holds the editor and its caption.
    QFrame* EditorPanel() const { return editorPanel_; }
    LogoView* FieldView() const { return logoView_; }
    TLogo& Logo() const;
    QsciScintilla* Editor() const { return editor_; }
    QListWidget* MessageList() const { return messageList_; }
    /// The splitter between the field and the editor.
    QSplitter* Splitter() const { return splitter_; }
    QToolBar* ToolBar() const { return toolBar_; }
    /// The status bar's note that a run is paused, shown only then.
    QLabel* PausedNote() const;
    Settings* IniFile() const { return settings_.get(); }
    /// The current program file's full path; empty for an untitled program.
    const QString& FileName() const;

    QString StatusText(StatusPanel panel) const;
    void SetStatusText(StatusPanel panel, const QString& text);
    /// The panel's tool tip.
    QString StatusTip(StatusPanel panel) const;
    void SetStatusTip(StatusPanel panel, const QString& text);

    /// The editor's text as the compiler gets it: the lines, less trailing blanks, joined by
    /// CR LF, in Windows-1251.
    std::string EditorSource() const;
    /// EditorSource with the characters Windows-1251 cannot hold kept aside.
    ProgramSource EditorProgram() const;
    /// The editor's lines, less trailing blanks (UTF-8 strings).
    QStringList EditorLines() const;
    /// Replaces the editor's text by `lines` as a load does: the undo history is emptied, the
    /// text counts as unmodified and the fatal diagnostic's marker goes.
    void SetEditorLines(const QStringList& lines);
    /// True when the editor's text has changed since it was loaded or saved.
    bool IsModified() const;
    /// True when the editor has selected text.
    bool HasSelection() const;
    /// True when the editor would take a paste: it is writable and the clipboard holds text.
    bool CanPaste() const;

    /// Runs every update rule of the actions at once.
    void UpdateActions();
    /// True from the close request on, unless the user kept the window open.
    bool IsClosing() const { return closing_; }

    /// Shows an error in a message box (or the message hook).
    void ShowErrorMessage(const QString& text);
    QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons);

    // What the actions do besides running and files.
    void Print();
    void PageSetupPrint();
    /// The print dialog, then the drawing with the program's text and file name.
    void PrintHandout();
    void SwitchFileAssociation();
    void ShowTurtleSwitch();
    void ShowAbout();
    /// Makes `language` the interface's and keeps the choice in the settings.
    void ChooseLanguage(Language language);
    /// Sets the text of the status bar, the menus, the tool bar and the counts to `scale` times
    /// its normal size, and that of the editor and the messages, which are read from afar, to
    /// `readingScale` times (1 and 1: the desktop's own fonts again).
    void SetTextScale(double scale, double readingScale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// On a change of language, sets every text of the window again; on coming back to the
    /// window, looks whether the open file was changed meanwhile.
    void changeEvent(QEvent* event) override;

private:
    // Start-up, in order.
    void CreateSettings();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateLayout();
    void CreateEditor();
    void CreateTurtle();
    void CreateHighlighter();
    void CreateHelp();
    void CreateTemplates();
    void CreateCompletion();
    void ConnectSignals();
    void FirstShow();

    void AddEntries(QWidget* bar, const char* entries);
    void SetActionTexts();
    void SetTexts();
    void ApplyActionRules();
    void UpdateFileAssociation();
    void UpdateEditActions();
    void UpdateTextActions();
    void UpdateNumberMargin();
    void FitStatusPanels();
    void ShowPausedState();
    void FollowPalette();

    std::unique_ptr<Settings> settings_;
    std::array<QAction*, static_cast<std::size_t>(ActionId::Count)> actions_{};
    SpeedActions* speeds_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::array<QLabel*, kStatusPanelCount> statusPanels_{};
    StatusLabel* pausedNote_ = nullptr;
    bool showsPaused_ = false;
    double textScale_ = 1.0;
    QListWidget* messageList_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QFrame* turtlePanel_ = nullptr;
    QFrame* editorPanel_ = nullptr;
    QLabel* editorLabel_ = nullptr;
    QsciScintilla* editor_ = nullptr;
    LogoView* logoView_ = nullptr;
    TSynLogoSyn* highlighter_ = nullptr;
    TemplateExpander* templates_ = nullptr;
    CompletionPopup* completion_ = nullptr;
    RunWorkflow* running_ = nullptr;
    FileWorkflow* files_ = nullptr;
    ExamMode* exam_ = nullptr;
    ViewWorkflow* view_ = nullptr;
    Recovery* recovery_ = nullptr;
    FindBar* finder_ = nullptr;
    EditorMenus* menus_ = nullptr;
    TargetWorkflow* target_ = nullptr;
    ProjectorMode* projector_ = nullptr;
    QPointer<QDialog> aboutDialog_;

    MessageHook messageHook_;
    QString startupError_; // a start-up failure, shown once the window is up
    bool shown_ = false;
    bool closing_ = false;
    bool asking_ = false; // the question before closing is up
    bool updatingActions_ = false;
    bool clipboardHasText_ = false;
};

} // namespace kvirta
