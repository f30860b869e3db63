// Program files of the main window.
#include "FileWorkflow.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>

#include <Qsci/qsciscintilla.h>

#include "AppPaths.h"
#include "Cp1251.h"
#include "ExamMode.h"
#include "ExamNotation.h"
#include "LogoKeywords.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "TargetWorkflow.h"
#include "RecentFiles.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "UserTexts.h"
#include "Versions.h"
#include "ViewWorkflow.h"

namespace kvirta {

namespace {

// How long the status bar says that an opened file switched to exam notation.
constexpr int kNotationNoteMs = 10000;

/// Filter of the open and save dialogs: description, bar, pattern.
constexpr const char* kOpenFilter = QT_TRANSLATE_NOOP("kvirta", "Logo file|*.logo");
/// Filters of the dialogs that open and save the target of an exercise.
constexpr const char* kOpenTargetFilter = QT_TRANSLATE_NOOP(
    "kvirta", "Образцы и программы|*.kvtarget;*.logo|Образцы|*.kvtarget|Все файлы (*.*)|*.*");
constexpr const char* kSaveTargetFilter = QT_TRANSLATE_NOOP("kvirta", "Образцы|*.kvtarget");
/// Asked before a text that Windows-1251 cannot hold is saved; %s lists the characters.
constexpr const char* kUnencodable =
    QT_TRANSLATE_NOOP("kvirta", "Эти знаки нельзя сохранить в кодировке Windows-1251: %s.\n\n"
                                "Сохранить программу в кодировке UTF-8?");
/// Said when a file opened holds bytes that are not UTF-8 after a UTF-8 byte-order mark.
constexpr const char* kReplacedBytes = QT_TRANSLATE_NOOP(
    "kvirta", "В файле «%s» после метки UTF-8 есть байты, которые не читаются как UTF-8. "
              "Они показаны знаком «?» и при сохранении будут заменены им.");
/// The same for a UTF-16 or UTF-32 file: %s is the file, then its encoding.
constexpr const char* kReplacedUnits = QT_TRANSLATE_NOOP(
    "kvirta", "В файле «%s» после метки %s есть байты, которые в этой кодировке ничего не "
              "значат. Они показаны знаком «?» и при сохранении будут заменены им.");
/// Said when a file opened looks like UTF-16 text without its byte-order mark: %s is the file,
/// then the likely encoding.
constexpr const char* kUnmarkedWide = QT_TRANSLATE_NOOP(
    "kvirta", "Файл «%s» похож на текст в кодировке %s без метки порядка байтов. Он прочитан "
              "как Windows-1251, и программа в нём обрывается на первом нулевом байте. Откройте "
              "его в другом редакторе и сохраните в UTF-8 или с меткой порядка байтов.");
/// Asked before saving over a file that another program changed since it was read or saved.
constexpr const char* kChangedOnDisk = QT_TRANSLATE_NOOP(
    "kvirta", "Файл «%s» изменён на диске после того, как был открыт или сохранён здесь.\n\n"
              "Сохранить поверх него?");
/// Offered when the open file changes on disk and the window holds no unsaved edits.
constexpr const char* kReloadChanged =
    QT_TRANSLATE_NOOP("kvirta", "Файл «%s» изменён на диске. Загрузить его заново?");
/// At most this many characters are listed in that question.
constexpr int kMaxListedCharacters = 20;

// A filter "description|pattern|description|pattern|..." in the file dialog's form
// "description (patterns);;...". Patterns separated by ";" are separated by spaces, and
// "*.*" becomes "*", which here also matches names without a dot. A description that
// already shows its patterns in parentheses shows the dialog's patterns instead.
QString DialogFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString shown = QLatin1Char('(') + parts[i + 1].trimmed() + QLatin1Char(')');
        if (description.endsWith(shown))
            description = description.chopped(shown.size()).trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

// The program's name as the title shows it: the part after the last "/", "\" or ":", or
// the untitled name.
QString ShownName(const QString& fileName) {
    if (fileName.isEmpty())
        return Tr(texts::kUntitled);
    qsizetype start = 0;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            start = i + 1;
    }
    return fileName.mid(start);
}

// Characters for a message: each with its code, since some of them show nothing.
QString ListedCharacters(const QString& characters) {
    const QList<uint> codes = characters.toUcs4();
    QStringList listed;
    for (qsizetype i = 0; i < codes.size() && i < kMaxListedCharacters; ++i) {
        const char32_t code = codes[i];
        const QString hex = QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        listed << QString::fromUcs4(&code, 1) + QStringLiteral(" (U+") + hex + QLatin1Char(')');
    }
    if (codes.size() > kMaxListedCharacters)
        listed << QStringLiteral("…");
    return listed.join(QStringLiteral(", "));
}

} // namespace

