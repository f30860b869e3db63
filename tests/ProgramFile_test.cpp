// Program files: line ends, encodings, failures that lose nothing, unencodable characters.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ProgramFile.h"
#include "RunProgram.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// Test fixture for the program-file functions. Each test gets its own temporary directory, which
// QTemporaryDir deletes when the fixture is destroyed. The helpers below name, write, read and
// list files only inside that directory.
class ProgramFileTest : public ::testing::Test {
protected:
    // Names that contain a slash reach subfolders of the temporary directory, as "Café ★/é.logo"
    // does in the include test.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // A failed ASSERT here returns only from this helper and not from the test, so a test that
    // needed the file fails at its own later check.
    void Put(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as "<missing>" rather than as empty, so a comparison can
    // tell an empty file from one that is gone.
    QByteArray Get(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Hidden entries are listed as well, so a leftover file from a write shows up here even if its
    // name starts with a dot.
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir dir_;
};

// The literals in this source are UTF-8, so Cyrillic and other non-ASCII text reaches the QStrings
// intact.
QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList result;
    for (const char* line : lines)
        result.append(QString::fromUtf8(line));
    return result;
}

// One round-trip case: the bytes of the file, the lines the reader must give, and the line-end
// style and encoding it must detect from them.
struct RoundTrip {
    const char* Name;
    QByteArray Bytes;
    QStringList Lines;
    LineEnd Style;
    TextEncoding Encoding;
};

// Detection has to keep everything the writer needs. For "a\nb\n" the reader gives the lines a, b
// and "", because a final line end shows as an empty last line; writing joins those three with LF
// and gives back "a\nb\n". An empty file reads as one empty line with CrLf as its style. With two
// marks, only the first counts as the mark and the second stays in the text as U+FEFF.
TEST_F(ProgramFileTest, ReadAndWrittenBackByteForByte) {
    const RoundTrip cases[] = {
        {"crlf", "\xE2\xEF\xE5\xF0\xE5\xE4 10\r\n\xED\xE0\xEB\xE5\xE2\xEE 90",
         Lines({"вперед 10", "налево 90"}), LineEnd::CrLf, TextEncoding::Cp1251},
        {"lf", "a\nb", Lines({"a", "b"}), LineEnd::Lf, TextEncoding::Cp1251},
        {"cr", "a\rb", Lines({"a", "b"}), LineEnd::Cr, TextEncoding::Cp1251},
        {"final crlf", "a\r\n", Lines({"a", ""}), LineEnd::CrLf, TextEncoding::Cp1251},
        {"final lf", "a\nb\n", Lines({"a", "b", ""}), LineEnd::Lf, TextEncoding::Cp1251},
        {"final cr", "a\r", Lines({"a", ""}), LineEnd::Cr, TextEncoding::Cp1251},
        {"empty", "", Lines({""}), LineEnd::CrLf, TextEncoding::Cp1251},
        {"one line", "a", Lines({"a"}), LineEnd::CrLf, TextEncoding::Cp1251},
        {"every 1251 byte", "\x80\x98\xA8\xB8\xFF", Lines({"Ђ\u0098Ёёя"}), LineEnd::CrLf,
         TextEncoding::Cp1251},
        {"utf-8", "вперед 10\nналево 90\n", Lines({"вперед 10", "налево 90", ""}), LineEnd::Lf,
         TextEncoding::Utf8},
        {"utf-8 with bom", "\xEF\xBB\xBFвперед 10\r\n✓", Lines({"вперед 10", "✓"}), LineEnd::CrLf,
         TextEncoding::Utf8Bom},
        {"bom only", "\xEF\xBB\xBF", Lines({""}), LineEnd::CrLf, TextEncoding::Utf8Bom},
        {"two boms",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         QStringList{QStringLiteral("\uFEFFa")}, LineEnd::CrLf, TextEncoding::Utf8Bom},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.Name) + QStringLiteral(".logo");
        Put(name, c.Bytes);
        const ProgramText text = ReadProgramFile(Path(name));
        EXPECT_EQ(text.Lines, c.Lines) << c.Name;
        EXPECT_EQ(text.Style, c.Style) << c.Name;
        EXPECT_EQ(text.Encoding, c.Encoding) << c.Name;

        // The file is removed first, so the write must create it anew and no leftover bytes can
        // make the comparison pass.
        QFile::remove(Path(name));
        WriteProgramFile(Path(name), text);
        EXPECT_EQ(Get(name), c.Bytes) << c.Name;
    }
}

