// Tests of the window as a screen reader and a keyboard meet it: every control named through
// the toolkit's accessibility interfaces, in both languages and in the dialogs; the picture's
// description after a run; F6 and Tab between the panes; the picture moved and zoomed from the
// keys; a high-contrast palette reaching the messages; line numbers of seven digits.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPrinter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "AboutDialog.h"
#include "Accessibility.h"
#include "AppPaths.h"
#include "Cp1251.h"
#include "ExamMode.h"
#include "FileWorkflow.h"
#include "HelpWindow.h"
#include "Language.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "Printing.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "TestApplication.h"
#include "ViewWorkflow.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

using testing_support::U;

const QString kRuntimeDir = QStringLiteral(KVIRTA_RUNTIME_DIR);

QString RoleName(QAccessible::Role role) {
    return QString::number(static_cast<int>(role), 16);
}

// The parts a user acts on: buttons, boxes, lists, editors, anything that takes the focus.
bool Interactive(QAccessibleInterface* face) {
    switch (face->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        return face->state().focusable;
    }
}

// One part found without a name: where it is, by its object names and roles.
QString PartPath(QAccessibleInterface* face) {
    QStringList path;
    for (QAccessibleInterface* at = face; at; at = at->parent()) {
        QObject* object = at->object();
        path.prepend((object ? object->objectName() : QString()) + QLatin1Char(':') +
                     RoleName(at->role()));
        if (object && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            break;
    }
    return path.join(QLatin1Char('/'));
}

// Walks the accessibility tree under `face` as a screen reader does (the parts shown), and
// lists the interactive parts whose name or (when asked) description is empty. The items of
// lists and tables are their data, named by their texts, and are not walked into.
void Walk(QAccessibleInterface* face, QStringList& unnamed, QStringList& undescribed,
          int depth = 0) {
    ASSERT_LT(depth, 40);
    if (face->state().invisible)
        return;
    if (Interactive(face)) {
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << PartPath(face);
        if (face->text(QAccessible::Description).trimmed().isEmpty())
            undescribed << PartPath(face);
    }
    switch (face->role()) {
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::EditableText:
        return;
    default:
        break;
    }
    for (int i = 0; i < face->childCount(); ++i) {
        if (QAccessibleInterface* child = face->child(i))
            Walk(child, unnamed, undescribed, depth + 1);
    }
}

struct WalkResult {
    QStringList Unnamed;
    QStringList Undescribed;
};

WalkResult WalkWindow(QWidget& window) {
    WalkResult result;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    EXPECT_NE(face, nullptr);
    if (face)
        Walk(face, result.Unnamed, result.Undescribed);
    return result;
}

// The entries of every menu of `window`, shown or not: each but a separator is named.
QStringList UnnamedMenuEntries(QWidget& window) {
    QStringList unnamed;
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; face && i < face->childCount(); ++i) {
            QAccessibleInterface* entry = face->child(i);
            if (entry->role() != QAccessible::Separator &&
                entry->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << menu->objectName() + QLatin1Char('/') + QString::number(i);
        }
    }
    return unnamed;
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(appDir_.isValid());
        SetApplicationDir(appDir_.path());
        Settings::SetLocationOverride(appDir_.filePath(QStringLiteral("kvirta.ini")));
        form_ = std::make_unique<MainWindow>();
        form_->resize(1000, 700);
        testing_support::ShowActive(*form_);
    }

    void TearDown() override {
        form_.reset();
        if (CurrentLanguage() != Language::Russian)
            Switch(Language::Russian);
        SetApplicationDir(QString());
        Settings::SetLocationOverride(QString());
    }

    // The interface's language, with the translations of the build.
    void Switch(Language language) {
        SetApplicationDir(kRuntimeDir);
        SetLanguage(language);
        SetApplicationDir(appDir_.path());
        QCoreApplication::processEvents();
    }

    void Type(const char* program) { form_->SetEditorLines(U(program).split('\n')); }

    // Runs the editor's program to its end.
    void Run() {
        form_->Running().Start();
        QTRY_VERIFY(form_->Logo().Stopped());
    }

    QTemporaryDir appDir_;
    std::unique_ptr<MainWindow> form_;
};

// Parts whose description the walk does not ask for: the menu bar's titles (their entries
// are what they offer) and the buttons of the dialogs, whose captions say it all.
bool DescriptionOptional(const QString& path) {
    return path.endsWith(QLatin1String(":2/:c")) || !path.startsWith(QLatin1String("MainWindow:"));
}

