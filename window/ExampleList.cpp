// The shipped example programs and their titles.
#include "ExampleList.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "AppPaths.h"
#include "ExamNotation.h"
#include "ProgramFile.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

// Longer titles are cut to this many characters, the last being an ellipsis.
constexpr qsizetype kMaxTitleLength = 60;

// The comment that opens at `open` ("{"), nested ones included: the text inside the outer
// braces, and in `end` the position after its "}" (the text's end for an unclosed one).
QString CommentAt(const QString& text, qsizetype open, qsizetype& end) {
    // Depth counts every brace from the opening one: "{a {b} c}" at 0 gives "a {b} c" and end 9.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('{')) {
            ++depth;
        } else if (text[i] == QLatin1Char('}') && --depth == 0) {
            end = i + 1;
            return text.mid(open + 1, i - open - 1);
        }
    }
    end = text.size();
    return text.mid(open + 1);
}

qsizetype SkipBlanks(const QString& text, qsizetype from) {
    while (from < text.size() && text[from].isSpace())
        ++from;
    return from;
}

} // namespace

QString ExampleTitle(const QStringList& lines, const QString& fileName) {
    // The fallback is the bare file name without a .logo suffix in any case: "Spiral.LOGO" becomes
    // "Spiral".
    QString fallback = QFileInfo(fileName).fileName();
    if (fallback.endsWith(QStringLiteral(".logo"), Qt::CaseInsensitive))
        fallback.chop(5);
    const QString text = lines.join(QLatin1Char('\n'));
    qsizetype at = SkipBlanks(text, 0);
    // Only a comment that opens the text, after blanks, can give the title.
    if (at >= text.size() || text[at] != QLatin1Char('{'))
        return fallback;
    qsizetype end = 0;
    QString comment = CommentAt(text, at, end);
    // The exam notation's marker is no title: the comment after it is.
    if (DeclaresExamNotationUtf8(text.toStdString())) {
        at = SkipBlanks(text, end);
        if (at >= text.size() || text[at] != QLatin1Char('{'))
            return fallback;
        comment = CommentAt(text, at, end);
    }
    // The first line of the comment, trimmed, loses its trailing dots: "Star. \n more" becomes
    // "Star".
    QString title = comment.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    while (title.endsWith(QLatin1Char('.')))
        title.chop(1);
    if (title.isEmpty())
        return fallback;
    // A title of 61 or more characters keeps its first 59, trimmed, plus "…", at most 60 in all.
    if (title.size() > kMaxTitleLength)
        title = title.left(kMaxTitleLength - 1).trimmed() + QStringLiteral("…");
    return title;
}

QString ExamplesDir() {
    return ApplicationDir() + QStringLiteral("/examples");
}

std::vector<ExampleProgram> ListExamples(const QString& folder) {
    QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.logo")}, QDir::Files | QDir::Readable, QDir::Name);
    std::vector<ExampleProgram> examples;
    for (const QString& name : names) {
        // The limit is reached in file-name order before sorting, so the name order decides which
        // files are offered.
        if (static_cast<int>(examples.size()) == kMaxExamples)
            break;
        const QString path = dir.filePath(name);
        try {
            const ProgramText text = ReadProgramFile(path);
            examples.push_back(
                {path, ExampleTitle(text.Lines, name),
                 DeclaresExamNotationUtf8(text.Lines.join(QLatin1Char('\n')).toStdString())});
        } catch (const UserError&) {
            // An example that cannot be read is not offered.
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort puts programs not in exam notation first, then orders by title without case;
    // equal titles keep their file-name order.
    std::stable_sort(examples.begin(), examples.end(),
                     [&collator](const ExampleProgram& a, const ExampleProgram& b) {
                         if (a.Exam != b.Exam)
                             return !a.Exam;
                         return collator.compare(a.Title, b.Title) < 0;
                     });
    return examples;
}

} // namespace kvirta
