// Tests of the help: the topic map, the shipped pages, the help window and its messages,
// context help through the widgets' help contexts and the what's-this mode.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>

#include "AppPaths.h"
#include "HelpWindow.h"
#include "TestApplication.h"

namespace kvirta {
namespace {

// The application folder as the build makes it: some help pages are made from other files.
const QString kDataDir = QStringLiteral(KVIRTA_RUNTIME_DIR);
const QString kHelpDir = kDataDir + QStringLiteral("/Help");

// The page (file name) and anchor a window shows.
QString Shown(const HelpWindow& window) {
    const QUrl url = window.CurrentSource();
    const QString page = QFileInfo(url.toLocalFile()).fileName();
    return url.hasFragment() ? page + QLatin1Char('#') + url.fragment() : page;
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        SetApplicationDir(kDataDir);
    }
    void TearDown() override {
        delete &SharedHelpWindow();
        SetApplicationDir(QString());
    }

    HelpMap ShippedMap() {
        HelpMap map;
        EXPECT_TRUE(map.Load(kHelpDir + QStringLiteral("/contexts.txt")));
        return map;
    }
};

// The shipped map: the context numbers the program asks for and the words of the language.
TEST_F(HelpTest, ShippedMapContextsAndKeywords) {
    const HelpMap map = ShippedMap();
    const struct {
        int context;
        const char* target;
    } contexts[] = {
        {help::kLicence, "licence.html"},
        {help::kContents, "index.html"},
        {help::kToolBar, "toolbar.html"},
        {4242, ""},
    };
    for (const auto& c : contexts)
        EXPECT_EQ(map.ContextTarget(c.context), QString::fromUtf8(c.target)) << c.context;

    const struct {
        const char* word;
        const char* target;
    } words[] = {
        {"вперед", "moves.html#forward"},
        {"ВПЕРЕД", "moves.html#forward"},
        {"  Налево ", "moves.html#left"},
        {"цикл", "loops.html#repeat"},
        {"#подключить", "include.html#include"},
        {"подключить", "include.html#include"},
        {"неизвестно", ""},
        {"", ""},
        {"#", ""},
    };
    for (const auto& w : words)
        EXPECT_EQ(map.KeywordTarget(QString::fromUtf8(w.word)), QString::fromUtf8(w.target))
            << w.word;
}

// The map's format: comments, blank lines, one-field lines, CR LF, first entry wins.
TEST_F(HelpTest, MapFormat) {
    HelpMap map;
    map.Parse(QStringLiteral("; comment 1000 x.html\r\n\r\n1000 a.html\r\n1000 b.html\r\n"
                             "  Слово\tc.html#anchor  \r\n2000\r\n12a d.html\r\n"));
    EXPECT_EQ(map.ContextTarget(1000), QStringLiteral("a.html"));
    EXPECT_EQ(map.ContextTarget(2000), QString());
    EXPECT_EQ(map.KeywordTarget(QStringLiteral("слово")), QStringLiteral("c.html#anchor"));
    EXPECT_EQ(map.KeywordTarget(QStringLiteral("12a")), QStringLiteral("d.html"));
    EXPECT_EQ(map.Targets(), (QStringList{"a.html", "b.html", "c.html#anchor", "d.html"}));

    EXPECT_FALSE(map.Load(QStringLiteral("/no/such/contexts.txt")));
    EXPECT_TRUE(map.Empty());
}

// Every page the map names is shipped, with the anchor it points at.
TEST_F(HelpTest, EveryNamedPageAndAnchorExists) {
    const HelpMap map = ShippedMap();
    ASSERT_FALSE(map.Empty());
    const QStringList targets = map.Targets();
    for (const QString& target : targets) {
        const QString page = target.section(QLatin1Char('#'), 0, 0);
        const QString anchor = target.section(QLatin1Char('#'), 1);
        QFile file(kHelpDir + QLatin1Char('/') + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << target.toStdString();
        if (anchor.isEmpty())
            continue;
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(anchor)) ||
                    html.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
            << target.toStdString();
    }
}

// The window shows the topics by context and by word, falls back to the contents, and keeps
// a history for its back and forward buttons.
TEST_F(HelpTest, WindowShowsTopicsAndHistory) {
    HelpWindow window;
    EXPECT_EQ(window.HelpDir(), kHelpDir);

    window.ShowContext(help::kLicence);
    EXPECT_EQ(Shown(window), QStringLiteral("licence.html"));
    EXPECT_FALSE(window.Browser()->toPlainText().isEmpty());
    window.ShowContext(help::kToolBar);
    EXPECT_EQ(Shown(window), QStringLiteral("toolbar.html"));
    window.ShowKeyword(QStringLiteral("назад"));
    EXPECT_EQ(Shown(window), QStringLiteral("moves.html#back"));
    window.ShowKeyword(QStringLiteral("черепаха"));
    EXPECT_EQ(Shown(window), QStringLiteral("index.html"));
    EXPECT_EQ(window.windowTitle(), window.Browser()->documentTitle());
    window.ShowContext(4242);
    EXPECT_EQ(Shown(window), QStringLiteral("index.html"));

    ASSERT_TRUE(window.BackAction->isEnabled());
    window.BackAction->trigger();
    window.BackAction->trigger();
    EXPECT_EQ(Shown(window), QStringLiteral("toolbar.html"));
    ASSERT_TRUE(window.ForwardAction->isEnabled());
    window.ForwardAction->trigger();
    EXPECT_EQ(Shown(window), QStringLiteral("moves.html#back"));
    window.ContentsAction->trigger();
    EXPECT_EQ(Shown(window), QStringLiteral("index.html"));
}

// Links: pages of the help are followed in the window, anything else goes to the desktop.
TEST_F(HelpTest, LinksInsideAndOutside) {
    HelpWindow window;
    window.ShowContext(help::kContents);
    window.OpenLink(QUrl(QStringLiteral("pen.html#down")));
    EXPECT_EQ(Shown(window), QStringLiteral("pen.html#down"));

    // The desktop's handler of web links, stood in for by another browser.
    QTextBrowser desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "setSource");
    const QUrl web(QStringLiteral("https://example.org/kvirta"));
    window.OpenLink(web);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(desktop.source(), web);
    EXPECT_EQ(Shown(window), QStringLiteral("pen.html#down"));
}