bool HasCyrillic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// Every name and description a walk of `window` meets, as "name | description" lines.
QStringList Texts(QWidget& window) {
    QStringList texts;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* face,
                                                               int depth) {
        if (depth > 40 || face->state().invisible)
            return;
        if (Interactive(face))
            texts << face->text(QAccessible::Name) + QStringLiteral(" | ") +
                         face->text(QAccessible::Description);
        if (face->role() == QAccessible::List || face->role() == QAccessible::Table ||
            face->role() == QAccessible::EditableText)
            return;
        for (int i = 0; i < face->childCount(); ++i) {
            if (QAccessibleInterface* child = face->child(i))
                walk(child, depth + 1);
        }
    };
    walk(QAccessible::queryAccessibleInterface(&window), 0);
    return texts;
}

TEST_F(AccessibilityTest, EveryControlOfTheWindowIsNamedAndDescribedInEitherLanguage) {
    // The messages shown, and the counts panel of exam notation.
    Type("опустить перо\nвперед 10\nвперед сто");
    Run();
    ASSERT_TRUE(form_->MessageList()->isVisible());
    form_->Exam().SetOn(true);
    Type("Повтори 4 [Вперёд 10 Направо 90]");
    Run();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->Exam().Counting(); }, 60000));
    ASSERT_TRUE(form_->Exam().Panel()->isVisible());

    for (const Language language : {Language::Russian, Language::English}) {
        SCOPED_TRACE(language == Language::English ? "English" : "Russian");
        Switch(language);
        const WalkResult walk = WalkWindow(*form_);
        EXPECT_EQ(walk.Unnamed, QStringList());
        QStringList undescribed;
        for (const QString& path : walk.Undescribed) {
            if (!DescriptionOptional(path))
                undescribed << path;
        }
        EXPECT_EQ(undescribed, QStringList());
        EXPECT_EQ(UnnamedMenuEntries(*form_), QStringList());
        // The parts the table names, and the picture, in the language of the interface.
        const bool english = language == Language::English;
        const std::vector<std::pair<QWidget*, const char*>> parts = {
            {form_->Editor(), english ? "Program text" : "Текст программы"},
            {form_->FieldView(), english ? "Picture" : "Рисунок"},
            {form_->MessageList(), english ? "Messages" : "Сообщения"},
            {form_->Exam().Table(), english ? "Counts" : "Подсчёт"},
        };
        for (const auto& [widget, name] : parts) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->text(QAccessible::Name), U(name));
            EXPECT_FALSE(face->text(QAccessible::Description).isEmpty()) << name;
        }
        // In English no name or description of a control is left in Russian.
        if (english) {
            for (const QString& text : Texts(*form_))
                EXPECT_FALSE(HasCyrillic(text)) << text.toStdString();
        }
    }
    form_->Exam().SetOn(false);
}

// A control added without a name of its own takes one from its tool tip, in the language of
// the moment.
TEST_F(AccessibilityTest, AControlWithoutANameTakesItsToolTip) {
    auto* box = new QListWidget(form_->centralWidget());
    box->setToolTip(QStringLiteral("Tip one"));
    box->show();
    NameControls(form_.get());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
              QStringLiteral("Tip one"));
    box->setToolTip(QStringLiteral("Tip two"));
    NameControls(form_.get());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
              QStringLiteral("Tip two"));
    // A name given on purpose stays.
    box->setAccessibleName(QStringLiteral("Own"));
    NameControls(form_.get());
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Own"));
    delete box;
}

// Walks the modal dialog `open` brings up and closes it; returns the unnamed parts, or a note
// when no dialog came.
QStringList UnnamedInDialog(const std::function<void()>& open) {
    QStringList unnamed;
    bool seen = false;
    testing_support::ModalAnswers answer([&](QDialog& dialog) {
        seen = true;
        unnamed = WalkWindow(dialog).Unnamed;
        dialog.reject();
    });
    open();
    if (!seen)
        unnamed << QStringLiteral("no dialog came up");
    return unnamed;
}

