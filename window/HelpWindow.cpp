// The help window, the map of help topics, context help and the what's-this mode.
#include "HelpWindow.h"

#include "SourceFile.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include "AppPaths.h"
#include "Language.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// These are registered under the "kvirta::HelpWindow" context, so tr inside HelpWindow finds their
// translations.
constexpr const char* kHelpTitle = QT_TRANSLATE_NOOP("kvirta::HelpWindow", "Справка");
// NotFoundText passes the path with native separators to Filled for the %s.
constexpr const char* kNotFound =
    QT_TRANSLATE_NOOP("kvirta::HelpWindow", "Справка не найдена: %s");
constexpr const char* kBack = QT_TRANSLATE_NOOP("kvirta::HelpWindow", "Назад");
constexpr const char* kForward = QT_TRANSLATE_NOOP("kvirta::HelpWindow", "Вперед");
constexpr const char* kContentsCaption = QT_TRANSLATE_NOOP("kvirta::HelpWindow", "Содержание");

// The page shown when nothing else is known: the contents.
constexpr const char* kContentsPage = "index.html";

// Relative links and file URLs stay inside the help window; anything else is handed to the desktop
// by OpenLink.
bool IsHelpLink(const QUrl& url) {
    return url.isRelative() || url.isLocalFile();
}

// Shows the topics of widgets clicked in the what's-this mode.
class WhatsThisHelp : public QObject {
public:
    using QObject::QObject;

    // QueryWhatsThis is accepted so the mode's cursor marks widgets that have a context. Returning
    // false leaves widgets with WA_CustomWhatsThis, or without a context, to Qt's own handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WhatsThis && type != QEvent::QueryWhatsThis) ||
            !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<const QWidget*>(watched);
        if (widget->testAttribute(Qt::WA_CustomWhatsThis))
            return false;
        const int context = HelpContextOf(widget);
        if (context == 0)
            return false;
        event->accept();
        if (type == QEvent::WhatsThis) {
            // The mode's own event filter is still on the stack: leave the mode and open the
            // window once it has returned.
            QTimer::singleShot(0, QCoreApplication::instance(), [context] {
                // The mode is left before the window opens, so that the next click goes to the
                // help window normally.
                QWhatsThis::leaveWhatsThisMode();
                ShowHelpContext(context);
            });
        }
        return true;
    }
};

} // namespace

// --- HelpMap ---

bool HelpMap::Load(const QString& path) {
    // The read is capped at kMaxSmallFileBytes. When it fails, parsing an empty text still clears
    // the entries of any previous folder, so lookups fall back to the contents.
    const FileBytes file = ReadFileBytes(QFile::encodeName(path).toStdString(), kMaxSmallFileBytes);
    if (!file.Ok()) {
        Parse(QString());
        return false;
    }
    Parse(QString::fromUtf8(file.Bytes.data(), qsizetype(file.Bytes.size())));
    return true;
}

// Each call starts from empty maps.
void HelpMap::Parse(const QString& text) {
    contexts_.clear();
    keywords_.clear();
    targets_.clear();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Trimming each line also drops the "\r" of CRLF files.
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // Any field after the second is ignored.
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        const QString& key = fields[0];
        const QString& target = fields[1];
        bool isNumber = false;
        const int context = key.toInt(&isNumber);
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // The digit check keeps signed keys out: "+5" passes toInt but becomes the word "+5". A
        // number too large for int fails toInt and is also kept as a word.
        if (isNumber && digits.match(key).hasMatch()) {
            // When a key appears more than once, the first line wins, but targets_ still records
            // every line.
            if (!contexts_.contains(context))
                contexts_.insert(context, target);
        } else {
            const QString word = key.toLower();
            if (!keywords_.contains(word))
                keywords_.insert(word, target);
        }
        targets_.append(target);
    }
}

QString HelpMap::ContextTarget(int context) const {
    return contexts_.value(context);
}

QString HelpMap::KeywordTarget(const QString& word) const {
    const QString key = word.trimmed().toLower();
    if (key.isEmpty())
        return {};
    if (const auto found = keywords_.constFind(key); found != keywords_.cend())
        return *found;
    // A directive may come with or without its "#".
    const QString other = key.startsWith(QLatin1Char('#')) ? key.mid(1) : QLatin1Char('#') + key;
    // For example, "#include" also tries "include", and "define" also tries "#define". A lone "#"
    // gives an empty alternative and so an empty result.
    return other.isEmpty() ? QString() : keywords_.value(other);
}

