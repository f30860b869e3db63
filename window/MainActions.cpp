// The main window's action, menu and tool bar tables: every user text of the window's
// commands is here.
#include "MainActions.h"

#include <QtGlobal>

#include <Qsci/qsciscintilla.h>

#include "ExamMode.h"
#include "FindBar.h"
#include "FileWorkflow.h"
#include "HelpWindow.h"
#include "Language.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProjectorMode.h"
#include "RunWorkflow.h"
#include "TargetWorkflow.h"
#include "ViewWorkflow.h"

namespace kvirta {

namespace {

// Start, or go on with a paused run.
bool Startable(const MainWindow& window) {
    return window.Logo().Stopped() || window.Running().IsPaused();
}

bool Running(const MainWindow& window) {
    return !window.Logo().Stopped();
}

bool HasSelection(const MainWindow& window) {
    return window.HasSelection();
}

bool Writable(const MainWindow& window) {
    return !window.Editor()->isReadOnly();
}

// The captions, hints and titles are translated in the context of the main window
// (MainWindow::tr).
// The hints of the form "short|long" are the tool tip and the status tip.
constexpr ActionEntry kActions[] = {
    // F9 also lets a paused run go on.
    {ActionId::Run, "RunAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Старт"), "F9",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Запуск программы"), "media-playback-start", "run.png",
     false,
     [](MainWindow& w) {
         if (w.Running().IsPaused())
             w.Running().Continue();
         else
             w.Running().Start();
     },
     Startable, nullptr},
    // Esc stops too, unless a list of the editor is open and takes it. Stops an exam count
    // as well.
    {ActionId::Stop, "StopAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Стоп"), "Ctrl+F2; Esc",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Прервать выполнение программы"),
     "media-playback-stop", "stop.png", false, [](MainWindow& w) { w.Running().Stop(); },
     [](const MainWindow& w) { return Running(w) || w.Exam().Counting(); }, nullptr},
    // While idle, starts a run paused before its first command.
    {ActionId::Step, "StepAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Шаг"), "F8",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Выполнить одну команду и остановиться"),
     "media-skip-forward", "step.png", false, [](MainWindow& w) { w.Running().Step(); },
     [](const MainWindow& w) { return !w.Running().IsCompiling(); }, nullptr},
    // Its caption is ContinueCaption() and its icon Start's while the run is paused.
    {ActionId::Pause, "PauseAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Пауза"), "F7; Pause",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Приостановить или продолжить выполнение"),
     "media-playback-pause", "pause.png", false,
     [](MainWindow& w) { w.Running().PauseOrContinue(); }, Running, nullptr},
    {ActionId::New, "NewAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Новая программа"),
     "Ctrl+N", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Начать новую программу"), "document-new",
     "new.png", false, [](MainWindow& w) { w.Files().New(); }, nullptr, nullptr},
    {ActionId::Open, "FileOpen1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "&Открыть..."), "Ctrl+O",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Открыть из файла"), "document-open", "open.png",
     false, [](MainWindow& w) { w.Files().Open(); }, nullptr, nullptr},
    // "Созранить" is the hint as the users know it.
    {ActionId::Save, "SaveAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Сохранить"), "Ctrl+S",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Созранить в файл"), "document-save", "save.png",
     false, [](MainWindow& w) { w.Files().Save(); }, nullptr, nullptr},
    {ActionId::SaveAs, "FileSaveAs1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Сохранить &как..."),
     "Ctrl+Shift+S",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Save As|Saves the active file with a new name"), "",
     "", false, [](MainWindow& w) { w.Files().SaveAs(); }, nullptr, nullptr},
    {ActionId::Include, "IncludeAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Подключить файл..."), "Alt+F11", "", "", "", false,
     [](MainWindow& w) { w.Files().Include(); }, nullptr, nullptr},
    // The File menu's "Печать": the print dialog, then the print.
    {ActionId::Print, "PrintSetup1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Печать"), "Ctrl+P",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Print Setup"), "document-print", "print.png", false,
     [](MainWindow& w) { w.Print(); }, nullptr, nullptr},
    // The same with the program's text and file name beside or under the drawing: a handout.
    {ActionId::PrintHandout, "PrintHandoutAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Печать с текстом программы..."), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow",
                       "Печать с текстом|Напечатать рисунок вместе с текстом и именем программы"),
     "", "", false, [](MainWindow& w) { w.PrintHandout(); }, nullptr, nullptr},
    // The page dialog, then the print. Placed nowhere, so its Ctrl+P is not live.
    {ActionId::PageSetupPrint, "FilePrintSetup1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Печать"),
     "Ctrl+P", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Print Setup"), "", "", false,
     [](MainWindow& w) { w.PageSetupPrint(); }, nullptr, nullptr},
    // Checked while .logo files open with this program; the check is refreshed when the File
    // menu opens.
    {ActionId::FileAssociation, "FileAssAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Ассоциация файлов"), "", "", "", "", true,
     [](MainWindow& w) { w.SwitchFileAssociation(); }, nullptr, nullptr},
    {ActionId::Exit, "FileExit1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Выход"), "Alt+F4",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Выйти из программы Квирта"), "application-exit",
     "exit.png", false, [](MainWindow& w) { w.close(); }, nullptr, nullptr},
    // Undo, redo and select-all act on the program editor, whatever part has the focus; the
    // editor's own keys do the same inside it.
    {ActionId::Undo, "EditUndo1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Отменить"), "Ctrl+Z",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Undo|Reverts the last action"), "edit-undo",
     "undo.png", false, [](MainWindow& w) { w.Editor()->undo(); },
     [](const MainWindow& w) { return Writable(w) && w.Editor()->isUndoAvailable(); }, nullptr},
    {ActionId::Redo, "RedoAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Повторить"),
     "Ctrl+Y; Ctrl+Shift+Z",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Повторить|Вернуть то, что отменено"), "edit-redo",
     "redo.png", false, [](MainWindow& w) { w.Editor()->redo(); },
     [](const MainWindow& w) { return Writable(w) && w.Editor()->isRedoAvailable(); }, nullptr},
    {ActionId::Cut, "EditCut1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Вырезать"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Вырезать"), "edit-cut", "cut.png", false,
     [](MainWindow& w) { w.Editor()->cut(); },
     [](const MainWindow& w) { return w.HasSelection() && !w.Editor()->isReadOnly(); }, nullptr},
    {ActionId::Copy, "EditCopy1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Копировать"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Копировать"), "edit-copy", "copy.png", false,
     [](MainWindow& w) { w.Editor()->copy(); }, HasSelection, nullptr},
    {ActionId::Paste, "EditPaste1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Вставить"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Вставить"), "edit-paste", "paste.png", false,
     [](MainWindow& w) { w.Editor()->paste(); }, [](const MainWindow& w) { return w.CanPaste(); },
     nullptr},
    {ActionId::Delete, "EditDelete1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Удалить"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Delete|Erases the selection"), "edit-delete",
     "delete.png", false,
     [](MainWindow& w) {
         if (w.HasSelection())
             w.Editor()->removeSelectedText();
     },
     HasSelection, nullptr},
    {ActionId::SelectAll, "EditSelectAll1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Выделить все"),
     "Ctrl+A", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Select All|Selects the entire document"),
     "edit-select-all", "", false,
     [](MainWindow& w) {
         w.Editor()->selectAll();
         w.Editor()->setFocus();
     },
     [](const MainWindow& w) { return w.Editor()->length() > 0; }, nullptr},
    // Find and replace in the program, in a bar under the editor that leaves the text as it is.
    {ActionId::Find, "FindAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Найти..."), "Ctrl+F",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Найти|Найти слово в тексте программы"),
     "edit-find", "", false, [](MainWindow& w) { w.Finder().Open(false); }, nullptr, nullptr},
    {ActionId::FindNext, "FindNextAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Найти далее"),
     "F3",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Найти далее|Найти то же слово дальше по тексту"),
     "", "", false, [](MainWindow& w) { w.Finder().FindNext(); }, nullptr, nullptr},
    {ActionId::FindPrevious, "FindPreviousAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Найти назад"), "Shift+F3",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Найти назад|Найти то же слово выше по тексту"), "",
     "", false, [](MainWindow& w) { w.Finder().FindPrevious(); }, nullptr, nullptr},
    {ActionId::Replace, "ReplaceAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Заменить..."),
     "Ctrl+H",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Заменить|Заменить слово в тексте программы"),
     "edit-find-replace", "", false, [](MainWindow& w) { w.Finder().Open(true); }, Writable,
     nullptr},
    {ActionId::ShowTurtle, "ShowLogo", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Показывать Квирту"),
     "", "", "", "", true, [](MainWindow& w) { w.ShowTurtleSwitch(); }, nullptr,
     [](const MainWindow& w) { return w.Logo().ShowLogo(); }},
    // Programs are read as the state exams print turtle tasks, and what they draw is counted.
    {ActionId::ExamNotation, "ExamAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Запись задач ЕГЭ"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow",
                       "Запись задач ЕГЭ|Читать программу в записи задач ЕГЭ и ОГЭ и считать точки"),
     "", "", true, [](MainWindow& w) { w.Exam().Switch(); }, nullptr,
     [](const MainWindow& w) { return w.Exam().On(); }},
    // The picture's zoom, whatever part has the keyboard focus (a pupil's caret is nearly
    // always in the editor).
    {ActionId::ZoomIn, "ZoomInAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Рисунок: крупнее"),
     "Ctrl+=; Ctrl++", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Увеличить рисунок"), "", "", false,
     [](MainWindow& w) { w.FieldView()->ZoomIn(); }, nullptr, nullptr},
    {ActionId::ZoomOut, "ZoomOutAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Рисунок: мельче"),
     "Ctrl+-", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Уменьшить рисунок"), "", "", false,
     [](MainWindow& w) { w.FieldView()->ZoomOut(); }, nullptr, nullptr},
    {ActionId::ZoomReset, "ZoomResetAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Рисунок: 100%"), "Ctrl+0",
     QT_TRANSLATE_NOOP("kvirta::MainWindow",
                       "Рисунок в масштабе 100%, начало пути в середине поля"),
     "", "", false, [](MainWindow& w) { w.FieldView()->ZoomReset(); }, nullptr, nullptr},
    {ActionId::FitPicture, "FitAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Рисунок: весь"),
     "Ctrl+9",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Весь рисунок|Уместить весь рисунок и Квирту в окне"),
     "zoom-fit-best", "fit.png", false, [](MainWindow& w) { w.FieldView()->FitPicture(); }, nullptr, nullptr},
    // The editor's text size, whatever part has the focus; Ctrl and the wheel over the editor
    // do the same.
    {ActionId::TextZoomIn, "TextZoomInAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Текст: крупнее"), "Ctrl+Alt+=; Ctrl+Alt++",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Крупнее текст программы"), "", "", false,
     [](MainWindow& w) { w.Editor()->zoomIn(); }, nullptr, nullptr},
    {ActionId::TextZoomOut, "TextZoomOutAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Текст: мельче"), "Ctrl+Alt+-",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Мельче текст программы"), "", "", false,
     [](MainWindow& w) { w.Editor()->zoomOut(); }, nullptr, nullptr},
    {ActionId::TextZoomReset, "TextZoomResetAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Текст: обычный"), "Ctrl+Alt+0",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Текст программы обычного размера"), "", "", false,
     [](MainWindow& w) { w.Editor()->zoomTo(0); }, nullptr, nullptr},
    {ActionId::Grid, "GridAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Сетка"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Сетка с подписанными осями под рисунком"),
     "view-grid", "grid.png", true, [](MainWindow& w) { w.View().SwitchGrid(); }, nullptr,
     [](const MainWindow& w) { return w.FieldView()->GridVisible(); }},
    // In exam notation: colours the points the counts took, inside and on the boundary.
    {ActionId::ShowPoints, "ShowPointsAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Показать точки"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow",
                       "Показать точки|Раскрасить точки подсчёта: внутри фигуры и на её границе"),
     "", "", true, [](MainWindow& w) { w.Exam().SetPointsShown(!w.Exam().PointsShown()); },
     [](const MainWindow& w) { return w.Exam().On(); },
     [](const MainWindow& w) { return w.Exam().PointsShown(); }},
    {ActionId::SavePicture, "SavePictureAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Сохранить рисунок..."), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Сохранить рисунок в файл PNG, SVG или PDF"), "", "",
     false, [](MainWindow& w) { w.View().SavePicture(); }, nullptr, nullptr},
    {ActionId::CopyPicture, "CopyPictureAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Копировать рисунок"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Копировать рисунок в буфер обмена"), "", "", false,
     [](MainWindow& w) { w.View().CopyPicture(); }, nullptr, nullptr},
    {ActionId::HelpContents, "HelpContents1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Справка"),
     "", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Help Contents"), "help-contents", "help.png",
     false, [](MainWindow&) { ShowHelpContext(help::kContents); }, nullptr, nullptr},
    {ActionId::Licence, "LicenseAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Пользовательское соглашение..."), "", "", "", "",
     false, [](MainWindow&) { ShowHelpContext(help::kLicence); }, nullptr, nullptr},
    {ActionId::About, "AboutAction", QT_TRANSLATE_NOOP("kvirta::MainWindow", "О программе..."), "",
     "", "help-about", "about.png", false, [](MainWindow& w) { w.ShowAbout(); }, nullptr, nullptr},
    // The toolkit's what's-this action, checked while the next click on a part of the window is
    // to show that part's topic. It keeps the toolkit's key, Shift+F1.
    {ActionId::WhatsThis, "WhatsThisAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Что это такое?"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Что это такое?"), "help-whatsthis", "whatsthis.png",
     true, nullptr, nullptr, nullptr},
    // The languages of the interface, each named in its own language; the choice is kept in
    // the settings.
    {ActionId::LanguageRussian, "LanguageRussianAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Русский"), "", "", "", "", true,
     [](MainWindow& w) { w.ChooseLanguage(Language::Russian); }, nullptr,
     [](const MainWindow&) { return CurrentLanguage() == Language::Russian; }},
    {ActionId::LanguageEnglish, "LanguageEnglishAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "English"), "", "", "", "", true,
     [](MainWindow& w) { w.ChooseLanguage(Language::English); }, nullptr,
     [](const MainWindow&) { return CurrentLanguage() == Language::English; }},
    // The target of an exercise: a drawing drawn faintly under the picture, with which every
    // run's picture is compared. It stays until it is closed; a new program keeps it.
    {ActionId::OpenTarget, "OpenTargetAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Открыть образец..."), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow",
                       "Открыть образец|Открыть рисунок-образец задания: файл образца или программу"),
     "", "", false, [](MainWindow& w) { w.Target().Open(); }, nullptr, nullptr},
    {ActionId::SaveTarget, "SaveTargetAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Сохранить как образец..."), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow",
                       "Сохранить как образец|Сохранить рисунок с текстом задания как образец, "
                       "без программы"),
     "", "", false, [](MainWindow& w) { w.Target().SaveAs(); },
     [](const MainWindow& w) { return w.Logo().Stopped() && !w.Logo().Trail().Empty(); },
     nullptr},
    {ActionId::CloseTarget, "CloseTargetAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Закрыть образец"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Закрыть образец|Убрать образец и текст задания"), "",
     "", false, [](MainWindow& w) { w.Target().Close(); },
     [](const MainWindow& w) { return w.Target().HasTarget() || w.Target().Loading(); }, nullptr},
    // Large text and thick lines for a class that reads the screen from afar; kept in the
    // settings.
    {ActionId::Projector, "ProjectorAction",
     QT_TRANSLATE_NOOP("kvirta::MainWindow", "Для проектора"), "",
     QT_TRANSLATE_NOOP("kvirta::MainWindow",
                       "Для проектора|Крупный текст, толстые линии и широкий редактор, чтобы "
                       "было видно с последней парты"),
     "", "", true, [](MainWindow& w) { w.Projector().Switch(); }, nullptr,
     [](const MainWindow& w) { return w.Projector().On(); }},
};

