// The .logo association in temporary XDG folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileAssociation.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// Each test points XDG_DATA_HOME and XDG_CONFIG_HOME into a fresh temporary folder, so the
// association files are written only there. TearDown puts both variables back as they were.
class FileAssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The old value is saved before the new one is set. The new value is the folder named
        // after the variable, which makes expected paths read like "XDG_DATA_HOME/applications/…".
        for (auto& [name, saved] : saved_) {
            saved = qgetenv(name);
            qputenv(name, dir_.filePath(QString::fromLatin1(name)).toUtf8());
        }
    }

    void TearDown() override {
        for (const auto& [name, saved] : saved_) {
            // A null saved value stands for a variable that was not set at all, so it is removed
            // again rather than left set to empty.
            if (saved.isNull())
                qunsetenv(name);
            else
                qputenv(name, saved);
        }
    }

    static QByteArray Get(const QString& path) {
        QFile file(path);
        // "<missing>" makes a comparison with expected content fail visibly when the file does not
        // exist.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static void Put(const QString& path, const QByteArray& bytes) {
        // Parent folders are made first, so a file can be planted deep inside the redirected
        // folders before the association code has created them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
    std::pair<const char*, QByteArray> saved_[2] = {{"XDG_DATA_HOME", {}}, {"XDG_CONFIG_HOME", {}}};
};

// The space in the path exercises the quoting of the Exec line.
constexpr const char* kExecutable = "/opt/Kvirta apps/bin/kvirta";

// Associating writes three files: the desktop entry, the MIME package and mimeapps.list. The
// package is checked only for its key parts, while the other two must match byte for byte.
TEST_F(FileAssociationTest, AssociateWritesTheRegistration) {
    EXPECT_FALSE(IsAssociated());
    Associate(true, QString::fromLatin1(kExecutable));
    EXPECT_TRUE(IsAssociated());

    const AssociationFiles files = AssociationPaths();
    EXPECT_EQ(files.DesktopEntry,
              dir_.filePath("XDG_DATA_HOME/applications/Kvirta.LogoScript.desktop"));
    EXPECT_EQ(Get(files.DesktopEntry), QByteArray("[Desktop Entry]\n"
                                                  "Type=Application\n"
                                                  "Version=1.0\n"
                                                  "Name=Квирта\n"
                                                  "Exec=\"/opt/Kvirta apps/bin/kvirta\" %f\n"
                                                  "Icon=kvirta\n"
                                                  "Terminal=false\n"
                                                  "NoDisplay=true\n"
                                                  "MimeType=text/x-kvirta-logo;\n"));

    EXPECT_EQ(files.MimePackage,
              dir_.filePath("XDG_DATA_HOME/mime/packages/Kvirta.LogoScript.xml"));
    const QByteArray package = Get(files.MimePackage);
    for (const char* part :
         {"<mime-type type=\"text/x-kvirta-logo\">", "<comment>Файл программы Квирты</comment>",
          "<comment xml:lang=\"ru\">Файл программы Квирты</comment>", "<glob pattern=\"*.logo\"/>"})
        EXPECT_TRUE(package.contains(part)) << part;

    EXPECT_EQ(files.MimeApps, dir_.filePath("XDG_CONFIG_HOME/mimeapps.list"));
    // With no mimeapps.list beforehand, both sections are created, separated by a blank line.
    EXPECT_EQ(Get(files.MimeApps), QByteArray("[Default Applications]\n"
                                              "text/x-kvirta-logo=Kvirta.LogoScript.desktop;\n"
                                              "\n"
                                              "[Added Associations]\n"
                                              "text/x-kvirta-logo=Kvirta.LogoScript.desktop;\n"));
}

// The new default is added at the end of the existing Default Applications section. Kvirta's entry
// is put first in the Added Associations list, ahead of the entry already there, and comments and
// other sections stay put. Taking the association away restores the exact bytes of the original
// file.
TEST_F(FileAssociationTest, OtherLinesOfMimeAppsSurviveARoundTrip) {
    const QByteArray before = "# mine\n"
                              "[Default Applications]\n"
                              "text/plain=org.gnome.gedit.desktop;\n"
                              "\n"
                              "[Added Associations]\n"
                              "text/x-kvirta-logo=other.desktop;\n"
                              "[Removed Associations]\n"
                              "text/html=firefox.desktop;\n";
    const QString mimeApps = AssociationPaths().MimeApps;
    Put(mimeApps, before);

    Associate(true, QString::fromLatin1(kExecutable));
    EXPECT_EQ(Get(mimeApps),
              QByteArray("# mine\n"
                         "[Default Applications]\n"
                         "text/plain=org.gnome.gedit.desktop;\n"
                         "text/x-kvirta-logo=Kvirta.LogoScript.desktop;\n"
                         "\n"
                         "[Added Associations]\n"
                         "text/x-kvirta-logo=Kvirta.LogoScript.desktop;other.desktop;\n"
                         "[Removed Associations]\n"
                         "text/html=firefox.desktop;\n"));
    Associate(false, QString::fromLatin1(kExecutable));
    EXPECT_EQ(Get(mimeApps), before);
}