// --- HelpBrowser ---

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // With both switched off, a click only emits anchorClicked; HelpWindow::OpenLink decides where
    // the link goes.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::HtmlResource) {
        // A relative name is resolved against the page shown now, so its links and images find
        // their files.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.isLocalFile()) {
            const QFileInfo page(url.toLocalFile());
            if (!page.isFile()) {
                // Name the folder when it is the folder that is missing.
                const QString folder = page.absolutePath();
                // For example, if the whole Help folder is gone, the message names the folder
                // rather than the page inside it.
                const QString missing =
                    QFileInfo(folder).isDir() ? page.absoluteFilePath() : folder;
                return QStringLiteral("<html><body><p>%1</p></body></html>")
                    .arg(HelpWindow::NotFoundText(missing).toHtmlEscaped());
            }
            // Read as every small file is: a page that does not answer is given up.
            const FileBytes file = ReadFileBytes(
                QFile::encodeName(page.absoluteFilePath()).toStdString(), kMaxSmallFileBytes);
            if (!file.Ok())
                return QStringLiteral("<html><body><p>%1</p></body></html>")
                    .arg(QString::fromStdString(file.Reason).toHtmlEscaped());
            // Pages are returned as raw bytes; resources other than HTML take the default path.
            return QByteArray(file.Bytes.data(), qsizetype(file.Bytes.size()));
        }
    }
    return QTextBrowser::loadResource(type, name);
}

// --- HelpWindow ---

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    // An open help window does not keep the program running once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(760, 600);

    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    setCentralWidget(browser_);

    BackAction = new QAction(QIcon::fromTheme(QStringLiteral("go-previous")), QString(), this);
    BackAction->setObjectName(QStringLiteral("HelpBackAction"));
    BackAction->setShortcut(QKeySequence::Back);
    BackAction->setEnabled(false);
    ForwardAction = new QAction(QIcon::fromTheme(QStringLiteral("go-next")), QString(), this);
    ForwardAction->setObjectName(QStringLiteral("HelpForwardAction"));
    ForwardAction->setShortcut(QKeySequence::Forward);
    ForwardAction->setEnabled(false);
    ContentsAction = new QAction(QIcon::fromTheme(QStringLiteral("go-home")), QString(), this);
    ContentsAction->setObjectName(QStringLiteral("HelpContentsAction"));

    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("HelpToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setMovable(false);
    toolBar_->addAction(BackAction);
    toolBar_->addAction(ForwardAction);
    toolBar_->addAction(ContentsAction);
    // SetTexts needs the actions and the toolbar to exist; its UpdateTitle, with no page yet,
    // gives the default title.
    SetTexts();

    connect(BackAction, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(ForwardAction, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(ContentsAction, &QAction::triggered, this, &HelpWindow::ShowContents);
    // The enabled state of the buttons follows the browser's history.
    connect(browser_, &QTextBrowser::backwardAvailable, BackAction, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, ForwardAction, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::OpenLink);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::UpdateTitle);

    // Only the folder and its map are set here; no page is shown until one is asked for.
    SetHelpDir(HelpDirOf(CurrentLanguage()));
}

void HelpWindow::SetTexts() {
    BackAction->setText(tr(kBack));
    ForwardAction->setText(tr(kForward));
    ContentsAction->setText(tr(kContentsCaption));
    toolBar_->setWindowTitle(tr(kHelpTitle));
    UpdateTitle();
}

void HelpWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    SetTexts();
    // The page shown moves to the same page of the other language's folder.
    const QString dir = HelpDirOf(CurrentLanguage());
    if (dir == helpDir_)
        return;
    // oldDir is kept before SetHelpDir overwrites helpDir_, because the relative path is computed
    // against it.
    const QUrl shown = browser_->source();
    const QString oldDir = helpDir_;
    SetHelpDir(dir);
    if (shown.isLocalFile()) {
        // For example, /h/ru/moves.html#fwd with oldDir /h/ru gives "moves.html#fwd", shown from
        // the new folder. A source that is not a file is left as it is.
        QString target = QDir(oldDir).relativeFilePath(shown.toLocalFile());
        if (shown.hasFragment())
            target += QLatin1Char('#') + shown.fragment();
        ShowTarget(target);
    }
}

void HelpWindow::SetHelpDir(const QString& dir) {
    helpDir_ = dir;
    // The result of Load is ignored: an unreadable map leaves every lookup empty, and the Show
    // methods then fall back to the contents.
    map_.Load(dir + QLatin1Char('/') + QLatin1String(HelpMap::kFileName));
}

