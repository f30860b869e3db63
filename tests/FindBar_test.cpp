// The editor's basics in the main window, offscreen: undo, redo and select-all following the
// editor's state and reached from every part of the window, and find and replace in the bar
// under the editor, driven by keys as a pupil would.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "AppPaths.h"
#include "FindBar.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "Settings.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

using testing_support::U;

class EditorBasicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir_.isValid());
        SetApplicationDir(dir_.path());
        Settings::SetLocationOverride(dir_.filePath(QStringLiteral("kvirta.ini")));
        form_ = std::make_unique<MainWindow>();
        form_->resize(1000, 700);
        testing_support::ShowActive(*form_);
    }
    void TearDown() override {
        form_.reset();
        SetApplicationDir(QString());
        Settings::SetLocationOverride(QString());
    }

    QsciScintilla* Editor() const { return form_->Editor(); }
    QAction* Action(ActionId id) const { return form_->Action(id); }
    FindBar& Bar() const { return form_->Finder(); }

    // Text typed into a widget, key by key (QTest's own typing knows Latin letters only).
    static void Keys(QWidget* widget, const char* text) {
        for (const QChar c : U(text)) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
    void TypeKeys(const char* text) {
        Editor()->setFocus();
        Keys(Editor(), text);
    }

    // The selection as (start, end) character offsets of the whole text.
    std::pair<int, int> Selection() const {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        Editor()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        return {Offset(lineFrom, indexFrom), Offset(lineTo, indexTo)};
    }
    // The character offset of a line and index, counted by a second method: in the text.
    int Offset(int line, int index) const {
        const QStringList lines = Editor()->text().split(QLatin1Char('\n'));
        int offset = 0;
        for (int i = 0; i < line; ++i)
            offset += lines[i].size() + 1;
        return offset + index;
    }

    QTemporaryDir dir_;
    std::unique_ptr<MainWindow> form_;
};