// Added lines use the file's first line end, for example CR LF in the mixed case. A last line
// without a line end gets one, and it keeps that line end after removal. Bytes that are not UTF-8
// pass through untouched. A missing section is appended after the existing ones.
TEST_F(FileAssociationTest, MimeAppsKeepsTheBytesAndLineEndsOfOtherLines) {
    const struct {
        const char* Name;
        QByteArray Before;
        QByteArray Associated;
        QByteArray Removed; // after the association is taken away again
    } cases[] = {
        {"CR LF", "[Default Applications]\r\ntext/plain=a.desktop;\r\n",
         "[Default Applications]\r\ntext/plain=a.desktop;\r\n"
         "text/x-kvirta-logo=Kvirta.LogoScript.desktop;\r\n\r\n"
         "[Added Associations]\r\ntext/x-kvirta-logo=Kvirta.LogoScript.desktop;\r\n",
         "[Default Applications]\r\ntext/plain=a.desktop;\r\n"},
        {"bytes that are not UTF-8",
         "# caf\xE9 \xFF\n[Added Associations]\ntext/x-kvirta-logo=other\xE9.desktop;\n",
         "# caf\xE9 \xFF\n[Added Associations]\n"
         "text/x-kvirta-logo=Kvirta.LogoScript.desktop;other\xE9.desktop;\n\n"
         "[Default Applications]\ntext/x-kvirta-logo=Kvirta.LogoScript.desktop;\n",
         "# caf\xE9 \xFF\n[Added Associations]\ntext/x-kvirta-logo=other\xE9.desktop;\n"},
        {"mixed, no last line end",
         "[Default Applications]\r\ntext/plain=a.desktop;\ntext/html=b.desktop;",
         "[Default Applications]\r\ntext/plain=a.desktop;\ntext/html=b.desktop;\r\n"
         "text/x-kvirta-logo=Kvirta.LogoScript.desktop;\r\n\r\n"
         "[Added Associations]\r\ntext/x-kvirta-logo=Kvirta.LogoScript.desktop;\r\n",
         "[Default Applications]\r\ntext/plain=a.desktop;\ntext/html=b.desktop;\r\n"},
    };
    const QString mimeApps = AssociationPaths().MimeApps;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Put(mimeApps, c.Before);
        Associate(true, QString::fromLatin1(kExecutable));
        EXPECT_EQ(Get(mimeApps), c.Associated);
        Associate(false, QString::fromLatin1(kExecutable));
        EXPECT_EQ(Get(mimeApps), c.Removed);
    }
}

// Removing an association that was never made leaves another program's default alone, and
// repeating the removal does no harm. Only Kvirta's own desktop entry and package are deleted, not
// other files in the same folders.
TEST_F(FileAssociationTest, RemovalLeavesAnotherProgramsAssociationAlone) {
    const AssociationFiles files = AssociationPaths();
    const QString otherEntry = QFileInfo(files.DesktopEntry).absolutePath() + "/other.desktop";
    const QString otherPackage = QFileInfo(files.MimePackage).absolutePath() + "/other.xml";
    const QByteArray otherDefault = "[Default Applications]\ntext/x-kvirta-logo=other.desktop;\n";
    Put(otherEntry, "[Desktop Entry]\nType=Application\nExec=other %f\n");
    Put(otherPackage, "<mime-info/>\n");
    Put(files.MimeApps, otherDefault);

    Associate(false, QString::fromLatin1(kExecutable));
    EXPECT_EQ(Get(files.MimeApps), otherDefault);

    Associate(true, QString::fromLatin1(kExecutable));
    Associate(false, QString::fromLatin1(kExecutable));
    Associate(false, QString::fromLatin1(kExecutable));
    EXPECT_FALSE(IsAssociated());
    EXPECT_FALSE(QFile::exists(files.DesktopEntry));
    EXPECT_FALSE(QFile::exists(files.MimePackage));
    EXPECT_TRUE(QFile::exists(otherEntry));
    EXPECT_TRUE(QFile::exists(otherPackage));
    EXPECT_EQ(Get(files.MimeApps), otherDefault);
}

TEST_F(FileAssociationTest, ExecLineQuotesThePath) {
    const struct {
        const char* Executable;
        const char* Exec;
    } cases[] = {
        {"/usr/bin/kvirta", R"("/usr/bin/kvirta" %f)"},
        {"/opt/my apps/kvirta", R"("/opt/my apps/kvirta" %f)"},
        {R"(/opt/a"b$c`d\e/kvirta)", R"("/opt/a\\"b\\$c\\`d\\\\e/kvirta" %f)"},
        {"/opt/100%/kvirta", R"("/opt/100%%/kvirta" %f)"},
        {"/opt/tab\there/kvirta", R"("/opt/tab\there/kvirta" %f)"},
        {"/home/пётр/kvirta", R"("/home/пётр/kvirta" %f)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecLine(QString::fromUtf8(c.Executable)), QString::fromUtf8(c.Exec))
            << c.Executable;
}

TEST_F(FileAssociationTest, FailedWriteIsReported) {
    // With XDG_DATA_HOME pointing at a regular file, no folder can be made beneath it. The
    // UserError names the packages folder below that file, and no association is left half-made.
    Put(dir_.filePath("blocker"), "a file, not a folder");
    qputenv("XDG_DATA_HOME", dir_.filePath("blocker").toUtf8());
    try {
        Associate(true, QString::fromLatin1(kExecutable));
        FAIL() << "no error reported";
    } catch (const UserError& error) {
        EXPECT_TRUE(error.Text().startsWith(QStringLiteral("Cannot create file \"") +
                                            dir_.filePath("blocker/mime/packages")))
            << error.what();
    }
    EXPECT_FALSE(IsAssociated());
}

} // namespace
} // namespace kvirta
