// The completion list of the program editor.
#include "CompletionPopup.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "Cp1251.h"
#include "ReadableColour.h"

namespace kvirta {
namespace {

// Draws an entry's display text with its markup: colours, bold, and two columns, the first
// as wide as "подпрограмма " in the list's font.
class DisplayTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row gets the same fixed size, which suits setUniformItemSizes and matches the
    // kItemHeight that PlaceUnderCaret multiplies by kVisibleLines to size the list.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(CompletionPopup::kWidth, CompletionPopup::kItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The style paints only the row's background, selection and focus frame; the text is
        // cleared so that the markup runs below are the only text drawn.
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        const QFont normal = option.font;
        QFont bold = normal;
        bold.setBold(true);
        const int left = option.rect.left() + 2;
        // Runs of a later column start at least this far from the left, so second columns line up
        // across rows; when the first column's text is wider, std::max lets the next run follow it
        // directly.
        const int columnWidth = QFontMetrics(normal).horizontalAdvance(
            QString::fromUtf8(kCompletionFirstColumnTextUtf8.data(),
                              static_cast<qsizetype>(kCompletionFirstColumnTextUtf8.size())));

        // The clip keeps long runs inside their own row, and save/restore returns font, pen and
        // clip to the painter for the next item.
        painter->save();
        painter->setClipRect(option.rect);
        int x = left;
        // The display text is UTF-8, as Refilter stores it; ParseDisplayMarkup splits it into runs
        // that carry column, bold flag and colour name.
        for (const DisplayRun& run : ParseDisplayMarkup(index.data().toString().toStdString())) {
            if (run.Column > 0)
                x = std::max(x, left + columnWidth);
            const QFont& font = run.Bold ? bold : normal;
            const QString text = QString::fromStdString(run.Text);
            painter->setFont(font);
            // A selected row draws every run in the highlighted-text colour, so markup colours
            // never sit on the selection background.
            painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                     : DisplayTextColor(run.Color, option.palette));
            // The box runs from x to the row's right edge; std::max keeps its width at zero once x
            // has passed that edge, e.g. right 511 and x 600 give width 0.
            const QRect box(x, option.rect.top(), std::max(0, option.rect.right() - x + 1),
                            option.rect.height());
            painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
            // x advances by the run's width in its own font, so a bold run pushes the next run
            // further right.
            x += QFontMetrics(font).horizontalAdvance(text);
        }
        painter->restore();
    }
};

// SCI_REPLACETARGET takes a byte count, so the text is encoded the way the editor stores it: UTF-8
// for a UTF-8 editor, Latin-1 otherwise.
QByteArray EditorBytes(const QsciScintilla* editor, const QString& text) {
    return editor->isUtf8() ? text.toUtf8() : text.toLatin1();
}

} // namespace

// Only the four names below get fixed colours; any other name, the empty one included, keeps the
// palette's text colour.
QColor DisplayTextColor(std::string_view name, const QPalette& palette) {
    QColor colour = palette.color(QPalette::Text);
    if (name == "clNavy")
        colour = QColor(0, 0, 128);
    else if (name == "clTeal")
        colour = QColor(0, 128, 128);
    else if (name == "clGreen")
        colour = QColor(0, 128, 0);
    else if (name == "clGray")
        colour = QColor(128, 128, 128);
    // A colour that would not read on the list's background (navy on a dark theme's) gives way
    // to the palette's text.
    return ReadableOn(colour, palette.color(QPalette::Base), palette.color(QPalette::Text));
}

// The list is a child of the editor but shows as a popup window; the model belongs to this object,
// and this object belongs to the editor.
CompletionPopup::CompletionPopup(QsciScintilla* editor)
    : QObject(editor), editor_(editor), view_(new QListView(editor)),
      model_(new QStandardItemModel(this)) {
    view_->setWindowFlags(Qt::Popup);
    view_->setModel(model_);
    view_->setItemDelegate(new DisplayTextDelegate(view_));
    view_->setUniformItemSizes(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Typing goes on in the editor: the list takes only the keys it handles.
    view_->setFocusPolicy(Qt::NoFocus);
    // Focus requests on the list go to the editor, and the event filter below sees the list's key
    // presses before the list does.
    view_->setFocusProxy(editor_);
    view_->installEventFilter(this);
    // A click selects the row and completes with it at once.
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        view_->setCurrentIndex(index);
        CompleteWithSelected();
    });
}

CompletionPopup::~CompletionPopup() = default;

long CompletionPopup::CaretPosition() const {
    return editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

long CompletionPopup::CaretLine() const {
    return editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                  static_cast<unsigned long>(CaretPosition()));
}

// Stepping back by SCI_POSITIONRELATIVE counts characters, not bytes, so a word of two Cyrillic
// letters in a UTF-8 editor gives length 2 but starts four bytes before the caret.
std::string CompletionPopup::TypedWordCp1251(long* start) const {
    const long caret = CaretPosition();
    const long lineStart = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                  static_cast<unsigned long>(CaretLine()));
    // One Windows-1251 byte per character, so lengths count the editor's characters.
    const std::string before = Utf8ToCp1251(
        editor_->text(static_cast<int>(lineStart), static_cast<int>(caret)).toStdString());
    const std::size_t wordStart = TypedWordStart(before);
    if (start) {
        const long length = static_cast<long>(before.size() - wordStart);
        *start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE,
                                        static_cast<unsigned long>(caret), -length);
    }
    return before.substr(wordStart);
}

QString CompletionPopup::TypedWord() const {
    return QString::fromStdString(Cp1251ToUtf8(TypedWordCp1251()));
}

