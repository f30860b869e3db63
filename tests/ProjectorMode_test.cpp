// Tests of the projector switch in the main window, offscreen: one action enlarges the text of
// every part, thickens the lines on the screen (not in the pictures saved) and widens the
// editor; switching back gives the window exactly as it was; the choice is kept in the
// settings file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <memory>

#include "AppPaths.h"
#include "ExamMode.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProjectorMode.h"
#include "Settings.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

// Everything the switch changes, as one value to compare.
struct Look {
    // The point sizes here are compared with EXPECT_DOUBLE_EQ, so scaling must give exactly the
    // product, with no rounding to whole points.
    double EditorPoints = 0;  // the highlighter's default style
    double KeywordPoints = 0; // a bold style
    bool KeywordBold = false;
    // The height of a text line in pixels, as Scintilla reports it.
    int EditorLineHeight = 0;
    double MessagePoints = 0;
    int MessageHeight = 0;
    double StatusPoints = 0;
    // The pixel width of the status bar's second panel, the one the test calls the command panel.
    int CommandPanelWidth = 0;
    double MenuBarPoints = 0;
    double MenuPoints = 0;
    int ToolBarIcon = 0;
    double CountsPoints = 0;
    double LineScale = 0;
    // The editor's fraction of the splitter, from the second of its two pane sizes.
    double EditorShare = 0;

    // Every field is compared exactly, so switching back must restore each value and not just come
    // close.
    bool operator==(const Look&) const = default;
};

// A missing widget gives −1, so the checks fail instead of the test crashing; −1 times a scale is
// never −1.
double Points(const QWidget* widget) {
    return widget ? widget->font().pointSizeF() : -1;
}

class ProjectorModeTest : public ::testing::Test {
protected:
    // The application object is made before any widget. The application directory and the settings
    // file point into the temporary directory before the window is built, so the window reads and
    // writes only that ini.
    void SetUp() override {
        App();
        ASSERT_TRUE(appDir_.isValid());
        SetApplicationDir(appDir_.path());
        Settings::SetLocationOverride(Ini());
        MakeWindow();
    }

    // The window is destroyed while the overrides still hold, so anything it writes then still
    // goes to the temporary ini.
    void TearDown() override {
        form_.reset();
        SetApplicationDir(QString());
        Settings::SetLocationOverride(QString());
    }

