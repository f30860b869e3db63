// The completion list and the template expander in a bare editor, driven with key clicks.
#include "CompletionPopup.h"
#include "TemplateExpander.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QShortcut>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <fstream>
#include <memory>

#include "Completion.h"
#include "Cp1251.h"
#include "TempFolder.h"
#include "TestApplication.h"

namespace kvirta {
namespace {

// Two subroutines, which the completion list offers as "вызвать квадрат;" and "вызвать круг;".
const char* kSubroutines = "подпрограмма квадрат вперед 10 конец пп\n"
                           "подпрограмма круг налево 10 конец пп\n";

// An editor as the window sets it up: Ctrl+Space rebuilds and opens the list, Ctrl+J expands
// a template.
class EditorFixture : public testing::Test {
protected:
    void SetUp() override {
        App();
        // The list file lives in the temporary folder: WriteListFile fills it, and it is handed to
        // RebuildCompletionList each time the list opens.
        listFile_ = (folder_ / "Complete.lst").string();

        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        // The editor is a child of the window, so resetting window_ in TearDown deletes it; the
        // raw pointers are never deleted on their own.
        editor_ = new QsciScintilla(window_.get());
        // In UTF-8 mode Scintilla positions are byte offsets, which is why the caret is compared
        // with toUtf8().size().
        editor_->setUtf8(true);
        // Unix line ends let expected texts use a plain \n; one test switches to Windows line ends
        // on purpose.
        editor_->setEolMode(QsciScintilla::EolUnix);
        editor_->setGeometry(0, 0, 800, 600);
        popup_ = new CompletionPopup(editor_);
        expander_ = new TemplateExpander(editor_);
        // The list is rebuilt from the current text, converted to CP1251, just before each
        // opening, so subroutines written since the last opening are offered.
        QObject::connect(popup_, &CompletionPopup::AboutToOpen, [this] {
            RebuildCompletionList(popup_->List(), Utf8ToCp1251(editor_->text().toStdString()),
                                  folder_.Dir(), listFile_);
        });
        auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), window_.get());
        QObject::connect(open, &QShortcut::activated, popup_, &CompletionPopup::Open);
        auto* expand = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), window_.get());
        QObject::connect(expand, &QShortcut::activated, expander_, &TemplateExpander::Execute);

        // Keys and popups need an active window; if activation fails, the ASSERT stops the test
        // here.
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        editor_->setFocus();
    }

    void TearDown() override { window_.reset(); }

    void WriteListFile(const char* utf8) {
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before the list reads it.
        std::ofstream(listFile_, std::ios::binary) << Utf8ToCp1251(utf8);
    }

    /// Puts the text into the editor with the caret at its end.
    void SetText(const QString& text) {
        editor_->setText(text);
        // Moves the caret to the end of the document, where the typed characters go.
        editor_->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }

    /// Where keys go: the open list while there is one, the editor otherwise.
    static QWidget* KeyTarget(QWidget* editor) {
        // While the list is open it is the active popup and receives key events, as it would from
        // a real keyboard; sending them to the editor instead would bypass it.
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup : editor;
    }

    /// Types text as the keyboard would, one character at a time.
    void Type(const QString& text) {
        for (QChar c : text) {
            // Qt's key codes for letters are the code points of their upper-case forms; the event
            // text keeps the character as typed, so lower case is what gets inserted.
            const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, KeyTarget(editor_), key, QString(c), Qt::NoModifier);
        }
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(KeyTarget(editor_), key, modifiers);
    }

    // Lines count from zero. kSubroutines ends with a newline, so typing goes onto the last line.
    QString LastLine() const { return editor_->text(editor_->lines() - 1); }

    long Caret() const { return editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

    testing_support::TempFolder folder_;
    std::string listFile_;
    std::unique_ptr<QWidget> window_;
    QsciScintilla* editor_ = nullptr;
    CompletionPopup* popup_ = nullptr;
    TemplateExpander* expander_ = nullptr;
};