TEST_F(AccessibilityTest, EveryControlOfTheDialogsIsNamed) {
    AboutDialog about(form_.get());
    form_->SetAboutDialog(&about);
    EXPECT_EQ(UnnamedInDialog([this] { form_->ShowAbout(); }), QStringList());

    // The picture's options, after the file's name.
    form_->Files().SetDialogHook([this](FileWorkflow::DialogKind, const QString&) {
        return appDir_.filePath(QStringLiteral("picture.png"));
    });
    EXPECT_EQ(UnnamedInDialog([this] { form_->View().SavePicture(); }), QStringList());

    // The page setup, printing to a file.
    EXPECT_EQ(UnnamedInDialog([this] {
                  QPrinter& printer = WindowPrinter(form_.get());
                  printer.setOutputFormat(QPrinter::PdfFormat);
                  printer.setOutputFileName(appDir_.filePath(QStringLiteral("page.pdf")));
                  form_->PageSetupPrint();
              }),
              QStringList());

    // The help window, in both languages.
    ShowHelpContext(help::kContents);
    HelpWindow& help = SharedHelpWindow();
    ASSERT_TRUE(help.isVisible());
    EXPECT_EQ(WalkWindow(help).Unnamed, QStringList());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(help.Browser())->text(QAccessible::Name),
              U("Текст справки"));
    Switch(Language::English);
    QTRY_COMPARE(QAccessible::queryAccessibleInterface(help.Browser())->text(QAccessible::Name),
                 QStringLiteral("Help text"));
    EXPECT_EQ(WalkWindow(help).Unnamed, QStringList());
    help.close();
}

// The picture says what it shows: the lines drawn, where the turtle is in its own units (Y
// up) and where it heads as a compass gives it (0° up, growing clockwise).
TEST_F(AccessibilityTest, ThePictureDescribesItselfAfterARun) {
    struct Case {
        const char* Program;
        const char* Russian;
    };
    const Case cases[] = {
        {"опустить перо\nвперед 100\nнаправо 90\nвперед 50",
         "Нарисовано линий: 2. Квирта в точке X = 50, Y = 100, курс 90°."},
        // 10 steps at 45° to the left: 7.07 each way.
        {"опустить перо\nналево 45\nвперед 10",
         "Нарисовано линий: 1. Квирта в точке X = -7,1, Y = 7,1, курс 315°."},
        // The pen is up at the start: the first move draws nothing.
        {"вперед 30\nопустить перо\nназад 10\nналево 90",
         "Нарисовано линий: 1. Квирта в точке X = 0, Y = 20, курс 270°."},
        {"", "Нарисовано линий: 0. Квирта в точке X = 0, Y = 0, курс 0°."},
    };
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form_->FieldView());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Graphic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        Type(c.Program);
        Run();
        // Given to the widget, which tells assistive technology of the change.
        EXPECT_EQ(form_->FieldView()->accessibleDescription(), U(c.Russian));
        EXPECT_EQ(face->text(QAccessible::Description), U(c.Russian));
    }
    // A new program clears the picture, and says so.
    Type("опустить перо\nвперед 100");
    Run();
    form_->Files().New();
    EXPECT_EQ(face->text(QAccessible::Description),
              U("Нарисовано линий: 0. Квирта в точке X = 0, Y = 0, курс 0°."));
    Switch(Language::English);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Picture"));
    EXPECT_EQ(face->text(QAccessible::Description),
              QStringLiteral("Lines drawn: 0. The turtle is at X = 0, Y = 0, heading 0°."));
    Type("опустить перо\nналево 45\nвперед 10");
    Run();
    EXPECT_EQ(face->text(QAccessible::Description),
              QStringLiteral("Lines drawn: 1. The turtle is at X = -7.1, Y = 7.1, heading 315°."));
}

// F6 and Shift+F6 go round the panes shown: the editor, the messages, the picture and the
// counts panel; Tab goes the same way out of the messages.
TEST_F(AccessibilityTest, F6GoesRoundThePanesShown) {
    QWidget* editor = form_->Editor();
    QWidget* picture = form_->FieldView();
    QWidget* messages = form_->MessageList();
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), key, modifiers);
    };
    editor->setFocus();
    QTRY_COMPARE(focused(), editor);
    // No messages yet: the editor and the picture.
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), picture);
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), editor);

    Type("опустить перо\nвперед 10\nвперед сто");
    Run();
    ASSERT_TRUE(messages->isVisible());
    editor->setFocus();
    QTRY_COMPARE(focused(), editor);
    for (QWidget* next : {messages, picture, editor}) {
        press(Qt::Key_F6);
        EXPECT_EQ(focused(), next) << next->objectName().toStdString();
    }
    for (QWidget* next : {picture, messages, editor}) {
        press(Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(focused(), next) << next->objectName().toStdString();
    }
    // Tab out of the messages reaches the picture, and back.
    messages->setFocus();
    QTRY_COMPARE(focused(), messages);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), picture);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), messages);

    // In exam notation the counts come after the picture.
    form_->Exam().SetOn(true);
    Type("Повтори 4 [Вперёд 10 Направо 90]");
    Run();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->Exam().Counting(); }, 60000));
    picture->setFocus();
    QTRY_COMPARE(focused(), picture);
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), form_->Exam().Table());
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), editor);
    form_->Exam().SetOn(false);
}

