// Abbreviation templates in the program editor: the word before the caret is replaced with
// the body of the template it names.
#pragma once

#include <QObject>
#include <QString>

#include "Templates.h"

class QsciScintilla;

namespace kvirta {

/// The template expander attached to one editor. The owner loads the template file once and
/// binds a key (Ctrl+J) to Execute().
class TemplateExpander : public QObject {
    Q_OBJECT

public:
    /// Attaches an expander to `editor`, which owns it.
    explicit TemplateExpander(QsciScintilla* editor);

    /// Replaces the templates with those of a template file. A missing or unreadable file
    /// leaves no templates; the result tells whether the file was read.
    bool LoadFromFile(const QString& path);
    /// Replaces the templates with those of a template file's text (UTF-8).
    void LoadFromText(const QString& text);
    const TemplateList& Templates() const { return templates_; }

public slots:
    /// Expands the word before the caret into the template it names, as one undo step.
    /// Returns whether anything was expanded.
    bool Execute();
    /// Inserts the body of the template at `index` at the caret, in place of the selection, as
    /// Execute does after the word: the later lines indented as far as the caret stands, the
    /// caret where the body marks it, one undo step. False for a bad index or a read-only
    /// editor.
    bool Insert(std::size_t index);

private:
    QsciScintilla* editor_;
    TemplateList templates_;
};

} // namespace kvirta
