// Printing: the program's drawing on one page, drawn as lines from the trail an off-screen
// turtle kept.
#include "Printing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QWidget>

#include "AppPaths.h"
#include "CustomCompiler.h"
#include "CompileProgram.h"
#include "Cp1251.h"
#include "LogoCompiler.h"
#include "Logo.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// Texts of the print routine and its dialogs.
constexpr const char* kCannotBeginPrint =
    QT_TRANSLATE_NOOP("kvirta", "Не удалось начать печать: %s");
constexpr const char* kPrinting = QT_TRANSLATE_NOOP("kvirta", "Печать...");
constexpr const char* kCancel = QT_TRANSLATE_NOOP("kvirta", "Отмена");
constexpr const char* kUnknownError = QT_TRANSLATE_NOOP("kvirta", "Неизвестная ошибка");
constexpr const char* kPrintHandoutTitle =
    QT_TRANSLATE_NOOP("kvirta", "Печать рисунка с текстом программы");
constexpr const char* kContinued = QT_TRANSLATE_NOOP("kvirta", "%s, продолжение");

// Every distance and the line width of the printed drawing are multiplied by this, so that a
// pen of width 3 gives lines 25 device pixels wide.
constexpr double kPrintScaleFactor = 25.0 / 3.0;
constexpr int kPrintPenWidth = 3;
// The resolution at which one pixel of the printed picture is one device pixel; on other
// printers the picture keeps the same size on paper.
constexpr double kPictureDpi = 600;

// How often a long print run lets events run (the progress dialog, its Cancel button), and
// after how long the dialog shows itself.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr int kProgressDelayMs = 1000;

// What the document is printed on, for a message: the output file or the printer's name.
QString PrinterDescription(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

// Ends the print document when it goes out of scope, whatever ended the print; an aborted job
// is abandoned first, where the printer can abandon one.
class DocumentGuard {
public:
    DocumentGuard(QPrinter& printer, QPainter& painter) : printer_(printer), painter_(painter) {}
    ~DocumentGuard() {
        if (abort_)
            printer_.abort();
        painter_.end();
    }
    DocumentGuard(const DocumentGuard&) = delete;
    DocumentGuard& operator=(const DocumentGuard&) = delete;

    void Abort() { abort_ = true; }

private:
    QPrinter& printer_;
    QPainter& painter_;
    bool abort_ = false;
};

// The printer of one window, released with it.
class SharedPrinter : public QObject {
public:
    explicit SharedPrinter(QObject* parent)
        : QObject(parent), printer_(QPrinter::HighResolution) {}
    QPrinter& Printer() { return printer_; }

private:
    QPrinter printer_;
};

void ShowPrintError(QWidget* window, const QString& text) {
    QMessageBox::critical(window, QCoreApplication::applicationName(), text);
}

// The view of the printed drawing: every distance and width scaled as the picture's pixels at
// 600 dots per inch are, whatever the printer's resolution, with the start point at the centre
// of `area`.
TrailView PageView(const QRectF& area, int resolution) {
    return {kPrintScaleFactor * resolution / kPictureDpi, area.center().x(), area.center().y()};
}

// Draws the trail in `area` of the page as lines seen through `view`.
void DrawTrailOnPage(QPainter& painter, const LogoTrail& trail, const TrailView& view,
                     const QRectF& area) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen;
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    bool haveStyle = false;
    RgbColor color = 0;
    float width = 0;
    double margin = 0;
    trail.ForEach([&](const TrailSegment& s) {
        if (!haveStyle || s.Color != color || s.Width != width) {
            haveStyle = true;
            color = s.Color;
            width = s.Width;
            pen.setColor(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
            // Never thinner than a dot of the printer, however small the scale.
            const double deviceWidth = DeviceLineWidth(width, view.Scale, false);
            pen.setWidthF(deviceWidth);
            painter.setPen(pen);
            margin = std::min(deviceWidth + 16.0, 4194304.0);
        }
        double x0 = view.DeviceX(s.X0);
        double y0 = view.DeviceY(s.Y0);
        double x1 = view.DeviceX(s.X1);
        double y1 = view.DeviceY(s.Y1);
        // Only what can reach the page, so that far-away coordinates stay representable.
        if (ClipSegment(area.left() - margin, area.top() - margin, area.right() + margin,
                        area.bottom() + margin, x0, y0, x1, y1))
            painter.drawLine(QLineF(x0, y0, x1, y1));
    });
}

// The handout's parts, in device pixels of the printable area.
constexpr double kHandoutTitlePoints = 14;
constexpr double kHandoutTextPoints = 10;
constexpr double kHandoutGapMm = 4;
constexpr double kHandoutPictureMarginMm = 3;
// A handout of a very long program stops after this many pages.
constexpr int kMaxHandoutPages = 20;

// The title over a handout page, with a rule under it; returns the rule's y.
double DrawHandoutTitle(QPainter& painter, const QRectF& page, const QString& title, double mm) {
    QFont font = QApplication::font();
    font.setPointSizeF(kHandoutTitlePoints);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QPointF(page.left(), page.top() + metrics.ascent()),
                     metrics.elidedText(title, Qt::ElideMiddle, page.width()));
    const double rule = page.top() + metrics.height() + mm;
    QPen pen(Qt::black);
    pen.setWidthF(0.3 * mm);
    painter.setPen(pen);
    painter.drawLine(QPointF(page.left(), rule), QPointF(page.right(), rule));
    return rule + 0.3 * mm;
}