// The line a paused run waits at is marked by an arrow in the margin as well as by its
// colour, and both go when the run ends.
TEST_F(AccessibilityTest, TheRunningLineIsMarkedByMoreThanItsColour) {
    QsciScintilla* editor = form_->Editor();
    Type("опустить перо\nвперед 10\nвперед 20");
    const int both = 1 << RunWorkflow::kRunningMarker | 1 << RunWorkflow::kRunningArrowMarker;
    int marked = -1;
    testing_support::ConditionSteps steps;
    steps.Then([this] { return form_->Running().IsPaused(); },
               [&] {
                   for (int line = 0; line < editor->lines(); ++line) {
                       if ((editor->markersAtLine(line) & both) == both)
                           marked = line;
                   }
                   form_->Running().Stop();
               });
    const testing_support::SafetyNet safety([this] { form_->Running().Stop(); });
    form_->Running().Step();
    QTRY_VERIFY(form_->Logo().Stopped());
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(marked, 0);
    for (int line = 0; line < editor->lines(); ++line)
        EXPECT_EQ(editor->markersAtLine(line) & both, 0) << line;
}

// With the focus, the picture moves under the arrows and zooms with plus and minus.
TEST_F(AccessibilityTest, ThePictureMovesAndZoomsFromTheKeys) {
    LogoView* view = form_->FieldView();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    const TrailView start = view->DisplayView();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(view->DisplayView().OffsetX, start.OffsetX - LogoView::kKeyPanStep);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(view->DisplayView().OffsetX, start.OffsetX);
    EXPECT_DOUBLE_EQ(view->DisplayView().OffsetY, start.OffsetY + LogoView::kKeyPanStep);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_LT(view->DisplayView().OffsetY, start.OffsetY);
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_GT(view->ZoomPercent(), 100);
    QTest::keyClick(view, Qt::Key_Minus);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_LT(view->ZoomPercent(), 100);
    // A frame at the picture's edge shows that the keys act on it when the focus came from
    // the keyboard; a click's focus leaves the picture as it is.
    const QColor sky(166, 202, 240);
    form_->Editor()->setFocus();
    QTRY_VERIFY(form_->Editor()->hasFocus());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(view->grab().toImage().pixelColor(1, 1), sky);
    QTest::keyClick(view, Qt::Key_F6);
    ASSERT_TRUE(form_->Editor()->hasFocus());
    QTest::keyClick(form_->Editor(), Qt::Key_F6);
    ASSERT_TRUE(view->hasFocus());
    const QImage framed = view->grab().toImage();
    EXPECT_NE(framed.pixelColor(1, 1), sky);
    EXPECT_NE(framed.pixelColor(framed.width() - 2, framed.height() / 2), sky);
}

// WCAG's relative luminance and contrast ratio of two colours.
double Luminance(QColor colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The highest contrast against `background` of a pixel in `area` of `image`.
double BestInk(const QImage& image, const QRect& area, QColor background) {
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Contrast(image.pixelColor(x, y), background));
    }
    return best;
}