// With mixed line ends the style comes out as CrLf, and every line end is written that way. The
// last line, d, had no line end and gets none.
TEST_F(ProgramFileTest, MixedLineEndsAreWrittenAsCrLf) {
    const ProgramText text = ParseProgramBytes("a\r\nb\nc\rd");
    EXPECT_EQ(text.Lines, Lines({"a", "b", "c", "d"}));
    EXPECT_EQ(text.Style, LineEnd::CrLf);
    EXPECT_EQ(ProgramBytes(text.Lines, text.Style, text.Encoding), QByteArray("a\r\nb\r\nc\r\nd"));
}

// Each case must throw a UserError whose text is the path in quotes followed by the reason. For
// the missing file the reason is the system's own error text.
TEST_F(ProgramFileTest, FailedReadNamesTheFileAndWhy) {
    QDir().mkdir(Path("folder.logo"));
    Put("huge.logo", {});
    QFile huge(Path("huge.logo"));
    // One byte over kMaxProgramFileBytes is already enough to be refused. resize fills the file
    // without the test writing any data.
    ASSERT_TRUE(huge.resize(kMaxProgramFileBytes + 1));
    const struct {
        QString Path;
        QString Reason;
    } cases[] = {
        {Path("missing.logo"), QStringLiteral("No such file or directory")},
        {Path("folder.logo"), QStringLiteral("Not a regular file.")},
        {Path("huge.logo"), QStringLiteral("The file is larger than 64 MB.")},
    };
    for (const auto& c : cases) {
        try {
            ReadProgramFile(c.Path);
            // This line is reached only when no exception was thrown; the loop then goes on to the
            // next case.
            ADD_FAILURE() << "read " << c.Path.toStdString();
        } catch (const UserError& error) {
            EXPECT_EQ(error.Text(),
                      QStringLiteral("Cannot open file \"%1\". %2").arg(c.Path, c.Reason));
        }
    }
}

// Writing fails while this lives: files may grow to a few bytes only.
class FileSizeLimit {
public:
    // Only the soft limit (rlim_cur) is lowered, so the destructor can raise it again. Ignoring
    // SIGXFSZ makes a write past the limit fail with an error ("File too large") instead of the
    // signal ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit is put back before the old signal handler, so no write in between can meet the
    // default action of SIGXFSZ.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// With a 16-byte limit, 1000 copies of "вперед 10" cannot fit. The test requires the error
// message, the old bytes unchanged and no extra entry left in the folder afterwards.
TEST_F(ProgramFileTest, FailedWriteKeepsTheOldFile) {
    const QByteArray old = "вперед 10\n";
    Put("program.logo", old);
    const QStringList lines(1000, QStringLiteral("вперед 10"));
    QString message;
    {
        // The block ends the limit before Get and Entries run, so the checks themselves are not
        // limited.
        const FileSizeLimit full(16);
        try {
            WriteProgramFile(Path("program.logo"), lines, LineEnd::Lf, TextEncoding::Utf8);
        } catch (const UserError& error) {
            message = error.Text();
        }
    }
    EXPECT_EQ(
        message,
        QStringLiteral("Cannot create file \"%1\". File too large").arg(Path("program.logo")));
    EXPECT_EQ(Get("program.logo"), old);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("program.logo")});

    // A folder given as the target path is refused with "Not a regular file." and is left in
    // place.
    QDir().mkdir(Path("folder.logo"));
    try {
        WriteProgramFile(Path("folder.logo"), lines, LineEnd::Lf, TextEncoding::Utf8);
        ADD_FAILURE() << "wrote over a folder";
    } catch (const UserError& error) {
        EXPECT_EQ(error.Text(), QStringLiteral("Cannot create file \"%1\". Not a regular file.")
                                    .arg(Path("folder.logo")));
    }
}