static_assert(std::size(kActions) == static_cast<std::size_t>(ActionId::Count));

constexpr BarEntry kMenus[] = {
    {"FileMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Файл"),
     "NewAction FileOpen1 RecentMenu ExamplesMenu - SaveAction FileSaveAs1 - IncludeAction - "
     "OpenTargetAction SaveTargetAction CloseTargetAction - "
     "PrintSetup1 PrintHandoutAction - FileAssAction - FileExit1"},
    {"EditMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Правка"),
     "EditUndo1 RedoAction - EditCut1 EditCopy1 EditPaste1 EditDelete1 - EditSelectAll1 - "
     "FindAction FindNextAction FindPreviousAction ReplaceAction - TemplatesMenu"},
    {"RunMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Запуск"),
     "RunAction StopAction - StepAction PauseAction - AnimationMenu ShowLogo - ExamAction"},
    {"ViewMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Вид"),
     "ZoomInAction ZoomOutAction ZoomResetAction FitAction - "
     "TextZoomInAction TextZoomOutAction TextZoomResetAction - GridAction ShowPointsAction - "
     "SavePictureAction "
     "CopyPictureAction - ProjectorAction"},
    {"HelpMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Справка"),
     "HelpContents1 - LicenseAction AboutAction - LanguageMenu"},
};

