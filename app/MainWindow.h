// The main window: program editor, turtle, compiler messages, status bar, menus and tool bar,
// and the run workflow that compiles the editor's text and runs it on the turtle.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFile.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QToolBar;
class QsciScintilla;

namespace kvirta {

class Settings;
class TCompletionPopup;
class TLogo;
class TLogoView;
class TSynLogoSyn;
class TTemplateExpander;

/// The main window. Owns the turtle, the settings, the highlighter and the template expander
/// for its whole life; every compiler lives for one operation.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    /// Status bar panels.
    enum StatusPanel {
        kCommandCaption = 0,
        kCommandPanel = 1,
        kPositionCaption = 2,
        kPositionPanel = 3
    };
    /// While a run without animation goes on, the status bar and the event queue are served
    /// at most this often.
    static constexpr std::chrono::milliseconds kRunPumpInterval{15};
    /// Editor markers: the line of a fatal diagnostic, the line of the running command.
    static constexpr int kFatalMarker = 1;
    static constexpr int kRunningMarker = 2;

    /// The file dialogs of the window.
    enum class FileDialogKind { Open, SaveAs, Include };
    /// Shows a file dialog that starts at `initialName` and returns the chosen file's full
    /// path, or an empty string when the dialog was cancelled.
    using FileDialogHook = std::function<QString(FileDialogKind kind, const QString& initialName)>;
    /// Shows a message box titled with the application's name and returns the button chosen.
    using MessageHook = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)>;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The file to open when the window is first shown (the command line's first argument),
    /// made absolute against the current folder.
    void SetStartupFile(const QString& fileName);
    /// Replaces the file dialogs (tests give names instead); an empty hook restores them.
    void SetFileDialogHook(FileDialogHook hook) { fileDialogHook_ = std::move(hook); }
    /// Replaces the message boxes (tests answer them); an empty hook restores them.
    void SetMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
    /// The About dialog shown by "О программе...".
    void SetAboutDialog(QDialog* dialog) { aboutDialog_ = dialog; }

    // Parts, for the other modules of the window and for tests.
    TLogoView* LogoView() const { return logoView_; }
    TLogo& Logo() const;
    QsciScintilla* Editor() const { return SynMemo1; }
    QListWidget* MessageList() const { return MessageList_; }
    QString StatusText(StatusPanel panel) const;
    const QString& FileName() const { return FileName_; }
    Settings* IniFile() const { return IniFile_.get(); }

    /// The editor's text as the compiler gets it: the lines, less trailing blanks, joined by
    /// CR LF, in Windows-1251.
    std::string EditorSource() const;
    /// The editor's lines, less trailing blanks (UTF-8 strings).
    QStringList EditorLines() const;
    /// Replaces the editor's text by `lines` as a load does: the undo history is emptied and
    /// the text counts as unmodified.
    void SetEditorLines(const QStringList& lines);
    /// True when the editor's text has changed since it was loaded or saved.
    bool IsModified() const;

    /// Runs every update rule of the actions at once.
    void UpdateActions();

    // Run workflow and turtle actions.
    void RunActionExecute();
    void StopActionExecute();
    void RunActionUpdate();
    void StopActionUpdate();
    void Action4Execute(QAction* sender);
    void Action4Update(QAction* sender);
    void ShowLogoExecute();
    void ShowLogoUpdate();

    // Edit actions on the program editor.
    void EditCut1Execute();
    void EditCopy1Execute();
    void EditPaste1Execute();
    void EditDelete1Execute();
    void EditCut1Update();
    void EditCopy1Update();
    void EditPaste1Update();
    void EditDelete1Update();

    // Program files. The Save operations return whether the program was written.
    void SetFileName(const QString& name);
    void NewActionExecute();
    void FileOpen1Execute();
    void FileOpen1Accept(const QString& fileName);
    bool SaveActionExecute();
    bool FileSaveAs1Execute();
    bool FileSaveAs1Accept(const QString& fileName);
    void IncludeActionExecute();

    // Printing, file association, help and About.
    void PrintSetup1Click();
    void FilePrintSetup1Execute();
    void FilePrintSetup1Accept();
    void FileAssActionExecute();
    void FileAssActionUpdate();
    void HelpContents1Execute();
    void LicenseActionExecute();
    void AboutActionExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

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
    void FormShow();

    // Program files.
    bool MayDiscardChanges();
    bool WriteProgram(const QString& fileName);
    QString ShowFileDialog(FileDialogKind kind, const QString& initialName);
    QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons);

    QAction* MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                        const QString& hint);
    void ConnectActions();

    void CompilerMessage(const std::string& line, int sourceLine);
    void LogoNotify(TLogo& logo);
    void ShowCommand(TLogo& logo, int index);
    int CommandLine(TLogo& logo, int index) const;
    void ShowErrorMessage(const QString& text);
    void ShowFatalMarker(int line);
    void ShowRunningLine(int line);
    void MessageListActivated(QListWidgetItem* item);

    // Actions, named as their object names.
public:
    QAction* RunAction = nullptr;
    QAction* StopAction = nullptr;
    QAction* NewAction = nullptr;
    QAction* FileOpen1 = nullptr;
    QAction* SaveAction = nullptr;
    QAction* FileSaveAs1 = nullptr;
    QAction* IncludeAction = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* FilePrintSetup1 = nullptr;
    QAction* FileAssAction = nullptr;
    QAction* FileExit1 = nullptr;
    QAction* EditUndo1 = nullptr;
    QAction* EditCut1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* EditDelete1 = nullptr;
    QAction* EditSelectAll1 = nullptr;
    QAction* AnimationAction = nullptr;
    QAction* Action3 = nullptr;
    QAction* Action4 = nullptr;
    QAction* Action5 = nullptr;
    QAction* Action6 = nullptr;
    QAction* Action7 = nullptr;
    QAction* ShowLogo = nullptr;
    QAction* HelpContents1 = nullptr;
    QAction* LicenseAction = nullptr;
    QAction* AboutAction = nullptr;
    QAction* WhatsThisAction = nullptr;

private:
    std::vector<QAction*> SpeedActions() const;

    QActionGroup* SpeedGroup = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* RunMenu = nullptr;
    QMenu* AnimationMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* StatusPanels[4] = {};
    QListWidget* MessageList_ = nullptr;
    QFrame* Panel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QsciScintilla* SynMemo1 = nullptr;

    TLogoView* logoView_ = nullptr;
    QString FileName_;
    std::unique_ptr<Settings> IniFile_;
    TSynLogoSyn* Highlighter = nullptr;
    TTemplateExpander* AutoComplete = nullptr;
    TCompletionPopup* Completion = nullptr;
    QPointer<QDialog> aboutDialog_;

    QString startupFile_;
    QString openDialogName_; // the open dialog starts at the last name chosen or given
    FileDialogHook fileDialogHook_;
    MessageHook messageHook_;
    bool asking_ = false;  // the question before closing is up
    QString startupError_; // a start-up failure, shown once the window is up
    bool shown_ = false;
    bool closing_ = false;
    bool compiling_ = false;
    bool updatingActions_ = false;
    bool clipboardHasText_ = false;
    LineEnd lineEnd_ = LineEnd::CrLf;
    TextEncoding encoding_ = TextEncoding::Cp1251;
    int fatalMarkerLine_ = -1;
    int runningMarkerLine_ = -1;

    // Pacing of the status bar during a run without animation.
    bool wasRunning_ = false;
    bool statusPending_ = false;
    int notifiedIndex_ = 0;
    std::chrono::steady_clock::time_point nextPump_{};
};

} // namespace kvirta