using CompletionPopupTest = EditorFixture;

// Typing "выз" and pressing Ctrl+Space opens the list with both subroutine calls; Return inserts
// the first, and a single undo restores the typed word.
TEST_F(CompletionPopupTest, CtrlSpaceAfterTypedWordListsBothSubroutines) {
    SetText(kSubroutines);
    Type("выз");
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(popup_->IsOpen());
    EXPECT_EQ(QApplication::activePopupWidget(), popup_->ListView());
    EXPECT_EQ(popup_->TypedWord(), "выз");
    EXPECT_EQ(popup_->ShownInsertTexts(), (QStringList{"вызвать квадрат;", "вызвать круг;"}));
    EXPECT_EQ(popup_->ListView()->width(), CompletionPopup::kWidth);

    Key(Qt::Key_Return);
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(LastLine(), "вызвать квадрат;");
    // The caret ends after the inserted text, at the end of the document.
    EXPECT_EQ(Caret(), editor_->length());

    // The completion is one undo step.
    editor_->undo();
    EXPECT_EQ(LastLine(), "выз");
}

TEST_F(CompletionPopupTest, EscapeClosesWithoutChange) {
    SetText(kSubroutines);
    Type("выз");
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(popup_->IsOpen());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(LastLine(), "выз");
}

// Entries are matched on the start of their inserted text, so "кв" matches neither "вызвать
// квадрат;" nor "вызвать круг;".
TEST_F(CompletionPopupTest, NoListWhenNothingMatches) {
    SetText(kSubroutines);
    Type("кв");
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(LastLine(), "кв");
}

// Typing alone never opens the list; only Ctrl+Space does.
TEST_F(CompletionPopupTest, NothingOpensTheListWhileTyping) {
    SetText(kSubroutines);
    Type("вызвать к");
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(LastLine(), "вызвать к");
}

TEST_F(CompletionPopupTest, TypingNarrowsTheListAndTabCompletesTheSelection) {
    WriteListFile("вперед\nкоманда вперед\nвызвать\nкоманда вызвать\n");
    SetText(kSubroutines);
    Type("в");
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(popup_->IsOpen());
    // Entries from the list file come after the subroutine calls.
    EXPECT_EQ(popup_->ShownInsertTexts(),
              (QStringList{"вызвать квадрат;", "вызвать круг;", "вперед", "вызвать"}));
    // The upper-case "Ы" still narrows the list to "вы", so matching ignores case; the list stays
    // open while it narrows.
    Type("Ы");
    ASSERT_TRUE(popup_->IsOpen());
    EXPECT_EQ(popup_->ShownInsertTexts(),
              (QStringList{"вызвать квадрат;", "вызвать круг;", "вызвать"}));
    // Down selects the second entry and Tab accepts it.
    Key(Qt::Key_Down);
    Key(Qt::Key_Tab);
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(LastLine(), "вызвать круг;");
}

TEST_F(CompletionPopupTest, BackspaceWidensTheList) {
    WriteListFile("вперед\nкоманда вперед\nвызвать\nкоманда вызвать\n");
    SetText("");
    Type("вп");
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(popup_->ShownInsertTexts(), (QStringList{"вперед"}));
    // Backspace deletes one character, and the list widens to the prefix "в".
    Key(Qt::Key_Backspace);
    EXPECT_EQ(popup_->ShownInsertTexts(), (QStringList{"вперед", "вызвать"}));
    EXPECT_EQ(LastLine(), "в");
}

TEST_F(CompletionPopupTest, TypingAWordNothingMatchesClosesTheList) {
    SetText(kSubroutines);
    Type("выз");
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(popup_->IsOpen());
    // When nothing matches "вызю", the list closes and the typed character stays in the text.
    Type("ю");
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(LastLine(), "вызю");
}

