// The menus of the window that list what changes while it runs: "Недавние файлы" (the files
// opened last), "Примеры" (the shipped example programs) and "Шаблоны" (the abbreviation
// templates). Each is filled again when it opens.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "ExampleList.h"

class QMenu;

namespace kvirta {

class MainWindow;

class EditorMenus : public QObject {
    Q_OBJECT

public:
    /// Fills the window's menus "RecentMenu", "ExamplesMenu" and "TemplatesMenu".
    explicit EditorMenus(MainWindow& window);

    /// Fills the three menus now (as opening them does).
    void Refill();
    /// The examples as the menu lists them; read again at each opening of the menu.
    const std::vector<ExampleProgram>& Examples() const { return examples_; }

    /// Opens a remembered file; a file that is no longer there is taken out of the list, and
    /// the status bar says so.
    void OpenRecent(const QString& path);

private:
    void FillRecent();
    void FillExamples();
    void FillTemplates();

    MainWindow& window_;
    QMenu* recent_ = nullptr;
    QMenu* examplesMenu_ = nullptr;
    QMenu* templates_ = nullptr;
    std::vector<ExampleProgram> examples_;
};

} // namespace kvirta