// The view of the drawing in the handout's box: the printed size with the start point in the
// box's centre, or, when the drawing would not fit so, the whole drawing fitted into the box.
TrailView HandoutView(const LogoTrail& trail, const QRectF& box, int resolution, double margin) {
    TrailView view = PageView(box, resolution);
    const TrailBounds bounds = trail.Bounds();
    if (bounds.Empty)
        return view;
    const double half = trail.MaxWidth() * view.Scale / 2;
    const QRectF drawn(QPointF(view.DeviceX(bounds.MinX) - half, view.DeviceY(bounds.MaxY) - half),
                       QPointF(view.DeviceX(bounds.MaxX) + half, view.DeviceY(bounds.MinY) + half));
    if (box.adjusted(margin, margin, -margin, -margin).contains(drawn))
        return view;
    view = FitView(bounds, trail.MaxWidth(), box.width(), box.height(), margin);
    view.OffsetX += box.left();
    view.OffsetY += box.top();
    return view;
}

// A handout: the program's name at the head of the page, the drawing in a framed box, and the
// program's numbered lines beside it (a landscape page) or under it; lines that do not fit go
// on to further pages, each headed with the name again.
void DrawHandout(QPainter& painter, QPrinter& printer, const LogoTrail& trail,
                 const QString& title, const QStringList& lines) {
    const QRectF page = painter.window();
    const int resolution = printer.resolution();
    const double mm = resolution / 25.4;
    const double gap = kHandoutGapMm * mm;
    const double top = DrawHandoutTitle(painter, page, title, mm) + gap;
    const QRectF body(QPointF(page.left(), top), page.bottomRight());

    QFont textFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    textFont.setPointSizeF(kHandoutTextPoints);
    painter.setFont(textFont);
    const QFontMetricsF metrics(painter.font());
    const double lineHeight = metrics.lineSpacing();

    // The box takes what the text leaves, but never less than 45% or more than 70% of the page.
    const bool landscape = page.width() > page.height();
    QRectF box;
    QRectF text;
    if (landscape) {
        box = QRectF(body.left(), body.top(), body.width() * 0.55, body.height());
        text = QRectF(box.right() + gap, body.top(), body.right() - box.right() - gap,
                      body.height());
    } else {
        const double wanted = body.height() - lines.size() * lineHeight - gap;
        const double height =
            std::clamp(wanted, body.height() * 0.45, body.height() * 0.7);
        box = QRectF(body.left(), body.top(), body.width(), height);
        text = QRectF(body.left(), box.bottom() + gap, body.width(),
                      body.bottom() - box.bottom() - gap);
    }

    QPen frame(QColor(160, 160, 160));
    frame.setWidthF(0.3 * mm);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.save();
    painter.setClipRect(box);
    const TrailView view = HandoutView(trail, box, resolution, kHandoutPictureMarginMm * mm);
    DrawTrailOnPage(painter, trail, view, box);
    painter.restore();

    // The lines, numbered, wrapped at the text's width (the font is fixed-width).
    painter.setFont(textFont);
    const QString widest = QString::number(std::max<qsizetype>(1, lines.size()));
    const double numberWidth = metrics.horizontalAdvance(widest + QStringLiteral("  "));
    const double advance = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
    const auto columns = std::max<qsizetype>(
        8, static_cast<qsizetype>((text.width() - numberWidth) / advance));
    double y = text.top();
    int pages = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        line.replace(QLatin1Char('\t'), QStringLiteral("  "));
        for (qsizetype start = 0; start == 0 || start < line.size(); start += columns) {
            if (y + lineHeight > text.bottom()) {
                if (pages == kMaxHandoutPages)
                    return;
                printer.newPage();
                ++pages;
                const double next = DrawHandoutTitle(painter, page, Message(kContinued, title), mm);
                text = QRectF(QPointF(page.left(), next + gap), page.bottomRight());
                y = text.top();
                painter.setFont(textFont);
            }
            if (start == 0) {
                painter.setPen(QColor(110, 110, 110));
                painter.drawText(QRectF(text.left(), y, numberWidth - advance, lineHeight),
                                 Qt::AlignRight | Qt::AlignTop, QString::number(i + 1));
            }
            painter.setPen(Qt::black);
            painter.drawText(QPointF(text.left() + numberWidth, y + metrics.ascent()),
                             line.mid(start, columns));
            y += lineHeight;
        }
    }
}

} // namespace