// A read-only folder takes no new file, and no temporary file beside an old one: a file
// already in it is written in place, the same file holding the new text whole, and nothing
// else appears in the folder.
TEST_F(ProgramFileTest, AReadOnlyFolderTakesNoNewFileAndItsFilesAreWrittenInPlace) {
    // The checks below depend on folder permissions refusing the creation of files; when this call
    // returns true, this run of the body stops here.
    if (testing_support::RunCurrentTestUnprivileged())
        return;
    Put("program.logo", "вперед 10\n");
    // The inode is recorded now, so that afterwards the test can show the file was rewritten in
    // place and not replaced by another file renamed over it.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("program.logo")).constData(), &before), 0);
    // With only read and execute for the owner, entries in the folder can be opened and listed but
    // not created, removed or renamed.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_NO_THROW(WriteProgramFile(Path("program.logo"), Lines({"налево 90"}), LineEnd::Lf,
                                     TextEncoding::Utf8));
    try {
        WriteProgramFile(Path("new.logo"), Lines({"налево 90"}), LineEnd::Lf, TextEncoding::Utf8);
        ADD_FAILURE() << "made a file in a read-only folder";
    } catch (const UserError& error) {
        EXPECT_TRUE(error.Text().startsWith(
            QStringLiteral("Cannot create file \"%1\". ").arg(Path("new.logo"))))
            << error.Text().toStdString();
    }
    // Write permission comes back before the checks, so that the fixture's directory can be
    // removed afterwards.
    QFile::setPermissions(dir_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Get("program.logo"), QByteArray("налево 90"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("program.logo")).constData(), &after), 0);
    // The same inode means the bytes went into the old file itself.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("program.logo")});
}

// Each character that cannot be encoded is listed once, in order of first appearance. "✓ ok ✓"
// gives one "✓", and "😀" counts as one character although it takes two UTF-16 units. Ё, ё, € and №
// are all encodable, so the first case gives "".
TEST_F(ProgramFileTest, UnencodableCharactersAreListedOnce) {
    const struct {
        const char* Text;
        const char* Unencodable;
    } cases[] = {
        {"вперед 10 {Ёё € №}", ""},
        {"вперед 10 {✓ ok ✓}", "✓"},
        {"{ĳ 😀 ĳ 中}", "ĳ😀中"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnencodableCharacters(QString::fromUtf8(c.Text)),
                  QString::fromUtf8(c.Unencodable))
            << c.Text;
    }
    // The list overload merges across lines: the "✓" in the first and third lines appears once.
    EXPECT_EQ(UnencodableCharacters(Lines({"a ✓", "b 😀", "✓"})), QStringLiteral("✓😀"));
}

