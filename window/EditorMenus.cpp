// The menus of recent files, examples and templates.
#include "EditorMenus.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include "Cp1251.h"
#include "FileWorkflow.h"
#include "MainWindow.h"
#include "RecentFiles.h"
#include "Settings.h"
#include "TemplateExpander.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

// How long the status bar says that a remembered file was not found.
constexpr int kMissingNoteMs = 10000;
// The folder shown beside a recent file's name is cut to this many characters.
constexpr qsizetype kShownFolderLength = 40;

// A text for a menu entry: "&" stands for itself.
QString MenuText(QString text) {
    // QMenu reads a single "&" as the mark of a mnemonic, so each one is doubled to show it as
    // written: "a&b.logo" becomes "a&&b.logo".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A long folder is shown by its beginning and its end.
QString ShownFolder(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    if (shown.size() <= kShownFolderLength)
        return shown;
    // With 40 characters allowed, half is (40 - 1) / 2 = 19, so a longer folder is shown as its
    // first 19 characters, "…" and its last 19: 39 characters in all. A folder of exactly 40 is
    // shown whole.
    const qsizetype half = (kShownFolderLength - 1) / 2;
    return shown.left(half) + QStringLiteral("…") + shown.right(half);
}

// A disabled entry says why a menu is empty without doing anything when chosen.
QAction* AddNote(QMenu* menu, const QString& text) {
    QAction* note = menu->addAction(text);
    note->setEnabled(false);
    return note;
}

} // namespace

// The menus are found by object name and filled only when about to open, so each opening shows the
// recent list, the examples folder and the templates as they are at that moment.
EditorMenus::EditorMenus(MainWindow& window) : QObject(&window), window_(window) {
    recent_ = window.findChild<QMenu*>(QStringLiteral("RecentMenu"));
    examplesMenu_ = window.findChild<QMenu*>(QStringLiteral("ExamplesMenu"));
    templates_ = window.findChild<QMenu*>(QStringLiteral("TemplatesMenu"));
    connect(recent_, &QMenu::aboutToShow, this, &EditorMenus::FillRecent);
    connect(examplesMenu_, &QMenu::aboutToShow, this, &EditorMenus::FillExamples);
    connect(templates_, &QMenu::aboutToShow, this, &EditorMenus::FillTemplates);
    for (QMenu* menu : {recent_, examplesMenu_, templates_})
        menu->setToolTipsVisible(true);
}

void EditorMenus::Refill() {
    FillRecent();
    FillExamples();
    FillTemplates();
}

// "&1 квадрат.logo    /home/pupil/Документы", newest first.
void EditorMenus::FillRecent() {
    // clear() drops the entries of the last opening, and their connections with them, before the
    // list is read again.
    recent_->clear();
    // Without a settings file the list is taken as empty and the menu shows its note.
    const QStringList files =
        window_.IniFile() ? ReadRecentFiles(*window_.IniFile()) : QStringList();
    if (files.isEmpty()) {
        AddNote(recent_, tr("Список пуст"));
        return;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        // Entries one to nine take the keys 1 to 9; the tenth takes the "0" of "10".
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("1&0 ");
        // The text after the tab is shown in the menu's shortcut column, so the folder lines up to
        // the right of the file names.
        QAction* entry = recent_->addAction(number + MenuText(info.fileName()) + QLatin1Char('\t') +
                                            MenuText(ShownFolder(info.path())));
        entry->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        entry->setToolTip(QDir::toNativeSeparators(files[i]));
        entry->setStatusTip(QDir::toNativeSeparators(files[i]));
        // The path is copied into the slot, so it does not depend on `files`, which ends with this
        // function.
        const QString path = files[i];
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
}

void EditorMenus::OpenRecent(const QString& path) {
    // A file gone from disk is taken out of the remembered list instead of being opened. A failed
    // write leaves the stored list as it was.
    if (!QFileInfo::exists(path)) {
        if (Settings* settings = window_.IniFile()) {
            try {
                RemoveRecentFile(*settings, path);
            } catch (const UserError&) {
                // The list is still shorter for this session.
            }
        }
        // Said once the menu has closed, which would clear the status bar's message.
        const QString note = tr("Файл «%1» не найден: он убран из списка недавних.")
                                 .arg(QDir::toNativeSeparators(path));
        QTimer::singleShot(
            0, &window_, [this, note] { window_.statusBar()->showMessage(note, kMissingNoteMs); });
        return;
    }
    window_.Files().OpenFile(path);
}

// The examples by title; the exam tasks after a line.
void EditorMenus::FillExamples() {
    examplesMenu_->clear();
    // The list is kept in examples_ so that Examples() gives the entries exactly as this opening
    // showed them.
    examples_ = ListExamples(ExamplesDir());
    if (examples_.empty()) {
        AddNote(examplesMenu_, tr("Примеров нет"));
        return;
    }
    bool exams = false;
    for (std::size_t i = 0; i < examples_.size(); ++i) {
        const ExampleProgram& example = examples_[i];
        // Only the first exam example adds a separator, and only if ordinary ones came before it.
        // For [a, b, exam1, exam2] the menu shows a, b, a line, exam1, exam2; when the first is an
        // exam, there is no line.
        if (example.Exam && !exams) {
            exams = true;
            if (i > 0)
                examplesMenu_->addSeparator();
        }
        QAction* entry = examplesMenu_->addAction(MenuText(example.Title));
        // The object name comes from the file name without its last suffix, e.g. "Example_square"
        // for "square.logo".
        entry->setObjectName(QStringLiteral("Example_") +
                             QFileInfo(example.Path).completeBaseName());
        entry->setToolTip(QFileInfo(example.Path).fileName());
        const QString path = example.Path;
        connect(entry, &QAction::triggered, this,
                [this, path] { window_.Files().OpenExample(path); });
    }
}

// Each template by its description, with the word that Ctrl+J expands beside it.
void EditorMenus::FillTemplates() {
    templates_->clear();
    TemplateExpander* expander = window_.Templates();
    const std::vector<Template>& list = expander->Templates().Templates();
    if (list.empty()) {
        AddNote(templates_, tr("Шаблонов нет"));
        return;
    }
    // Read once per opening: in a read-only editor every template entry is shown but disabled.
    const bool writable = !window_.Editor()->isReadOnly();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Keywords and descriptions are held as CP1251 bytes and are converted to UTF-8 before
        // they become a QString.
        const QString keyword = QString::fromStdString(Cp1251ToUtf8(list[i].Keyword));
        const QString description =
            QString::fromStdString(Cp1251ToUtf8(list[i].Description)).trimmed();
        QAction* entry =
            templates_->addAction(MenuText(description.isEmpty() ? keyword : description) +
                                  QLatin1Char('\t') + MenuText(keyword));
        entry->setObjectName(QStringLiteral("Template%1").arg(i + 1));
        entry->setToolTip(
            tr("Вставить шаблон «%1» (или наберите %1 и нажмите Ctrl+J)").arg(keyword));
        entry->setEnabled(writable);
        // The slot keeps the template's index, not the template itself. Focus goes back to the
        // editor afterwards, so typing continues where the template was inserted.
        connect(entry, &QAction::triggered, this, [this, i] {
            window_.Templates()->Insert(i);
            window_.Editor()->setFocus();
        });
    }
}

} // namespace kvirta
