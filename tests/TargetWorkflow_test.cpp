// Tests of the exercise's target in the main window, offscreen: a target file opened and a
// program run against it, the verdict in the status bar and above the editor, the missing and
// extra lines marked on the picture (and the faint target in the view's transform at any
// zoom), New keeping the target, malformed and hostile files refused with nothing changed, a
// program as a target, saving the drawing as a target. With KVIRTA_TARGET_SHOTS naming a
// folder, the window is also photographed there.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppPaths.h"
#include "DrawingComparison.h"
#include "FileWorkflow.h"
#include "Language.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "TargetDrawing.h"
#include "TargetWorkflow.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

using testing_support::U;

// The house of the shipped exercise: a square of 100 from the start point up and to the
// right, and a roof of two sides of 100 on it.
const std::string kHouseTarget = "Kvirta target 1\n"
                                 "task: Нарисуйте домик.\n"
                                 "task: Квадрат и крыша.\n"
                                 "line 0 0 0 100 #000000 2\n"
                                 "line 0 100 100 100 #000000 2\n"
                                 "line 100 100 100 0 #000000 2\n"
                                 "line 100 0 0 0 #000000 2\n"
                                 "line 0 100 50 186.6025403784 #000000 2\n"
                                 "line 50 186.6025403784 100 100 #000000 2\n"
                                 "end\n";
// The house the other way round: the roof first, a wall in two moves, the left wall drawn
// twice, the second time with the pen lifted half way.
constexpr const char* kHouse = "опустить перо\nвперед 100\nнаправо 30\nвперед 100\n"
                               "направо 120\nвперед 100\nнаправо 30\nвперед 50\nвперед 50\n"
                               "направо 90\nвперед 100\nнаправо 90\nподнять перо\nвперед 50\n"
                               "опустить перо\nвперед 50\nнаправо 90\nвперед 100\n";
// Without the right wall; it ends at the bottom right corner, heading right.
const std::string kNoRightWall =
    "опустить перо\nвперед 100\nнаправо 90\nвперед 100\nналево 120\nвперед 100\n"
    "налево 120\nвперед 100\nподнять перо\nналево 30\nвперед 100\nналево 90\n"
    "опустить перо\nвперед 100\n";
// The whole house, and a diagonal across the square besides.
const std::string kHouseWithDiagonal =
    kNoRightWall + "налево 90\nвперед 100\nналево 135\nвперед 141\n";
// The right wall missing, and the other diagonal there instead.
const std::string kWrongHouse = kNoRightWall + "налево 135\nвперед 141\n";
constexpr const char* kStar = "опустить перо\nнаправо 18\nцикл 5\nвперед 150\nнаправо 144\n"
                              "конец цикла\n";

// The pale band of the faint target over the sky-blue field, and the marks' colours.
constexpr QRgb kBand = qRgb(219, 234, 249);
constexpr QRgb kMissingMark = qRgb(190, 70, 0);
constexpr QRgb kExtraMark = qRgb(215, 0, 0);

