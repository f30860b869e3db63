// Highlighting of turtle programs in the program editor: the scanner's tokens become
// QScintilla styles, and the comment range of each line is kept as its line state.
#include "SynLogoSyn.h"

#include "Cp1251.h"
#include "ReadableColour.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include <optional>
#include <string_view>
#include <utility>

namespace kvirta {
namespace {

// The attributes' names and default styles, by LogoSynAttribute. No colour means the editor's.
struct AttributeStyle {
    const char* Name;
    bool Italic;
    bool Bold;
    std::optional<QRgb> Color;
};

const AttributeStyle kAttriStyles[kLogoSynAttriCount] = {
    {QT_TRANSLATE_NOOP("kvirta::TSynLogoSyn", "Comment"), true, false, qRgb(0, 0, 128)},
    {QT_TRANSLATE_NOOP("kvirta::TSynLogoSyn", "Documentation"), false, false, std::nullopt},
    {QT_TRANSLATE_NOOP("kvirta::TSynLogoSyn", "Reserved Word"), false, true, std::nullopt},
    {QT_TRANSLATE_NOOP("kvirta::TSynLogoSyn", "Number"), false, false, std::nullopt},
    {QT_TRANSLATE_NOOP("kvirta::TSynLogoSyn", "Space"), false, false, std::nullopt},
    {QT_TRANSLATE_NOOP("kvirta::TSynLogoSyn", "Directive"), false, false, qRgb(0, 128, 0)},
};

const char* const kDefaultFilter =
    QT_TRANSLATE_NOOP("kvirta::TSynLogoSyn", "Logo files (*.logo)|*.logo");

const char* const kLanguageName = "Logo";

const char* const kWordCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

const AttributeStyle* AttriStyle(int style) {
    return style >= 0 && style < kLogoSynAttriCount ? &kAttriStyles[style] : nullptr;
}

// The Windows-1251 byte of the UTF-8 character at `pos`, and the character's length. A
// malformed byte counts as a character of its own; '?', a symbol, stands for a character
// the code page cannot hold.
std::pair<char, size_t> Cp1251CharAt(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80)
        return {static_cast<char>(lead), 1};
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC0 || pos + length > text.size() || !IsValidUtf8(text.substr(pos, length)))
        return {'?', 1};
    char32_t codePoint = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    const int byte = UnicodeToCp1251(codePoint);
    return {byte < 0 ? '?' : static_cast<char>(byte), length};
}

} // namespace

TSynLogoSyn::TSynLogoSyn(QObject* parent)
    : QsciLexerCustom(parent), defaultFilter_(tr(kDefaultFilter)) {
    setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

const char* TSynLogoSyn::language() const {
    return kLanguageName;
}

QString TSynLogoSyn::description(int style) const {
    const AttributeStyle* attri = AttriStyle(style);
    return attri ? tr(attri->Name) : QString();
}

QColor TSynLogoSyn::defaultColor(int style) const {
    const AttributeStyle* attri = AttriStyle(style);
    if (attri && attri->Color)
        return ReadableOn(QColor(*attri->Color), defaultPaper(), defaultColor());
    return defaultColor();
}

void TSynLogoSyn::FollowPalette(const QPalette& palette) {
    setDefaultColor(palette.color(QPalette::Text));
    setDefaultPaper(palette.color(QPalette::Base));
    for (int style = 0; style < kLogoSynAttriCount; ++style) {
        setColor(defaultColor(style), style);
        setPaper(defaultPaper(), style);
    }
    // The editor's own background and text beyond the styled characters.
    setColor(defaultColor(), QsciScintillaBase::STYLE_DEFAULT);
    setPaper(defaultPaper(), QsciScintillaBase::STYLE_DEFAULT);
}

QFont TSynLogoSyn::defaultFont(int style) const {
    QFont font = defaultFont();
    if (const AttributeStyle* attri = AttriStyle(style)) {
        font.setItalic(attri->Italic);
        font.setBold(attri->Bold);
    }
    return font;
}

int TSynLogoSyn::defaultStyle() const {
    return saSpace;
}

const char* TSynLogoSyn::wordCharacters() const {
    return kWordCharacters;
}

bool TSynLogoSyn::IsFilterStored() const {
    return defaultFilter_ != tr(kDefaultFilter);
}

QString TSynLogoSyn::SampleSource() {
    return QStringLiteral("Sample source for: \r\nLogo Language");
}

void TSynLogoSyn::styleText(int start, int end) {
    const QsciScintilla* ed = editor();
    if (ed == nullptr)
        return;
    const bool utf8 =
        ed->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE) == QsciScintillaBase::SC_CP_UTF8;
    const long lineCount = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    long line =
        ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<long>(start));
    auto range = srNormal;
    if (line > 0)
        range = static_cast<TLogoSynRange>(
            ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1) & 0xFF);
    startStyling(
        static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)));
    for (; line < lineCount; ++line) {
        ReadLine(line);
        ConvertLine(utf8);
        size_t styled = 0;
        range = scanner_.ScanLine(lineText_, range, [&](const LogoSynToken& token) {
            const size_t to = offsets_[token.Pos + token.Len];
            setStyling(static_cast<int>(to - styled),
                       LogoSynTokenAttri(token.Kind).value_or(saIdentifier));
            styled = to;
        });
        // A NUL character ends the scan; the rest of the line keeps the editor's style.
        if (styled < lineBytes_.size())
            setStyling(static_cast<int>(lineBytes_.size() - styled), saIdentifier);

        const long stored = ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line);
        if (stored != range) {
            ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                              static_cast<long>(range));
            continue; // the next line starts in another range than it did
        }
        const long lineEnd = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line) +
                             static_cast<long>(lineBytes_.size());
        if (lineEnd >= end)
            break;
    }
}

void TSynLogoSyn::ReadLine(long line) {
    const QsciScintilla* ed = editor();
    const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, line);
    lineBytes_.resize(static_cast<size_t>(length) + 1);
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, from + length, lineBytes_.data());
    lineBytes_.resize(static_cast<size_t>(length));
}

// Fills fLineText with the line in Windows-1251 and fOffsets with where each of its bytes
// begins in the editor's bytes. 8-bit editor text is taken as Windows-1251 already.
void TSynLogoSyn::ConvertLine(bool utf8) {
    lineText_.clear();
    offsets_.clear();
    for (size_t pos = 0; pos < lineBytes_.size();) {
        offsets_.push_back(pos);
        const auto [byte, length] =
            utf8 ? Cp1251CharAt(lineBytes_, pos) : std::pair<char, size_t>{lineBytes_[pos], 1};
        lineText_ += byte;
        pos += length;
    }
    offsets_.push_back(lineBytes_.size());
}

} // namespace kvirta
