// Tests of printing: programs printed into PDF files, rendered back at the printer's
// resolution and measured in printer pixels.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPrinter>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "AppPaths.h"
#include "CustomCompiler.h"
#include "Cp1251.h"
#include "LogoCompiler.h"
#include "MainWindow.h"
#include "Printing.h"
#include "Settings.h"
#include "RunProgram.h"
#include "TestApplication.h"
#include "WindowTesting.h"

namespace kvirta {
namespace {

const char* const kSquare = "опустить перо цикл 4 вперед 100 направо 90 конец цикла";

std::string Cp1251(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

// Output of a tool; fails the test when the tool cannot be run.
QString RunTool(const QString& program, const QStringList& arguments) {
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    const testing_support::ProgramRun run = testing_support::RunProgram(program.toStdString(), args);
    EXPECT_EQ(run.Code, 0) << program.toStdString() << ": " << run.Err;
    return QString::fromStdString(run.Out);
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        // A page rendered at 600 dpi is larger than Qt's default image reading limit.
        QImageReader::setAllocationLimit(1024);
        ASSERT_TRUE(dir_.isValid());
        SetApplicationDir(QStringLiteral(KVIRTA_SOURCE_DIR "/data"));
    }
    void TearDown() override { SetApplicationDir(QString()); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // A printer writing an A4 PDF file at `dpi`.
    void SetUpPrinter(QPrinter& printer, int dpi, const QString& pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(dpi);
    }

    // Prints `sourceCp1251` (as the program `fileName`) into `pdf`.
    PrintResult Print(const std::string& sourceCp1251, const QString& fileName, int dpi,
                       const QString& pdf) {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, dpi, pdf);
        printableOrigin_ = printer.pageRect(QPrinter::DevicePixel).toRect().topLeft();
        printableSize_ = printer.pageRect(QPrinter::DevicePixel).toRect().size();
        return PrintProgram(printer, sourceCp1251, fileName);
    }

    // The first page of `pdf` rendered at `dpi`, in grey levels, cut to the printable area.
    QImage Render(const QString& pdf, int dpi) {
        const QString base = Path(QStringLiteral("page"));
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                 QStringLiteral("-gray"), QStringLiteral("-singlefile"), pdf, base});
        QImage page(base + QStringLiteral(".png"));
        EXPECT_FALSE(page.isNull());
        return page.convertToFormat(QImage::Format_Grayscale8)
            .copy(QRect(printableOrigin_, printableSize_));
    }

    // A field of the PDF's information dictionary as pdfinfo shows it; empty when absent.
    QString Info(const QString& pdf, const QString& field) {
        const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        for (const QString& line : info.split(QLatin1Char('\n'))) {
            if (line.startsWith(field + QLatin1Char(':')))
                return line.mid(field.size() + 1).trimmed();
        }
        return {};
    }

    QTemporaryDir dir_;
    QPoint printableOrigin_;
    QSize printableSize_;
};

bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Runs of dark pixels along a row or a column: (first, length) pairs.
std::vector<std::pair<int, int>> DarkRuns(const QImage& image, bool row, int at) {
    std::vector<std::pair<int, int>> runs;
    const int length = row ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        if (!Dark(image, row ? i : at, row ? at : i))
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == i)
            ++runs.back().second;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

int CountDark(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += Dark(image, x, y);
    return count;
}

// The square of side 100 at scale 25/3: on a 600-dpi printer sides of 833 printer pixels and
// lines 25 wide, its lower left corner at the centre of the printable area; the same size on
// paper at any other resolution (a 1200-dpi printer must not halve it). The page is drawn
// back at 150 dpi, where those figures are a quarter.
class PrintedSquareTest : public PrintingTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrintedSquareTest, SidesLinesAndCornerAtTheSizeOf600Dpi) {
    const int dpi = GetParam();
    const QString pdf = Path(QStringLiteral("square.pdf"));
    const PrintResult result = Print(Cp1251(kSquare), QString(), dpi, pdf);
    EXPECT_TRUE(result.RunTimeError.isEmpty());
    EXPECT_FALSE(result.Cancelled);
    constexpr int kRenderDpi = 150;
    const double k = double(kRenderDpi) / dpi;
    printableOrigin_ = QPoint(qRound(printableOrigin_.x() * k), qRound(printableOrigin_.y() * k));
    printableSize_ = QSize(qRound(printableSize_.width() * k), qRound(printableSize_.height() * k));
    const QImage page = Render(pdf, kRenderDpi);
    ASSERT_EQ(page.size(), printableSize_);

