// The About dialog, offscreen: geometry, texts, version line, default button.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AboutDialog.h"
#include "AppPaths.h"
#include "HelpWindow.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "Versions.h"

namespace kvirta {
namespace {

// The dialog's size is fixed, since its minimum and maximum are equal. Its memo holds exactly 13
// lines: the version line, blank lines, single-space lines at 3..8, then the site and the e-mail.
TEST(AboutDialog, ShowsTheVersionLineAndTheNotice) {
    App();
    AboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("О программе..."));
    EXPECT_EQ(dialog.minimumSize(), QSize(421, 272));
    EXPECT_EQ(dialog.maximumSize(), QSize(421, 272));

    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->geometry(), QRect(56, 32, 343, 177));
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("Версия ") + VersionText());
    // The version line holds no pair of blanks, so joining "Версия " to VersionText() and any
    // stage word adds at most one blank each.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("  ")));
    for (int i = 3; i <= 8; ++i)
        EXPECT_EQ(lines[i], QStringLiteral(" ")) << i;
    for (int i : {2, 9, 10})
        EXPECT_EQ(lines[i], QString()) << i;
    EXPECT_EQ(lines[11], QStringLiteral("Веб-сайт: ") + AboutDialog::HomePage());
    EXPECT_EQ(lines[12], QStringLiteral("E-mail: ") + AboutDialog::EMail());

    auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Квирта"));
    EXPECT_TRUE(label->font().bold());

    // The dialog and its controls lead to the licence topic.
    for (const char* name : {"Image1", "Label1", "Memo1", "Bevel1", "Button1"}) {
        // Each named control, and the dialog itself, must carry help context 1000.
        auto* widget = dialog.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(HelpContextOf(widget), 1000) << name;
    }
    EXPECT_EQ(HelpContextOf(&dialog), 1000);
}

TEST(AboutDialog, ButtonsSitWhereTheyShouldAndOkAccepts) {
    App();
    AboutDialog dialog;
    // These are the expected name, caption and geometry of each of the four buttons.
    const struct {
        const char* Name;
        const char* Text;
        QRect Geometry;
    } buttons[] = {
        {"Button1", "OK", {338, 240, 75, 23}},
        {"Button2", "Web-сайт...", {8, 240, 75, 23}},
        {"Button3", "E-mail...", {88, 240, 75, 23}},
        {"Button4", "Лицензия...", {169, 240, 88, 23}},
    };
    for (const auto& b : buttons) {
        auto* button = dialog.findChild<QPushButton*>(QLatin1String(b.Name));
        ASSERT_NE(button, nullptr) << b.Name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.Text)) << b.Name;
        EXPECT_EQ(button->geometry(), b.Geometry) << b.Name;
    }
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Button1"));
    EXPECT_TRUE(ok->isDefault());

    // open() shows the dialog without blocking, so the test goes on. The wait for exposure comes
    // before the focus check.
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.focusWidget(), ok);

    // F1 shows the licence topic, in a help window that the dialog leaves usable.
    SetApplicationDir(QStringLiteral(KVIRTA_RUNTIME_DIR));
    QTest::keyClick(ok, Qt::Key_F1);
    HelpWindow& help = SharedHelpWindow();
    EXPECT_TRUE(help.isVisible());
    // The help window's page must be the target its map gives for context 1000.
    EXPECT_EQ(help.CurrentSource().fileName(), help.Map().ContextTarget(1000));
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    help.close();
    SetApplicationDir(QString());

    // Return goes to the default button OK, which accepts and hides the dialog.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

// Without a program of the desktop to open it (as on the offscreen platform, which opens no
// address), the licence is shown in a window of the program.
TEST(AboutDialog, LicenceIsShownInsideWithoutADesktopProgram) {
    App();
    testing_support::TempFolder folder;
    folder.Write("License.txt", "Лицензия: текст");
    // The application folder points at a temporary folder holding only License.txt. The dialog
    // lives in an inner block, so it is destroyed before the folder is reset.
    SetApplicationDir(QString::fromStdString(folder.Path().string()));
    {
        AboutDialog dialog;
        dialog.findChild<QPushButton*>(QStringLiteral("Button4"))->click();
        // The licence text shows up as a child dialog of the About dialog, found by its object
        // name.
        auto* shown = dialog.findChild<QDialog*>(QStringLiteral("LicenceText"));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("LicenceView"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Лицензия: текст"));
        EXPECT_TRUE(text->isReadOnly());
    }
    SetApplicationDir(QString());
}

} // namespace
} // namespace kvirta
