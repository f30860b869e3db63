// The compiler's and the turtle's diagnostic lines as the window shows them. The compiler and
// the machine write their exact Russian lines (the command line prints them unchanged); the
// window shows those lines in the Russian interface and their English rendering in the English
// one.
#pragma once

#include <QString>

namespace kvirta {

/// The English rendering of a diagnostic line of the compiler ("ФАТАЛЬНАЯ ОШИБКА: ...", or
/// "Строка N: ..." of the exam notation) or of a run-time error of the turtle, through the current translation: the kind of line, the
/// message and the parts the compiler filled in (names, characters, file names, which stay as
/// written) are put together again. A line of no known form is returned unchanged.
QString TranslatedDiagnostic(const QString& line);

/// The line as the window shows it: the line itself in the Russian interface,
/// TranslatedDiagnostic(line) in the English one.
QString DisplayedDiagnostic(const QString& line);

/// The forms TranslatedDiagnostic knows, as translatable templates ("%1" standing for the part
/// filled in): the three kinds of line, "Ожидалось: %1" and the exam notation's line first, then
/// the messages.
QStringList DiagnosticTemplates();

} // namespace kvirta
