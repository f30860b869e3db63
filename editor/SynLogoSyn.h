// Highlighting of turtle programs in the program editor (QScintilla).
#pragma once

#include "LogoScanner.h"

#include <Qsci/qscilexercustom.h>

#include <QPalette>

#include <string>
#include <vector>

namespace kvirta {

/// Colours Logo program text in a QsciScintilla editor: keywords bold, comments navy italic,
/// '#' directives green; identifiers, numbers, symbols and white space keep the editor's
/// colours. Each attribute is one style, numbered by its LogoSynAttribute value. The editor may
/// hold UTF-8 or 8-bit text; each line is scanned as Windows-1251, and a character the code
/// page cannot hold scans as a symbol. Whether a line ends inside a comment is kept as that
/// line's Scintilla line state, so comments run on over lines.
///
/// Attach it with `editor->setLexer(new TSynLogoSyn(parent))`. To change the font, call
/// setDefaultFont before attaching; bold and italic are applied on top of it.
class TSynLogoSyn : public QsciLexerCustom {
    Q_OBJECT

public:
    /// Sets the default font to the system's fixed-width font.
    explicit TSynLogoSyn(QObject* parent = nullptr);

    using QsciLexerCustom::defaultColor;
    using QsciLexerCustom::defaultFont;

    /// "Logo".
    const char* language() const override;

    /// The attribute name of a style ("Comment", "Documentation", "Reserved Word", "Number",
    /// "Space", "Directive"); empty for any other style number.
    QString description(int style) const override;

    /// Navy for comments, green for directives, the editor's text colour otherwise; the text
    /// colour too where navy or green would not read on the paper (a dark theme's).
    QColor defaultColor(int style) const override;

    /// Takes the palette's text and base as the default colour and paper, and sets every
    /// style's colour and paper from them again (the desktop's theme changed).
    void FollowPalette(const QPalette& palette);

    /// The default font, italic for comments and bold for keywords.
    QFont defaultFont(int style) const override;

    /// The white-space style.
    int defaultStyle() const override;

    /// The characters of identifiers: Latin letters and '_' (Cyrillic letters are word
    /// characters of a UTF-8 editor already); digits are not.
    const char* wordCharacters() const override;

    /// Styles the whole lines from `start` (a line start) through `end`, then goes on while a
    /// line's ending range differs from the one stored for it before.
    void styleText(int start, int end) override;

    /// The file-dialog filter of the language, "Logo files (*.logo)|*.logo" unless changed.
    QString DefaultFilter() const { return defaultFilter_; }
    void SetDefaultFilter(const QString& filter) { defaultFilter_ = filter; }

    /// True when the filter differs from its default text, so that it is worth storing.
    bool IsFilterStored() const;

    /// A short text to show the styles on: "Sample source for: \r\nLogo Language".
    static QString SampleSource();

private:
    void ReadLine(long line);
    void ConvertLine(bool utf8);

    LogoScanner scanner_;
    QString defaultFilter_;
    std::string lineBytes_;       // the editor's bytes of the line being styled
    std::string lineText_;        // the same line in Windows-1251
    std::vector<size_t> offsets_; // editor byte offset of each Windows-1251 byte, and the end
};

} // namespace kvirta
