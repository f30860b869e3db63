// The window's parts as a screen reader meets them: their names and descriptions, the
// picture's description of itself, and F6 between the panes.
#include "Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <cmath>

#include "Language.h"
#include "LogoView.h"

namespace kvirta {

namespace {

constexpr const char* kContext = "kvirta::Accessibility";

QString Translated(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// A part of a window that its object name finds: the accessible name and description it is
// given. An empty description leaves the toolkit's (the tool tip, or the picture's own).
struct NamedPart {
    const char* ObjectName;
    const char* Name;
    const char* Description;
};

constexpr NamedPart kNamedParts[] = {
    {"SynMemo1", QT_TRANSLATE_NOOP("kvirta::Accessibility", "Текст программы"),
     QT_TRANSLATE_NOOP("kvirta::Accessibility",
                       "Редактор программы. F9 запускает её, F6 переходит к следующей части окна")},
    {"Logo", QT_TRANSLATE_NOOP("kvirta::Accessibility", "Рисунок"), ""},
    {"MessageList", QT_TRANSLATE_NOOP("kvirta::Accessibility", "Сообщения"),
     QT_TRANSLATE_NOOP("kvirta::Accessibility",
                       "Сообщения о программе. Enter на сообщении переходит к его строке")},
    {"CountTable", QT_TRANSLATE_NOOP("kvirta::Accessibility", "Подсчёт"),
     QT_TRANSLATE_NOOP("kvirta::Accessibility", "Что сосчитано на рисунке в записи задач ЕГЭ")},
    {"HelpBrowser", QT_TRANSLATE_NOOP("kvirta::Accessibility", "Текст справки"), ""},
    {"Memo1", QT_TRANSLATE_NOOP("kvirta::Accessibility", "О программе"), ""},
    {"LicenceView", QT_TRANSLATE_NOOP("kvirta::Accessibility", "Пользовательское соглашение"), ""},
    {"RecoveryList", QT_TRANSLATE_NOOP("kvirta::Accessibility", "Несохранённые программы"), ""},
};

constexpr const char* kPictureText = QT_TRANSLATE_NOOP(
    "kvirta::Accessibility", "Нарисовано линий: %1. Квирта в точке X = %2, Y = %3, курс %4°.");
constexpr const char* kMoreLines = QT_TRANSLATE_NOOP("kvirta::Accessibility", "больше %1");

// Marks a name this module made up, so that a change of language makes it again.
constexpr const char* kMadeName = "kvirtaMadeAccessibleName";

const NamedPart* PartOf(const QString& objectName) {
    if (objectName.isEmpty())
        return nullptr;
    for (const NamedPart& part : kNamedParts) {
        if (objectName == QLatin1String(part.ObjectName))
            return &part;
    }
    return nullptr;
}

// A tool tip or status tip as a name: its first line, without a mnemonic's ampersand.
QString AsName(QString text) {
    text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    text.remove(mnemonic);
    return text;
}

// A coordinate as it is read out: to a tenth, without a trailing zero, never "-0".
QString SpokenNumber(double value) {
    QLocale locale(CurrentLanguage() == Language::English ? QLocale::English : QLocale::Russian);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!std::isfinite(value))
        return locale.toString(value);
    const double tenths = std::round(value * 10) / 10;
    if (std::abs(tenths) >= 1e9)
        return locale.toString(tenths, 'g', 6);
    if (tenths == std::round(tenths))
        return locale.toString(static_cast<qlonglong>(std::round(tenths)));
    return locale.toString(tenths, 'f', 1);
}

// The picture's interface: the name of its part, and the description of the picture after
// the last run (its state now until one has been given).
class PictureInterface : public QAccessibleWidget {
public:
    explicit PictureInterface(LogoView* view) : QAccessibleWidget(view, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return PictureDescription(*static_cast<const LogoView*>(widget()));
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return PartName(widget()->objectName());
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* PictureFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(LogoView::staticMetaObject.className())) {
        if (auto* view = qobject_cast<LogoView*>(object))
            return new PictureInterface(view);
    }
    return nullptr;
}

// Names the controls of every window as it is shown, and again after a change of language
// (once the window has set its own texts).
class WindowNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::LanguageChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (type == QEvent::Show)
            NameControls(widget);
        else
            QTimer::singleShot(0, widget, [widget] { NameControls(widget); });
        return false;
    }
};

