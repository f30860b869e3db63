// Find and replace in the program editor: a bar under the editor that stays open beside the
// text (Ctrl+F, Ctrl+H), with the next and the previous match on F3 and Shift+F3. The search
// is the editor's own.
#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QsciScintilla;

namespace kvirta {

class FindBar : public QFrame {
    Q_OBJECT

public:
    /// A hidden bar for `editor`, placed by the caller under it.
    FindBar(QsciScintilla* editor, QWidget* parent);

    /// Shows the bar (with the replace row when `replace`), the selected word of one line as
    /// the text to find, and puts the keyboard focus into it.
    void Open(bool replace);
    /// Hides the bar; the focus goes back to the editor.
    void Close();

    /// The next match after the selection (the first one again after the end); false, with
    /// "Не найдено" in the bar, when there is none. Without a text to find, opens the bar.
    bool FindNext();
    /// The same upwards, before the selection.
    bool FindPrevious();
    /// Replaces the selection when it is a match, then goes to the next match.
    void ReplaceOne();
    /// Replaces every match in the text as one step of undo; returns how many.
    int ReplaceAll();

    QLineEdit* FindEdit() const { return findEdit_; }
    QLineEdit* ReplaceEdit() const { return replaceEdit_; }
    QCheckBox* CaseCheck() const { return caseCheck_; }
    /// What the bar said last ("Не найдено", "Заменено: 3"); empty for nothing.
    QString Note() const;
    bool ReplaceShown() const;

    /// Sets the texts again in the interface's language.
    void SetTexts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Find(bool forward);
    bool Search(bool forward, long from, bool wrap, bool show);
    void ShowReplace(bool shown);
    void SetNote(const QString& text);
    QString NoteText() const;

    QsciScintilla* editor_;
    QLabel* findLabel_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QCheckBox* caseCheck_ = nullptr;
    QLabel* replaceLabel_ = nullptr;
    QLineEdit* replaceEdit_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
    QLabel* note_ = nullptr;
    // The note's text untranslated, with its number, so that a change of language keeps it.
    const char* noteText_ = nullptr;
    int noteNumber_ = 0;
};

} // namespace kvirta