bool Near(QRgb a, QRgb b, int tolerance = 12) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class TargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(appDir_.isValid());
        SetApplicationDir(appDir_.path());
        Settings::SetLocationOverride(appDir_.filePath(QStringLiteral("kvirta.ini")));
        form_ = std::make_unique<MainWindow>();
        form_->SetMessageHook(answers_.Hook());
        form_->resize(1000, 700);
        form_->FieldView()->setFixedSize(509, 384);
        testing_support::ShowActive(*form_);
    }

    void TearDown() override {
        form_.reset();
        SetApplicationDir(QString());
        Settings::SetLocationOverride(QString());
    }

    TargetWorkflow& Target() { return form_->Target(); }

    QString Put(const std::string& name, const std::string& bytes) {
        return QString::fromStdString(folder_.Write(name, bytes));
    }

    // Opens a target and waits until a program target is drawn.
    void OpenTarget(const QString& path) {
        Target().OpenFile(path);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Target().Loading(); }, 30000));
    }

    void Type(const std::string& program) {
        form_->SetEditorLines(QString::fromStdString(program).split('\n'));
    }

    // Runs the editor's program with F9 and waits for its comparison.
    void RunAndCompare() {
        QTest::keyClick(form_->Editor(), Qt::Key_F9);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return form_->Logo().Stopped() && !Target().Comparing(); }, 30000));
        form_->FieldView()->FinishRedraw();
    }

    QString StatusShown() const {
        return form_->statusBar()->findChild<QLabel*>(QStringLiteral("TargetStatus"))->toolTip();
    }
    QLabel* Label(const char* name) const { return form_->findChild<QLabel*>(QLatin1String(name)); }
    QAction* Action(const char* name) const {
        return form_->findChild<QAction*>(QLatin1String(name));
    }

    // The frame on the screen at the turtle point (x, y).
    QRgb PixelAt(double x, double y) {
        const TrailView view = form_->FieldView()->DisplayView();
        return form_->FieldView()->Frame().pixel(static_cast<int>(std::floor(view.DeviceX(x))),
                                                 static_cast<int>(std::floor(view.DeviceY(y))));
    }

    QTemporaryDir appDir_;
    testing_support::TempFolder folder_;
    testing_support::MessageAnswers answers_;
    std::unique_ptr<MainWindow> form_;
};

TEST_F(TargetTest, AMatchingProgramIsSaidToMatchAndTheTaskIsShown) {
    EXPECT_FALSE(Label("TargetTask")->isVisible());
    OpenTarget(Put("house.kvtarget", kHouseTarget));
    ASSERT_TRUE(Target().HasTarget());
    EXPECT_TRUE(answers_.Texts().isEmpty()) << answers_.Texts().join("\n").toStdString();
    // The task above the editor, wrapped; the panel says the file's name.
    QWidget* panel = form_->findChild<QWidget*>(QStringLiteral("TargetPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->geometry().bottom(), form_->Editor()->geometry().top() + 1);
    EXPECT_EQ(Label("TargetTask")->text(), U("Нарисуйте домик.\nКвадрат и крыша."));
    EXPECT_TRUE(Label("TargetTask")->wordWrap());
    EXPECT_TRUE(Label("TargetTitle")->text().contains(U("house.kvtarget")));
    EXPECT_FALSE(panel->accessibleName().isEmpty());
    EXPECT_TRUE(Action("CloseTargetAction")->isEnabled());

    Type(kHouse);
    RunAndCompare();
    ASSERT_NE(Target().Comparison(), nullptr);
    EXPECT_EQ(Target().VerdictText(), U("Совпадает с образцом"));
    EXPECT_EQ(StatusShown(), U("Совпадает с образцом"));
    EXPECT_EQ(Label("TargetVerdict")->text(), U("Совпадает с образцом"));
    EXPECT_TRUE(Target().Comparison()->Missing.empty());
    EXPECT_TRUE(Target().Comparison()->Extra.empty());
}

TEST_F(TargetTest, TheFaintTargetFollowsTheZoomAndThePicture) {
    OpenTarget(Put("house.kvtarget", kHouseTarget));
    // Nothing drawn yet: the roof's ridge shows as the pale band, the field elsewhere as it was.
    form_->FieldView()->FinishRedraw();
    EXPECT_TRUE(Near(PixelAt(50, 186.6025 - 2), kBand)) << std::hex << PixelAt(50, 184.6);
    EXPECT_TRUE(Near(PixelAt(50, 50), qRgb(166, 202, 240), 2));
    for (const double zoom : {2.0, 0.5}) {
        form_->FieldView()->SetZoom(zoom);
        form_->FieldView()->FinishRedraw();
        EXPECT_TRUE(Near(PixelAt(100, 50), kBand)) << zoom;
        EXPECT_TRUE(Near(PixelAt(60, 50), qRgb(166, 202, 240), 2)) << zoom;
    }
    // The pupil's lines lie over the band.
    form_->FieldView()->ZoomReset();
    Type(kHouse);
    RunAndCompare();
    EXPECT_EQ(qGray(PixelAt(100, 50)), 0) << std::hex << PixelAt(100, 50);
}

TEST_F(TargetTest, AMissingSideIsNamedWithItsLengthAndMarkedDashed) {
    OpenTarget(Put("house.kvtarget", kHouseTarget));
    Type(kNoRightWall);
    RunAndCompare();
    const DrawingComparison* result = Target().Comparison();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->Matches);
    EXPECT_NEAR(result->MissingLength, 100, 0.01);
    EXPECT_EQ(result->ExtraLength, 0);
    ASSERT_EQ(result->Missing.size(), 1u);
    const QString verdict = Target().VerdictText();
    EXPECT_TRUE(verdict.startsWith(U("Не совпадает с образцом: не хватает линий на 100 шагов")))
        << verdict.toStdString();
    EXPECT_EQ(StatusShown(), verdict);
    // Above the editor the whole verdict, under the task, wrapped.
    const QWidget* task = form_->findChild<QWidget*>(QStringLiteral("TargetTaskArea"));
    const QLabel* shown = Label("TargetVerdict");
    EXPECT_EQ(shown->text(), verdict);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return shown->geometry().top() >= task->geometry().bottom() &&
                   shown->height() >= shown->heightForWidth(shown->width());
        },
        5000))
        << shown->geometry().top() << " " << task->geometry().bottom() << " " << shown->height()
        << " " << shown->heightForWidth(shown->width());
    // The right wall is marked by dashes: along it the mark and the band take turns.
    int marked = 0;
    int gaps = 0;
    // (The turtle stands at the bottom corner.)
    for (double y = 25; y <= 95; y += 1) {
        const QRgb pixel = PixelAt(100, y);
        marked += Near(pixel, kMissingMark, 30);
        gaps += Near(pixel, kBand, 30);
    }
    EXPECT_GT(marked, 25);
    EXPECT_GT(gaps, 12);
}

