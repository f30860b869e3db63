// The completion list of the program editor without its window.
#include "Completion.h"

#include <stdexcept>

#include "Cp1251.h"
#include "CompileProgram.h"
#include "LogoCompiler.h"
#include "SourceFile.h"

namespace kvirta {
namespace {

// One markup command at `pos` (a backslash): its name and argument, and the position after
// its closing brace. False when the text at `pos` is not of the form \name{argument}.
bool ReadMarkupCommand(std::string_view text, std::size_t pos, std::string_view& name,
                       std::string_view& argument, std::size_t& next) {
    // The name is one or more ASCII letters followed directly by '{'. The argument runs to the
    // first '}', so it cannot hold a '}'. For "\color{clNavy}x" at 0, p stops at 6, close is 13,
    // the name is "color", the argument is "clNavy" and next is 14.
    std::size_t p = pos + 1;
    while (p < text.size() &&
           ((text[p] >= 'a' && text[p] <= 'z') || (text[p] >= 'A' && text[p] <= 'Z')))
        ++p;
    if (p == pos + 1 || p >= text.size() || text[p] != '{')
        return false;
    const std::size_t close = text.find('}', p + 1);
    if (close == std::string_view::npos)
        return false;
    name = text.substr(pos + 1, p - pos - 1);
    argument = text.substr(p + 1, close - p - 1);
    next = close + 1;
    return true;
}

// Applies a style argument such as "+B", "-B" or "~B"; letters other than B are ignored.
void ApplyStyle(std::string_view argument, bool& bold) {
    // The argument is read as sign and letter pairs. In "+B-I", "-I" is skipped, and a trailing
    // odd character is never read.
    for (std::size_t i = 0; i + 1 < argument.size(); i += 2) {
        if (argument[i + 1] != 'B' && argument[i + 1] != 'b')
            continue;
        if (argument[i] == '+')
            bold = true;
        else if (argument[i] == '-')
            bold = false;
        else if (argument[i] == '~')
            bold = !bold;
    }
}

} // namespace

std::vector<DisplayRun> ParseDisplayMarkup(std::string_view display) {
    std::vector<DisplayRun> runs;
    DisplayRun current;
    // A flushed run's colour, weight and column carry over to the next run; only the text is
    // reset.
    auto flush = [&] {
        if (!current.Text.empty())
            runs.push_back(current);
        current.Text.clear();
    };
    std::size_t pos = 0;
    while (pos < display.size()) {
        std::string_view name, argument;
        std::size_t next = 0;
        // A well-formed command with another name, such as "\foo{x}", is not consumed. Its
        // backslash and the following characters become text one at a time.
        if (display[pos] == '\\' && ReadMarkupCommand(display, pos, name, argument, next) &&
            (name == "color" || name == "style" || name == "column")) {
            flush();
            if (name == "color")
                current.Color = std::string(argument);
            else if (name == "style")
                ApplyStyle(argument, current.Bold);
            else
                ++current.Column;
            pos = next;
            continue;
        }
        current.Text += display[pos++];
    }
    flush();
    return runs;
}

std::string SubroutineDisplayText(std::string_view name) {
    // The format is converted once, on first use. Only the first "%s" is replaced with the raw
    // name.
    static const std::string format = Utf8ToCp1251(kSubroutineDisplayFormatUtf8);
    std::string text = format;
    const std::size_t at = text.find("%s");
    text.replace(at, 2, name);
    return text;
}

std::string SubroutineInsertText(std::string_view name) {
    static const std::string call = Utf8ToCp1251("вызвать ");
    return call + std::string(name) + ";";
}

void CompletionList::ClearProposals() {
    entries_.clear();
}

void CompletionList::AddSubroutineProposal(std::string_view name) {
    Add(SubroutineInsertText(name), SubroutineDisplayText(name));
}

void CompletionList::Add(std::string insert, std::string display) {
    // Entries added this way are always shown.
    entries_.push_back(CompletionEntry{std::move(insert), std::move(display), true});
}

void CompletionList::AddInsertOnly(std::string insert) {
    entries_.push_back(CompletionEntry{std::move(insert), {}, false});
}

void CompletionList::LoadCompletionFile(const std::string& path) {
    LoadCompletionText(ReadListFile(path));
}

void CompletionList::LoadCompletionText(std::string_view text) {
    const std::vector<std::string> lines = SplitListLines(text);
    // Lines pair up as insert text then display text. Five lines give two shown entries plus one
    // insert-only entry from the fifth line.
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        if (i + 1 < lines.size())
            Add(lines[i], lines[i + 1]);
        else
            AddInsertOnly(lines[i]);
    }
}

std::vector<std::size_t> CompletionList::Matching(std::string_view typedWord) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Insert-only entries never match, so they never appear in the list.
        if (entries_[i].HasDisplay && StartsWithTextCp1251(entries_[i].Insert, typedWord))
            found.push_back(i);
    }
    return found;
}

void RebuildCompletionList(CompletionList& list, const ProgramSource& source,
                           const std::string& includeDir, const std::string& completionFile) {
    // The compilation only gathers the declared names: a rejected program still names the
    // subroutines declared before the point where it stopped, and no diagnostic is shown.
    TLogoCompiler compiler;
    CompileProgramText(compiler, source, includeDir);
    try {
        // Subroutine entries are added before the file's entries, so they are listed first. A
        // failure while reading the file keeps them.
        list.ClearProposals();
        for (const std::string& name : compiler.Subroutines)
            list.AddSubroutineProposal(name);
        list.LoadCompletionFile(completionFile);
    } catch (...) {
        // A missing or unreadable list file leaves the entries added so far.
    }
}

std::string ReadListFile(const std::string& path) {
    // The size cap and the failure reason come from ReadFileBytes. The bytes are then decoded to
    // Windows-1251 as program files are.
    const FileBytes file = ReadFileBytes(path, kMaxSmallFileBytes);
    if (!file.Ok())
        throw std::runtime_error("Cannot open file " + path + ": " + file.Reason);
    return ProgramSourceFromBytes(file.Bytes);
}

// For "a\r\nb\n\nc\r" the lines are "a", "b", "" and "c". The final CR moves pos to the end, so no
// empty line follows it.
std::vector<std::string> SplitListLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') {
            ++pos;
            continue;
        }
        lines.emplace_back(text.substr(start, pos - start));
        // CR LF is one break, and a lone CR or LF is another. "\n\r" therefore ends two lines.
        pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        start = pos;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

bool IsCompletionWordBreak(char c) {
    // The unsigned cast keeps Cyrillic bytes (128 and up) above 32, so they stay part of the word.
    return static_cast<unsigned char>(c) <= ' ' ||
           kCompletionEndOfTokenChars.find(c) != std::string_view::npos;
}

std::size_t TypedWordStart(std::string_view textBeforeCaret) {
    std::size_t start = textBeforeCaret.size();
    // The scan runs backwards to the nearest break. For "x := (пр", '(' at index 5 stops it and
    // the result is 6. ':' and '=' are not breaks.
    while (start > 0 && !IsCompletionWordBreak(textBeforeCaret[start - 1]))
        --start;
    return start;
}

} // namespace kvirta
