// Abbreviation templates in the program editor.
#include "TemplateExpander.h"

#include <algorithm>

#include <Qsci/qsciscintilla.h>

#include "Cp1251.h"

namespace kvirta {
namespace {

// Maps the editor's end-of-line mode to the break string that ExpandTemplateBody puts between the
// lines of a template body, so inserted lines match the document's own breaks; any other mode gets
// LF.
std::string_view EditorLineBreak(const QsciScintilla* editor) {
    switch (editor->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE)) {
    case QsciScintillaBase::SC_EOL_CRLF:
        return "\r\n";
    case QsciScintillaBase::SC_EOL_CR:
        return "\r";
    default:
        return "\n";
    }
}

// Scintilla positions count bytes in the document's own encoding, so a Windows-1251 text goes
// through UTF-8 to UTF-8 bytes for a UTF-8 editor and to Latin-1 bytes otherwise. Byte lengths
// taken from this result can then be added to editor positions.
QByteArray EditorBytes(const QsciScintilla* editor, const std::string& cp1251) {
    const QString text = QString::fromStdString(Cp1251ToUtf8(cp1251));
    return editor->isUtf8() ? text.toUtf8() : text.toLatin1();
}

} // namespace

// The editor is the Qt parent, so deleting the editor deletes the expander.
TemplateExpander::TemplateExpander(QsciScintilla* editor) : QObject(editor), editor_(editor) {}

bool TemplateExpander::LoadFromFile(const QString& path) {
    return templates_.LoadFromFile(path.toStdString());
}

void TemplateExpander::LoadFromText(const QString& text) {
    // The template list works on Windows-1251 text, so the UTF-8 text is converted before parsing.
    templates_.LoadFromText(Utf8ToCp1251(text.toStdString()));
}

bool TemplateExpander::Execute() {
    const long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long mainSelection = editor_->SendScintilla(QsciScintillaBase::SCI_GETMAINSELECTION);
    // A caret in virtual space has blanks before it rather than the end of a word, so there is
    // nothing to expand.
    if (editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE,
                               static_cast<unsigned long>(mainSelection)) > 0)
        return false; // the caret stands beyond the end of its line
    const long line = editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                             static_cast<unsigned long>(caret));
    const long lineStart = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                  static_cast<unsigned long>(line));
    const long lineEnd = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                                static_cast<unsigned long>(line));
    // One Windows-1251 byte per character, so columns count the editor's characters.
    const std::string text = Utf8ToCp1251(
        editor_->text(static_cast<int>(lineStart), static_cast<int>(lineEnd)).toStdString());
    // The caret column counts characters, not bytes. For "  пр" before the caret, the UTF-8 text
    // is 6 bytes but the Windows-1251 text is 4, so the column is 4.
    const std::size_t column =
        Utf8ToCp1251(
            editor_->text(static_cast<int>(lineStart), static_cast<int>(caret)).toStdString())
            .size();

    // Expand gets the whole line, the caret column and the line break. On success it reports the
    // word's bounds, the body text and the caret's index in that body, all in Windows-1251
    // characters.
    const auto expansion = templates_.Expand(text, column, EditorLineBreak(editor_));
    if (!expansion)
        return false;
    const long wordLength = static_cast<long>(expansion->WordEnd - expansion->WordStart);
    // Moving back by characters rather than bytes matters in a UTF-8 document. With the word "пп"
    // and the caret at byte 10, wordStart is 6, not 8.
    const long wordStart = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE,
                                                  static_cast<unsigned long>(caret), -wordLength);
    const QByteArray body = EditorBytes(editor_, expansion->Text);
    // The caret mark is a character index into the Windows-1251 body, so the body up to it is
    // converted to get the byte distance from wordStart.
    const long caretOffset =
        EditorBytes(editor_, expansion->Text.substr(0, expansion->Caret)).size();

    // The replacement and the caret move are grouped so that one undo restores the typed word.
    editor_->beginUndoAction();
    editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                           static_cast<unsigned long>(wordStart), caret);
    editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                           static_cast<unsigned long>(body.size()), body.constData());
    editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                           static_cast<unsigned long>(wordStart + caretOffset));
    editor_->endUndoAction();
    return true;
}

bool TemplateExpander::Insert(std::size_t index) {
    if (index >= templates_.Templates().size() || editor_->isReadOnly())
        return false;
    editor_->beginUndoAction();
    // Removing the selection inside the undo group means one undo restores both the selection's
    // text and the state before the insertion. The caret is read only after the removal.
    if (editor_->hasSelectedText())
        editor_->removeSelectedText();
    const long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                             static_cast<unsigned long>(caret));
    const long lineStart = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                  static_cast<unsigned long>(line));
    // Blanks the caret stands beyond its line's end become real ones, as typing there does.
    const long mainSelection = editor_->SendScintilla(QsciScintillaBase::SCI_GETMAINSELECTION);
    const long virtualSpace =
        editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE,
                               static_cast<unsigned long>(mainSelection));
    // The column includes the virtual blanks, so the body's later lines line up under where the
    // caret visually stands. On line "ab" with 3 virtual blanks, the column is 5 and the text
    // starts with 3 spaces.
    const std::size_t column =
        Utf8ToCp1251(
            editor_->text(static_cast<int>(lineStart), static_cast<int>(caret)).toStdString())
            .size() +
        static_cast<std::size_t>(std::max(0L, virtualSpace));
    // ExpandTemplateBody fills this with the caret's index within the expanded body.
    std::size_t caretOffset = 0;
    const std::string text =
        std::string(static_cast<std::size_t>(std::max(0L, virtualSpace)), ' ') +
        ExpandTemplateBody(templates_.Templates()[index].Body, column, EditorLineBreak(editor_),
                           caretOffset);
    // The caret index is shifted past the prepended spaces so that it still points into the body.
    caretOffset += static_cast<std::size_t>(std::max(0L, virtualSpace));
    const QByteArray body = EditorBytes(editor_, text);
    const long caretBytes = EditorBytes(editor_, text.substr(0, caretOffset)).size();
    editor_->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(caret),
                           body.constData());
    editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                           static_cast<unsigned long>(caret + caretBytes));
    editor_->endUndoAction();
    return true;
}

} // namespace kvirta
