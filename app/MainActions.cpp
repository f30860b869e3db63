// The main window's action, menu and tool bar tables: every user text of the window's
// commands is here.
#include "MainActions.h"

#include <Qsci/qsciscintilla.h>

#include "FileWorkflow.h"
#include "HelpWindow.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "RunWorkflow.h"

namespace kvirta {

namespace {

bool Stopped(const MainWindow& window) {
    return window.Logo().Stopped();
}

bool Running(const MainWindow& window) {
    return !window.Logo().Stopped();
}

bool HasSelection(const MainWindow& window) {
    return window.HasSelection();
}

bool Never(const MainWindow&) {
    return false;
}

// The hints of the form "short|long" are the tool tip and the status tip.
constexpr ActionEntry kActions[] = {
    {ActionId::Run, "RunAction", "Старт", "F9", "Запуск программы", "media-playback-start",
     "run.png", false, [](MainWindow& w) { w.Running().Start(); }, Stopped, nullptr},
    {ActionId::Stop, "StopAction", "Стоп", "Ctrl+F2", "Прервать выполнение программы",
     "media-playback-stop", "stop.png", false, [](MainWindow& w) { w.Running().Stop(); }, Running,
     nullptr},
    {ActionId::New, "NewAction", "Новая программа", "Ctrl+N", "Начать новую программу",
     "document-new", "new.png", false, [](MainWindow& w) { w.Files().New(); }, nullptr, nullptr},
    {ActionId::Open, "FileOpen1", "&Открыть...", "Ctrl+O", "Открыть из файла", "document-open",
     "open.png", false, [](MainWindow& w) { w.Files().Open(); }, nullptr, nullptr},
    // "Созранить" is the hint as the users know it.
    {ActionId::Save, "SaveAction", "Сохранить", "Ctrl+S", "Созранить в файл", "document-save",
     "save.png", false, [](MainWindow& w) { w.Files().Save(); }, nullptr, nullptr},
    {ActionId::SaveAs, "FileSaveAs1", "Сохранить &как...", "Ctrl+Shift+S",
     "Save As|Saves the active file with a new name", "", "", false,
     [](MainWindow& w) { w.Files().SaveAs(); }, nullptr, nullptr},
    {ActionId::Include, "IncludeAction", "Подключить файл...", "Alt+F11", "", "", "", false,
     [](MainWindow& w) { w.Files().Include(); }, nullptr, nullptr},
    // The File menu's "Печать": the print dialog, then the print.
    {ActionId::Print, "PrintSetup1", "Печать", "Ctrl+P", "Print Setup", "document-print",
     "print.png", false, [](MainWindow& w) { w.Print(); }, nullptr, nullptr},
    // The page dialog, then the print. Placed nowhere, so its Ctrl+P is not live.
    {ActionId::PageSetupPrint, "FilePrintSetup1", "Печать", "Ctrl+P", "Print Setup", "", "",
     false, [](MainWindow& w) { w.PageSetupPrint(); }, nullptr, nullptr},
    // Checked while .logo files open with this program; the check is refreshed when the File
    // menu opens.
    {ActionId::FileAssociation, "FileAssAction", "Ассоциация файлов", "", "", "", "", true,
     [](MainWindow& w) { w.SwitchFileAssociation(); }, nullptr, nullptr},
    {ActionId::Exit, "FileExit1", "Выход", "Alt+F4", "Выйти из программы Квирта",
     "application-exit", "exit.png", false, [](MainWindow& w) { w.close(); }, nullptr, nullptr},
    // Undo and select-all act only on the toolkit's plain text boxes, of which this window has
    // none: the editor has its own keys for both.
    {ActionId::Undo, "EditUndo1", "Отменить", "", "Undo|Reverts the last action", "edit-undo",
     "undo.png", false, [](MainWindow&) {}, Never, nullptr},
    {ActionId::Cut, "EditCut1", "Вырезать", "", "Вырезать", "edit-cut", "cut.png", false,
     [](MainWindow& w) { w.Editor()->cut(); },
     [](const MainWindow& w) { return w.HasSelection() && !w.Editor()->isReadOnly(); }, nullptr},
    {ActionId::Copy, "EditCopy1", "Копировать", "", "Копировать", "edit-copy", "copy.png", false,
     [](MainWindow& w) { w.Editor()->copy(); }, HasSelection, nullptr},
    {ActionId::Paste, "EditPaste1", "Вставить", "", "Вставить", "edit-paste", "paste.png", false,
     [](MainWindow& w) { w.Editor()->paste(); },
     [](const MainWindow& w) { return w.CanPaste(); }, nullptr},
    {ActionId::Delete, "EditDelete1", "Удалить", "", "Delete|Erases the selection",
     "edit-delete", "delete.png", false,
     [](MainWindow& w) {
         if (w.HasSelection())
             w.Editor()->removeSelectedText();
     },
     HasSelection, nullptr},
    {ActionId::SelectAll, "EditSelectAll1", "Выделить все", "",
     "Select All|Selects the entire document", "", "", false, [](MainWindow&) {}, Never, nullptr},
    {ActionId::ShowTurtle, "ShowLogo", "Показывать Квирту", "", "", "", "", true,
     [](MainWindow& w) { w.ShowTurtleSwitch(); }, nullptr,
     [](const MainWindow& w) { return w.Logo().ShowLogo(); }},
    {ActionId::HelpContents, "HelpContents1", "Справка", "", "Help Contents", "help-contents",
     "help.png", false, [](MainWindow&) { ShowHelpContext(help::kContents); }, nullptr, nullptr},
    {ActionId::Licence, "LicenseAction", "Пользовательское соглашение...", "", "", "", "",
     false, [](MainWindow&) { ShowHelpContext(help::kLicence); }, nullptr, nullptr},
    {ActionId::About, "AboutAction", "О программе...", "", "", "help-about", "about.png", false,
     [](MainWindow& w) { w.ShowAbout(); }, nullptr, nullptr},
    // The toolkit's what's-this action, checked while the next click on a part of the window is
    // to show that part's topic. It keeps the toolkit's key, Shift+F1.
    {ActionId::WhatsThis, "WhatsThisAction", "Что это такое?", "", "Что это такое?",
     "help-whatsthis", "whatsthis.png", true, nullptr, nullptr, nullptr},
};

static_assert(std::size(kActions) == static_cast<std::size_t>(ActionId::Count));

constexpr BarEntry kMenus[] = {
    {"FileMenu", "Файл",
     "NewAction FileOpen1 - SaveAction FileSaveAs1 - IncludeAction - PrintSetup1 - "
     "FileAssAction - FileExit1"},
    {"EditMenu", "Правка",
     "EditUndo1 - EditCut1 EditCopy1 EditPaste1 EditDelete1 - EditSelectAll1"},
    {"RunMenu", "Запуск", "RunAction StopAction - AnimationMenu ShowLogo"},
    {"HelpMenu", "Справка", "HelpContents1 - LicenseAction AboutAction"},
};

// The animation speeds are one radio group (SpeedActions).
constexpr BarEntry kSubmenus[] = {
    {"AnimationMenu", "Анимация", "AnimationAction Action3 Action4 Action5 Action6 Action7"},
};

constexpr BarEntry kToolBar = {"ToolBar1", "Стандартная",
                               "NewAction FileOpen1 SaveAction - EditCut1 EditCopy1 EditPaste1 - "
                               "RunAction StopAction - WhatsThisAction"};

} // namespace

std::span<const ActionEntry> ActionTable() {
    return kActions;
}

const ActionEntry& ActionOf(ActionId id) {
    return kActions[static_cast<std::size_t>(id)];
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