    const double cx = page.width() / 2.0;
    const double cy = page.height() / 2.0;
    const double side = 100 * 25.0 / 3.0 * kRenderDpi / 600;
    const double line = 25.0 * kRenderDpi / 600;
    const auto expectEdges = [&](bool row, int at, double near) {
        const auto runs = DarkRuns(page, row, at);
        ASSERT_EQ(runs.size(), 2u) << (row ? "row " : "column ") << at;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(runs[i].second, line, 1.5) << "line width";
            EXPECT_NEAR(runs[i].first + runs[i].second / 2.0, near + i * side, 1.5)
                << "line centre";
        }
    };
    // Through the middle of the square: the left and right sides, then the top and bottom.
    expectEdges(true, static_cast<int>(cy - side / 2), cx);
    expectEdges(false, static_cast<int>(cx + side / 2), cy - side);
    // Nothing outside the square and its line width.
    const QRect square(static_cast<int>(cx - 5), static_cast<int>(cy - side - 5),
                       static_cast<int>(side + 10), static_cast<int>(side + 10));
    int outside = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            outside += Dark(page, x, y) && !square.contains(x, y);
    EXPECT_EQ(outside, 0);
    // Lines, not a picture of the page.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("/Subtype /Image"));
    EXPECT_LT(file.size(), 20000);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PrintedSquareTest, ::testing::Values(300, 600, 1200));

// On a printer of 12 dots per inch the pen of the printed picture would be half a dot wide:
// its lines are one dot wide, a twelfth of an inch, not a hairline that may not print.
TEST_F(PrintingTest, APrinterOfFewDotsStillGetsLinesOneDotWide) {
    const QString pdf = Path(QStringLiteral("coarse.pdf"));
    Print(Cp1251(kSquare), QString(), 12, pdf);
    constexpr int kRenderDpi = 240;
    const double k = kRenderDpi / 12.0;
    printableOrigin_ = QPoint(qRound(printableOrigin_.x() * k), qRound(printableOrigin_.y() * k));
    printableSize_ = QSize(qRound(printableSize_.width() * k), qRound(printableSize_.height() * k));
    const QImage page = Render(pdf, kRenderDpi);
    const double side = 100 * 25.0 / 3.0 * 12 / 600 * k;
    const auto runs = DarkRuns(page, true, static_cast<int>(page.height() / 2.0 - side / 2));
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs)
        EXPECT_NEAR(run.second, kRenderDpi / 12.0, 2) << "one dot of the printer";
}

// Programs that put nothing on the page: a blank white page, with or without an error.
struct BlankCase {
    const char* name;
    const char* source;
    bool rejected;
};