QStringList CompletionPopup::ShownInsertTexts() const {
    QStringList texts;
    // Close does not clear shown_, so the open check keeps a stale list from being returned.
    if (!IsOpen())
        return texts;
    for (std::size_t i : shown_)
        texts << QString::fromStdString(Cp1251ToUtf8(list_.Entries()[i].Insert));
    return texts;
}

bool CompletionPopup::IsOpen() const {
    return view_->isVisible();
}

// AboutToOpen comes first so its handler fills list_ before Refilter matches; a failed Refilter
// has already closed and reset line_.
bool CompletionPopup::Open() {
    emit AboutToOpen();
    line_ = CaretLine();
    if (!Refilter())
        return false;
    PlaceUnderCaret();
    view_->show();
    // Placement and show come before scrolling, so the view can bring the kept selection into
    // sight.
    view_->scrollTo(view_->currentIndex());
    return true;
}

void CompletionPopup::Close() {
    view_->hide();
    line_ = -1;
}

// The entry under the current row is remembered before model_->clear() drops the selection; e.g.
// shown_ {3,7,9} with row 1 keeps entry 7, and a new shown_ {5,7} selects row 1. Without a match
// row 0 is selected.
bool CompletionPopup::Refilter() {
    const int oldRow = view_->currentIndex().row();
    const std::size_t selected = oldRow >= 0 && static_cast<std::size_t>(oldRow) < shown_.size()
                                     ? shown_[oldRow]
                                     : std::size_t(-1);
    shown_ = list_.Matching(TypedWordCp1251());
    model_->clear();
    if (shown_.empty()) {
        Close();
        return false;
    }
    int row = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const CompletionEntry& entry = list_.Entries()[shown_[i]];
        auto* item = new QStandardItem(QString::fromStdString(Cp1251ToUtf8(entry.Display)));
        item->setEditable(false);
        model_->appendRow(item);
        if (shown_[i] == selected)
            row = static_cast<int>(i);
    }
    view_->setCurrentIndex(model_->index(row, 0));
    return true;
}

// The list is anchored at the start of the typed word, not at the caret, so its left edge lines up
// with the word.
void CompletionPopup::PlaceUnderCaret() {
    long start = 0;
    TypedWordCp1251(&start);
    const int x = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION,
                                                          0UL, static_cast<long>(start)));
    const int y = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION,
                                                          0UL, static_cast<long>(start)));
    const int lineHeight = static_cast<int>(editor_->SendScintilla(
        QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(CaretLine())));

    const int frame = 2 * view_->frameWidth();
    const QSize size(kWidth, kVisibleLines * kItemHeight + frame);
    QPoint below = editor_->viewport()->mapToGlobal(QPoint(x, y + lineHeight));
    QRect box(below, size);
    if (const QScreen* screen = editor_->screen()) {
        const QRect area = screen->availableGeometry();
        // When there is no room below the line, the list moves above it, its bottom just over the
        // line's top; the later checks then clamp it into the screen's available area.
        if (box.bottom() > area.bottom())
            box.moveBottom(below.y() - lineHeight - 1);
        if (box.right() > area.right())
            box.moveRight(area.right());
        if (box.left() < area.left())
            box.moveLeft(area.left());
        if (box.top() < area.top())
            box.moveTop(area.top());
    }
    view_->setGeometry(box);
}

// The row's insert text and the word's range are read before Close hides the list.
bool CompletionPopup::CompleteWithSelected() {
    if (!IsOpen())
        return false;
    const int row = view_->currentIndex().row();
    // A missing or stale selection closes the list and inserts nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) {
        Close();
        return false;
    }
    const QString insert =
        QString::fromStdString(Cp1251ToUtf8(list_.Entries()[shown_[row]].Insert));
    long start = 0;
    TypedWordCp1251(&start);
    const long caret = CaretPosition();
    Close();

    const QByteArray bytes = EditorBytes(editor_, insert);
    // The undo action makes the replacement one undo step; the caret then goes to start plus the
    // byte length, the end of the inserted text.
    editor_->beginUndoAction();
    editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                           caret);
    editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                           static_cast<unsigned long>(bytes.size()), bytes.constData());
    editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                           static_cast<unsigned long>(start + bytes.size()));
    editor_->endUndoAction();
    emit Completed(insert);
    return true;
}

// Calling event() directly handles the key at once in the editor, before the filter below looks at
// the caret or refilters.
void CompletionPopup::ForwardToEditor(QEvent* event) {
    // Straight to the editor's handler: a posted or sent event would come back to the list.
    static_cast<QObject*>(editor_)->event(event);
}

// Only key presses on the list are handled here; every other event passes on unchanged.
bool CompletionPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        CompleteWithSelected();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Plain arrow and page keys are left to the list; with a modifier they fall through and go
        // to the editor.
        if (key->modifiers() == Qt::NoModifier)
            return false; // the list moves its selection
        break;
    default:
        break;
    }

    const QString text = key->text();
    // A single ASCII character from kCompletionEndOfTokenChars completes first and is then typed,
    // so it follows the inserted text.
    const bool endOfToken = text.size() == 1 && text[0].unicode() < 0x80 &&
                            kCompletionEndOfTokenChars.find(static_cast<char>(text[0].unicode())) !=
                                std::string_view::npos;
    if (endOfToken) {
        CompleteWithSelected();
        ForwardToEditor(event);
        return true;
    }

    // Any other key is typed into the editor; a caret that has left the list's line closes it,
    // otherwise the list narrows, and Refilter closes it when nothing matches.
    ForwardToEditor(event);
    if (IsOpen()) {
        if (CaretLine() != line_)
            Close();
        else
            Refilter();
    }
    return true;
}

} // namespace kvirta
