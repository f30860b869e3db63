// Program files of the main window: the title, a new program from the template, open, save,
// save as, include, and the question before unsaved changes are discarded.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "ProgramFile.h"

namespace kvirta {

class MainWindow;

/// The File menu's programs: which file the editor holds, reading and writing it.
class FileWorkflow : public QObject {
    Q_OBJECT

public:
    /// The file dialogs of the window.
    enum class DialogKind { Open, SaveAs, Include, Picture, OpenTarget, SaveTarget };
    /// Shows a file dialog that starts at `initialName` and returns the chosen file's full
    /// path, or an empty string when the dialog was cancelled.
    using DialogHook = std::function<QString(DialogKind kind, const QString& initialName)>;

    explicit FileWorkflow(MainWindow& window);

    /// Path of the current program file (a full path when it comes from a dialog); empty for
    /// an untitled program.
    const QString& FileName() const { return fileName_; }
    /// Names the program and shows the name in the window's title.
    void SetFileName(const QString& name);
    /// The file to open when the window is first shown, made absolute against the current
    /// folder.
    void SetStartupFile(const QString& fileName);
    /// Replaces the file dialogs (tests give names instead); an empty hook restores them.
    void SetDialogHook(DialogHook hook) { dialogHook_ = std::move(hook); }

    /// The line-end style and encoding the program is saved with.
    LineEnd Style() const { return lineEnd_; }
    TextEncoding Encoding() const { return encoding_; }
    /// The program's file as it was last read or written here.
    const FileStamp& DiskStamp() const { return diskStamp_; }
    /// Puts a recovered text into the editor as unsaved changes of the program `fileName`
    /// (empty: untitled), whose file was last seen as `stamp`; the file itself is not touched.
    void Restore(const QString& fileName, const QStringList& lines, LineEnd style,
                 TextEncoding encoding, const FileStamp& stamp);

    /// First show: a new program, then the file named on the command line.
    void OpenAtStart();
    /// A new untitled program from the template, or an empty one when there is no template.
    void New();
    /// The question about unsaved changes, then the open dialog, then the file is read.
    void Open();
    /// Opens a program file. The file is named only once it was read, so a failed read keeps
    /// the previous name and text.
    void OpenFile(const QString& fileName);
    /// Opens a shipped example as a new untitled program with its text: Save asks where to keep
    /// it (proposing its name in the user's documents folder), so the shipped file stays as it
    /// is. The usual question about unsaved changes comes first.
    void OpenExample(const QString& fileName);
    /// The name the save dialog proposes for an untitled program (an example's); empty for none.
    const QString& ProposedName() const { return proposedName_; }
    /// Saves under the program's name, or asks for one. True when the program was written.
    bool Save();
    /// The save dialog, then SaveAsFile. True when the program was written.
    bool SaveAs();
    /// Saves under `fileName`, which the program takes once it was written there.
    bool SaveAsFile(const QString& fileName);
    /// Inserts "#подключить "<full path>"" for a chosen file as a new line below the caret's
    /// line, in place of the selection; the caret stays where it is.
    void Include();

    /// Unsaved changes are saved, discarded or kept, as the user answers. False when the
    /// operation that asked must not go on: the user cancelled, or the save failed or was
    /// cancelled.
    bool MayDiscardChanges();

    /// Offers to reload the program's file when another program changed it and nothing is
    /// unsaved here; done whenever the window becomes active.
    void CheckFileOnDisk();

    /// The file dialog of `kind` (or the dialog hook): the chosen name, or empty when cancelled.
    QString ShowFileDialog(DialogKind kind, const QString& initialName);

private:
    /// False when the file could not be read (the editor keeps its text). A file read is
    /// remembered among the recent files when `remember`.
    bool Load(const QString& fileName, bool remember = true);
    void Remember(const QString& fileName);
    bool WriteProgram(const QString& fileName);

    MainWindow& window_;
    QString fileName_;
    QString startupFile_;
    QString openDialogName_; // the open dialog starts at the last name chosen or given
    QString proposedName_;   // what the save dialog proposes for an untitled program
    DialogHook dialogHook_;
    LineEnd lineEnd_ = LineEnd::CrLf;
    TextEncoding encoding_ = TextEncoding::Cp1251;
    FileStamp diskStamp_; // the program's file as it was last read or written here
    FileStamp offeredStamp_; // the change on disk that reloading was last offered for
    bool asking_ = false; // the offer to reload is up
    bool starting_ = false; // the program and file the window starts with keep the view
};

} // namespace kvirta
