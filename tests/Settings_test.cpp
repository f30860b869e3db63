// The settings file: defaults, kept values and lines, bad indices, long values, write failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <iostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "AppPaths.h"
#include "RecentFiles.h"
#include "RunProgram.h"
#include "Settings.h"
#include "SourceFile.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    QString Path(const char* name = "kvirta.ini") const { return dir_.filePath(name); }

    void Put(const QByteArray& bytes, const char* name = "kvirta.ini") const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray Get(const char* name = "kvirta.ini") const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;
};

// The exact bytes expected when no settings file exists: one Options section, these three keys in
// this order, each ending in LF.
constexpr const char* kFreshFile = "[Options]\n"
                                   "AutoCompleteList=./AutoComplete.lst\n"
                                   "CompleteList=./Complete.lst\n"
                                   "Template=./Default.logo\n";

// Each case gives the bytes before EnsureDefaults runs and the bytes expected after it, so the
// test covers both which keys get filled and how the untouched text is kept.
TEST_F(SettingsTest, StartUpDefaultsFillWhatIsEmptyAndKeepTheRest) {
    const struct {
        const char* Before;
        const char* After;
    } cases[] = {
        {"", kFreshFile},
        {"[Options]\nTemplate=\n", "[Options]\n"
                                   "Template=./Default.logo\n"
                                   "AutoCompleteList=./AutoComplete.lst\n"
                                   "CompleteList=./Complete.lst\n"},
        // Values of one's own stay; nothing is written, line ends and all.
        {"[Options]\r\nAutoCompleteList=a.lst\r\nCompleteList=b.lst\r\nTemplate=/home/me/"
         "my.logo\r\n",
         "[Options]\r\nAutoCompleteList=a.lst\r\nCompleteList=b.lst\r\nTemplate=/home/me/"
         "my.logo\r\n"},
        // Other sections, comments, blank lines and spellings of names are kept.
        {"; made by hand\n[Other]\nTemplate=x\n\n[options]\ncompletelist = c.lst\n\n[Last]\nk=v",
         "; made by hand\n[Other]\nTemplate=x\n\n[options]\ncompletelist = c.lst\n"
         "AutoCompleteList=./AutoComplete.lst\nTemplate=./Default.logo\n\n[Last]\nk=v"},
        // Each line keeps its own line end; new lines take the file's first one.
        {"[Other]\r\nk=v\n; note\r\n[Options]\r\nTemplate=\r\n",
         "[Other]\r\nk=v\n; note\r\n[Options]\r\nTemplate=./Default.logo\r\n"
         "AutoCompleteList=./AutoComplete.lst\r\nCompleteList=./Complete.lst\r\n"},
        // Bytes that are not UTF-8 and a lone CR stay in the lines that hold them.
        {"; caf\xE9\rx \xFF\n[Options]\r\nCompleteList=c\n",
         "; caf\xE9\rx \xFF\n[Options]\r\nCompleteList=c\nAutoCompleteList=./AutoComplete.lst\n"
         "Template=./Default.logo\n"},
        // A last line without a line end gets one when a line follows it.
        {"[Options]\r\nAutoCompleteList=a\r\nCompleteList=b", "[Options]\r\nAutoCompleteList=a\r\n"
                                                             "CompleteList=b\r\n"
                                                             "Template=./Default.logo\r\n"},
    };
    // Each case removes the file first. An empty Before means no file at all rather than an empty
    // file, so the first case checks that the file is created from nothing.
    for (const auto& c : cases) {
        QFile::remove(Path());
        if (*c.Before != '\0')
            Put(c.Before);
        Settings settings(Path());
        settings.EnsureDefaults();
        // Streaming Before into the failure message shows which case broke.
        EXPECT_EQ(Get(), QByteArray(c.After)) << c.Before;
    }
}

// Put writes raw bytes, so these cases check trimming of blanks around the value, removal of
// enclosing quotes, and decoding of bytes that are not UTF-8.
TEST_F(SettingsTest, ReadSettingTrimsUnquotesAndDecodes) {
    Put("[Options]\n"
        "AutoCompleteList = \"./my list.lst\" \n"
        "CompleteList=\xCC\xEE\xE8\\c.lst\n" // Windows-1251 "Мои\c.lst"
        "Template=/home/пётр/x.logo\n");
    const Settings settings(Path());
    EXPECT_EQ(settings.ReadSetting(kAutoCompleteList), QStringLiteral("./my list.lst"));
    EXPECT_EQ(settings.ReadSetting(kCompleteList), QStringLiteral("Мои\\c.lst"));
    EXPECT_EQ(settings.ReadSetting(kTemplate), QStringLiteral("/home/пётр/x.logo"));
}

