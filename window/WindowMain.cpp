// The window module's entry point: the application object, its title and icon, the main window
// and the About dialog, and the event loop.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "AboutDialog.h"
#include "ExamMode.h"
#include "Language.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "Recovery.h"
#include "RunWorkflow.h"
#include "Settings.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

// The window as it is now, with the view as KVIRTA_SCREENSHOT_GRID=1, KVIRTA_SCREENSHOT_ZOOM=
// percent and KVIRTA_SCREENSHOT_FIT=1 (the whole picture) ask and the mouse pointer over a
// point of the picture; KVIRTA_SCREENSHOT_MENU=name shows that menu open over it.
void SaveScreenshot(MainWindow& form, const QString& path) {
    LogoView* view = form.FieldView();
    if (qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_GRID"))
        view->SetGridVisible(true);
    if (const int zoom = qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_ZOOM"); zoom > 0)
        view->SetZoom(zoom / 100.0);
    if (qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_FIT"))
        view->FitPicture();
    view->repaint();
    view->FinishRedraw();
    const QPointF at(view->width() * 0.7, view->height() * 0.3);
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QCoreApplication::processEvents();
    QPixmap shot = form.grab();
    const QString menuName = qEnvironmentVariable("KVIRTA_SCREENSHOT_MENU");
    if (auto* menu = menuName.isEmpty() ? nullptr : form.findChild<QMenu*>(menuName)) {
        // A menu is a window of its own: its picture goes over the window's where it opened.
        const QRect title = form.menuBar()->actionGeometry(menu->menuAction());
        menu->popup(form.menuBar()->mapToGlobal(title.bottomLeft()));
        QCoreApplication::processEvents();
        QPainter painter(&shot);
        painter.drawPixmap(form.mapFromGlobal(menu->pos()), menu->grab());
    }
    shot.save(path);
}

// KVIRTA_SCREENSHOT=picture.png: once the window is up, run the program in the editor, save
// a picture of the window and quit; with KVIRTA_SCREENSHOT_STEPS=N the program is stepped
// instead (Шаг) and the picture shows its N-th pause; with KVIRTA_SCREENSHOT_ANIMATE=N it runs
// "Очень быстро" and the picture shows the N-th pause of the animation. With
// KVIRTA_SCREENSHOT_PROJECTOR=1 the window is set for the projector. Used by
// tools/screenshot.sh to look at the window.
void ScheduleScreenshot(MainWindow& form, const QString& path) {
    form.setGeometry(form.screen()->availableGeometry());
    if (qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_PROJECTOR"))
        form.Action(ActionId::Projector)->trigger();
    if (const int pauses = qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_ANIMATE"); pauses > 0) {
        form.findChild<QAction*>(QStringLiteral("Action3"))->trigger();
        auto seen = std::make_shared<int>(0);
        QObject::connect(form.FieldView(), &LogoView::PauseBegun, &form,
                         [&form, path, pauses, seen] {
                             if (++*seen != pauses)
                                 return;
                             SaveScreenshot(form, path);
                             form.Running().Stop();
                             QCoreApplication::quit();
                         });
        QTimer::singleShot(500, &form, [&form] { form.Action(ActionId::Run)->trigger(); });
        return;
    }
    const int steps = qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_STEPS");
    // KVIRTA_SCREENSHOT_EXAM=1: in exam notation, once the count is there; with
    // KVIRTA_SCREENSHOT_POINTS=1 the counted points are coloured.
    if (qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_EXAM")) {
        form.Exam().SetOn(true);
        form.Exam().SetPointsShown(qEnvironmentVariableIntValue("KVIRTA_SCREENSHOT_POINTS") != 0);
    }
    QTimer::singleShot(500, &form, [&form, path, steps] {
        if (steps <= 0) {
            form.Action(ActionId::Run)->trigger();
            QCoreApplication::processEvents();
            const auto save = [&form, path] {
                SaveScreenshot(form, path);
                QCoreApplication::quit();
            };
            if (form.Exam().Counting())
                QObject::connect(&form.Exam(), &ExamMode::CountEnded, &form, save);
            else
                save();
            return;
        }
        auto pauses = std::make_shared<int>(0);
        QObject::connect(&form.Running(), &RunWorkflow::Paused, &form, [&form, path, steps,
                                                                        pauses] {
            const bool last = ++*pauses >= steps;
            QTimer::singleShot(0, &form, [&form, path, last] {
                if (!last) {
                    form.Action(ActionId::Step)->trigger();
                    return;
                }
                SaveScreenshot(form, path);
                form.Running().Stop();
                QCoreApplication::quit();
            });
        });
        form.Action(ActionId::Step)->trigger();
    });
}

int RunWindow(int argc, char** argv, const char* file) {
    QApplication application(argc, argv);
    // A screenshot leaves the settings as they were: its window keeps them in a scratch file.
    const QString screenshot = qEnvironmentVariable("KVIRTA_SCREENSHOT");
    QTemporaryDir scratch;
    if (!screenshot.isEmpty() && scratch.isValid())
        Settings::SetLocationOverride(scratch.filePath(QStringLiteral("kvirta.ini")));
    SetLanguage(StartupLanguage(Settings()));
    QApplication::setApplicationName(Tr(texts::kProductName));

    MainWindow form;
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("kvirta"), QIcon(QStringLiteral(":/icons/kvirta.png"))));
    AboutDialog about(&form);
    form.SetAboutDialog(&about);
    form.SetStartupFile(FileNameFromBytes(file));
    // Centred when restored from maximised.
    form.move(form.screen()->availableGeometry().center() - form.rect().center());
    form.showMaximized();
    // What ended processes left unsaved is offered once the window is up.
    if (screenshot.isEmpty())
        QTimer::singleShot(0, &form, [&form] { form.Recovering().OfferLeftovers(); });

    if (!screenshot.isEmpty())
        ScheduleScreenshot(form, screenshot);
    return application.exec();
}

} // namespace
} // namespace kvirta

/// Opens the window on `file` (the system's bytes; empty for none) and returns the exit code
/// when it closes. The kvirta executable finds this by name.
extern "C" __attribute__((visibility("default"))) int KvirtaWindowMain(int argc, char** argv,
                                                                         const char* file) {
    return kvirta::RunWindow(argc, argv, file);
}
