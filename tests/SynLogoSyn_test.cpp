// The Logo highlighter in a QScintilla editor: styles of Cyrillic UTF-8 text, comments over
// lines, characters outside Windows-1251, and restyling after an edit.
#include <gtest/gtest.h>

#include <QPalette>

#include "SynLogoSyn.h"
#include "TestApplication.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFontDatabase>

#include <cstdlib>
#include <string>
#include <vector>

using namespace kvirta;

namespace {

// Each test gets a fresh editor with the Logo lexer attached. fText mirrors the document's bytes,
// so a byte offset found in it is also a Scintilla position, and every helper that changes the
// document keeps the two in step.
class SynLogoSyn : public ::testing::Test {
protected:
    // UTF-8 mode makes Scintilla positions byte offsets into the UTF-8 text kept in fText. The
    // size gives grab() a visible area to paint, which is what styles the text in the painting
    // case.
    SynLogoSyn() {
        fEditor.setUtf8(true);
        fEditor.resize(640, 480);
        fLexer = new TSynLogoSyn(&fEditor);
        fEditor.setLexer(fLexer);
    }

    // setText goes through QString, so in UTF-8 mode the document holds exactly the bytes of utf8.
    // SCI_COLOURISE from 0 to -1 then styles the whole document at once, so styles can be read
    // without painting.
    void SetText(const std::string& utf8) {
        fText = utf8;
        fEditor.setText(QString::fromStdString(utf8));
        fEditor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    }

    // Inserts utf8 just before the first occurrence of before, at the same byte offset in fText
    // and in the document. Nothing is restyled here; the test chooses how. An ASSERT inside this
    // void helper returns only from the helper, not from the test.
    void Insert(const std::string& utf8, const std::string& before) {
        const size_t pos = fText.find(before);
        ASSERT_NE(pos, std::string::npos) << before;
        fText.insert(pos, utf8);
        fEditor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(pos),
                              utf8.c_str());
    }

    // The style of every byte of the `occurrence`-th `needle` in the text, or -1 when the
    // bytes differ in style.
    int StyleOf(const std::string& needle, int occurrence = 0) const {
        // Each further occurrence is searched from one byte past the last, so overlapping matches
        // count. -2 means the requested occurrence is not in the text, kept apart from -1 so that
        // a missing needle never passes as mixed styles.
        size_t pos = fText.find(needle);
        for (int i = 0; i < occurrence && pos != std::string::npos; ++i)
            pos = fText.find(needle, pos + 1);
        if (pos == std::string::npos)
            return -2;
        const int style = Style(pos);
        for (size_t i = pos; i < pos + needle.size(); ++i)
            if (Style(i) != style)
                return -1;
        return style;
    }

    // Reads the style Scintilla stored for the byte at pos. A multi-byte character carries a style
    // on each of its bytes, and StyleOf checks them all.
    int Style(size_t pos) const {
        return static_cast<int>(fEditor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                      static_cast<unsigned long>(pos)));
    }

    // The per-line state the lexer stores. In these tests 1 marks a line that ends inside an
    // unclosed comment, and 0 a line that does not.
    long LineState(long line) const {
        return fEditor.SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line);
    }

    struct Expected {
        const char* needle;
        int occurrence;
        int style;
    };

    // Reports each mismatch with its needle and occurrence, and goes on to check the rest.
    void ExpectStyles(const std::vector<Expected>& expected) const {
        for (const Expected& e : expected)
            EXPECT_EQ(StyleOf(e.needle, e.occurrence), e.style) << e.needle << " #" << e.occurrence;
    }

    // Members are built in declaration order, so the application exists before the editor widget
    // is made.
    QApplication& fApp = App(); // before the editor
    QsciScintilla fEditor;
    TSynLogoSyn* fLexer = nullptr;
    std::string fText;
};