TEST_F(TargetTest, AnExtraLineIsNamedAndMarkedInRedWithAWhiteCore) {
    OpenTarget(Put("house.kvtarget", kHouseTarget));
    Type(kHouseWithDiagonal);
    RunAndCompare();
    const DrawingComparison* result = Target().Comparison();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->Matches);
    EXPECT_EQ(result->MissingLength, 0);
    EXPECT_NEAR(result->ExtraLength, 141, 0.01);
    EXPECT_TRUE(Target().VerdictText().contains(U("лишние линии на")))
        << Target().VerdictText().toStdString();
    // Across the diagonal at its middle: red, then the white core, then red.
    const TrailView view = form_->FieldView()->DisplayView();
    const QImage frame = form_->FieldView()->Frame();
    const int x = static_cast<int>(view.DeviceX(50));
    const int y = static_cast<int>(view.DeviceY(50));
    bool red = false;
    bool white = false;
    for (int dy = -4; dy <= 4; ++dy) {
        red = red || Near(frame.pixel(x, y + dy), kExtraMark, 40);
        white = white || Near(frame.pixel(x, y + dy), qRgb(255, 255, 255), 40);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(white);
}

TEST_F(TargetTest, NewKeepsTheTargetForAFreshTryAndCloseTakesItAway) {
    OpenTarget(Put("house.kvtarget", kHouseTarget));
    Type(kNoRightWall);
    RunAndCompare();
    ASSERT_NE(Target().Comparison(), nullptr);
    answers_.AnswerAlways(QMessageBox::Discard);
    Action("NewAction")->trigger();
    EXPECT_TRUE(Target().HasTarget());
    EXPECT_NE(form_->FieldView()->Layer(), nullptr);
    EXPECT_EQ(Target().Comparison(), nullptr);
    EXPECT_TRUE(Target().VerdictText().isEmpty());
    EXPECT_TRUE(Label("TargetTask")->isVisible());
    EXPECT_EQ(Label("TargetTask")->text(), U("Нарисуйте домик.\nКвадрат и крыша."));
    // The fresh try is compared with the same target.
    Type(kHouse);
    RunAndCompare();
    EXPECT_EQ(Target().VerdictText(), U("Совпадает с образцом"));

    Action("CloseTargetAction")->trigger();
    EXPECT_FALSE(Target().HasTarget());
    EXPECT_EQ(form_->FieldView()->Layer(), nullptr);
    EXPECT_FALSE(form_->findChild<QWidget*>(QStringLiteral("TargetPanel"))->isVisible());
    EXPECT_FALSE(
        form_->statusBar()->findChild<QLabel*>(QStringLiteral("TargetStatus"))->isVisible());
    // Without a target a run is compared with nothing.
    RunAndCompare();
    EXPECT_EQ(Target().Comparison(), nullptr);
}

