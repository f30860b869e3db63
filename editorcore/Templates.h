// Abbreviation templates of the program editor without its window: the template file in its
// two styles, the lookup of a template by the word before the caret, and the expansion of
// that word into the template's body. All texts are Windows-1251.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvirta {

/// The characters that end the word before the caret, besides blanks and control characters.
inline constexpr std::string_view kTemplateEndOfTokenChars = "()[]{}.";

/// One template: the keyword typed in the program and the text that replaces it.
struct Template {
    std::string Keyword;
    /// Shown nowhere; kept as read.
    std::string Description;
    /// The body lines joined with CR LF; a '|' marks where the caret goes.
    std::string Body;

    bool operator==(const Template&) const = default;
};

/// The result of an expansion within one line: the characters [WordStart, WordEnd) of the
/// line are replaced with Text, and the caret goes to Text's offset Caret. Offsets count
/// characters (bytes of Windows-1251 text).
struct TemplateExpansion {
    std::size_t WordStart = 0;
    std::size_t WordEnd = 0;
    std::string Text;
    std::size_t Caret = 0;

    bool operator==(const TemplateExpansion&) const = default;
};

/// The templates read from a template file, in file order.
class TemplateList {
public:
    /// Replaces the templates with those of a template file's text. The style is chosen by
    /// the first line: bracket style when it begins with '[', equals style otherwise.
    void LoadFromText(std::string_view text);
    /// Replaces the templates with those of a template file (UTF-8 path). A missing or
    /// unreadable file leaves no templates; the result tells whether the file was read.
    bool LoadFromFile(const std::string& path);
    void Clear() { templates_.clear(); }

    const std::vector<Template>& Templates() const { return templates_; }

    /// The template named by `word`, searched from the last template to the first: the first
    /// whose keyword equals the word ignoring case; failing that, the only template whose
    /// keyword begins with the word. Null when there is none or more than one such template.
    const Template* Find(std::string_view word) const;

    /// Expands the word before the caret. `line` is the caret's line without its line break,
    /// `caret` the caret's column (0-based, in characters). `lineBreak` joins the body lines
    /// in the inserted text. Nothing (nullopt) when the caret is beyond the end of the line,
    /// the word is empty, or no template is named by it.
    std::optional<TemplateExpansion> Expand(std::string_view line, std::size_t caret,
                                             std::string_view lineBreak = "\r\n") const;

private:
    std::vector<Template> templates_;
};

/// True for a character that ends the word before the caret: a blank or control character
/// (code 0..32) or one of kTemplateEndOfTokenChars.
bool IsTemplateWordBreak(char c);

/// The text that replaces a word: the body's lines (a final line break of the body ends the
/// last line and adds none) joined with `lineBreak`, every line after the first indented with
/// `indent` blanks, the first '|' removed. `caret` receives the offset where the '|' stood, or
/// the length of the text without one.
std::string ExpandTemplateBody(std::string_view body, std::size_t indent,
                               std::string_view lineBreak, std::size_t& caret);

} // namespace kvirta
