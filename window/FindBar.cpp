// Find and replace in the program editor.
#include "FindBar.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

namespace kvirta {

namespace {

// The notes are kept as these untranslated pointers, and NoteText tells kReplaced apart by pointer
// identity. noteText_ must therefore hold one of these constants and never a copy of its text.
constexpr const char* kNotFound = QT_TRANSLATE_NOOP("kvirta::FindBar", "Не найдено");
constexpr const char* kWrappedToStart =
    QT_TRANSLATE_NOOP("kvirta::FindBar", "Дошли до конца: поиск продолжен с начала");
constexpr const char* kWrappedToEnd =
    QT_TRANSLATE_NOOP("kvirta::FindBar", "Дошли до начала: поиск продолжен с конца");
constexpr const char* kReplaced = QT_TRANSLATE_NOOP("kvirta::FindBar", "Заменено: %1");

// The selection's ends as the editor's positions.
long SelectionStart(QsciScintilla* editor) {
    return editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}
long SelectionEnd(QsciScintilla* editor) {
    return editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
}

// The text to find as a pattern of the editor's C++ regular expressions that matches it in
// either case: a letter stands for both its forms ("[вВ]"), everything else for itself. The
// editor's plain search folds the case of Latin letters only.
QString AnyCasePattern(const QString& text) {
    // Only these three kinds of character occur in the text, so the pattern matches the text
    // literally except for letter case. For example, "x+1" becomes "[xX]\+1", while "ß" stays as
    // it is because its upper form has two characters.
    QString pattern;
    for (const QChar c : text) {
        const QString lower = QString(c).toLower();
        const QString upper = QString(c).toUpper();
        // Digits and other characters without case give equal lower and upper forms, so they fall
        // to the branches below. A non-letter ASCII character such as "." or "(" is escaped
        // because it has a meaning in the pattern.
        if (lower != upper && lower.size() == 1 && upper.size() == 1)
            pattern += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else if (c.isLetterOrNumber() || c.isSpace() || c.unicode() > 0x7F)
            pattern += c;
        else
            pattern += QLatin1Char('\\') + c;
    }
    return pattern;
}

} // namespace

// The bar is built hidden. Rows 0 to 5 of the grid hold the find field, its buttons, the case box,
// the replace field, its buttons and the note. Column 1 alone stretches, so the fields take the
// extra width.
FindBar::FindBar(QsciScintilla* editor, QWidget* parent) : QFrame(parent), editor_(editor) {
    setObjectName(QStringLiteral("FindBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    findLabel_ = new QLabel(this);
    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName(QStringLiteral("FindEdit"));
    findEdit_->setClearButtonEnabled(true);
    findLabel_->setBuddy(findEdit_);
    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("FindCloseButton"));
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    grid->addWidget(findLabel_, 0, 0);
    grid->addWidget(findEdit_, 0, 1);
    grid->addWidget(closeButton_, 0, 2);

    auto* findButtons = new QHBoxLayout;
    previousButton_ = new QPushButton(this);
    previousButton_->setObjectName(QStringLiteral("FindPreviousButton"));
    nextButton_ = new QPushButton(this);
    nextButton_->setObjectName(QStringLiteral("FindNextButton"));
    caseCheck_ = new QCheckBox(this);
    caseCheck_->setObjectName(QStringLiteral("FindCaseCheck"));
    findButtons->addWidget(previousButton_);
    findButtons->addWidget(nextButton_);
    findButtons->addStretch(1);
    grid->addLayout(findButtons, 1, 1, 1, 2);
    // On a row of its own, so that the bar fits the editor's narrow panel at 800 pixels.
    grid->addWidget(caseCheck_, 2, 1, 1, 2);

    replaceLabel_ = new QLabel(this);
    replaceEdit_ = new QLineEdit(this);
    replaceEdit_->setObjectName(QStringLiteral("ReplaceEdit"));
    replaceEdit_->setClearButtonEnabled(true);
    replaceLabel_->setBuddy(replaceEdit_);
    grid->addWidget(replaceLabel_, 3, 0);
    grid->addWidget(replaceEdit_, 3, 1, 1, 2);
    auto* replaceButtons = new QHBoxLayout;
    replaceButton_ = new QPushButton(this);
    replaceButton_->setObjectName(QStringLiteral("ReplaceButton"));
    replaceAllButton_ = new QPushButton(this);
    replaceAllButton_->setObjectName(QStringLiteral("ReplaceAllButton"));
    replaceButtons->addWidget(replaceButton_);
    replaceButtons->addWidget(replaceAllButton_);
    replaceButtons->addStretch(1);
    grid->addLayout(replaceButtons, 4, 1, 1, 2);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("FindNote"));
    note_->setWordWrap(true);
    note_->setVisible(false);
    grid->addWidget(note_, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // Buttons that take no focus leave it in the fields, where Enter goes on searching.
    for (QWidget* button :
         {static_cast<QWidget*>(previousButton_), static_cast<QWidget*>(nextButton_),
          static_cast<QWidget*>(replaceButton_), static_cast<QWidget*>(replaceAllButton_)})
        button->setFocusPolicy(Qt::TabFocus);
    // Lambdas drop the clicked flag and the bool results of FindPrevious, FindNext and ReplaceAll.
    connect(previousButton_, &QPushButton::clicked, this, [this] { FindPrevious(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(replaceButton_, &QPushButton::clicked, this, &FindBar::ReplaceOne);
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    connect(closeButton_, &QToolButton::clicked, this, &FindBar::Close);
    // Only typing by the user clears the note; setText in Open does not send textEdited.
    connect(findEdit_, &QLineEdit::textEdited, this, [this] { SetNote(QString()); });
    // The filter gives Enter and Esc their meaning in both fields; see eventFilter.
    findEdit_->installEventFilter(this);
    replaceEdit_->installEventFilter(this);

    SetTexts();
    ShowReplace(false);
    setVisible(false);
}

void FindBar::SetTexts() {
    findLabel_->setText(tr("&Найти:"));
    closeButton_->setToolTip(tr("Закрыть (Esc)"));
    closeButton_->setAccessibleName(tr("Закрыть поиск"));
    previousButton_->setText(tr("Назад"));
    previousButton_->setToolTip(tr("Найти выше по тексту (Shift+F3)"));
    nextButton_->setText(tr("Далее"));
    nextButton_->setToolTip(tr("Найти дальше по тексту (F3, Enter)"));
    caseCheck_->setText(tr("Учитывать регистр"));
    caseCheck_->setToolTip(tr("Различать большие и маленькие буквы"));
    replaceLabel_->setText(tr("&Заменить на:"));
    replaceButton_->setText(tr("Заменить"));
    replaceAllButton_->setText(tr("Заменить все"));
    // An existing note is translated again from noteText_ and noteNumber_, so a note such as the
    // replacement count survives a change of language.
    if (noteText_)
        note_->setText(NoteText());
}

QString FindBar::NoteText() const {
    if (!noteText_)
        return {};
    // For example, after three replacements this formats kReplaced with 3; any other note is
    // translated as it stands.
    return noteText_ == kReplaced ? tr(kReplaced).arg(noteNumber_) : tr(noteText_);
}

QString FindBar::Note() const {
    // note_ is hidden whenever the bar is, so a closed bar reports no note.
    return note_->isVisible() ? note_->text() : QString();
}

bool FindBar::ReplaceShown() const {
    // isVisibleTo answers for the replace row even while the bar itself is hidden, and Open relies
    // on that.
    return replaceEdit_->isVisibleTo(this);
}

void FindBar::SetNote(const QString& text) {
    // Callers set noteText_ before a non-empty note. An empty note forgets it, so SetTexts cannot
    // bring a cleared note back.
    if (text.isEmpty())
        noteText_ = nullptr;
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

void FindBar::ShowReplace(bool shown) {
    for (QWidget* part :
         {static_cast<QWidget*>(replaceLabel_), static_cast<QWidget*>(replaceEdit_),
          static_cast<QWidget*>(replaceButton_), static_cast<QWidget*>(replaceAllButton_)})
        part->setVisible(shown);
}

void FindBar::Open(bool replace) {
    // A word selected on one line is what the pupil wants to find.
    const QString selected = editor_->selectedText();
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) &&
        !selected.contains(QLatin1Char('\r')))
        findEdit_->setText(selected);
    // Asking for find alone on a bar already open with its replace row keeps that row; a hidden
    // bar opens without it.
    ShowReplace(replace || (isVisible() && ReplaceShown()));
    SetNote(QString());
    setVisible(true);
    // When there is already a text to find, the caret goes to the replace field, which is the one
    // the user still has to fill.
    if (replace && !findEdit_->text().isEmpty()) {
        replaceEdit_->setFocus();
        replaceEdit_->selectAll();
    } else {
        findEdit_->setFocus();
        findEdit_->selectAll();
    }
}

void FindBar::Close() {
    setVisible(false);
    editor_->setFocus();
}

bool FindBar::FindNext() {
    return Find(true);
}

bool FindBar::FindPrevious() {
    return Find(false);
}

// The editor's search for the bar's text from the position `from`; a match becomes the
// selection.
bool FindBar::Search(bool forward, long from, bool wrap, bool show) {
    int line = 0;
    int index = 0;
    // findFirst takes a line and an index rather than a position, so the position is converted
    // first.
    editor_->lineIndexFromPosition(static_cast<int>(from), &line, &index);
    const QString text = findEdit_->text();
    if (caseCheck_->isChecked())
        return editor_->findFirst(text, false, true, false, wrap, forward, line, index, show);
    return editor_->findFirst(AnyCasePattern(text), true, true, false, wrap, forward, line, index,
                              show, false, true);
}

// A search from the selection's end (forwards) or start (backwards) that goes round the text's
// end, and says so.
bool FindBar::Find(bool forward) {
    const QString text = findEdit_->text();
    if (text.isEmpty()) {
        // An empty text shows the bar with the focus in the find field instead of searching.
        Open(false);
        return false;
    }
    const long from = forward ? SelectionEnd(editor_) : SelectionStart(editor_);
    const bool found = Search(forward, from, true, true);
    if (!found) {
        noteText_ = kNotFound;
        SetNote(NoteText());
        return false;
    }
    const long start = SelectionStart(editor_);
    // Going round shows in where the match starts. Forwards from 10, a match at 3 means the search
    // went round; backwards from 10, a match at 4 means it did not, and one at 50 means it did.
    const bool wrapped = forward ? start < from : start >= from;
    noteText_ = wrapped ? (forward ? kWrappedToStart : kWrappedToEnd) : nullptr;
    SetNote(NoteText());
    return true;
}

void FindBar::ReplaceOne() {
    const QString text = findEdit_->text();
    if (text.isEmpty() || editor_->isReadOnly())
        return;
    const QString selected = editor_->selectedText();
    // The selection counts as a match when it equals the text, ignoring case unless the box is
    // checked.
    const bool match = caseCheck_->isChecked() ? selected == text
                                               : selected.compare(text, Qt::CaseInsensitive) == 0;
    // A selection that is not a match is left alone, and the call below only selects the next
    // match. A first click therefore finds and a second click replaces.
    if (match)
        editor_->replaceSelectedText(replaceEdit_->text());
    Find(true);
}

int FindBar::ReplaceAll() {
    const QString text = findEdit_->text();
    if (text.isEmpty() || editor_->isReadOnly())
        return 0;
    // A read-only editor or an empty text returns 0 and leaves the note unchanged. An empty
    // replacement text deletes each match.
    int count = 0;
    // Grouping every replacement into one undo action lets a single undo restore the whole text.
    editor_->beginUndoAction();
    // From the start to the end without going round, each search after the last replacement:
    // a replacement that holds the text itself is not searched again.
    long from = 0;
    while (Search(true, from, false, false)) {
        editor_->replaceSelectedText(replaceEdit_->text());
        ++count;
        // The next search starts at the caret after the inserted text, not at the match's start.
        from = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    }
    editor_->endUndoAction();
    // With no match, the note says nothing was found, and the count stays at 0.
    noteText_ = count > 0 ? kReplaced : kNotFound;
    noteNumber_ = count;
    SetNote(NoteText());
    return count;
}

// In the fields: Enter finds the next match (in the replace field, replaces), Shift+Enter the
// previous one, Esc closes the bar.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Esc closes only without modifiers; other key combinations go on to the field.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            Close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift searches backwards in either field; it never replaces, even in the replace
            // field.
            if (key->modifiers() & Qt::ShiftModifier)
                FindPrevious();
            else if (watched == replaceEdit_)
                ReplaceOne();
            else
                FindNext();
            // Returning true consumes the key, so the field never receives Enter.
            return true;
        }
    }
    // Every other event goes on to the field as usual.
    return QFrame::eventFilter(watched, event);
}

} // namespace kvirta