QString PrintDocumentTitle(const QString& fileName) {
    if (fileName.isEmpty())
        return {};
    return QFileInfo(fileName).fileName();
}

QString PrintHandoutTitle(const QString& fileName) {
    return fileName.isEmpty() ? Tr(texts::kUntitled) : QFileInfo(fileName).fileName();
}

PrintResult PrintProgram(QPrinter& printer, const ProgramSource& source,
                          const QString& fileName, const PrintProgress& progress,
                          const QStringList* handoutLines) {
    printer.setDocName(PrintDocumentTitle(fileName));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(
            Message(kCannotBeginPrint, PrinterDescription(printer)).toStdString());

    PrintResult result;
    // Declared in this order, so that the compiler goes first, then the turtle, and the
    // document ends last, however the block is left.
    DocumentGuard document(printer, painter);
    // The painter works in device pixels of the printable area: its window is that size and
    // nothing is scaled. The turtle only keeps the trail: its own picture is one pixel.
    const QRect page = painter.window();
    auto logo = std::make_unique<TLogo>();
    logo->SetSize(1, 1);
    logo->SetAntialiasing(false);
    auto compiler = std::make_unique<TLogoCompiler>();

    const CompileResult compiled =
        CompileProgramText(*compiler, source, ProgramIncludeDir(fileName));
    switch (compiled.Outcome) {
    case CompileOutcome::Accepted:
        break;
    case CompileOutcome::Rejected:
        throw ECompilerError(compiler->Messages.empty() ? std::string() : compiler->Messages.back());
    case CompileOutcome::NumberOutOfRange:
        throw EConvertError(compiled.Message);
    case CompileOutcome::FileError:
        throw std::runtime_error(compiled.Message);
    }

    logo->SetAnimation(false);
    logo->SetScaleFactor(kPrintScaleFactor);
    logo->SetShowLogo(false);
    logo->Pen().Width = kPrintPenWidth;
    logo->Programme().Assign(compiler->Commands);
    if (progress) {
        logo->OnNotify = [&progress, &result](TLogo& turtle) {
            if (!turtle.Stopped() && !progress()) {
                result.Cancelled = true;
                turtle.Stop();
            }
        };
    }
    logo->Run();
    logo->OnNotify = nullptr;
    if (result.Cancelled) {
        document.Abort();
        return result;
    }
    result.RunTimeError = QString::fromStdString(Cp1251ToUtf8(logo->LastRunTimeError()));
    if (handoutLines)
        DrawHandout(painter, printer, logo->Trail(), PrintHandoutTitle(fileName), *handoutLines);
    else
        DrawTrailOnPage(painter, logo->Trail(), PageView(page, printer.resolution()), page);
    return result;
}