// The widget of a pane that takes the focus: the pane, or the first of its parts that takes
// it from the keyboard.
QWidget* FocusTarget(QWidget* pane) {
    if (pane->focusPolicy() & Qt::TabFocus)
        return pane;
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(pane) && child->isEnabled())
            return child;
    }
    return nullptr;
}

// The panes by object name, in the order F6 and Tab go.
constexpr const char* kPaneNames[] = {"SynMemo1", "MessageList", "Logo", "CountTable"};

} // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QAccessible::installFactory(PictureFactory);
    qApp->installEventFilter(new WindowNamer(qApp));
}

QString PartName(const QString& objectName) {
    const NamedPart* part = PartOf(objectName);
    return part ? Translated(part->Name) : QString();
}

void NameControls(QWidget* root) {
    if (!root)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (const NamedPart* part = PartOf(widget->objectName())) {
            widget->setAccessibleName(Translated(part->Name));
            if (*part->Description)
                widget->setAccessibleDescription(Translated(part->Description));
            if (auto* view = qobject_cast<LogoView*>(widget))
                AnnouncePicture(*view);
            continue;
        }
        // A name made here before is made again, in the language of now; one given since
        // stays.
        const QString made = widget->property(kMadeName).toString();
        if (!made.isEmpty()) {
            if (widget->accessibleName() == made)
                widget->setAccessibleName(QString());
            widget->setProperty(kMadeName, QVariant());
        }
        if (!widget->accessibleName().isEmpty())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face || !face->text(QAccessible::Name).isEmpty())
            continue;
        if (!face->state().focusable && !qobject_cast<QAbstractButton*>(widget))
            continue;
        for (const QString& text : {widget->toolTip(), widget->whatsThis(), widget->statusTip()}) {
            const QString name = AsName(text);
            if (!name.isEmpty()) {
                widget->setAccessibleName(name);
                widget->setProperty(kMadeName, name);
                break;
            }
        }
    }
}

QString PictureDescription(const LogoView& view) {
    const TLogo& logo = view.Logo();
    const QString count = QString::number(logo.Trail().Count());
    const QString lines = logo.Trail().Truncated() ? Translated(kMoreLines).arg(count) : count;
    // The turtle counts its heading to the left; a compass counts it to the right.
    const int compass = (360 - logo.HeadingDegrees() % 360) % 360;
    return Translated(kPictureText)
        .arg(lines, SpokenNumber(logo.TurtleX()), SpokenNumber(logo.TurtleY()),
             QString::number(compass));
}

void AnnouncePicture(LogoView& view) {
    // The toolkit tells assistive technology of the new description.
    view.setAccessibleDescription(PictureDescription(view));
}

QList<QWidget*> Panes(const QWidget& window) {
    QList<QWidget*> panes;
    for (const char* name : kPaneNames) {
        auto* pane = window.findChild<QWidget*>(QLatin1String(name));
        if (pane && pane->isVisible() && pane->isEnabled() && FocusTarget(pane))
            panes.append(pane);
    }
    return panes;
}

void FocusNextPane(const QWidget& window, bool forward) {
    const QList<QWidget*> panes = Panes(window);
    if (panes.isEmpty())
        return;
    const QWidget* focused = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        if (focused && (focused == panes[i] || panes[i]->isAncestorOf(focused)))
            current = i;
    }
    qsizetype next = 0;
    if (current < 0)
        next = forward ? 0 : panes.size() - 1;
    else
        next = (current + (forward ? 1 : panes.size() - 1)) % panes.size();
    if (QWidget* target = FocusTarget(panes[next]))
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void InstallPaneKeys(QMainWindow& window) {
    QWidget* previous = nullptr;
    for (const char* name : kPaneNames) {
        auto* pane = window.findChild<QWidget*>(QLatin1String(name));
        QWidget* target = pane ? FocusTarget(pane) : nullptr;
        if (!target)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, target);
        previous = target;
    }
    const QPointer<QMainWindow> owner(&window);
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), &window);
    QObject::connect(next, &QShortcut::activated, &window, [owner] {
        if (owner)
            FocusNextPane(*owner, true);
    });
    auto* back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), &window);
    QObject::connect(back, &QShortcut::activated, &window, [owner] {
        if (owner)
            FocusNextPane(*owner, false);
    });
}

} // namespace kvirta
