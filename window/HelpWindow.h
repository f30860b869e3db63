// The program's own help: the HTML pages of the Help folder in a browser window, reached by
// help context numbers and by words of the language, and the what's-this mode over the help
// contexts that widgets carry.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

class QAction;
class QToolBar;

namespace kvirta {

/// Help context numbers the program asks for.
namespace help {
inline constexpr int kLicence = 1000;  ///< the licence agreement
inline constexpr int kContents = 1010; ///< the contents
inline constexpr int kWindow = 1020;   ///< the window: turtle, messages, status bar
inline constexpr int kEditor = 1050;   ///< the program editor
inline constexpr int kToolBar = 1120;
} // namespace help

/// The map of help topics, read from the help folder's "contexts.txt" (UTF-8). One entry a
/// line: KEY, blanks, TARGET. KEY is a context number (all digits) or a word of the language;
/// TARGET is a page of the folder, optionally followed by "#" and an anchor. Lines beginning
/// with ";" and blank lines are skipped; a line of one field is skipped too.
class HelpMap {
public:
    /// The name of the map file inside the help folder.
    static constexpr const char* kFileName = "contexts.txt";

    /// Reads the map file; false when it cannot be read (the map is then empty).
    bool Load(const QString& path);
    /// Replaces the map with the entries of `text`.
    void Parse(const QString& text);

    /// The target of a context number; empty when it is not mapped.
    QString ContextTarget(int context) const;
    /// The target of a word of the language, ignoring letter case; a word given with or
    /// without the "#" of a directive finds it either way. Empty when the word is unknown.
    QString KeywordTarget(const QString& word) const;
    /// Every target in the order of the file, repeats included.
    QStringList Targets() const { return targets_; }
    bool Empty() const { return targets_.isEmpty(); }

private:
    QHash<int, QString> contexts_;
    QHash<QString, QString> keywords_; // lower-case word -> target
    QStringList targets_;
};

/// The browser of the help window: pages from files; a page that is not there is replaced by
/// a message naming it, so that a missing file never shows as a blank page.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

/// The help window: a browser with back, forward and contents buttons.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    /// The folder of the pages (no trailing "/"); reads its map. At construction, the folder
    /// of the interface's language (HelpDirOf).
    void SetHelpDir(const QString& dir);
    QString HelpDir() const { return helpDir_; }
    const HelpMap& Map() const { return map_; }

    /// Shows the topic of a context number; a context without a topic shows the contents.
    void ShowContext(int context);
    /// Shows the topic of a word of the language; an unknown word shows the contents.
    void ShowKeyword(const QString& word);
    /// Shows a target relative to the help folder ("moves.html#forward"). A missing folder
    /// or page shows NotFoundText of its path.
    void ShowTarget(const QString& target);
    /// Shows the contents.
    void ShowContents();

    HelpBrowser* Browser() const { return browser_; }
    /// The page shown now, with its anchor.
    QUrl CurrentSource() const;
    /// The text shown in place of a missing folder or page: "Справка не найдена: " + path.
    static QString NotFoundText(const QString& path);

    QAction* BackAction = nullptr;
    QAction* ForwardAction = nullptr;
    QAction* ContentsAction = nullptr;

    /// Follows a link of a page: a page of the help (relative, or a file) is shown here with
    /// its anchor; any other link (http, mailto) is handed to the desktop.
    void OpenLink(const QUrl& url);

protected:
    /// On a change of language: the texts again, and the page shown in the new language.
    void changeEvent(QEvent* event) override;

private:
    void SetTexts();
    void UpdateTitle();

    QString helpDir_;
    QToolBar* toolBar_ = nullptr;
    HelpMap map_;
    HelpBrowser* browser_ = nullptr;
};

/// The application's help window, made on first use (top level, kept until the application
/// ends). Its folder follows ApplicationDir() each time a topic is asked for.
HelpWindow& SharedHelpWindow();
/// Shows, raises and activates the help window at the topic of `context` ("Справка": 1010,
/// "Пользовательское соглашение...": 1000).
void ShowHelpContext(int context);
/// Context help on a word (Ctrl+F1 on the word under the editor's caret); an unknown or empty
/// word shows the contents.
void ShowHelpKeyword(const QString& word);
/// Shows a page of the help folder, with its anchor ("hints.html#typo").
void ShowHelpTarget(const QString& target);

/// The dynamic property that holds a widget's help page (a QString, see ShowHelpTarget): when
/// set and not empty, F1 on the widget shows that page instead of its context's topic. For a
/// widget whose topic follows what is chosen in it (the hint of a message).
inline constexpr const char* kHelpTargetProperty = "helpTarget";

/// The dynamic property that holds a widget's help context (an int).
inline constexpr const char* kHelpContextProperty = "helpContext";
/// Sets the widget's help context.
void SetHelpContext(QWidget* widget, int context);
/// The help context of a widget: its own if set and not 0, else that of the nearest parent
/// that has one; 0 when no widget up the chain has one.
int HelpContextOf(const QWidget* widget);
/// F1: shows the page of the focused widget (kHelpTargetProperty), or the topic of its
/// context, or the contents when it has neither.
void ShowFocusedHelp();
/// Installs, once, the application-wide handler of the what's-this mode: a click in that mode
/// on a widget with a help context (own or inherited) shows its topic in the help window, and
/// the cursor marks such widgets. Widgets without one keep Qt's behaviour (their whatsThis
/// text). Works with the action of QWhatsThis::createAction as well as EnterWhatsThisMode.
void InstallWhatsThisHelp();
/// Switches the what's-this mode on, installing the handler first.
void EnterWhatsThisMode();

} // namespace kvirta