// Each file is refused with one message that names it and says why; the target opened before
// stays as it was.
// A file named on the command line (as a double-click hands it over) that is a target, by its
// name or by its first line, becomes the window's target beside a new untitled program; a
// program stays the program, and a malformed target is refused without landing in the editor.
TEST_F(TargetTest, ATargetFileOnTheCommandLineOpensAsTheTarget) {
    const QString program = Put("square.logo", kStar);
    const QString named = Put("house.kvtarget", kHouseTarget);
    const QString unnamed = Put("house.txt", kHouseTarget);
    const QString disguised = Put("house.logo", "\xEF\xBB\xBF" + kHouseTarget);
    const QString broken =
        Put("broken.kvtarget", "Kvirta target 1\nline 0 0 0 100 #000000 2\nline 0 x\nend\n");
    const struct {
        QString Path;
        bool Target;
        QString Refusal; // a part of the one message shown; empty for none
    } cases[] = {
        {named, true, {}},
        {unnamed, true, {}},
        {disguised, true, {}},
        {program, false, {}},
        {broken, false, U("строка 3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        form_.reset();
        answers_.Clear();
        form_ = std::make_unique<MainWindow>();
        form_->SetMessageHook(answers_.Hook());
        form_->SetStartupFile(c.Path);
        form_->resize(1000, 700);
        testing_support::ShowActive(*form_);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Target().Loading(); }, 30000));
        EXPECT_EQ(Target().HasTarget(), c.Target);
        const QString editor = form_->EditorLines().join('\n');
        if (c.Target) {
            EXPECT_EQ(Target().TargetFile(), c.Path);
            EXPECT_TRUE(Label("TargetTask")->isVisible());
            EXPECT_EQ(Label("TargetTask")->text(), U("Нарисуйте домик.\nКвадрат и крыша."));
        }
        if (c.Target || !c.Refusal.isEmpty()) {
            // The editor holds a new untitled program, not the file's text.
            EXPECT_TRUE(form_->Files().FileName().isEmpty()) << form_->Files().FileName().toStdString();
            EXPECT_FALSE(editor.contains(U("Kvirta target"))) << editor.toStdString();
        } else {
            EXPECT_EQ(form_->Files().FileName(), c.Path);
            EXPECT_TRUE(editor.contains(U("цикл 5"))) << editor.toStdString();
        }
        if (c.Refusal.isEmpty()) {
            EXPECT_TRUE(answers_.Texts().isEmpty()) << answers_.Texts().join("\n").toStdString();
        } else {
            ASSERT_EQ(answers_.Texts().size(), 1);
            EXPECT_TRUE(answers_.Texts()[0].contains(c.Refusal))
                << answers_.Texts()[0].toStdString();
        }
    }
    // The faint house is under the picture of the last target opened at the start: drawn
    // against, it matches.
    form_.reset();
    form_ = std::make_unique<MainWindow>();
    form_->SetMessageHook(answers_.Hook());
    form_->SetStartupFile(named);
    form_->resize(1000, 700);
    form_->FieldView()->setFixedSize(509, 384);
    testing_support::ShowActive(*form_);
    ASSERT_TRUE(Target().HasTarget());
    Type(kHouse);
    RunAndCompare();
    EXPECT_EQ(Target().VerdictText(), U("Совпадает с образцом"));
}

