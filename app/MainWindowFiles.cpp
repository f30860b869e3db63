// Program files of the main window: the title, a new program from the template, open, save,
// save as, include, and the question before unsaved changes are discarded.
#include "MainWindow.h"

#include <QFileDialog>
#include <QFileInfo>

#include <Qsci/qsciscintilla.h>

#include "AppPaths.h"
#include "Cp1251.h"
#include "LogoKeywords.h"
#include "LogoView.h"
#include "Settings.h"
#include "UserTexts.h"
#include "Versions.h"

namespace kvirta {

namespace {

/// Filter of the open and save dialogs: description, bar, pattern.
constexpr const char* kOpenFilter = "Logo file|*.logo";
/// Asked before a text that Windows-1251 cannot hold is saved; %s lists the characters.
constexpr const char* kUnencodable =
    QT_TRANSLATE_NOOP("kvirta", "Эти знаки нельзя сохранить в кодировке Windows-1251: %s.\n\n"
                                "Сохранить программу в кодировке UTF-8?");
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

void TForm1::SetStartupFile(const QString& fileName) {
    startupFile_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
}

// The title names the program; "[*]" shows unsaved changes. A "[*]" in the name itself is
// doubled so that it stays as it is.
void TForm1::SetFileName(const QString& name) {
    FileName_ = name;
    QString title = Title(FileName_);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title + QStringLiteral("[*]"));
}

// A new untitled program from the template, or an empty one when there is no template.
void TForm1::NewActionExecute() {
    if (!MayDiscardChanges())
        return;
    Logo().Programme().Clear();
    Logo().Reset();
    logoView_->update();

    const QString templatePath = ResolveDataPath(IniFile_->ReadSetting(kTemplate));
    if (!templatePath.isEmpty() && QFileInfo::exists(templatePath)) {
        try {
            const ProgramText text = ReadProgramFile(templatePath);
            lineEnd_ = text.Style;
            encoding_ = text.Encoding;
            SetEditorLines(text.Lines);
            const int last = SynMemo1->lines() - 1;
            SynMemo1->setCursorPosition(last, 0);
        } catch (const UserError& error) {
            encoding_ = TextEncoding::Cp1251;
            SetEditorLines({});
            ShowErrorMessage(error.Text());
        }
    } else {
        // Emptying the editor keeps the line-end style of the last read.
        encoding_ = TextEncoding::Cp1251;
        SetEditorLines({});
    }
    SetFileName(QString());
}

// The open dialog starts at the last name chosen or given on the command line.
void TForm1::FileOpen1Execute() {
    const QString name = ShowFileDialog(FileDialogKind::Open, openDialogName_);
    if (name.isEmpty())
        return;
    openDialogName_ = name;
    FileOpen1Accept(name);
}

// Opens a program file (from the open dialog or the command line). The file is named only
// once it was read, so a failed read keeps the previous name and text.
void TForm1::FileOpen1Accept(const QString& fileName) {
    if (!MayDiscardChanges())
        return;
    Logo().Stop();
    Logo().Reset();
    logoView_->update();
    try {
        const ProgramText text = ReadProgramFile(fileName);
        lineEnd_ = text.Style;
        encoding_ = text.Encoding;
        SetEditorLines(text.Lines);
    } catch (const UserError& error) {
        ShowErrorMessage(error.Text());
        return;
    }
    SetFileName(fileName);
}

bool TForm1::SaveActionExecute() {
    if (FileName_.isEmpty())
        return FileSaveAs1Execute();
    return WriteProgram(FileName_);
}

bool TForm1::FileSaveAs1Execute() {
    const QString name = ShowFileDialog(FileDialogKind::SaveAs, FileName_);
    if (name.isEmpty())
        return false;
    return FileSaveAs1Accept(name);
}

// The program takes the new name only once it was written there: after a failed write the
// name, like the file on disk, is still the previous one.
bool TForm1::FileSaveAs1Accept(const QString& fileName) {
    if (!WriteProgram(fileName))
        return false;
    SetFileName(fileName);
    return true;
}

// Inserts "#подключить "<full path>"" as a new line below the caret's line, in place of the
// selection; the caret stays where it is.
void TForm1::IncludeActionExecute() {
    const QString name = ShowFileDialog(FileDialogKind::Include, QString());
    if (name.isEmpty())
        return;
    const QString directive = QString::fromStdString(Cp1251ToUtf8(IncludeDirectiveText())) +
                              QStringLiteral(" \"") + QFileInfo(name).absoluteFilePath() +
                              QLatin1Char('"');

    SynMemo1->beginUndoAction();
    if (SynMemo1->hasSelectedText())
        SynMemo1->removeSelectedText();
    const long caret = SynMemo1->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long virtualSpace =
        SynMemo1->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);

    QString inserted;
    long position = 0;
    if (SynMemo1->length() == 0) {
        // An empty editor gets the directive as its only line.
        inserted = directive;
    } else {
        const long line = SynMemo1->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                  static_cast<unsigned long>(caret));
        position = SynMemo1->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                           static_cast<unsigned long>(line));
        inserted = QLatin1Char('\n') + directive;
    }
    SynMemo1->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(position),
                            inserted.toUtf8().constData());

    SynMemo1->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                            static_cast<unsigned long>(caret));
    SynMemo1->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL,
                            virtualSpace);
    SynMemo1->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL,
                            virtualSpace);
    SynMemo1->endUndoAction();
}

// Unsaved changes are saved, discarded or kept, as the user answers. False when the
// operation that asked must not go on: the user cancelled, or the save failed or was
// cancelled.
bool TForm1::MayDiscardChanges() {
    if (!IsModified())
        return true;
    const QMessageBox::StandardButton answer =
        ShowMessage(QMessageBox::Question, Message(texts::kSaveChanges, ShownName(FileName_)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Save:
        return SaveActionExecute();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// Writes the editor's lines with the line-end style of the last read and the program's
// encoding. A text that Windows-1251 cannot hold is written as UTF-8 if the user agrees,
// otherwise not at all. On success the text counts as unmodified.
bool TForm1::WriteProgram(const QString& fileName) {
    const QStringList lines = EditorLines();
    TextEncoding encoding = encoding_;
    if (encoding == TextEncoding::Cp1251) {
        const QString lost = UnencodableCharacters(lines);
        if (!lost.isEmpty()) {
            const QMessageBox::StandardButton answer =
                ShowMessage(QMessageBox::Warning, Message(kUnencodable, ListedCharacters(lost)),
                            QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return false;
            encoding = TextEncoding::Utf8;
        }
    }
    try {
        WriteProgramFile(fileName, lines, lineEnd_, encoding);
    } catch (const UserError& error) {
        ShowErrorMessage(error.Text());
        return false;
    }
    encoding_ = encoding;
    SynMemo1->setModified(false);
    return true;
}

// The file dialogs, or the hook that stands in for them.
QString TForm1::ShowFileDialog(FileDialogKind kind, const QString& initialName) {
    if (fileDialogHook_)
        return fileDialogHook_(kind, initialName);

    QFileDialog dialog(this);
    // A name that does not exist yet may be given in each of them.
    dialog.setFileMode(QFileDialog::AnyFile);
    switch (kind) {
    case FileDialogKind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(DialogFilter(QString::fromUtf8(kOpenFilter)));
        break;
    case FileDialogKind::SaveAs:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(DialogFilter(QString::fromUtf8(kOpenFilter)));
        dialog.setDefaultSuffix(QStringLiteral("logo"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case FileDialogKind::Include:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(DialogFilter(Tr(texts::kIncludeFilter)));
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