FileWorkflow::FileWorkflow(MainWindow& window) : QObject(&window), window_(window) {}

void FileWorkflow::SetStartupFile(const QString& fileName) {
    startupFile_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
}

// The title names the program; "[*]" shows unsaved changes. A "[*]" in the name itself is
// doubled so that it stays as it is.
void FileWorkflow::SetFileName(const QString& name) {
    fileName_ = name;
    QString title = Title(fileName_);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window_.setWindowTitle(title + QStringLiteral("[*]"));
}

void FileWorkflow::OpenAtStart() {
    // The view starts as the settings left it.
    starting_ = true;
    New();
    // A target file (as a double-click hands it over) becomes the window's target, beside the
    // new program; any other file is the program.
    if (!startupFile_.isEmpty() && TargetWorkflow::IsTargetFile(startupFile_)) {
        window_.Target().OpenFile(startupFile_);
    } else if (!startupFile_.isEmpty()) {
        openDialogName_ = startupFile_;
        OpenFile(startupFile_);
    }
    starting_ = false;
}

// A new untitled program from the template (in exam notation, the exam template), or an
// empty one when there is no template.
void FileWorkflow::New() {
    if (!MayDiscardChanges())
        return;
    // A paused run would wait for ever: it ends.
    if (window_.Running().IsPaused())
        window_.Running().Stop();
    window_.Logo().Programme().Clear();
    window_.Logo().Reset();
    if (!starting_)
        window_.View().ResetView();
    window_.FieldView()->update();
    window_.Running().ClearTraces();

    const QString templatePath = ResolveDataPath(window_.IniFile()->ReadSetting(kTemplate));
    if (window_.Exam().On()) {
        // A task in exam notation, marked as one.
        encoding_ = TextEncoding::Cp1251;
        window_.SetEditorLines(ExamMode::TemplateLines());
        QsciScintilla* editor = window_.Editor();
        editor->setCursorPosition(editor->lines() - 1, 0);
    } else if (!templatePath.isEmpty() && QFileInfo::exists(templatePath)) {
        try {
            const ProgramText text = ReadProgramFile(templatePath);
            lineEnd_ = text.Style;
            encoding_ = text.Encoding;
            window_.SetEditorLines(text.Lines);
            QsciScintilla* editor = window_.Editor();
            editor->setCursorPosition(editor->lines() - 1, 0);
        } catch (const UserError& error) {
            encoding_ = TextEncoding::Cp1251;
            window_.SetEditorLines({});
            window_.ShowErrorMessage(error.Text());
        }
    } else {
        // Emptying the editor keeps the line-end style of the last read.
        encoding_ = TextEncoding::Cp1251;
        window_.SetEditorLines({});
    }
    SetFileName(QString());
    diskStamp_ = FileStamp();
    proposedName_.clear();
}

// A recovered text: a save asks before it writes over a file that changed since it was last
// seen by the window that lost the text.
void FileWorkflow::Restore(const QString& fileName, const QStringList& lines, LineEnd style,
                           TextEncoding encoding, const FileStamp& stamp) {
    if (window_.Running().IsPaused())
        window_.Running().Stop();
    window_.Logo().Reset();
    window_.FieldView()->update();
    window_.Running().ClearTraces();
    lineEnd_ = style;
    encoding_ = encoding;
    // The text comes in as an edit of an empty editor, so that it counts as unsaved.
    window_.SetEditorLines({});
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    QsciScintilla* editor = window_.Editor();
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                          static_cast<unsigned long>(text.size()), text.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
    SetFileName(fileName);
    diskStamp_ = stamp;
}

// Unsaved changes are settled before the open dialog, which starts at the last name chosen
// or given on the command line.
void FileWorkflow::Open() {
    if (!MayDiscardChanges())
        return;
    const QString name = ShowFileDialog(DialogKind::Open, openDialogName_);
    if (name.isEmpty())
        return;
    openDialogName_ = name;
    // A target file chosen here is opened as the target, beside the program being written.
    if (TargetWorkflow::IsTargetFile(name)) {
        window_.Target().OpenFile(name);
        return;
    }
    Load(name);
}

void FileWorkflow::OpenFile(const QString& fileName) {
    if (!MayDiscardChanges())
        return;
    Load(fileName);
}

void FileWorkflow::OpenExample(const QString& fileName) {
    if (!MayDiscardChanges())
        return;
    if (!Load(fileName, false))
        return;
    SetFileName(QString());
    diskStamp_ = FileStamp();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    proposedName_ = QDir(folder).filePath(QFileInfo(fileName).fileName());
}

// The settings keep the file among the recent ones; a settings file that cannot be written
// was told about already.
void FileWorkflow::Remember(const QString& fileName) {
    if (Settings* settings = window_.IniFile()) {
        try {
            AddRecentFile(*settings, fileName);
        } catch (const UserError&) {
        }
    }
}

