// The version text and the window title.
#include <gtest/gtest.h>

#include "Version.h"
#include "Versions.h"

namespace kvirta {
namespace {

// Stage picks the word after the minor number: 1 gives "альфа", 2 gives "бета", and 3 or 4 give
// none.
struct VersionCase {
    unsigned Major, Minor, Stage, Build;
    const char* Text;
};

// Each text ends with a blank. The four-number overload must match the one taking a packed
// FileVersion, even with 65535 in every field.
TEST(Versions, VersionTextFormatsTheFourNumbers) {
    const VersionCase cases[] = {
        {1, 2, 4, 20, "1.2 (build 20) "},
        {1, 2, 3, 7, "1.2 (build 7) "},
        {2, 0, 1, 0, "2.0 альфа (build 0) "},
        {1, 1, 2, 5, "1.1 бета (build 5) "},
        {65535, 65535, 65535, 65535, "65535.65535 (build 65535) "},
    };
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.Text);
        EXPECT_EQ(VersionText(c.Major, c.Minor, c.Stage, c.Build), expected) << c.Text;
        EXPECT_EQ(VersionText(MakeFileVersion(c.Major, c.Minor, c.Stage, c.Build)), expected)
            << c.Text;
    }
}

// ReadFileVersion gives kUnknownVersion when its first argument is false, or when a number exceeds
// 65535 as 70000 does.
TEST(Versions, UnknownVersionShowsEveryNumberAs65535) {
    const QString unknown = QStringLiteral("65535.65535 (build 65535) ");
    EXPECT_EQ(VersionText(kUnknownVersion), unknown);
    EXPECT_EQ(ReadFileVersion(false, 1, 2, 4, 20), kUnknownVersion);
    EXPECT_EQ(ReadFileVersion(true, 1, 70000, 4, 20), kUnknownVersion);
    EXPECT_EQ(VersionText(ReadFileVersion(false, 1, 2, 4, 20)), unknown);
}

TEST(Versions, RunningProgramHasTheBuildsNumbers) {
    const FileVersion built =
        MakeFileVersion(kVersionMajor, kVersionMinor, kVersionRelease, kVersionBuild);
    // Without arguments it reports the numbers the program was built with.
    EXPECT_EQ(ReadFileVersion(), built);
    EXPECT_EQ(VersionText(), VersionText(built));
}

// The name is cut after the last '\\', '/' or ':'. An empty name becomes "Безымянный.logo" with
// only the version's own blank before "- ", while a named file gets one more.
TEST(Versions, TitleNamesTheFileAfterItsLastSeparator) {
    const QString version = QStringLiteral("1.2 (build 20) ");
    const struct {
        const char* FileName;
        const char* Title;
    } cases[] = {
        {"", "Исполнитель «Квирта» Версия 1.2 (build 20) - [Безымянный.logo]"},
        {"C:\\work\\square.logo", "Исполнитель «Квирта» Версия 1.2 (build 20)  - [square.logo]"},
        {"/home/pupil/квадрат.logo",
         "Исполнитель «Квирта» Версия 1.2 (build 20)  - [квадрат.logo]"},
        {"C:square.logo", "Исполнитель «Квирта» Версия 1.2 (build 20)  - [square.logo]"},
        {"square.logo", "Исполнитель «Квирта» Версия 1.2 (build 20)  - [square.logo]"},
        {"/dir/with\\mixed:parts/a.logo", "Исполнитель «Квирта» Версия 1.2 (build 20)  - [a.logo]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Title(QString::fromUtf8(c.FileName), version), QString::fromUtf8(c.Title))
            << c.FileName;
}

TEST(Versions, TitleOfAnUntitledBetaProgram) {
    EXPECT_EQ(Title(QString(), VersionText(1, 1, 2, 5)),
              QStringLiteral("Исполнитель «Квирта» Версия 1.1 бета (build 5) - [Безымянный.logo]"));
    // Title given only a file name uses the running program's VersionText().
    EXPECT_EQ(Title(QString()), Title(QString(), VersionText()));
}

} // namespace
} // namespace kvirta
