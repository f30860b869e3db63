// The completion list of the program editor: a popup list under the caret that offers the
// entries matching the word being typed and replaces that word with the chosen entry.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Completion.h"

class QListView;
class QPalette;
class QStandardItemModel;
class QsciScintilla;

namespace kvirta {

/// The colour of a colour name of the display markup: clNavy, clTeal, kColorGreen and clGray are
/// fixed, kColorWindowText (and any name not known) is the palette's text colour. A fixed
/// colour that would not read on the palette's base (a contrast under 3:1) is the text colour.
QColor DisplayTextColor(std::string_view name, const QPalette& palette);

/// The completion list attached to one editor.
///
/// The owner binds a key to Open() and connects AboutToOpen() to a handler that refills
/// List() (for instance with RebuildCompletionList). Open() then shows only the entries whose
/// insert text begins with the typed word, ignoring case, and shows nothing when none does.
/// While the list is open, typing goes on in the editor and narrows the list; Enter, Tab or
/// one of "()[]. ;" replaces the typed word with the selected entry's insert text (the
/// typed character follows it); Escape closes the list without change. Nothing opens the list
/// but Open().
class CompletionPopup : public QObject {
    Q_OBJECT

public:
    /// Visible lines of the list.
    static constexpr int kVisibleLines = 12;
    /// Width of the list in pixels.
    static constexpr int kWidth = 512;
    /// Height of one line in pixels.
    static constexpr int kItemHeight = 18;

    /// Attaches a list to `editor`, which owns it.
    explicit CompletionPopup(QsciScintilla* editor);
    ~CompletionPopup() override;

    QsciScintilla* Editor() const { return editor_; }
    /// The entries; AboutToOpen handlers fill it.
    CompletionList& List() { return list_; }
    const CompletionList& List() const { return list_; }

    /// Emits AboutToOpen, then shows the entries that match the typed word. Returns whether
    /// the list opened (it does not when no entry matches).
    bool Open();
    /// Closes the list without change.
    void Close();
    bool IsOpen() const;

    /// The word typed before the caret, as the list matches it.
    QString TypedWord() const;
    /// Insert texts of the entries listed now, in order (UTF-8 to QString).
    QStringList ShownInsertTexts() const;
    /// The popup list itself (for placement checks and tests).
    QListView* ListView() const { return view_; }

    /// Replaces the typed word with the insert text of the selected entry and closes the list.
    /// Returns false when the list is not open.
    bool CompleteWithSelected();

signals:
    /// Emitted by Open() before matching: the handler rebuilds List().
    void AboutToOpen();
    /// Emitted after the typed word was replaced with `insertText`.
    void Completed(const QString& insertText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Refilter();
    void PlaceUnderCaret();
    /// The typed word (Windows-1251) and the editor position where it begins.
    std::string TypedWordCp1251(long* start = nullptr) const;
    long CaretPosition() const;
    long CaretLine() const;
    void ForwardToEditor(QEvent* event);

    QsciScintilla* editor_;
    QListView* view_;
    QStandardItemModel* model_;
    CompletionList list_;
    std::vector<std::size_t> shown_; // entry index of each row
    long line_ = -1;                 // the caret's line while the list is open
};

} // namespace kvirta