// Reads a program file into the editor, after the run in progress was stopped. The file is
// named only once it was read, so a failed read keeps the previous name and text.
bool FileWorkflow::Load(const QString& fileName, bool remember) {
    window_.Running().Stop();
    window_.Logo().Reset();
    if (!starting_)
        window_.View().ResetView();
    window_.FieldView()->update();
    window_.Running().ClearTraces();
    const FileStamp stamp = StampOf(FileSystemName(fileName));
    bool replaced = false;
    const char* likely = nullptr;
    try {
        const ProgramText text = ReadProgramFile(fileName);
        likely = text.LikelyEncoding;
        lineEnd_ = text.Style;
        encoding_ = text.Encoding;
        replaced = text.Replaced;
        window_.SetEditorLines(text.Lines);
        // A file that says it is written in exam notation is read in it; no other file
        // switches the notation.
        if (DeclaresExamNotationUtf8(text.Lines.join(QLatin1Char('\n')).toStdString()) &&
            !window_.Exam().On()) {
            window_.Exam().SetOn(true);
            window_.statusBar()->showMessage(
                tr("Файл помечен как запись задач ЕГЭ: она включена."), kNotationNoteMs);
        }
    } catch (const UserError& error) {
        window_.ShowErrorMessage(error.Text());
        return false;
    }
    SetFileName(fileName);
    diskStamp_ = stamp;
    proposedName_.clear();
    if (remember)
        Remember(fileName);
    if (likely != nullptr)
        window_.ShowMessage(QMessageBox::Warning,
                            Message(kUnmarkedWide, ShownName(fileName), QLatin1String(likely)),
                            QMessageBox::Ok);
    if (!replaced)
        return true;
    const bool utf8 = encoding_ == TextEncoding::Utf8 || encoding_ == TextEncoding::Utf8Bom;
    const bool utf16 = encoding_ == TextEncoding::Utf16Le || encoding_ == TextEncoding::Utf16Be;
    window_.ShowMessage(QMessageBox::Warning,
                        utf8 ? Message(kReplacedBytes, ShownName(fileName))
                             : Message(kReplacedUnits, ShownName(fileName),
                                       utf16 ? QStringLiteral("UTF-16")
                                             : QStringLiteral("UTF-32")),
                        QMessageBox::Ok);
    return true;
}

// The open file was changed by another program: with no unsaved edits here, reloading it is
// offered (once for each change).
void FileWorkflow::CheckFileOnDisk() {
    if (fileName_.isEmpty() || asking_ || window_.IsModified() || !window_.Logo().Stopped())
        return;
    // The stamp of the file as read stays until the text and the disk agree again (a reload,
    // a save): a refused reload leaves the next save asking. Each change is offered once.
    const FileStamp stamp = StampOf(FileSystemName(fileName_));
    if (!stamp.Regular || stamp == diskStamp_ || stamp == offeredStamp_)
        return;
    offeredStamp_ = stamp;
    asking_ = true;
    const QMessageBox::StandardButton answer = window_.ShowMessage(
        QMessageBox::Question, Message(kReloadChanged, ShownName(fileName_)),
        QMessageBox::Yes | QMessageBox::No);
    asking_ = false;
    if (answer == QMessageBox::Yes)
        OpenFile(fileName_);
}

bool FileWorkflow::Save() {
    if (fileName_.isEmpty())
        return SaveAs();
    return WriteProgram(fileName_);
}

bool FileWorkflow::SaveAs() {
    const QString name =
        ShowFileDialog(DialogKind::SaveAs, fileName_.isEmpty() ? proposedName_ : fileName_);
    if (name.isEmpty())
        return false;
    return SaveAsFile(name);
}

// The program takes the new name only once it was written there: after a failed write the
// name, like the file on disk, is still the previous one.
bool FileWorkflow::SaveAsFile(const QString& fileName) {
    if (!WriteProgram(fileName))
        return false;
    SetFileName(fileName);
    proposedName_.clear();
    Remember(fileName);
    return true;
}