    QString Ini() const { return appDir_.filePath(QStringLiteral("kvirta.ini")); }
    QString IniText() const {
        QFile file(Ini());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The old window is gone before the new one is built and reads the settings. A fixed size
    // keeps widths and splitter shares comparable between windows.
    void MakeWindow() {
        form_.reset();
        form_ = std::make_unique<MainWindow>();
        form_->resize(1200, 800);
        testing_support::ShowActive(*form_);
    }

    QAction* Switch() const { return form_->Action(ActionId::Projector); }

    Look Now() const {
        Look look;
        QsciLexer* lexer = form_->Editor()->lexer();
        // The keyword style is the one the highlighter makes bold.
        int keyword = -1;
        // The first style that has a description and a bold font is taken as the keyword. If none
        // is found, keyword stays −1 and the EXPECT_GE below reports it.
        for (int style = 0; style < 128 && keyword < 0; ++style) {
            if (!lexer->description(style).isEmpty() && lexer->font(style).bold())
                keyword = style;
        }
        EXPECT_GE(keyword, 0);
        look.EditorPoints = lexer->font(0).pointSizeF();
        look.KeywordPoints = lexer->font(keyword).pointSizeF();
        look.KeywordBold = lexer->font(keyword).bold();
        look.EditorLineHeight = static_cast<int>(
            form_->Editor()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
        look.MessagePoints = Points(form_->MessageList());
        look.MessageHeight = form_->MessageList()->height();
        look.StatusPoints =
            Points(form_->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel0")));
        look.CommandPanelWidth =
            form_->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->width();
        look.MenuBarPoints = Points(form_->menuBar());
        look.MenuPoints = Points(form_->findChild<QMenu*>(QStringLiteral("RunMenu")));
        look.ToolBarIcon = form_->ToolBar()->iconSize().height();
        look.CountsPoints = Points(form_->Exam().Table());
        look.LineScale = form_->FieldView()->LineScale();
        const QList<int> sizes = form_->Splitter()->sizes();
        // For example, pane sizes 300 and 900 give an editor share of 0.75.
        look.EditorShare = double(sizes[1]) / (sizes[0] + sizes[1]);
        return look;
    }

    // The widths of the dark runs of pixels along row `y` of `image`.
    static QList<int> DarkRuns(const QImage& image, int y) {
        // A pixel counts as dark when all three channels are below 100. A run is recorded when a
        // lighter pixel follows it, so a run that reaches the right edge is not recorded.
        QList<int> runs;
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100) {
                ++run;
            } else if (run > 0) {
                runs << run;
                run = 0;
            }
        }
        return runs;
    }

    QTemporaryDir appDir_;
    std::unique_ptr<MainWindow> form_;
};

TEST_F(ProjectorModeTest, OneSwitchEnlargesEveryPartAndSwitchingBackRestoresThem) {
    ASSERT_NE(Switch(), nullptr);
    EXPECT_TRUE(Switch()->isCheckable());
    EXPECT_FALSE(Switch()->isChecked());
    EXPECT_EQ(Switch()->text(), QStringLiteral("Для проектора"));
    EXPECT_TRUE(form_->findChild<QMenu*>(QStringLiteral("ViewMenu"))->actions().contains(Switch()));

    const Look before = Now();
    Switch()->trigger();
    EXPECT_TRUE(Switch()->isChecked());
    // k scales the menus, the status bar, the icons, the counts table and the message list's
    // height. The editor and message fonts use kReadingScale instead.
    const double k = ProjectorMode::kScale;
    // The command's panel takes its larger width once the status bar is laid out again.
    const QLabel* command = form_->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    // The result of the wait is dropped; if the width never grows, the later check on
    // CommandPanelWidth fails.
    static_cast<void>(
        QTest::qWaitFor([&] { return command->width() >= before.CommandPanelWidth * k; }));
    const Look on = Now();
    const double reading = ProjectorMode::kReadingScale;
    EXPECT_DOUBLE_EQ(on.EditorPoints, before.EditorPoints * reading);
    EXPECT_DOUBLE_EQ(on.KeywordPoints, before.KeywordPoints * reading);
    EXPECT_TRUE(on.KeywordBold);
    // The editor's line height must at least double.
    EXPECT_GE(on.EditorLineHeight, before.EditorLineHeight * 2);
    EXPECT_DOUBLE_EQ(on.MessagePoints, before.MessagePoints * reading);
    EXPECT_GE(on.MessageHeight, before.MessageHeight * k);
    EXPECT_DOUBLE_EQ(on.StatusPoints, before.StatusPoints * k);
    EXPECT_GE(on.CommandPanelWidth, before.CommandPanelWidth * k);
    EXPECT_DOUBLE_EQ(on.MenuBarPoints, before.MenuBarPoints * k);
    EXPECT_DOUBLE_EQ(on.MenuPoints, before.MenuPoints * k);
    // The icon size is an int, so the scaled size is truncated, as the expected value here is.
    EXPECT_EQ(on.ToolBarIcon, static_cast<int>(before.ToolBarIcon * k));
    EXPECT_DOUBLE_EQ(on.CountsPoints, before.CountsPoints * k);
    EXPECT_DOUBLE_EQ(on.LineScale, ProjectorMode::kLineScale);
    EXPECT_GE(on.EditorShare, ProjectorMode::kEditorShare - 0.01);
    EXPECT_GT(on.EditorShare, before.EditorShare);
    // The status bar's panels keep one line of the larger text.
    auto* position = form_->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel3"));
    EXPECT_GE(position->parentWidget()->height(), position->fontMetrics().height());
    // The choice is saved as soon as it is switched: the ini already holds Projector=1.
    EXPECT_TRUE(IniText().contains(QStringLiteral("Projector=1"))) << IniText().toStdString();

    Switch()->trigger();
    EXPECT_FALSE(Switch()->isChecked());
    static_cast<void>(
        QTest::qWaitFor([&] { return command->width() == before.CommandPanelWidth; }));
    // Every field must be back to its value from before the switch.
    EXPECT_EQ(Now(), before);
    EXPECT_TRUE(IniText().contains(QStringLiteral("Projector=0"))) << IniText().toStdString();
}

// Lines on the screen are twice as wide; the picture saved keeps the width it is drawn with.
TEST_F(ProjectorModeTest, LinesOnTheScreenAreThickerAndThePictureSavedIsNot) {
    LogoView* view = form_->FieldView();
    // A 400 by 300 view puts the start at (200, 150). Turning right, moving 50 and then turning
    // left and moving 100 draws an upright line at x = 250 from y = 150 up to y = 50.
    view->setFixedSize(400, 300);
    QCoreApplication::processEvents();
    form_->SetEditorLines({QStringLiteral("опустить перо"), QStringLiteral("направо 90"),
                           QStringLiteral("вперед 50"), QStringLiteral("налево 90"),
                           QStringLiteral("вперед 100")});
    form_->Action(ActionId::Run)->trigger();
    ASSERT_TRUE(form_->Logo().Stopped());
    // The upright line 50 to the right of the start (x = 250 on the screen), crossed half-way up.
    const int y = 150 - 50;
    const auto lineWidth = [&](const QImage& image) {
        const QList<int> runs = DarkRuns(image.convertToFormat(QImage::Format_RGB32), y);
        return runs.isEmpty() ? 0 : runs.last();
    };
    const int normal = lineWidth(view->Frame());
    // The line is 2 pixels wide before the switch, and the later checks are multiples of that.
    EXPECT_EQ(normal, 2);
    Switch()->trigger();
    EXPECT_EQ(lineWidth(view->Frame()), 2 * normal);
    // The saved picture keeps the normal width while the screen shows the doubled one.
    EXPECT_EQ(lineWidth(view->PictureImage()), normal);
    // Zoomed, the widened line still follows the zoom.
    view->SetZoom(2.0);
    view->FinishRedraw();
    const QList<int> runs =
        DarkRuns(view->Frame().convertToFormat(QImage::Format_RGB32), 150 - 100);
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.last(), 4 * normal);
    Switch()->trigger();
    view->SetZoom(1.0);
    // Switching off and going back to zoom 1 gives the normal width again.
    EXPECT_EQ(lineWidth(view->Frame()), normal);
}

// A new window reads Projector=1 and starts switched on, with the same fonts, line scale and
// editor share as the first.
TEST_F(ProjectorModeTest, AWindowStartsSetForTheProjectorWhenTheSettingsSaySo) {
    const Look normal = Now();
    Switch()->trigger();
    const Look projector = Now();
    MakeWindow();
    EXPECT_TRUE(Switch()->isChecked());
    const Look restored = Now();
    EXPECT_EQ(restored.EditorPoints, projector.EditorPoints);
    EXPECT_EQ(restored.MessagePoints, projector.MessagePoints);
    EXPECT_EQ(restored.MenuPoints, projector.MenuPoints);
    EXPECT_EQ(restored.LineScale, projector.LineScale);
    EXPECT_GE(restored.EditorShare, ProjectorMode::kEditorShare - 0.01);

    // A value other than "1" is off.
    form_.reset();
    QFile file(Ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only "1" turns the switch on, so "yes" leaves it off and keeps the editor at its normal
    // size.
    file.write("[Options]\nProjector=yes\n");
    file.close();
    MakeWindow();
    EXPECT_FALSE(Switch()->isChecked());
    EXPECT_EQ(Now().EditorPoints, normal.EditorPoints);
}

} // namespace
} // namespace kvirta