// The animation speeds are one radio group (SpeedActions), and so are the languages. The
// menus without entries are filled each time they open (EditorMenus).
constexpr BarEntry kSubmenus[] = {
    {"AnimationMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Анимация"),
     "AnimationAction Action3 Action4 Action5 Action6 Action7"},
    // Named in both languages, so that either reader finds it.
    {"LanguageMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Язык / Language"),
     "LanguageRussianAction LanguageEnglishAction"},
    {"RecentMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Недавние файлы"), ""},
    {"ExamplesMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Примеры"), ""},
    {"TemplatesMenu", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Шаблоны"), ""},
};

constexpr BarEntry kToolBar = {"ToolBar1", QT_TRANSLATE_NOOP("kvirta::MainWindow", "Стандартная"),
                               "NewAction FileOpen1 SaveAction - EditCut1 EditCopy1 EditPaste1 - "
                               "RunAction StepAction PauseAction StopAction SpeedBoxAction - "
                               "FitAction GridAction - WhatsThisAction"};

} // namespace

std::span<const ActionEntry> ActionTable() {
    return kActions;
}

const ActionEntry& ActionOf(ActionId id) {
    return kActions[static_cast<std::size_t>(id)];
}

const char* ContinueCaption() {
    return QT_TRANSLATE_NOOP("kvirta::MainWindow", "Продолжить");
}

std::span<const BarEntry> MenuTable() {
    return kMenus;
}

std::span<const BarEntry> SubmenuTable() {
    return kSubmenus;
}

const BarEntry& ToolBarEntry() {
    return kToolBar;
}

} // namespace kvirta