TEST_F(CompletionPopupTest, EndOfTokenCharacterCompletesAndFollows) {
    WriteListFile("вперед\nкоманда вперед\n");
    // Each of ';', ' ' and '(' accepts the only entry and is then inserted after it. The typed
    // "ВПЕР" is replaced by the entry's own lower-case text.
    for (const QString& end : {QString(";"), QString(" "), QString("(")}) {
        SetText("цикл 4 ");
        Type("ВПЕР");
        Key(Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(popup_->IsOpen());
        Type(end);
        EXPECT_FALSE(popup_->IsOpen());
        EXPECT_EQ(LastLine(), "цикл 4 вперед" + end);
    }
}

TEST_F(CompletionPopupTest, EmptyTypedWordListsEverything) {
    WriteListFile("вперед\nкоманда вперед\nназад\nкоманда назад\nлишнее\n");
    // The caret sits after a space, so the typed word is empty and every entry is shown; "лишнее"
    // from the file is not among them.
    SetText(QString(kSubroutines) + "вперед ");
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(popup_->IsOpen());
    EXPECT_EQ(popup_->ShownInsertTexts(),
              (QStringList{"вызвать квадрат;", "вызвать круг;", "вперед", "назад"}));
    Key(Qt::Key_Return);
    EXPECT_EQ(LastLine(), "вперед вызвать квадрат;");
}

TEST_F(CompletionPopupTest, SubroutineEntryIsDrawnWithItsColours) {
    SetText(kSubroutines);
    Type("выз");
    // Open() is called directly and returns whether the list opened.
    ASSERT_TRUE(popup_->Open());
    QListView* view = popup_->ListView();
    EXPECT_EQ(view->sizeHintForRow(0), CompletionPopup::kItemHeight);
    // With no current index the second row is drawn unselected, in its own colours.
    view->setCurrentIndex(QModelIndex()); // draw the second row unselected
    const QRect row = view->visualRect(view->model()->index(1, 0));
    const QImage image = view->viewport()->grab(row).toImage();
    // Pixels left of the width of "подпрограмма " belong to the first column of the row.
    const int firstColumn =
        QFontMetrics(view->font()).horizontalAdvance(QString::fromUtf8("подпрограмма "));

    // Glyph pixels blend the text colour with the background: navy ones are blue, gray ones
    // are neutral and darker than the background.
    int navyLeft = 0, navyRight = 0, gray = 0, ink = 0;
    // The top-left corner is taken as the background, and every other colour counts as ink.
    const QColor base = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == base)
                continue;
            ++ink;
            // Navy-like means blue above red by more than 40, with red and green close. Gray means
            // all three channels within 8 of each other.
            if (c.blue() - c.red() > 40 && std::abs(c.red() - c.green()) < 10)
                ++(x < firstColumn ? navyLeft : navyRight);
            else if (std::abs(c.red() - c.blue()) < 8 && std::abs(c.red() - c.green()) < 8)
                ++gray;
        }
    }
    // With no font there is no ink, and the colour checks below would fail for the wrong reason.
    if (ink == 0)
        GTEST_SKIP() << "no font to draw with";
    // The subroutine entry must have navy only in its first column and gray text after it.
    EXPECT_GT(navyLeft, 0);
    EXPECT_EQ(navyRight, 0);
    EXPECT_GT(gray, 0);
    popup_->Close();
}

TEST(DisplayTextColour, NamedColours) {
    App();
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(1, 2, 3));
    // Named colours map to fixed RGB values, and clWindowText takes the palette's text colour.
    EXPECT_EQ(DisplayTextColor("clNavy", palette), QColor(0, 0, 128));
    EXPECT_EQ(DisplayTextColor("clTeal", palette), QColor(0, 128, 128));
    EXPECT_EQ(DisplayTextColor("clGreen", palette), QColor(0, 128, 0));
    EXPECT_EQ(DisplayTextColor("clGray", palette), QColor(128, 128, 128));
    EXPECT_EQ(DisplayTextColor("clWindowText", palette), QColor(1, 2, 3));
}