// A missing folder or page shows a message naming it instead of a blank page.
TEST_F(HelpTest, MissingHelpGivesMessage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HelpWindow window;

    const QString missingFolder = dir.filePath(QStringLiteral("Help"));
    window.SetHelpDir(missingFolder);
    window.ShowContext(help::kLicence);
    EXPECT_EQ(window.Browser()->toPlainText(), HelpWindow::NotFoundText(missingFolder));
    EXPECT_TRUE(HelpWindow::NotFoundText(missingFolder)
                    .startsWith(QStringLiteral("Справка не найдена: ")));

    QFile map(dir.filePath(QStringLiteral("contexts.txt")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("1010 gone.html\n1000 here.html\n");
    map.close();
    QFile here(dir.filePath(QStringLiteral("here.html")));
    ASSERT_TRUE(here.open(QIODevice::WriteOnly));
    here.write("<html><body><a href=\"lost.html\">x</a></body></html>");
    here.close();

    window.SetHelpDir(dir.path());
    window.ShowContext(help::kContents);
    EXPECT_EQ(window.Browser()->toPlainText(),
              HelpWindow::NotFoundText(dir.filePath(QStringLiteral("gone.html"))));
    window.ShowContext(help::kLicence);
    EXPECT_EQ(window.Browser()->toPlainText(), QStringLiteral("x"));
    window.OpenLink(QUrl(QStringLiteral("lost.html")));
    EXPECT_EQ(window.Browser()->toPlainText(),
              HelpWindow::NotFoundText(dir.filePath(QStringLiteral("lost.html"))));
}

// The application's help window follows the application folder.
TEST_F(HelpTest, SharedWindowFollowsApplicationFolder) {
    ShowHelpContext(help::kLicence);
    EXPECT_TRUE(SharedHelpWindow().isVisible());
    EXPECT_EQ(Shown(SharedHelpWindow()), QStringLiteral("licence.html"));
    ShowHelpKeyword(QStringLiteral("вызвать"));
    EXPECT_EQ(Shown(SharedHelpWindow()), QStringLiteral("subroutines.html#call"));

    SetApplicationDir(QStringLiteral("/no/such/kvirta"));
    ShowHelpContext(help::kContents);
    EXPECT_TRUE(SharedHelpWindow().Browser()->toPlainText().startsWith(
        QStringLiteral("Справка не найдена: /no/such/kvirta")));
}

// A widget's help context is its own, else the nearest parent's.
TEST_F(HelpTest, HelpContextIsInherited) {
    QWidget form;
    auto* bar = new QWidget(&form);
    auto* button = new QWidget(bar);
    auto* editor = new QWidget(&form);
    auto* other = new QWidget(&form);
    SetHelpContext(bar, help::kToolBar);
    SetHelpContext(editor, help::kEditor);
    EXPECT_EQ(HelpContextOf(button), help::kToolBar);
    EXPECT_EQ(HelpContextOf(bar), help::kToolBar);
    EXPECT_EQ(HelpContextOf(editor), help::kEditor);
    EXPECT_EQ(HelpContextOf(other), 0);
    EXPECT_EQ(HelpContextOf(nullptr), 0);
    SetHelpContext(&form, 1020);
    EXPECT_EQ(HelpContextOf(other), 1020);
    EXPECT_EQ(HelpContextOf(button), help::kToolBar);
}

// In the what's-this mode a click on a widget with a help context shows its topic and ends
// the mode; a widget without one keeps the toolkit's behaviour.
TEST_F(HelpTest, WhatsThisClickShowsTheTopic) {
    QWidget form;
    auto* bar = new QWidget(&form);
    auto* button = new QLineEdit(bar);
    auto* plain = new QLineEdit(&form);
    SetHelpContext(bar, help::kToolBar);
    form.show();

    EnterWhatsThisMode();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QHelpEvent query(QEvent::QueryWhatsThis, QPoint(1, 1), button->mapToGlobal(QPoint(1, 1)));
    EXPECT_TRUE(QApplication::sendEvent(button, &query) && query.isAccepted());
    QHelpEvent queryPlain(QEvent::QueryWhatsThis, QPoint(1, 1), plain->mapToGlobal(QPoint(1, 1)));
    EXPECT_FALSE(QApplication::sendEvent(plain, &queryPlain) && queryPlain.isAccepted());

    QHelpEvent click(QEvent::WhatsThis, QPoint(1, 1), button->mapToGlobal(QPoint(1, 1)));
    EXPECT_TRUE(QApplication::sendEvent(button, &click) && click.isAccepted());
    // The mode ends and the topic comes once the click's event has returned.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QWhatsThis::inWhatsThisMode(); }, 60000));
    EXPECT_TRUE(SharedHelpWindow().isVisible());
    EXPECT_EQ(Shown(SharedHelpWindow()), QStringLiteral("toolbar.html"));
}

// F1 shows the topic of the focused widget, or the contents.
TEST_F(HelpTest, F1ShowsTheFocusedWidgetsTopic) {
    QWidget form;
    auto* editor = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    SetHelpContext(editor, help::kLicence);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    ShowFocusedHelp();
    EXPECT_EQ(Shown(SharedHelpWindow()), QStringLiteral("licence.html"));

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    ShowFocusedHelp();
    EXPECT_EQ(Shown(SharedHelpWindow()), QStringLiteral("index.html"));
}

} // namespace
} // namespace kvirta