// The indices are -1, one past the last setting, and a far one. Reads return an empty string and
// writes do nothing, so the file is never created.
TEST_F(SettingsTest, BadIndexReadsNothingAndWritesNothing) {
    Settings settings(Path());
    for (const int index : {-1, static_cast<int>(kSettingCount), 100}) {
        EXPECT_EQ(settings.ReadSetting(index), QString());
        settings.WriteSetting(index, QStringLiteral("x"));
    }
    EXPECT_FALSE(QFile::exists(Path()));
}

// A 3000-character value reads back as its first 2047 characters. A value holding a line break
// keeps only the text before it, so "Template=two" never turns into a second key.
TEST_F(SettingsTest, ValuesAreCutTo2047Characters) {
    Settings settings(Path());
    const QString longValue(3000, QLatin1Char('a'));
    settings.WriteSetting(kTemplate, longValue);
    EXPECT_EQ(settings.ReadSetting(kTemplate), longValue.left(2047));
    settings.WriteSetting(kTemplate, QStringLiteral("one\nTemplate=two"));
    EXPECT_EQ(settings.ReadSetting(kTemplate), QStringLiteral("one"));
}

// A leading or embedded U+FEFF and the '=' and ';' characters must all survive a write followed by
// a read in the same object.
TEST_F(SettingsTest, ValuesReadBackAsWritten) {
    Settings settings(Path());
    for (const QString& value : {QStringLiteral("\uFEFFfile.lst"),
                                 QStringLiteral("пётр/\uFEFF.lst"), QStringLiteral("a=b;c")}) {
        settings.WriteSetting(kCompleteList, value);
        EXPECT_EQ(settings.ReadSetting(kCompleteList), value);
    }
}

// "file" is a regular file, so no path below it can be created and EnsureDefaults has to report
// the write failure.
TEST_F(SettingsTest, UnwritableFileReportsAndKeepsTheDefaultsInMemory) {
    Put("not a folder", "file");
    const QString path = Path("file") + QStringLiteral("/kvirta.ini");
    Settings settings(path);
    // If no exception is thrown, FAIL ends the test at once.
    try {
        settings.EnsureDefaults();
        FAIL() << "no error reported";
    } catch (const UserError& error) {
        EXPECT_EQ(error.Text(), QStringLiteral("Unable to write to ") + path);
    }
    // Even after the failed write, every index still reads its default from memory.
    for (int index = 0; index < kSettingCount; ++index)
        EXPECT_EQ(settings.ReadSetting(index), SettingDefault(index));
}