TEST_F(TargetTest, MalformedAndHostileFilesAreRefusedAndChangeNothing) {
    OpenTarget(Put("house.kvtarget", kHouseTarget));
    Type(kHouse);
    RunAndCompare();
    ASSERT_EQ(Target().VerdictText(), U("Совпадает с образцом"));

    const std::string fifo = (folder_ / "pipe.kvtarget").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder_.Write("huge.kvtarget", "Kvirta target 1\n");
    std::filesystem::resize_file(huge, kMaxTargetFileBytes + 1);
    std::string binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE\x00", 19);
    const struct {
        QString Path;
        QString Reason;
    } cases[] = {
        {Put("bad-number.kvtarget", "Kvirta target 1\nline 0 0 0 1,5 #000000 2\nend\n"),
         U("строка 2: не число")},
        {Put("absurd.kvtarget", "Kvirta target 1\nline 0 0 0 1e300 #000000 2\nend\n"),
         U("строка 2: число вне пределов")},
        {Put("nan.kvtarget", "Kvirta target 1\nline nan 0 0 1 #000000 2\nend\n"),
         U("строка 2: не число")},
        {Put("cut.kvtarget", "Kvirta target 1\ntask: t\nline 0 0 0 1 #000000 2\n"),
         U("строка 4: файл обрывается")},
        {Put("future.kvtarget", "Kvirta target 3\nend\n"), U("версия образца «3» неизвестна")},
        {Put("empty.kvtarget", "Kvirta target 1\ntask: нет линий\nend\n"),
         U("в нём нет ни одной линии")},
        {Put("picture.kvtarget", binary), U("это не файл образца")},
        {QString::fromStdString(fifo), U("Not a regular file.")},
        {QString::fromStdString(huge), U("The file is larger than 64 MB.")},
        {QString::fromStdString(folder_.Path().string()), U("Not a regular file.")},
        {QString::fromStdString((folder_ / "absent.kvtarget").string()), U("No such file")},
    };
    for (const auto& c : cases) {
        answers_.Clear();
        Target().OpenFile(c.Path);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Target().Loading(); }, 30000));
        ASSERT_EQ(answers_.Texts().size(), 1) << c.Path.toStdString();
        EXPECT_EQ(answers_.Icons()[0], QMessageBox::Critical);
        EXPECT_TRUE(answers_.Texts()[0].contains(c.Reason)) << answers_.Texts()[0].toStdString();
        EXPECT_TRUE(answers_.Texts()[0].contains(QFileInfo(c.Path).fileName()))
            << answers_.Texts()[0].toStdString();
        EXPECT_TRUE(Target().TargetFile().endsWith(U("house.kvtarget")));
        EXPECT_EQ(Target().Target()->Segments.size(), 6u);
        EXPECT_EQ(Target().VerdictText(), U("Совпадает с образцом"));
        EXPECT_EQ(Label("TargetTask")->text(), U("Нарисуйте домик.\nКвадрат и крыша."));
    }
}

TEST_F(TargetTest, AProgramIsDrawnSilentlyAsTheTarget) {
    const QString star = Put("star.logo", kStar);
    OpenTarget(star);
    ASSERT_TRUE(Target().HasTarget());
    EXPECT_TRUE(answers_.Texts().isEmpty()) << answers_.Texts().join("\n").toStdString();
    EXPECT_EQ(Target().Target()->Segments.size(), 5u);
    EXPECT_TRUE(Target().Target()->Task.empty());
    // The window's own turtle was not touched.
    EXPECT_TRUE(form_->Logo().Trail().Empty());
    EXPECT_FALSE(Label("TargetTask")->isVisible());
    Type(kStar);
    RunAndCompare();
    EXPECT_EQ(Target().VerdictText(), U("Совпадает с образцом"));

    // A program that does not compile, one that draws nothing, one that never ends.
    const struct {
        QString Path;
        QString Reason;
    } refused[] = {
        {Put("broken.logo", "опустить перо\nвперед сто\n"), U("программа не компилируется")},
        {Put("nothing.logo", "вперед 100\n"), U("программа ничего не рисует")},
        {Put("endless.logo", "опустить перо\nцикл 1000000000\nвперед 1\nнаправо 1\nконец цикла\n"
                             "цикл 1000000000\nвперед 1\nналево 1\nконец цикла\n"),
         U("программа не дорисовала рисунок за 5 секунд")},
    };
    for (const auto& c : refused) {
        answers_.Clear();
        Target().OpenFile(c.Path);
        EXPECT_TRUE(Target().Loading());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Target().Loading(); }, 30000));
        ASSERT_EQ(answers_.Texts().size(), 1) << c.Path.toStdString();
        EXPECT_TRUE(answers_.Texts()[0].contains(c.Reason)) << answers_.Texts()[0].toStdString();
        EXPECT_TRUE(Target().TargetFile().endsWith(U("star.logo")));
        EXPECT_EQ(Target().VerdictText(), U("Совпадает с образцом"));
    }
}