TEST_F(EditorBasicsTest, UndoRedoAndSelectAllFollowTheEditorAndWorkFromThePicture) {
    // An empty new program: nothing to undo, redo or select.
    EXPECT_FALSE(Action(ActionId::Undo)->isEnabled());
    EXPECT_FALSE(Action(ActionId::Redo)->isEnabled());
    EXPECT_FALSE(Action(ActionId::SelectAll)->isEnabled());

    TypeKeys("вперед 10");
    EXPECT_TRUE(Action(ActionId::Undo)->isEnabled());
    EXPECT_FALSE(Action(ActionId::Redo)->isEnabled());
    EXPECT_TRUE(Action(ActionId::SelectAll)->isEnabled());

    // The keys reach the actions from the picture, where the editor does not see them.
    form_->FieldView()->setFocus();
    QTest::keyClick(form_->FieldView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Editor()->text().isEmpty()) << Editor()->text().toStdString();
    EXPECT_TRUE(Action(ActionId::Redo)->isEnabled());
    EXPECT_FALSE(Action(ActionId::SelectAll)->isEnabled());
    QTest::keyClick(form_->FieldView(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Editor()->text(), U("вперед 10"));
    EXPECT_FALSE(Action(ActionId::Redo)->isEnabled());
    // Ctrl+Shift+Z redoes as well.
    Action(ActionId::Undo)->trigger();
    QTest::keyClick(form_->FieldView(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Editor()->text(), U("вперед 10"));

    // Select all from the picture selects the program and takes the focus there.
    QTest::keyClick(form_->FieldView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Editor()->selectedText(), U("вперед 10"));
    EXPECT_TRUE(Editor()->hasFocus());
    // In the editor, its own keys do the same.
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Editor()->text().isEmpty());
    EXPECT_FALSE(Action(ActionId::Undo)->isEnabled());
    EXPECT_TRUE(Action(ActionId::Redo)->isEnabled());

    // A program loaded (here a new one) has no history.
    TypeKeys("назад 5");
    form_->SetEditorLines({U("налево 90")});
    EXPECT_FALSE(Action(ActionId::Undo)->isEnabled());
    EXPECT_FALSE(Action(ActionId::Redo)->isEnabled());
    EXPECT_TRUE(Action(ActionId::SelectAll)->isEnabled());
}

TEST_F(EditorBasicsTest, FindGoesFromMatchToMatchRoundTheTextAndLeavesItAsItIs) {
    const QStringList program = {U("вперед 10"), U("  ВПЕРЕД 20"), U("налево 90"), U("вперед 30")};
    form_->SetEditorLines(program);
    const QString text = Editor()->text();
    Editor()->setFocus();
    Editor()->setCursorPosition(0, 0);

    // Ctrl+F opens the bar with the focus in its field; Enter finds, ignoring the case of
    // Russian letters.
    QTest::keyClick(Editor(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_TRUE(Bar().FindEdit()->hasFocus());
    EXPECT_FALSE(Bar().ReplaceShown());
    Keys(Bar().FindEdit(), "вперед");
    QTest::keyClick(Bar().FindEdit(), Qt::Key_Return);
    const int second = text.indexOf(U("ВПЕРЕД"));
    const int third = text.lastIndexOf(U("вперед"));
    EXPECT_EQ(Selection(), std::make_pair(0, 6));
    QTest::keyClick(Bar().FindEdit(), Qt::Key_F3);
    EXPECT_EQ(Selection(), std::make_pair(second, second + 6));
    QTest::keyClick(Bar().FindEdit(), Qt::Key_Return);
    EXPECT_EQ(Selection(), std::make_pair(third, third + 6));
    EXPECT_TRUE(Bar().Note().isEmpty()) << Bar().Note().toStdString();
    // Past the last match it goes round to the first, and says so.
    QTest::keyClick(Bar().FindEdit(), Qt::Key_F3);
    EXPECT_EQ(Selection(), std::make_pair(0, 6));
    EXPECT_EQ(Bar().Note(), U("Дошли до конца: поиск продолжен с начала"));
    // Shift+F3 and Shift+Enter go upwards, round the start to the last match.
    QTest::keyClick(Bar().FindEdit(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), std::make_pair(third, third + 6));
    EXPECT_EQ(Bar().Note(), U("Дошли до начала: поиск продолжен с конца"));
    QTest::keyClick(Bar().FindEdit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), std::make_pair(second, second + 6));

    // With the case minded, the capitals are passed over.
    Bar().CaseCheck()->setChecked(true);
    QTest::keyClick(Bar().FindEdit(), Qt::Key_Return);
    EXPECT_EQ(Selection(), std::make_pair(third, third + 6));
    Bar().CaseCheck()->setChecked(false);

    // A word that is not there: the note says so and the selection stays.
    Bar().FindEdit()->setText(U("поднять"));
    QTest::keyClick(Bar().FindEdit(), Qt::Key_Return);
    EXPECT_EQ(Bar().Note(), U("Не найдено"));
    EXPECT_EQ(Selection(), std::make_pair(third, third + 6));

    // Esc closes the bar and gives the focus back; F3 still finds the last word looked for.
    Bar().FindEdit()->setText(U("налево"));
    QTest::keyClick(Bar().FindEdit(), Qt::Key_Escape);
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_TRUE(Editor()->hasFocus());
    QTest::keyClick(Editor(), Qt::Key_F3);
    const int left = text.indexOf(U("налево"));
    EXPECT_EQ(Selection(), std::make_pair(left, left + 6));
    // A word selected on one line is what Ctrl+F looks for.
    QTest::keyClick(Editor(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Bar().FindEdit()->text(), U("налево"));
    EXPECT_TRUE(Bar().FindEdit()->hasFocus());
    EXPECT_EQ(Editor()->text(), text);
    EXPECT_FALSE(form_->IsModified());

    // Signs that mean something to a regular expression are found as they are.
    form_->SetEditorLines({U("{ цикл (4) * [2] }"), U("цикл 4")});
    Editor()->setCursorPosition(1, 0);
    Bar().FindEdit()->setText(U("(4) * [2]"));
    EXPECT_TRUE(Bar().FindNext());
    EXPECT_EQ(Selection(), std::make_pair(7, 16));
    Bar().FindEdit()->setText(U("цикл."));
    EXPECT_FALSE(Bar().FindNext());
}

TEST_F(EditorBasicsTest, ReplaceChangesOneMatchOrEveryMatchAsOneStepOfUndo) {
    form_->SetEditorLines({U("вперед 10"), U("Вперед 20"), U("налево 90"), U("вперед 30")});
    const QString text = Editor()->text();
    Editor()->setFocus();
    Editor()->setCursorPosition(0, 0);

    QTest::keyClick(Editor(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_TRUE(Bar().ReplaceShown());
    Keys(Bar().FindEdit(), "вперед");
    Bar().ReplaceEdit()->setText(U("назад"));
    // The first Enter in the replace field finds, the next one replaces and goes on.
    QTest::keyClick(Bar().ReplaceEdit(), Qt::Key_Return);
    EXPECT_EQ(Editor()->text(), text);
    QTest::keyClick(Bar().ReplaceEdit(), Qt::Key_Return);
    EXPECT_EQ(Editor()->text().section('\n', 0, 0), U("назад 10"));
    EXPECT_EQ(Editor()->selectedText(), U("Вперед"));

    // Every match, a replacement that holds the word itself included, as one undo step.
    Editor()->undo();
    EXPECT_EQ(Editor()->text(), text);
    Bar().ReplaceEdit()->setText(U("вперед вперед"));
    EXPECT_EQ(Bar().ReplaceAll(), 3);
    EXPECT_EQ(Bar().Note(), U("Заменено: 3"));
    EXPECT_EQ(Editor()->text(),
              U("вперед вперед 10\nвперед вперед 20\nналево 90\nвперед вперед 30"));
    Action(ActionId::Undo)->trigger();
    EXPECT_EQ(Editor()->text(), text);
    Bar().FindEdit()->setText(U("поднять"));
    EXPECT_EQ(Bar().ReplaceAll(), 0);
    EXPECT_EQ(Bar().Note(), U("Не найдено"));
    EXPECT_EQ(Editor()->text(), text);
    // Ctrl+F again keeps the replace row of the open bar.
    QTest::keyClick(Editor(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Bar().ReplaceShown());
}

} // namespace
} // namespace kvirta