QPrinter& WindowPrinter(QWidget* window) {
    // SharedPrinter has no meta-object of its own, so findChild would take any child for it.
    SharedPrinter* holder = nullptr;
    if (window) {
        for (QObject* child : window->children()) {
            if ((holder = dynamic_cast<SharedPrinter*>(child)))
                break;
        }
    }
    if (!holder) {
        if (window) {
            holder = new SharedPrinter(window);
        } else {
            // No window to keep it: one printer for the application, released with it.
            static QPointer<SharedPrinter> shared;
            if (!shared)
                shared = new SharedPrinter(QCoreApplication::instance());
            holder = shared;
        }
    }
    return holder->Printer();
}

void PrintWithDialog(QWidget* window, const ProgramSource& source, const QString& fileName,
                     const QStringList* handoutLines) {
    QPrintDialog dialog(&WindowPrinter(window), window);
    if (handoutLines)
        dialog.setWindowTitle(Tr(kPrintHandoutTitle));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintAndReport(window, source, fileName, handoutLines);
}

void PrintWithPageSetup(QWidget* window, const ProgramSource& source, const QString& fileName) {
    QPageSetupDialog dialog(&WindowPrinter(window), window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintAndReport(window, source, fileName);
}

void PrintAndReport(QWidget* window, const ProgramSource& source, const QString& fileName,
                    const QStringList* handoutLines) {
    // A long run shows a window-modal progress dialog after a second; until it is up, user
    // input waits, so that nothing in the window can start while the print runs.
    QProgressDialog dialog(Tr(kPrinting), Tr(kCancel), 0, 0, window);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kProgressDelayMs);
    auto last = std::chrono::steady_clock::now();
    const auto progress = [&dialog, &last]() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last >= kProgressInterval) {
            last = now;
            QCoreApplication::processEvents(
                dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        }
        return !dialog.wasCanceled();
    };

    PrintResult result;
    try {
        result = PrintProgram(WindowPrinter(window), source, fileName, progress, handoutLines);
    } catch (const std::exception& error) {
        dialog.reset();
        ShowPrintError(window, PrintErrorText(error));
        return;
    } catch (...) {
        dialog.reset();
        ShowPrintError(window, Tr(kUnknownError));
        return;
    }
    dialog.reset();
    if (!result.RunTimeError.isEmpty())
        ShowPrintError(window, result.RunTimeError);
}

QString PrintErrorText(const std::exception& error) {
    // Diagnostics and the turtle's messages are Windows-1251; the shell's own texts and the
    // system's messages are UTF-8.
    const std::string text = error.what() ? error.what() : "";
    if (dynamic_cast<const ECompilerError*>(&error) || dynamic_cast<const EConvertError*>(&error) ||
        dynamic_cast<const ELogoRunTimeError*>(&error) || !IsValidUtf8(text))
        return QString::fromStdString(Cp1251ToUtf8(text));
    return QString::fromStdString(text);
}

} // namespace kvirta
