// Printing: the program is compiled afresh and run on an off-screen turtle, and the trail it
// kept is drawn on one page as lines, at the size its picture has on a 600-dpi printer. The
// turtle on the screen, the editor and the message list are not touched.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include <QString>
#include <QStringList>

#include "CompileProgram.h"

class QPrinter;
class QWidget;

namespace kvirta {

/// How a print ended when nothing was thrown.
struct PrintResult {
    /// The turtle's run-time error (UTF-8), empty when there was none. The drawing made until
    /// the error was printed; the caller shows the message.
    QString RunTimeError;
    /// True when the progress callback asked to cancel: the run was stopped and the job
    /// aborted, so nothing reaches the printer.
    bool Cancelled = false;
};

/// Asked before commands of the print run, now and then; returns false to cancel the print.
/// May let events run (a progress dialog with a Cancel button).
using PrintProgress = std::function<bool()>;

/// The print job's title: the file-name part of `fileName` without its folder; empty for an
/// untitled program (empty `fileName`).
QString PrintDocumentTitle(const QString& fileName);

/// The print routine. Sets the document title from `fileName`, begins the document, compiles
/// `sourceCp1251` (include folder from IncludeDirFor(fileName), no diagnostics shown), runs
/// the commands on an off-screen turtle (scale 25/3, pen width 3, no sprite, no animation)
/// and draws the segments it kept as lines, with the start point at the centre of the
/// printable area: at 600 dpi one pixel of the picture is one device pixel, at other
/// resolutions the picture has the same size on paper. The document is ended in every case,
/// also when something is thrown.
///
/// Throws, after the document has ended (empty): ECompilerError for a rejected program,
/// EConvertError for a number out of range, std::runtime_error for an unreadable include
/// file and for a document that cannot be begun (no printer, unwritable output file).
/// Warnings and non-fatal errors do not stop printing.
/// A run-time error of the turtle is returned in the result, not thrown.
///
/// With `handoutLines` the page is a handout: the program's name (PrintHandoutTitle) at its
/// head, the drawing in a framed box at the printed size (or fitted into the box when it would
/// not fit), and the program's lines numbered beside the box on a landscape page or under it
/// on a portrait one, going on to further pages (at most 20) when they do not fit.
PrintResult PrintProgram(QPrinter& printer, const ProgramSource& source,
                          const QString& fileName, const PrintProgress& progress = {},
                          const QStringList* handoutLines = nullptr);

/// The name at the head of a handout: the file-name part of `fileName`, or the untitled name.
QString PrintHandoutTitle(const QString& fileName);

/// The printer kept by `window` for its whole life (the choices made in the print and page
/// dialogs stay for the next print). Made on first use at the printer's high resolution.
QPrinter& WindowPrinter(QWidget* window);

/// The "Печать" menu entry: the print dialog on the window's printer; on OK, PrintAndReport
/// (a handout with `handoutLines`). Cancel does nothing.
void PrintWithDialog(QWidget* window, const ProgramSource& source, const QString& fileName,
                     const QStringList* handoutLines = nullptr);

/// The printer-setup action: the page-setup dialog on the window's printer; on OK,
/// PrintAndReport. Cancel does nothing.
void PrintWithPageSetup(QWidget* window, const ProgramSource& source, const QString& fileName);

/// Prints on the window's printer as it stands. A long run shows a progress dialog whose
/// Cancel button aborts the job. Every failure (rejected program, run-time error, printer
/// error) is shown in a message box titled with the application's name; nothing is thrown.
void PrintAndReport(QWidget* window, const ProgramSource& source, const QString& fileName,
                    const QStringList* handoutLines = nullptr);

/// The text of a failure of PrintProgram as shown to the user (the compiler's and the
/// turtle's Windows-1251 messages converted to Unicode).
QString PrintErrorText(const std::exception& error);

} // namespace kvirta
