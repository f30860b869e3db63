// Tests of the interface's language: which language the locale and the settings choose, the
// translators that carry it (the program's, Qt's, the editor's context menu), the compiler's
// diagnostics as the window shows them, and the help window following the language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

#include "AboutDialog.h"
#include "AppPaths.h"
#include "CompilerTexts.h"
#include "Cp1251.h"
#include "DiagnosticTexts.h"
#include "ExamTexts.h"
#include "HelpWindow.h"
#include "Language.h"
#include "LogoCompiler.h"
#include "MainWindow.h"
#include "Settings.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

// The application folder as the build makes it. Each test of the fixture below points the program
// at it, so translations and help pages are looked up there; `HelpDirOf(Language::English)` is
// checked against its `Help/en` folder further down.
const QString kRuntimeDir = QStringLiteral(KVIRTA_RUNTIME_DIR);

// Sets environment variables for the life of the object and puts them back afterwards.
class ScopedEnvironment {
public:
    // Each pair is a variable name and the value to give it. A null value unsets the variable; an
    // empty string sets it to empty, which the locale cases below treat differently from unset.
    // The names are kept as pointers, not copies, so they must outlive the object; the callers
    // here pass string literals.
    explicit ScopedEnvironment(std::vector<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            // Both the old value and whether it was set are recorded before the change, so the
            // destructor can put back the exact earlier state.
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    // Restores each variable in the order it was changed: a variable that was unset before is
    // unset again, not left set to an empty string.
    ~ScopedEnvironment() {
        for (const auto& entry : saved_) {
            if (entry.Set)
                qputenv(entry.Name, entry.Value);
            else
                qunsetenv(entry.Name);
        }
    }

private:
    struct Saved {
        const char* Name;
        QByteArray Value;
        // Needed because `qgetenv` returns an empty array both for an unset variable and for one
        // set to empty. Without this flag a variable that was unset would come back set to empty.
        bool Set;
    };
    std::vector<Saved> saved_;
};

// The language follows the interface back to Russian after each test.
class LanguageTest : public ::testing::Test {
protected:
    // The application folder is set before each test so translations and help are found in the
    // build's folder.
    void SetUp() override {
        App();
        SetApplicationDir(kRuntimeDir);
    }
    // The interface goes back to Russian and the folder is cleared, so the next test starts from
    // the source texts whatever this one switched to.
    void TearDown() override {
        SetLanguage(Language::Russian);
        SetApplicationDir(QString());
    }
};

// Only a locale whose language part is `en`, in any letter case and with any territory, codeset or
// modifier, gives English. For example, `EN_us.utf8` gives English, while `eng`, `C`, `POSIX`, an
// empty name and every other language give Russian.
TEST(LanguageChoice, LocaleNamesEnglishOnlyForEnglish) {
    const struct {
        const char* Locale;
        Language Expected;
    } cases[] = {
        {"en_US.UTF-8", Language::English}, {"en_GB", Language::English},
        {"en", Language::English},          {"en_IE@euro", Language::English},
        {"EN_us.utf8", Language::English},  {"ru_RU.UTF-8", Language::Russian},
        {"ru", Language::Russian},          {"C", Language::Russian},
        {"C.UTF-8", Language::Russian},     {"POSIX", Language::Russian},
        {"de_DE.UTF-8", Language::Russian}, {"", Language::Russian},
        {"eng", Language::Russian},         {"uk_UA.UTF-8", Language::Russian},
    };
    // The locale is streamed after a failure so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfLocale(QString::fromLatin1(c.Locale)), c.Expected) << c.Locale;
}

// The first variable that is set and not empty decides. An empty `LC_ALL` is passed over, so `{"",
// "en_US.UTF-8", "ru_RU.UTF-8"}` takes `LC_MESSAGES` and gives English. A set value such as `C`
// decides even when `LANG` names English, and gives Russian. With all three unset the language is
// Russian.
TEST(LanguageChoice, DesktopLanguageTakesLcAllThenLcMessagesThenLang) {
    const struct {
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        Language Expected;
    } cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
        {nullptr, nullptr, nullptr, Language::Russian},
        {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Russian},
        {"", "en_US.UTF-8", "ru_RU.UTF-8", Language::English},
        {"", "", "en_US.UTF-8", Language::English},
        {"C", nullptr, "en_US.UTF-8", Language::Russian},
    };
    for (const auto& c : cases) {
        // The environment is built inside the loop, so each case is undone when its iteration ends
        // and never leaks into the next case or the rest of the process.
        ScopedEnvironment environment(
            {{"LC_ALL", c.LcAll}, {"LC_MESSAGES", c.LcMessages}, {"LANG", c.Lang}});
        // An unset variable is printed as `-` so it is not mistaken for an empty one.
        EXPECT_EQ(DesktopLanguage(), c.Expected)
            << (c.LcAll ? c.LcAll : "-") << " " << (c.LcMessages ? c.LcMessages : "-") << " "
            << (c.Lang ? c.Lang : "-");
    }
}