// Closing the window while a program target is drawn gives the drawing up at once.
TEST_F(TargetTest, ClosingWhileAProgramTargetIsDrawnGivesItUp) {
    Target().OpenFile(Put("endless.logo", "опустить перо\nцикл 1000000000\nвперед 1\n"
                                          "направо 1\nконец цикла\n"));
    ASSERT_TRUE(Target().Loading());
    const auto before = std::chrono::steady_clock::now();
    form_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
}

TEST_F(TargetTest, TheDrawingIsSavedAsATargetWithItsTaskAndOpensAsOne) {
    EXPECT_FALSE(Action("SaveTargetAction")->isEnabled());
    Type(kStar);
    RunAndCompare();
    form_->UpdateActions();
    EXPECT_TRUE(Action("SaveTargetAction")->isEnabled());
    const QString path = QString::fromStdString((folder_ / "star.kvtarget").string());
    int dialogs = 0;
    form_->Files().SetDialogHook([&](FileWorkflow::DialogKind kind, const QString&) {
        ++dialogs;
        EXPECT_EQ(kind, FileWorkflow::DialogKind::SaveTarget);
        return path;
    });
    Target().SetTaskTextHook([](const QString& initial) -> std::optional<QString> {
        EXPECT_TRUE(initial.isEmpty());
        return U("Нарисуйте звезду.\r\nПять лучей.");
    });
    Action("SaveTargetAction")->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(answers_.Texts().isEmpty()) << answers_.Texts().join("\n").toStdString();
    const TargetParse parse = ParseTargetDrawing(folder_.Read("star.kvtarget"));
    ASSERT_TRUE(parse.Ok());
    EXPECT_EQ(parse.Drawing.Task, "Нарисуйте звезду.\nПять лучей.");
    const std::vector<TrailSegment> drawn = TrailSegments(form_->Logo().Trail());
    ASSERT_EQ(parse.Drawing.Segments.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(parse.Drawing.Segments[i].X1, drawn[i].X1);
        EXPECT_EQ(parse.Drawing.Segments[i].Y1, drawn[i].Y1);
    }
    // The file holds no program.
    EXPECT_EQ(folder_.Read("star.kvtarget").find("вперед"), std::string::npos);

    OpenTarget(path);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Target().Comparing(); }, 30000));
    EXPECT_EQ(Label("TargetTask")->text(), U("Нарисуйте звезду.\nПять лучей."));
    EXPECT_EQ(Target().VerdictText(), U("Совпадает с образцом"));

    // A task with a control character is refused, and so is the open program's own file.
    answers_.Clear();
    EXPECT_FALSE(Target().SaveFile(path, U("звон\x07")));
    ASSERT_EQ(answers_.Texts().size(), 1);
    EXPECT_TRUE(answers_.Texts()[0].contains(U("управляющий знак")))
        << answers_.Texts()[0].toStdString();
    const QString program = Put("star.logo", kStar);
    form_->Files().OpenFile(program);
    Type(kStar);
    form_->Files().Save();
    RunAndCompare();
    const std::string saved = folder_.Read("star.logo");
    answers_.Clear();
    EXPECT_FALSE(Target().SaveFile(program, U("задание")));
    ASSERT_EQ(answers_.Texts().size(), 1);
    EXPECT_TRUE(answers_.Texts()[0].contains(U("файл открытой программы")));
    EXPECT_EQ(folder_.Read("star.logo"), saved);

    // A save refused through the menu keeps the task just typed for the next try.
    form_->Files().SetDialogHook(
        [&](FileWorkflow::DialogKind, const QString&) { return program; });
    std::vector<QString> offered;
    Target().SetTaskTextHook([&](const QString& initial) -> std::optional<QString> {
        offered.push_back(initial);
        return U("Нарисуйте звезду ещё раз.");
    });
    form_->UpdateActions();
    Action("SaveTargetAction")->trigger();
    Action("SaveTargetAction")->trigger();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], U("Нарисуйте звезду ещё раз."));
    EXPECT_EQ(folder_.Read("star.logo"), saved);
}

