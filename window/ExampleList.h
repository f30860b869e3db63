// The example programs shipped in the application folder's "examples", as the "Примеры" menu
// lists them: each by its title, ordinary programs first, exam tasks after them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kvirta {

/// One example program.
struct ExampleProgram {
    QString Path;
    QString Title;
    /// Written in exam notation (its first comment says so).
    bool Exam = false;
};

/// Most examples listed; a folder with more lists the first in name order.
inline constexpr int kMaxExamples = 100;

/// The title of a program: the first line of its first comment (after the exam notation's
/// marker, when the program has one), without a final full stop and at most 60 characters
/// long; the file's name without its folder and ".logo" when the text does not begin with a
/// comment or that line is empty.
QString ExampleTitle(const QStringList& lines, const QString& fileName);

/// The "examples" folder of the application folder.
QString ExamplesDir();

/// The .logo files of `folder` that can be read, ordinary programs sorted by title, then the
/// exam tasks sorted by title. A missing folder lists nothing.
std::vector<ExampleProgram> ListExamples(const QString& folder);

} // namespace kvirta