// A setting of `en` or `ru`, in either case, decides over the locale. An empty or unknown setting
// such as `fr` falls back to the locale: `fr` with `en_US` gives English, `fr` with `ru_RU` gives
// Russian.
TEST(LanguageChoice, TheSettingsChoiceWinsOverTheLocale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The settings file lives in a temporary folder, so the real settings are never touched.
    Settings settings(dir.filePath(QStringLiteral("kvirta.ini")));
    const struct {
        const char* Setting;
        const char* Lang;
        Language Expected;
    } cases[] = {
        {"en", "ru_RU.UTF-8", Language::English}, {"ru", "en_US.UTF-8", Language::Russian},
        {"EN", "C", Language::English},           {"", "en_US.UTF-8", Language::English},
        {"fr", "en_US.UTF-8", Language::English}, {"fr", "ru_RU.UTF-8", Language::Russian},
    };
    for (const auto& c : cases) {
        // `LC_ALL` and `LC_MESSAGES` are unset so that `LANG` alone stands for the locale.
        ScopedEnvironment environment(
            {{"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", c.Lang}});
        // Each case overwrites the same key, so only the current case's value is read.
        settings.WriteSetting(kLanguage, QString::fromLatin1(c.Setting));
        EXPECT_EQ(StartupLanguage(settings), c.Expected) << c.Setting << " " << c.Lang;
    }
}

// If the defaults wrote a language, a fresh settings file would fix it and the locale would no
// longer choose (an empty setting defers to the locale, as the test above shows).
TEST(LanguageChoice, EmptyLanguageIsNotWrittenAsADefault) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Settings settings(dir.filePath(QStringLiteral("kvirta.ini")));
    // Only the defaults are written here; the raw file is then searched for the key name.
    settings.EnsureDefaults();
    QFile file(settings.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Language"));
}