TEST_F(ProgramFileTest, FileNamesKeepEveryByte) {
    // Names as the file system has them, including bytes that are not UTF-8, come back from
    // FileNameFromBytes through FileSystemName unchanged, and the file is found by them.
    const struct {
        const char* Name;
        std::string Bytes;
        QString Shown; // the QString, where it is plain UTF-8
    } cases[] = {
        {"ascii", "prog.logo", QStringLiteral("prog.logo")},
        {"utf-8", "Café ★/😀.logo", QString::fromUtf8("Café ★/😀.logo")},
        {"a lone byte 0xE9", "a\xE9.logo", QString()},
        {"Windows-1251", "\xEF\xF0\xE8\xE2\xE5\xF2.logo", QString()},
        {"a cut sequence", "\xE2\x98.logo", QString()},
        {"an encoded surrogate", "\xED\xB3\xA9", QString()},
        {"an overlong slash", "\xC0\xAF", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // For names that are not valid UTF-8, only the return of the exact bytes is checked. Shown
        // is compared only for valid names.
        const QString name = FileNameFromBytes(c.Bytes);
        EXPECT_EQ(FileSystemName(name), c.Bytes);
        if (!c.Shown.isNull()) {
            EXPECT_EQ(name, c.Shown);
        }
    }
    // A lone surrogate that stands for no byte is written as "?".
    EXPECT_EQ(FileSystemName(QString(QChar(char16_t(0xD800))) + QStringLiteral("x")), "?x");

    // Qt's own listing skips such a name, and its removal of the folder would fail.
    const std::string bytes = FileSystemName(dir_.path()) + "/a\xE9.logo";
    // The path holds a byte that is not UTF-8, so WriteWholeFile and ReadProgramFile reach the
    // file only if they turn the name back into those exact bytes. access and unlink on the raw
    // bytes confirm that the file sits under that name.
    const QString path = FileNameFromBytes(bytes);
    // An empty return counts as success here; any text would be an error message.
    ASSERT_TRUE(WriteWholeFile(path, "вперед 1").isEmpty());
    EXPECT_EQ(::access(bytes.c_str(), F_OK), 0);
    EXPECT_EQ(ReadProgramFile(path).Lines, Lines({"вперед 1"}));
    EXPECT_EQ(::unlink(bytes.c_str()), 0);
}

// IncludeRefusal gives an empty QString when a directive can name the path, and otherwise a
// message that starts with the path and holds the reason. Length is counted in UTF-8 bytes. "/"
// plus PATH_MAX−2 letters is PATH_MAX−1 bytes and fails only because no such file exists, while
// one letter more is refused as too long. PATH_MAX/2 two-byte characters plus "/" come to
// PATH_MAX+1 bytes, so that path is too long although its QString is only half as many characters.
TEST_F(ProgramFileTest, IncludeRefusalSaysWhyADirectiveCannotNameTheFile) {
    QDir(dir_.path()).mkdir(QString::fromUtf8("Café ★"));
    Put(QString::fromUtf8("Café ★/é.logo"), "");
    Put(QStringLiteral(" lead'{x}#.logo"), "");
    const struct {
        QString Path;
        const char* Reason; // a part of the message; nullptr: the directive can name it
    } cases[] = {
        {Path(QString::fromUtf8("Café ★/é.logo")), nullptr},
        {Path(QStringLiteral(" lead'{x}#.logo")), nullptr},
        {Path(QStringLiteral("missing.logo")), "файла нет"},
        {dir_.path(), "файла нет"},
        {QStringLiteral("/a/b\"c.logo"), "кавычка"},
        {QStringLiteral("/a/b\nc.logo"), "перевод строки"},
        {QStringLiteral("/a/b\rc.logo"), "перевод строки"},
        {QStringLiteral("/a/b\\c.logo"), "обратная косая черта"},
        {QStringLiteral("/a/b.logo "), "кончается пробелом"},
        {QStringLiteral("/a/b.logo\t"), "кончается пробелом"},
        {FileNameFromBytes("/a/b\xE9.logo"), "не читаются как UTF-8"},
        {QStringLiteral("/") + QString(PATH_MAX - 2, QLatin1Char('a')), "файла нет"},
        {QStringLiteral("/") + QString(PATH_MAX - 1, QLatin1Char('a')), "длиннее 4095 байт"},
        {QStringLiteral("/") + QString(PATH_MAX / 2, QChar(0x0436)), "длиннее 4095 байт"},
    };
    for (const auto& c : cases) {
        // Only the first 60 characters go into the trace, because some of these paths are
        // thousands of characters long.
        SCOPED_TRACE(c.Path.left(60).toStdString());
        const QString refusal = IncludeRefusal(c.Path);
        if (c.Reason == nullptr) {
            EXPECT_EQ(refusal, QString());
        } else {
            // The path as far as a message can show it: a byte that is not UTF-8 as "?".
            const QString shown = QString::fromUtf8(c.Path.toUtf8());
            EXPECT_TRUE(refusal.startsWith(QString::fromUtf8("Файл «") + shown + "» нельзя "))
                << refusal.left(200).toStdString();
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.Reason)))
                << refusal.left(200).toStdString();
        }
    }
}

} // namespace
} // namespace kvirta