// A settings file that exists but cannot be read whole is never written over: the program
// says so once and runs with the defaults in memory; the file keeps its kind and its keys.
TEST_F(SettingsTest, AnUnreadableFileIsNeverRewritten) {
    // Template is empty here, so a readable copy of these bytes would be filled in and rewritten,
    // and the Other section is there to be kept.
    const QByteArray mine = "[Options]\r\nTemplate=\r\n[Other]\r\nKey=kept\r\n";
    Put(mine, "real.ini");
    // Padding with kMaxSmallFileBytes semicolons makes the file longer than that limit by the
    // length of mine, so it cannot be read whole.
    Put(mine + QByteArray(kMaxSmallFileBytes, ';'), "huge.ini");
    QDir(dir_.path()).mkdir(QStringLiteral("folder.ini"));
    // Opening a FIFO for reading blocks until a writer appears. Expecting the error for it also
    // shows that Settings does not wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.ini")).constData(), 0600), 0);
    // Making a device node usually needs privilege. devices records whether it worked, and the
    // cases that need one are skipped when it did not.
    const bool devices = ::mknod(QFile::encodeName(Path("device.ini")).constData(),
                                 S_IFCHR | 0666, makedev(1, 5)) == 0;
    // The links check that the kind of the target counts, not only the name that was given.
    QFile::link(Path("device.ini"), Path("link-to-device.ini"));
    QFile::link(Path("fifo.ini"), Path("link-to-fifo.ini"));
    const struct {
        const char* Name;
        bool NeedsDevices;
    } cases[] = {
        {"fifo.ini", false},   {"link-to-fifo.ini", false}, {"device.ini", true},
        {"link-to-device.ini", true}, {"huge.ini", false}, {"folder.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsDevices && !devices) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": devices cannot be made here\n";
            continue;
        }
        const QFileInfo before(Path(c.Name));
        // Only regular files are read beforehand, because reading a FIFO or a folder to take a
        // snapshot would block or fail.
        const QByteArray bytesBefore = before.isFile() ? Get(c.Name) : QByteArray();
        Settings settings(Path(c.Name));
        try {
            settings.EnsureDefaults();
            ADD_FAILURE() << "no error reported";
        } catch (const UserError& error) {
            EXPECT_EQ(error.Text(), QStringLiteral("Unable to read ") + Path(c.Name));
        }
        for (int index = 0; index < kSettingCount; ++index)
            EXPECT_EQ(settings.ReadSetting(index), SettingDefault(index));
        const QFileInfo after(Path(c.Name));
        // Comparing the kind before and after shows that none of these was replaced by a new
        // regular file.
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        if (before.isFile()) {
            EXPECT_EQ(Get(c.Name), bytesBefore);
        }
    }
    // The readable one gets its default and keeps the other section.
    Settings real(Path("real.ini"));
    real.EnsureDefaults();
    EXPECT_TRUE(Get("real.ini").contains("Key=kept"));
    // The superuser may read any file whatever its mode, so the unreadable-file case cannot be
    // built here and is only described.
    if (geteuid() == 0)
        std::cout << "[ NOTE     ] a settings file the user may not read cannot be made for the "
                     "superuser; by hand: chmod 000 kvirta.ini as an ordinary user, start kvirta, "
                     "see \"Unable to read ...\" and the file unchanged\n";
}

