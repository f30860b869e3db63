// Starts the main window: the application object, its title and icon, the main window and
// the About dialog, and the event loop.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "AboutDialog.h"
#include "CommandLine.h"
#include "Language.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "Settings.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

// KVIRTA_SCREENSHOT=picture.png: once the window is up, run the program in the editor, save
// a picture of the window and quit. Used by tools/screenshot.sh to look at the window.
void ScheduleScreenshot(MainWindow& form, const QString& path) {
    form.setGeometry(form.screen()->availableGeometry());
    QTimer::singleShot(500, &form, [&form, path] {
        form.Action(ActionId::Run)->trigger();
        QCoreApplication::processEvents();
        // KVIRTA_SCREENSHOT_GRID=1 and KVIRTA_SCREENSHOT_ZOOM=percent: the view as asked,
        // with the mouse pointer over a point of the picture.
        TLogoView* view = form.LogoView();
        if (qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_GRID"))
            view->setGridVisible(true);
        if (const int zoom = qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_ZOOM"); zoom > 0)
            view->setZoom(zoom / 100.0);
        view->repaint();
        view->FinishRedraw();
        const QPointF at(view->width() * 0.7, view->height() * 0.3);
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        QCoreApplication::processEvents();
        form.grab().save(path);
        QCoreApplication::quit();
    });
}

} // namespace

int RunWindow(int argc, char** argv, const CommandLineOptions& options) {
    QApplication application(argc, argv);
    SetLanguage(StartupLanguage(Settings()));
    QApplication::setApplicationName(Tr(texts::kProductName));

    MainWindow form;
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("kvirta"), QIcon(QStringLiteral(":/icons/kvirta.png"))));
    AboutDialog about(&form);
    form.SetAboutDialog(&about);
    form.SetStartupFile(FileNameFromBytes(options.File));
    // Centred when restored from maximised.
    form.move(form.screen()->availableGeometry().center() - form.rect().center());
    form.showMaximized();

    const QString screenshot = qEnvironmentVariable("KVIRTA_SCREENSHOT");
    if (!screenshot.isEmpty())
        ScheduleScreenshot(form, screenshot);
    return application.exec();
}

} // namespace kvirta