const std::string kProgram = "вперед 10 {комментарий\n"
                             "ещё { вложенный } строка\n"
                             "конец } налево 90 ✓5\n"
                             "#подключить \"а.logo\" {\n"
                             "ВПЕРЕД中x\r\n"
                             "-3.5";

TEST_F(SynLogoSyn, StylesEachToken) {
    SetText(kProgram);
    ExpectStyles({
        {"вперед", 0, saKey},
        {" ", 0, saSpace},
        {"10", 0, saNumber},
        {"{комментарий", 0, saComment},
        {"ещё { вложенный } строка", 0, saComment},
        {"конец }", 0, saComment},
        {"налево", 0, saKey},
        {"90", 0, saNumber},
        {"✓", 0, saIdentifier},
        {"5", 0, saNumber},
        {"#подключить \"а.logo\" {", 0, saDirective},
        {"ВПЕРЕД", 0, saKey},
        {"中", 0, saIdentifier},
        {"x", 0, saIdentifier},
        {"\r\n", 0, saSpace},
        {"-", 0, saIdentifier},
        {"3.5", 0, saNumber},
    });
    const long states[] = {1, 1, 0, 0, 0, 0};
    for (long line = 0; line < 6; ++line)
        EXPECT_EQ(LineState(line), states[line]) << line;
}

TEST_F(SynLogoSyn, EditThatClosesACommentRestylesTheLinesAfterIt) {
    // Styled while painting, as the editor does, and styled explicitly to the end of the
    // edited line only: either way the lines after it follow.
    for (const bool paint : {true, false}) {
        SetText(kProgram);
        ASSERT_EQ(StyleOf("налево"), saKey);
        Insert("}", "\nещё");
        if (paint)
            fEditor.grab();
        else
            fEditor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul,
                                  static_cast<long>(fText.find('\n')));
        ExpectStyles({
            {"{комментарий}", 0, saComment},
            {"ещ", 0, saIdentifier},
            {"{ вложенный }", 0, saComment},
            {"строка", 0, saIdentifier},
            {"конец", 0, saKey},
            {"}", 2, saIdentifier},
            {"налево", 0, saKey},
        });
        EXPECT_EQ(LineState(0), 0) << paint;
        EXPECT_EQ(LineState(1), 0) << paint;
    }
}

TEST_F(SynLogoSyn, EditThatOpensACommentRestylesTheLinesAfterIt) {
    SetText("вперед 10\nналево 90\nвправо } назад 5\n");
    Insert("{", "10");
    fEditor.grab();
    ExpectStyles({
        {"вперед", 0, saKey},
        {"{10", 0, saComment},
        {"налево 90", 0, saComment},
        {"вправо }", 0, saComment},
        {"назад", 0, saKey},
    });
}