// Inserts "#подключить "<full path>"" as a new line below the caret's line, in place of the
// selection; the caret stays where it is.
void FileWorkflow::Include() {
    const QString name = ShowFileDialog(DialogKind::Include, QString());
    if (name.isEmpty())
        return;
    // A name the directive cannot carry would be reported as not found: say why instead.
    if (const QString refusal = IncludeRefusal(QFileInfo(name).absoluteFilePath());
        !refusal.isEmpty()) {
        window_.ShowMessage(QMessageBox::Warning, refusal, QMessageBox::Ok);
        return;
    }
    const QString directive = QString::fromStdString(Cp1251ToUtf8(IncludeDirectiveText())) +
                              QStringLiteral(" \"") + QFileInfo(name).absoluteFilePath() +
                              QLatin1Char('"');

    QsciScintilla* editor = window_.Editor();
    editor->beginUndoAction();
    if (editor->hasSelectedText())
        editor->removeSelectedText();
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long virtualSpace =
        editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);

    QString inserted;
    long position = 0;
    if (editor->length() == 0) {
        // An empty editor gets the directive as its only line.
        inserted = directive;
    } else {
        const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                  static_cast<unsigned long>(caret));
        position = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                           static_cast<unsigned long>(line));
        inserted = QLatin1Char('\n') + directive;
    }
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(position),
                            inserted.toUtf8().constData());

    editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                            static_cast<unsigned long>(caret));
    editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL,
                            virtualSpace);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL,
                            virtualSpace);
    editor->endUndoAction();
}

// Unsaved changes are saved, discarded or kept, as the user answers. False when the
// operation that asked must not go on: the user cancelled, or the save failed or was
// cancelled.
bool FileWorkflow::MayDiscardChanges() {
    if (!window_.IsModified())
        return true;
    const QMessageBox::StandardButton answer =
        window_.ShowMessage(QMessageBox::Question, Message(texts::kSaveChanges, ShownName(fileName_)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Save:
        return Save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// Writes the editor's lines with the line-end style of the last read and the program's
// encoding. A text that Windows-1251 cannot hold is written as UTF-8 if the user agrees,
// otherwise not at all. On success the text counts as unmodified.
bool FileWorkflow::WriteProgram(const QString& fileName) {
    if (fileName == fileName_) {
        const FileStamp stamp = StampOf(FileSystemName(fileName));
        if (stamp.Regular && stamp != diskStamp_) {
            const QMessageBox::StandardButton answer = window_.ShowMessage(
                QMessageBox::Warning, Message(kChangedOnDisk, ShownName(fileName)),
                QMessageBox::Save | QMessageBox::Cancel);
            if (answer != QMessageBox::Save)
                return false;
        }
    }
    if (window_.Exam().On()) {
        // A program of exam notation says so on its first line, so that it opens in it.
        const std::string text = window_.EditorLines().join(QLatin1Char('\n')).toStdString();
        if (!DeclaresExamNotationUtf8(text))
            window_.Editor()->insertAt(
                QString::fromUtf8(kExamNotationMarkerUtf8.data(),
                                  static_cast<qsizetype>(kExamNotationMarkerUtf8.size())) +
                    QLatin1Char('\n'),
                0, 0);
    }
    const QStringList lines = window_.EditorLines();
    TextEncoding encoding = encoding_;
    if (encoding == TextEncoding::Cp1251) {
        const QString lost = UnencodableCharacters(lines);
        if (!lost.isEmpty()) {
            const QMessageBox::StandardButton answer =
                window_.ShowMessage(QMessageBox::Warning, Message(kUnencodable, ListedCharacters(lost)),
                            QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return false;
            encoding = TextEncoding::Utf8;
        }
    }
    try {
        WriteProgramFile(fileName, lines, lineEnd_, encoding);
    } catch (const UserError& error) {
        window_.ShowErrorMessage(error.Text());
        return false;
    }
    encoding_ = encoding;
    diskStamp_ = StampOf(FileSystemName(fileName));
    window_.Editor()->setModified(false);
    return true;
}

// The file dialogs, or the hook that stands in for them.
QString FileWorkflow::ShowFileDialog(DialogKind kind, const QString& initialName) {
    if (dialogHook_)
        return dialogHook_(kind, initialName);

    QFileDialog dialog(&window_);
    // A name that does not exist yet may be given in each of them.
    dialog.setFileMode(QFileDialog::AnyFile);
    switch (kind) {
    case DialogKind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(DialogFilter(Tr(kOpenFilter)));
        break;
    case DialogKind::SaveAs:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(DialogFilter(Tr(kOpenFilter)));
        dialog.setDefaultSuffix(QStringLiteral("logo"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case DialogKind::Include:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(DialogFilter(Tr(texts::kIncludeFilter)));
        break;
    case DialogKind::Picture:
        dialog.setWindowTitle(tr("Сохранить рисунок"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)"),
                               QStringLiteral("PDF (*.pdf)")});
        dialog.setDefaultSuffix(QStringLiteral("png"));
        break;
    case DialogKind::OpenTarget:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(DialogFilter(Tr(kOpenTargetFilter)));
        break;
    case DialogKind::SaveTarget:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(DialogFilter(Tr(kSaveTargetFilter)));
        dialog.setDefaultSuffix(QStringLiteral("kvtarget"));
        break;
    }
    if (!initialName.isEmpty()) {
        const QFileInfo initial(initialName);
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace kvirta