// On a dark high-contrast theme the colours that would not read give way to its text.
TEST(DisplayTextColour, AColourThatWouldNotReadOnTheBaseIsTheText) {
    App();
    QPalette dark;
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    // On a black base, navy gives way to the white text, while gray and teal are kept. On a gray
    // base, clGray gives way to the black text.
    EXPECT_EQ(DisplayTextColor("clNavy", dark), QColor(Qt::white));
    EXPECT_EQ(DisplayTextColor("clGray", dark), QColor(128, 128, 128));
    EXPECT_EQ(DisplayTextColor("clTeal", dark), QColor(0, 128, 128));
    QPalette gray;
    gray.setColor(QPalette::Base, QColor(128, 128, 128));
    gray.setColor(QPalette::Text, Qt::black);
    EXPECT_EQ(DisplayTextColor("clGray", gray), QColor(Qt::black));
}

// --- Templates ------------------------------------------------------------------------------

using TemplateExpanderTest = EditorFixture;

TEST_F(TemplateExpanderTest, CtrlJExpandsIndentedTemplateAsOneUndoStep) {
    // The header gives the name "кв" and its description. In the body "|" marks where the caret
    // goes, and each following line takes the indent of the word's line.
    expander_->LoadFromText("[кв | квадрат]\nцикл 4\nвперед |10;\nконец цикла;\n");
    SetText("вперед 5\n    кв");
    Key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(editor_->text(), "вперед 5\n    цикл 4\n    вперед 10;\n    конец цикла;");
    const QByteArray before = QString("вперед 5\n    цикл 4\n    вперед ").toUtf8();
    // The caret lands where the "|" stood, before "10", counted in UTF-8 bytes.
    EXPECT_EQ(Caret(), before.size());

    // One undo brings back the word, so the expansion is one undo step.
    editor_->undo();
    EXPECT_EQ(editor_->text(), "вперед 5\n    кв");
}

TEST_F(TemplateExpanderTest, LoadsTheShippedFileAndUsesTheEditorsLineBreaks) {
    // Switching the editor to Windows line ends shows the expansion uses "\r\n" from the editor,
    // not the template file's line ends.
    ASSERT_TRUE(expander_->LoadFromFile(KVIRTA_SOURCE_DIR "/data/AutoComplete.lst"));
    editor_->setEolMode(QsciScintilla::EolWindows);
    SetText("  цикл");
    Key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(editor_->text(), "  цикл \r\n      \r\n  конец цикла;");
    EXPECT_EQ(Caret(), QString("  цикл ").toUtf8().size());
}

TEST_F(TemplateExpanderTest, NothingHappensWithoutATemplate) {
    // LoadFromFile returns false for a file that does not exist, and Ctrl+J then changes nothing.
    EXPECT_FALSE(expander_->LoadFromFile(QString::fromStdString((folder_ / "none.lst").string())));
    SetText("кв");
    Key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(editor_->text(), "кв");

    expander_->LoadFromText("[кв | квадрат]\nx\n");
    // With the caret after a space there is no word before it, so Execute returns false.
    SetText("кв ");
    EXPECT_FALSE(expander_->Execute());
    EXPECT_EQ(editor_->text(), "кв ");
}

TEST_F(TemplateExpanderTest, CaretBeyondTheEndOfTheLine) {
    expander_->LoadFromText("[кв | квадрат]\nx\n");
    // Virtual space lets Right move the caret past the end of the line; the assertion checks it
    // did, and Execute then refuses.
    editor_->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                           QsciScintillaBase::SCVS_USERACCESSIBLE);
    SetText("кв");
    Key(Qt::Key_Right);
    ASSERT_GT(editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL),
              0);
    EXPECT_FALSE(expander_->Execute());
    EXPECT_EQ(editor_->text(), "кв");
}

} // namespace
} // namespace kvirta