// English loads the program's `kvirta_en.qm`. Qt's and the editor's own texts have English
// sources, so they stay as written: `Cancel` stays `Cancel` and `&Copy` stays `&Copy`.
TEST_F(LanguageTest, EnglishTranslatesTheProgramAndLeavesQtInEnglish) {
    // Fails at once if the build did not produce the translation, instead of as several confusing
    // mismatches below.
    ASSERT_TRUE(QFileInfo::exists(TranslationsDir() + QStringLiteral("/kvirta_en.qm")));
    SetLanguage(Language::English);
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_EQ(QCoreApplication::translate("kvirta", "Квирта"), QStringLiteral("Kvirta"));
    EXPECT_EQ(QCoreApplication::translate("kvirta::HelpWindow", "Справка"),
              QStringLiteral("Help"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(QCoreApplication::translate("QsciScintilla", "&Copy"), QStringLiteral("&Copy"));
}

// Switching to English and back checks two things: the program's translator is removed again, so
// the Russian sources reappear; and the Russian translators of Qt and of the editor's context menu
// are in place.
TEST_F(LanguageTest, RussianKeepsTheSourcesAndTranslatesQtAndTheEditorMenu) {
    SetLanguage(Language::English);
    SetLanguage(Language::Russian);
    EXPECT_EQ(CurrentLanguage(), Language::Russian);
    EXPECT_EQ(QCoreApplication::translate("kvirta", "Квирта"), QStringLiteral("Квирта"));
    EXPECT_EQ(QCoreApplication::translate("QsciScintilla", "&Copy"), QStringLiteral("&Копировать"));
    EXPECT_EQ(QCoreApplication::translate("QsciScintilla", "Select All"),
              QStringLiteral("Выделить &все"));
    // Qt's Russian file may not be installed on the machine. Only the check of Qt's own text is
    // skipped then; the editor-menu expectations above have already run and still count.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translation is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

// An empty application folder has no translations. The language still reports English, but texts
// stay in their Russian sources. In a folder with no `Help/en`, English help points at the plain
// `Help` folder.
TEST_F(LanguageTest, MissingTranslationsLeaveTheSourceTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetApplicationDir(dir.path());
    SetLanguage(Language::English);
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_EQ(QCoreApplication::translate("kvirta", "Квирта"), QStringLiteral("Квирта"));
    EXPECT_EQ(HelpDirOf(Language::English), dir.path() + QStringLiteral("/Help"));
}

// --- Diagnostics as the window shows them ---------------------------------------------------

std::vector<QString> CompileMessages(const std::string& utf8Source, const QString& includeDir) {
    // The compiler works on CP1251 text, so the UTF-8 test source is converted in, and each
    // message is converted back out below.
    TLogoCompiler compiler;
    compiler.Source = Utf8ToCp1251(utf8Source);
    // The trailing slash makes the path in the `#подключить` message read as `dir/нет.logo`, which
    // the expected text rebuilds from `{dir}`.
    compiler.IncludeDir = includeDir.toStdString() + "/";
    // A fatal error ends `Compile` with an `ECompilerError`. It is swallowed because the messages
    // gathered before the throw are what the tests check.
    try {
        compiler.Compile();
    } catch (const ECompilerError&) {
    }
    std::vector<QString> lines;
    for (const auto& line : compiler.Messages)
        lines.push_back(QString::fromStdString(Cp1251ToUtf8(line)));
    return lines;
}

// In English, each compiler diagnostic's first line must come out in its English form through both
// `TranslatedDiagnostic` and `DisplayedDiagnostic`. Keywords and names such as ПЕРО, `круг` and
// `#подключи` stay as the source wrote them.
TEST_F(LanguageTest, EveryDiagnosticOfTheCompilerHasAnEnglishForm) {
    SetLanguage(Language::English);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* Source;
        const char* English;
    } cases[] = {
        {"{ без конца", "FATAL ERROR: Unexpected end of file"},
        {"вперед +", "FATAL ERROR: Malformed whole number. A digit was expected after the sign +"},
        {"вперед 10 ?", "FATAL ERROR: Illegal character: ?"},
        {"#подключи \"a\"", "FATAL ERROR: Unknown preprocessor directive: #подключи"},
        {"#подключить \"нет.logo\"",
         "FATAL ERROR: #подключить \"{dir}/нет.logo\": the file was not found."},
        {"подпрограмма а подпрограмма б конец пп конец пп",
         "FATAL ERROR: A subroutine cannot be declared inside a subroutine."},
        {"подпрограмма а конец пп а",
         "FATAL ERROR: Possibly the name of a subroutine without the keyword ВЫЗВАТЬ."},
        {"перо", "FATAL ERROR: The keyword ПЕРО without the keyword ПОДНЯТЬ or ОПУСТИТЬ."},
        {"пп", "FATAL ERROR: The keyword ПП without the keyword КОНЕЦ."},
        {"цикла", "FATAL ERROR: The keyword ЦИКЛА without the keyword КОНЕЦ."},
        {"5", "FATAL ERROR: Expected: a keyword"},
        {"поднять вперед", "FATAL ERROR: Expected: ПЕРО"},
        {"цикл 2 вперед 1 конец", "FATAL ERROR: Expected: ЦИКЛА"},
        {"подпрограмма а конец цикла", "FATAL ERROR: Expected: ПП"},
        {"вперед а", "FATAL ERROR: Expected: a decimal whole number."},
        {"подпрограмма 5", "FATAL ERROR: Expected: the name of a subroutine, but found \"5\""},
        {"вызвать круг",
         "FATAL ERROR: вызвать круг: no subroutine of this name has been declared before."},
        {"подпрограмма а вызвать а конец пп",
         "FATAL ERROR: Recursive call: this recursion never ends."},
        {"подпрограмма а конец пп подпрограмма а конец пп",
         "WARNING: The subroutine \"а\" has already been declared."},
    };
    for (const auto& c : cases) {
        const std::vector<QString> lines = CompileMessages(c.Source, dir.path());
        ASSERT_FALSE(lines.empty()) << c.Source;
        // The missing-file message names the full include path, which differs on each run, so the
        // placeholder is filled with this run's temporary folder.
        const QString english =
            QString::fromUtf8(c.English).replace(QStringLiteral("{dir}"), dir.path());
        EXPECT_EQ(TranslatedDiagnostic(lines.front()), english) << c.Source;
        EXPECT_EQ(DisplayedDiagnostic(lines.front()), english) << c.Source;
    }
    // A line after the first: an error that does not stop the compiler.
    const std::vector<QString> lines = CompileMessages("{ без конца", dir.path());
    // The unclosed comment gives two lines: the fatal end of file first, then a plain error that
    // did not stop the compiler.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(TranslatedDiagnostic(lines[1]),
              QStringLiteral("ERROR: A comment is not closed. Expected }"));
}

// In Russian the window shows the compiler's lines unchanged, prefixes included.
TEST_F(LanguageTest, RussianShowsTheCompilerLinesUnchanged) {
    SetLanguage(Language::Russian);
    for (const QString& line :
         {QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: Неожиданный конец файла"),
          QStringLiteral("ПРЕДУПРЕЖДЕНИЕ: Подпрограмма \"а\" уже была объявлена ранее."),
          QStringLiteral("ОШИБКА: Обнаружен незакрытый комментарий. Ожидалось }")})
        EXPECT_EQ(DisplayedDiagnostic(line), line);
}

// Run-time lines have no prefix and are translated with their variable parts kept: the name `круг`
// and the trailing `(7)`. A known prefix before an unknown sentence leaves the whole line
// untouched, prefix included. An empty line stays empty.
TEST_F(LanguageTest, RunTimeErrorsAndUnknownLinesInEnglish) {
    SetLanguage(Language::English);
    EXPECT_EQ(TranslatedDiagnostic(QStringLiteral("Не могу найти подпрограмму круг")),
              QStringLiteral("Cannot find the subroutine круг"));
    EXPECT_EQ(TranslatedDiagnostic(QStringLiteral(
                  "Стек пустой. Возможно вызвана команда \"конец пп\" или \"конец цикла\" за "
                  "пределами подпрограммы или цикла. (7)")),
              QStringLiteral("The stack is empty. Perhaps \"конец пп\" or \"конец цикла\" was run "
                             "outside a subroutine or a loop. (7)"));
    EXPECT_EQ(TranslatedDiagnostic(QStringLiteral("ОШИБКА: что-то новое")),
              QStringLiteral("ОШИБКА: что-то новое"));
    EXPECT_EQ(TranslatedDiagnostic(QStringLiteral("Ожидалось: 'x'")),
              QStringLiteral("Expected: 'x'"));
    EXPECT_EQ(TranslatedDiagnostic(QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: Недопустимые символы @@")),
              QStringLiteral("FATAL ERROR: Illegal characters @@"));
    EXPECT_EQ(TranslatedDiagnostic(QString()), QString());
}

// Every piece the compiler builds its lines from is part of a form the window can render.
TEST(DiagnosticForms, CoverEveryPieceOfTheCompilersTexts) {
    // The compiler assembles its lines from pieces, so a piece only has to appear inside some
    // form, not equal one.
    const QStringList forms = DiagnosticTemplates();
    // Walks every text id from zero up to the count, so the ids are taken to run without gaps from
    // zero.
    for (int id = 0; id < ctCompilerTextCount; ++id) {
        const QString piece = QString::fromUtf8(CompilerTextUtf8(static_cast<CompilerTextId>(id)));
        bool found = false;
        for (const QString& form : forms)
            found = found || form.contains(piece);
        EXPECT_TRUE(found) << "no form of app/DiagnosticTexts.cpp holds the compiler's text \""
                           << piece.toStdString() << "\"";
    }
}

// Every sentence of the exam notation is a form the window can render, and the line prefix
// too.
TEST(DiagnosticForms, CoverEverySentenceOfTheExamNotation) {
    // Unlike the compiler's pieces, each exam sentence must equal a whole form, since it is
    // rendered as a line of its own.
    const QStringList forms = DiagnosticTemplates();
    for (int id = 0; id < etExamTextCount; ++id) {
        const QString sentence = QString::fromUtf8(ExamTextUtf8(static_cast<ExamTextId>(id)));
        EXPECT_TRUE(forms.contains(sentence))
            << "no form of app/DiagnosticTexts.cpp is the exam notation's text \""
            << sentence.toStdString() << "\"";
    }
}

// The `Строка N: ` prefix becomes `Line N: ` with the number kept, even when the rest is unknown
// and stays Russian. Quoted program words such as «раз» or «квадрат» are kept as written.
TEST_F(LanguageTest, ExamNotationSentencesInEnglish) {
    SetLanguage(Language::English);
    const struct {
        const char* Russian;
        const char* English;
    } cases[] = {
        {"Строка 1: после «Повтори 4» ожидается «раз» или «[».",
         "Line 1: «раз» or «[» is expected after «Повтори 4»."},
        {"Строка 2: после «1» ожидается запятая: координаты разделяются запятой.",
         "Line 2: a comma is expected after «1»: the coordinates are separated by a comma."},
        {"Строка 12: «квадрат» — имя подпрограммы; чтобы её выполнить, напишите «вызвать квадрат».",
         "Line 12: «квадрат» is the name of a subroutine; to run it, write «вызвать квадрат»."},
        {"Строка 3: неожиданный конец текста.", "Line 3: unexpected end of the text."},
        {"Строка 2: что-то новое", "Line 2: что-то новое"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslatedDiagnostic(QString::fromUtf8(c.Russian)), QString::fromUtf8(c.English))
            << c.Russian;
}

// --- The help window follows the language ---------------------------------------------------

TEST_F(LanguageTest, HelpWindowShowsTheSamePageInTheNewLanguage) {
    // Builds an application folder with matching Russian and English help. Each page's title
    // carries its folder, so the window title shows which copy is open: `Help/moves` or
    // `Help/en/moves`.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Parent folders are made first because `Help/en` does not exist yet. The `QFile` closes when
    // the lambda returns, so the text is written out before the window reads it.
    const auto put = [&dir](const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    for (const char* folder : {"Help/", "Help/en/"}) {
        const QByteArray prefix = folder;
        put(QString::fromLatin1(prefix + "contexts.txt"), "1010 index.html\n1070 moves.html\n");
        put(QString::fromLatin1(prefix + "index.html"),
            "<html><head><title>" + prefix + "index</title></head><body></body></html>");
        put(QString::fromLatin1(prefix + "moves.html"),
            "<html><head><title>" + prefix +
                "moves</title></head><body><a name=\"left\">"
                "</a></body></html>");
    }
    // The English translation is copied in so that the switch below also changes the window's
    // captions; without it the captions would keep their Russian sources.
    QDir().mkpath(dir.filePath(QStringLiteral("translations")));
    ASSERT_TRUE(QFile::copy(TranslationsDir() + QStringLiteral("/kvirta_en.qm"),
                            dir.filePath(QStringLiteral("translations/kvirta_en.qm"))));
    // Set before the window is built, so the window starts from this folder's `Help`.
    SetApplicationDir(dir.path());
    HelpWindow window;
    EXPECT_EQ(window.HelpDir(), dir.path() + QStringLiteral("/Help"));
    EXPECT_EQ(window.BackAction->text(), QStringLiteral("Назад"));
    // The anchor is opened along with the page so the switch can be seen to keep it.
    window.ShowTarget(QStringLiteral("moves.html#left"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Help/moves"));

    SetLanguage(Language::English);
    // The checks run only after a round of event processing, so a change that reaches the window
    // through posted events has arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.HelpDir(), dir.path() + QStringLiteral("/Help/en"));
    EXPECT_EQ(window.BackAction->text(), QStringLiteral("Back"));
    EXPECT_EQ(window.ContentsAction->text(), QStringLiteral("Contents"));
    // The same page and anchor are reopened in the English folder: the fragment stays `left` while
    // the title now comes from the `Help/en` copy.
    EXPECT_EQ(window.CurrentSource().fragment(), QStringLiteral("left"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Help/en/moves"));

    SetLanguage(Language::Russian);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.HelpDir(), dir.path() + QStringLiteral("/Help"));
    EXPECT_EQ(window.ForwardAction->text(), QStringLiteral("Вперед"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Help/moves"));
}

// The English pages as the help window shows them: the page of a topic, its pictures from the
// shared folder.
TEST_F(LanguageTest, EnglishHelpShowsTheEnglishPagesWithTheirPictures) {
    // Uses the build's own folder, whose English help is expected in `Help/en`.
    SetLanguage(Language::English);
    ASSERT_EQ(HelpDirOf(Language::English), kRuntimeDir + QStringLiteral("/Help/en"));
    HelpWindow window;
    window.ShowContext(1070);
    EXPECT_EQ(window.CurrentSource().toLocalFile(),
              kRuntimeDir + QStringLiteral("/Help/en/moves.html"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Moves and turns"));
    // The relative path resolves against the page in `Help/en`. For example, `Help/en/moves.html`
    // with `../images/forward.png` gives `Help/images/forward.png`, so both languages share one
    // picture folder.
    const QVariant picture = window.Browser()->loadResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("../images/forward.png")));
    EXPECT_TRUE(picture.isValid() && !picture.toByteArray().isEmpty());
    // The English map is still keyed by the language's Russian words: `цикл` leads to
    // `loops.html#repeat`.
    window.ShowKeyword(QStringLiteral("цикл"));
    EXPECT_EQ(window.CurrentSource().fileName(), QStringLiteral("loops.html"));
    EXPECT_EQ(window.CurrentSource().fragment(), QStringLiteral("repeat"));
}

// --- The main window in either language -----------------------------------------------------

// The texts a reader sees first: the menu bar, a few actions and hints, the status bar, the
// editor's caption and a speed entry.
QStringList Captions(const MainWindow& window) {
    // The order of the texts matters, because the result is compared element by element with the
    // two lists below.
    QStringList texts;
    for (const QAction* menu : window.menuBar()->actions())
        texts << menu->text();
    for (const char* name : {"RunAction", "StopAction", "NewAction", "FileExit1", "Action5"}) {
        const auto* action = window.findChild<QAction*>(QLatin1String(name));
        // A missing action adds `?`, so the comparison fails on that entry instead of the test
        // crashing.
        texts << (action ? action->text() : QStringLiteral("?"));
    }
    texts << window.findChild<QAction*>(QStringLiteral("RunAction"))->statusTip();
    texts << window.findChild<QMenu*>(QStringLiteral("AnimationMenu"))->title();
    texts << window.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text();
    texts << window.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text();
    texts << window.findChild<QLabel*>(QStringLiteral("Label1"))->text();
    texts << window.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->windowTitle();
    // The turtle's position panel explains itself on two lines; the paused note.
    texts << window.StatusTip(MainWindow::kPositionPanel).section(QLatin1Char('\n'), 0, 0);
    texts << window.PausedNote()->text();
    return texts;
}

// Eighteen entries, in the order `Captions` collects them. The first five are the top-level menus,
// so the list assumes the menu bar holds exactly these five.
const QStringList kRussianCaptions = {
    "Файл",     "Правка",          "Запуск",     "Вид",        "Справка",    "Старт",
    "Стоп",     "Новая программа", "Выход",      "Нормально",  "Запуск программы",
    "Анимация", "Команда:",        "Черепаха:",  "Программа:", "Стандартная",
    "Черепаха от начала пути: X вправо, Y вверх.", "Пауза"};
const QStringList kEnglishCaptions = {
    "File",      "Edit",        "Run",       "View",     "Help",     "Start",
    "Stop",      "New program", "Exit",      "Normal",   "Run the program",
    "Animation", "Command:",    "Turtle:",   "Program:", "Standard",
    "The turtle from the start of its path: X to the right, Y up.", "Paused"};

class WindowLanguageTest : public LanguageTest {
protected:
    // The base `SetUp` runs first so the window is built with the build's folder and Russian
    // texts.
    void SetUp() override {
        LanguageTest::SetUp();
        // The window keeps its settings beside the executable (one file for every test of this
        // executable: only one test writes the language).
        settingsPath_ = Settings::DefaultLocation();
        window_ = std::make_unique<MainWindow>();
        // Each message box is answered with Ok and its text recorded, so no dialog blocks the test
        // and the tests can check what was said.
        answers_.AnswerAlways(QMessageBox::Ok);
        window_->SetMessageHook(answers_.Hook());
        window_->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The window is destroyed before the base `TearDown` switches back to Russian and clears
        // the folder.
        window_.reset();
        LanguageTest::TearDown();
    }

    QAction* Action(const char* name) const {
        return window_->findChild<QAction*>(QLatin1String(name));
    }
    // What the message boxes said, in order.
    const QStringList& Messages() const { return answers_.Texts(); }

    QString settingsPath_;
    std::unique_ptr<MainWindow> window_;
    testing_support::MessageAnswers answers_;
};

TEST_F(WindowLanguageTest, TheLanguageMenuSwitchesEveryCaptionAndIsRemembered) {
    EXPECT_EQ(Captions(*window_), kRussianCaptions);
    ASSERT_NE(Action("LanguageEnglishAction"), nullptr);
    EXPECT_TRUE(Action("LanguageRussianAction")->isChecked());
    EXPECT_FALSE(Action("LanguageEnglishAction")->isChecked());

    // Choosing English must change every caption, make the two language actions check each other
    // out, retitle the window and write `en` to the settings without any message box.
    Action("LanguageEnglishAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_EQ(Captions(*window_), kEnglishCaptions);
    EXPECT_TRUE(Action("LanguageEnglishAction")->isChecked());
    EXPECT_FALSE(Action("LanguageRussianAction")->isChecked());
    EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("Kvirta Turtle Version ")))
        << window_->windowTitle().toStdString();
    EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("[Untitled.logo]")));
    // A fresh `Settings` object reads the file itself, so this checks what was written rather than
    // anything the window holds.
    EXPECT_EQ(Settings(settingsPath_).ReadSetting(kLanguage), QStringLiteral("en"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();

    Action("LanguageRussianAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Captions(*window_), kRussianCaptions);
    EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("Исполнитель «Квирта» Версия ")));
    EXPECT_EQ(Settings(settingsPath_).ReadSetting(kLanguage), QStringLiteral("ru"));

    // Settings that cannot be written (a folder where the file should be): the language
    // still changes, and the message says why it will not be kept.
    QFile::remove(settingsPath_);
    // A folder where the settings file should be makes the write fail.
    ASSERT_TRUE(QDir().mkpath(settingsPath_));
    Action("LanguageEnglishAction")->trigger();
    QCoreApplication::processEvents();
    // The folder is removed at once, so later tests find the settings path free.
    QDir(settingsPath_).removeRecursively();
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_EQ(Captions(*window_), kEnglishCaptions);
    // Exactly one box: the language change itself raises none, only the failed write does.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(
        QStringLiteral("The language is used, but the settings cannot keep it: ")));
}

TEST_F(WindowLanguageTest, DiagnosticsFollowTheLanguageAndKeepTheCompilersLine) {
    // `сто` is a word where a number is expected, which makes the compiler stop with one fatal
    // line.
    window_->SetEditorLines({QStringLiteral("опустить перо"), QStringLiteral("вперед сто")});
    Action("RunAction")->trigger();
    QCoreApplication::processEvents();
    QListWidget* list = window_->MessageList();
    ASSERT_EQ(list->count(), 1);
    // The compiler's line exactly as it writes it; the window must show it character for
    // character.
    const QString russian = QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: Ожидалось: десятичное целое цисло.");
    EXPECT_EQ(list->item(0)->text(), russian);

    SetLanguage(Language::English);
    QCoreApplication::processEvents();
    // The line already in the list is retranslated in place; no new run is needed.
    EXPECT_EQ(list->item(0)->text(),
              QStringLiteral("FATAL ERROR: Expected: a decimal whole number."));
    // A run in English lists the English line at once.
    Action("RunAction")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(),
              QStringLiteral("FATAL ERROR: Expected: a decimal whole number."));

    SetLanguage(Language::Russian);
    QCoreApplication::processEvents();
    // Back in Russian the original line reappears, because the list keeps the compiler's line and
    // renders it in the current language.
    EXPECT_EQ(list->item(0)->text(), russian);
}

TEST_F(WindowLanguageTest, AboutDialogFollowsTheLanguage) {
    // The dialog is built while the interface is Russian, so the checks after the switch prove it
    // follows the change, not just the language it was built in.
    AboutDialog about(window_.get());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе..."));
    SetLanguage(Language::English);
    QCoreApplication::processEvents();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(about.findChild<QPushButton*>(QStringLiteral("Button4"))->text(),
              QStringLiteral("Licence..."));
    EXPECT_TRUE(about.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Version ")));
}

} // namespace
} // namespace kvirta