TEST_F(SynLogoSyn, AttributesAndTexts) {
    // Style numbers outside the six styles, here 6 and -1, have an empty description.
    const std::pair<int, const char*> descriptions[] = {
        {saComment, "Comment"},
        {saIdentifier, "Documentation"},
        {saKey, "Reserved Word"},
        {saNumber, "Number"},
        {saSpace, "Space"},
        {saDirective, "Directive"},
        {6, ""},
        {-1, ""},
    };
    for (const auto& [style, name] : descriptions)
        EXPECT_EQ(fLexer->description(style), QString(name)) << style;
    EXPECT_STREQ(fLexer->language(), "Logo");
    EXPECT_EQ(fLexer->DefaultFilter(), QString("Logo files (*.logo)|*.logo"));
    // The filter counts as stored only after SetDefaultFilter has been called.
    EXPECT_FALSE(fLexer->IsFilterStored());
    fLexer->SetDefaultFilter("Logo (*.lg)|*.lg");
    EXPECT_TRUE(fLexer->IsFilterStored());
    EXPECT_EQ(TSynLogoSyn::SampleSource(), QString("Sample source for: \r\nLogo Language"));

    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // Every style uses the system's fixed-width family. Only comments are italic and only keys
    // bold. Comments are navy, directives green, and the rest take defaultColor, all on
    // defaultPaper.
    for (int style = 0; style < kLogoSynAttriCount; ++style) {
        const QFont font = fLexer->font(style);
        EXPECT_EQ(font.family(), fixed) << style;
        EXPECT_EQ(font.italic(), style == saComment) << style;
        EXPECT_EQ(font.bold(), style == saKey) << style;
        const QColor expected = style == saComment     ? QColor(0, 0, 128)
                                : style == saDirective ? QColor(0, 128, 0)
                                                       : fLexer->defaultColor();
        EXPECT_EQ(fLexer->color(style), expected) << style;
        EXPECT_EQ(fLexer->paper(style), fLexer->defaultPaper()) << style;
    }
    // The editor took the styles over.
    // (QScintilla passes a font weight on negated.)
    EXPECT_EQ(std::abs(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, saKey)),
              QFont::Bold);
    EXPECT_EQ(std::abs(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, saNumber)),
              QFont::Normal);
    EXPECT_EQ(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, saComment), 1);
    // Scintilla packs colours as 0xBBGGRR, so green (0, 128, 0) reads 0x008000 and navy (0, 0,
    // 128) reads 0x800000.
    EXPECT_EQ(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, saDirective), 0x008000);
    EXPECT_EQ(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, saComment), 0x800000);
}

// A dark theme's palette: the paper and the plain text follow it, navy comments (which would
// not read on black) take its text colour, green directives keep theirs; a light palette
// brings the navy back. The editor takes each colour over.
TEST_F(SynLogoSyn, TheColoursFollowThePaletteAndStayReadable) {
    // Packs a QColor the same way, red in the low byte: white gives 0xFFFFFF and navy gives
    // 0x800000.
    const auto scintilla = [](const QColor& colour) {
        return static_cast<long>(colour.red() | colour.green() << 8 | colour.blue() << 16);
    };
    QPalette dark;
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    fLexer->FollowPalette(dark);
    EXPECT_EQ(fLexer->paper(saSpace), QColor(Qt::black));
    EXPECT_EQ(fLexer->color(saSpace), QColor(Qt::white));
    // Comments take the palette's Text colour here, while directives keep their green.
    EXPECT_EQ(fLexer->color(saComment), QColor(Qt::white));
    EXPECT_EQ(fLexer->color(saDirective), QColor(0, 128, 0));
    EXPECT_EQ(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, saComment),
              scintilla(Qt::white));
    EXPECT_EQ(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK,
                                    QsciScintillaBase::STYLE_DEFAULT),
              scintilla(Qt::black));
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    fLexer->FollowPalette(light);
    // With the light palette the comment colour returns to navy.
    EXPECT_EQ(fLexer->color(saComment), QColor(0, 0, 128));
    EXPECT_EQ(fLexer->paper(saComment), QColor(Qt::white));
    EXPECT_EQ(fEditor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, saComment),
              scintilla(QColor(0, 0, 128)));
}

TEST_F(SynLogoSyn, MalformedBytesAndEightBitText) {
    // Bytes that are not UTF-8 scan as symbols, one byte each.
    fText = "вперед \xFF\xD0 5";
    // SCI_SETTEXT takes the bytes as they are, skipping QString's conversion, so the malformed
    // bytes reach the document unchanged.
    fEditor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, fText.c_str());
    fEditor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    ExpectStyles({{"вперед", 0, saKey}, {"\xFF", 0, saIdentifier}, {"5", 0, saNumber}});

    // An editor holding 8-bit text is read as Windows-1251.
    fEditor.setUtf8(false);
    fText = "\xE2\xEF\xE5\xF0\xE5\xE4 {x";
    fEditor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, fText.c_str());
    fEditor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    ExpectStyles({{"\xE2\xEF\xE5\xF0\xE5\xE4", 0, saKey}, {"{x", 0, saComment}});
    EXPECT_EQ(LineState(0), 1);
}

} // namespace
