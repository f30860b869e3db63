// The main window's actions, menus and tool bar as tables: what each action is called, what it
// shows, which key it has and what it does. The window builds itself from these tables, and
// the tests read them to check what the window built.
#pragma once

#include <span>

namespace kvirta {

class MainWindow;

/// The window's actions, in the order of the action table.
enum class ActionId {
    Run,
    Stop,
    Step,
    Pause,
    New,
    Open,
    Save,
    SaveAs,
    Include,
    Print,
    PrintHandout,
    PageSetupPrint,
    FileAssociation,
    Exit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Find,
    FindNext,
    FindPrevious,
    Replace,
    ShowTurtle,
    ExamNotation,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    FitPicture,
    TextZoomIn,
    TextZoomOut,
    TextZoomReset,
    Grid,
    ShowPoints,
    SavePicture,
    CopyPicture,
    HelpContents,
    Licence,
    About,
    WhatsThis,
    LanguageRussian,
    LanguageEnglish,
    OpenTarget,
    SaveTarget,
    CloseTarget,
    Projector,
    Count
};

/// One action of the window.
struct ActionEntry {
    ActionId Id;
    /// The Qt object name, by which tests and the help look the action up.
    const char* Name;
    const char* Caption;
    /// The keys in portable text, separated by "; " ("Ctrl+N", "Ctrl+F2; Esc"); empty for none.
    const char* Shortcut;
    /// "tip" or "short tip|long tip": the tool tip and the status tip. Empty for none.
    const char* Hint;
    /// The icon of the desktop theme and the bundled one used when the theme has none; empty
    /// for an action without an icon.
    const char* ThemeIcon;
    const char* BundledIcon;
    bool Checkable;
    /// What the action does. Null only for the what's-this action, which the toolkit makes.
    void (*Execute)(MainWindow& window);
    /// The update rules, run together by MainWindow::UpdateActions; null when the action has
    /// no such rule.
    bool (*Enabled)(const MainWindow& window);
    bool (*Checked)(const MainWindow& window);
};

/// Every action except the animation speeds (SpeedActions), in ActionId order.
std::span<const ActionEntry> ActionTable();
const ActionEntry& ActionOf(ActionId id);
/// The caption of the pause action while a run is paused.
const char* ContinueCaption();

/// A menu of the menu bar, or a tool bar: its object name, title and entries. Entries are
/// object names separated by blanks, "-" standing for a separator; the name of a submenu
/// places the submenu. The tool bar's "SpeedBoxAction" is the drop-down of the speeds
/// (SpeedActions).
struct BarEntry {
    const char* Name;
    const char* Title;
    const char* Entries;
};

/// The menus of the menu bar, left to right.
std::span<const BarEntry> MenuTable();
/// The submenus placed by the menus.
std::span<const BarEntry> SubmenuTable();
/// The tool bar.
const BarEntry& ToolBarEntry();

} // namespace kvirta