void HelpWindow::ShowContext(int context) {
    QString target = map_.ContextTarget(context);
    if (target.isEmpty()) {
        ShowContents();
        return;
    }
    ShowTarget(target);
}

void HelpWindow::ShowKeyword(const QString& word) {
    const QString target = map_.KeywordTarget(word);
    if (target.isEmpty()) {
        ShowContents();
        return;
    }
    ShowTarget(target);
}

void HelpWindow::ShowContents() {
    // The map's entry for help::kContents takes precedence; without one, kContentsPage is used.
    const QString target = map_.ContextTarget(help::kContents);
    ShowTarget(target.isEmpty() ? QLatin1String(kContentsPage) : target);
}

void HelpWindow::ShowTarget(const QString& target) {
    // The target is split at its first "#". "moves.html#forward" becomes the file
    // helpDir_/moves.html with the fragment "forward", because fromLocalFile would keep a "#" as
    // part of the file name.
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? target : target.left(hash);
    QUrl url = QUrl::fromLocalFile(helpDir_ + QLatin1Char('/') + page);
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    browser_->setSource(url);
}

QUrl HelpWindow::CurrentSource() const {
    return browser_->source();
}

QString HelpWindow::NotFoundText(const QString& path) {
    return Filled(tr(kNotFound), QDir::toNativeSeparators(path));
}

void HelpWindow::OpenLink(const QUrl& url) {
    if (!IsHelpLink(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // Resolving against the page shown makes "#anchor" jump within it and "other.html" open from
    // its folder.
    browser_->setSource(browser_->source().resolved(url));
}

void HelpWindow::UpdateTitle() {
    const QString title = browser_->documentTitle();
    // documentTitle is the page's <title>; this runs on every sourceChanged.
    setWindowTitle(title.isEmpty() ? tr(kHelpTitle) : title);
}

// --- The application's help ---

HelpWindow& SharedHelpWindow() {
    // QPointer becomes null once the window is deleted, so a later call builds a new one.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow();
        // Top level without a parent, so that it can go behind the main window; released
        // when the event loop ends.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window,
                         [] { delete window.data(); });
    }
    return *window;
}

namespace {

// The shared window at its folder, brought to the front after `show` has picked the page.
template <typename Show> void ShowHelp(Show show) {
    // The folder is updated here before each topic, in case the language changed while no window
    // existed.
    HelpWindow& window = SharedHelpWindow();
    const QString dir = HelpDirOf(CurrentLanguage());
    if (window.HelpDir() != dir)
        window.SetHelpDir(dir);
    show(window);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void ShowHelpContext(int context) {
    ShowHelp([context](HelpWindow& window) { window.ShowContext(context); });
}

void ShowHelpKeyword(const QString& word) {
    // Capturing by reference is enough because ShowHelp calls show before it returns.
    ShowHelp([&word](HelpWindow& window) { window.ShowKeyword(word); });
}

void ShowHelpTarget(const QString& target) {
    ShowHelp([&target](HelpWindow& window) { window.ShowTarget(target); });
}

void SetHelpContext(QWidget* widget, int context) {
    // A null widget is ignored.
    if (widget)
        widget->setProperty(kHelpContextProperty, context);
}

int HelpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // A widget without the property reads as 0, so the walk goes on to its parent until no
        // parent is left; a null widget gives 0 at once.
        const int context = w->property(kHelpContextProperty).toInt();
        if (context != 0)
            return context;
    }
    return 0;
}

void ShowFocusedHelp() {
    const QWidget* focused = QApplication::focusWidget();
    if (focused) {
        // The page property is checked only on the focused widget itself, while the context is
        // also taken from its parents. Without a focused widget, the contents are shown.
        const QString target = focused->property(kHelpTargetProperty).toString();
        if (!target.isEmpty()) {
            ShowHelpTarget(target);
            return;
        }
    }
    const int context = HelpContextOf(focused);
    ShowHelpContext(context != 0 ? context : help::kContents);
}

void InstallWhatsThisHelp() {
    static QPointer<WhatsThisHelp> filter;
    // The static QPointer makes repeated calls, including those from EnterWhatsThisMode, install
    // the filter only once.
    if (filter)
        return;
    filter = new WhatsThisHelp(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void EnterWhatsThisMode() {
    InstallWhatsThisHelp();
    QWhatsThis::enterWhatsThisMode();
}

} // namespace kvirta