TEST_F(SettingsTest, ReadOnlyFolderReportsTheFile) {
    // When the helper returns true, this process skips the test body.
    if (testing_support::RunCurrentTestUnprivileged())
        return;
    QDir().mkdir(Path("locked"));
    // With only read and search permission for the owner, no file can be created inside this
    // folder.
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Settings settings(Path("locked") + QStringLiteral("/kvirta.ini"));
    EXPECT_THROW(settings.WriteSetting(kTemplate, QStringLiteral("./x.logo")), UserError);
    // The write failed on disk, yet the new value is still held in memory.
    EXPECT_EQ(settings.ReadSetting(kTemplate), QStringLiteral("./x.logo"));
    // Write permission is given back so the temporary folder can be removed when the fixture ends.
    QFile::setPermissions(Path("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SettingsTest, LocationIsBesideTheExecutableOrInTheConfigFolder) {
    // The saved value is restored at the end, so other tests see the environment unchanged.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    const QString config = Path("config") + QStringLiteral("/kvirta/kvirta.ini");
    // A portable copy: the data files beside the executable, in a folder this user may write.
    Put("data", "Default.logo");
    EXPECT_EQ(Settings::DefaultLocation(Path("kvirta")), Path("kvirta.ini"));
    // The settings file name comes from the executable's name: "Kvirta.exe" gives "Kvirta.ini",
    // and the letter case is kept.
    EXPECT_EQ(Settings::DefaultLocation(Path("Kvirta.exe")), Path("Kvirta.ini"));
    // The folder "missing" does not exist, so there are no data files beside this executable and
    // the config folder is chosen.
    EXPECT_EQ(Settings::DefaultLocation(Path("missing/kvirta")), config);
    // An installed copy uses the user's folder, even where its own folder may be written (as
    // by the superuser), and even where an old settings file lies beside it.
    QDir().mkpath(Path("usr/bin"));
    // The share/kvirta/Include folder next to bin is the layout that marks an installed copy.
    QDir().mkpath(Path("usr/share/kvirta/Include"));
    Put("[Options]\nLanguage=en\n", "usr/bin/kvirta.ini");
    EXPECT_EQ(Settings::DefaultLocation(Path("usr/bin/kvirta")), config);
    // A bare executable without data files anywhere is not a portable copy either.
    QDir().mkpath(Path("bare/bin"));
    EXPECT_EQ(Settings::DefaultLocation(Path("bare/bin/kvirta")), config);
    // isNull tells a variable that was never set apart from one set to an empty value, so
    // unsetting restores the first case exactly.
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(SettingsTest, RelativeValuesResolveAgainstTheApplicationFolder) {
    // The application folder is shared state. It is cleared at the end of the test so later tests
    // start without it.
    SetApplicationDir(QStringLiteral("/opt/kvirta/share/kvirta"));
    const struct {
        const char* Value;
        const char* Path;
    } cases[] = {
        {"./Default.logo", "/opt/kvirta/share/kvirta/Default.logo"},
        {".\\Default.logo", "/opt/kvirta/share/kvirta/Default.logo"},
        {"lists\\..\\Complete.lst", "/opt/kvirta/share/kvirta/Complete.lst"},
        {"/home/pupil/my.logo", "/home/pupil/my.logo"},
        {"\\home\\pupil\\my.logo", "/home/pupil/my.logo"},
        {"C:\\my.logo", "/opt/kvirta/share/kvirta/C:/my.logo"},
        {"", ""},
    };
    // Backslashes count as separators and ".." is collapsed. A path starting with a separator
    // stays absolute, while "C:\my.logo" is treated as relative and joined to the application
    // folder.
    for (const auto& c : cases)
        EXPECT_EQ(ResolveDataPath(QString::fromUtf8(c.Value)), QString::fromUtf8(c.Path))
            << c.Value;
    // An empty program name gives the application's Include folder. Otherwise the result is the
    // program's own folder with a trailing slash, and a relative name is taken against the current
    // folder in local file-name encoding.
    EXPECT_EQ(ProgramIncludeDir(QString()), "/opt/kvirta/share/kvirta/Include/");
    EXPECT_EQ(ProgramIncludeDir(QStringLiteral("/home/pupil/square.logo")), "/home/pupil/");
    EXPECT_EQ(ProgramIncludeDir(QStringLiteral("/square.logo")), "/");
    EXPECT_EQ(ProgramIncludeDir(QStringLiteral("square.logo")),
              QFile::encodeName(QDir::currentPath()).toStdString() + "/");
    SetApplicationDir(QString());
}

TEST_F(SettingsTest, ApplicationFolderIsWhereTheDataIs) {
    // ExecutablePath names the running test binary itself.
    EXPECT_EQ(QFileInfo(ExecutablePath()).fileName(), QStringLiteral("Settings_test"));
    const QString root = dir_.path();
    for (const char* folder : {"portable", "usr/bin", "usr/share/kvirta/Include", "bare/bin"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    Put("data", "portable/Default.logo");
    // Three layouts are checked. The portable folder holds Default.logo and is its own application
    // folder; usr/bin maps to the share/kvirta folder beside it; bare/bin has no data and stays as
    // it is.
    EXPECT_EQ(ApplicationDirOf(root + QStringLiteral("/portable/kvirta")), root + "/portable");
    EXPECT_EQ(ApplicationDirOf(root + QStringLiteral("/usr/bin/kvirta")),
              root + "/usr/share/kvirta");
    EXPECT_EQ(ApplicationDirOf(root + QStringLiteral("/bare/bin/kvirta")), root + "/bare/bin");
}

} // namespace
} // namespace kvirta

namespace kvirta {
namespace {

// A file name that would not read back the same from the settings file (blanks at its end, a
// line break, too long) is not remembered: the list would name another file.
TEST_F(SettingsTest, RecentFilesRememberOnlyNamesThatReadBackWhole) {
    Settings settings(Path());
    const QString plain = dir_.filePath(QStringLiteral("урок.logo"));
    // The plain Cyrillic name is remembered and must stay the only entry.
    AddRecentFile(settings, plain);
    for (const QString& name :
         {dir_.filePath(QStringLiteral("другой.logo ")),
          dir_.filePath(QStringLiteral("другой.logo\t")),
          dir_.filePath(QStringLiteral("two\nlines.logo")),
          dir_.filePath(QString(3000, QLatin1Char('a')) + QStringLiteral(".logo"))}) {
        SCOPED_TRACE(name.left(80).toStdString());
        AddRecentFile(settings, name);
        // The list is checked both in this object and in a fresh Settings that reads the file, so
        // a rejected name is neither kept in memory nor written.
        EXPECT_EQ(ReadRecentFiles(settings), QStringList{plain});
        EXPECT_EQ(ReadRecentFiles(Settings(Path())), QStringList{plain});
    }
    EXPECT_TRUE(Settings::KeepsWhole(plain));
    // A name wrapped in quotes fails KeepsWhole because reading a value strips its enclosing
    // quotes.
    EXPECT_FALSE(Settings::KeepsWhole(QStringLiteral("\"quoted\"")));
}

} // namespace
} // namespace kvirta
