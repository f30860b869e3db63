// Abbreviation templates of the program editor without its window.
#include "Templates.h"

#include <stdexcept>

#include "Completion.h"
#include "Cp1251.h"

namespace kvirta {
namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// True for an empty line too, so the equals style skips empty and all-blank lines alike.
bool IsBlankLine(std::string_view line) {
    for (char c : line) {
        if (!IsBlankOrControl(c))
            return false;
    }
    return true;
}

// The break goes only between lines, so the text has no trailing break and an empty vector gives
// an empty string.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineBreak) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += lineBreak;
        text += lines[i];
    }
    return text;
}

// Bracket style: "[keyword | description]" starts a template, every other line is a body line.
std::vector<Template> ReadBracketStyle(const std::vector<std::string>& lines) {
    std::vector<Template> templates;
    // Runs in step with `templates`; body lines that come before the first header are dropped
    // because there is no body yet to take them.
    std::vector<std::vector<std::string>> bodies;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] != '[') {
            if (!bodies.empty())
                bodies.back().push_back(line);
            continue;
        }
        // The keyword runs from after '[' to the first blank or control character. For example,
        // "[fd | forward]" gives keyword "fd"; blanks, one optional '|' and blanks are skipped,
        // and the trailing ']' is cut, leaving description "forward".
        std::size_t p = 1;
        while (p < line.size() && !IsBlankOrControl(line[p]))
            ++p;
        Template t;
        t.Keyword = line.substr(1, p - 1);
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        if (p < line.size() && line[p] == '|')
            ++p;
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        t.Description = line.substr(p);
        if (!t.Description.empty() && t.Description.back() == ']')
            t.Description.pop_back();
        templates.push_back(std::move(t));
        bodies.emplace_back();
    }
    // Bodies are always joined with CR LF here; ExpandTemplateBody splits them again, so the
    // caller's line break can differ.
    for (std::size_t i = 0; i < templates.size(); ++i)
        templates[i].Body = JoinLines(bodies[i], "\r\n");
    return templates;
}

// Equals style: a line names a template, the lines beginning with '=' below it are its body.
std::vector<Template> ReadEqualsStyle(const std::vector<std::string>& lines) {
    std::vector<Template> templates;
    std::vector<std::vector<std::string>> bodies;
    for (const std::string& line : lines) {
        // An '=' line before any name is dropped. The keyword is the whole name line as written,
        // blanks included.
        if (!line.empty() && line[0] == '=') {
            if (!bodies.empty())
                bodies.back().push_back(line.substr(1));
        } else if (!IsBlankLine(line)) {
            templates.push_back(Template{line, {}, {}});
            bodies.emplace_back();
        }
    }
    for (std::size_t i = 0; i < templates.size(); ++i)
        templates[i].Body = JoinLines(bodies[i], "\r\n");
    return templates;
}

} // namespace

void TemplateList::LoadFromText(std::string_view text) {
    const std::vector<std::string> lines = SplitListLines(text);
    if (lines.empty()) {
        templates_.clear();
        return;
    }
    // Only the first line decides the style, so a file whose first line is blank or a name is read
    // as equals style.
    const bool bracketStyle = !lines[0].empty() && lines[0][0] == '[';
    templates_ = bracketStyle ? ReadBracketStyle(lines) : ReadEqualsStyle(lines);
}

bool TemplateList::LoadFromFile(const std::string& path) {
    std::string text;
    try {
        text = ReadListFile(path);
    } catch (const std::runtime_error&) {
        templates_.clear();
        return false;
    }
    LoadFromText(text);
    return true;
}

const Template* TemplateList::Find(std::string_view word) const {
    // The walk runs backwards, so of several templates with an equal keyword the last in the file
    // wins.
    for (auto it = templates_.rbegin(); it != templates_.rend(); ++it) {
        if (SameTextCp1251(it->Keyword, word))
            return &*it;
    }
    // In the prefix pass a second match means ambiguity. For example, keywords "loop" and "loop2"
    // with the word "lo" give null, and two templates with the same keyword count twice here.
    const Template* found = nullptr;
    for (auto it = templates_.rbegin(); it != templates_.rend(); ++it) {
        if (!StartsWithTextCp1251(it->Keyword, word))
            continue;
        if (found)
            return nullptr;
        found = &*it;
    }
    return found;
}

std::optional<TemplateExpansion> TemplateList::Expand(std::string_view line, std::size_t caret,
                                                        std::string_view lineBreak) const {
    // A caret equal to the line's length, at the end of the line, is allowed.
    if (caret > line.size())
        return std::nullopt;
    std::size_t start = caret;
    // The walk runs back to the nearest word break. For example, line "  fd" with caret 4 gives
    // start 2 and word "fd", and that start column becomes the indent of the body's later lines.
    while (start > 0 && !IsTemplateWordBreak(line[start - 1]))
        --start;
    if (start == caret)
        return std::nullopt;
    const Template* t = Find(line.substr(start, caret - start));
    if (!t)
        return std::nullopt;
    TemplateExpansion expansion;
    expansion.WordStart = start;
    expansion.WordEnd = caret;
    // The indentation matters only from the second line on, and is nothing in column 0.
    expansion.Text = ExpandTemplateBody(t->Body, start, lineBreak, expansion.Caret);
    return expansion;
}

bool IsTemplateWordBreak(char c) {
    return IsBlankOrControl(c) || kTemplateEndOfTokenChars.find(c) != std::string_view::npos;
}

std::string ExpandTemplateBody(std::string_view body, std::size_t indent,
                               std::string_view lineBreak, std::size_t& caret) {
    std::vector<std::string> lines = SplitListLines(body);
    for (std::size_t i = 1; i < lines.size(); ++i)
        lines[i].insert(0, indent, ' ');
    std::string text = JoinLines(lines, lineBreak);
    // Only the first '|' is removed; later ones stay in the text. For example, body "a|b" gives
    // text "ab" with caret 1.
    caret = text.find('|');
    if (caret == std::string::npos)
        caret = text.size();
    else
        text.erase(caret, 1);
    return text;
}

} // namespace kvirta