// "Открыть..." given a target file opens it as the target and leaves the program as it was.
TEST_F(TargetTest, ATargetFileChosenToOpenBecomesTheTarget) {
    const QString named = Put("house.kvtarget", kHouseTarget);
    Type(kStar);
    const QStringList before = form_->EditorLines();
    form_->Files().SetDialogHook([&](FileWorkflow::DialogKind, const QString&) { return named; });
    form_->Files().Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Target().Loading(); }, 30000));
    EXPECT_TRUE(Target().HasTarget());
    EXPECT_EQ(Target().TargetFile(), named);
    EXPECT_EQ(form_->EditorLines(), before);
    EXPECT_TRUE(answers_.Texts().isEmpty()) << answers_.Texts().join("\n").toStdString();
}

// Pictures of the window for a reviewer: the faint target, a match, a mismatch with its marks,
// at 800 x 600 and 1280 x 800, in Russian and English.
TEST_F(TargetTest, Screenshots) {
    const QString folder = qEnvironmentVariable("KVIRTA_TARGET_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KVIRTA_TARGET_SHOTS names no folder";
    QDir().mkpath(folder);
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    const QString target =
        QStringLiteral(KVIRTA_SOURCE_DIR "/data/examples/exercise-house.kvtarget");
    for (const Language language : {Language::Russian, Language::English}) {
        SetLanguage(language);
        const QString lang =
            language == Language::English ? QStringLiteral("en") : QStringLiteral("ru");
        for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
            form_ = std::make_unique<MainWindow>();
            form_->SetMessageHook(answers_.Hook());
            form_->resize(size);
            testing_support::ShowActive(*form_);
            answers_.AnswerAlways(QMessageBox::Discard);
            OpenTarget(target);
            const QString stem =
                folder +
                QStringLiteral("/target-%1-%2x%3-").arg(lang).arg(size.width()).arg(size.height());
            const auto shoot = [&](const char* state) {
                form_->FieldView()->FinishRedraw();
                const QLabel* verdict = Label("TargetVerdict");
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    return verdict->height() >= verdict->heightForWidth(verdict->width());
                }));
                form_->grab().save(stem + QLatin1String(state) + QStringLiteral(".png"));
            };
            shoot("faint");
            Type(kHouse);
            RunAndCompare();
            shoot("match");
            Type(kWrongHouse);
            RunAndCompare();
            shoot("mismatch");
        }
    }
    SetLanguage(Language::Russian);

    // The help's worked example: the stairs of three steps saved as a target, and a try with
    // steps too wide, on the field alone.
    form_ = std::make_unique<MainWindow>();
    form_->SetMessageHook(answers_.Hook());
    form_->resize(1000, 700);
    form_->FieldView()->setFixedSize(509, 384);
    testing_support::ShowActive(*form_);
    Type("опустить перо\nцикл 3\nвперед 30\nнаправо 90\nвперед 30\nналево 90\nконец цикла\n");
    RunAndCompare();
    const QString stairs = folder + QStringLiteral("/stairs.kvtarget");
    ASSERT_TRUE(Target().SaveFile(stairs, U("Нарисуйте лесенку из трёх ступенек по 30 шагов.")));
    OpenTarget(stairs);
    Type("опустить перо\nцикл 3\nвперед 30\nнаправо 90\nвперед 40\nналево 90\nконец цикла\n");
    RunAndCompare();
    EXPECT_TRUE(Target().VerdictText().contains(U("лишние линии на 120 шагов")));
    form_->FieldView()->FitPicture();
    form_->FieldView()->FinishRedraw();
    form_->FieldView()->grab().save(folder + QStringLiteral("/exercise-marks.png"));
}

} // namespace
} // namespace kvirta
