// Starts the main window: the application object, its title and icon, the main window and
// the About dialog, and the event loop.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include "AboutDialog.h"
#include "CommandLine.h"
#include "Language.h"
#include "MainWindow.h"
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
    form.SetStartupFile(QString::fromLocal8Bit(options.File.c_str()));
    // Centred when restored from maximised.
    form.move(form.screen()->availableGeometry().center() - form.rect().center());
    form.showMaximized();

    const QString screenshot = qEnvironmentVariable("KVIRTA_SCREENSHOT");
    if (!screenshot.isEmpty())
        ScheduleScreenshot(form, screenshot);
    return application.exec();
}

} // namespace kvirta