// A dark high-contrast palette reaches the messages: their background, the diagnostic and
// its hint below it all follow it, and the hint stays readable.
TEST_F(AccessibilityTest, AHighContrastPaletteReachesTheMessages) {
    const QPalette saved = QApplication::palette();
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button,
                            QPalette::AlternateBase, QPalette::ToolTipBase})
        dark.setColor(role, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::ToolTipText, QPalette::BrightText})
        dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Highlight, Qt::yellow);
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Link, Qt::cyan);
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();

    Type("опустить перо\nвперед 10\nвперед сто");
    Run();
    QListWidget* messages = form_->MessageList();
    ASSERT_TRUE(messages->isVisible());
    EXPECT_EQ(messages->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(messages->palette().color(QPalette::Text), QColor(Qt::white));
    QListWidgetItem* item = messages->item(0);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->toolTip().isEmpty()) << "the diagnostic has no hint";
    messages->clearSelection();
    messages->setCurrentRow(-1);
    const QImage shot = messages->viewport()->grab().toImage();
    const QRect rect = messages->visualItemRect(item);
    const int middle = rect.top() + rect.height() / 2;
    const QRect diagnostic(rect.left(), rect.top(), rect.width(), middle - rect.top());
    const QRect hint(rect.left(), middle, rect.width(), rect.bottom() - middle);
    // The background is the palette's; the text on it is light.
    EXPECT_EQ(shot.pixelColor(rect.right() - 1, rect.top() + 1), QColor(Qt::black));
    EXPECT_GE(BestInk(shot, diagnostic, Qt::black), 7.0);
    EXPECT_GE(BestInk(shot, hint, Qt::black), 4.5);
    // The hint is also told apart by more than its colour: a screen reader gets it as the
    // diagnostic's description.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(messages);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->childCount(), 0);
    EXPECT_EQ(list->child(0)->text(QAccessible::Description), item->toolTip());

    // The editor follows too: its paper and text, and its line numbers' margin.
    QsciScintilla* editor = form_->Editor();
    const auto style = [editor](unsigned message, int style) {
        const long bgr = editor->SendScintilla(message, static_cast<unsigned long>(style));
        return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    };
    EXPECT_EQ(style(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT),
              QColor(Qt::black));
    EXPECT_EQ(style(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT),
              QColor(Qt::white));
    EXPECT_EQ(style(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER),
              QColor(Qt::black));
    EXPECT_EQ(style(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER),
              QColor(Qt::white));
    // Comments (style 0) would be navy on black: they are the text's colour.
    EXPECT_GE(Contrast(style(QsciScintillaBase::SCI_STYLEGETFORE, 0), Qt::black), 3.0);

    QApplication::setPalette(saved);
}

// The line numbers' margin holds seven digits whole, at the editor's zooms: as wide as the
// number at least, plus the gap the editor leaves at the numbers' right.
TEST_F(AccessibilityTest, TheLineNumbersMarginFitsSevenDigits) {
    QsciScintilla* editor = form_->Editor();
    QStringList lines;
    lines.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        lines << QStringLiteral("x");
    form_->SetEditorLines(lines);
    ASSERT_EQ(editor->lines(), 1'000'000);
    constexpr long kNumberGap = 3;
    for (const int zoom : {0, 6, -3}) {
        SCOPED_TRACE(zoom);
        editor->zoomTo(zoom);
        QCoreApplication::processEvents();
        const long margin = editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL);
        const long number = editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                  QsciScintillaBase::STYLE_LINENUMBER, "9999999");
        EXPECT_GE(margin, number + kNumberGap);
    }
    editor->zoomTo(0);
}

// Not a check: with KVIRTA_ACCESSIBILITY_SHOTS naming a folder, saves the window at 800x600
// under a dark high-contrast palette (messages with a hint, the picture focused) and the
// editor at a seven-digit line number, to be looked at.
TEST_F(AccessibilityTest, Screenshots) {
    const QString folder = qEnvironmentVariable("KVIRTA_ACCESSIBILITY_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KVIRTA_ACCESSIBILITY_SHOTS names no folder";
    const QPalette saved = QApplication::palette();
    QPalette dark(Qt::white, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, Qt::black);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, Qt::yellow);
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Link, Qt::cyan);
    dark.setColor(QPalette::ToolTipBase, Qt::black);
    dark.setColor(QPalette::ToolTipText, Qt::white);
    QApplication::setPalette(dark);
    form_->resize(800, 600);
    Type("{ квадрат }\nопустить перо\nцикл 4\n  вперед 100\n  направо 90\nконец цикла");
    Run();
    Type("{ квадрат }\nопустить перо\nцикл 4\n  вперед 100\n  направо 90\nконец цикла\n"
         "вперд 10");
    Run();
    form_->FieldView()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    form_->grab().save(folder + QStringLiteral("/high-contrast-800x600.png"));
    // A paused step: the running line's colour and arrow.
    Type("опустить перо\nцикл 4\n  вперед 100\n  направо 90\nконец цикла");
    testing_support::ConditionSteps steps;
    steps.Then([this] { return form_->Running().IsPaused(); },
               [&] {
                   form_->grab().save(folder + QStringLiteral("/high-contrast-paused-800x600.png"));
                   form_->Running().Stop();
               });
    form_->Running().Step();
    QApplication::setPalette(saved);

    QStringList lines(1'000'000, QStringLiteral("вперед 1"));
    form_->SetEditorLines(lines);
    form_->Editor()->setCursorPosition(999'999, 0);
    form_->Editor()->ensureLineVisible(999'999);
    QCoreApplication::processEvents();
    form_->grab().save(folder + QStringLiteral("/seven-digit-lines-800x600.png"));
}

} // namespace
} // namespace kvirta