class PrintedBlankTest : public PrintingTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(PrintedBlankTest, PageIsWhite) {
    const BlankCase& c = GetParam();
    const QString pdf = Path(QStringLiteral("blank.pdf"));
    std::optional<QString> error;
    try {
        Print(Cp1251(c.source), QString(), 150, pdf);
    } catch (const ECompilerError& e) {
        error = PrintErrorText(e);
        // The document has already ended when the error arrives: the file is a whole PDF.
        EXPECT_EQ(Info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    }
    EXPECT_EQ(error.has_value(), c.rejected);
    if (error) {
        EXPECT_TRUE(error->startsWith(QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: ")))
            << error->toStdString();
    }
    const QImage page = Render(pdf, 150);
    EXPECT_EQ(CountDark(page), 0);
    int notWhite = 0;
    for (int y = 0; y < page.height(); y += 3)
        for (int x = 0; x < page.width(); x += 3)
            notWhite += qGray(page.pixel(x, y)) < 250;
    EXPECT_EQ(notWhite, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, PrintedBlankTest,
    ::testing::Values(BlankCase{"Empty", "", false},
                      BlankCase{"PenUp", "вперед 100 направо 90 вперед 100", false},
                      BlankCase{"Rejected", "опустить перо вперед 100 вперед", true},
                      BlankCase{"RejectedAfterDrawing", "опустить перо вперед 100 квадрат", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Warnings and non-fatal errors do not stop printing.
TEST_F(PrintingTest, NonFatalDiagnosticsStillPrint) {
    const std::string source = Cp1251(kSquare) + Cp1251(" { комментарий без конца");
    TLogoCompiler compiler;
    compiler.Source = source;
    compiler.Compile();
    ASSERT_FALSE(compiler.Messages.empty());

    const QString pdf = Path(QStringLiteral("warned.pdf"));
    Print(source, QString(), 150, pdf);
    EXPECT_GT(CountDark(Render(pdf, 150)), 0);
}

// A saved program includes files from its own folder.
TEST_F(PrintingTest, IncludesFromTheProgramsFolder) {
    QFile part(Path(QStringLiteral("часть.logo")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(Cp1251(kSquare).c_str());
    part.close();

    const QString pdf = Path(QStringLiteral("included.pdf"));
    Print(Cp1251("#подключить \"часть.logo\""), Path(QStringLiteral("главная.logo")), 150, pdf);
    EXPECT_GT(CountDark(Render(pdf, 150)), 0);

    // The same text untitled looks in the application's Include folder, which has no such file.
    EXPECT_ANY_THROW(Print(Cp1251("#подключить \"часть.logo\""), QString(), 150, pdf));
}

// The job's title is the program's file name without its folder; untitled gives none.
TEST_F(PrintingTest, DocumentTitle) {
    EXPECT_EQ(PrintDocumentTitle(QString()), QString());
    EXPECT_EQ(PrintDocumentTitle(QStringLiteral("/home/ученик/квадрат.logo")),
              QStringLiteral("квадрат.logo"));

    const QString pdf = Path(QStringLiteral("titled.pdf"));
    Print(Cp1251(kSquare), Path(QStringLiteral("квадрат.logo")), 72, pdf);
    EXPECT_EQ(Info(pdf, QStringLiteral("Title")), QStringLiteral("квадрат.logo"));

    Print(Cp1251(kSquare), QString(), 72, pdf);
    EXPECT_EQ(Info(pdf, QStringLiteral("Title")), QString());
}

// A document that cannot be begun is an error with a message, not a silent nothing.
TEST_F(PrintingTest, UnwritableOutputIsAnError) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, 72, Path(QStringLiteral("no-such-folder/out.pdf")));
    try {
        PrintProgram(printer, Cp1251(kSquare), QString());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(PrintErrorText(e).startsWith(QStringLiteral("Не удалось начать печать: ")))
            << e.what();
        EXPECT_TRUE(PrintErrorText(e).contains(QStringLiteral("no-such-folder")));
    }
}

using testing_support::ModalAnswers;

// The window's side: the printer kept by the window, the dialogs, and failures shown in a
// message box titled with the application's name instead of being thrown.
TEST_F(PrintingTest, WindowSideShowsFailuresAndKeepsThePrinter) {
    QCoreApplication::setApplicationName(QStringLiteral("Квирта"));
    QWidget window;
    QPrinter& printer = WindowPrinter(&window);
    EXPECT_EQ(&printer, &WindowPrinter(&window));
    const QString pdf = Path(QStringLiteral("window.pdf"));
    SetUpPrinter(printer, 150, pdf);
    printableOrigin_ = printer.pageRect(QPrinter::DevicePixel).toRect().topLeft();
    printableSize_ = printer.pageRect(QPrinter::DevicePixel).toRect().size();

    {
        const ModalAnswers answer(ModalAnswers::Accept);
        PrintAndReport(&window, Cp1251("опустить перо вперед"), QString());
        EXPECT_EQ(answer.Count(), 1);
        EXPECT_EQ(answer.Title(), QStringLiteral("Квирта"));
        EXPECT_TRUE(answer.Text().startsWith(QStringLiteral("ФАТАЛЬНАЯ ОШИБКА: ")))
            << answer.Text().toStdString();
    }
    {
        const ModalAnswers answer(ModalAnswers::Accept);
        PrintAndReport(&window, Cp1251(kSquare), Path(QStringLiteral("квадрат.logo")));
        EXPECT_EQ(answer.Count(), 0);
        EXPECT_GT(CountDark(Render(pdf, 150)), 0);
        EXPECT_EQ(Info(pdf, QStringLiteral("Title")), QStringLiteral("квадрат.logo"));
    }
    // The page dialog: Cancel prints nothing, OK prints.
    QFile::remove(pdf);
    {
        const ModalAnswers answer(ModalAnswers::Reject);
        PrintWithPageSetup(&window, Cp1251(kSquare), QString());
        EXPECT_EQ(answer.Count(), 1);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    {
        const ModalAnswers answer(ModalAnswers::Accept);
        PrintWithPageSetup(&window, Cp1251(kSquare), QString());
        EXPECT_EQ(answer.Count(), 1);
        EXPECT_TRUE(QFile::exists(pdf));
    }
}

// Cancelling from the progress callback stops the run; nothing of the drawing is printed.
TEST_F(PrintingTest, CancelStopsTheRun) {
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = Path(QStringLiteral("cancelled.pdf"));
    SetUpPrinter(printer, 72, pdf);
    printableOrigin_ = printer.pageRect(QPrinter::DevicePixel).toRect().topLeft();
    printableSize_ = printer.pageRect(QPrinter::DevicePixel).toRect().size();
    int asked = 0;
    const PrintResult result =
        PrintProgram(printer, Cp1251(kSquare), QString(), [&asked] { return ++asked < 3; });
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(asked, 3);
    if (QFile::exists(pdf)) {
        EXPECT_EQ(CountDark(Render(pdf, 72)), 0);
    }
}

} // namespace
} // namespace kvirta

namespace kvirta {
namespace {

// The grey frame of a handout's drawing on a rendered page: the rows and columns of which at
// least a third is frame grey (the frame is neither white nor as dark as the text).
QRect FrameOf(const QImage& page) {
    const auto grey = [&](int x, int y) {
        const int g = qGray(page.pixel(x, y));
        return g > 100 && g < 230;
    };
    std::vector<int> rows;
    for (int y = 0; y < page.height(); ++y) {
        int count = 0;
        for (int x = 0; x < page.width(); ++x)
            count += grey(x, y);
        if (count * 3 > page.width())
            rows.push_back(y);
    }
    std::vector<int> columns;
    for (int x = 0; x < page.width(); ++x) {
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            count += grey(x, y);
        if (count * 5 > page.height())
            columns.push_back(x);
    }
    if (rows.empty() || columns.empty())
        return {};
    return QRect(QPoint(columns.front(), rows.front()), QPoint(columns.back(), rows.back()));
}

class HandoutTest : public PrintingTest {
protected:
    // Prints `utf8` as a handout of the program `fileName` at 300 dpi and renders its first
    // page at 150 dpi; `lines` are the editor's lines.
    QImage PrintHandout(const char* utf8, const QString& fileName, const QString& pdf,
                        bool landscape = false) {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, kDpi, pdf);
        if (landscape)
            printer.setPageOrientation(QPageLayout::Landscape);
        const double k = double(kRenderDpi) / kDpi;
        const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
        printableOrigin_ = QPoint(qRound(printable.x() * k), qRound(printable.y() * k));
        printableSize_ = QSize(qRound(printable.width() * k), qRound(printable.height() * k));
        const QStringList lines = QString::fromUtf8(utf8).split(QLatin1Char('\n'));
        const PrintResult result =
            PrintProgram(printer, Cp1251(utf8), fileName, {}, &lines);
        EXPECT_TRUE(result.RunTimeError.isEmpty());
        return Render(pdf, kRenderDpi);
    }
    QString Text(const QString& pdf, int pageNumber) {
        return RunTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QString::number(pageNumber), QStringLiteral("-l"),
                        QString::number(pageNumber), pdf, QStringLiteral("-")});
    }

    static constexpr int kDpi = 300;
    static constexpr int kRenderDpi = 150;
};

TEST_F(HandoutTest, TheDrawingKeepsItsPrintedSizeBesideTheNumberedTextAndTheName) {
    const char* program = "{ Квадрат }\nопустить перо\nцикл 4 вперед 100 направо 90 конец цикла";
    const QString pdf = Path(QStringLiteral("handout.pdf"));
    const QImage page =
        PrintHandout(program, dir_.filePath(QStringLiteral("квадрат.logo")), pdf);

    // The name at the head, the lines with their numbers under the drawing.
    const QString text = Text(pdf, 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("квадрат.logo"))) << text.toStdString();
    for (const char* part : {"1", "2", "3", "{ Квадрат }", "опустить перо",
                             "цикл 4 вперед 100 направо 90 конец цикла"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    EXPECT_EQ(Info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));

    // The frame runs across the page in its upper part.
    const QRect box = FrameOf(page);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.width(), page.width(), 3);
    EXPECT_GT(box.height(), page.height() * 0.4);
    EXPECT_LT(box.bottom(), page.height() * 0.85);
    // The square at its printed size (sides of 833 pixels at 600 dpi, lines 25 wide), its
    // lower left corner at the frame's centre.
    const double side = 100 * 25.0 / 3.0 * kRenderDpi / 600;
    const double line = 25.0 * kRenderDpi / 600;
    const QPointF centre = QRectF(box).center();
    const auto runs = DarkRuns(page, true, static_cast<int>(centre.y() - side / 2));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].first + runs[0].second / 2.0, centre.x(), 2);
    EXPECT_NEAR(runs[1].first + runs[1].second / 2.0, centre.x() + side, 2);
    EXPECT_NEAR(runs[0].second, line, 1.5);
    // Nothing of the drawing outside the square.
    int stray = 0;
    const QRectF square(centre.x() - line, centre.y() - side - line, side + 2 * line,
                        side + 2 * line);
    for (int y = box.top() + 3; y < box.bottom() - 3; ++y)
        for (int x = box.left() + 3; x < box.right() - 3; ++x)
            stray += Dark(page, x, y) && !square.contains(x, y);
    EXPECT_EQ(stray, 0);
}

TEST_F(HandoutTest, ADrawingTooLargeForTheBoxIsFittedIntoIt) {
    const QString pdf = Path(QStringLiteral("large.pdf"));
    const QImage page = PrintHandout("опустить перо\nвперед 400\nназад 800", QString(), pdf);
    EXPECT_TRUE(Text(pdf, 1).startsWith(QStringLiteral("Безымянный.logo")));
    const QRect box = FrameOf(page);
    ASSERT_FALSE(box.isEmpty());
    // A vertical line from near the frame's top to near its bottom, in the middle.
    std::vector<std::pair<int, int>> runs;
    for (const auto& run : DarkRuns(page, false, box.center().x())) {
        if (run.first > box.top() && run.first < box.bottom())
            runs.push_back(run);
    }
    ASSERT_EQ(runs.size(), 1u);
    // The margin of 3 mm, and half a line's width that the flat ends leave free.
    const double margin = 3 * kRenderDpi / 25.4;
    EXPECT_NEAR(runs[0].first, box.top() + margin, 5);
    EXPECT_NEAR(runs[0].first + runs[0].second, box.bottom() - margin, 5);
}

TEST_F(HandoutTest, ALongProgramGoesOnToMorePagesAndALandscapePageHasItBeside) {
    QString program = QStringLiteral("опустить перо");
    for (int i = 2; i <= 150; ++i)
        program += QStringLiteral("\nвперед %1 налево 90").arg(i);
    const QByteArray utf8 = program.toUtf8();
    const QString pdf = Path(QStringLiteral("long.pdf"));
    PrintHandout(utf8.constData(), dir_.filePath(QStringLiteral("длинная.logo")), pdf);
    EXPECT_EQ(Info(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    const QString second = Text(pdf, 2);
    EXPECT_TRUE(second.startsWith(QStringLiteral("длинная.logo, продолжение")))
        << second.toStdString();
    EXPECT_TRUE(Text(pdf, 3).contains(QStringLiteral("вперед 150 налево 90")));

    const QImage landscape = PrintHandout("опустить перо\nвперед 100", QString(),
                                          Path(QStringLiteral("landscape.pdf")), true);
    const QRect box = FrameOf(landscape);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.width(), landscape.width() * 0.55, 4);
    EXPECT_GT(box.height(), landscape.height() * 0.8);
}

// The window's "Печать с текстом программы...": the print dialog says what it prints, and the
// page carries the editor's lines; the plain "Печать" carries none.
TEST_F(HandoutTest, TheWindowsHandoutEntryPrintsTheEditorsText) {
    Settings::SetLocationOverride(Path(QStringLiteral("kvirta.ini")));
    {
        MainWindow window;
        window.SetEditorLines({QStringLiteral("опустить перо"), QStringLiteral("вперед 100")});
        const QString pdf = Path(QStringLiteral("window-handout.pdf"));
        SetUpPrinter(WindowPrinter(&window), kDpi, pdf);
        {
            const testing_support::ModalAnswers answer(testing_support::ModalAnswers::Accept);
            window.Action(ActionId::PrintHandout)->trigger();
            EXPECT_EQ(answer.Count(), 1);
            EXPECT_EQ(answer.Title(), QStringLiteral("Печать рисунка с текстом программы"));
        }
        const QString text = Text(pdf, 1);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Безымянный.logo"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("вперед 100"))) << text.toStdString();
        {
            const testing_support::ModalAnswers answer(testing_support::ModalAnswers::Accept);
            window.Action(ActionId::Print)->trigger();
            EXPECT_EQ(answer.Count(), 1);
        }
        EXPECT_TRUE(Text(pdf, 1).trimmed().isEmpty()) << Text(pdf, 1).toStdString();
    }
    Settings::SetLocationOverride(QString());
}

} // namespace
} // namespace kvirta
